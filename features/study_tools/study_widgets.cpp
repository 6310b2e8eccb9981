/*
 * Draws the building blocks of the study views: wrapped text, a tappable card and an icon tile,
 * and supplies their font and the Arabic wording of counts. StudyText measures and paints through
 * the same line breaking and the same line box, so the height it asks of a layout is the height
 * its lines fill. Colours given to the widgets are kept until a setter changes them, while the
 * hover shade and the tile's tint read the theme at each paint.
 */
#include "features/study_tools/study_widgets.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

StudyText::StudyText(QString text, QFont font, QColor color, std::optional<int> maxLines, Qt::Alignment align,
                     QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_color(std::move(color)),
      m_maxLines(maxLines), m_align(align) {
    // Clicks pass through to the widget underneath, so text laid on a tap card doesn't block the
    // card's tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Reads the member, because the text parameter has already been moved from.
    setAccessibleName(m_text);
}

void StudyText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void StudyText::setColor(const QColor& color) {
    m_color = color;
    update();
}

void StudyText::setLineHeight(qreal multiple) {
    m_lineHeight = multiple;
    updateGeometry();
    update();
}

// Height of one line in pixels. A font sized in points has pixelSize() -1, so its size is
// converted at 96 dpi: 12 pt gives 16 px. A 13 px font with a multiple of 1.6 asks for 20.8 px;
// the floor of 80 % of the font's own spacing keeps a small multiple from pushing lines into each
// other.
qreal StudyText::lineBox() const {
    const qreal own = QFontMetricsF(m_font).lineSpacing();
    if (m_lineHeight <= 0) return own;
    const qreal pixels = m_font.pixelSize() > 0 ? m_font.pixelSize() : m_font.pointSizeF() * 96.0 / 72.0;
    return qMax(own * 0.8, pixels * m_lineHeight);
}

// An empty text still takes one line, and rounding up keeps the last line from being cut. Any
// change to the breaking or to the line box must reach paintEvent too, or the text and its height
// part ways.
int StudyText::heightForWidth(int width) const {
    const TextLines lines = breakTextLines(m_text, m_font, qMax(1, width), m_maxLines);
    const qreal line = lineBox();
    return static_cast<int>(std::ceil(qMax<qsizetype>(1, lines.lines.size()) * line));
}

QSize StudyText::sizeHint() const {
    const qreal w = QFontMetricsF(m_font).horizontalAdvance(m_text);
    // A short text gets its full width on one line; a longer one is proposed at 480 px and the
    // height follows from wrapping there.
    const int width = static_cast<int>(std::ceil(qMin<qreal>(w, 480)));
    return {width, heightForWidth(qMax(width, 1))};
}

QSize StudyText::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(lineBox()))}; }

void StudyText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A painter starts in the application's direction; Arabic lines in an
    // English interface must still read from the right.
    p.setLayoutDirection(layoutDirection());
    p.setFont(m_font);
    p.setPen(m_color);
    const TextLines lines = breakTextLines(m_text, m_font, width(), m_maxLines);
    const qreal line = lineBox();
    Qt::Alignment horizontal = m_align & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < lines.lines.size(); ++i)
        p.drawText(QRectF(0, i * line, width(), line), horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                   lines.lines[i]);
}

StudyTapCard::StudyTapCard(std::function<void()> action, QColor fill, QColor border, qreal radius, QWidget* parent)
    : TapTarget(std::move(action), parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius) {}

void StudyTapCard::setColors(QColor fill, QColor border) {
    m_fill = std::move(fill);
    m_border = std::move(border);
    update();
}

void StudyTapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHeld()) p.setOpacity(0.7);
    // The half-pixel inset puts the 1 px border on pixel centres and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(m_fill);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    p.drawRoundedRect(box, m_radius, m_radius);
    if (underMouse() && !isHeld()) {
        QColor hover = AppTheme::of(this).dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(box, m_radius, m_radius);
    }
    if (hasKeyboardFocus() && hasFocus()) {
        // A held card has lowered the opacity to 0.7; the focus ring is drawn at full strength all
        // the same.
        p.setOpacity(1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgb(0xC5A059), 2));
        // The 2 px ring lies just inside the card's edge, and its radius shrinks by the same 1 px
        // so the corners stay parallel.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), m_radius - 1, m_radius - 1);
    }
}

namespace {

class IconTile : public QWidget {
public:
    IconTile(FaGlyph icon, QColor color, qreal side, qreal iconSize, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_color(std::move(color)), m_iconSize(iconSize) {
        setFixedSize(qRound(side), qRound(side));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_color;
        tint.setAlphaF(AppTheme::of(this).dark ? 0.2 : 0.13);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        // The corner radius grows with the tile: a side of 42 gives about 11.8.
        p.drawRoundedRect(QRectF(rect()), width() * 0.28, width() * 0.28);
        FaIcon::paint(p, QRectF(rect()), m_icon, m_iconSize, m_color);
    }

private:
    FaGlyph m_icon;
    QColor m_color;
    qreal m_iconSize;
};

}  // namespace

QWidget* studyIconTile(FaGlyph icon, QColor color, qreal side, qreal iconSize, QWidget* parent) {
    return new IconTile(icon, std::move(color), side, iconSize, parent);
}

QFont studyFont(qreal size, int weight) {
    // Only family, size and weight matter here; a QFont carries no colour, so the light theme's
    // style serves the dark one as well.
    return lightTheme().text.bodyMedium.withSize(size).withWeight(weight).font();
}

QString studyCountWords(qint64 n, const QString& one, const QString& two, const QString& plural,
                        const QString& accusative, const QString& genitive) {
    if (n == 1) return one;
    if (n == 2) return two;
    // Only the last two digits choose the form: 103 leaves 3 and takes the plural, 111 leaves 11
    // and takes the accusative, 100 and 102 leave 0 and 2 and take the genitive.
    const qint64 rest = n % 100;
    const QString& form = rest >= 3 && rest <= 10 ? plural : rest >= 11 ? accusative : genitive;
    return formatNumerals(QString::number(n)) + QLatin1Char(' ') + form;
}
