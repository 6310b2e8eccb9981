/*
 * Shows one tafsir entry as a scrolling page, from its ayah number and Quran text to the passage
 * and the copy and share buttons. Content enters through setContent, which sums up what shapes the
 * page in a key and rebuilds only when that key changes. A rebuild makes a complete new body and
 * swaps it in, so the stored label and passage pointers belong to the latest body. A resize
 * rebuilds when the side margin changes, and a palette change clears the key and sends the stored
 * content through again.
 */
#include "features/tafsir/tafsir_entry_page.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_bar.h"
#include "features/tafsir/tafsir_ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using tafsir_ui::kGold;

}  // namespace

TafsirEntryPage::TafsirEntryPage(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("tafsirEntryPage"));
    setLayoutDirection(Qt::RightToLeft);
    setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so the text wraps to it and no horizontal bar is
    // needed.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    useThinScrollBars(this);
}

// Cut to whole pixels, so that resizeEvent can compare margins exactly and a change within one
// pixel causes no rebuild.
int TafsirEntryPage::sideMargin() const { return int(desktopLanePad(this, 820, 24)); }

// Read from a property because the label's own text is HTML. The result is empty before the first
// build and "..." while the entry has no Quran text.
QString TafsirEntryPage::shownQuranText() const {
    return m_quranLabel ? m_quranLabel->property("plain").toString() : QString();
}

void TafsirEntryPage::setContent(Content content) {
    // A page is the same page while it shows the same entry with the same
    // text, settings and focus; the arrival of the Quran text builds it anew.
    const QString key =
        content.book.id + QLatin1Char('|') + content.entry.ayah.id + QLatin1Char('|') +
        QString::number(content.quranArrived) + QLatin1Char('|') + QString::number(content.settings.fontScale) +
        QLatin1Char('|') + QString::number(content.settings.lineHeightScale) + QLatin1Char('|') +
        QString::number(content.settings.justifyText) + QLatin1Char('|') + QString::number(content.focusAyahs.size()) +
        QLatin1Char('|') + QString::number(AppTheme::of(this).dark);
    // Compared before the content is stored, and stored even when the key is the same, so that a
    // later rebuild starts from the latest content. As an example of a key, book b, ayah a, text
    // arrived, both scales 1, no justification, two focus ayahs and a light theme give
    // "b|a|1|1|1|0|2|0".
    const bool same = key == m_builtKey;
    m_content = std::move(content);
    if (same) return;
    m_builtKey = key;
    rebuild();
}

void TafsirEntryPage::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // Height changes and widths that leave the margin alone need no rebuild, as the layout adapts
    // by itself. The key is left untouched because the content has not changed.
    if (m_content && sideMargin() != m_builtMargin) rebuild();
}

void TafsirEntryPage::changeEvent(QEvent* e) {
    QScrollArea::changeEvent(e);
    // The page's own palette has the new theme only now.
    // Built again after the change has reached every widget: the widgets
    // it is being sent to are not deleted under it.
    if (e->type() == QEvent::PaletteChange && m_content)
        QTimer::singleShot(0, this, [this] {
            // Checked again because this runs in a later turn of the event loop. Clearing the key
            // forces the rebuild even when the new palette has the same dark flag. setContent
            // takes its argument by value, so it works on a copy while it replaces m_content.
            if (!m_content) return;
            m_builtKey.clear();
            setContent(*m_content);
        });
}

void TafsirEntryPage::rebuild() {
    if (!m_content) return;
    const Content& c = *m_content;
    const TafsirReadingEntry& entry = c.entry;
    const AppTheme& theme = AppTheme::of(this);
    const ReaderDisplaySettings& s = c.settings;
    // Recorded before the new body is put in place, so that a resize set off by the swap is
    // compared with the margin being built and does not start another rebuild.
    m_builtMargin = sideMargin();
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    body->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(m_builtMargin, 108, m_builtMargin, 120);
    column->setSpacing(0);

    // The mushaf's ayah numbers in large gold digits, beside the surah: the
    // reader reads this mushaf, whatever count the book was written in.
    auto* hero = new QWidget;
    hero->setObjectName(QStringLiteral("tafsirHeroBand"));
    auto* heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(0, 0, 0, 0);
    heroRow->setSpacing(14);
    // An entry over ayahs 5 to 7 shows both numbers with a dash between them at size 24, a single
    // ayah 5 shows one number at size 34. The basmala is tested first, so it gets its name
    // whatever the range says.
    const bool range = entry.spans();
    // The basmala has no number in this mushaf: its name stands instead.
    QLabel* digits = tafsir_ui::label(entry.isBasmala() ? entry.ayahLabel()
                                      : range ? formatNumber(entry.displayAyahNumber()) + QStringLiteral("–") +
                                                    formatNumber(entry.displayLastAyahNumber())
                                              : formatNumber(entry.displayAyahNumber()),
                                      range || entry.isBasmala() ? 24 : 34, 800, kGold, false);
    digits->setObjectName(QStringLiteral("tafsirHeroNumber"));
    heroRow->addWidget(digits);
    auto* heroTexts = new QVBoxLayout;
    heroTexts->setSpacing(2);
    heroTexts->addWidget(tafsir_ui::label(entry.surah.titleAr, 18, 800, theme.onSurface, false));
    heroTexts->addWidget(
        tafsir_ui::label(QCoreApplication::translate("TafsirEntryPage", "تفسير %1").arg(entry.ayahLabel()), 13, 500,
                         withOpacity(theme.onSurface, 0.6), false));
    heroRow->addLayout(heroTexts, 1);
    column->addWidget(hero);
    column->addSpacing(16);

    column->addWidget(new TafsirBookBar(c.book, c.onSwitchBook));
    column->addSpacing(16);

    // The Quran text of the entry's ayahs.
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("tafsirQuranCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card by its id; a bare rule would pass on to the labels inside and
    // draw the border around them too.
    card->setStyleSheet(
        QStringLiteral("#tafsirQuranCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(theme.cardFill.name(QColor::HexArgb), theme.cardBorder.name(QColor::HexArgb)));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(18, 14, 18, 18);
    cardColumn->setSpacing(8);
    cardColumn->addWidget(tafsir_ui::label(entry.spans() ? QCoreApplication::translate("TafsirEntryPage", "نص الآيات")
                                                         : QCoreApplication::translate("TafsirEntryPage", "نص الآية"),
                                           12.5, 700, kGold, false));
    const QString quran = c.quran.text.trimmed();
    // The dots hold the card's place until the text arrives, when the changed key brings a
    // rebuild.
    const QString shown = quran.isEmpty() ? QStringLiteral("...") : quran;
    AppTextStyle quranStyle = AppTextStyles::quranText(23 * s.fontScale, 700, 1.95 * s.lineHeightScale);
    m_quranLabel = new QLabel;
    m_quranLabel->setObjectName(QStringLiteral("tafsirQuranText"));
    m_quranLabel->setProperty("plain", shown);
    m_quranLabel->setFont(quranStyle.font());
    m_quranLabel->setWordWrap(true);
    m_quranLabel->setAlignment(Qt::AlignCenter);
    m_quranLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Rich text is what lets the line height be set through the style of the div. The text is
    // escaped before its line breaks become tags; the other way round the tags themselves would be
    // escaped and shown. "a", a newline and "b" give "a<br/>b".
    m_quranLabel->setTextFormat(Qt::RichText);
    m_quranLabel->setText(QStringLiteral("<div style=\"%1\">%2</div>")
                              .arg(tafsir_ui::lineHeightCss(quranStyle.size, 1.95 * s.lineHeightScale),
                                   shown.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"))));
    setTextColour(m_quranLabel, theme.onSurface);
    cardColumn->addWidget(m_quranLabel);
    column->addWidget(card);
    column->addSpacing(20);

    // The passage, with the part about the ayahs in focus set apart.
    m_focus = tafsirEntryFocusRange(entry, c.focusAyahs, c.quran.byHafs);
    AppTextStyle style = AppTextStyles::bookText(19 * s.fontScale, 2.0 * s.lineHeightScale);
    style.color = withOpacity(theme.onSurface, 0.86);
    // Only an entry over several ayahs gets a heading, which says that they are explained
    // together. The focus range may be empty, and it also decides at the end of this method who
    // sets the scroll position.
    m_passage = new TafsirBlockText(TafsirBlockText::Params{
        .text = entry.ayah.textAr.trimmed(),
        .style = style,
        .accent = kGold,
        .heading =
            entry.spans()
                ? std::optional(QCoreApplication::translate("TafsirEntryPage", "تفسير %1 معًا").arg(entry.ayahLabel()))
                : std::nullopt,
        .focus = m_focus,
        .textAlign = s.justifyText ? Qt::AlignJustify : Qt::AlignRight,
        .revealInset = 96});
    column->addWidget(m_passage);
    column->addSpacing(20);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto* copy =
        new AdaptiveButton(AdaptiveButton::Options{.label = QCoreApplication::translate("TafsirEntryPage", "نسخ"),
                                                   .glyph = faRegular(0xF0C5),
                                                   .onPressed = c.onCopy,
                                                   .subtle = true});
    copy->setObjectName(QStringLiteral("tafsirCopy"));
    auto* share =
        new AdaptiveButton(AdaptiveButton::Options{.label = QCoreApplication::translate("TafsirEntryPage", "مشاركة"),
                                                   .glyph = faSolid(0xF1E0),
                                                   .onPressed = c.onShare,
                                                   .prominent = true});
    share->setObjectName(QStringLiteral("tafsirShare"));
    actions->addWidget(copy, 1);
    actions->addWidget(share, 1);
    column->addLayout(actions);
    column->addStretch(1);

    // Read before the old body is taken out, because the scroll range changes with the body.
    const int keep = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    // setWidget would delete the previous body at once. Taking it out first and deleting it later
    // keeps its widgets alive until control returns to the event loop, in case the rebuild was
    // started from one of them, such as the book bar.
    QWidget* old = takeWidget();
    setWidget(body);
    if (old) old->deleteLater();
    // A new text scrolls to its focus itself; otherwise the reader stays put.
    if (!m_focus) verticalScrollBar()->setValue(keep);
}
