/*
 * Measures and paints a wrapped paragraph, with two helpers for text colour and signed numbers.
 * Height, elision and painting all break the text with the same font, width clamp and line limit,
 * so the height a layout reserves agrees with the lines drawn. Nothing is cached: each query
 * breaks the text again.
 */
#include "ui/widgets/settings/settings_text.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

QColor settingsTextColor(const QWidget* context) { return AppTheme::of(context).onSurface; }

QString withIsolatedSignedNumber(const QString& text) {
    // The sign must be the first character and be followed by a Western or Arabic-Indic digit. For
    // "+3 x" the match is "+3", which goes between the isolate marks U+2066 and U+2069 with " x"
    // after them; "3 x" comes back unchanged.
    static const QRegularExpression signedNumber(QStringLiteral("^[+\\-\\x{2212}][0-9\\x{0660}-\\x{0669}]+"));
    const auto match = signedNumber.match(text);
    if (!match.hasMatch()) return text;
    return QChar(0x2066) + match.captured(0) + QChar(0x2069) + text.mid(match.capturedLength(0));
}

SettingsText::SettingsText(QString text, AppTextStyle style, ColorFn color, std::optional<int> maxLines,
                           Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_style(std::move(style)), m_color(std::move(color)),
      m_maxLines(maxLines), m_alignment(alignment) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SettingsText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

QFont SettingsText::font() const { return m_style.font(); }

qreal SettingsText::lineHeight() const {
    const qreal styled = m_style.lineHeight();
    return styled > 0 ? styled : QFontMetricsF(font()).height();
}

bool SettingsText::isElided() const { return breakTextLines(m_text, font(), qMax(1, width()), m_maxLines).elided; }

int SettingsText::heightForWidth(int width) const {
    if (m_text.isEmpty()) return 0;
    const auto lines = breakTextLines(m_text, font(), qMax(1, width), m_maxLines);
    // Rounded up so the last line is not clipped: three lines of 20.4 make 61.2, reported as 62.
    return static_cast<int>(std::ceil(qMax<qsizetype>(1, lines.lines.size()) * lineHeight()));
}

QSize SettingsText::sizeHint() const {
    if (m_text.isEmpty()) return {0, 0};
    // A little slack so the measured width never breaks the line it measured.
    const qreal natural = QFontMetricsF(font()).horizontalAdvance(m_text);
    return {static_cast<int>(std::ceil(natural)) + 3, static_cast<int>(std::ceil(lineHeight()))};
}

QSize SettingsText::minimumSizeHint() const {
    if (m_text.isEmpty()) return {0, 0};
    // Capping the minimum width at 24 lets a layout squeeze the text, which then wraps or is cut.
    return {qMin(sizeHint().width(), 24), static_cast<int>(std::ceil(lineHeight()))};
}

void SettingsText::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = font();
    p.setFont(f);
    p.setPen(currentColor());
    const auto lines = breakTextLines(m_text, f, qMax(1, width()), m_maxLines);
    const qreal lh = lineHeight();
    const QFontMetricsF metrics(f);
    // Centres the font's height in the line: 24 against 18 leaves 3 above the text.
    const qreal lead = (lh - metrics.height()) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Leading/trailing mean the reading start and end; the side is resolved
    // here so the drawing never mirrors a second time.
    const Qt::Alignment h = m_alignment & Qt::AlignHorizontal_Mask;
    // In Qt, AlignLeading and AlignTrailing equal AlignLeft and AlignRight, so a caller passing
    // AlignRight also gets the reading end, which is the left in right-to-left text.
    Qt::Alignment drawn;
    if (h & Qt::AlignHCenter)
        drawn = Qt::AlignHCenter;
    else if (h & Qt::AlignTrailing)
        drawn = rtl ? Qt::AlignLeft : Qt::AlignRight;
    else
        drawn = rtl ? Qt::AlignRight : Qt::AlignLeft;
    QTextOption option(drawn | Qt::AlignAbsolute | Qt::AlignTop);
    option.setTextDirection(layoutDirection());
    // The lines are already broken, and wrapping again could push words out of the one-line
    // rectangle.
    option.setWrapMode(QTextOption::NoWrap);
    qreal y = 0;
    for (const QString& line : lines.lines) {
        p.drawText(QRectF(0, y + lead, width(), metrics.height()), line, option);
        y += lh;
    }
}
