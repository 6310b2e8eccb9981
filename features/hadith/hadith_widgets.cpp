/*
 * Draws and builds the small pieces the hadith screens share: text with highlighted search hits, a
 * tappable card, and the empty, error and loading faces. One layout helper breaks right-to-left
 * text into lines of fixed height; the height functions, the line count and the painter all go
 * through it. The text widget is a thin shell over the free measuring and painting functions,
 * which can also be used where no widget exists per text. The specific faces only fill in icon and
 * words and leave the building to one general function.
 */
#include "features/hadith/hadith_widgets.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "features/hadith/hadith_texts.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// One finished layout with the figures its users need. The text's height is lines times
// lineHeight, not the font's natural height.
struct Laid {
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
    bool elided = false;
    qreal lineHeight = 0;
};

QTextOption rtlOption() {
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    // Qt mirrors a plain AlignRight in right-to-left text, which would put the lines at the left.
    // AlignAbsolute keeps right as right.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // A word wider than the line is broken inside instead of running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out at a width; the last kept line leaves room for the
// ellipsis when text remains after it.
Laid layOut(const QString& text, const QFont& font, qreal lineHeight, qreal width, std::optional<int> maxLines,
            const QList<QTextLayout::FormatRange>& formats) {
    Laid laid;
    laid.lineHeight = lineHeight;
    // QTextLayout does not break at a newline but does at U+2028. One character replaces one, so
    // positions computed on the original text, such as the highlight ranges, still fit.
    const QString shown = QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator);
    laid.layout = std::make_unique<QTextLayout>(shown, font);
    laid.layout->setTextOption(rtlOption());
    laid.layout->setFormats(formats);
    const qreal ellipsis = QFontMetricsF(font).horizontalAdvance(QStringLiteral("…")) + 2;
    // Can run twice on the same layout: beginLayout drops the earlier lines, and the counters
    // start again from zero.
    auto build = [&](bool reserveLast) {
        laid.layout->beginLayout();
        int n = 0;
        qreal y = 0;
        laid.elided = false;
        while (true) {
            QTextLine line = laid.layout->createLine();
            if (!line.isValid()) break;
            const bool last = maxLines && n + 1 == *maxLines;
            // The width is held at 1 or more, so a very narrow widget still gets a valid line
            // width.
            line.setLineWidth(qMax<qreal>(1, width - (last && reserveLast ? ellipsis : 0)));
            // Centres the line in its fixed slot. A line taller than the slot gets a negative
            // offset and reaches equally over both edges, while the next slot stays where it is.
            line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
            y += lineHeight;
            ++n;
            if (last) {
                // Characters left behind the last allowed line mean that the text was cut. Without
                // a line limit this is never reached and elided stays false.
                laid.elided = line.textStart() + line.textLength() < shown.size();
                break;
            }
        }
        laid.layout->endLayout();
        laid.lines = n;
    };
    // The first pass uses the full width just to find out whether the text fits. Only a cut text
    // is laid out again with a narrower last line, so a text that fits exactly loses no room.
    build(false);
    if (laid.elided) build(true);
    return laid;
}

}  // namespace

// The label has no parent, so it belongs to the caller until a layout or a parent takes it.
QLabel* hadithLabel(const QString& text, const QFont& font, const QColor& color, Qt::Alignment align) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setWordWrap(true);
    l->setAlignment(align);
    setTextColour(l, color);
    // Mouse events pass through to the widget below, so a tap on the words still reaches a card
    // that holds the label.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// ----- highlighted text

HighlightedText::HighlightedText(AppTextStyle style, QColor color, std::optional<int> maxLines, QWidget* parent)
    : QWidget(parent), m_style(std::move(style)), m_color(std::move(color)), m_accent(AppColors::accentInkFor(false)),
      m_maxLines(maxLines) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The text takes no clicks itself; they go to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HighlightedText::setText(const QString& text, const QString& query) {
    m_text = text;
    m_query = query;
    // New text can need another height, so the layout is told as well as the painter. A new accent
    // changes colour only and gets by with a repaint.
    updateGeometry();
    update();
}

void HighlightedText::setAccent(const QColor& accent) {
    m_accent = accent;
    update();
}

int HighlightedText::lineCountFor(int width, bool* elided) const {
    const Laid laid = layOut(m_text, m_style.font(), m_style.lineHeight(), width, m_maxLines, {});
    if (elided) *elided = laid.elided;
    // An empty text still lays out as one line, so it is turned into 0 here. The elided pointer
    // may be null when the caller does not need the answer.
    return m_text.isEmpty() ? 0 : laid.lines;
}

int HighlightedText::heightForWidth(int width) const {
    return highlightedTextHeight(m_text, m_style, width, m_maxLines);
}

QSize HighlightedText::sizeHint() const {
    // Before the first layout there may be no width yet; 300 is then assumed so that the hint has
    // a usable height.
    const int w = width() > 0 ? width() : 300;
    return {w, heightForWidth(w)};
}

// Widths under 40 are measured as 40, so a squeezed widget does not ask for an extreme height.
QSize HighlightedText::minimumSizeHint() const { return {40, heightForWidth(qMax(40, width()))}; }

void HighlightedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHighlightedText(p, QPointF(0, 0), width(), m_text, m_query, m_style, m_color, m_accent, m_maxLines);
}

int highlightedTextHeight(const QString& text, const AppTextStyle& style, qreal width, std::optional<int> maxLines) {
    if (text.isEmpty()) return 0;
    const Laid laid = layOut(text, style.font(), style.lineHeight(), width, maxLines, {});
    // Rounded up, so a fractional line height does not cost the last line its bottom pixel row.
    return qCeil(laid.lines * style.lineHeight());
}

void paintHighlightedText(QPainter& p, const QPointF& topLeft, qreal width, const QString& text, const QString& query,
                          const AppTextStyle& style, const QColor& color, const QColor& accent,
                          std::optional<int> maxLines) {
    if (text.isEmpty()) return;
    // Matches get their own colour and bold weight as layout formats; the rest of the text takes
    // the pen colour set below. A blank query gives no ranges and so plain text.
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat match;
    match.setForeground(accent);
    match.setFontWeight(QFont::Bold);
    for (const auto& [start, length] : hadith_texts::highlightRanges(text, query))
        formats.append({start, length, match});
    const QFont font = style.font();
    const Laid laid = layOut(text, font, style.lineHeight(), width, maxLines, formats);
    // The caller's painter is borrowed, so pen, font and hints are put back at the end.
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    laid.layout->draw(&p, topLeft);
    if (laid.elided && laid.lines > 0) {
        const QTextLine last = laid.layout->lineAt(laid.lines - 1);
        p.setFont(font);
        // Right to left: the ellipsis closes the line at its left end.
        const qreal dots = QFontMetricsF(font).horizontalAdvance(QStringLiteral("…"));
        const qreal x = topLeft.x() + width - last.naturalTextWidth() - dots - 2;
        p.drawText(QPointF(qMax(topLeft.x(), x), topLeft.y() + last.y() + last.ascent()), QStringLiteral("…"));
    }
    p.restore();
}

// ----- tap card

HadithTapCard::HadithTapCard(std::function<void()> action, qreal radius, bool shadow, QWidget* parent)
    : TapTarget(std::move(action), parent), m_radius(radius), m_shadow(shadow), m_ink(this) {}

void HadithTapCard::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the border inside the widget. With a shadow the bottom gives up
    // two more: in a height of 50 the card ends at 47 and its shadow, moved down by 2, at 49. The
    // dark theme has no shadow and keeps that room.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, m_shadow && !theme.dark ? -3 : -1);
    if (m_shadow && !theme.dark) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(box.translated(0, 2), m_radius, m_radius);
    }
    p.setPen(QPen(theme.cardBorder, 1));
    p.setBrush(theme.cardFill);
    p.drawRoundedRect(box, m_radius, m_radius);
    // The ink is painted over the fill but clipped to the same rounded shape, so it does not spill
    // over the corners.
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    m_ink.paint(p, clip, withOpacity(QColor::fromRgba(AppColors::kAccentGold), 0.18));
    if (hasKeyboardFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(AppColors::kAccentGold), 1.6));
        // The ring sits one pixel inside the border, and its radius shrinks by the same pixel so
        // that the two curves stay parallel. It is drawn last, so the ink does not cover it.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), m_radius - 1, m_radius - 1);
    }
}

// ----- faces

QWidget* hadithFace(FaGlyph glyph, const QString& title, const QString& body, const QString& actionLabel,
                    std::function<void()> action, QWidget* parent) {
    // The children are made without a parent; adding them to the layout of this box hands them
    // over to it, so deleting the box frees them.
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("hadithFace"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 56, 24, 24);
    column->setSpacing(10);
    auto* icon = new FaIcon(glyph, 44, withOpacity(QColor::fromRgba(AppColors::kAccentGold), 0.6));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("hadithFaceTitle"));
    t->setFont(bodyFont(17, 700));
    t->setAlignment(Qt::AlignHCenter);
    t->setWordWrap(true);
    column->addWidget(t);
    auto* b = new QLabel(body);
    b->setObjectName(QStringLiteral("hadithFaceBody"));
    b->setFont(bodyFont(13.5));
    b->setAlignment(Qt::AlignHCenter);
    b->setWordWrap(true);
    // The theme is asked of the parent, since the new box may not be in place yet. The colour is
    // chosen once here, when the face is built.
    setTextColour(b, AppColors::mutedTextFor(AppTheme::of(parent).dark));
    column->addWidget(b);
    // The check has to come before the move into the button. Without an action there is no button,
    // and the label is not used.
    if (action) {
        column->addSpacing(8);
        auto* button = new AdaptiveButton(AdaptiveButton::Options{
            .label = actionLabel, .glyph = faSolid(0xF2F9), .onPressed = std::move(action), .prominent = true});
        button->setObjectName(QStringLiteral("hadithRetry"));
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so the content stays at the top instead of spreading over a tall
    // page.
    column->addStretch(1);
    return box;
}

// No action is passed, so this face has no button.
QWidget* hadithNothingInstalledFace(QWidget* parent) {
    return hadithFace(faSolid(0xF518), QCoreApplication::translate("HadithWidgets", "لا توجد مجموعة أحاديث مثبتة"),
                      QCoreApplication::translate(
                          "HadithWidgets", "لم يُثبَّت على هذا الجهاز أي كتاب حديث بعد، فلا يُعرض هنا شيء حتى يُثبَّت."),
                      {}, {}, parent);
}

// The detail is shown as the body just as given, so the caller supplies words fit for the user. An
// empty retry function leaves the button out.
QWidget* hadithErrorFace(const QString& detail, std::function<void()> retry, QWidget* parent) {
    return hadithFace(faSolid(0xF071), QCoreApplication::translate("HadithWidgets", "تعذّر تحميل الأحاديث"), detail,
                      QCoreApplication::translate("HadithWidgets", "إعادة المحاولة"), std::move(retry), parent);
}

QWidget* hadithProgress(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("hadithProgress"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 80, 0, 0);
    // The top margin and the stretch below hold the spinner near the top at a fixed distance,
    // whatever the height of the page.
    column->addWidget(new GoldSpinner(36), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}
