/*
 * Builds the part of the recitation sheet where the passage is chosen, and turns taps, typed
 * numbers and picker results into changes of one RecitationPassage. readStart fills that passage
 * and the reader's page first, and readPageOffer then uses the page to find what a page repeat
 * would cover. Edits go through changeState, and rangeCard builds its widgets from the passage as
 * it stands at that moment. The pickers are coroutines that wait for a bottom sheet; a chosen
 * division is then resolved into ranges by looking up where it and the next one begin. Since the
 * sheet can go away during a wait, they test a Hosted guard before touching the card again.
 */
#include "features/quran_audio/recitation_passage_card.h"
#include "ui/widgets/text_colour.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/new_badge.h"
#include "core/study_marks/new_badges.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_icon_action.h"
#include "features/quran_audio/recitation_picker_body.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran_audio/recitation_views.h"
#include "ui/widgets/kit_divider.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RecitationPassageCard::RecitationPassageCard(QuranController& quran, QuranAudioDownloadController& downloads,
                                             QWidget* sheet, recitation_centre::Change change,
                                             std::function<void()> onRepeatPage)
    : m_quran(quran), m_downloads(downloads), m_host(sheet), m_change(std::move(change)),
      m_onRepeatPage(std::move(onRepeatPage)) {}

// Sets the starting passage from the reader's place, or from the ayah in play if that lies in the
// same surah. It must run before readPageOffer, which reads the page stored here.
void RecitationPassageCard::readStart(QuranAudioService* service) {
    m_readerPage = m_quran.currentPage.value();
    const QList<SurahModel>& list = m_quran.surahs.value();
    int surah = m_quran.currentSurahNumber.value();
    // A number outside 1 to 114 falls back to the first listed surah, or to surah 1 while the list
    // is empty.
    if (surah < 1 || surah > 114) surah = list.isEmpty() ? 1 : list.first().num;
    int ayah = 1;
    // The ayah in play counts only when playback is in the surah being shown; otherwise its number
    // would point into the wrong surah.
    if (service && service->currentState().surahNumber == surah) ayah = service->currentState().ayahNumber.value_or(1);
    const int count = ayahCountFor(surah);
    m_passage.surahNum = surah;
    m_passage.fromAyah = std::clamp(ayah, 1, count);
    // The span runs to the end of the surah: with ayah 255 of surah 2 in play and a count of 286,
    // it is 255 to 286.
    m_passage.toAyah = count;
}

QCoro::Task<void> RecitationPassageCard::readPageOffer() {
    // Taken before the wait and tested after it, because the read may finish when the card can no
    // longer be used.
    const recitation_centre::Hosted self(this, m_host);
    QList<QuranAudioRange> offer;
    try {
        QCoro::Task<QList<QuranAudioRange>> read = pageRepeatRanges(m_quran, m_readerPage);
        offer = co_await std::move(read);
    } catch (const std::exception&) {
        // A failed read counts as no offer. The page repeat is an extra, so the rest of the card
        // works without it and the user sees no error.
        offer.clear();
    }
    if (!self || offer.isEmpty()) co_return;
    // The offer arrives after the first build, so it is stored through changeState like an edit;
    // rangeCard adds the page row once the offer is there.
    changeState([&] { m_pageOffer = offer; });
}

// The result is at least 1, even for an unlisted surah or a listed count of 0. Callers use it as
// the upper bound of a clamp that starts at 1, which a 0 would break.
int RecitationPassageCard::ayahCountFor(int surah) const {
    for (const SurahModel& s : m_quran.surahs.value())
        if (s.num == surah) return std::max(1, s.ayahCount);
    return 1;
}

QString RecitationPassageCard::surahName(int surah) const {
    for (const SurahModel& s : m_quran.surahs.value())
        if (s.num == surah) return s.nameAr;
    // A surah missing from the list is shown by its number in the user's digits.
    return formatNumerals(QString::number(surah));
}

// Moves the passage to a surah the recitation has, if it lacks the current one. The first match in
// list order is taken whole, from ayah 1 to its end, and the passage stays as it is when no listed
// surah matches.
void RecitationPassageCard::anchorTo(const Recitation& recitation) {
    if (recitation.hasSurah(m_passage.surahNum)) return;
    for (const SurahModel& s : m_quran.surahs.value())
        if (recitation.hasSurah(s.num)) {
            changeState([&] { m_passage.moveToSurah(s.num, ayahCountFor(s.num)); });
            return;
        }
}

// Builds the mode selector and the card below it from the current passage. The returned widget has
// no parent yet, so the caller must place it in a layout or take ownership of it. ayahCount bounds
// the typed ayahs and feeds the count line.
QWidget* RecitationPassageCard::rangeCard(const Recitation& recitation, int ayahCount) {
    const auto inks = recitation_centre::SheetInks::of(m_host);
    const bool structured = m_passage.segmentMode != QuranAudioSegmentMode::ayahs;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The labels must stay in the order of QuranAudioSegmentMode, because the index is cast to and
    // from the enum: 0 is ayahs, 1 thumun, 2 hizb and 3 juz.
    auto* modes = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = {QCoreApplication::translate("RecitationPassage", "آيات"),
                   QCoreApplication::translate("RecitationPassage", "ثمن"),
                   QCoreApplication::translate("RecitationPassage", "حزب"),
                   QCoreApplication::translate("RecitationPassage", "جزء")},
        .selectedIndex = int(m_passage.segmentMode),
        .onChanged = [this](int index) { setSegmentMode(QuranAudioSegmentMode(index)); }});
    modes->setObjectName(QStringLiteral("segmentModes"));
    column->addWidget(modes);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("rangeCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the border and fill on the card itself; a bare rule would pass down to
    // the child widgets as well.
    card->setStyleSheet(QStringLiteral("#rangeCard { background: %1; border: 1px solid %2; border-radius: 18px; }")
                            .arg(inks.optionsFill().name(QColor::HexArgb), inks.hairline.name(QColor::HexArgb)));
    auto* rows = new QVBoxLayout(card);
    // One pixel on each side keeps the rows from covering the card's border.
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    const recitation_centre::Hosted self(this, m_host);
    // Copied so that the tap handler below holds the mode this header was built for.
    const QuranAudioSegmentMode mode = m_passage.segmentMode;
    // The header opens the picker that fits the mode. The pickers are coroutines and a tap handler
    // cannot wait for them, so they are started detached.
    auto* head = new RecitationTile(
        [self, structured, mode] {
            if (!self) return;
            if (structured)
                startDetached(self->pickStructuredSegment(mode));
            else
                startDetached(self->pickSurah());
        },
        Qt::transparent, {}, 16);
    head->setObjectName(QStringLiteral("rangeHeader"));
    head->setFocusPolicy(Qt::StrongFocus);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(14, 12, 14, 12);
    headRow->setSpacing(8);
    headRow->addWidget(recitationLabel(structured ? QCoreApplication::translate("RecitationPassage", "المقطع")
                                                  : QCoreApplication::translate("RecitationPassage", "السورة"),
                                       13, 800, inks.muted));
    headRow->addStretch(1);
    if (structured) {
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        // The title is missing between choosing a division mode and picking a division, and a
        // prompt to pick one takes its place. Both labels carry the same object name, so a lookup
        // finds whichever is shown.
        if (m_passage.segmentTitle) {
            auto* title = new QLabel;
            title->setText(*m_passage.segmentTitle);
            title->setFont(AppTextStyles::quranText(16, 1.35).font());
            setTextColour(title, inks.ink);
            title->setObjectName(QStringLiteral("segmentTitle"));
            names->addWidget(title, 0, Qt::AlignTrailing);
        } else {
            QLabel* prompt = recitationLabel(segmentPickerTitle(mode), 14, 800, inks.ink);
            prompt->setObjectName(QStringLiteral("segmentTitle"));
            names->addWidget(prompt, 0, Qt::AlignTrailing);
        }
        if (m_passage.segmentSubtitle)
            names->addWidget(recitationLabel(*m_passage.segmentSubtitle, 12, 800, inks.muted), 0, Qt::AlignTrailing);
        headRow->addLayout(names);
    } else {
        auto* glyph = new SurahNameGlyph(m_passage.surahNum, surahName(m_passage.surahNum), 15, inks.ink, 1.5);
        glyph->setObjectName(QStringLiteral("rangeSurah"));
        // Lets a tap on the name fall through to the header tile, which opens the picker.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        headRow->addWidget(glyph);
    }
    headRow->addWidget(new FaIcon(faSolid(0xF053), 11, inks.muted));
    rows->addWidget(head);
    if (structured) {
        rows->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
        // In a division mode these are the resolved ranges, empty until one is picked. The summary
        // then asks for a pick; otherwise it joins the start of the first range to the end of the
        // last, so 1:1–7 and 2:1–141 read as surah 1 ayah 1 to surah 2 ayah 141.
        const QList<QuranAudioRange> ranges = m_passage.effectiveRanges();
        QString summary;
        if (ranges.isEmpty())
            summary = QCoreApplication::translate("RecitationPassage", "اختر %1 لتحديد بداية المقطع ونهايته.")
                          .arg(segmentUnitWord(mode));
        else
            summary =
                QCoreApplication::translate("RecitationPassage", "من سورة %1 %2 إلى سورة %3 %4")
                    .arg(surahName(ranges.first().surah), formatNumerals(QString::number(ranges.first().fromAyah)),
                         surahName(ranges.last().surah), formatNumerals(QString::number(ranges.last().toAyah)));
        QLabel* line = recitationLabel(summary, 12.5, 600, inks.muted, true);
        line->setObjectName(QStringLiteral("segmentSummary"));
        line->setContentsMargins(14, 10, 14, 10);
        rows->addWidget(line);
    }
    rows->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
    // In a division mode both steppers are dimmed, and they show the span within the division's
    // first surah, not its full reach.
    rows->addWidget(ayahStepper(QCoreApplication::translate("RecitationPassage", "من آية"), m_passage.fromAyah, true,
                                structured, ayahCount));
    rows->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
    rows->addWidget(ayahStepper(QCoreApplication::translate("RecitationPassage", "إلى آية"), m_passage.toAyah, false,
                                structured, ayahCount));
    // A count of 1 is also what ayahCountFor gives for an unlisted surah, so the line is left out
    // then.
    if (ayahCount > 1) {
        QLabel* count = recitationLabel(QCoreApplication::translate("RecitationPassage", "السورة تحتوي على %1 آية")
                                            .arg(formatNumerals(QString::number(ayahCount))),
                                        12, 500, inks.muted, true);
        count->setObjectName(QStringLiteral("surahAyahCount"));
        count->setContentsMargins(14, 2, 14, 10);
        rows->addWidget(count);
    }
    // The page repeat needs ayahs mode, an offer that has arrived and is not empty, and a
    // recitation with ayah timings. pageRepeatRow relies on the offer not being empty.
    if (!structured && !m_pageOffer.isEmpty() && recitation.hasAyahTimings()) {
        rows->addWidget(new KitDivider(QStringLiteral("recitationSheet")));
        rows->addWidget(pageRepeatRow());
    }
    column->addWidget(card);
    return holder;
}

// Builds one end of the ayah range: a minus button, a field for typing and a plus button. isFirst
// picks the end that the handlers change and the object names that tell the two rows apart.
QWidget* RecitationPassageCard::ayahStepper(const QString& label, int value, bool isFirst, bool dimmed, int ayahCount) {
    const auto inks = recitation_centre::SheetInks::of(m_host);
    const QColor ink = inks.ink;
    auto* row = new QWidget;
    row->setObjectName(isFirst ? QStringLiteral("fromAyahRow") : QStringLiteral("toAyahRow"));
    // A division's rows show where it starts but are not played: the whole
    // row fades, not only its buttons.
    if (dimmed) {
        auto* fade = new QGraphicsOpacityEffect(row);
        fade->setOpacity(0.4);
        // The row takes ownership of the effect, which needs no deletion elsewhere.
        row->setGraphicsEffect(fade);
    }
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 4, 8, 4);
    line->setSpacing(0);
    line->addWidget(recitationLabel(label, 12.5, 800, inks.muted));
    line->addStretch(1);
    const recitation_centre::Hosted self(this, m_host);
    // Both stay empty in a dimmed row, so its buttons carry no action and a division cannot be
    // nudged by accident.
    std::function<void()> minus, plus;
    if (!dimmed) {
        minus = [self, isFirst] {
            if (self) self->nudgeAyah(-1, isFirst);
        };
        plus = [self, isFirst] {
            if (self) self->nudgeAyah(+1, isFirst);
        };
    }
    auto* less = new recitation_centre::IconAction(QCoreApplication::translate("RecitationPassage", "نقص"),
                                                   faSolid(0xF068), ink, minus);
    less->setObjectName(isFirst ? QStringLiteral("fromAyahMinus") : QStringLiteral("toAyahMinus"));
    line->addWidget(less);
    line->addSpacing(8);
    // The field gets the ayah count along with the value and reports through two handlers, one for
    // an ayah to store and one for input it turns down. The second leaves the passage unchanged
    // and only shows a message.
    auto* field = new RangeAyahField(
        value, ayahCount, label,
        [self, isFirst](int ayah) {
            if (self) self->setTypedAyah(ayah, isFirst);
        },
        [self](TypedAyahProblem problem) {
            if (self) self->rejectTypedAyah(problem);
        });
    field->setObjectName(isFirst ? QStringLiteral("fromAyahField") : QStringLiteral("toAyahField"));
    field->setFixedWidth(72);
    field->setFont(bodyFont(17, 900));
    // Fading alone would still let the user type, so the field is disabled as well.
    field->setEnabled(!dimmed);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 4px; color: %2; "
                       "background: transparent; } QLineEdit:focus { border: 1.6px solid %3; }")
            .arg(inks.hairline.name(QColor::HexArgb), ink.name(QColor::HexArgb),
                 recitationGold().name(QColor::HexArgb)));
    line->addWidget(field);
    line->addSpacing(8);
    auto* more = new recitation_centre::IconAction(QCoreApplication::translate("RecitationPassage", "زد"),
                                                   faSolid(0x2B), ink, plus);
    more->setObjectName(isFirst ? QStringLiteral("fromAyahPlus") : QStringLiteral("toAyahPlus"));
    line->addWidget(more);
    return row;
}

// Builds the row that offers to repeat the reader's page. The offer must not be empty here, since
// its first and last ranges are read without a check.
QWidget* RecitationPassageCard::pageRepeatRow() {
    const auto inks = recitation_centre::SheetInks::of(m_host);
    const recitation_centre::Hosted self(this, m_host);
    auto* tile = new RecitationTile(
        [self] {
            if (self) self->repeatPage();
        },
        Qt::transparent, {}, 16);
    tile->setObjectName(QStringLiteral("pageRepeatRow"));
    tile->setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new FaIcon(faSolid(0xF363), 15, recitationGold()), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(recitationLabel(QCoreApplication::translate("RecitationPassage", "كرر الصفحة %1")
                                            .arg(formatNumerals(QString::number(m_readerPage))),
                                        14, 800, inks.ink));
    titleRow->addWidget(NewBadge::tag(QStringLiteral("reader.pageRepeat")));
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    const QuranAudioRange first = m_pageOffer.first(), last = m_pageOffer.last();
    // Surah names appear only when the page crosses into another surah. A page holding 2:6–16
    // reads as ayah 6 to 16, while one that runs from one surah into the next names both.
    const QString span =
        first.surah == last.surah
            ? QCoreApplication::translate("RecitationPassage", "من الآية %1 إلى %2")
                  .arg(formatNumerals(QString::number(first.fromAyah)), formatNumerals(QString::number(last.toAyah)))
            : QCoreApplication::translate("RecitationPassage", "من %1 %2 إلى %3 %4")
                  .arg(surahName(first.surah), formatNumerals(QString::number(first.fromAyah)), surahName(last.surah),
                       formatNumerals(QString::number(last.toAyah)));
    QLabel* spanLabel = recitationLabel(span, 12, 500, inks.muted, true);
    spanLabel->setObjectName(QStringLiteral("pageRepeatSpan"));
    text->addWidget(spanLabel);
    row->addLayout(text, 1);
    // The repeat is in force as long as the passage holds page ranges; an ayah edit or a new mode
    // empties them and the tick turns back into an arrow. The property exposes the same state on
    // the tile.
    const bool inForce = !m_passage.pageRanges.isEmpty();
    tile->setProperty("inForce", inForce);
    row->addWidget(inForce ? new FaIcon(faSolid(0xF00C), 14, recitationGold())
                           : new FaIcon(faSolid(0xF053), 11, inks.muted));
    return tile;
}

// ---- Passage changes ----------------------------------------------------------

void RecitationPassageCard::setSegmentMode(QuranAudioSegmentMode mode) {
    changeState([&] { m_passage.setSegmentMode(mode); });
}

void RecitationPassageCard::nudgeAyah(int step, bool isFirst) {
    // The count belongs to the surah of the current passage and limits how far the step can go.
    const int count = ayahCountFor(m_passage.surahNum);
    changeState([&] { m_passage.nudgeAyah(step, isFirst, count); });
}

void RecitationPassageCard::setTypedAyah(int ayah, bool isFirst) {
    changeState([&] { m_passage.setTypedAyah(ayah, isFirst); });
}

// Only reports the wish: the badge is marked as opened and the callback given to the constructor
// does the rest. The passage is not changed here.
void RecitationPassageCard::repeatPage() {
    if (m_pageOffer.isEmpty()) return;
    markNewFeatureOpened(QStringLiteral("reader.pageRepeat"));
    m_onRepeatPage();
}

// Explains why a typed ayah was not taken. A number out of range gets the allowed span, and other
// problems get a plain request for a number.
void RecitationPassageCard::rejectTypedAyah(TypedAyahProblem problem) {
    const int count = ayahCountFor(m_passage.surahNum);
    // The count fills %2 in both places. For surah 2 with 286 ayahs the message names the surah,
    // gives 286 as its size and asks for a number from 1 to 286.
    const QString message =
        problem == TypedAyahProblem::outOfRange
            ? QCoreApplication::translate("RecitationPassage", "سورة %1 %2 آية، فاكتب رقمًا من %3 إلى %2.")
                  .arg(surahName(m_passage.surahNum), formatNumerals(QString::number(count)),
                       formatNumerals(QStringLiteral("1")))
            : QCoreApplication::translate("RecitationPassage", "اكتب رقم الآية.");
    AppToast::show(m_host, message, faSolid(0xF071));
}

// ---- Pickers ------------------------------------------------------------------

QCoro::Task<void> RecitationPassageCard::pickSurah() {
    const Recitation recitation = m_downloads.selectedRecitation();
    QList<SurahModel> offered;
    for (const SurahModel& s : m_quran.surahs.value())
        if (recitation.hasSurah(s.num)) offered << s;
    // With nothing to offer, no sheet is opened.
    if (offered.isEmpty()) co_return;
    const recitation_centre::Hosted self(this, m_host);
    const auto inks = recitation_centre::SheetInks::of(m_host);
    QList<recitation_centre::PickerRow> rows;
    for (const SurahModel& s : offered) {
        const QString number = formatNumerals(QString::number(s.num));
        const QString subtitle = QCoreApplication::translate("RecitationPassage", "%1 آية · %2")
                                     .arg(formatNumerals(QString::number(s.ayahCount)), s.revelationLabel());
        // Each row holds the value to return, the texts a search can match and a function that
        // builds its widget. The number is given in plain and in the user's digits so that either
        // can be typed. The builder captures copies, because it can run after this loop has ended.
        rows << recitation_centre::PickerRow{
            s.num, {QString::number(s.num), number, s.nameAr, s.nameEn}, [s, number, subtitle, inks] {
                auto* glyph = new SurahNameGlyph(s.num, s.nameAr, 15, inks.ink, 1.5);
                return recitation_centre::badgeRow(number, glyph, subtitle, inks);
            }};
    }
    QCoro::Task<QVariant> picker = AppModalBottomSheet::show(
        [rows](QWidget*) -> QWidget* {
            return new recitation_centre::PickerBody(
                QCoreApplication::translate("RecitationPassage", "اختر السورة"),
                QCoreApplication::translate("RecitationPassage", "ابحث باسم السورة أو رقمها"), rows);
        },
        m_host, [](const QWidget* context) { return recitation_centre::pickerHeight(context, 0.82, 0.76, 0.72); });
    const QVariant chosen = co_await std::move(picker);
    // An invalid value means the sheet closed without a choice, and the passage then stays as it
    // was.
    if (!self || !chosen.isValid()) co_return;
    const int surah = chosen.toInt();
    const int count = self->ayahCountFor(surah);
    self->changeState([&] { self->m_passage.pickSurah(surah, count); });
}

// Named outside any function: the picking coroutine's frame, a class of the
// program, holds a list of them.
namespace structured_segments {

// One juz, hizb or thumn the picker offers.
struct Entry {
    // The number the picker returns. Its meaning follows the mode, and resolveStructuredSegment
    // has to search by the same field: juz, hizb or the thumn's id.
    int number;
    // The name may be blank, in which case the label stands in for it.
    QString name, label;
};

}  // namespace structured_segments

// Lets the user pick a juz, hizb or thumn and hands its number on to be resolved. The passage
// keeps its earlier state until the resolving has succeeded.
QCoro::Task<void> RecitationPassageCard::pickStructuredSegment(QuranAudioSegmentMode mode) {
    using structured_segments::Entry;
    QList<Entry> entries;
    // A juz or hizb is listed by its first thumn, which supplies the opening words shown as its
    // name.
    if (mode == QuranAudioSegmentMode::juz)
        for (const ThumunModel& t : m_quran.firstThumnPerJuz())
            entries << Entry{t.juz, t.name, partitionLabel(mode, t.juz)};
    else if (mode == QuranAudioSegmentMode::hizb)
        for (const ThumunModel& t : m_quran.firstThumnPerHizb())
            entries << Entry{t.hizb, t.name, partitionLabel(mode, t.hizb)};
    else
        for (const ThumunModel& t : m_quran.allThumuns()) entries << Entry{t.id, t.name, partitionLabel(mode, t.id)};
    if (entries.isEmpty()) co_return;
    const recitation_centre::Hosted self(this, m_host);
    const auto inks = recitation_centre::SheetInks::of(m_host);
    QList<recitation_centre::PickerRow> rows;
    for (const Entry& e : entries) {
        const QString number = formatNumerals(QString::number(e.number));
        rows << recitation_centre::PickerRow{
            e.number, {QString::number(e.number), number, e.name, e.label}, [e, number, inks] {
                // A blank name would leave the row without a title, so the label is used there
                // too.
                auto* title = new QLabel(e.name.trimmed().isEmpty() ? e.label : e.name);
                title->setFont(AppTextStyles::quranText(16, 1.45).font());
                setTextColour(title, inks.ink);
                return recitation_centre::badgeRow(number, title, e.label, inks);
            }};
    }
    const QString title = segmentPickerTitle(mode);
    const QString hint =
        QCoreApplication::translate("RecitationPassage", "ابحث بالرقم أو بداية %1").arg(segmentUnitWord(mode));
    QCoro::Task<QVariant> picker = AppModalBottomSheet::show(
        [rows, title, hint](QWidget*) -> QWidget* { return new recitation_centre::PickerBody(title, hint, rows); },
        m_host, [](const QWidget* context) { return recitation_centre::pickerHeight(context, 0.84, 0.78, 0.74); });
    const QVariant chosen = co_await std::move(picker);
    if (!self || !chosen.isValid()) co_return;
    // The sheet returns only a number; where the division starts and ends is still to be read.
    QCoro::Task<void> resolve = self->resolveStructuredSegment(mode, chosen.toInt());
    co_await std::move(resolve);
}

// Turns division n into ranges and applies them. The start is where the division opens, and the
// end is the ayah before the next one opens. If the division is not found or its opening cannot be
// resolved, the passage is left alone.
QCoro::Task<void> RecitationPassageCard::resolveStructuredSegment(QuranAudioSegmentMode mode, int n) {
    const recitation_centre::Hosted self(this, m_host);
    QuranController& quran = m_quran;
    // Reads through this card, so it may be called after a wait only once self has been tested.
    const AyahCountOf countOf = [this](int surah) { return ayahCountFor(surah); };
    std::pair<int, int> start, end;
    QString title;
    const QString label = partitionLabel(mode, n);
    if (mode == QuranAudioSegmentMode::juz) {
        QCoro::Task<QList<JuzStartRow>> read = quran.getJuzStarts();
        const QList<JuzStartRow> rows = co_await std::move(read);
        if (!self) co_return;
        // Found by its number and not by position, so the rows need not begin at juz 1. They do
        // have to be in order, because the next row is taken as the next juz.
        int at = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).num == n) {
                at = i;
                break;
            }
        if (at < 0) co_return;
        start = {rows.at(at).surahNum, rows.at(at).ayahNum};
        // If juz 2 starts at 2:142, juz 1 ends at 2:141. The last row has no successor and runs to
        // the end of surah 114.
        end = at + 1 < rows.size() ? previousAyah(rows.at(at + 1).surahNum, rows.at(at + 1).ayahNum, countOf)
                                   : std::pair<int, int>{114, ayahCountFor(114)};
        // The label serves as title unless the juz's first thumn has a name that is not blank.
        title = label;
        for (const ThumunModel& t : quran.firstThumnPerJuz())
            if (t.juz == n && !t.name.trimmed().isEmpty()) {
                title = t.name.trimmed();
                break;
            }
    } else {
        // The list has one entry per hizb or per thumn, so the entry after the match marks the end
        // in both modes.
        const QList<ThumunModel> list =
            mode == QuranAudioSegmentMode::hizb ? quran.firstThumnPerHizb() : quran.allThumuns();
        int at = -1;
        for (int i = 0; i < list.size(); ++i)
            if ((mode == QuranAudioSegmentMode::hizb ? list.at(i).hizb : list.at(i).id) == n) {
                at = i;
                break;
            }
        if (at < 0) co_return;
        QCoro::Task<std::optional<ThumnOpeningLocation>> opening = quran.resolveThumnOpeningLocation(list.at(at));
        const std::optional<ThumnOpeningLocation> open = co_await std::move(opening);
        if (!self || !open) co_return;
        start = {open->surah, open->ayah};
        // The end of the last surah is the starting value. It stands for the last entry in the
        // list, and also when the next opening yields no place.
        end = {114, ayahCountFor(114)};
        if (at + 1 < list.size()) {
            QCoro::Task<std::optional<ThumnOpeningLocation>> nextOpening =
                quran.resolveThumnOpeningLocation(list.at(at + 1));
            const std::optional<ThumnOpeningLocation> next = co_await std::move(nextOpening);
            // The second wait needs its own test, since the card may have gone after the first one
            // passed.
            if (!self) co_return;
            if (next) end = previousAyah(next->surah, next->ayah, countOf);
        }
        title = list.at(at).name.trimmed().isEmpty() ? label : list.at(at).name.trimmed();
    }
    // If two neighbours open at the same ayah, the end falls before the start: 2:26 to 2:25 gives
    // no range, and nothing is applied.
    const QList<QuranAudioRange> ranges = rangesBetween(start, end, countOf);
    if (ranges.isEmpty()) co_return;
    // Mode, titles, ranges and ayahs are set in one change, so the sheet does not show a
    // half-resolved division.
    self->changeState([&] { self->m_passage.applyResolvedSegment(mode, label, title, ranges, countOf); });
}
