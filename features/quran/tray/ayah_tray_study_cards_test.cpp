// The tray's language, readings, word book, sayings and encyclopedia cards
// as the tray builds them from what its loads answer.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/services/registry.h"
#include "ui/theme/reduced_motion.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/sayings_pack.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/tafsir/tafsir_tray_card.h"
#include "features/study_cards/translation_tray_card.h"
#include "features/quran/tray/tray_tools.h"
#include "features/study_cards/saying_section_view.h"
#include "features/study_cards/sayings_download_panel.h"
#include "features/study_cards/study_note_card.h"
#include "features/study_tools/browse_material.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <coroutine>
#include <map>
#include <set>

namespace {

using T = TrayTool;
using L = TrayLoader;

// Loads that answer what the test set once their gate opens.
struct Gate {
    // Loads suspended on this gate, in the order they arrived.
    std::vector<std::coroutine_handle<>> waiting;
    void open() {
        // The list is emptied before anyone is resumed. A resumed load can lead to a new one that
        // waits on this same gate, and pushing into the vector being walked would invalidate the
        // loop. Such a newcomer waits for the next open().
        auto now = std::move(waiting);
        waiting.clear();
        for (auto h : now) h.resume();
    }
};
// Awaiting this always suspends, even if the gate was opened earlier. A gate does not stay open:
// open() releases those waiting at that moment and no later ones.
struct GateWait {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
    void await_resume() const noexcept {}
};

// What the loads of one test answer. A load named in slowLoads waits on slow and the others on
// gate, so a test can hold one back while the rest settle. One named in missing throws instead of
// answering.
struct Answers {
    Gate gate, slow;
    std::set<L> slowLoads;
    std::set<L> missing;
    std::map<L, TrayAnswer> answers;
};

// The pointer is kept across the suspension, so the Answers must outlive each load that is still
// waiting.
QCoro::Task<TrayAnswer> answerOf(Answers* a, L which) {
    // The gate is chosen when the load starts, while missing and answers are read after it
    // resumes. A test may therefore still change an answer between starting a load and opening its
    // gate, but not which gate it waits on.
    co_await GateWait{a->slowLoads.count(which) ? &a->slow : &a->gate};
    if (a->missing.count(which)) throw TrayStoreMissing{};
    // A load the test gave no answer for returns a default TrayAnswer, which the cards treat as an
    // ayah with nothing to show.
    const auto it = a->answers.find(which);
    co_return it == a->answers.end() ? TrayAnswer{} : it->second;
}

// Packs a list as a load would, with its length as the count: four SarfEntry items give a count of
// 4.
template <typename List>
TrayAnswer listOf(const List& list) {
    return {QVariant::fromValue(list), static_cast<int>(list.size())};
}

// Attached to a note, this makes it a talk: the cards count it as a clip and not as a written
// note.
const StudyNoteMedia kVideo{QStringLiteral("youtube"), QStringLiteral("https://www.youtube.com/embed/x"), std::nullopt};

// Comparing the result with a one-item list checks two things at once, the wording and that
// exactly one label under root has that name.
QStringList texts(QWidget* root, const QString& name) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(name)) out << l->text();
    return out;
}

// A tray over a phone-sized area, its loads served by answerOf. The usual order in a test is to
// fill answers, call open(), open a gate and then look at the cards.
class AyahTrayStudyCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rooms offer their cards as their modules do at start-up.
        offerTafsirTrayCard(Registry::instance());
        offerStudyTrayCards(Registry::instance());
        // The global pointer refers to a member of this fixture, so TearDown clears it before the
        // store is destroyed.
        Preferences::setInstance(&store);
        TrayTools::resetForTesting();
        AyahTrayCards::resetForTesting();
        // With motion reduced, changes land at once and the checks need no waiting. The tab test
        // switches this itself for the case that is about the animation.
        setReducedMotionForTesting(true);
        // open() hands this size to the tray.
        area.resize(393, 852);
        area.show();
    }
    void TearDown() override {
        // Both gates are opened while the tray and answers still exist, so that no load is left
        // suspended with a pointer into a fixture that is about to go.
        answers.gate.open();
        answers.slow.open();
        // The tray goes before the registry entry and the preferences that were in place while it
        // lived.
        tray.reset();
        // Only the sayings test registers a pack. Removing it after each test keeps it from
        // reaching the next one.
        Registry::instance().remove<SayingsPack>(true);
        setReducedMotionForTesting(std::nullopt);
        AyahTrayCards::resetForTesting();
        TrayTools::resetForTesting();
        Preferences::setInstance(nullptr);
    }

    // Builds the tray on surah 2, ayah 5. Tests open the gate straight after this returns, so they
    // rely on the loads having reached it by then; a load that started later would stay waiting.
    AyahActionCarouselOverlay* open() {
        TrayContentSources s;
        // The source ignores the ayah it is asked about. Moving the tray to another ayah gives a
        // different answer only if the test changed answers first.
        for (L which : trayLoaderOrder()) s[which] = [this, which](TrayAyah) { return answerOf(&answers, which); };
        AyahTrayConfig c;
        c.size = QSizeF(area.size());
        c.ayahRect = QRectF(40, 300, 310, 60);
        c.anchor = c.ayahRect.center();
        c.surah = 2;
        c.ayah = 5;
        c.ayahLabel = QStringLiteral("الآية");
        c.ayahText = ayahText;
        tray = std::make_unique<AyahActionCarouselOverlay>(c, &area, s);
        return tray.get();
    }
    // The card of a tool, built from the tray's present state.
    QWidget* card(T tool) {
        // Opening the tool makes its page current, which is why currentPage() then finds the right
        // widget. Events are run in between so that queued work on the page is done before it is
        // read.
        tray->openTool(tool);
        QCoreApplication::processEvents();
        return tray->carousel()->pageWidget(tray->currentPage());
    }
    QString emptyText(T tool) {
        // A card without the empty face gives an empty string, so a comparison fails with readable
        // text instead of a crash on a null label.
        auto* l = card(tool)->findChild<QLabel*>(QStringLiteral("tray-card-empty-text"));
        return l ? l->text() : QString();
    }
    bool has(T tool, const char* name) { return card(tool)->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr; }
    // The tray with one word of the word book and no word meanings, shown
    // on the merged words card; its page.
    int openTheWordsCard() {
        // The entry's second form equals the word itself and its level is 2; the merged card test
        // depends on both.
        answers.answers[L::nuzha] =
            listOf(QList<NuzhaEntry>{{2, QStringLiteral("رَيْب"), QStringLiteral("رَيْب"), QStringLiteral("شك")}});
        open();
        answers.gate.open();
        // Tool indexes start at 0 and card pages at 1. A tool without a card has index -1, which
        // gives page 0, so the callers check for a page above 0 before using it.
        const int page = static_cast<int>(tray->cardTools().indexOf(T::wordMeanings)) + 1;
        if (page > 0) tray->jumpToCard(page);
        return page;
    }

    // Declared before store, which keeps its file in here. Members are destroyed in reverse, so
    // the directory outlives the store.
    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
    QWidget area;
    // Declared before tray, so the answers outlive the overlay whose sources point at them.
    Answers answers;
    // Copied into the config by open(), so a test that needs other text sets it before that call.
    QString ayahText = QStringLiteral("نص الآية");
    // Declared after area, which is handed to it as parent. If area were destroyed first it would
    // delete the overlay as its child, and this pointer would then delete it again.
    std::unique_ptr<AyahActionCarouselOverlay> tray;
};

TEST_F(AyahTrayStudyCardsTest, WithNothingForTheAyahEachCardSaysSoInItsOwnWords) {
    // Every other load is left without an answer, which stands for an installed store that has
    // nothing on the ayah.
    answers.missing = {L::wordMeanings};
    open();
    // Checked while the gate is still closed: a load that has not answered must show the spinner
    // and not claim that the ayah has nothing.
    EXPECT_TRUE(has(T::irab, "tray-card-loading"));
    answers.gate.open();
    // Five of the tools share one general sentence; the rest word it for their own content.
    const struct {
        T tool;
        const char* message;
    } cases[] = {
        {T::irab, "لا يتوفر إعراب لهذه الآية"},
        {T::sarf, "لا يتوفر إعراب لهذه الآية في قاعدة البيانات"},
        {T::balagha, "لم تُرصد ملاحظات بلاغية لهذه الآية في قاعدة البيانات"},
        {T::topics, "لا تتوفر مواضيع مُصنَّفة لهذه الآية في قاعدة البيانات"},
        {T::waqafat, "لا تتوفر وقفات لهذه الآية في قاعدة البيانات"},
        {T::corpus, "لا يوجد لهذه الآية"},
        {T::qiraat, "لا يذكر المصدر في هذه الآية خلافًا في فرش الحروف"},
        {T::nuzha, "لا يذكر الكتاب من غريب هذه الآية شيئًا"},
        {T::qa, "لا يوجد لهذه الآية"},
        {T::fatwas, "لا يوجد لهذه الآية"},
        {T::ahkam, "لا يوجد لهذه الآية"},
        {T::nasekh, "لا يوجد لهذه الآية"},
        {T::surahInfo, "لا تتوفر معلومات عن هذه السورة"},
    };
    // Besides its sentence, an empty card must not offer controls that act on content: no full
    // screen, no copy and no count.
    for (const auto& c : cases) {
        EXPECT_EQ(emptyText(c.tool), QString::fromUtf8(c.message)) << trayToolName(c.tool).toStdString();
        QWidget* w = card(c.tool);
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("tray-card-expand"))) << trayToolName(c.tool).toStdString();
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("tray-card-copy"))) << trayToolName(c.tool).toStdString();
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("tray-card-count"))) << trayToolName(c.tool).toStdString();
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("tray-card-face"))) << "no stand-in face";
    }
    // A study database that cannot be opened is not an empty answer.
    QWidget* meanings = card(T::wordMeanings);
    // The missing store leads to a different face with its own title, so looking for the empty
    // text would not find it.
    EXPECT_TRUE(meanings->findChild<QWidget*>(QStringLiteral("tray-card-unavailable")));
    EXPECT_EQ(texts(meanings, QStringLiteral("tray-card-unavailable-title")),
              QStringList{QStringLiteral("بيانات الكلمات غير متوفرة بعد")});
}

// Without the study database (or the corpus) the encyclopedia's cards say
// what is not installed; with it, an empty list is an ayah with nothing.
TEST_F(AyahTrayStudyCardsTest, TheEncyclopediaCardsSayWhatIsNotInstalled) {
    // The encyclopedia's cards share one load. It does not throw when a database is absent but
    // answers with these flags, since the study database and the corpus can be missing separately.
    QVariantMap extras;
    extras.insert(QStringLiteral("studyMissing"), true);
    extras.insert(QStringLiteral("corpusMissing"), true);
    // The count is above zero on purpose: the flags have to decide what the cards say, whatever
    // the count is.
    answers.answers[L::studyExtras] = {extras, 5};
    open();
    answers.gate.open();
    const struct {
        T tool;
        const char* message;
    } cases[] = {
        {T::qa, "الأسئلة والأجوبة غير مثبّتة على هذا الجهاز."},
        {T::fatwas, "الفتاوى غير مثبّتة على هذا الجهاز."},
        {T::ahkam, "أحكام القرآن غير مثبّتة على هذا الجهاز."},
        {T::nasekh, "الناسخ والمنسوخ غير مثبّت على هذا الجهاز."},
        {T::surahInfo, "معلومات السور غير مثبّتة على هذا الجهاز."},
        {T::corpus, "تحليل الكلمات غير مثبّت على هذا الجهاز."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emptyText(c.tool), QString::fromUtf8(c.message)) << trayToolName(c.tool).toStdString();
}

TEST_F(AyahTrayStudyCardsTest, AnIrabBookThatIsNotInstalledIsNotAnAnswerAboutTheAyah) {
    // The load throws here. In the first test it answered with nothing, and the same card said
    // that this ayah has no i'rab; the two cases must not read alike.
    answers.missing = {L::irab};
    open();
    answers.gate.open();
    EXPECT_EQ(emptyText(T::irab), QStringLiteral("كتب الإعراب غير مثبّتة على هذا الجهاز."));
}

// A store that is not installed is no answer about the ayah: each card
// names what is missing in the one sentence every card uses, and offers no
// count, copy or full-screen reading of nothing.
TEST_F(AyahTrayStudyCardsTest, ACardWhoseStoreIsNotInstalledSaysWhatIsMissing) {
    // Tool and load are listed separately because their names can differ: the topics card is fed
    // by the ayahTopics load.
    const struct {
        T tool;
        L load;
        const char* message;
    } cases[] = {
        {T::sarf, L::sarf, "كتب مشكل الإعراب غير مثبّتة على هذا الجهاز."},
        {T::balagha, L::balagha, "الملاحظات البلاغية غير مثبّتة على هذا الجهاز."},
        {T::topics, L::ayahTopics, "مواضيع الآيات غير مثبّتة على هذا الجهاز."},
        {T::waqafat, L::waqafat, "الوقفات غير مثبّتة على هذا الجهاز."},
        {T::qiraat, L::qiraat, "القراءات غير مثبّتة على هذا الجهاز."},
    };
    // The stores are all marked missing before the one tray is opened, so a single run covers
    // every case.
    for (const auto& c : cases) answers.missing.insert(c.load);
    open();
    answers.gate.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(trayToolName(c.tool).toStdString());
        EXPECT_EQ(emptyText(c.tool), QString::fromUtf8(c.message));
        QWidget* w = card(c.tool);
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("tray-card-expand")));
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("tray-card-count")));
    }
}

// The counts on these cards are of distinct books, notes or words and not of raw entries, so the
// data below repeats some of them on purpose.
TEST_F(AyahTrayStudyCardsTest, LanguageCardsCountTheirContentAndOpenItFullScreen) {
    // The doubled backslash puts the two characters backslash and n into the text, not a real
    // newline. The card has to turn that pair into a line break, which is checked below.
    answers.answers[L::irab] = {QVariant(QStringLiteral("مبتدأ\\nخبر")), 1};
    // Four entries from three books, the first book appearing twice. The card must show four
    // entries but count 3 books.
    QList<SarfEntry> sarf;
    for (const char* book : {"كتاب أ", "كتاب ب", "كتاب أ", "كتاب ج"})
        sarf << SarfEntry{QStringLiteral("نص"), QString::fromUtf8(book), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt};
    // Only this entry covers a range, so exactly one passage label is expected, reading from 5 to
    // 7.
    sarf[1].fromAyah = 5;
    sarf[1].toAyah = 7;
    answers.answers[L::sarf] = listOf(sarf);
    // Two written notes name a book and two talks do not. That gives two notes and two clips in
    // the count, and two source labels.
    BalaghaNote written;
    written.text = QStringLiteral("ملاحظة مكتوبة");
    written.bookName = QStringLiteral("كتاب");
    BalaghaNote talk;
    talk.text = QStringLiteral("مقطع");
    talk.media = {kVideo};
    answers.answers[L::balagha] = listOf(QList<BalaghaNote>{written, written, talk, talk});
    // The first two entries are one word with and without vowel marks, so three entries count as
    // two words. They also share a book, whose chip is cut to its short name, while the entry
    // without a book gets the general source chip.
    answers.answers[L::wordMeanings] = listOf(QList<WordMeaning>{
        {QStringLiteral("رَيْبَ"), QStringLiteral("شك"), QStringLiteral("غريب القرآن في كذا"), std::nullopt},
        {QStringLiteral("ريب"), QStringLiteral("شك"), QStringLiteral("غريب القرآن في كذا"), std::nullopt},
        {QStringLiteral("هدى"), QStringLiteral("رشاد"), std::nullopt, std::nullopt}});
    // A single segment would only repeat the word, so no segment line is expected. Of the two
    // relations, the first has no chapter to open and the second has chapter 4.
    CorpusWord word{
        QStringLiteral("ذَٰلِكَ"),
        QStringLiteral("اسم"),
        QStringLiteral("ذلك"),
        std::nullopt,
        QStringLiteral("اسم إشارة"),
        {CorpusSegment{QStringLiteral("ذا"), QStringLiteral("اسم"), std::nullopt}},
        {CorpusRelation{std::nullopt, QStringLiteral("مبتدأ")}, CorpusRelation{4, QStringLiteral("إشارة")}}};
    QVariantMap extras;
    extras.insert(QStringLiteral("corpusWords"), QVariant::fromValue(QList<CorpusWord>{word}));
    answers.answers[L::studyExtras] = {extras, 1};
    open();
    answers.gate.open();

    QWidget* irab = card(T::irab);
    ASSERT_TRUE(irab->findChild<QWidget*>(QStringLiteral("tray-card-copy")));
    // Asserted, as the next check reads through this pointer.
    ASSERT_TRUE(irab->findChild<QLabel*>(QStringLiteral("tray-irab-text")));
    EXPECT_TRUE(
        irab->findChild<QLabel*>(QStringLiteral("tray-irab-text"))->text().contains(QStringLiteral("مبتدأ<br>خبر")));
    EXPECT_TRUE(
        irab->findChild<QLabel*>(QStringLiteral("tray-irab-source"))->text().startsWith(QStringLiteral("المصدر: ")));
    EXPECT_TRUE(irab->findChild<QWidget*>(QStringLiteral("tray-card-expand")));
    // The i'rab is the head of a merged card: its tab names it.
    EXPECT_TRUE(irab->findChild<QWidget*>(QStringLiteral("tray-merged-tabs")));
    EXPECT_FALSE(irab->findChild<QLabel*>(QStringLiteral("tray-card-title")));

    QWidget* difficult = card(T::sarf);
    // Books are counted here and entries on the next line: 3 against 4.
    EXPECT_EQ(texts(difficult, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("3 كتب")});
    EXPECT_EQ(difficult->findChildren<QWidget*>(QStringLiteral("tray-sarf-entry")).size(), 4);
    EXPECT_EQ(texts(difficult, QStringLiteral("tray-sarf-passage")), QStringList{QStringLiteral("الآيات من 5 إلى 7")});

    // Written notes, then the talks under one label.
    QWidget* balagha = card(T::balagha);
    EXPECT_EQ(balagha->findChildren<QWidget*>(QStringLiteral("tray-talks-label")).size(), 1);
    EXPECT_EQ(texts(balagha, QStringLiteral("tray-card-count")),
              QStringList{QStringLiteral("فائدتان بلاغيتان · مقطعان")});
    EXPECT_EQ(texts(balagha, QStringLiteral("tray-balagha-source")).size(), 2);

    QWidget* meanings = card(T::wordMeanings);
    EXPECT_EQ(texts(meanings, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("كلمتان")});
    QStringList chips;
    for (QAbstractButton* b : meanings->findChildren<QAbstractButton*>(QStringLiteral("tray-meaning-book")))
        chips << b->text();
    EXPECT_EQ(chips, (QStringList{QStringLiteral("غريب القرآن"), QStringLiteral("مصدر")}));

    QWidget* corpus = card(T::corpus);
    EXPECT_EQ(texts(corpus, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("كلمة واحدة")});
    EXPECT_FALSE(corpus->findChild<QLabel*>(QStringLiteral("tray-corpus-segments"))) << "one segment shows no line";
    EXPECT_TRUE(corpus->findChild<QWidget*>(QStringLiteral("tray-corpus-footer")));
    const auto relations = corpus->findChildren<QAbstractButton*>(QStringLiteral("tray-corpus-relation"));
    // The size is asserted before the list is indexed.
    ASSERT_EQ(relations.size(), 2);
    EXPECT_EQ(relations[0]->focusPolicy(), Qt::NoFocus) << "a relation without a chapter is not a control";
    EXPECT_EQ(relations[1]->focusPolicy(), Qt::StrongFocus);
}

// A similar ayah is marked where it shares a run of words with the card's
// ayah, word for word; one that shares only single words is not marked.
TEST_F(AyahTrayStudyCardsTest, ASimilarAyahMarksOnlyTheWordsItSharesInARow) {
    // This text carries vowel marks and the similar ayat below do not, so a match is found only if
    // the words are compared without their marks.
    ayahText = QStringLiteral("أُولَٰئِكَ عَلَىٰ هُدًى مِنْ رَبِّهِمْ وَأُولَٰئِكَ هُمُ الْمُفْلِحُونَ");
    // The first entry ends with five words that also stand in a row in the card's ayah. The second
    // has two of its words, but they stand apart, so there is no run to mark.
    const QList<SimilarAyahEntry> entries{
        {31, 4, QStringLiteral("الذين يقيمون الصلاة أولئك على هدى من ربهم"), QStringLiteral("لقمان")},
        {2, 39, QStringLiteral("هم فيها خالدون أولئك"), QStringLiteral("البقرة")}};
    QVariantMap similar;
    similar.insert(QStringLiteral("entries"), QVariant::fromValue(entries));
    answers.answers[L::mutashabihat] = {similar, int(entries.size())};
    open();
    answers.gate.open();

    // The marking colour as it is written in the label's rich text, with the alpha part first.
    const QString marked = QStringLiteral("#ffcc2222");
    // Keyed by the ayah number each tile carries, so the checks do not depend on the order of the
    // tiles.
    std::map<int, QString> textOf;
    for (QWidget* tile : card(T::mutashabihat)->findChildren<QWidget*>(QStringLiteral("tray-similar-ayah")))
        textOf[tile->property("ayah").toInt()] = tile->findChild<QLabel*>(QStringLiteral("tray-similar-text"))->text();
    ASSERT_EQ(textOf.size(), 2u);
    const QString run = textOf[4];
    const qsizetype at = run.indexOf(marked);
    ASSERT_GE(at, 0) << run.toStdString();
    // One coloured span covers the whole run; five separately coloured words would give a count of
    // 5.
    EXPECT_EQ(run.count(marked), 1);
    // Skips to the end of the tag that sets the colour and reads up to the next tag, which gives
    // exactly the marked words.
    const qsizetype from = run.indexOf(QLatin1Char('>'), at) + 1;
    EXPECT_EQ(run.mid(from, run.indexOf(QLatin1Char('<'), from) - from), QStringLiteral("أولئك على هدى من ربهم"));
    EXPECT_LT(run.indexOf(QStringLiteral("الذين يقيمون الصلاة")), at) << "the words before the run stay unmarked";
    EXPECT_FALSE(textOf[39].contains(marked)) << textOf[39].toStdString();
}

TEST_F(AyahTrayStudyCardsTest, TheTenReadingsReplaceTheGroupedViewEvenWhileItLoads) {
    // Opening the main gate leaves this load waiting, while the batch that carries the ten
    // readings answers.
    answers.slowLoads = {L::qiraat};
    // Three readings of two words, for the grouped view at the end of the test.
    answers.answers[L::qiraat] =
        listOf(QList<QiraaEntry>{{QStringLiteral("ملك"), QStringLiteral("بالألف"), QStringLiteral("عاصم")},
                                 {QStringLiteral("ملك"), QStringLiteral("بغير ألف"), QStringLiteral("نافع")},
                                 {QStringLiteral("يوم"), QStringLiteral("بالرفع"), QStringLiteral("الكل")}});
    // Builds one word entry with two statements about Qalun, one unjoined and one joined, and two
    // rows of which the second names him. The expected numbers below follow from this shape.
    const auto entry = [](int number, const char* kind, std::optional<ReadingTier> tier) {
        QiraaAshrWord w;
        w.text = QStringLiteral("ملك");
        w.kind = QString::fromLatin1(kind);
        w.word = number;
        w.reading.tier = tier;
        w.reading.qalun = {QalunReading{QStringLiteral("farsh"), false, {}, QStringLiteral("بغير ألف"), std::nullopt},
                           QalunReading{QStringLiteral("farsh"), true, {}, QStringLiteral("موصولًا"), std::nullopt}};
        w.rows = {QiraaAshrRow{QStringLiteral("الباقون"), {QStringLiteral("حفص عن عاصم")}, QStringLiteral("بالألف")},
                  QiraaAshrRow{QStringLiteral("نافع"), {QStringLiteral("قالون عن نافع")}, QStringLiteral("بغير ألف")}};
        return w;
    };
    QVariantMap extras;
    // Word 4 comes twice, once for each kind, and word 6 has no tier. So there are three entries
    // and three Qalun rows, but only two entries of the word kind to show his unjoined statement,
    // and one to show a tier.
    extras.insert(
        QStringLiteral("qiraatAshr"),
        QVariant::fromValue(QList<QiraaAshrWord>{entry(4, "word", ReadingTier::farsh),
                                                 entry(4, "two", ReadingTier::farsh), entry(6, "word", std::nullopt)}));
    answers.answers[L::studyExtras] = {extras, 1};
    open();
    answers.gate.open();
    // Makes sure the grouped load is still pending; without that, the missing spinner below would
    // prove nothing.
    ASSERT_TRUE(tray->load(L::qiraat).loading);
    QWidget* ten = card(T::qiraat);
    EXPECT_EQ(ten->findChildren<QWidget*>(QStringLiteral("tray-qiraat-entry")).size(), 3);
    EXPECT_FALSE(ten->findChild<QWidget*>(QStringLiteral("tray-card-loading")));
    EXPECT_EQ(texts(ten, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("3 كلمات")})
        << "a word of both kinds counts twice";
    // The tier once, under the word's own entry; the untiered word shows none.
    EXPECT_EQ(texts(ten, QStringLiteral("tray-reading-tier")), QStringList{QStringLiteral("يقرؤها قالون بخلاف حفص")});
    EXPECT_EQ(texts(ten, QStringLiteral("tray-qiraat-qalun")).size(), 2) << "the unjoined statement of each word entry";
    EXPECT_EQ(ten->findChildren<QWidget*>(QStringLiteral("tray-qiraat-row-qalun")).size(), 3);
    EXPECT_EQ(texts(ten, QStringLiteral("tray-qiraat-qalun-badge")).size(), 3);
    EXPECT_TRUE(ten->findChild<QWidget*>(QStringLiteral("tray-card-expand")));

    // Without them, the grouped view once its own load answers; its count
    // keeps plain digits and the bare noun.
    answers.answers.erase(L::studyExtras);
    // Loads choose their gate as they start, so this must come before setConfig for the new qiraat
    // load to wait on the main gate.
    answers.slowLoads.clear();
    // Moving to another ayah makes the tray ask its sources again. The answers for the old ayah
    // would otherwise stay on the cards.
    tray->setConfig([&] {
        AyahTrayConfig c = tray->config();
        c.ayah = 6;
        return c;
    }());
    // The gate has to be opened again, as the first opening released only the loads of the
    // previous ayah.
    answers.gate.open();
    QWidget* grouped = card(T::qiraat);
    // The first two readings belong to the same word, so three readings make a count of 2 words.
    EXPECT_EQ(texts(grouped, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("2 كلمة")});
    EXPECT_EQ(grouped->findChildren<QWidget*>(QStringLiteral("tray-qiraat-word")).size(), 2);
    EXPECT_EQ(grouped->findChildren<QWidget*>(QStringLiteral("tray-qiraat-reading")).size(), 3);
}

// Goes through three states of one card by moving the tray from ayah to ayah: not installed,
// installed with sayings, and installed with none here.
TEST_F(AyahTrayStudyCardsTest, TheSayingsCardOffersTheDownloadUntilItsLoadFindsTheDatabase) {
    // The pack outlives the test: its catalogue request may still be on its
    // way when the test ends.
    static std::vector<std::shared_ptr<SayingsPack>> kept;
    // The static list holds a reference of its own, so removing the pack from the registry in
    // TearDown does not destroy it. The server address is on the local machine, so nothing is
    // fetched from outside.
    kept.push_back(
        std::make_shared<SayingsPack>(QUrl(QStringLiteral("http://127.0.0.1:9")), dir.file(QStringLiteral("pack"))));
    Registry::instance().put(kept.back());
    // The load does answer here. It is the flag inside the answer, and not a thrown error, that
    // makes the card offer the download.
    answers.answers[L::sayings] = {QVariantMap{{QStringLiteral("installed"), false}}, 0};
    open();
    answers.gate.open();
    EXPECT_FALSE(tray->sayingsInstalled());
    QWidget* offer = card(T::sayings);
    EXPECT_TRUE(offer->findChild<QWidget*>(QStringLiteral("tray-sayings-download")));
    EXPECT_FALSE(offer->findChild<QWidget*>(QStringLiteral("tray-text-size"))) << "no text size before the download";
    EXPECT_FALSE(offer->findChild<QWidget*>(QStringLiteral("tray-card-count")));

    // Makes a section that has the given number of sayings and is otherwise the same each time.
    const auto section = [](int sayings) {
        SayingSection s;
        s.words = QStringLiteral("كلمات");
        for (int i = 0; i < sayings; ++i) s.sayings << Saying{QStringLiteral("رواية"), {}};
        return s;
    };
    // The sections hold 2, 0 and 1 sayings, so the card counts 3 sayings. The section with none is
    // still shown, which is why three section widgets are expected.
    QVariantMap installed{
        {QStringLiteral("installed"), true},
        {QStringLiteral("sections"), QVariant::fromValue(QList<SayingSection>{section(2), section(0), section(1)})}};
    answers.answers[L::sayings] = {installed, 3};
    // The new answer is seen only when the sayings are loaded again, and changing the ayah brings
    // that about.
    tray->setConfig([&] {
        AyahTrayConfig c = tray->config();
        c.ayah = 6;
        return c;
    }());
    answers.gate.open();
    EXPECT_TRUE(tray->sayingsInstalled());
    QWidget* sayings = card(T::sayings);
    EXPECT_FALSE(sayings->findChild<QWidget*>(QStringLiteral("tray-sayings-download")));
    EXPECT_EQ(sayings->findChildren<QWidget*>(QStringLiteral("tray-saying-section")).size(), 3);
    EXPECT_EQ(texts(sayings, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("3 روايات")});
    EXPECT_TRUE(sayings->findChild<QWidget*>(QStringLiteral("tray-text-size")));
    EXPECT_TRUE(sayings->findChild<QWidget*>(QStringLiteral("tray-sayings-remove")));

    // Installed, with nothing on this ayah.
    answers.answers[L::sayings] = {QVariantMap{{QStringLiteral("installed"), true}}, 0};
    // This answer has the installed flag but no sections, so the card must say that the ayah has
    // no sayings and not go back to the download offer.
    tray->setConfig([&] {
        AyahTrayConfig c = tray->config();
        c.ayah = 7;
        return c;
    }());
    answers.gate.open();
    EXPECT_EQ(emptyText(T::sayings), QStringLiteral("لم يُرْوَ في هذه الآية شيء في هذا الكتاب"));
    EXPECT_FALSE(card(T::sayings)->findChild<QWidget*>(QStringLiteral("tray-card-count")));
}

// These cards are fed by one batch load, so they must leave the loading face together, whatever
// the other loads have done.
TEST_F(AyahTrayStudyCardsTest, EncyclopediaCardsWaitForTheBatchAndSettleTogether) {
    // The batch is put behind the slow gate to show that the other answers do not settle these
    // cards.
    answers.slowLoads = {L::studyExtras};
    StudyNote written{1, QStringLiteral("عنوان"), QStringLiteral("حكم مكتوب"), QStringLiteral("مصدر"), {}, {}};
    StudyNote talk{2, std::nullopt, QStringLiteral("مقطع"), std::nullopt, {kVideo}, {}};
    QVariantMap extras;
    // Two written notes and then two talks, giving the count of two notes and two clips checked
    // below.
    extras.insert(QStringLiteral("ahkam"), QVariant::fromValue(QList<StudyNote>{written, written, talk, talk}));
    extras.insert(QStringLiteral("fatwas"), QVariant::fromValue(QList<StudyNote>{written}));
    // The author's name is expected in the note's caption and the book's title as its source.
    extras.insert(QStringLiteral("nasekh"), QVariant::fromValue(QList<NasekhEntry>{
                                                {QStringLiteral("نص"), QStringLiteral("الناسخ"), QStringLiteral("مؤلف"),
                                                 std::nullopt, std::nullopt, std::nullopt}}));
    extras.insert(QStringLiteral("qa"),
                  QVariant::fromValue(QList<QaItem>{
                      QaItem{1, QStringLiteral("سؤال"), QStringLiteral("جواب"), {}, std::nullopt, std::nullopt}}));
    extras.insert(QStringLiteral("surahInfo"),
                  QVariant::fromValue(SurahInfo{QStringLiteral("مدنية"), 87, QStringLiteral("مقدمة"), std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    answers.answers[L::studyExtras] = {extras, 5};
    open();
    // Releases every load except the batch, so the loading faces checked next can only be due to
    // the batch.
    answers.gate.open();
    for (T t : {T::qa, T::fatwas, T::ahkam, T::nasekh, T::surahInfo, T::corpus})
        EXPECT_TRUE(has(t, "tray-card-loading")) << trayToolName(t).toStdString();
    // One opening is enough for all the cards, since they wait on the same load.
    answers.slow.open();
    for (T t : {T::qa, T::fatwas, T::ahkam, T::nasekh, T::surahInfo})
        EXPECT_FALSE(has(t, "tray-card-loading")) << trayToolName(t).toStdString();

    QWidget* rulings = card(T::ahkam);
    EXPECT_EQ(texts(rulings, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("فائدتان · مقطعان")});
    const auto notes = rulings->findChildren<QWidget*>(QStringLiteral("tray-study-note"));
    ASSERT_EQ(notes.size(), 4);
    QList<bool> captioned;
    // The cast relies on this object name being worn by StudyNoteCard widgets.
    for (QWidget* n : notes) captioned << static_cast<StudyNoteCard*>(n)->item().caption.has_value();
    // Only the third note, the first of the talks, has a caption. It labels the group once, so the
    // second talk does not repeat it.
    EXPECT_EQ(captioned, (QList<bool>{false, false, true, false}));
    EXPECT_TRUE(rulings->findChild<QWidget*>(QStringLiteral("tray-card-expand")));

    QWidget* fatwas = card(T::fatwas);
    EXPECT_EQ(texts(fatwas, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("فتوى واحدة")});
    // Only the start of the footer is compared, so what follows the source's name is left free.
    EXPECT_TRUE(texts(fatwas, QStringLiteral("tray-card-footer"))
                    .first()
                    .startsWith(QStringLiteral("المصدر: الموسوعة القرآنية")));

    QWidget* nasekh = card(T::nasekh);
    ASSERT_EQ(nasekh->findChildren<QWidget*>(QStringLiteral("tray-study-note")).size(), 1);
    // The size check above guarantees that the lookup finds a note before it is cast and read.
    auto* passage = static_cast<StudyNoteCard*>(nasekh->findChild<QWidget*>(QStringLiteral("tray-study-note")));
    EXPECT_EQ(passage->item().caption, QStringLiteral("قال مؤلف"));
    EXPECT_EQ(passage->item().source, QStringLiteral("الناسخ"));
    EXPECT_FALSE(nasekh->findChild<QWidget*>(QStringLiteral("tray-card-count"))) << "abrogation shows no count";

    EXPECT_EQ(card(T::qa)->findChildren<QWidget*>(QStringLiteral("tray-qa-card")).size(), 1);
    EXPECT_EQ(texts(card(T::qa), QStringLiteral("tray-card-count")), QStringList{QStringLiteral("سؤال واحد")});

    QWidget* info = card(T::surahInfo);
    EXPECT_TRUE(info->findChild<QWidget*>(QStringLiteral("tray-surah-info")));
    EXPECT_TRUE(info->findChild<QWidget*>(QStringLiteral("tray-card-expand")));
    // The surah number comes from the config set in open(), while the facts themselves come from
    // the batch.
    EXPECT_EQ(tray->surahInfoFacts().surah, 2);
    EXPECT_TRUE(tray->surahInfoFacts().info.has_value());
}

TEST_F(AyahTrayStudyCardsTest, AMergedCardShowsTheChosenPartUnderItsTabs) {
    // Word meanings are empty, the word book is not: the card opens on it.
    const int page = openTheWordsCard();
    // A page of 0 would mean that the tray has no words card at all.
    ASSERT_GT(page, 0);
    QWidget* merged = tray->carousel()->pageWidget(page);
    ASSERT_TRUE(merged->findChild<QWidget*>(QStringLiteral("tray-merged-tabs")));
    // The entry and the count both belong to the word book, which shows that the card passed over
    // its empty first part.
    EXPECT_EQ(merged->findChildren<QWidget*>(QStringLiteral("tray-nuzha-entry")).size(), 1);
    EXPECT_EQ(texts(merged, QStringLiteral("tray-card-count")), QStringList{QStringLiteral("كلمة واحدة")});
    // The level number 2 in the entry is written out in words.
    EXPECT_EQ(texts(merged, QStringLiteral("tray-nuzha-level-text")), QStringList{QStringLiteral("المستوى الثاني")});
    EXPECT_FALSE(merged->findChild<QLabel*>(QStringLiteral("tray-nuzha-form"))) << "a second form equal to the word";
    EXPECT_FALSE(merged->findChild<QLabel*>(QStringLiteral("tray-card-title")));
    // With no library, the level's row opens nothing and breaks nothing.
    auto* level = merged->findChild<QWidget*>(QStringLiteral("tray-nuzha-level"));
    ASSERT_TRUE(level);
    // Turns null if the click destroys the tray. The fixture's own pointer would not notice that.
    QPointer<AyahActionCarouselOverlay> live(tray.get());
    QTest::mouseClick(level, Qt::LeftButton);
    // Lets anything the click queued run before the tray is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(live);
    EXPECT_EQ(tray->currentPage(), page);
}

// Moving the selection between a merged card's tabs lets the gold fill
// pass from the old chip to the new one over 200 ms rather than jump; with
// less motion asked for it jumps.
TEST_F(AyahTrayStudyCardsTest, TheSelectedTabsFillMovesOverTwoHundredMilliseconds) {
    // The card opens on the word book's tab, as the word meanings are empty. The first case below
    // starts from there.
    const int page = openTheWordsCard();
    ASSERT_GT(page, 0);
    const QColor gold(0xB8, 0x9A, 0x45);
    // The fill beside the chip's rounded end, clear of its label.
    const auto fillOf = [&](const char* tab) {
        // The chip is looked up on every call, so the check still works if choosing a tab replaced
        // the page's widgets.
        auto* chip = tray->carousel()->pageWidget(page)->findChild<QWidget*>(QString::fromLatin1(tab));
        // An invalid colour reads as black, whose channels differ from the gold by 407 in total,
        // so a missing chip counts as not gold.
        if (!chip) return QColor();
        return chip->grab().toImage().pixelColor(8, chip->height() / 2);
    };
    // Adds up the differences of the three channels. A shade that is 7 off in each sums to 21 and
    // passes; one that is 8 off sums to 24 and fails.
    const auto nearGold = [&](QColor c) {
        return std::abs(c.red() - gold.red()) + std::abs(c.green() - gold.green()) + std::abs(c.blue() - gold.blue()) <
               24;
    };
    const auto pick = [&](const char* tab) {
        auto* chip = tray->carousel()->pageWidget(page)->findChild<QAbstractButton*>(QString::fromLatin1(tab));
        // A failed assertion leaves only this lambda; the test itself goes on.
        ASSERT_TRUE(chip);
        chip->click();
        QCoreApplication::processEvents();
    };
    struct Case {
        bool reduced;
        const char* to;
        const char* from;
    };
    // The order matters: the first case ends on the word meanings tab, and the second starts from
    // it and goes back.
    for (const Case& c : {Case{false, "tray-tab-wordMeanings", "tray-tab-nuzha"},
                          Case{true, "tray-tab-nuzha", "tray-tab-wordMeanings"}}) {
        SCOPED_TRACE(c.to);
        // Set before the click, so that it applies to the move the click starts.
        setReducedMotionForTesting(c.reduced);
        // Confirms that the old tab really is the selected one before the move is judged.
        ASSERT_TRUE(nearGold(fillOf(c.from)));
        pick(c.to);
        // Read right after the click. With full motion the fill has barely left the old chip, so
        // the new one is not gold yet; with reduced motion both have already changed over.
        EXPECT_EQ(nearGold(fillOf(c.to)), c.reduced);
        EXPECT_EQ(nearGold(fillOf(c.from)), !c.reduced);
        // 350 ms leaves 150 ms to spare after the 200 ms move, so both cases must have settled by
        // then.
        QTest::qWait(350);
        EXPECT_TRUE(nearGold(fillOf(c.to)));
        EXPECT_FALSE(nearGold(fillOf(c.from)));
    }
}

}  // namespace
