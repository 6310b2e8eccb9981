/*
 * Lets the user order the home sections and choose which ones show. The layout controller holds
 * the order and the hidden state; a button press or a drop asks it for a change, and rebuild()
 * then reads its values afresh into the header and the tiles. The tiles are positioned by hand:
 * their heights are added up in order, with a gap for a running drag and offsets from m_slide for
 * a button move. A drag goes from a press through a hold timer to a floating copy, and ends in the
 * same reorder call as the buttons.
 */
#include "features/home/layout/home_feed_layout_panel.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "core/startup/detached_task.h"
#include "features/home/layout/home_feed_section_meta.h"
#include "features/home/daily_content/hadith_of_day_card.h"
#include "features/home/layout/home_layout_controller.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr char32_t kGlyphEye = 0xF06E;
constexpr char32_t kGlyphEyeSlash = 0xF070;
constexpr char32_t kGlyphRotateLeft = 0xF1DA;
constexpr char32_t kGlyphChevronUp = 0xF077;
constexpr char32_t kGlyphChevronDown = 0xF078;
constexpr int kTileGap = 8;      // below each tile
// A tile 100 pixels high starts its slide 72 pixels away from its new slot.
constexpr double kSlide = 0.72;  // of a tile's height
constexpr int kSlideMs = 260;
// Must stay longer than kSlideMs: the rebuild at this moment places the tiles without animation,
// which would cut short a slide still running.
constexpr int kSlideEndMs = 360;
constexpr int kHoldMs = 500;  // press-and-hold before a drag starts
constexpr int kLiftMs = 250;
constexpr double kLiftScale = 0.025;   // growth of the lifted tile
constexpr double kLiftElevation = 12;  // shadow depth of the lifted tile
// Must hold half the growth plus the shadow. A tile 80 high grows by 1 pixel at each edge, and the
// shadow spreads 6 and drops 6, so 13 of the 16 pixels are used below it. A larger kLiftScale or
// kLiftElevation needs more room here.
constexpr int kLiftMargin = 16;        // room around the lifted tile for its growth and shadow

QColor onSurface(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// Judged from the palette's window colour on the 0 to 255 lightness scale, so it follows the
// palette the widget really has.
bool isDark(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }

bool oledChosen() {
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) return settings->darkOled.value();
    // Without registered settings the darker fill is used.
    return true;
}

void drawGlyph(QPainter& p, const QRectF& r, char32_t glyph, bool solid, int size, const QColor& colour) {
    FaIcon::paint(p, r, solid ? faSolid(glyph) : faRegular(glyph), size, colour);
}

// Sizes are in pixels because the size hints and paint rectangles below add text widths to fixed
// pixel paddings.
QFont textFont(const QWidget* w, int pixelSize, QFont::Weight weight) {
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

}  // namespace

namespace home_layout_panel {

// A rounded pill with a glyph and a count.
class StatusPill : public QWidget {
public:
    StatusPill(char32_t glyph, QWidget* parent) : QWidget(parent), m_glyph(glyph) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The pill has a fixed size policy, so a longer label gets its room only when updateGeometry()
    // makes the layout ask for the size hint again; update() alone would repaint at the old width.
    void setContent(const QString& label, bool muted) {
        m_label = label;
        m_muted = muted;
        setProperty("muted", muted);
        setAccessibleName(label);
        updateGeometry();
        update();
    }
    const QString& label() const { return m_label; }
    QSize sizeHint() const override {
        const QFontMetrics fm(textFont(this, 12, QFont::Black));
        // The sums must match the rectangles in paintEvent(). With a label 40 wide the pill is 79
        // wide; the glyph then starts at 79 - 10 - 14 = 55, and the label gets 55 - 5 - 10 = 40,
        // just its width.
        return {10 + 14 + 5 + fm.horizontalAdvance(m_label) + 10, 6 + std::max(14, fm.height()) + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_muted ? withOpacity(onSurface(this), 0.42) : AppColors::gold();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(withOpacity(colour, 0.12), 1));
        p.setBrush(withOpacity(colour, m_muted ? 0.06 : 0.12));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // Right to left: the glyph on the right, the label to its left.
        const QRectF glyphRect(width() - 10 - 14, 0, 14, height());
        drawGlyph(p, glyphRect, m_glyph, false, 14, colour);
        p.setFont(textFont(this, 12, QFont::Black));
        p.setPen(colour);
        p.drawText(QRectF(10, 0, glyphRect.left() - 5 - 10, height()), Qt::AlignVCenter | Qt::AlignRight, m_label);
    }

private:
    char32_t m_glyph;
    QString m_label;
    bool m_muted = false;
};

// "إعادة": restores the default layout without asking.
class ResetLayoutButton : public QAbstractButton {
public:
    ResetLayoutButton(HomeLayoutController& controller, QWidget* parent)
        : QAbstractButton(parent), m_controller(controller) {
        const QString label = QCoreApplication::translate("HomeFeedLayoutPanel", "إعادة الترتيب الافتراضي");
        setToolTip(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setText(QCoreApplication::translate("HomeFeedLayoutPanel", "إعادة"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The coroutine runs detached, so the button is handed over as a QPointer and can be
        // destroyed while the reset is under way.
        connect(this, &QAbstractButton::clicked, this, [this] { startDetached(reset(QPointer(this), m_controller)); });
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(textFont(this, 12, QFont::Black));
        return {10 + 17 + 5 + fm.horizontalAdvance(text()) + 10, 8 + std::max(17, fm.height()) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fg = withOpacity(onSurface(this), 0.66);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(onSurface(this), isDown() ? 0.12 : 0.06));
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        const QRectF glyphRect(width() - 10 - 17, 0, 17, height());
        drawGlyph(p, glyphRect, kGlyphRotateLeft, true, 17, fg);
        p.setFont(textFont(this, 12, QFont::Black));
        p.setPen(fg);
        p.drawText(QRectF(10, 0, glyphRect.left() - 5 - 10, height()), Qt::AlignVCenter | Qt::AlignRight, text());
    }

private:
    // Static so that the body has no this to use by mistake after the wait. The guarded pointer is
    // copied into the coroutine's frame, while the controller is held by reference and must
    // outlive the reset.
    static QCoro::Task<void> reset(QPointer<ResetLayoutButton> self, HomeLayoutController& controller) {
        co_await controller.resetToDefaults();
        // The panel may have been closed while the layout was stored.
        if (!self) co_return;
        AppToast::show(self, QCoreApplication::translate("HomeFeedLayoutPanel", "تمت إعادة الترتيب والظهور الافتراضي"),
                       faSolid(kGlyphRotateLeft));
    }

    HomeLayoutController& m_controller;
};

// The title, the hint, the reset button and the two counts above the list. The counts are not kept
// up to date from here: the panel calls refresh() when the order, the hidden sections or the
// sections shown on the home page change.
class LayoutHeader : public QWidget {
public:
    LayoutHeader(HomeLayoutController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
        auto* title = new QLabel(QCoreApplication::translate("HomeFeedLayoutPanel", "تخطيط الصفحة الرئيسية"), this);
        title->setFont(textFont(this, 20, QFont::Black));
        auto* hint =
            new QLabel(QCoreApplication::translate("HomeFeedLayoutPanel",
                                                   "رتّب البطاقات بأزرار التحريك، وأظهر أو أخفِ ما تحتاجه من الصفحة."),
                       this);
        hint->setFont(textFont(this, 13, QFont::Normal));
        hint->setWordWrap(true);
        setTextColour(hint, withOpacity(onSurface(this), 0.55));

        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(5);
        texts->addWidget(title);
        texts->addWidget(hint);

        auto* top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->setSpacing(8);
        top->addLayout(texts, 1);
        top->addWidget(new ResetLayoutButton(controller, this), 0, Qt::AlignTop);

        m_visible = new StatusPill(kGlyphEye, this);
        m_visible->setObjectName(QStringLiteral("visiblePill"));
        m_hidden = new StatusPill(kGlyphEyeSlash, this);
        m_hidden->setObjectName(QStringLiteral("hiddenPill"));
        auto* pills = new QHBoxLayout;
        pills->setContentsMargins(0, 0, 0, 0);
        pills->setSpacing(4);
        pills->addWidget(m_visible);
        pills->addWidget(m_hidden);
        pills->addStretch(1);

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addLayout(top);
        column->addLayout(pills);
        // Comes last because refresh() writes into both pills.
        refresh();
    }

    // The two counts come from different sources and need not add up to the number of sections.
    // With ten sections, two of them hidden and seven on the home page, the pills say 7 and 2.
    // Without a value in shownOnHome the first would say 8.
    void refresh() {
        const auto& order = m_controller.order.value();
        const int total = static_cast<int>(order.size());
        const int hidden = static_cast<int>(
            std::count_if(order.begin(), order.end(), [&](HomeFeedSection s) { return m_controller.isHidden(s); }));
        // What the home page really shows, where one is up: sections that
        // are not hidden but have nothing to show today do not count.
        const auto& onHome = m_controller.shownOnHome.value();
        const int visible = onHome ? static_cast<int>(onHome->size()) : total - hidden;
        m_visible->setContent(QCoreApplication::translate("HomeFeedLayoutPanel", "%1 ظاهرة")
                                  .arg(formatNumerals(QString::number(visible))),
                              false);
        m_hidden->setContent(
            QCoreApplication::translate("HomeFeedLayoutPanel", "%1 مخفية").arg(formatNumerals(QString::number(hidden))),
            hidden == 0);
    }

private:
    HomeLayoutController& m_controller;
    StatusPill* m_visible;
    StatusPill* m_hidden;
};

// The round glyph at the start of a tile. It dims itself from the flag the tile passes on in
// setState().
class SectionIcon : public QWidget {
public:
    SectionIcon(const HomeFeedSectionMeta& meta, QWidget* parent) : QWidget(parent), m_meta(meta) {
        setFixedSize(36, 36);
        // A press on the icon goes through to the tile, so a drag can be started there too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setHiddenLook(bool hidden) {
        m_hidden = hidden;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_hidden ? withOpacity(onSurface(this), 0.28) : AppColors::gold();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colour, m_hidden ? 0.06 : 0.12));
        p.drawEllipse(rect());
        drawGlyph(p, rect(), m_meta.glyph, m_meta.solid, 19, colour);
    }

private:
    // A copy: the tile builds its description as a local.
    const HomeFeedSectionMeta m_meta;
    bool m_hidden = false;
};

// A 44 x 44 tap target around a checkbox that takes no taps itself.
class VisibilityCheckbox : public QAbstractButton {
public:
    explicit VisibilityCheckbox(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(44, 44);
        m_box = new QCheckBox(this);
        m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The outer button alone takes the keyboard focus, so the control is one stop and not two.
        m_box->setFocusPolicy(Qt::NoFocus);
        m_box->adjustSize();
        m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
        // A click does not flip any state here. It asks for the opposite of m_value through
        // onChange, and the box changes when setValue() is called with what the controller then
        // holds.
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] {
            // The change rebuilds the tile, which replaces onChange.
            if (auto fn = onChange) fn(!m_value);
        });
    }
    void setValue(bool value) {
        m_value = value;
        m_box->setChecked(value);
        setAccessibleName(value ? QCoreApplication::translate("HomeFeedLayoutPanel", "إخفاء البطاقة")
                                : QCoreApplication::translate("HomeFeedLayoutPanel", "إظهار البطاقة"));
    }
    bool value() const { return m_value; }

    std::function<void(bool)> onChange;

protected:
    // QAbstractButton leaves this method pure virtual, so it has to be defined; the box is a child
    // widget and paints itself.
    void paintEvent(QPaintEvent*) override {}

private:
    QCheckBox* m_box;
    bool m_value = false;
};

// An arrow that moves a tile by one place. What it does depends on the tile's present index, so
// the column hands it a new action at every rebuild.
class MoveButton : public QAbstractButton {
public:
    MoveButton(char32_t glyph, const QString& tooltip, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph) {
        setFixedSize(22, 22);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] {
            // The move rebuilds the list, which replaces the action.
            if (auto fn = action) fn();
        });
    }
    // An empty function is how the column says that there is nowhere to go: it disables the
    // button, as for the up arrow of the first tile and the down arrow of the last.
    void setAction(std::function<void()> fn) {
        action = std::move(fn);
        setEnabled(static_cast<bool>(action));
        update();
    }
    void setColour(const QColor& c) {
        m_colour = c;
        update();
    }

    std::function<void()> action;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(m_colour, 0.15));
            p.drawEllipse(rect().center(), 16, 16);
        }
        // The fade is taken from the colour's own alpha, so a disabled arrow is fainter in a
        // hidden tile as well: 0.42 becomes about 0.12, and 0.18 about 0.05.
        const QColor c = isEnabled() ? m_colour : withOpacity(m_colour, m_colour.alphaF() * 0.28);
        drawGlyph(p, rect(), m_glyph, true, 19, c);
    }

private:
    char32_t m_glyph;
    QColor m_colour;
};

// One section's row in the list. It holds no order and decides nothing about a drag: its mouse
// events go to the column in the column's coordinates, and its look is set from outside through
// setState().
class LayoutPreviewTile : public QWidget {
public:
    LayoutPreviewTile(HomeFeedSection section, TileColumn* column, QWidget* parent);

    HomeFeedSection section() const { return m_section; }
    VisibilityCheckbox* checkbox() const { return m_checkbox; }
    MoveButton* upButton() const { return m_up; }
    MoveButton* downButton() const { return m_down; }

    void setState(bool hidden, bool moving) {
        // Rebuilds call this for tiles that have not changed, so the fade runs only when the
        // hidden state differs. The first call counts as a change, since m_hidden starts as false
        // without having been applied.
        const bool hiddenChanged = hidden != m_hidden || !m_initialised;
        m_hidden = hidden;
        m_moving = moving;
        m_initialised = true;
        m_icon->setHiddenLook(hidden);
        m_checkbox->setValue(!hidden);
        const QColor fg = onSurface(this);
        setTextColour(m_title, withOpacity(fg, hidden ? 0.50 : 0.90));
        setTextColour(m_subtitle, withOpacity(fg, hidden ? 0.32 : 0.50));
        const QColor moveColour = withOpacity(fg, hidden ? 0.18 : 0.42);
        m_up->setColour(moveColour);
        m_down->setColour(moveColour);
        if (hiddenChanged) fadeTo(hidden ? 0.58 : 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void fadeTo(double opacity) {
        // No start value is set, so the fade begins at the opacity the tile has at that moment,
        // and a change of mind half way through does not jump.
        auto* anim = new QPropertyAnimation(m_opacity, "opacity", this);
        anim->setDuration(160);
        anim->setEndValue(opacity);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

    HomeFeedSection m_section;
    TileColumn* m_column;
    SectionIcon* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    VisibilityCheckbox* m_checkbox;
    MoveButton* m_up;
    MoveButton* m_down;
    QGraphicsOpacityEffect* m_opacity;
    bool m_hidden = false;
    bool m_moving = false;
    bool m_initialised = false;
};

// The copy of a dragged tile drawn above the list: it grows a little and
// casts a shadow as it lifts, so that the user sees what is held. It lives in
// the list body rather than the column so that its growth and shadow are not
// clipped at the column's edges.
class LiftedTile : public QWidget {
public:
    // The face is a picture taken once, at the start of the drag, so later changes to the tile do
    // not show in the copy. The tile is held by a guarded pointer because it belongs to another
    // parent and may go first.
    LiftedTile(LayoutPreviewTile* tile, QWidget* parent) : QWidget(parent), m_tile(tile), m_face(tile->grab()) {
        setObjectName(QStringLiteral("liftedTile"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        follow();
        show();
        raise();
        m_anim.setStartValue(0.0);
        m_anim.setEndValue(1.0);
        m_anim.setDuration(kLiftMs);
        m_anim.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_lift = v.toDouble();
            update();
        });
        m_anim.start();
    }

    // Keeps the copy over the tile as the pointer moves it.
    void follow() {
        if (!m_tile) return;
        // The tile's position is relative to the column and the copy's to the list body, so it is
        // mapped from one to the other. The margin is then added on all sides, which keeps the
        // unscaled picture exactly over the tile.
        const QRect r(m_tile->parentWidget()->mapTo(parentWidget(), m_tile->pos()), m_tile->size());
        setGeometry(r.adjusted(-kLiftMargin, -kLiftMargin, kLiftMargin, kLiftMargin));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = QSizeF(m_face.deviceIndependentSize()) * (1 + kLiftScale * m_lift);
        // Centred in the widget, so the tile grows evenly to all sides.
        const QRectF box(QPointF(width() - size.width(), height() - size.height()) / 2, size);
        // The shadow spreads and drops with the elevation; layered rounded
        // boxes give it a soft edge without a blur pass on every frame.
        const double elevation = kLiftElevation * m_lift;
        const QColor shadow = withOpacity(Qt::black, 0.18);
        p.setPen(Qt::NoPen);
        constexpr int kLayers = 4;
        for (int i = kLayers; i >= 1; --i) {
            // At full lift the four layers spread by 6, 4.5, 3 and 1.5 pixels and all drop by 6.
            // Each takes a quarter of the shadow's opacity, so where they overlap it builds up,
            // and the edge, with one layer, is faintest.
            const double spread = elevation * i / kLayers / 2;
            p.setBrush(withOpacity(shadow, shadow.alphaF() * m_lift / kLayers));
            p.drawRoundedRect(box.adjusted(-spread, -spread, spread, spread).translated(0, elevation / 2), 20 + spread,
                              20 + spread);
        }
        QPainterPath clip;
        clip.addRoundedRect(box, 20, 20);
        p.setClipPath(clip);
        // The source rectangle is in the picture's own pixels and the target in widget units. On a
        // screen with a ratio of 2, a tile 400 wide has a picture 800 wide; using the widget size
        // as the source would show only a quarter of it.
        p.drawPixmap(box, m_face, QRectF(m_face.rect()));
    }

private:
    QPointer<LayoutPreviewTile> m_tile;
    QPixmap m_face;
    QVariantAnimation m_anim;
    double m_lift = 0;
};

// The tiles, placed by hand so that they can slide and be dragged.
class TileColumn : public QWidget {
public:
    explicit TileColumn(HomeFeedLayoutPanel* panel) : QWidget(panel), m_panel(panel) {
        // Started by a press and stopped by a release or an early movement, so it fires only for a
        // press held in place.
        m_hold.setSingleShot(true);
        m_hold.setInterval(kHoldMs);
        connect(&m_hold, &QTimer::timeout, this, [this] { beginDrag(); });
    }

    LayoutPreviewTile* tile(HomeFeedSection s) const { return m_tiles.value(s); }

    // Brings the tiles in line with the controller. A tile is made once for each section and used
    // again afterwards, which keeps its position for the slides and its fade; only its state and
    // its two move actions are set anew.
    void rebuild() {
        HomeLayoutController& c = m_panel->m_controller;
        const auto order = c.order.value();
        for (int i = 0; i < order.size(); ++i) {
            const HomeFeedSection s = order[i];
            LayoutPreviewTile* t = m_tiles.value(s);
            if (!t) {
                t = new LayoutPreviewTile(s, this, this);
                m_tiles.insert(s, t);
                t->checkbox()->onChange = [this, s](bool visible) { m_panel->m_controller.setHidden(s, !visible); };
                // A child added to a parent that is already visible stays hidden until it is
                // shown.
                t->show();
            }
            const int last = static_cast<int>(order.size()) - 1;
            // The actions hold the index of this pass, so they are valid only until the order
            // changes. The target is counted before the tile is taken out: one up is i - 1, but
            // one down is i + 2, in front of the tile after the next. From place 1, passing 3
            // lands on place 2.
            t->upButton()->setAction(i > 0
                                         ? std::function<void()>([this, s, i] { m_panel->moveWithSlide(s, i, i - 1); })
                                         : std::function<void()>());
            t->downButton()->setAction(
                i < last ? std::function<void()>([this, s, i] { m_panel->moveWithSlide(s, i, i + 2); })
                         : std::function<void()>());
            // A tile with an entry in m_slide wears the moving look, even once its offset is back
            // at zero.
            t->setState(c.isHidden(s), m_panel->m_slide.contains(s));
        }
        place(false);
    }

    // Positions every tile: its slot in the order (with the dragged tile's
    // gap where it would land), shifted by its slide offset.
    void place(bool animated) {
        const auto order = m_panel->m_controller.order.value();
        QList<HomeFeedSection> places = order;
        if (m_drag) {
            places.removeAll(m_drag->section);
            // The target counts places among the other tiles, so after the removal it is a plain
            // insert position, and one equal to the size means the end.
            places.insert(std::clamp<qsizetype>(m_drag->target, 0, places.size()), m_drag->section);
        }
        int y = 0;
        const int w = width();
        for (HomeFeedSection s : places) {
            LayoutPreviewTile* t = m_tiles.value(s);
            if (!t) continue;
            const int h = t->sizeHint().height();
            t->resize(w, h);
            // The dragged tile keeps the position the pointer gave it and is only raised. Its
            // height is still added below, and that leaves the open gap in the list.
            if (m_drag && m_drag->section == s) {
                t->raise();
            } else {
                const QPointF offset = m_panel->m_slide.value(s);
                moveTile(t, QPoint(0, y + int(std::lround(offset.y() * h))), animated);
            }
            y += h + kTileGap;
        }
        // The scroll area learns the list's height from this. y ends with the gap of the last
        // tile, which is swapped for 16 pixels of room at the bottom: two tiles of 60 give y = 136
        // and a height of 144.
        setMinimumHeight(std::max(0, y + 16 - kTileGap));
    }

    void pressTile(LayoutPreviewTile* t, const QPoint& posInColumn) {
        m_pressSection = t->section();
        m_pressPos = posInColumn;
        // Where in the tile the pointer took hold. Subtracting it during the drag keeps that same
        // point under the pointer, so the tile does not jump when it is lifted.
        m_grab = posInColumn - t->pos();
        m_hold.start();
    }

    void moveTile(const QPoint& posInColumn) {
        if (!m_drag) {
            // Moving away before the hold is over means that no drag was wanted, so the timer is
            // stopped and the press has no further effect. A tremor within the system's drag
            // distance is allowed.
            if (m_hold.isActive() && (posInColumn - m_pressPos).manhattanLength() > QApplication::startDragDistance())
                m_hold.stop();
            return;
        }
        LayoutPreviewTile* t = m_tiles.value(m_drag->section);
        const int top = std::clamp(posInColumn.y() - m_grab.y(), 0, std::max(0, height() - t->height()));
        t->move(0, top);
        if (m_lifted) m_lifted->follow();
        const int target = dropIndexFor(top + t->height() / 2);
        // The others slide only when the landing place changes. Calling place(true) for every
        // pointer movement would start their animations over and over.
        if (target != m_drag->target) {
            m_drag->target = target;
            place(true);
        }
    }

    void releaseTile() {
        m_hold.stop();
        if (!m_drag) return;
        // Copied and cleared before the controller is told, because a rebuild with m_drag still
        // set would keep the gap open and leave the tile where it was dropped.
        const Drag drag = *m_drag;
        m_drag.reset();
        delete m_lifted;
        // The controller counts the target before the move.
        const int n = drag.target;
        // The drag counted its target without the tile itself. From 1 to target 3 passes 4, as the
        // tile's own old place lies before it; from 3 to target 1 passes 1.
        m_panel->m_controller.reorder(drag.from, n > drag.from ? n + 1 : n);
        // Also needed when the tile is dropped where it came from: it still lies where the pointer
        // left it and has to go back to its slot.
        rebuild();
    }

protected:
    // Tiles take the column's width here, without a slide, so that they follow a resize at once.
    void resizeEvent(QResizeEvent*) override { place(false); }

private:
    struct Drag {
        HomeFeedSection section;
        int from = 0;
        int target = 0;
    };

    void beginDrag() {
        const auto order = m_panel->m_controller.order.value();
        const int from = static_cast<int>(order.indexOf(m_pressSection));
        // The section may have left the order while the press was held.
        if (from < 0) return;
        // The target starts at the tile's own index, so the gap opens just where it lay and
        // nothing moves yet.
        m_drag = Drag{m_pressSection, from, from};
        rebuild();
        delete m_lifted;
        // Made a child of the column's parent, the list body, which is the widget follow() maps
        // into.
        m_lifted = new LiftedTile(m_tiles.value(m_pressSection), parentWidget());
    }

    // Where the dragged tile would land: the number of other tiles whose
    // middle lies above the dragged tile's middle.
    int dropIndexFor(int middle) const {
        const auto order = m_panel->m_controller.order.value();
        int y = 0, count = 0;
        for (HomeFeedSection s : order) {
            if (s == m_drag->section) continue;
            const int h = m_tiles.value(s)->height();
            if (y + h / 2 < middle) ++count;
            y += h + kTileGap;
        }
        return count;
    }

    void moveTile(LayoutPreviewTile* t, const QPoint& to, bool animated) {
        // Stopped even when the tile is then moved directly; a running slide would otherwise keep
        // writing its own positions over the new one.
        if (QPointer<QPropertyAnimation> running = m_slides.value(t)) running->stop();
        if (!animated || t->pos() == to) {
            t->move(to);
            return;
        }
        auto* anim = new QPropertyAnimation(t, "pos", t);
        anim->setDuration(kSlideMs);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(to);
        m_slides.insert(t, anim);
        // The animation deletes itself after stopping, which clears the guarded pointer kept in
        // m_slides.
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

    friend class ::HomeFeedLayoutPanel;

    HomeFeedLayoutPanel* m_panel;
    QMap<HomeFeedSection, LayoutPreviewTile*> m_tiles;
    QMap<LayoutPreviewTile*, QPointer<QPropertyAnimation>> m_slides;  // deleted when they stop
    QTimer m_hold;
    HomeFeedSection m_pressSection = HomeFeedSection::dateRow;
    QPoint m_pressPos;
    QPoint m_grab;
    // Set from the moment the hold timer fires until the release; its presence is what tells a
    // drag from a mere press.
    std::optional<Drag> m_drag;
    QPointer<LiftedTile> m_lifted;
};

LayoutPreviewTile::LayoutPreviewTile(HomeFeedSection section, TileColumn* column, QWidget* parent)
    : QWidget(parent), m_section(section), m_column(column) {
    const HomeFeedSectionMeta meta = homeFeedSectionMeta(section);
    setObjectName(homeFeedSectionName(section));
    m_icon = new SectionIcon(meta, this);
    m_title = new QLabel(meta.title, this);
    m_title->setFont(textFont(this, 16, QFont::Black));
    m_subtitle = new QLabel(meta.subtitle, this);
    m_subtitle->setFont(textFont(this, 13, QFont::Normal));
    m_subtitle->setWordWrap(true);
    m_checkbox = new VisibilityCheckbox(this);
    m_up = new MoveButton(kGlyphChevronUp, QCoreApplication::translate("HomeFeedLayoutPanel", "تحريك للأعلى"), this);
    m_down =
        new MoveButton(kGlyphChevronDown, QCoreApplication::translate("HomeFeedLayoutPanel", "تحريك للأسفل"), this);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The reason is read once, when the tile is made. Later rebuilds use the same tile and do not
    // ask again.
    if (section == HomeFeedSection::hadithOfDay)
        if (const auto reason = hadithOfDayUnavailableReason()) {
            auto* why = new QLabel(*reason, this);
            why->setObjectName(QStringLiteral("hadithOfDayReason"));
            why->setFont(textFont(this, 12, QFont::Normal));
            why->setWordWrap(true);
            setTextColour(why, QColor::fromRgba(0xFFC5A059));
            texts->addWidget(why);
        }

    auto* moves = new QVBoxLayout;
    moves->setContentsMargins(3, 0, 3, 0);
    moves->setSpacing(0);
    moves->addWidget(m_up);
    moves->addWidget(m_down);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    row->addWidget(m_icon);
    row->addSpacing(8);
    row->addLayout(texts, 1);
    row->addSpacing(4);
    row->addWidget(m_checkbox);
    row->addSpacing(2);
    row->addLayout(moves);

    // An effect on the tile applies to its children as well, so one value fades the icon, the
    // texts and the buttons together.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
}

void LayoutPreviewTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(this);
    QColor fill = dark ? (oledChosen() ? QColor(0x12, 0x12, 0x12) : QColor(0x25, 0x22, 0x1E)) : QColor(Qt::white);
    // The hidden look comes before the moving one, so a hidden tile keeps its pale border while it
    // slides.
    QColor border = m_hidden   ? withOpacity(onSurface(this), 0.08)
                    : m_moving ? withOpacity(AppColors::gold(), 0.44)
                               : withOpacity(AppColors::gold(), dark ? 0.16 : 0.12);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A soft shadow under a moving tile; the lifted copy of a dragged tile
    // draws its own.
    if (m_moving || !dark) {
        const QColor shadow =
            m_moving ? withOpacity(AppColors::gold(), dark ? 0.12 : 0.18) : withOpacity(Qt::black, 0.035);
        // Drawn from the farthest layer to the nearest, each stronger than the last: an opacity of
        // 0.18 gives 0.06 at 6 pixels down, 0.09 at 4 and 0.18 at 2. The fill is painted
        // afterwards and covers what lies under the tile.
        for (int i = 3; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(shadow, shadow.alphaF() / i));
            p.drawRoundedRect(box.translated(0, i * 2), 20, 20);
        }
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 20, 20);
}

void LayoutPreviewTile::mousePressEvent(QMouseEvent* e) {
    // The tile's parent is the column, so mapToParent() gives column coordinates. They stay right
    // during a drag, when the tile itself moves under the pointer.
    if (e->button() == Qt::LeftButton) m_column->pressTile(this, mapToParent(e->position().toPoint()));
    e->accept();
}

void LayoutPreviewTile::mouseMoveEvent(QMouseEvent* e) { m_column->moveTile(mapToParent(e->position().toPoint())); }

void LayoutPreviewTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_column->releaseTile();
}

}  // namespace home_layout_panel

using namespace home_layout_panel;

HomeFeedLayoutPanel::HomeFeedLayoutPanel(QWidget* parent)
    : QWidget(parent), m_controller(HomeLayoutController::ensureRegistered()) {
    // Set before the children are made. They inherit it, so a row's first item, such as a tile's
    // icon, stands at the right.
    setLayoutDirection(Qt::RightToLeft);
    m_header = new LayoutHeader(m_controller, this);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(m_scroll);
    m_column = new TileColumn(this);
    auto* listBody = new QWidget;
    auto* listLayout = new QVBoxLayout(listBody);
    listLayout->setContentsMargins(8, 0, 8, 0);
    // The column was made with the panel as its parent; adding it to this layout moves it into the
    // list body, while its own m_panel pointer still leads to the panel.
    listLayout->addWidget(m_column);
    listLayout->addStretch(1);
    m_scroll->setWidget(listBody);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->addWidget(m_header);
    column->addLayout(headerRow);
    column->addWidget(m_scroll, 1);

    // The callbacks use the header and the column, so both have to exist by now.
    m_orderSub = m_controller.order.subscribe([this](const auto&) { rebuild(); });
    m_hiddenSub = m_controller.hidden.subscribe([this](const auto&) { rebuild(); });
    // What the home page shows affects only the counts, so the tiles are left alone.
    m_shownSub = m_controller.shownOnHome.subscribe([this](const auto&) { m_header->refresh(); });
    rebuild();
}

HomeFeedLayoutPanel::~HomeFeedLayoutPanel() = default;

void HomeFeedLayoutPanel::rebuild() {
    m_header->refresh();
    m_column->rebuild();
}

void HomeFeedLayoutPanel::moveWithSlide(HomeFeedSection section, int from, int to) {
    const auto order = m_controller.order.value();
    if (order.isEmpty()) return;
    // Turns the place counted before the move into the final index. In A, B, C, moving B down
    // comes as from 1 to 3 and gives 2, so C is the tile that changes places with it.
    int target = to > from ? to - 1 : to;
    target = std::clamp(target, 0, static_cast<int>(order.size()) - 1);
    const bool displaces = target != from;
    const HomeFeedSection displaced = order.at(target);
    // Each tile starts drawn back towards where it came from.
    const QPointF offset(0, target < from ? kSlide : -kSlide);

    QMap<HomeFeedSection, QPointF> slide;
    slide.insert(section, offset);
    if (displaces) slide.insert(displaced, -offset);
    // Stored before the reorder, because a rebuild that the controller's change sets off reads the
    // offsets from here; otherwise the tiles could appear in their new slots first and then jump
    // back.
    m_slide = slide;
    m_controller.reorder(from, to);
    rebuild();

    // Runs when control is back in the event loop, with the tiles standing at their shifted
    // positions. The offsets become zero but the entries stay, so the tiles slide home and keep
    // the moving look meanwhile. Nothing is done if the section is no longer in the map, as after
    // a later move of other tiles.
    QTimer::singleShot(0, this, [this, section] {
        if (!m_slide.contains(section)) return;
        for (auto it = m_slide.begin(); it != m_slide.end(); ++it) *it = QPointF();
        m_column->place(true);
    });
    // Taking the entries out ends the moving look, and the rebuild applies that. Both timers have
    // the panel as their context, so they do not fire once it is destroyed.
    QTimer::singleShot(kSlideEndMs, this, [this, section] {
        if (!m_slide.contains(section)) return;
        m_slide.clear();
        rebuild();
    });
}
