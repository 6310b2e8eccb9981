/*
 * Provides the text, tap, rule and card pieces that the home date views are put together from. The
 * text widgets let mouse events through, so a TapArea around them receives both press and release.
 * It remembers where the press began and runs its action only if the release is close by; keys and
 * direct calls end in the same tap().
 */
#include "features/home/dates/home_date_widgets.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/cards/home_card.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Overrides four fields of the theme's body style; the others, such as letterSpacing, keep the
// theme's values.
AppTextStyle homeDateStyle(const QWidget* context, qreal size, int weight, const QColor& color, qreal height) {
    AppTextStyle s = AppTheme::of(context).text.bodyMedium;
    s.size = size;
    s.weight = weight;
    s.height = height;
    s.color = color;
    return s;
}

// `host` must not have a layout yet, as Qt does not replace an existing one.
void placeInHomeCard(QWidget* host, QWidget* content, bool featured, std::function<void()> onTap) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new HomeCard(content, featured, HomeCard::kDefaultInset, std::move(onTap)));
}

StyledLabel::StyledLabel(const QString& text, const AppTextStyle& style, Qt::Alignment alignment, bool wrap,
                         QWidget* parent)
    : QLabel(parent), m_style(style), m_wrap(wrap) {
    setFont(style.font());
    QPalette p = palette();
    if (style.color.isValid()) p.setColor(QPalette::WindowText, style.color);
    setPalette(p);
    setAlignment(alignment);
    setWordWrap(wrap);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyledText(text);
}

// Rich text needs the text escaped, or a "<" would be read as markup; m_plain and the accessible
// name keep it unescaped. The line height goes in before the text, so a "%1" within the text is
// left alone.
void StyledLabel::setStyledText(const QString& text) {
    m_plain = text;
    if (m_wrap && m_style.height > 0) {
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                    .arg(qRound(m_style.height * 100))
                    .arg(text.toHtmlEscaped()));
    } else {
        setTextFormat(Qt::PlainText);
        setText(text);
    }
    setAccessibleName(text);
}

FittedTextLine::FittedTextLine(const QString& text, const AppTextStyle& style, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_text(text), m_style(style), m_alignment(alignment) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
}

void FittedTextLine::setText(const QString& text) {
    // The card sets its texts again every minute; an unchanged one costs no new layout or paint.
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Scales in proportion to the width: a text 300 wide at size 24 is drawn at 16 in a width of 200.
// The result never falls below 1, and an empty text or a widget without width keeps the style's
// size.
qreal FittedTextLine::fittedSize() const {
    const qreal natural = QFontMetricsF(m_style.font()).horizontalAdvance(m_text);
    if (natural <= 0 || width() <= 0 || natural <= width()) return m_style.size;
    return std::max(1.0, m_style.size * width() / natural);
}

QSize FittedTextLine::sizeHint() const {
    const QFontMetricsF fm(m_style.font());
    const qreal h = m_style.height > 0 ? m_style.size * m_style.height : fm.height();
    return {int(std::ceil(fm.horizontalAdvance(m_text))), int(std::ceil(std::max(h, fm.height())))};
}

// A minimum width of 0 lets the layout squeeze the line below its natural width, where
// fittedSize() takes over. The height is not given up.
QSize FittedTextLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FittedTextLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = m_style.font();
    setLogicalPixelSize(f, fittedSize());
    p.setFont(f);
    p.setPen(m_style.color.isValid() ? m_style.color : palette().color(QPalette::WindowText));
    // Swaps left and right in a right-to-left layout, so AlignRight means the end side in both
    // directions.
    const Qt::Alignment visual = QStyle::visualAlignment(layoutDirection(), m_alignment);
    QTextOption option(visual | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    p.drawText(QRectF(rect()), m_text, option);
}

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void TapArea::tap() {
    if (m_onTap) m_onTap();
}

void TapArea::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Accepting the press makes Qt send the release here as well, even from outside the widget.
    m_pressed = true;
    m_pressAt = e->position();
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    const QPointF moved = e->position() - m_pressAt;
    // Both tests must pass. A move of 6 across and 8 down is exactly 10 and still a tap, provided
    // it ends inside.
    if (rect().contains(e->position().toPoint()) && std::hypot(moved.x(), moved.y()) <= kSlop) tap();
}

void TapArea::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

HomeRule::HomeRule(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void HomeRule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), HomeCard::borderColor(this));
}
