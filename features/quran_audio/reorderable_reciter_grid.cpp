/*
 * Shows reciters as a grid of cells that can be put in another order by hold and drag, by nudges
 * from assistive technology, or left to open on a tap. A completed hold in a cell calls start,
 * which opens the drag session m_drag and puts a painted copy in the overlay; move and auto-scroll
 * pick the target slot, and end springs the copy into it. During a drag m_items keeps its order
 * and the cells are merely shifted; settle makes the new order real and finish clears the session.
 * Cells, copy and grid all read m_drag, so its presence decides what is hidden, shifted or
 * refused.
 */
#include "features/quran_audio/reorderable_reciter_grid.h"

#include "ui/theme/reduced_motion.h"
#include "ui/widgets/sheets/frame_ticker.h"
#include "ui/widgets/sheets/spring_simulation.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "features/quran_audio/reciter_float_effect.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QtMath>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleHints>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The drop into the target slot, and the cells sliding aside.
const SpringDescription kSettleSpring{1, 380, 28.0708};
const SpringDescription kMakeRoomSpring{1, 520, 39.2220};

// A press that travels this far before the hold completes is no tap and
// no lift.
constexpr qreal kPressSlop = 10;

// Compares ids by position, so a list whose reciters merely changed in detail counts as the same
// and lets a drag go on.
bool sameIds(const QList<Recitation>& a, const QList<Recitation>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).id != b.at(i).id) return false;
    return true;
}

}  // namespace

// The lifted reciter riding above the window: the cell's picture at the
// carried top-left, scaled up with the lift and casting its shadow. It never
// takes pointer events.
class CarriedReciterCopy : public QWidget {
public:
    // The content becomes a child, and so is destroyed with the copy. It stays hidden because it
    // is shown solely through the picture rendered in paintEvent.
    CarriedReciterCopy(ReorderableReciterGrid* grid, QWidget* content) : m_grid(grid), m_content(content) {
        setObjectName(QStringLiteral("carriedReciterCopy"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setLayoutDirection(Qt::RightToLeft);
        m_content->setParent(this);
        m_content->hide();
    }

    // Maps the carried global position into this widget and scales about the centre. At full lift
    // a 200 by 100 cell is drawn 214 by 107, reaching 7 further on the left and right and 3.5
    // above and below.
    QRectF drawnRect() const {
        if (!m_grid) return {};
        const QSizeF size = m_grid->m_geometry.cellSize();
        const qreal scale = 1 + 0.07 * m_grid->easedLift();
        const QRectF rect(QPointF(mapFromGlobal(m_grid->carriedTopLeft().toPoint())), size);
        const QPointF c = rect.center();
        return {c.x() - size.width() * scale / 2, c.y() - size.height() * scale / 2, size.width() * scale,
                size.height() * scale};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // finish drops m_drag before a copy handed to deleteLater is gone, so a late paint may
        // find no session.
        if (!m_grid || !m_grid->m_drag) return;
        const QSize size = m_grid->m_geometry.cellSize().toSize();
        // The content is rendered once and the picture reused for each frame; another cell size
        // makes a new one.
        if (m_picture.isNull() || m_picture.deviceIndependentSize().toSize() != size) {
            m_content->resize(size);
            const qreal dpr = devicePixelRatioF();
            m_picture = QPixmap(size * dpr);
            m_picture.setDevicePixelRatio(dpr);
            m_picture.fill(Qt::transparent);
            // DrawChildren without the window background keeps the area around the content
            // transparent.
            m_content->render(&m_picture, {}, {}, QWidget::DrawChildren);
        }
        const qreal lift = m_grid->easedLift();
        const QRectF rect = drawnRect();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (const auto shadow = reciterLiftShadow(lift)) {
            // A soft shadow in a few widening layers.
            const qreal radius = qMin(24.0, rect.width() / 8);
            constexpr int kLayers = 6;
            // Widest layer first. With a blur of 24 the spreads are 12, 10, 8, 6, 4 and 2; each
            // layer has a sixth of the opacity, so they add up towards the card and fade outwards.
            for (int i = kLayers; i >= 1; --i) {
                const qreal spread = shadow->blur * i / kLayers / 2;
                QPainterPath path;
                path.addRoundedRect(rect.translated(0, shadow->offsetY).adjusted(-spread, -spread, spread, spread),
                                    radius + spread, radius + spread);
                p.fillPath(path, QColor(0, 0, 0, int(255 * shadow->opacity / kLayers)));
            }
        }
        // The source rectangle is in device pixels, hence size() and not the device independent
        // size.
        p.drawPixmap(rect, m_picture, QRectF(QPointF(0, 0), m_picture.size()));
    }

private:
    QPointer<ReorderableReciterGrid> m_grid;
    QWidget* m_content;
    QPixmap m_picture;
};

namespace {

// A cell offers its two moves to assistive technology while arranging.
class ReciterCellAccessible : public QAccessibleWidget {
public:
    explicit ReciterCellAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            auto* cell = static_cast<ReorderableReciterCell*>(widget());
            if (cell->content()) return cell->content()->accessibleName();
        }
        return QAccessibleWidget::text(t);
    }
    // The selection is read from the content's dynamic "selected" property, as the cell itself
    // holds no such state.
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        auto* cell = static_cast<ReorderableReciterCell*>(widget());
        st.selectable = true;
        st.selected = cell->content() && cell->content()->property("selected").toBool();
        return st;
    }
    QStringList actionNames() const override {
        auto* grid = qobject_cast<ReorderableReciterGrid*>(widget()->parentWidget());
        if (grid && grid->arranging())
            return {ReorderableReciterCell::forwardActionName(), ReorderableReciterCell::backwardActionName()};
        return {pressAction()};
    }
    // The mode is checked again here, because a client may send a name it read before arranging
    // was switched. A cell no longer in the list gives index -1, which nudge refuses.
    void doAction(const QString& name) override {
        auto* cell = static_cast<ReorderableReciterCell*>(widget());
        auto* grid = qobject_cast<ReorderableReciterGrid*>(widget()->parentWidget());
        if (!grid) return;
        const int index = grid->indexOf(cell->id());
        if (grid->arranging() && name == ReorderableReciterCell::forwardActionName())
            grid->nudge(index, -1);
        else if (grid->arranging() && name == ReorderableReciterCell::backwardActionName())
            grid->nudge(index, +1);
        else if (!grid->arranging() && name == pressAction())
            QMetaObject::invokeMethod(cell, [cell] {
                // Sent as a key press so that opening by assistive technology passes the same
                // checks in keyPressEvent as the keyboard.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(cell, &press);
            });
    }
};

// Returning null for other classes lets Qt go on looking for a fitting interface.
QAccessibleInterface* cellAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ReorderableReciterCell") && object && object->isWidgetType())
        return new ReciterCellAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

// ---- cell ----

ReorderableReciterCell::ReorderableReciterCell(ReorderableReciterGrid* grid, Recitation recitation, QWidget* content)
    : QWidget(grid), m_grid(grid), m_recitation(std::move(recitation)), m_phase(reciterFloatPhase(m_recitation.id)) {
    // A static initialiser runs once, so the first cell installs the factory for the whole
    // process.
    static const bool installed = [] {
        QAccessible::installFactory(cellAccessibleFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("reciterGridCell"));
    setProperty("recitationId", m_recitation.id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (!m_pressed || m_pressMoved) return;
        // Set before start, so from here on moves and the release go to the grid and the release
        // no longer counts as a tap, even if start refuses the drag.
        m_lifted = true;
        m_grid->start(this, m_pressGlobal);
    });
    setContent(m_recitation, content);
}

// A carried cell that goes away would leave the drag without its owner, and the release that ends
// it would not arrive.
ReorderableReciterCell::~ReorderableReciterCell() {
    if (carried()) m_grid->lost();
}

QString ReorderableReciterCell::forwardActionName() {
    return QCoreApplication::translate("ReorderableReciterGrid", "نقل إلى الأمام");
}
QString ReorderableReciterCell::backwardActionName() {
    return QCoreApplication::translate("ReorderableReciterGrid", "نقل إلى الخلف");
}

// Also used to refresh a living cell. The old content is hidden at once and deleted later, as this
// may run from within one of its events. The new one lets the mouse through, so that presses reach
// the cell, and stays hidden while the cell is carried.
void ReorderableReciterCell::setContent(Recitation recitation, QWidget* content) {
    m_recitation = std::move(recitation);
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (auto* effect = dynamic_cast<ReciterFloatEffect*>(graphicsEffect())) effect->forgetPicture();
    if (m_content) {
        m_content->setParent(this);
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_content->setGeometry(rect());
        m_content->setVisible(!m_hidden);
        setAccessibleName(m_content->accessibleName());
    }
}

// Matched by id and not by pointer, so the answer holds when the cell's recitation is refreshed
// during the drag.
bool ReorderableReciterCell::carried() const {
    return m_grid && m_grid->m_drag && m_grid->m_drag->recitation.id == m_recitation.id;
}

// The point between the two shifts at progress m_move: from (0, 0) to (-120, 0) at 0.25 gives
// (-30, 0).
QPointF ReorderableReciterCell::currentShift() const { return m_from + (m_to - m_from) * m_move; }

void ReorderableReciterCell::jumpTo(QPointF shift) {
    m_glide.reset();
    m_gliding = false;
    m_from = m_to = shift;
    m_move = 1;
}

// An unchanged target leaves a running glide alone. A new one starts from where the cell is now,
// so a change of direction halfway makes no jump.
void ReorderableReciterCell::glideTo(QPointF shift, qint64 nowMs) {
    if (shift == m_to) return;
    m_from = currentShift();
    m_to = shift;
    m_move = 0;
    m_glide = std::make_unique<SpringSimulation>(kMakeRoomSpring, 0, 1, 0);
    m_glideStart = nowMs;
    m_gliding = true;
}

// Returns whether the glide needs another frame. At the end the progress is set to exactly 1, so
// the cell rests on its slot and not a fraction beside it.
bool ReorderableReciterCell::stepGlide(qint64 nowMs) {
    if (!m_gliding || !m_glide) return false;
    const qreal t = (nowMs - m_glideStart) / 1000.0;
    if (m_glide->isDone(t)) {
        m_move = 1;
        m_gliding = false;
        m_glide.reset();
        return false;
    }
    m_move = m_glide->x(t);
    return true;
}

qreal ReorderableReciterCell::bobOffset() const { return (m_grid->m_geometry.columns == 1 ? 2 : 3) * m_floatLift; }

// m_hidden is stored even without content, because setContent reads it for content that arrives
// later.
void ReorderableReciterCell::applyLook(qreal floatLift, bool isCarried) {
    m_floatLift = floatLift;
    m_hidden = isCarried;
    if (!m_content) return;
    // The carried cell shows only its copy.
    m_content->setVisible(!isCarried);
    // The cell is drawn raised and swollen; it keeps its place and its
    // pointer grab. Outside the float it is drawn as it is, at no cost.
    auto* effect = dynamic_cast<ReciterFloatEffect*>(graphicsEffect());
    if (!m_grid->m_float) {
        // Setting no effect also deletes the old one, which the widget owns.
        if (effect) setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new ReciterFloatEffect;
        setGraphicsEffect(effect);
    }
    effect->setFloat(floatLift, m_grid->m_geometry.columns == 1 ? 2 : 3);
}

void ReorderableReciterCell::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    m_pressMoved = false;
    m_lifted = false;
    m_pressGlobal = e->globalPosition();
    // The standard hold always lifts; while arranging a short one is enough.
    const int standard = QGuiApplication::styleHints()->mousePressAndHoldInterval();
    m_hold.start(m_grid->arranging() ? std::min(standard, ReorderableReciterGrid::kQuickHoldMs) : standard);
    e->accept();
}

void ReorderableReciterCell::mouseMoveEvent(QMouseEvent* e) {
    if (m_lifted) {
        m_grid->move(e->globalPosition());
        return;
    }
    // Exactly 10 still counts as holding still. Once exceeded, m_pressMoved stays set until the
    // next press, so coming back to the start revives neither the hold nor the tap.
    if (m_pressed && QLineF(e->globalPosition(), m_pressGlobal).length() > kPressSlop) {
        m_pressMoved = true;
        m_hold.stop();
    }
}

void ReorderableReciterCell::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    m_hold.stop();
    // Both flags are cleared before the grid or the owner is called, so nothing that happens in
    // those calls meets a press still under way.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (std::exchange(m_lifted, false)) {
        m_grid->end();
        return;
    }
    if (wasPressed && !m_pressMoved && !m_grid->arranging() && m_grid->m_actions.onOpen &&
        rect().contains(e->position().toPoint())) {
        // A copy, because onOpen may lead to new items and so to the end of this cell and its
        // m_recitation.
        const Recitation r = m_recitation;
        m_grid->m_actions.onOpen(r);
    }
}

// While arranging, the keys are left to QWidget, which passes them on to the parent.
void ReorderableReciterCell::keyPressEvent(QKeyEvent* e) {
    const bool activate = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    if (activate && e->modifiers() == Qt::NoModifier && !m_grid->arranging() && m_grid->m_actions.onOpen) {
        const Recitation r = m_recitation;
        m_grid->m_actions.onOpen(r);
        return;
    }
    QWidget::keyPressEvent(e);
}

void ReorderableReciterCell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_content) m_content->setGeometry(rect());
    if (auto* effect = dynamic_cast<ReciterFloatEffect*>(graphicsEffect())) effect->forgetPicture();
}

void ReorderableReciterCell::paintEvent(QPaintEvent*) {
    if (!hasFocus() || !m_content) return;
    // The keyboard's place: a gold ring.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC5, 0xA0, 0x59), 2));
    // Inset by 1, half the pen's width, so the ring is not cut off at the cell's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
}

// ---- grid ----

ReorderableReciterGrid::ReorderableReciterGrid(CellBuilder builder, Actions actions, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)), m_actions(std::move(actions)),
      m_autoScroll(new FrameTicker(this)), m_motion(new FrameTicker(this)) {
    setObjectName(QStringLiteral("reorderableReciterGrid"));
    setLayoutDirection(Qt::RightToLeft);
    m_clock.start();
    // The lift changes the copy's scale and shadow and nothing in the cells, so a repaint of the
    // copy is enough.
    connect(&m_lift, &AnimationController::valueChanged, this, [this] {
        if (m_copy) m_copy->update();
    });
}

// The tickers stop first, so no frame steps into a half dismantled grid. The copy goes before the
// cells because it reads the grid when painting.
ReorderableReciterGrid::~ReorderableReciterGrid() {
    m_autoScroll->stop();
    m_motion->stop();
    if (m_overlay) m_overlay->remove();
    if (m_copy) delete m_copy.data();
    // The cells go before the grid's members: none of them reports a loss.
    m_drag.reset();
    for (auto& [id, cell] : m_cells) delete cell;
    m_cells.clear();
}

void ReorderableReciterGrid::setItems(QList<Recitation> items) {
    // Cancelled while m_items still holds the old list, since the cancelled drag places the cells
    // by it once more.
    if (m_drag && !sameIds(m_items, items)) cancel();
    m_items = std::move(items);
    syncCells();
    placeCells(true);
}

// Cells in use are moved from the old map to the new one, and what is left over is deleted. Going
// from A, B, C to B, D keeps B with its state, builds D and deletes A and C. An id listed twice
// gets one cell.
void ReorderableReciterGrid::syncCells() {
    std::map<QString, ReorderableReciterCell*> next;
    for (const Recitation& r : m_items) {
        auto it = m_cells.find(r.id);
        if (it != m_cells.end()) {
            ReorderableReciterCell* cell = it->second;
            // Content is built anew only where the recitation differs, so an unchanged cell keeps
            // its widget.
            if (!(cell->recitation() == r)) cell->setContent(r, m_builder(r, std::nullopt));
            next.emplace(r.id, cell);
            m_cells.erase(it);
        } else if (!next.count(r.id)) {
            auto* cell = new ReorderableReciterCell(this, r, m_builder(r, std::nullopt));
            cell->show();
            next.emplace(r.id, cell);
        }
    }
    for (auto& [id, cell] : m_cells) delete cell;
    m_cells = std::move(next);
    // Keyboard order follows the display order.
    QWidget* previous = nullptr;
    for (ReorderableReciterCell* cell : cellsInOrder()) {
        if (previous) setTabOrder(previous, cell);
        previous = cell;
    }
}

// For a change that lies outside the recitations: syncCells would see equal data and keep the old
// contents.
void ReorderableReciterGrid::rebuildContents() {
    for (const Recitation& r : m_items)
        if (ReorderableReciterCell* cell = cellFor(r.id)) cell->setContent(r, m_builder(r, std::nullopt));
}

void ReorderableReciterGrid::setSlotGeometry(const ReciterSlotGeometry& geometry) {
    // The height is compared too, because it depends on the number of items and not on the
    // geometry alone.
    if (geometry == m_geometry && height() == qCeil(m_geometry.heightFor(int(m_items.size())))) return;
    // A drag keeps its slots; a new geometry ends it.
    if (m_drag && !(geometry == m_geometry)) cancel();
    m_geometry = geometry;
    placeCells(true);
}

void ReorderableReciterGrid::setArranging(bool arranging, QVariantAnimation* floatController) {
    m_arranging = arranging;
    // Without this a second call would leave the earlier controller connected and applyFloat would
    // run for both.
    if (m_floatConnection) disconnect(m_floatConnection);
    // With reduced motion, or outside arranging, there is no controller, and applyFloat then takes
    // the effects off the cells.
    m_float = arranging && !platformReducesMotion() ? floatController : nullptr;
    if (m_float) m_floatConnection = connect(m_float, &QVariantAnimation::valueChanged, this, [this] { applyFloat(); });
    applyFloat();
}

void ReorderableReciterGrid::setAutoScrollInsets(qreal top, qreal bottom) {
    m_topInset = top;
    m_bottomInset = bottom;
}

ReorderableReciterCell* ReorderableReciterGrid::cellFor(const QString& id) const {
    const auto it = m_cells.find(id);
    return it == m_cells.end() ? nullptr : it->second;
}

QList<ReorderableReciterCell*> ReorderableReciterGrid::cellsInOrder() const {
    QList<ReorderableReciterCell*> cells;
    for (const Recitation& r : m_items)
        if (ReorderableReciterCell* cell = cellFor(r.id)) cells << cell;
    return cells;
}

int ReorderableReciterGrid::indexOf(const QString& id) const {
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).id == id) return int(i);
    return -1;
}

// Without a drag the shift is zero and each cell rests on its own slot.
QPointF ReorderableReciterGrid::shiftFor(int index) const {
    if (!m_drag) return {};
    return reciterShiftFor(m_geometry, index, m_drag->from, m_drag->to);
}

// Jumping suits a new layout, gliding a new drop target. The ticker is started only when a cell is
// really under way, and stepMotion stops it again.
void ReorderableReciterGrid::placeCells(bool jump) {
    setFixedHeight(qCeil(m_geometry.heightFor(int(m_items.size()))));
    const QSize size(qRound(m_geometry.cellWidth), qRound(m_geometry.cellHeight));
    const qint64 now = nowMs();
    bool gliding = false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        ReorderableReciterCell* cell = cellFor(m_items.at(i).id);
        if (!cell) continue;
        const QPointF shift = shiftFor(int(i));
        if (jump)
            cell->jumpTo(shift);
        else
            cell->glideTo(shift, now);
        gliding = gliding || cell->isGliding();
        cell->setGeometry(QRect((m_geometry.slot(int(i)) + cell->currentShift()).toPoint(), size));
    }
    applyFloat();
    if (gliding && !m_motion->isActive()) m_motion->start([this](qreal) { stepMotion(); });
}

// One ticker drives both the glides and the drop. Each cell is moved after its last step as well,
// which brings it to its exact place.
void ReorderableReciterGrid::stepMotion() {
    const qint64 now = nowMs();
    bool busy = false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        ReorderableReciterCell* cell = cellFor(m_items.at(i).id);
        if (!cell || !cell->isGliding()) continue;
        // The step stands before the ||, so it runs even when an earlier cell has already made
        // busy true.
        busy = cell->stepGlide(now) || busy;
        cell->move((m_geometry.slot(int(i)) + cell->currentShift()).toPoint());
    }
    if (m_drag && m_drag->dropFrom && m_dropSpring) {
        const qreal t = (now - m_dropStart) / 1000.0;
        if (m_dropSpring->isDone(t)) {
            m_drop = 1;
            m_dropSpring.reset();
            if (m_copy) m_copy->update();
            // settle ends the session and jumps the cells into place, so nothing here may be used
            // afterwards. The ticker runs one more frame, finds nothing busy and stops.
            settle();
            return;
        }
        m_drop = m_dropSpring->x(t);
        if (m_copy) m_copy->update();
        busy = true;
    }
    if (!busy) m_motion->stop();
}

// The carried cell gets no lift and is hidden. The others share one controller value, each taken
// at its own phase.
void ReorderableReciterGrid::applyFloat() {
    const qreal value = m_float ? m_float->currentValue().toReal() : 0;
    for (auto& [id, cell] : m_cells) {
        const bool isCarried = cell->carried();
        cell->applyLook(m_float && !isCarried ? reciterFloatLift(value, cell->phase()) : 0, isCarried);
    }
}

QAbstractScrollArea* ReorderableReciterGrid::enclosingScroll() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    return nullptr;
}

qreal ReorderableReciterGrid::scrollOffset() const {
    if (!m_drag || !m_drag->scrollable) return 0;
    return m_drag->scrollable->verticalScrollBar()->value();
}

// Fast at first and slow at the end: half of the lift's progress already gives 1 - 0.5³ = 0.875.
qreal ReorderableReciterGrid::easedLift() const {
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_lift.value());
}

// The grid's global origin as scrolling has moved it since the lift: an origin at y 300, lifted at
// scroll 100 and now at 160, lies at 240.
QPointF ReorderableReciterGrid::originNow() const {
    if (!m_drag) return {};
    if (!m_drag->scrollable) return m_drag->origin;
    return m_drag->origin - QPointF(0, scrollOffset() - m_drag->startPixels);
}

// While held, the copy keeps the pointer at the spot where it was grabbed. During the drop it runs
// from dropFrom to the target slot, which is worked out afresh on each call, so scrolling
// meanwhile does not make it miss.
QPointF ReorderableReciterGrid::carriedTopLeft() const {
    if (!m_drag) return {};
    if (!m_drag->dropFrom) return m_drag->pointer - m_drag->grab;
    const QPointF target = originNow() + m_geometry.slot(m_drag->to);
    return *m_drag->dropFrom + (target - *m_drag->dropFrom) * m_drop;
}

void ReorderableReciterGrid::start(ReorderableReciterCell* cell, QPointF global) {
    if (m_drag || !cell || cell->width() <= 0) return;
    const int index = indexOf(cell->id());
    if (index < 0) return;
    // Called while m_drag is still empty, so the owner can switch arranging on here; applyFloat
    // further down then hides the lifted cell.
    if (!m_arranging && m_actions.onArrange) m_actions.onArrange();
    DragSession drag;
    drag.from = drag.to = index;
    drag.recitation = m_items.at(index);
    const QPointF topLeft = cell->mapToGlobal(QPointF(0, 0));
    // Pressed at (150, 240) in a cell whose corner is at (100, 200), the grab is (50, 40).
    drag.grab = global - topLeft;
    drag.origin = topLeft - m_geometry.slot(index);
    drag.scrollable = enclosingScroll();
    drag.startPixels = drag.scrollable ? drag.scrollable->verticalScrollBar()->value() : 0;
    drag.pointer = drag.startPointer = global;
    m_drag = drag;
    m_drop = 0;
    m_dropSpring.reset();
    m_lift.setValue(0);
    m_lift.forward();
    // Without an overlay host there is no copy to see, but the drag itself still works, which is
    // why m_copy is checked wherever it is used.
    if (OverlayHost* host = OverlayHost::of(this)) {
        auto* copy = new CarriedReciterCopy(this, m_builder(drag.recitation, 1.0));
        m_copy = copy;
        m_overlay = host->insert(copy);
    }
    applyFloat();
    m_lastTick = 0;
    if (!m_autoScroll->isActive()) m_autoScroll->start([this](qreal elapsed) { onAutoScrollTick(elapsed); });
}

void ReorderableReciterGrid::move(QPointF global) {
    if (!m_drag || m_drag->dropFrom) return;
    m_drag->pointer = global;
    // Stays true once set. It does not hold back the target; it keeps a cell lifted near an edge
    // from scrolling the list before the pointer has travelled.
    if (!m_drag->moved && QLineF(global, m_drag->startPointer).length() > kMoveThreshold) m_drag->moved = true;
    if (m_copy) m_copy->update();
    retarget();
}

// Also runs for a cell put back in its own slot, so the copy springs home. From here on move,
// auto-scroll and a second end are refused, since dropFrom is set.
void ReorderableReciterGrid::end() {
    if (!m_drag || m_drag->dropFrom) return;
    m_autoScroll->stop();
    // The position is worked out before the assignment, while dropFrom is empty, and so is the one
    // under the pointer.
    m_drag->dropFrom = carriedTopLeft();
    m_lift.reverse();
    m_drop = 0;
    m_dropSpring = std::make_unique<SpringSimulation>(kSettleSpring, 0, 1, 0);
    m_dropStart = nowMs();
    if (!m_motion->isActive()) m_motion->start([this](qreal) { stepMotion(); });
}

// The centre of the carried cell picks the slot, not the pointer. A 100 by 80 cell at (250, 300)
// over an origin of (20, 100) asks for the slot at (280, 240). An unchanged slot returns early, so
// no glide or signal is repeated.
void ReorderableReciterGrid::retarget() {
    if (!m_drag) return;
    const QSizeF half = m_geometry.cellSize() / 2;
    const QPointF centre = carriedTopLeft() + QPointF(half.width(), half.height()) - originNow();
    const int index = m_geometry.indexAt(centre, int(m_items.size()));
    if (index == m_drag->to) return;
    m_drag->to = index;
    placeCells(false);
    emit targetChanged(index);
}

void ReorderableReciterGrid::onAutoScrollTick(qreal elapsed) {
    const qreal dt = elapsed - m_lastTick;
    // Updated before the checks, so time spent not scrolling is not made up for in one leap.
    m_lastTick = elapsed;
    if (!m_drag || !m_drag->scrollable || m_drag->dropFrom || dt <= 0 || !m_drag->moved) return;
    QAbstractScrollArea* area = m_drag->scrollable;
    QWidget* view = area->viewport();
    if (!view || view->height() <= 0) return;
    const qreal top = view->mapToGlobal(QPointF(0, 0)).y();
    const qreal bottom = top + view->height();
    const qreal velocity = reciterAutoScrollVelocity(m_drag->pointer.y(), top + m_topInset + kAutoScrollBand,
                                                     bottom - m_bottomInset - kAutoScrollBand);
    if (velocity == 0) return;
    QScrollBar* bar = area->verticalScrollBar();
    // The velocity is per second: 400 over a frame of 0.016 s is 6.4, which takes the bar from 120
    // to 126. The clamp stops it at either end.
    const int next = std::clamp(int(std::lround(bar->value() + velocity * dt)), bar->minimum(), bar->maximum());
    if (next == bar->value()) return;
    bar->setValue(next);
    if (m_copy) m_copy->update();
    // The slots have moved beneath a pointer that may be at rest, so no mouse event would bring
    // the new target.
    retarget();
}

// Moves the id in a list of ids, then gathers the recitations in that order. Cells are kept by id,
// so the map needs no change.
void ReorderableReciterGrid::reorderItems(int from, int to) {
    QStringList ids;
    for (const Recitation& r : m_items) ids << r.id;
    ids = moveReciter(ids, from, to);
    QList<Recitation> next;
    for (const QString& id : ids)
        for (const Recitation& r : m_items)
            if (r.id == id) {
                next << r;
                break;
            }
    m_items = std::move(next);
}

void ReorderableReciterGrid::settle() {
    if (!m_drag) return;
    const int from = m_drag->from, to = m_drag->to;
    if (from != to) {
        // Reordered before onReorder, so that an owner answering with setItems in the new order
        // matches by ids and does not cancel. It also makes finish place the cells in their new
        // slots at once.
        reorderItems(from, to);
        if (m_actions.onReorder) m_actions.onReorder(from, to);
    }
    finish();
}

// The shared end of a drop and a cancel. m_drag must be gone before placeCells, which then finds
// zero shifts and shows the carried cell again. The signal comes last, when the grid is at rest.
void ReorderableReciterGrid::finish() {
    m_autoScroll->stop();
    if (m_overlay) m_overlay->remove();
    m_overlay.reset();
    if (m_copy) m_copy->deleteLater();
    m_copy = nullptr;
    ++m_epoch;
    m_drag.reset();
    m_dropSpring.reset();
    placeCells(true);
    emit dragFinished();
}

// Leaves m_items as it was and does not call onReorder, so the cells return to the order before
// the lift.
void ReorderableReciterGrid::cancel() {
    if (!m_drag) return;
    m_dropSpring.reset();
    m_lift.stop();
    m_lift.setValue(0);
    finish();
}

// Called from a cell's destructor, while the map may still hold that cell, so cancelling at once
// would touch a dying widget. At the end of the frame the grid may itself be gone, hence the
// guarded pointer. A drop already running is left to finish.
void ReorderableReciterGrid::lost() {
    QPointer<ReorderableReciterGrid> self(this);
    FrameScheduler::instance().scheduleEndOfFrame(
        [self] {
            if (self && self->m_drag && !self->m_drag->dropFrom) self->cancel();
        },
        this);
}

// Moves by one slot and is held at the ends: index 5 of 6 nudged by +1 stays and reports nothing.
// It is refused during a drag, whose from and to refer to the present order.
void ReorderableReciterGrid::nudge(int index, int delta) {
    if (index < 0 || index >= m_items.size() || m_drag) return;
    const int target = std::clamp(index + delta, 0, int(m_items.size()) - 1);
    if (target == index) return;
    reorderItems(index, target);
    ++m_epoch;
    // The ids are the same, so the cells are kept; what this renews is the keyboard order.
    syncCells();
    placeCells(true);
    if (m_actions.onReorder) m_actions.onReorder(index, target);
}
