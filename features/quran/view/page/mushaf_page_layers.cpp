/*
 * Takes the mouse, menu and accessibility input of a page and paints its overlay. The body turns
 * raw mouse events into taps, holds, double taps and hover, and leaves what they do to the page
 * and its gestures. Press, move and release share the press point, the hold timer and the
 * long-press flag, so that one press ends as a tap, a hold or neither. The context menu and the
 * accessible interface both draw on the page's one list of named actions.
 */
#include "features/quran/view/page/mushaf_page_layers.h"

#include "features/quran/view/page/mushaf_page.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <utility>

MushafPageBody::MushafPageBody(MushafPage* page) : QWidget(nullptr), m_page(page) {
    // Without tracking, Qt sends moves only while a button is down, and the hover glow would not
    // follow a free pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kLongPressMs);
    QObject::connect(&m_hold, &QTimer::timeout, this, [this] { held(); });
    m_pendingTap.setSingleShot(true);
    QObject::connect(&m_pendingTap, &QTimer::timeout, this, [this] { m_page->tapAt(m_tapAt, m_tapGlobal); });
}

void MushafPageBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_page->relayout();
}

void MushafPageBody::mouseDoubleClickEvent(QMouseEvent* event) {
    // No double tap while fingers pinch, nor in the overview.
    if (event->button() != Qt::LeftButton || m_page->m_inputs.inOverview ||
        (m_page->m_inputs.touches && m_page->m_inputs.touches->isPinching())) {
        event->ignore();
        return;
    }
    // The first click of the pair was no tap.
    m_pendingTap.stop();
    m_page->gestures().handleDoubleTap();
    event->accept();
}

void MushafPageBody::mouseMoveEvent(QMouseEvent* event) {
    // Six pixels of across plus down end the hold: a move of 4 and 3 counts 7 and stops it, one of
    // 3 and 2 does not.
    if (m_pressAt && (event->position() - *m_pressAt).manhattanLength() >= 6) m_hold.stop();
    m_page->hoverAt(event->position());
    // Press, move and release are all ignored after use, so that Qt passes them on to the parent
    // widget as well.
    event->ignore();
}

void MushafPageBody::leaveEvent(QEvent* event) {
    m_page->clearHover();
    QWidget::leaveEvent(event);
}

void MushafPageBody::mousePressEvent(QMouseEvent* event) {
    m_pressAt = event->button() == Qt::LeftButton ? std::optional<QPointF>(event->position()) : std::nullopt;
    m_pressGlobal = event->globalPosition();
    m_longPressed = false;
    if (m_pressAt && !m_page->m_inputs.inOverview) m_hold.start();
    event->ignore();
}

void MushafPageBody::mouseReleaseEvent(QMouseEvent* event) {
    m_hold.stop();
    // Taking the press point out also silences the second release of a double click: Qt sends the
    // second press as a double-click event, which sets no press point, so that release finds none
    // and makes no tap.
    const std::optional<QPointF> pressAt = std::exchange(m_pressAt, std::nullopt);
    if (event->button() == Qt::LeftButton && pressAt && !std::exchange(m_longPressed, false) &&
        (event->position() - *pressAt).manhattanLength() < 6 && !pinching() && !m_page->m_inputs.inOverview) {
        if (m_page->gestures().doubleTapChangesView()) {
            // The tap waits for the double-click interval, and its event is gone by then, so both
            // positions are kept for the timer.
            m_tapAt = event->position();
            m_tapGlobal = event->globalPosition();
            m_pendingTap.start(QApplication::doubleClickInterval());
        } else {
            m_page->tapAt(event->position(), event->globalPosition());
        }
    }
    event->ignore();
}

void MushafPageBody::contextMenuEvent(QContextMenuEvent* event) {
    // The page's named actions, for the keyboard's menu key and the
    // right button alike.
    const QList<MushafPageAction> actions = m_page->pageSemanticsActions();
    if (actions.isEmpty()) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mushafPageActions"));
    menu.setLayoutDirection(Qt::RightToLeft);
    for (const MushafPageAction& a : actions) {
        QAction* item = menu.addAction(a.label);
        // exec() runs an event loop of its own, in which the page may be destroyed before an
        // action is triggered.
        QPointer<MushafPage> page(m_page);
        QObject::connect(item, &QAction::triggered, &menu, [page, a] {
            if (page) page->runPageAction(a);
        });
    }
    menu.exec(event->globalPos());
    event->accept();
}

bool MushafPageBody::pinching() const { return m_page->m_inputs.touches && m_page->m_inputs.touches->isPinching(); }

void MushafPageBody::held() {
    // The button must still be down and the page not panned or pinched
    // meanwhile; a pan of a zoomed page is the viewer's and moves it.
    if (!m_pressAt || pinching()) return;
    // A drag can reach the page's gestures without a move event here stopping the timer, so their
    // sideways travel is held to the same 6 pixels.
    if (m_page->gestures().interacting() && std::abs(m_page->gestures().travel()) >= 6) return;
    // Tells the release that follows that this press is spent, so that it does not tap as well.
    m_longPressed = true;
    m_page->longPressAt(*m_pressAt, m_pressGlobal);
}

MushafPageOverlay::MushafPageOverlay(MushafPage* page, QWidget* parent) : QWidget(parent), m_page(page) {
    // Mouse events go through the overlay to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void MushafPageOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_page->paintOverlay(p, QSizeF(size()));
}

namespace {

// The page body as assistive technologies see it: the page's label, and
// one named action per card and ayah the page offers.
class MushafPageAccessible : public QAccessibleWidget {
public:
    explicit MushafPageAccessible(MushafPageBody* body) : QAccessibleWidget(body, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return page()->pageSemanticsLabel();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names;
        for (const MushafPageAction& a : page()->pageSemanticsActions()) names << a.label;
        return names;
    }
    QString localizedActionName(const QString& name) const override { return name; }
    QString localizedActionDescription(const QString& name) const override { return name; }
    void doAction(const QString& name) override {
        // The list is fetched anew, so an action that has gone since its name was read does
        // nothing. Labels serve as the keys: of two equal ones, the first is run.
        for (const MushafPageAction& a : page()->pageSemanticsActions())
            if (a.label == name) return page()->runPageAction(a);
    }

private:
    // The cast holds because the constructor accepts nothing but a MushafPageBody.
    MushafPage* page() const { return static_cast<MushafPageBody*>(widget())->page(); }
};

}  // namespace

// Accessibility factory for page bodies, told by their C++ type and not by the class name Qt
// passes in. A null result for any other object lets Qt go on to its other factories.
QAccessibleInterface* mushafPageAccessibleFactory(const QString&, QObject* object) {
    if (auto* body = dynamic_cast<MushafPageBody*>(object)) return new MushafPageAccessible(body);
    return nullptr;
}
