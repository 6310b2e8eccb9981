/*
 * Runs the corpus pages against a small test corpus set up by StudyScreensRig and checks the
 * texts, chips, tiles and cards they show. Widgets are found by object name, so the names the
 * pages set are part of what these tests rely on. A test reads a page's first data right after
 * rig.show(), and calls rig.settle() after a click or an opened tile before it looks again. Lists
 * build their cards in batches, so buildMore(true) comes before a check of a whole list.
 */
#include "features/study_tools/corpus_places_list.h"
#include "features/study_tools/corpus_screens.h"
#include "features/study_tools/corpus_widgets.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_widgets.h"
#include "features/study_tools/test_support/study_screens_rig.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPromise>

namespace {

// Reads the tiles' accessible names, which carry their titles without the count, in the order the
// tiles were created.
QStringList tileTitles(QWidget* under) {
    QStringList out;
    for (QWidget* tile : under->findChildren<QWidget*>(QStringLiteral("corpusTile")))
        out.append(tile->accessibleName());
    return out;
}

// Letter chips and form chips share one object name, so this serves both pages. The labels of form
// chips include their counts.
QStringList chipLabels(QWidget* under) {
    QStringList out;
    for (QAbstractButton* chip : under->findChildren<QAbstractButton*>(QStringLiteral("studyChip")))
        out.append(chip->text());
    return out;
}

// The label must match in full, count included, and a label not found gives null. Look the chip up
// again after each click: the page builds new chips when it renders.
QAbstractButton* chip(QWidget* under, const QString& label) {
    for (QAbstractButton* c : under->findChildren<QAbstractButton*>(QStringLiteral("studyChip")))
        if (c->text() == label) return c;
    return nullptr;
}

// Covers the cards built so far, each as its header and its words, as in "الثانية 2 | عِلْمًا".
QStringList cardLines(CorpusPlacesList* list) {
    QStringList out;
    for (CorpusPlaceCard* card : list->cards()) out.append(card->header() + QStringLiteral(" | ") + card->wordsLine());
    return out;
}

QString textOf(QWidget* under, const char* name) {
    auto* t = under->findChild<StudyText*>(QString::fromLatin1(name));
    // A missing text gives an empty string, so a comparison with the expected words fails in the
    // test's report and not through a null pointer.
    return t ? t->text() : QString();
}

class CorpusScreensTest : public ::testing::Test {
protected:
    // The framework makes a new fixture for each test, so each one starts with its own rig.
    StudyScreensRig rig;
};

TEST(CorpusCounts, PlaceAyahAndSurahCountsTakeTheirCountingForms) {
    struct Case {
        qint64 n;
        const char *places, *ayahs;
    };
    // One and two are words without a digit. 5 takes the plural and 11 the singular with tanween;
    // 100 takes the plain singular, and 103 returns to the plural because its last two digits are
    // 3.
    const Case cases[] = {
        {1, "موضع واحد", "آية واحدة"}, {2, "موضعان", "آيتان"},       {5, "5 مواضع", "5 آيات"},
        {11, "11 موضعًا", "11 آيةً"},    {100, "100 موضع", "100 آية"}, {103, "103 مواضع", "103 آيات"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(corpusPlaceCount(c.n), QString::fromUtf8(c.places)) << c.n;
        EXPECT_EQ(corpusAyahCount(c.n), QString::fromUtf8(c.ayahs)) << c.n;
    }
    EXPECT_EQ(corpusSurahCount(3), QStringLiteral("3 سور"));
    EXPECT_EQ(corpusSurahCount(2), QStringLiteral("سورتان"));
}

// The letters as chips, the first picked; another letter's roots as tiles
// with their counts; a tile opens the root.
TEST_F(CorpusScreensTest, RootsByLetter) {
    rig.installCorpus();
    auto* screen = rig.show(new CorpusRootsScreen(rig.navigation()));
    ASSERT_EQ(screen->letters().size(), 7);
    // No chip has been clicked yet: the page picks the first letter itself once the letters
    // arrive.
    EXPECT_EQ(screen->selectedLetter(), QStringLiteral("أ"));
    EXPECT_EQ(chipLabels(screen).first(), QStringLiteral("أ"));
    EXPECT_TRUE(chip(screen, QStringLiteral("أ"))->isChecked());
    EXPECT_EQ(tileTitles(screen), QStringList{QStringLiteral("أله")});
    QTest::mouseClick(chip(screen, QStringLiteral("ع")), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(tileTitles(screen), (QStringList{QStringLiteral("عبد"), QStringLiteral("علم")}));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("studyMissingNotice")));
    // The last tile is علم, as the check of the titles above has shown.
    auto* tile = qobject_cast<StudyTapCard*>(screen->findChildren<QWidget*>(QStringLiteral("corpusTile")).last());
    ASSERT_TRUE(tile);
    // 854 ends in 54, so it takes the same form as 11.
    EXPECT_EQ(textOf(tile, "corpusTileSubtitle"), QStringLiteral("854 موضعًا"));
    tile->activate();
    rig.settle();
    auto* root = qobject_cast<CorpusRootScreen*>(rig.top());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->title(), QStringLiteral("جذر «علم»"));
}

// Two letters picked while the roots are still on their way: only the
// letter picked last shows its roots.
TEST_F(CorpusScreensTest, ALetterLeftWhileItsRootsLoadIsDropped) {
    rig.installCorpus();
    // The outer pointer is shared with the opener now, and the inner one is filled in later. While
    // the inner one is null the opener does not wait, so the page's first load goes through.
    auto gate = std::make_shared<std::shared_ptr<QPromise<void>>>();
    const QString file = rig.assets.file(QLatin1String(CorpusDb::kAsset));
    // Takes the place of the corpus database in the registry, and must be there before the page is
    // shown and asks for its letters.
    auto& db = Registry::instance().put(std::make_shared<CorpusDb>([gate, file]() -> QCoro::Task<DatabasePtr> {
        if (*gate) co_await (*gate)->future();
        co_return SqliteDatabase::open(file);
    }));
    auto* screen = rig.show(new CorpusRootsScreen(rig.navigation()));
    ASSERT_EQ(screen->selectedLetter(), QStringLiteral("أ"));
    // The next queries wait for an open that is held back.
    *gate = std::make_shared<QPromise<void>>();
    (*gate)->start();
    // The database is already open here, so fetching it does not wait for the gate. Closing it
    // sends the next query back to the opener, which now waits.
    DatabasePtr open = awaitTask([](CorpusDb& d) -> QCoro::Task<DatabasePtr> { co_return co_await d.database(); }(db));
    open->close();
    screen->pick(QStringLiteral("ع"));
    screen->pick(QStringLiteral("ك"));
    // Both picks are still waiting, so the page keeps the tile of the first letter and is not
    // emptied in the meantime.
    EXPECT_EQ(tileTitles(screen), QStringList{QStringLiteral("أله")});
    (*gate)->finish();
    // The roots come from a worker's query, which a busy machine delays.
    ASSERT_SOON(tileTitles(screen) != QStringList{QStringLiteral("أله")});
    // Leaves time for a late answer for ع to arrive, so the checks below would notice if it
    // replaced the roots of ك.
    rig.settle();
    EXPECT_EQ(screen->selectedLetter(), QStringLiteral("ك"));
    EXPECT_EQ(tileTitles(screen), QStringList{QStringLiteral("كتب")});
}

// A root's counts and forms; a form shows only its places and a second tap
// shows all again; places of one Hafs ayah make one card, two Hafs ayahs of
// one mushaf ayah two cards with the same header and text. The visit is
// recorded and the save button is in the bar.
TEST_F(CorpusScreensTest, OneRootWithItsFormsAndPlaces) {
    rig.installCorpus();
    auto* screen = rig.show(new CorpusRootScreen(QStringLiteral("علم"), rig.navigation()));
    EXPECT_EQ(textOf(screen, "corpusSummary"), QStringLiteral("ورد في 854 موضعًا · 750 آيةً · 95 سورةً"));
    // The counts are the stored figures of the forms: 5, 3 and 2, although the small test corpus
    // lists only six words for this root.
    EXPECT_EQ(chipLabels(screen),
              (QStringList{QStringLiteral("عِلْم 5"), QStringLiteral("عَلِيم 3"), QStringLiteral("عَٰلَمِين 2")}));
    ASSERT_TRUE(screen->places());
    screen->places()->buildMore(true);
    rig.settle();
    // Six words make four cards: the last card joins three words of one ayah, while the second and
    // third stay apart despite their equal headers.
    EXPECT_EQ(cardLines(screen->places()),
              (QStringList{QStringLiteral("الأولى 1 | الْعَٰلَمِينَ"), QStringLiteral("الثانية 1 | الٓمٓ"),
                           QStringLiteral("الثانية 1 | الْكِتَٰبُ"), QStringLiteral("الثانية 2 | عَلِيمٌ · يَعْلَمُ · عِلْمًا")}));
    const QList<CorpusPlaceCard*> cards = screen->places()->cards();
    EXPECT_EQ(cards[1]->ayahText(), QStringLiteral("بِدَايَةُ ٱلسُّورَةِ ٱلثَّانِيَةِ ١"));
    EXPECT_EQ(cards[2]->ayahText(), cards[1]->ayahText());
    // The key of a root's mark is the root itself.
    EXPECT_EQ(StudyMarks::instance().lastIn(QStringLiteral("roots"))->key, QStringLiteral("علم"));
    EXPECT_TRUE(screen->findChild<StudySaveButton*>(QStringLiteral("corpusSave")));

    QTest::mouseClick(chip(screen, QStringLiteral("عِلْم 5")), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(screen->selectedForm(), QStringLiteral("عِلْم"));
    // Selecting a form makes a new list, so places() is asked again and the remaining cards are
    // built again.
    screen->places()->buildMore(true);
    EXPECT_EQ(cardLines(screen->places()), QStringList{QStringLiteral("الثانية 2 | عِلْمًا")});
    // Tapping another form moves the selection straight to it; the first need not be cleared.
    QTest::mouseClick(chip(screen, QStringLiteral("عَلِيم 3")), Qt::LeftButton);
    rig.settle();
    screen->places()->buildMore(true);
    EXPECT_EQ(cardLines(screen->places()), QStringList{QStringLiteral("الثانية 2 | عَلِيمٌ")});
    // The same chip again clears the selection, and the four cards from the start of the test
    // return.
    QTest::mouseClick(chip(screen, QStringLiteral("عَلِيم 3")), Qt::LeftButton);
    rig.settle();
    EXPECT_FALSE(screen->selectedForm().has_value());
    screen->places()->buildMore(true);
    EXPECT_EQ(screen->places()->cards().size(), 4);
}

TEST_F(CorpusScreensTest, EasternDigitsInHeadersCountsAndChips) {
    rig.installCorpus();
    // Set before the page is shown, since the digits are written into the texts as they are built.
    rig.easternDigits();
    auto* screen = rig.show(new CorpusRootScreen(QStringLiteral("علم"), rig.navigation()));
    EXPECT_EQ(textOf(screen, "corpusSummary"), QStringLiteral("ورد في ٨٥٤ موضعًا · ٧٥٠ آيةً · ٩٥ سورةً"));
    EXPECT_EQ(chipLabels(screen).first(), QStringLiteral("عِلْم ٥"));
    EXPECT_EQ(screen->places()->cards().first()->header(), QStringLiteral("الأولى ١"));
}

// Names in their order, a name's block and places; a stored name gone from
// the corpus says so.
TEST_F(CorpusScreensTest, NamesAndTheirPlaces) {
    rig.installCorpus();
    auto* list = rig.show(new CorpusNamesScreen(rig.navigation()));
    EXPECT_EQ(tileTitles(list),
              (QStringList{QStringLiteral("الْمَدِينَة"), QStringLiteral("إِبْرَٰهِيم"), QStringLiteral("مَكَّة")}));
    auto tiles = list->findChildren<StudyTapCard*>(QStringLiteral("corpusTile"));
    EXPECT_EQ(textOf(tiles[1], "corpusTileSubtitle"), QStringLiteral("69 موضعًا · 63 آيةً"));
    // This name has no description, so its block is the count alone.
    tiles[0]->activate();
    rig.settle();
    auto* medina = qobject_cast<CorpusNamePlacesScreen*>(rig.top());
    ASSERT_TRUE(medina);
    EXPECT_EQ(textOf(medina, "corpusNameAbout"), QStringLiteral("ورد في 4 مواضع"));
    // The list page is still there under the page just opened, so its tiles can be used again.
    tiles[1]->activate();
    rig.settle();
    auto* abraham = qobject_cast<CorpusNamePlacesScreen*>(rig.top());
    ASSERT_TRUE(abraham);
    // With a description the block has two lines, the count being the second.
    EXPECT_EQ(textOf(abraham, "corpusNameAbout"), QStringLiteral("نبي الله، خليل الرحمن\nورد في 69 موضعًا"));
    EXPECT_EQ(cardLines(abraham->places()),
              (QStringList{QStringLiteral("الأولى 1 | رَبِّ"), QStringLiteral("الثانية 2 | يَعْلَمُ")}));
    // The key of a name's mark is its id written as text, not the name.
    EXPECT_EQ(StudyMarks::instance().lastIn(QStringLiteral("names"))->key, QStringLiteral("1"));

    auto* byId = rig.show(new CorpusNameByIdScreen(1, rig.navigation()));
    ASSERT_TRUE(byId->found());
    EXPECT_EQ(byId->found()->title(), QStringLiteral("إِبْرَٰهِيم"));
    // No name in the test corpus has this id, so the search ends without a match and the message
    // is shown.
    auto* gone = rig.show(new CorpusNameByIdScreen(404, rig.navigation()));
    EXPECT_TRUE(gone->isMissing());
    EXPECT_EQ(textOf(gone, "corpusNameMissing"), QStringLiteral("تعذّر العثور على هذا العَلَم."));
}

// Pages of 60: a page with basmala rows still counts as full, a chapter of
// exactly 60 asks once more and stops, a short one never asks again.
TEST_F(CorpusScreensTest, ChapterPlacesComeSixtyAtATime) {
    rig.installCorpus();
    struct Case {
        qint64 id;
        int first, total, pages;
    };
    // Chapter 3 has 61 places, read as 60 and 1. Chapter 4 has exactly 60, so a second, empty page
    // is needed to learn that it has ended. Chapter 5 has 2, and its short first page already ends
    // it.
    const Case cases[] = {{3, 60, 61, 2}, {4, 60, 60, 2}, {5, 2, 2, 1}};
    for (const Case& c : cases) {
        auto* screen = rig.show(new NahwChapterScreen(c.id, rig.navigation()));
        ASSERT_TRUE(screen->chapter()) << c.id;
        // A lower bound, as the second page may already have been read by the time the page is
        // shown.
        EXPECT_GE(screen->placesHeld(), c.first) << c.id;
        // Two pages are the most a case here needs; the further rounds show that a finished
        // chapter is not asked again, which pagesAsked() confirms below.
        for (int round = 0; round < 4; ++round) {
            screen->places()->buildMore(true);
            rig.settle();
        }
        EXPECT_EQ(screen->placesHeld(), c.total) << c.id;
        EXPECT_EQ(screen->places()->builtPlaces(), c.total) << c.id;
        EXPECT_FALSE(screen->hasMore()) << c.id;
        EXPECT_EQ(screen->pagesAsked(), c.pages) << c.id;
    }
    // The page on top belongs to the last case, chapter 5.
    auto* chapter = qobject_cast<NahwChapterScreen*>(rig.top());
    EXPECT_EQ(chapter->title(), QStringLiteral("الحال"));
    // The chapter has neither definition nor explanation, so its text is the count line with no
    // blank lines before it.
    EXPECT_EQ(textOf(chapter, "nahwChapterText"), QStringLiteral("الشواهد في المصحف: موضعان"));
    EXPECT_EQ(StudyMarks::instance().lastIn(QStringLiteral("nahw"))->key, QStringLiteral("5"));

    auto* chapters = rig.show(new NahwChaptersScreen(rig.navigation()));
    EXPECT_EQ(chapters->chapters().size(), 3);
    EXPECT_EQ(chapters->findChildren<QWidget*>(QStringLiteral("nahwChapterCard")).size(), 3);
}

// Nothing installed: each page says which file is missing over its fixed
// texts; the chapter page keeps its plain title.
TEST_F(CorpusScreensTest, WithoutTheCorpusEachPageSaysWhatIsMissing) {
    // The order matters: the checks after the loop take the root's page as number 3 and the
    // chapter's page as number 4.
    QList<StudyPage*> pages{rig.show(new CorpusRootsScreen(rig.navigation())),
                            rig.show(new CorpusNamesScreen(rig.navigation())),
                            rig.show(new NahwChaptersScreen(rig.navigation())),
                            rig.show(new CorpusRootScreen(QStringLiteral("علم"), rig.navigation())),
                            rig.show(new NahwChapterScreen(3, rig.navigation()))};
    for (StudyPage* page : pages) {
        EXPECT_TRUE(textOf(page, "studyMissingTitle").contains(QStringLiteral("غير مثبّتة")))
            << page->objectName().toStdString();
        EXPECT_TRUE(textOf(page, "studyMissingBody").contains(QStringLiteral("assets/data/quran_corpus.db")));
        EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("corpusCredit")));
        EXPECT_TRUE(page->findChildren<QWidget*>(QStringLiteral("corpusTile")).isEmpty());
    }
    // No chapter was found, so the bar keeps the general title it began with.
    EXPECT_EQ(pages[4]->title(), QStringLiteral("قواعد النحو"));
    // Without a record for the root there are no counts to sum up, so the line is absent and not
    // shown with zeros.
    EXPECT_FALSE(pages[3]->findChild<StudyText*>(QStringLiteral("corpusSummary")));
}

// Cards are built a batch at a time, not all at once.
TEST_F(CorpusScreensTest, CardsAreBuiltInBatches) {
    QList<CorpusPlace> places;
    // Each place has its own ayah number, from 10 to 309, so no two are joined and 300 places give
    // 300 cards.
    for (int i = 0; i < 300; ++i) places.append({2, 10 + i, QStringLiteral("كلمة"), std::nullopt});
    CorpusPlacesList list(places, kCorpusRootsAccent, rig.navigation());
    // The first batch is built by the constructor, before any call to buildMore().
    EXPECT_EQ(list.builtPlaces(), CorpusPlacesList::kBatch);
    list.buildMore();
    EXPECT_EQ(list.builtPlaces(), 2 * CorpusPlacesList::kBatch);
    // With true the call builds all that is left, not just one more batch.
    list.buildMore(true);
    EXPECT_EQ(list.cards().size(), 300);
}

// A card asks the reader for its ayah; without a reader nothing opens.
TEST_F(CorpusScreensTest, APlaceWithoutTheReaderOpensNothing) {
    rig.installCorpus();
    auto* screen = rig.show(new CorpusRootScreen(QStringLiteral("علم"), rig.navigation()));
    screen->places()->cards().first()->open();
    rig.settle();
    // The tap is taken without a failure, and no route is pushed.
    EXPECT_TRUE(rig.routes.isEmpty());
}

}  // namespace
