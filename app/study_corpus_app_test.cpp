/*
 * Walks the assembled program through the corpus, names, grammar, question and word quiz pages.
 * The first test leaves their data out and expects a notice naming what is missing; the other two
 * build fixture databases into the databases folder before opening a study page. Pages load
 * asynchronously, so nearly each step polls with a time limit before it reads a page or moves on.
 * The last test repeats one tour of the pages for four language and theme pairs and once more in a
 * narrow window, keeping a PNG of each stop.
 */
#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "core/study_marks/study_marks.h"
#include "data/corpus/corpus_db.h"
#include "data/study/study_extras_db.h"
#include "data/study_json/study_content_repository.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_menu.h"
#include "features/study_tools/corpus_places_list.h"
#include "features/study_tools/corpus_screens.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/qa_screens.h"
#include "features/study_tools/study_tools_screen.h"
#include "features/study_tools/study_widgets.h"
#include "features/study_tools/word_quiz_screens.h"
#include "platform/compress/compression.h"
#include "platform/sqlite/sqlite.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

constexpr const char* kShots = "study_corpus";

// Polls until the router's current page is a T, for at most five seconds. The condition stores the
// cast as it tests it, so a timeout, or a page of another type, leaves null for the caller to
// check.
template <typename T>
T* shown(AssembledApp& app) {
    T* page = nullptr;
    AssembledApp::waitFor([&] { return (page = dynamic_cast<T*>(app.router().currentPage())); }, 5000);
    return page;
}

// The point is in the widget's own coordinates. The short pump afterwards lets the event loop act
// on the click before the caller goes on.
void clickCentre(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::pump(60);
}

// Finds a card by its accessible name, which must equal the title exactly; the object name is
// shared by all the tool cards. Gives null when no card matches.
StudyTapCard* toolCard(StudyToolsScreen* hub, const QString& title) {
    for (StudyTapCard* c : hub->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard")))
        if (c->accessibleName() == title) return c;
    return nullptr;
}

// An empty string stands both for a page without the notice and for one whose notice is hidden, so
// callers can compare the text without a separate visibility check.
QString missingTitle(QWidget* page) {
    auto* t = page->findChild<StudyText*>(QStringLiteral("studyMissingTitle"));
    return t && t->isVisible() ? t->text() : QString();
}

// The corpus and the study database as the program finds them once they
// are installed: their copies in the databases folder.
void installDatabases() {
    // The target names come from the stores' own kFileName constants, so the fixtures follow if a
    // file is renamed.
    const QDir databases(Sqlite::databasesPath());
    fixtures::buildDatabaseFromFile(databases.filePath(QLatin1String(CorpusDb::kFileName)),
                                    QStringLiteral("data/corpus/corpus_fixture.sql"));
    fixtures::buildDatabaseFromFile(databases.filePath(QLatin1String(StudyExtrasDb::kFileName)),
                                    QStringLiteral("data/study/study_fixture.sql"));
}

// Nothing of the corpus, the question sets or the quiz ships: each tool,
// reached as a user reaches it, says which file is missing.
TEST(StudyCorpusApp, EachToolSaysWhatIsNotInstalled) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    ASSERT_TRUE(app.openStudyTools());
    Router& router = app.router();
    struct Tool {
        // The title finds the card, the route is the path its page must have, and the last field
        // is the exact notice expected there.
        const char *title, *route, *missing;
    };
    // The first three tools read the corpus and share one notice; the questions come from the
    // study database and have another.
    const Tool tools[] = {
        {"جذور القرآن", "/study/roots", "المدوّنة القرآنية غير مثبّتة على هذا الجهاز"},
        {"أعلام القرآن", "/study/names", "المدوّنة القرآنية غير مثبّتة على هذا الجهاز"},
        {"قواعد النحو", "/study/nahw", "المدوّنة القرآنية غير مثبّتة على هذا الجهاز"},
        {"القرآن سؤال وجواب", "/study/qa", "قاعدة بيانات الدراسة غير مثبّتة على هذا الجهاز"},
    };
    for (const Tool& tool : tools) {
        // The hub is fetched anew in each round, once Escape has led back to it.
        auto* hub = shown<StudyToolsScreen>(app);
        ASSERT_TRUE(hub);
        StudyTapCard* card = toolCard(hub, QString::fromUtf8(tool.title));
        ASSERT_TRUE(card) << tool.route;
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_Return);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String(tool.route); }, 4000));
        // The page is taken after the path has changed, so the notice is looked for on the tool's
        // page and not on the hub. The notice itself may come later, hence the second wait.
        QWidget* page = router.currentPage();
        EXPECT_TRUE(AssembledApp::waitFor([&] { return missingTitle(page) == QString::fromUtf8(tool.missing); }, 4000))
            << tool.route << " shows " << missingTitle(page).toStdString();
        AssembledApp::pump(200);
        // The file name uses the last part of the route: "/study/roots" gives
        // "empty_roots_light_ar".
        app.keep(QString::fromLatin1(kShots),
                 QStringLiteral("empty_%1_light_ar").arg(QString::fromLatin1(tool.route).section('/', -1)));
        QTest::keyClick(page, Qt::Key_Escape);
        // The next round looks for a card on the hub, so the return must be complete before the
        // loop goes on.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));
    }
    EXPECT_TRUE(app.logged(QStringLiteral("[CorpusDb] failed: ")));

    // The word quiz from the reader's menu: the quiz file is not there.
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    // The menu button belongs to the reader's bars, so they are brought up and given time to
    // appear before it is clicked.
    reader->chrome().showBars();
    AssembledApp::pump(250);
    clickCentre(reader->menuButton());
    ReaderMenuPanel* panel = nullptr;
    // Both conditions matter: a panel that exists but is not yet visible keeps the wait going, as
    // the next click needs it on screen.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (panel = dynamic_cast<ReaderMenuPanel*>(
                        app.window().findChild<QWidget*>(QStringLiteral("readerMenuPanel")))) &&
                   panel->isVisible();
        },
        3000));
    clickCentre(panel->findChild<QWidget*>(QStringLiteral("readerMenu-content")));
    QWidget* quiz = nullptr;
    // The quiz row is reached through the menu's content entry, so it is awaited after that click
    // and must be visible, not merely present.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (quiz = panel->findChild<QWidget*>(QStringLiteral("readerMenu-word_quiz"))) && quiz->isVisible();
        },
        3000));
    clickCentre(quiz);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study/word-quiz"); }, 4000));
    auto* surahs = shown<WordQuizSurahsScreen>(app);
    ASSERT_TRUE(surahs);
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return missingTitle(surahs) == QStringLiteral("أسئلة الاختبار غير مثبّتة على هذا الجهاز"); }, 4000));
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("empty_word-quiz_light_ar"));
}

// With the databases installed: a root from its letter, its form and a
// place that opens the reader at its ayah; a place the reader cannot find
// opens nothing; a saved name, chapter and question reopen their pages.
TEST(StudyCorpusApp, InstalledCorpusLeadsToTheReader) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    // The databases are put in place before the study tools open, so the first read by a study
    // page finds them.
    installDatabases();
    ASSERT_TRUE(app.openStudyTools());
    Router& router = app.router();
    clickCentre(toolCard(shown<StudyToolsScreen>(app), QStringLiteral("جذور القرآن")));
    auto* roots = shown<CorpusRootsScreen>(app);
    ASSERT_TRUE(roots);
    // Seven is the number of letters the fixture yields; their arrival also shows that the corpus
    // has been read, so the missing notice can be ruled out next.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return roots->letters().size() == 7; }, 4000));
    EXPECT_TRUE(missingTitle(roots).isEmpty());
    QAbstractButton* ain = nullptr;
    for (QAbstractButton* chip : roots->findChildren<QAbstractButton*>(QStringLiteral("studyChip")))
        if (chip->text() == QStringLiteral("ع")) ain = chip;
    ASSERT_TRUE(ain);
    clickCentre(ain);
    // The count falls to the two roots under the chosen letter. Waiting for it keeps the next line
    // from picking a tile of the unfiltered list.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return roots->roots().size() == 2; }, 4000));
    StudyTapCard* tile = roots->findChildren<StudyTapCard*>(QStringLiteral("corpusTile")).last();
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Return);
    auto* root = shown<CorpusRootScreen>(app);
    ASSERT_TRUE(root);
    // places() can be null while the root loads, so it is tested before its cards are counted.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return root->places() && root->places()->cards().size() == 4; }, 4000));
    // The ayah texts come from the shipped Quran text.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !root->places()->cards().first()->ayahText().isEmpty(); }, 4000));
    // Opening the root's page has recorded it as the last place visited among the roots; the key
    // also proves that the last tile was the expected one.
    EXPECT_EQ(StudyMarks::instance().lastIn(QStringLiteral("roots"))->key, QStringLiteral("علم"));
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("root_light_ar"));

    CorpusPlaceCard* card = root->places()->cards()[1];
    EXPECT_EQ(card->mushafAyah(), 1);
    clickCentre(card);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/mushaf"); }, 5000));
    // The reader has to do more than open: the ayah it highlights must be the card's, here surah
    // 2, ayah 1. The value can be null, so it is asserted before it is read.
    const MushafAyahRegionRef lit = Registry::instance().find<QuranController>().highlightedAyah.value();
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->surah, 2);
    EXPECT_EQ(lit->ayah, 1);
    router.pop();
    // Comparing pointers shows that the same root page comes back, not a new one built for the
    // route.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == root; }, 3000));

    // Mecca's only place lies in no ayah of the mushaf.
    ASSERT_TRUE(awaitTask(openStudyPlace(StudyPlaces::name(3, QStringLiteral("مَكَّة")))));
    auto* byId = shown<CorpusNameByIdScreen>(app);
    ASSERT_TRUE(byId);
    // Name and places arrive in steps, so each link of the chain is tested before the next is
    // used.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return byId->found() && byId->found()->places() && byId->found()->places()->cards().size() == 1; },
        4000));
    // The depth is taken before the card is opened, since an unchanged stack is the sign that
    // nothing was pushed.
    const int depth = int(router.stackPaths().size());
    byId->found()->places()->cards().first()->open();
    // There is no event to wait for when nothing should happen, so the test gives a page half a
    // second to appear before it compares depths.
    AssembledApp::pump(500);
    EXPECT_EQ(int(router.stackPaths().size()), depth) << "nothing opens for an ayah the reader cannot find";

    ASSERT_TRUE(awaitTask(openStudyPlace(StudyPlaces::nahw(3, QStringLiteral("المبتدأ والخبر")))));
    auto* chapter = shown<NahwChapterScreen>(app);
    ASSERT_TRUE(chapter);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return chapter->chapter().has_value() && chapter->placesHeld() == 60; }, 4000));
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("chapter_light_ar"));

    // A saved question reopens the list of its set: both questions are there, under the title of
    // the set and not of the question.
    ASSERT_TRUE(
        awaitTask(openStudyPlace(StudyPlaces::qaItem(1, QStringLiteral("مجموعة ب"), 2, 11, QStringLiteral("سؤال")))));
    auto* qa = shown<QaListScreen>(app);
    ASSERT_TRUE(qa);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qa->items().size() == 2; }, 4000));
    EXPECT_EQ(qa->title(), QStringLiteral("مجموعة ب"));
}

// The pages with the fixtures installed, in both languages and both themes,
// wide and narrow, as PNGs to look at.
TEST(StudyCorpusApp, RendersInBothLanguagesAndThemes) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    installDatabases();
    // The quiz questions as installed assets: a folder of the test's own
    // holds the file the repository reads.
    TempDir quizAssets;
    // The quiz file is one JSON object whose "q" key holds an array of rows, each a plain array
    // read by position, so the order of the values must be kept.
    const QJsonObject quiz{
        {QStringLiteral("q"),
         QJsonArray{QJsonArray{2, 1, 3, 2, 2, QStringLiteral("عبارة"), QStringLiteral("المعنى الصحيح"),
                               QStringLiteral("معنى آخر"), QStringLiteral("معنى ثالث")},
                    QJsonArray{2, 1, 4, 1, 1, QStringLiteral("كلمة"), QStringLiteral("الصواب"), QStringLiteral("الخطأ"),
                               QStringLiteral("خطأ آخر")},
                    QJsonArray{2, 2, 5, 1, 1, QStringLiteral("كلمة"), QStringLiteral("الصواب"), QStringLiteral("الخطأ"),
                               QStringLiteral("خطأ آخر")}}}};
    // The text is gzipped and written under the path the repository itself declares, so it is read
    // like an installed asset.
    quizAssets.write(QLatin1String(StudyContentRepository::kQuizAsset),
                     Compression::gzip(QJsonDocument(quiz).toJson(QJsonDocument::Compact)));
    auto bundle = std::make_shared<AssetBundle>(quizAssets.path());
    // The repository gets a plain pointer to the bundle, so the bundle and its temporary folder
    // must stay in this scope while look() runs. The replacement is registered before the first
    // quiz page opens.
    Registry::instance().put(std::make_shared<StudyContentRepository>(bundle.get()), false);
    Router& router = app.router();
    // One tour of the pages, with the suffix added to each file name. A failed ASSERT leaves this
    // lambda and not the test, so the later tours still run. At the end the stack is popped back
    // to the home page, which gives each tour the same start.
    auto look = [&](const QString& suffix) {
        router.push(QStringLiteral("/study/roots"));
        auto* roots = shown<CorpusRootsScreen>(app);
        ASSERT_TRUE(roots);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !roots->roots().isEmpty(); }, 4000));
        roots->pick(QStringLiteral("ع"));
        // The result is not checked: after a timeout the tour goes on and the picture shows
        // whatever the page holds.
        AssembledApp::waitFor([&] { return roots->roots().size() == 2; }, 4000);
        AssembledApp::settleForShot(300);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("roots") + suffix);
        StudyNavigation navigation;
        // Pages built by hand here have no route to supply their navigation, so their onward pages
        // are sent to the program's router; the widget that asks is ignored.
        navigation.pushPage = [&router](QWidget*, QWidget* page) { router.pushPage(page); };
        router.pushPage(new CorpusRootScreen(QStringLiteral("علم"), navigation));
        AssembledApp::settleForShot(600);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("root") + suffix);
        router.push(QStringLiteral("/study/names"));
        AssembledApp::settleForShot(500);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("names") + suffix);
        router.push(QStringLiteral("/study/nahw"));
        AssembledApp::settleForShot(500);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("nahw") + suffix);
        auto* chapter = new NahwChapterScreen(3, navigation);
        router.pushPage(chapter);
        // The height grows as the cards are laid out, so passing 1500 means that the list is
        // filled and not just created.
        AssembledApp::waitFor([&] { return chapter->places() && chapter->places()->height() > 1500; }, 4000);
        AssembledApp::settleForShot(300);
        // Cards squeezed to fit the window instead of scrolling would fall below this height.
        EXPECT_GT(chapter->places()->cards().first()->height(), 60) << "cards keep their height";
        app.keep(QString::fromLatin1(kShots), QStringLiteral("chapter") + suffix);
        router.push(QStringLiteral("/study/qa"));
        AssembledApp::settleForShot(500);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("qa_sets") + suffix);
        auto* list = new QaListScreen(QaSet{1, QStringLiteral("مجموعة ب"), std::nullopt, 2}, std::nullopt);
        router.pushPage(list);
        AssembledApp::settleForShot(500);
        AssembledApp::waitFor([&] { return !list->items().isEmpty(); }, 4000);
        // The first choice of question 10 is taken so that the picture shows an answered card; if
        // the list has no such card, the step is skipped.
        if (QaCard* c = list->card(10)) c->choose(0);
        AssembledApp::settleForShot(200);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("qa_list") + suffix);
        router.push(QStringLiteral("/study/word-quiz"));
        auto* surahs = shown<WordQuizSurahsScreen>(app);
        ASSERT_TRUE(surahs);
        // The stages page below takes its questions from the first surah in this list, so the list
        // has to be filled first.
        AssembledApp::waitFor([&] { return !surahs->surahs().isEmpty(); }, 4000);
        AssembledApp::settleForShot(300);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("quiz_surahs") + suffix);
        auto* stages =
            new WordQuizStagesScreen(2, QStringLiteral("البقرة"), surahs->surahs().first().questions, navigation);
        router.pushPage(stages);
        // The pushed page gets its pending events before a stage is opened from it.
        AssembledApp::flush();
        stages->openStage(1);
        auto* run = shown<WordQuizRunScreen>(app);
        ASSERT_TRUE(run);
        // The answer is picked after the ayah's words have loaded, so the picture holds both.
        AssembledApp::waitFor([&] { return !run->ayahWords().isEmpty(); }, 4000);
        run->pick(0);
        AssembledApp::settleForShot(300);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("quiz_run") + suffix);
        while (router.canPop() && router.currentPath() != QLatin1String("/home")) router.pop();
        AssembledApp::flush();
    };
    // Arabic comes first because the language is switched once and not switched back within the
    // loop.
    for (const bool english : {false, true}) {
        if (english) app.chooseLanguage(QLocale(QLocale::English));
        for (const bool dark : {false, true}) {
            app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // With dark true and english false the suffix is "_dark_ar", and the first picture of
            // that tour is "roots_dark_ar".
            look(QString::fromLatin1(dark ? "_dark" : "_light") + QString::fromLatin1(english ? "_en" : "_ar"));
        }
    }
    // The loop ends in dark English, so the narrow tour needs no new settings to match its suffix.
    app.resize(900, 800);
    look(QStringLiteral("_dark_en_narrow"));
}

}  // namespace
