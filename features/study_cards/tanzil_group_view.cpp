/*
 * Draws a tanzil group as a title with a count, the group's optional lines, and one card for each
 * of its places. The view is built at once from the group alone, then a coroutine reads surah
 * names and ayah words from the Quran repository and the view is built again with them. Both
 * passes go through rebuild, which draws from the current group and whatever names and words are
 * held. A place card carries its index in the group as a property, and the view's event filter
 * uses it to turn a click or key press into an ayah to open.
 */
#include "features/study_cards/tanzil_group_view.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/tap_target.h"
#include "data/quran/quran_repository.h"
#include "data/study/study_extras_repository.h"
#include "features/study_cards/study_card_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

using namespace study_cards;

namespace {

// The tray hands light text to a dark card and dark text to a light one,
// so the text colour tells which theme the card sits in.
bool onDark(const QColor& text) { return text.lightnessF() > 0.5; }

// The foreground of the study cards in that theme.
QColor foreground(const QColor& text) { return onDark(text) ? QColor(0xF0, 0xED, 0xE6) : QColor(0x1A, 0x2C, 0x2E); }

// The label is right-to-left, so the leading alignment used by default puts the text at the right
// edge.
QLabel* rich(const QString& html, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter) {
    auto* label = new QLabel(parent);
    label->setLayoutDirection(Qt::RightToLeft);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setText(html);
    return label;
}

}  // namespace

TanzilGroupView::TanzilGroupView(std::shared_ptr<const TanzilGroup> group, QPair<int, int> current, QColor textColour,
                                 QColor mutedColour, QColor accentColour, qreal scale, OpenAyah onOpenAyah,
                                 QWidget* parent)
    : QWidget(parent), m_group(std::move(group)), m_current(current), m_text(textColour), m_muted(mutedColour),
      m_accent(accentColour), m_scale(scale), m_onOpenAyah(std::move(onOpenAyah)) {
    setObjectName(QStringLiteral("tanzilGroup"));
    setLayoutDirection(Qt::RightToLeft);
    // Maximum makes the size hint the upper limit, so spare height in the parent does not stretch
    // the cards apart.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // Comes before the read, so the group is already visible while names and words are on their
    // way.
    rebuild();
    startDetached(read());
}

// The ids are compared before the move, while the old group is still held. The same id only
// redraws with the words already read; another id, or a null on either side, also starts a read.
void TanzilGroupView::setGroup(std::shared_ptr<const TanzilGroup> group) {
    const bool other = !m_group || !group || m_group->id != group->id;
    m_group = std::move(group);
    rebuild();
    if (other) startDetached(read());
}

// Gathers names and words in locals and hands them to the view together at the end, so a redraw in
// the meantime never sees half of them. Without a repository or a group it ends early and the view
// stays as first drawn.
QCoro::Task<void> TanzilGroupView::read() {
    auto* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran || !m_group) co_return;
    // The view may be deleted while the coroutine waits, so this is checked after each wait before
    // a member is touched.
    QPointer<TanzilGroupView> self(this);
    // Numbers the read so that a later one overrules it. If read 1 is still waiting when setGroup
    // starts read 2, the counter stands at 2 and read 1 drops its result at the end.
    const int generation = ++m_readGeneration;
    // Holds the group for the length of the read, since setGroup may replace m_group while the
    // loop is still walking its places.
    const std::shared_ptr<const TanzilGroup> group = m_group;
    QHash<int, QString> names;
    const QList<SurahModel> surahs = co_await quran->getAllSurahs();
    if (!self) co_return;
    for (const SurahModel& surah : surahs) names.insert(surah.num, surah.nameAr);
    QHash<QPair<int, int>, QStringList> words;
    for (const TanzilPlace& place : group->places) {
        // Both ends are included, so a place from ayah 8 to 10 reads three verses.
        for (int ayah = place.fromAyah; ayah <= place.toAyah; ++ayah) {
            // Places may overlap, and an ayah whose words are already held is not read twice.
            if (words.contains({place.surah, ayah})) continue;
            const std::optional<VerseModel> verse = co_await quran->getVerse(place.surah, ayah);
            if (!self) co_return;
            // A verse that is not found gets no entry, so the snippet is built without its words.
            if (verse) words.insert({place.surah, ayah}, StudyExtrasRepository::spokenWords(verse->textAr));
        }
    }
    // The pointer is tested first because the counter it guards is a member of the view.
    if (!self || generation != m_readGeneration) co_return;
    m_surahNames = std::move(names);
    m_words = std::move(words);
    m_read = true;
    rebuild();
}

// Starts from an empty column each time, so it can be called after any change. With no group the
// column simply stays empty.
void TanzilGroupView::rebuild() {
    clearLayout(m_column);
    if (!m_group) return;
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* chip = new QLabel(m_group->title(), header);
    chip->setObjectName(QStringLiteral("tanzilTitle"));
    QFont chipFont = AppTextStyles::bookText(12.5 * m_scale, 1.2, 900).font();
    chip->setFont(chipFont);
    // The text colour is opaque and can use name(), while the 14 % tint needs cssColour.
    chip->setStyleSheet(QStringLiteral("QLabel { color:%1; background:%2; border-radius:9px; padding:3px 10px; }")
                            .arg(m_accent.name(), cssColour(withOpacity(m_accent, 0.14))));
    row->addWidget(chip);
    auto* count = new QLabel(tanzilCountText(*m_group), header);
    count->setObjectName(QStringLiteral("tanzilCount"));
    count->setFont(AppTextStyles::bookText(11.5 * m_scale, 1.3).font());
    count->setStyleSheet(QStringLiteral("QLabel { color:%1; }").arg(m_muted.name()));
    count->setWordWrap(true);
    row->addWidget(count, 1);
    m_column->addWidget(header);

    if (m_group->lines) {
        QStringList shown;
        // Blank lines are dropped, and "***" parts the pieces within a line: "A *** B" is trimmed
        // and joined again as A and B with four spaces between them.
        for (const QString& line : m_group->lines->split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty()) continue;
            QStringList parts;
            for (const QString& part : line.split(QStringLiteral("***"))) parts.append(part.trimmed());
            shown.append(parts.join(QStringLiteral("    ")));
        }
        // Lines that were all blank leave nothing to show, and then no box is added.
        if (!shown.isEmpty()) {
            QString html;
            // The paragraph's line height repeats the font's size and factor, 13 * 1.8 = 23.4 at
            // scale 1, so a change to one must be made in the other.
            for (const QString& line : shown)
                html +=
                    rtlParagraph(styledSpan(line, AppTextStyles::bookText(13 * m_scale, 1.8), withOpacity(m_text, 0.8)),
                                 13 * m_scale * 1.8, true);
            auto* box = rich(html, this, Qt::AlignCenter);
            box->setObjectName(QStringLiteral("tanzilLines"));
            box->setStyleSheet(QStringLiteral("QLabel { background:%1; border-radius:10px; padding:8px 10px; }")
                                   .arg(cssColour(withOpacity(foreground(m_text), 0.04))));
            m_column->addWidget(box);
        }
    }
    // The index passed here is what a click looks up later. It stays right because setGroup
    // redraws the cards whenever it replaces the group.
    for (qsizetype i = 0; i < m_group->places.size(); ++i) m_column->addWidget(placeCard(m_group->places[i], int(i)));
}

// Marks the place that holds the current ayah, with both ends of its range counted: for a current
// ayah 2:10, a place from 2:8 to 2:20 is marked and one from 2:11 is not.
QWidget* TanzilGroupView::placeCard(const TanzilPlace& place, int index) {
    const bool holdsCurrent =
        place.surah == m_current.first && place.fromAyah <= m_current.second && m_current.second <= place.toAyah;
    auto* card = new QWidget(this);
    // The name is also the selector in the style sheet below, which keeps the border and fill on
    // the card and off the labels inside it.
    card->setObjectName(holdsCurrent ? QStringLiteral("tanzilPlaceCurrent") : QStringLiteral("tanzilPlace"));
    card->setProperty("placeIndex", index);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setCursor(Qt::PointingHandCursor);
    // Lets the card be reached with Tab, without which the key presses handled in eventFilter
    // would not arrive.
    card->setFocusPolicy(Qt::StrongFocus);
    const QColor surface = onDark(m_text) ? QColor(0x1E, 0x1C, 0x18) : QColor(0xFF, 0xFF, 0xFF);
    QColor fill = surface;
    // Mixing the colours here gives an opaque fill, so name() can write it without an alpha. On
    // the white surface an accent channel of 0.5 becomes 0.88 + 0.5 * 0.12 = 0.94.
    if (holdsCurrent) {
        // 12 % of the accent laid over the card colour.
        fill = QColor::fromRgbF(surface.redF() * 0.88 + m_accent.redF() * 0.12,
                                surface.greenF() * 0.88 + m_accent.greenF() * 0.12,
                                surface.blueF() * 0.88 + m_accent.blueF() * 0.12);
    }
    // Both uses of %1 are filled by the same argument. The focus rule is the more specific one, so
    // its 2px border replaces the usual one while the card has focus.
    card->setStyleSheet(QStringLiteral("#%1 { background:%2; border:%3px solid %4; border-radius:12px; }"
                                       "#%1:focus { border:2px solid %5; }")
                            .arg(card->objectName(), fill.name())
                            .arg(holdsCurrent ? 1.4 : 1.0)
                            .arg(cssColour(withOpacity(m_accent, holdsCurrent ? 0.6 : 0.18)), m_accent.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(4);
    // Until the names are read, or if one is not found, the surah's number stands in for its name.
    const QString surahName = m_surahNames.value(place.surah, formatNumerals(QString::number(place.surah)));
    auto* where = rich(
        rtlParagraph(styledSpan(surahName + QStringLiteral(" · ") + formatNumerals(QString::number(place.fromAyah)),
                                AppTextStyles::bookText(11 * m_scale, 1.3), m_accent, true),
                     11 * m_scale * 1.3),
        card);
    where->setObjectName(QStringLiteral("tanzilWhere"));
    column->addWidget(where);
    QString html;
    const AppTextStyle quran = AppTextStyles::quranText(15 * m_scale, 400, 1.8);
    // The pieces are joined into one paragraph, with the marked ones in the full accent and the
    // rest in slightly faded text.
    for (const SnippetPiece& piece : tanzilSnippet(place, m_words))
        html += styledSpan(piece.text, quran, piece.marked ? m_accent : withOpacity(m_text, 0.88), piece.marked);
    // With no pieces to show, the card keeps only its line with the surah and ayah.
    if (!html.isEmpty()) {
        auto* snippet = rich(rtlParagraph(html, 15 * m_scale * 1.8), card);
        snippet->setObjectName(QStringLiteral("tanzilSnippet"));
        column->addWidget(snippet);
    }
    // Lets clicks on the labels fall through to the card, where the filter is installed. It has to
    // run after the last child is added, or a later label would swallow clicks.
    for (QWidget* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->installEventFilter(this);
    return card;
}

// Handles only widgets that carry a placeIndex, and passes other events on to QWidget.
bool TanzilGroupView::eventFilter(QObject* watched, QEvent* event) {
    auto* card = qobject_cast<QWidget*>(watched);
    if (card && card->property("placeIndex").isValid() && m_group) {
        bool open = false;
        // A release counts only for the left button inside the card, so dragging off it before
        // letting go opens nothing.
        if (event->type() == QEvent::MouseButtonRelease)
            open = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   card->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::KeyPress) {
            open = isActivationKey(static_cast<QKeyEvent*>(event));
        }
        if (open) {
            const int index = card->property("placeIndex").toInt();
            if (index >= 0 && index < m_group->places.size() && m_onOpenAyah) {
                // A copy, so the place stays valid even if the callback gives this view another
                // group. The first ayah of the range is the one opened.
                const TanzilPlace place = m_group->places[index];
                m_onOpenAyah(place.surah, place.fromAyah);
            }
            // Ends the event here, so the card does not handle the same click or key press again.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
