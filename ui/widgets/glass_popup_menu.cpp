/*
 * Shows a popup menu as an overlay and reports the chosen row by its index. The show() function
 * takes a blurred picture of the window, builds the overlay with two callbacks and inserts it into
 * the overlay host. The overlay then animates itself open, and one flag, m_done, lets it end just
 * once: by a selection, which calls back at once, or by a dismissal, which calls back after the
 * reverse animation. Painting and hit testing share the same panel and row rectangles.
 */
#include "ui/widgets/glass_popup_menu.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "platform/base/teardown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace std::chrono_literals;

namespace {

constexpr qreal kPanelWidth = 260;
constexpr qreal kRowHeight = 46;
constexpr qreal kPanelPad = 6;
constexpr qreal kRadius = 18;

}  // namespace

QPointF glassMenuPanelTopLeft(const QSizeF& window, const QPointF& anchor, const QSizeF& anchorSize, int actions,
                              GlassPopupMenuPlacement placement) {
    // In a window 400 wide the left edge may lie between 12 and 128. An anchor ending at 340 gives
    // 80; one ending at 390 would give 130 and is held at 128.
    const qreal left = qBound(12.0, anchor.x() + anchorSize.width() - kPanelWidth, window.width() - kPanelWidth - 12);
    qreal top;
    // With three actions and an anchor at 400, the top is 400 - 158 - 8 = 234. The panel itself is
    // 150 high, so it ends at 384.
    if (placement == GlassPopupMenuPlacement::above)
        top = qBound(8.0, anchor.y() - (kRowHeight * actions + 12 + 8) - 8, window.height());
    else
        top = anchor.y() + anchorSize.height() + 8;
    return {left, top};
}

GlassMenuOverlay::GlassMenuOverlay(QPointF anchor, QSizeF anchorSize, QList<Row> rows,
                                   GlassPopupMenuPlacement placement, QImage backdrop, std::function<void()> onDismiss,
                                   std::function<void(int)> onSelect)
    : m_anchor(anchor), m_anchorSize(anchorSize), m_rows(std::move(rows)), m_placement(placement),
      m_backdrop(std::move(backdrop)), m_onDismiss(std::move(onDismiss)), m_onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("GlassMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves would arrive only while a button is held and the hover mark would
    // not follow the pointer.
    setMouseTracking(true);
    connect(&m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // The m_done test ties the callback to a dismissal that was asked for, not to a controller
    // that merely rests at its start.
    connect(&m_controller, &AnimationController::statusChanged, this, [this](AnimationController::Status s) {
        if (s == AnimationController::Status::dismissed && m_done && m_onDismiss) m_onDismiss();
    });
    m_controller.forward();
}

QColor GlassMenuOverlay::destructiveColor() { return QColor(0xE5, 0x39, 0x35); }

// The anchor is kept in global coordinates and mapped at each call, so the result depends on where
// the overlay stands and how large it is.
QRectF GlassMenuOverlay::panelRect() const {
    const QPointF tl =
        glassMenuPanelTopLeft(size(), mapFromGlobal(m_anchor.toPoint()), m_anchorSize, int(m_rows.size()), m_placement);
    return QRectF(tl, QSizeF(kPanelWidth, kRowHeight * m_rows.size() + 2 * kPanelPad));
}

QRectF GlassMenuOverlay::rowRect(int index) const {
    const QRectF panel = panelRect();
    return QRectF(panel.left(), panel.top() + kPanelPad + index * kRowHeight, panel.width(), kRowHeight);
}

// A second call, or one after a selection, does nothing.
void GlassMenuOverlay::dismiss() {
    if (m_done) return;
    m_done = true;
    m_controller.reverse();
}

void GlassMenuOverlay::mousePressEvent(QMouseEvent* e) {
    if (m_done) return;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (rowRect(i).contains(e->position())) {
            // Set before the callback, which may remove this overlay; for the same reason the
            // function returns without touching its members again. A press on the panel's padding
            // neither selects nor dismisses.
            m_done = true;
            if (m_onSelect) m_onSelect(i);
            return;
        }
    }
    if (!panelRect().contains(e->position())) dismiss();
}

void GlassMenuOverlay::mouseMoveEvent(QMouseEvent* e) {
    int hover = -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowRect(i).contains(e->position())) hover = i;
    // Repaints only when the pointer enters another row or leaves them all, not on each move.
    if (hover != m_hover) {
        m_hover = hover;
        setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void GlassMenuOverlay::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    const bool dark = theme.dark;
    const QColor fg = theme.onSurface;
    const qreal fade = m_controller.curved(QEasingCurve::OutQuad, QEasingCurve::OutQuad);
    // The panel grows from 94% to full size; a curved value of 0.5 gives 0.97.
    const qreal scale = 0.94 + 0.06 * m_controller.curved(QEasingCurve::OutCubic, QEasingCurve::OutCubic);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn before the panel's opacity and scale are set, so the dimming covers the whole overlay
    // and has to multiply in the fade itself. Fully open it has an alpha of 107 in the dark theme
    // and 71 in the light one.
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * (dark ? 0.42 : 0.28) * fade)));

    const QRectF panel = panelRect();
    p.save();
    p.setOpacity(fade);
    // Grow out of the anchor: about the panel's bottom centre above it, its
    // top centre below it.
    const qreal pivotY = m_placement == GlassPopupMenuPlacement::below ? panel.top() : panel.bottom();
    p.translate(panel.center().x(), pivotY);
    p.scale(scale, scale);
    p.translate(-panel.center().x(), -pivotY);
    QPainterPath shape;
    shape.addRoundedRect(panel, kRadius, kRadius);
    // Five faint shapes, each 2 larger than the last and all shifted 6 down, build a soft shadow:
    // they overlap near the panel, and only the largest reaches 10 out.
    for (int i = 1; i <= 5; ++i) {
        QPainterPath s;
        s.addRoundedRect(panel.adjusted(-i * 2, -i * 2 + 6, i * 2, i * 2 + 6), kRadius + i * 2, kRadius + i * 2);
        p.fillPath(s, QColor(0, 0, 0, 8));
    }
    if (!m_backdrop.isNull()) {
        p.save();
        p.setClipPath(shape);
        // The picture is of the whole window, so drawing it from the origin and clipping it to the
        // panel lines it up with what lies beneath. The tint goes over it next.
        p.drawImage(QPointF(0, 0), m_backdrop);
        p.restore();
    }
    p.fillPath(shape, dark ? withOpacity(fg, 0.14) : withOpacity(Qt::white, 0.78));
    p.setPen(QPen(withOpacity(fg, dark ? 0.14 : 0.10), 1));
    p.drawPath(shape);

    AppTextStyle style;
    style.families = {AppFonts::interface, AppFonts::interfaceLatin};
    style.size = 14;
    style.weight = 600;
    const QFont font = style.font();
    // In a right-to-left text AlignRight alone would be mirrored to the left; AlignAbsolute keeps
    // it at the right.
    QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    for (int i = 0; i < m_rows.size(); ++i) {
        const QRectF row = rowRect(i);
        if (i == m_hover) p.fillRect(row, withOpacity(fg, 0.06));
        // Right to left: the icon at the right, then the label.
        const QRectF icon(row.right() - 14 - 18, row.center().y() - 9, 18, 18);
        const QColor ink = m_rows[i].destructive ? destructiveColor() : fg;
        FaIcon::paint(p, icon, m_rows[i].icon, 18, withOpacity(ink, m_rows[i].destructive ? 1.0 : 0.82));
        // Ends 12 before the icon. In a row from 0 to 260 the icon starts at 228, so the label
        // runs from 14 to 216, and a longer text is elided.
        const QRectF label(row.left() + 14, row.top(), icon.left() - 12 - row.left() - 14, row.height());
        p.setFont(font);
        p.setPen(withOpacity(ink, m_rows[i].destructive ? 1.0 : 0.88));
        p.drawText(label, QFontMetricsF(font).elidedText(m_rows[i].label, Qt::ElideRight, label.width()), option);
    }
    p.restore();
}

// The task runs up to its first wait before the caller gets it back, so the menu is already
// inserted by then. Its completion doesn't mean the menu has closed. Without an overlay host it
// ends at once and onSelect is not called.
QCoro::Task<void> glass_menu_detail::show(QWidget* context, QPointF anchor, QSizeF anchorSize,
                                          QList<GlassMenuOverlay::Row> rows, GlassPopupMenuPlacement placement,
                                          std::function<void(int)> onSelect) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    QWidget* window = host->window();
    // What lies under the menu, blurred once as it opens.
    QImage backdrop(window->size() * window->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // The image is allocated in device pixels; with the ratio set, rendering and drawing use
    // logical sizes. A window of 400 by 300 at a ratio of 2 takes 800 by 600 pixels.
    backdrop.setDevicePixelRatio(window->devicePixelRatioF());
    backdrop.fill(window->palette().color(QPalette::Window));
    // Rendered before the overlay is inserted, so the menu doesn't appear in its own backdrop.
    window->render(&backdrop);
    backdrop = gaussianBlurred(backdrop, 24);

    // The callbacks are made before insert() returns the entry, so they share a holder that is
    // filled afterwards. A selection reaches onSelect only if its own remove() call returns true.
    auto entry = std::make_shared<OverlayEntryRef>();
    auto* overlay = new GlassMenuOverlay(
        anchor, anchorSize, std::move(rows), placement, std::move(backdrop),
        [entry] {
            if (*entry) (*entry)->remove();
        },
        [entry, onSelect](int index) {
            // Removed before the callback runs.
            if (*entry && (*entry)->remove() && onSelect) onSelect(index);
        });
    *entry = host->insert(overlay);
    // A wait the program's end wakes: a menu opened just before the end
    // leaves no task suspended past it.
    (void)co_await pauseFor(220ms);
}
