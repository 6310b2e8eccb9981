/*
 * Builds a scrolling page of widgets from one surah's facts: a summary card, a chip strip when
 * there are two or more sections, then the sections block by block and a source line. Sizes and
 * colours are fixed into the widgets and their HTML as they are made, so a change of colour or
 * scale goes through rebuild(), which makes the whole content anew. Chips and sections are tied by
 * index: section() records its box under the index that jumpTo() later looks up. Taps on an ayah
 * range leave through the callback given at construction.
 */
#include "features/quran/cards/surah_info_view.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/cards/card_widgets.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "ui/widgets/text_colour.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kBlue = QColor::fromRgba(0xFF3F8FB0);
const QColor kQuoteBrown = QColor::fromRgba(0xFF8B4513);

// Serves both style sheets and label HTML: kBlue at full opacity becomes rgba(63,143,176,1.000).
// QString::arg formats numbers without the user's locale here, so the alpha keeps its decimal
// point whatever the system language.
QString cssColour(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Families A and B C give 'A','B C', so a name with spaces stays one name. The quotes must be
// single, because the result is placed inside a style attribute that is itself delimited by double
// quotes.
QString cssFamilies(const QStringList& families) {
    QStringList quoted;
    for (const QString& f : families) quoted << QLatin1Char('\'') + f + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

QLabel* htmlLabel(const QString& html, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // AlignAbsolute keeps the text at the physical right; without it Qt would mirror AlignRight to
    // the left in a right-to-left widget.
    label->setAlignment(Qt::AlignRight | Qt::AlignTop | Qt::AlignAbsolute);
    return label;
}

// A rounded box painted behind its children.
class TintBox : public QWidget {
public:
    // A negative radius asks for fully round ends, and a border of zero alpha for no outline at
    // all.
    TintBox(QColor fill, QColor border, double radius, QWidget* parent)
        : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_border.alpha() ? QPen(m_border, 1) : Qt::NoPen);
        p.setBrush(m_fill);
        // Worked out at paint time so that it follows the real height: radius -1 on a box 26 high
        // gives 13, which is a disc when the box is also 26 wide.
        const double r = m_radius < 0 ? height() / 2.0 : m_radius;
        // The half pixel inset keeps the 1 px outline, which is centred on the path, inside the
        // widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }

private:
    QColor m_fill, m_border;
    double m_radius;
};

// A small filled shape that marks a point or an item.
class Mark : public QWidget {
public:
    // The drop is empty space above the shape that lowers it towards the middle of the first text
    // line beside it. For a point in the tray at scale 1 the body is 14.5, the drop 0.62 * 14.5 =
    // 8.99, and the 6 px mark makes a widget 6 wide and 15 high. Rounding up keeps the lower edge
    // from being cut.
    Mark(QSizeF size, double radius, QColor colour, double drop, QWidget* parent)
        : QWidget(parent), m_size(size), m_radius(radius), m_colour(colour), m_drop(drop) {
        setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height() + drop)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawRoundedRect(QRectF(QPointF(0, m_drop), m_size), m_radius, m_radius);
    }

private:
    QSizeF m_size;
    double m_radius;
    QColor m_colour;
    double m_drop;
};

// A tappable chip: an outlined or filled rounded label.
class InfoChip : public QAbstractButton {
public:
    InfoChip(std::optional<FaGlyph> icon, QString label, QFont font, QColor ink, QColor iconColour, QColor fill,
             QColor border, double radius, double height, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_font(std::move(font)), m_ink(ink), m_iconColour(iconColour),
          m_fill(fill), m_border(border), m_radius(radius), m_height(height) {
        // The text comes before the fixed size because sizeHint() measures text(). The size is
        // taken once, so a later change of text would not widen the chip; a rebuild makes new
        // chips instead.
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        // The 6 is the gap between icon and label, and the 22 below is 11 px of padding at each
        // end. A 60 px label with a 9 px icon gives 60 + 9 + 6 + 22 = 97. paintEvent() spends the
        // same numbers, so the two must change together.
        const double iconWidth = m_icon ? iconSize() + 6 : 0;
        return QSize(int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(text()) + iconWidth + 22)), int(m_height));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Keyboard focus shows as a thicker outline in the icon colour, which is why range chips
        // pass an icon colour although they have no icon.
        p.setPen(QPen(hasFocus() ? m_iconColour : m_border, hasFocus() ? 1.4 : 1));
        p.setBrush(isDown() ? m_fill.darker(108) : m_fill);
        const double r = m_radius < 0 ? box.height() / 2 : m_radius;
        p.drawRoundedRect(box, r, r);
        // Content is placed from the right edge inwards. At a width of 97 the icon takes 77 to 86,
        // and the label is left the 60 px from 11 to 71.
        double right = width() - 11;
        if (m_icon) {
            const double size = iconSize();
            FaIcon::paint(p, QRectF(right - size, 0, size, height()), *m_icon, size, m_iconColour);
            right -= size + 6;
        }
        p.setFont(m_font);
        p.setPen(m_ink);
        p.drawText(QRectF(11, 0, right - 11, height()), Qt::AlignCenter, text());
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Return and Enter click at once; the other keys, Space among them, keep the base class
        // behaviour.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return click();
        QAbstractButton::keyPressEvent(e);
    }

private:
    // Tied to the font's ascent, so the icon grows with the label and sizeHint() and paintEvent()
    // agree on its width.
    double iconSize() const { return QFontMetricsF(m_font).ascent() * 0.9; }

    std::optional<FaGlyph> m_icon;
    QFont m_font;
    QColor m_ink, m_iconColour, m_fill, m_border;
    double m_radius, m_height;
};

QFont uiFont(double size, int weight) { return cardFont(size, weight); }

}  // namespace

SurahInfoView::SurahInfoView(SurahInfoFacts facts, QColor ink, QColor muted, double scale, OpenAyah onOpenAyah,
                             bool fullScreen, QWidget* parent)
    : QWidget(parent), m_facts(std::move(facts)), m_ink(ink), m_muted(muted), m_scale(scale),
      m_onOpenAyah(std::move(onOpenAyah)), m_fullScreen(fullScreen) {
    setObjectName(QStringLiteral("surahInfoView"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The scroll area has to exist before rebuild(), which hands it the finished content.
    m_scroll = clearScrollArea(this);
    QScroller::grabGesture(m_scroll->viewport(), QScroller::TouchGesture);
    column->addWidget(m_scroll);
    rebuild();
}

// Colours are written into the label HTML and copied into the painted boxes, so new ones need a
// rebuild. Equal colours return early and spare that work.
void SurahInfoView::setColours(const QColor& ink, const QColor& muted) {
    if (ink == m_ink && muted == m_muted) return;
    m_ink = ink;
    m_muted = muted;
    // Read before the rebuild, since the content it refers to is replaced, and put back afterwards
    // so the reader stays near the same place. The bar limits the value to its new range.
    const int offset = m_scroll->verticalScrollBar()->value();
    rebuild();
    m_scroll->verticalScrollBar()->setValue(offset);
}

// The scale sets font sizes, fixed heights and mark offsets alike, so it also takes a full
// rebuild. The offset is carried over in pixels, not in proportion to the new height.
void SurahInfoView::setScale(double scale) {
    if (scale == m_scale) return;
    m_scale = scale;
    const int offset = m_scroll->verticalScrollBar()->value();
    rebuild();
    m_scroll->verticalScrollBar()->setValue(offset);
}

// Walks the indexes from 0 upwards because a QHash keeps no order, which gives the boxes in
// section order. A box that has been destroyed reads as null through its QPointer and is left out.
QList<QWidget*> SurahInfoView::sectionWidgets() const {
    QList<QWidget*> out;
    for (int i = 0; i < m_sectionKeys.size(); ++i)
        if (QWidget* w = m_sectionKeys.value(i)) out << w;
    return out;
}

void SurahInfoView::rebuild() {
    // Both lists hold plain pointers into the old content, which the swap at the end destroys, so
    // they are emptied first and refilled by chipStrip() and block().
    m_chips.clear();
    m_ranges.clear();
    // Built without a parent and off screen; the old content stays in the scroll area until
    // setWidget() below.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_content);
    const int side = m_fullScreen ? 18 : 14;
    column->setContentsMargins(side, m_fullScreen ? 6 : 10, side, 18);
    column->setSpacing(0);
    column->addWidget(hero(m_content));
    const QList<SurahInfoSection> sections =
        m_facts.info ? SurahInfoSection::of(*m_facts.info) : QList<SurahInfoSection>{};
    // A single section has nothing to jump between, so it gets no strip. Without info the list is
    // empty and only the card and the footer remain.
    if (sections.size() >= 2) {
        column->addSpacing(12);
        column->addWidget(chipStrip(sections, m_content));
    }
    for (int i = 0; i < sections.size(); ++i) {
        column->addSpacing(i == 0 ? 16 : 22);
        column->addWidget(section(i, sections.at(i), m_content));
    }
    column->addSpacing(20);
    QLabel* footer = cardLabel(surahInfoSourceLine(), uiFont(9.5, 400), withOpacity(m_muted, 0.6), m_content, true);
    footer->setObjectName(QStringLiteral("surahInfoFooter"));
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);
    column->addStretch(1);
    // Takes ownership of the new content and deletes the previous one. It comes last because a
    // scroll area wants the widget's layout in place beforehand.
    m_scroll->setWidget(m_content);
}

// Gathers only the facts that are known, then gives each an equal share of one row. With
// everything known there are four cells and three lines between them; without info and ayah count
// there is one cell and no line.
QWidget* SurahInfoView::hero(QWidget* parent) {
    const double d = damped(m_scale);
    auto* box = new TintBox(withOpacity(kBlue, 0.08), withOpacity(kBlue, 0.18), 16, parent);
    box->setObjectName(QStringLiteral("surahInfoHero"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* name = new SurahNameGlyph(m_facts.surah, QString(), m_fullScreen ? 30 : 25, m_ink, 1.2, box);
    name->setObjectName(QStringLiteral("surahInfoName"));
    name->setFont(uiFont(17, 600));
    column->addWidget(name, 0, Qt::AlignHCenter);
    struct Fact {
        QString value, caption;
    };
    QList<Fact> facts;
    if (m_facts.info && m_facts.info->revelationType && !m_facts.info->revelationType->isEmpty())
        facts << Fact{*m_facts.info->revelationType, QCoreApplication::translate("SurahInfoView", "نزولها")};
    if (m_facts.ayahCount)
        facts << Fact{formatNumerals(QString::number(*m_facts.ayahCount)),
                      QCoreApplication::translate("SurahInfoView", "آياتها")};
    // The surah number is added without a condition, so the row is never empty.
    facts << Fact{formatNumerals(QString::number(m_facts.surah)),
                  QCoreApplication::translate("SurahInfoView", "في المصحف")};
    if (m_facts.info && m_facts.info->revelationOrder)
        facts << Fact{formatNumerals(QString::number(*m_facts.info->revelationOrder)),
                      QCoreApplication::translate("SurahInfoView", "في النزول")};
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int i = 0; i < facts.size(); ++i) {
        // The line goes before each cell but the first, so it separates cells and never stands at
        // an end.
        if (i > 0) {
            auto* line = new QFrame(box);
            line->setFixedWidth(1);
            line->setStyleSheet(QStringLiteral("background:%1;").arg(cssColour(withOpacity(kBlue, 0.25))));
            row->addWidget(line);
        }
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        QLabel* value = cardLabel(facts.at(i).value, uiFont((m_fullScreen ? 17 : 15) * d, 800), kBlue, box);
        value->setObjectName(QStringLiteral("surahInfoFactValue"));
        value->setAlignment(Qt::AlignCenter);
        QLabel* caption = cardLabel(facts.at(i).caption, uiFont(10.5 * d, 500), m_muted, box);
        caption->setObjectName(QStringLiteral("surahInfoFactCaption"));
        caption->setAlignment(Qt::AlignCenter);
        cell->addWidget(value);
        cell->addWidget(caption);
        row->addLayout(cell, 1);
    }
    column->addLayout(row);
    return box;
}

QWidget* SurahInfoView::chipStrip(const QList<SurahInfoSection>& sections, QWidget* parent) {
    const double d = damped(m_scale);
    QScrollArea* strip = clearScrollArea(parent);
    strip->setObjectName(QStringLiteral("surahInfoChips"));
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At scale 1.25 the damped factor is 1 + 0.6 * 0.25 = 1.15, so 34.5 rounds up to 35 and the
    // strip is 37 high, while the chips truncate to 34 and fit inside it.
    strip->setFixedHeight(int(std::ceil(30 * d)) + 2);
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The view is told its colours; a light ink means a dark ground.
    const QColor card = m_ink.lightnessF() > 0.5 ? QColor(0x22, 0x20, 0x1C) : QColor(Qt::white);
    for (int i = 0; i < sections.size(); ++i) {
        auto* chip = new InfoChip(sections.at(i).icon, sections.at(i).chip, uiFont(11.5 * d, 700),
                                  withOpacity(m_ink, 0.85), kBlue, card, withOpacity(kBlue, 0.28), -1, 30 * d, row);
        chip->setObjectName(QStringLiteral("surahInfoChip%1").arg(i));
        // The index is captured by value and matches the one rebuild() passes to section(), as
        // both walk the same list.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { jumpTo(i); });
        m_chips << chip;
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    strip->setWidget(row);
    return strip;
}

// An unknown index, a destroyed box, a hidden view or a box without height all end in false, and
// nothing moves.
bool SurahInfoView::jumpTo(int index) {
    QWidget* target = m_sectionKeys.value(index);
    if (!target || !target->isVisible() || target->height() <= 0) return false;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The position is measured in the content, so the present scroll offset does not matter. Eight
    // pixels stay free above the heading, and the clamp stops at the end: a section at 500 with a
    // maximum of 420 gives 492, then 420.
    const int to = std::clamp(target->mapTo(m_content, QPoint(0, 0)).y() - 8, bar->minimum(), bar->maximum());
    auto* move = new QPropertyAnimation(bar, "value", this);
    move->setDuration(320);
    move->setEasingCurve(QEasingCurve::OutCubic);
    move->setStartValue(bar->value());
    move->setEndValue(to);
    // The animation frees itself when it stops; the view is its parent in case the view goes
    // first.
    move->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

QWidget* SurahInfoView::section(int index, const SurahInfoSection& s, QWidget* parent) {
    const double d = damped(m_scale);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("surahInfoSection%1").arg(index));
    // Overwrites the entry of the former build, whose box is still alive at this moment, so
    // jumpTo() follows the new one.
    m_sectionKeys[index] = box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(0);
    const double circle = 26 * d;
    auto* disc = new TintBox(withOpacity(kBlue, 0.14), Qt::transparent, -1, box);
    disc->setFixedSize(int(circle), int(circle));
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->setContentsMargins(0, 0, 0, 0);
    discLayout->addWidget(new FaIcon(s.icon, 11.5 * d, kBlue, disc), 0, Qt::AlignCenter);
    heading->addWidget(disc);
    heading->addSpacing(9);
    QLabel* title = cardLabel(s.title, uiFont((m_fullScreen ? 15 : 13.5) * d, 900), kBlue, box);
    title->setObjectName(QStringLiteral("surahInfoSectionTitle"));
    heading->addWidget(title);
    heading->addSpacing(10);
    auto* rule = new QFrame(box);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:%1;").arg(cssColour(withOpacity(kBlue, 0.2))));
    // The stretch lets the thin line fill whatever width the title leaves.
    heading->addWidget(rule, 1);
    column->addLayout(heading);
    column->addSpacing(8);

    const QList<SurahInfoBlock> blocks = readSurahInfoBlocks(s.body);
    using K = SurahInfoBlockKind;
    for (int i = 0; i < blocks.size(); ++i) {
        const SurahInfoBlock& b = blocks.at(i);
        if (i > 0) {
            const K previous = blocks.at(i - 1).kind;
            // The gap depends on the pair of blocks. A paragraph sits 3 px under its point but 7
            // px under anything else, a point opens 12 px above itself, and items stand 5 px apart
            // but 8 px after another kind. The first block gets none.
            int gap = 7;
            if (b.kind == K::paragraph) gap = previous == K::point ? 3 : 7;
            if (b.kind == K::point) gap = 12;
            if (b.kind == K::item) gap = previous == K::item ? 5 : 8;
            if (b.kind == K::reference) gap = 6;
            column->addSpacing(gap);
        }
        column->addWidget(block(b, s.isIntroduction(), box));
    }
    return box;
}

// Splits the text into spans and styles each one inside a single right-to-left paragraph. Every
// span is escaped before it joins the markup, so a < or & in the text shows as a character.
QString SurahInfoView::richHtml(const QString& text, double size, int weight, const QColor& colour) const {
    const AppTextStyle base = AppTextStyles::bookText(size, 1.85, weight);
    const AppTextStyle quote = AppTextStyles::hafsText(size * 1.02, 1.85);
    QString html;
    for (const SurahInfoSpan& span : surahInfoSpans(text)) {
        const QString escaped = span.text.toHtmlEscaped();
        switch (span.kind) {
        case SurahInfoSpanKind::prose:
            html += escaped;
            break;
        case SurahInfoSpanKind::quotation:
            // The weight is set to 400 here because the quotation may sit in a point, whose
            // paragraph is bold at 700.
            html += QStringLiteral("<span style=\"font-family:%1;font-size:%2px;font-weight:400;color:%3\">%4</span>")
                        .arg(cssFamilies(quote.families))
                        .arg(quote.size, 0, 'f', 1)
                        .arg(cssColour(kQuoteBrown), escaped);
            break;
        case SurahInfoSpanKind::sourceNote:
            html += QStringLiteral("<span style=\"font-size:%1px;font-weight:400;color:%2\">%3</span>")
                        .arg(size * 0.82, 0, 'f', 1)
                        .arg(cssColour(withOpacity(m_muted, 0.8)), escaped);
            break;
        }
    }
    // The text is substituted last, so a percent sign followed by a digit in the prose is not
    // taken for a placeholder. The line height is a whole pixel count: 14.5 * 1.85 = 26.8 becomes
    // 27.
    return QStringLiteral("<p dir=\"rtl\" align=\"right\" style=\"font-family:%1;font-size:%2px;font-weight:%3;"
                          "color:%4;line-height:%5px;margin:0\">%6</p>")
        .arg(cssFamilies(base.families))
        .arg(size, 0, 'f', 1)
        .arg(weight)
        .arg(cssColour(colour))
        .arg(qRound(size * 1.85))
        .arg(html);
}

// Reference and paragraph return early as plain labels; a point or an item becomes a row with a
// mark or badge beside its text. Only an item can also carry an ayah range.
QWidget* SurahInfoView::block(const SurahInfoBlock& b, bool introduction, QWidget* parent) {
    const double body = bodySize(m_scale, m_fullScreen);
    const double d = damped(m_scale);
    using K = SurahInfoBlockKind;
    if (b.kind == K::reference) {
        QString text = formatNumerals(b.text).toHtmlEscaped();
        QLabel* label =
            htmlLabel(QStringLiteral("<p dir=\"rtl\" align=\"right\" style=\"line-height:%1px;margin:0\">%2</p>")
                          .arg(qRound(11.5 * d * 1.6))
                          .arg(text),
                      parent);
        label->setFont(uiFont(11.5 * d, 400));
        // This HTML names no font or colour, unlike richHtml(), so both are set on the label
        // itself.
        setTextColour(label, withOpacity(m_muted, 0.75));
        label->setObjectName(QStringLiteral("surahInfoReference"));
        return label;
    }
    if (b.kind == K::paragraph) {
        QLabel* label =
            htmlLabel(richHtml(b.text, introduction ? body * 1.04 : body, 400, withOpacity(m_ink, 0.88)), parent);
        label->setObjectName(QStringLiteral("surahInfoParagraph"));
        return label;
    }
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (b.kind == K::point) {
        row->setObjectName(QStringLiteral("surahInfoPoint"));
        layout->addWidget(new Mark(QSizeF(6, 6), 2, kBlue, 0.62 * body, row), 0, Qt::AlignTop);
        layout->addWidget(htmlLabel(richHtml(b.text, body, 700, m_ink), row), 1);
        return row;
    }
    row->setObjectName(QStringLiteral("surahInfoItem"));
    if (b.label) {
        // Only a label made wholly of western digits is turned into the user's numerals; one such
        // as 2b is shown unchanged. The \z end, unlike $, does not accept a trailing line break.
        static const QRegularExpression western(QStringLiteral("^[0-9]+\\z"));
        const QString shown = western.match(*b.label).hasMatch() ? formatNumerals(*b.label) : *b.label;
        auto* badge = new TintBox(withOpacity(kBlue, 0.12), Qt::transparent, 6, row);
        badge->setObjectName(QStringLiteral("surahInfoItemLabel"));
        badge->setAccessibleName(shown);
        auto* badgeLayout = new QVBoxLayout(badge);
        badgeLayout->setContentsMargins(5, 0, 5, 0);
        QLabel* text = cardLabel(shown, uiFont(10.5 * d, 800), kBlue, badge);
        text->setAlignment(Qt::AlignCenter);
        badgeLayout->addWidget(text);
        // A minimum width but a capped height: a long label widens the badge, while short ones
        // line up at the same size.
        badge->setMinimumSize(int(22 * d), int(20 * d));
        badge->setMaximumHeight(int(20 * d));
        auto* holder = new QVBoxLayout;
        // Pushes the badge down to the first text line, 4 px at a body size of 14.5, and the
        // stretch below holds it there when the text wraps.
        holder->setContentsMargins(0, int(0.28 * body), 0, 0);
        holder->addWidget(badge);
        holder->addStretch(1);
        layout->addLayout(holder);
    } else {
        layout->addWidget(new Mark(QSizeF(5, 5), 2.5, withOpacity(kBlue, 0.7), 0.7 * body, row), 0, Qt::AlignTop);
    }
    layout->addWidget(htmlLabel(richHtml(b.text, body, 400, withOpacity(m_ink, 0.9)), row), 1);
    // Both ends are needed; an item with only one of them gets no chip.
    if (b.firstAyah && b.lastAyah) {
        const SurahInfoRange range = surahInfoRange(m_facts.surah, *b.firstAyah, *b.lastAyah);
        auto* chip = new InfoChip(std::nullopt, range.label, uiFont(10.5 * d, 700), kBlue, kBlue, Qt::transparent,
                                  withOpacity(kBlue, 0.35), 7, 24 * d, row);
        chip->setObjectName(QStringLiteral("surahInfoRange"));
        // The handler keeps copies of the two numbers because the block is gone once the rebuild
        // returns. The callback may be empty, and calling an empty std::function throws, hence the
        // test.
        const int surah = m_facts.surah, first = range.first;
        connect(chip, &QAbstractButton::clicked, this, [this, surah, first] {
            if (m_onOpenAyah) m_onOpenAyah(surah, first);
        });
        m_ranges << chip;
        layout->addWidget(chip, 0, Qt::AlignVCenter);
    }
    return row;
}
