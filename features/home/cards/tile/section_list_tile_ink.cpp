/*
 * Gives a list row its press, ripple and focus feedback, cut to the corners its place in the list
 * calls for, and builds the quoted paragraph such a row can hold. tilePositionFor turns an index
 * into a position, radiiFor turns that into four radii, and shapedPath turns those into the
 * outline that paintEvent fills. Mouse and keyboard both end in tap(), which runs the stored
 * action. A row without an action takes neither focus nor presses.
 */
#include "features/home/cards/tile/section_list_tile_ink.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "features/home/dates/home_date_widgets.h"
#include "ui/theme/color_contrast.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Walks clockwise from the top edge, with radii ordered top-left, top-right, bottom-right,
// bottom-left; a missing entry counts as 0. For a 300 by 60 rectangle at the origin and {0, 0, 20,
// 20}, the right side runs down to (300, 40), an arc leads to (280, 60), the bottom runs to (20,
// 60) and an arc leads up to (0, 40).
QPainterPath shapedPath(const QRectF& r, const QList<qreal>& radii) {
    const qreal tl = radii.value(0), tr = radii.value(1), br = radii.value(2), bl = radii.value(3);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Angles count anticlockwise from three o'clock, so 90 with a sweep of -90 goes from the top
    // to the right side. A zero radius needs no arc: the line before has already reached the
    // corner.
    if (tr > 0) path.arcTo(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr, 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(r.left(), r.top(), 2 * tl, 2 * tl, 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

TilePosition tilePositionFor(int index, int count) {
    // Tested first, so that a lone row is "only" and not "first". With three rows the indexes 0, 1
    // and 2 give first, middle and last.
    if (count <= 1) return TilePosition::only;
    if (index == 0) return TilePosition::first;
    if (index == count - 1) return TilePosition::last;
    return TilePosition::middle;
}

// A last row with radius 20 gets {0, 0, 20, 20}. First and middle rows share the square result
// after the switch.
QList<qreal> SectionListTileInk::radiiFor(TilePosition position, qreal radius) {
    switch (position) {
    case TilePosition::only:
        return {radius, radius, radius, radius};
    case TilePosition::last:
        return {0, 0, radius, radius};
    case TilePosition::first:
    case TilePosition::middle:
        break;
    }
    return {0, 0, 0, 0};
}

SectionListTileInk::SectionListTileInk(std::function<void()> onTap, QWidget* child, TilePosition position, qreal radius,
                                       QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_position(position), m_radius(radius), m_ink(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    // Only a row with an action looks and behaves like a button; others stay out of the Tab order.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

void SectionListTileInk::tap() {
    if (m_onTap) m_onTap();
}

// An idle row paints nothing, so what lies behind shows through. The ripple has its own condition
// because it may still be running after the press has ended.
void SectionListTileInk::paintEvent(QPaintEvent*) {
    const bool focused = m_keyboardFocus && m_onTap;
    if (!m_pressed && !m_ink.isActive() && !focused) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shapedPath(QRectF(rect()), radiiFor(m_position, m_radius));
    const bool dark = AppColors::isDark(this);
    if (m_pressed || focused) p.fillPath(path, HomeCard::highlightColor(dark));
    m_ink.paint(p, path, HomeCard::splashColor(dark));
}

// Without an action the press goes on to QWidget, so m_pressed stays false and the release handler
// also passes its event on.
void SectionListTileInk::mousePressEvent(QMouseEvent* e) {
    if (!m_onTap || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    m_ink.press(e->position());
    update();
}

// Flag and ripple are ended even when the pointer has left the row; only the tap depends on the
// position. The tap comes last, as its action may alter the list around this row.
void SectionListTileInk::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    m_ink.release();
    update();
    if (rect().contains(e->position().toPoint())) tap();
}

void SectionListTileInk::keyPressEvent(QKeyEvent* e) {
    if (m_onTap && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SectionListTileInk::focusInEvent(QFocusEvent* e) {
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(e);
    update();
}

void SectionListTileInk::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    QWidget::focusOutEvent(e);
    update();
}

// Returns a label without a parent, so the caller must place it in a layout or own it. Intro and
// text are escaped before they enter the markup, so characters such as < show as written. The line
// height is a whole number of pixels: a body size of 14.5 gives 24.65, rounded to 25.
QLabel* tileQuoteParagraph(const QWidget* context, const QString& intro, const QColor& accent, const QString& text) {
    const AppTextStyle body =
        homeDateStyle(context, 14.5, 400, withOpacity(AppTheme::of(context).onSurface, 0.82), 1.7);
    QString html;
    if (!intro.isEmpty()) {
        // Both values go into a single arg() call, which replaces the markers in one pass; a "%1"
        // inside the intro therefore stays as text.
        html = QStringLiteral("<span style=\"color:%1;font-weight:600\">%2 </span>")
                   .arg(accent.name(), intro.toHtmlEscaped());
    }
    html += text.toHtmlEscaped();
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Presses pass through the label to the row, which handles the tap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setWordWrap(true);
    label->setFont(body.font());
    // A line height in pixels: a proportional one is taken from the tallest
    // glyph of the line and leaves wide gaps under Arabic marks.
    label->setText(QStringLiteral("<div style=\"line-height:%3px;color:%1\">%2</div>")
                       .arg(body.color.name(QColor::HexArgb), html, QString::number(qRound(body.size * 1.7))));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
