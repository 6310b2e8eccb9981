/*
 * Checks the Names of God from the data up to the screens: descriptions paired with the built-in
 * list, the search filter, the texts, and the grid, detail, viewer and about sheet as real
 * widgets. AsmaHusnaTest gives each of its tests an empty bundle folder and unloaded static data,
 * so a test chooses its state by installing the fixture or not, and by loading before or after it
 * makes a screen. Widgets are mostly found by object name, so a renamed object breaks these tests.
 * Since widgets are shown and events processed, a QApplication has to exist.
 */
#include "features/asma_husna/asma_husna_data.h"
#include "features/asma_husna/asma_husna_detail.h"
#include "features/asma_husna/asma_husna_screen.h"
#include "features/asma_husna/asma_husna_sources.h"
#include "features/asma_husna/asma_husna_viewer.h"
#include "features/asma_husna/asma_pager.h"

#include "core/content/content_loader.h"
#include "core/l10n/numerals.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "features/study_tools/study_widgets.h"
#include "ui/widgets/round_glyph_button.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

namespace {

// Used in two ways: installFixture copies its bytes into the bundle folder for a real load, and
// the pairing test parses it and passes the list in directly.
const char* kFixture = "features/asma_husna/asma_descriptions_fixture.json";

// A bundle folder that may hold the descriptions asset; the data starts
// unloaded in every test.
class AsmaHusnaTest : public ::testing::Test {
protected:
    // The loaded list and the last error are static, so they would carry over from an earlier test
    // without the reset. The bundle root then points at this test's own folder.
    void SetUp() override {
        AsmaHusnaData::resetForTesting();
        AssetBundle::setRootFolder(m_assets.path());
    }
    // Runs before the members of the fixture are destroyed, so the bundle lets go of the folder
    // while m_assets still exists.
    void TearDown() override {
        AssetBundle::setRootFolder({});
        AsmaHusnaData::resetForTesting();
    }
    // Writes under the very key that the data class reads, so a following load finds these bytes.
    // Calling it again replaces what an earlier call installed.
    void install(const QByteArray& json) { m_assets.write(AsmaHusnaData::kDescriptionsAsset, json); }
    void installFixture() { install(fixtures::readSource(QString::fromLatin1(kFixture))); }
    // Waits for the load to finish and passes its exception on, which lets a test expect
    // AssetMissingError from this call.
    void load() { testing_support::awaitTask(AsmaHusnaData::ensureLoaded()); }

    // GoogleTest makes a new fixture object for each test, so the folder starts empty and a load
    // fails until something is installed.
    TempDir m_assets;
};

// The indices 0 to 99 in order, which is what the filter returns for a blank search and what the
// screen shows before anything is typed.
QList<int> allIndices() {
    QList<int> out;
    for (int i = 0; i < 100; ++i) out << i;
    return out;
}

// Descriptions are paired with names by position, so the spot checks tie names at both ends and
// near the middle to their indices. A name inserted or moved would shift the texts of those after
// it.
TEST_F(AsmaHusnaTest, TheBuiltInListIsTheHundredNamesAsWritten) {
    const auto& names = AsmaHusnaData::baseNames();
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names[0].name, QStringLiteral("اللَّهُ"));
    EXPECT_EQ(names[0].meaning, QStringLiteral("الاسم الأعظم الجامع لأسماء الله الحسنى"));
    // The bytes pin the order of the marks: fatha (D9 8E) comes before shadda (D9 91). The other
    // order looks the same on screen but would fail here.
    EXPECT_EQ(names[1].name.toUtf8(),
              QByteArray("\xd8\xa7\xd9\x84\xd8\xb1\xd9\x8e\xd9\x91\xd8\xad\xd9\x92\xd9\x85\xd9\x8e"
                         "\xd9\x86\xd9\x8f"));  // الرَّحْمَنُ, marks in this order
    EXPECT_EQ(names[83].name, QStringLiteral("مَالِكُ المُلْكِ"));
    EXPECT_EQ(names[84].name, QStringLiteral("ذُو الجَلالِ وَالإكْرَامِ"));
    EXPECT_EQ(names[99].name, QStringLiteral("الصَّبُورُ"));
    EXPECT_EQ(names[99].meaning, QStringLiteral("ذو الصبر الذي لا يعجل"));
    for (const HusnaName& entry : names) EXPECT_FALSE(entry.description.has_value()) << entry.name.toStdString();
    // Addresses are compared, so names() has to return the built-in list itself and not an equal
    // copy.
    EXPECT_EQ(&AsmaHusnaData::names(), &names) << "before a load the readers get the built-in list";
}

// The first five fixture entries are one case each: a text with quotations, a blank one, a null, a
// missing one, and one with spaces around it. The three without a usable text take the meaning of
// their own name. A list or entry of the wrong shape is rejected as a whole instead of being
// repaired.
TEST_F(AsmaHusnaTest, DescriptionsPairByOrderTrimmedAndFallBackToTheMeaning) {
    const QList<HusnaName> list =
        AsmaHusnaData::withDescriptions(fixtures::loadJson(QString::fromLatin1(kFixture)).array());
    ASSERT_EQ(list.size(), 100);
    const auto& base = AsmaHusnaData::baseNames();
    EXPECT_EQ(list[0].description, QStringLiteral("نص قبل ﴿قُلْ هُوَ﴾ ونص بين ﴿اللَّهُ الصَّمَدُ﴾ ونص بعد"));
    EXPECT_EQ(list[1].description, base[1].meaning) << "blank";
    EXPECT_EQ(list[2].description, base[2].meaning) << "null";
    EXPECT_EQ(list[3].description, base[3].meaning) << "missing";
    EXPECT_EQ(list[4].description, QStringLiteral("وصف بمسافات حوله"));
    // Pairing may fill in the description only, so name and meaning must come through unchanged
    // for all the entries.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(list[i].name, base[i].name);
        EXPECT_EQ(list[i].meaning, base[i].meaning);
    }

    // The root is a general JSON value, so that one table can hold both damaged lists and
    // something that is not a list.
    struct Case {
        const char* what;
        QJsonValue root;
        QString message;  // empty: any message
    };
    // The fixture has exactly 100 entries, so one more makes the 101 that the expected message
    // names.
    QJsonArray longer = fixtures::loadJson(QString::fromLatin1(kFixture)).array();
    longer.append(QJsonObject{{QStringLiteral("text"), QStringLiteral("زائد")}});
    QJsonArray notObject = fixtures::loadJson(QString::fromLatin1(kFixture)).array();
    // Only one entry is damaged and the other 99 stay as they were, so a rejection can come from
    // this entry alone.
    notObject[7] = QStringLiteral("نص");
    QJsonArray numberText = fixtures::loadJson(QString::fromLatin1(kFixture)).array();
    numberText[9] = QJsonObject{{QStringLiteral("text"), 5}};
    const Case cases[] = {
        {"101 entries", longer, QStringLiteral("asma descriptions count (101) != base names (100)")},
        {"not a list", QJsonObject{}, {}},
        {"an entry not an object", notObject, {}},
        {"a text that is a number", numberText, {}},
    };
    // ADD_FAILURE is reached only if the call accepts the input. An exception of another type is
    // not caught here and fails the test as well. A number as text is an error, while a null or
    // missing text, as seen above, is not.
    for (const Case& c : cases) {
        try {
            AsmaHusnaData::withDescriptions(c.root);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ContentFormatError& e) {
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message) << c.what;
            }
        }
    }
}

// Walks through the states of the data in order: a failed load, a repeated one that succeeds, and
// a load after success. The order matters, since each step starts from what the one before it left
// behind.
TEST_F(AsmaHusnaTest, ALoadSharesOneReadAndAFailedOneIsReadAgainLater) {
    // Nothing installed: the load fails, the built-in list stays.
    EXPECT_THROW(load(), AssetMissingError);
    EXPECT_FALSE(AsmaHusnaData::isLoaded());
    // Settled means that an attempt has ended, with success or not, so it is true here while
    // isLoaded is false. A screen can stop waiting on it even when there are no descriptions.
    EXPECT_TRUE(AsmaHusnaData::hasSettled());
    ASSERT_TRUE(AsmaHusnaData::lastError().has_value());
    EXPECT_EQ(&AsmaHusnaData::names(), &AsmaHusnaData::baseNames());

    // Installed since: the next call reads again instead of keeping the failure.
    installFixture();
    // Both calls are made before either is awaited, so the second can meet a load that is still
    // under way. Both tasks must then finish without an error.
    auto first = AsmaHusnaData::ensureLoaded();
    auto second = AsmaHusnaData::ensureLoaded();
    testing_support::awaitTask(std::move(first));
    testing_support::awaitTask(std::move(second));
    ASSERT_TRUE(AsmaHusnaData::isLoaded());
    // Success also clears the error that the failed attempt had left.
    EXPECT_FALSE(AsmaHusnaData::lastError().has_value());
    EXPECT_EQ(AsmaHusnaData::names()[4].description, QStringLiteral("وصف بمسافات حوله"));

    // Loaded once, the list is kept: a damaged asset afterwards changes nothing.
    install("[]");
    // An empty list has no text for entry 4, so the unchanged description below can only come from
    // the list that was kept.
    load();
    EXPECT_EQ(AsmaHusnaData::names()[4].description, QStringLiteral("وصف بمسافات حوله"));
}

// Results are indices from 0, while the numbers a user types count from 1, so "25" has to find
// index 24. The loaded fixture makes descriptions searchable besides names and meanings.
TEST_F(AsmaHusnaTest, TheFilterMatchesNormalisedNamesMeaningsAndNumbers) {
    installFixture();
    load();
    struct Case {
        const char* query;
        std::function<void(const QList<int>&)> check;
    };
    const auto everything = [](const QList<int>& r) { EXPECT_EQ(r, allIndices()); };
    // Asks only that the index is among the results, because a short query may match the meaning
    // or description of other names too. The cases with one expected hit compare the whole list.
    const auto has = [](int index) { return [index](const QList<int>& r) { EXPECT_TRUE(r.contains(index)); }; };
    const Case cases[] = {
        {"", everything},
        {"   ", everything},
        {"\u064F", everything},  // a lone damma
        {"ا", everything},       // alif is folded away
        {"الرحمن", has(1)},
        {"رحمن", has(1)},
        {"الصبور", [](const QList<int>& r) { EXPECT_EQ(r, QList<int>{99}); }},
        {"ذو الجلال", has(84)},
        {"الغالب الذي", has(8)},                                                    // a meaning
        {"وصف بمسافات", [](const QList<int>& r) { EXPECT_EQ(r, QList<int>{4}); }},  // a description
        {"zzzz", [](const QList<int>& r) { EXPECT_TRUE(r.isEmpty()); }},
        {"٢٥", has(24)},
        {"25", has(24)},
        {"\u0661",
         [](const QList<int>& r) {  // Eastern one: every number with a 1 in it
             // A number matches when the query is any part of it, so 1 finds 21 and 100 as well; n
             // - 1 turns the number into its index.
             for (int n : {1, 10, 11, 19, 21, 31, 100}) EXPECT_TRUE(r.contains(n - 1)) << n;
             EXPECT_FALSE(r.contains(1)) << "2 has no 1, and its texts none";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const QList<int> result = filterAsmaNameIndices(QString::fromUtf8(c.query));
        // Holds for every query, including those whose own check looks for a single index and
        // would not notice a wrong order.
        EXPECT_TRUE(std::is_sorted(result.begin(), result.end()));
        c.check(result);
    }
}

// The runs joined together give back the whole text, and the brackets stay inside the quoted run,
// even across a line break. An opening bracket without its partner leaves the text plain, and an
// empty text gives one empty run instead of none. The second half covers the shared text and the
// credit line.
TEST(AsmaHusnaText, QuotationsAreRunsOfTheirOwn) {
    using R = AsmaTextRun;
    struct Case {
        QString text;
        QList<AsmaTextRun> runs;
    };
    const Case cases[] = {
        {QStringLiteral("أ ﴿ب﴾ ج ﴿د﴾ ه"),
         {R{QStringLiteral("أ "), false}, R{QStringLiteral("﴿ب﴾"), true}, R{QStringLiteral(" ج "), false},
          R{QStringLiteral("﴿د﴾"), true}, R{QStringLiteral(" ه"), false}}},
        {QStringLiteral("﴿ب\nج﴾ بعد"), {R{QStringLiteral("﴿ب\nج﴾"), true}, R{QStringLiteral(" بعد"), false}}},
        {QStringLiteral("قبل ﴿ب﴾"), {R{QStringLiteral("قبل "), false}, R{QStringLiteral("﴿ب﴾"), true}}},
        {QStringLiteral("قبل ﴿ب بلا إغلاق"), {R{QStringLiteral("قبل ﴿ب بلا إغلاق"), false}}},
        {QString(), {R{QString(), false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(asmaDescriptionRuns(c.text), c.runs) << c.text.toStdString();

    const HusnaName bare{QStringLiteral("الرَّحْمَنُ"), QStringLiteral("ذو الرحمة الواسعة"), std::nullopt};
    EXPECT_EQ(asmaShareText(bare), QStringLiteral("الرَّحْمَنُ\n\nذو الرحمة الواسعة"));
    EXPECT_FALSE(asmaShowsCredit(bare));
    HusnaName repeated = bare;
    // The spaces around the repeated meaning check that the comparison trims: a description that
    // adds nothing to the meaning earns no credit.
    repeated.description = QStringLiteral(" ذو الرحمة الواسعة ");
    EXPECT_FALSE(asmaShowsCredit(repeated));
    HusnaName described = bare;
    described.description = QStringLiteral("شرح");
    EXPECT_TRUE(asmaShowsCredit(described));
    // The description takes the place of the meaning in the shared text; the two are not shown one
    // after the other.
    EXPECT_EQ(asmaShareText(described), QStringLiteral("الرَّحْمَنُ\n\nشرح"));
}

// 1051 and 1052 lie on the two sides of the step from five columns to six. At 1300 there are still
// six, and a lane as narrow as 100 keeps one column, so the count does not fall to zero.
TEST(AsmaHusnaLayout, GridColumnsFollowTheLane) {
    EXPECT_EQ(AsmaHusnaScreen::gridColumns(600), 3);
    EXPECT_EQ(AsmaHusnaScreen::gridColumns(1300), 6);
    EXPECT_EQ(AsmaHusnaScreen::gridColumns(1052), 6);
    EXPECT_EQ(AsmaHusnaScreen::gridColumns(1051), 5);
    EXPECT_EQ(AsmaHusnaScreen::gridColumns(100), 1);
}

TEST_F(AsmaHusnaTest, TheScreenShowsTheNamesEvenWhenTheDescriptionsFail) {
    // Nothing installed: once the read fails the names show, with the note.
    AsmaHusnaScreen screen({});
    screen.resize(800, 900);
    screen.show();
    // The failed read ends while events are processed, so the test waits for up to five seconds.
    // The screen must become ready after a failure too, or the names would never show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isReady(); }, 5000));
    EXPECT_EQ(screen.shownIndices(), allIndices());
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("asmaDescriptionsMissing")), nullptr);
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("asmaTile")).size(), 100);
}

TEST_F(AsmaHusnaTest, SearchTabsAndLayoutOfTheScreen) {
    installFixture();
    load();
    // Collects what the screen asks to open as route and argument with a space between, such as
    // "/asma-husna/detail 99", so both can be checked in one comparison.
    QStringList opened;
    AsmaHusnaScreen screen([&](const QString& route, const QVariant& arguments) {
        opened << route + QLatin1Char(' ') + arguments.toString();
    });
    screen.resize(800, 900);
    screen.show();
    ASSERT_TRUE(screen.isReady()) << "after a load the screen shows at once";
    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("asmaDescriptionsMissing")), nullptr);
    auto* layoutButton = screen.findChild<QAbstractButton*>(QStringLiteral("asmaLayout"));
    ASSERT_NE(layoutButton, nullptr);
    // The tooltip names the layout that a click leads to, not the current one: the grid offers the
    // list here, and the list offers the grid further down.
    EXPECT_EQ(layoutButton->toolTip(), QStringLiteral("عرض القائمة"));

    // No match: the note; clearing brings every name back.
    QTest::keyClicks(screen.searchField(), QStringLiteral("zzzz"));
    EXPECT_TRUE(screen.shownIndices().isEmpty());
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("asmaNoResults")), nullptr);
    auto* clear = screen.findChild<QAbstractButton*>(QStringLiteral("asmaSearchClear"));
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(screen.shownIndices(), allIndices());
    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("asmaNoResults")), nullptr);

    // The last name typed bare opens the detail at its own index.
    screen.searchField()->insert(QStringLiteral("الصبور"));  // typed; the test keyboard is ASCII only
    const auto tiles = screen.findChildren<QWidget*>(QStringLiteral("asmaTile"));
    ASSERT_EQ(tiles.size(), 1);
    // The tile is the first and only one shown, yet it has to open index 99. A tile that passed
    // its place in the filtered grid would send 0.
    QTest::mouseClick(tiles.first(), Qt::LeftButton, {}, tiles.first()->rect().center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("/asma-husna/detail 99")});

    // Another tab and back: the query and the layout stay.
    screen.toggleLayout();
    EXPECT_EQ(screen.layoutMode(), AsmaHusnaScreen::Layout::list);
    screen.selectTab(AsmaHusnaScreen::Tab::quran);
    EXPECT_EQ(screen.searchField(), nullptr);
    // findChild also returns widgets that merely wait for deleteLater, and no events are processed
    // in between. The old page therefore has to be out of the screen's object tree by the time
    // selectTab returns.
    EXPECT_EQ(screen.findChild<QAbstractButton*>(QStringLiteral("asmaPlay")), nullptr);
    EXPECT_NE(screen.findChild<QAbstractButton*>(QStringLiteral("asmaAbout")), nullptr);
    // The 14 verses and the 2 hadith, with one card each.
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("asmaCitationCard")).size(), 16);
    screen.selectTab(AsmaHusnaScreen::Tab::names);
    ASSERT_NE(screen.searchField(), nullptr);
    // searchField() was null on the other tab, so the query must be kept outside the field and put
    // back when the names return.
    EXPECT_EQ(screen.searchField()->text(), QStringLiteral("الصبور"));
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("asmaRow")).size(), 1);
    EXPECT_EQ(screen.findChild<QAbstractButton*>(QStringLiteral("asmaLayout"))->toolTip(),
              QStringLiteral("عرض الشبكة"));

    // The play action opens the viewer at the first name.
    QTest::mouseClick(screen.findChild<QAbstractButton*>(QStringLiteral("asmaPlay")), Qt::LeftButton);
    // The search still leaves index 99 alone on the page, so the 0 shows that playing starts from
    // the full list and not from the filtered one.
    EXPECT_EQ(opened.last(), QStringLiteral("/asma-husna/viewer 0"));
}

// Covers both ends of the list and one step between them. At an end the button without a neighbour
// is disabled, and elsewhere each button carries the name it leads to.
TEST_F(AsmaHusnaTest, TheDetailStepsBetweenNeighbours) {
    installFixture();
    load();
    // An index outside 0 to 99 is brought to the nearest end, so a wrong route argument still
    // opens a name.
    for (const auto& [given, expected] : {std::pair{-5, 0}, std::pair{150, 99}}) {
        AsmaHusnaDetailScreen clamped(given);
        EXPECT_EQ(clamped.currentIndex(), expected) << given;
    }
    AsmaHusnaDetailScreen screen(0);
    screen.resize(700, 900);
    screen.show();
    ASSERT_TRUE(screen.isReady());
    EXPECT_FALSE(screen.previousButton()->isEnabled());
    EXPECT_TRUE(screen.previousButton()->name().isEmpty());
    EXPECT_EQ(screen.nextButton()->name(), QStringLiteral("الرَّحْمَنُ"));
    ASSERT_NE(screen.shareButton(), nullptr);
    // The first page's position pill and its description with the credit.
    auto* page = screen.pager()->page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("asmaCredit")), nullptr);

    QTest::mouseClick(screen.nextButton(), Qt::LeftButton);
    // Waits for the new index and for the end of the animation, so the checks below read a page at
    // rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.currentIndex() == 1 && !screen.pager()->isAnimating(); }, 3000));
    EXPECT_EQ(screen.previousButton()->name(), QStringLiteral("اللَّهُ"));
    EXPECT_EQ(screen.nextButton()->name(), QStringLiteral("الرَّحِيمُ"));
    // Entry 2's description only repeats its meaning: no credit, and no
    // card saying the meaning a second time, but a line saying none ships.
    EXPECT_EQ(screen.pager()->page(1)->findChild<QWidget*>(QStringLiteral("asmaCredit")), nullptr);
    EXPECT_EQ(screen.pager()->page(1)->findChild<QWidget*>(QStringLiteral("asmaDescription")), nullptr);
    EXPECT_NE(screen.pager()->page(1)->findChild<QWidget*>(QStringLiteral("asmaNoDescription")), nullptr);

    AsmaHusnaDetailScreen last(99);
    last.resize(700, 900);
    last.show();
    EXPECT_FALSE(last.nextButton()->isEnabled());
    EXPECT_EQ(last.previousButton()->name(), QStringLiteral("الرَّشِيدُ"));
}

// The fixture is installed but not loaded, so the first viewer may have to wait for its data. The
// second one, opened at index 99, checks that playing ends on the last name.
TEST_F(AsmaHusnaTest, TheViewerAdvancesOnlyOnceItsPagesExistAndStopsOnTheLast) {
    installFixture();
    AsmaHusnaViewerScreen viewer(0);
    viewer.resize(700, 900);
    viewer.show();
    // The load may already be over when show returns, so the state before readiness is checked
    // only if there is one.
    if (!viewer.isReady()) {
        EXPECT_FALSE(viewer.advanceTimerRunning()) << "no tick before there is a pager";
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isReady(); }, 5000));
    }
    ASSERT_NE(viewer.pager(), nullptr);
    EXPECT_TRUE(viewer.isPlaying());
    EXPECT_TRUE(viewer.advanceTimerRunning());
    EXPECT_FALSE(viewer.previousButton()->isEnabled());
    EXPECT_EQ(viewer.playButton()->toolTip(), QStringLiteral("إيقاف"));

    // Pausing stops the timer itself, and resuming starts it again. The tooltip names what the
    // next click does, so it reads "play" while paused.
    viewer.togglePlay();
    EXPECT_FALSE(viewer.advanceTimerRunning());
    EXPECT_EQ(viewer.playButton()->toolTip(), QStringLiteral("تشغيل"));
    viewer.togglePlay();
    EXPECT_TRUE(viewer.advanceTimerRunning());

    AsmaHusnaViewerScreen last(99);
    last.resize(700, 900);
    last.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.isReady(); }, 5000));
    EXPECT_FALSE(last.nextButton()->isEnabled());
    last.goNext();  // what the tick does on the last name
    EXPECT_FALSE(last.isPlaying());
    EXPECT_FALSE(last.advanceTimerRunning());
    EXPECT_EQ(last.playButton()->toolTip(), QStringLiteral("تشغيل"));
}

// The viewer's badge reads "N / T" with N on the left, in either digits:
// Eastern digits are numbers of the Arabic kind, and the bidi rules would
// otherwise run "١ / ١٠٠" right to left as "١٠٠ / ١".
TEST_F(AsmaHusnaTest, TheViewerBadgeShowsTheCurrentNumberOnTheLeft) {
    installFixture();
    auto appearance = std::make_shared<AppearanceSettings>();
    Registry::instance().put<AppearanceSettings>(appearance);
    // Both kinds of digits are needed, because the bidi rules treat them differently and a badge
    // that is right with 7 / 100 may still turn round with Eastern digits.
    for (const bool eastern : {false, true}) {
        appearance->useEasternNumerals.set(eastern);
        AsmaHusnaViewerScreen viewer(6);
        viewer.resize(700, 900);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isReady(); }, 5000));
        auto* badge = viewer.findChild<KitPill*>(QStringLiteral("asmaViewerBadge"));
        ASSERT_NE(badge, nullptr);
        const QString text = badge->text();
        // Index 6 is shown as 7. That digit does not occur in 100, so the search for the current
        // number cannot land inside the total.
        const QString n = formatNumber(7), t = formatNumber(100);
        ASSERT_TRUE(text.contains(n) && text.contains(t)) << text.toStdString();

        // The order of characters in the string says nothing about their order on screen. The text
        // is therefore laid out again with the badge's own font and direction, and the x positions
        // of both numbers are compared.
        QTextLayout layout(text, badge->font());
        QTextOption option;
        option.setTextDirection(badge->layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QTextLine line = layout.lineAt(0);
        const qreal nX = line.cursorToX(int(text.indexOf(n)));
        const qreal tX = line.cursorToX(int(text.lastIndexOf(t)));
        EXPECT_LT(nX, tX) << "eastern " << eastern << ": " << text.toStdString();
    }
    // The registry is shared by the whole process, so the setting is removed before other tests
    // format numbers.
    Registry::instance().remove<AppearanceSettings>(true);
}

// The sources carry, word for word, only the texts whose wording and
// attribution are given in full; none is paraphrased.
TEST(AsmaHusnaSources, HadithAndAboutTextsAreTheGivenOnesVerbatim) {
    // Normalising puts stacked marks into one canonical order and joins letters with their hamza,
    // so two spellings of the same text compare as equal while a changed letter or mark does not.
    const auto same = [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
    };
    const struct {
        const char* narrator;
        const char* text;
        const char* reference;
    } hadith[] = {
        {"عن أبي هريرة رضي الله عنه", "«إِنَّ للهِ تِسْعَةً وَتِسْعِينَ اسْمًا، مِائَةً إِلَّا وَاحِدًا، مَنْ أَحْصَاهَا دَخَلَ الجَنَّةَ»",
         "رواه البخاري ومسلم"},
        {"عن أبي هريرة رضي الله عنه",
         "«إِنَّ لِلَّهِ تِسْعَةً وَتِسْعِينَ اسْمًا، مِائَةً إِلَّا وَاحِدًا، مَنْ أَحْصَاهَا دَخَلَ الجَنَّةَ، وَإِنَّ اللَّهَ وِتْرٌ "
         "يُحِبُّ الْوِتْرَ»",
         "رواه الترمذي (حسن صحيح)"},
    };
    const auto& citations = asmaHadithCitations();
    // Has to stop the test when the counts differ, because the loop uses the same index in both
    // lists.
    ASSERT_EQ(citations.size(), int(std::size(hadith)));
    for (int i = 0; i < citations.size(); ++i) {
        EXPECT_TRUE(same(citations[i].narrator.value_or(QString()), QString::fromUtf8(hadith[i].narrator))) << i;
        EXPECT_TRUE(same(citations[i].text, QString::fromUtf8(hadith[i].text))) << i;
        EXPECT_TRUE(same(citations[i].reference, QString::fromUtf8(hadith[i].reference))) << i;
    }

    auto appearance = std::make_shared<AppearanceSettings>();
    Registry::instance().put<AppearanceSettings>(appearance);
    for (const bool eastern : {false, true}) {
        appearance->useEasternNumerals.set(eastern);
        // The content is made without a parent, so the pointer owns it and deletes it before the
        // next numeral setting is tried.
        const std::unique_ptr<QWidget> content(asmaAboutContent(Qt::black, false));
        QStringList texts;
        // The texts come in the order in which they were added to the column. The note lies one
        // level deeper in its box but was added last, so it is the last text found.
        for (StudyText* t : content->findChildren<StudyText*>()) texts << t->text();
        const QStringList expected = {
            QStringLiteral("الأسماء المعروضة في التطبيق هي اجتهاد مأخوذ من مصادر مختلفة لمراجع موثوقة، إذ لا يوجد نص "
                           "شرعي صريح يجمع جميع أسماء الله الحسنى بعدد محدد أو ترتيب واحد. وقد وردت بعض الأسماء في "
                           "القرآن الكريم والأحاديث الصحيحة، بينما أُضيفت أسماء أخرى باجتهاد أهل العلم. نعرضها هنا "
                           "للفائدة والتذكير، مع التأكيد أن العبرة في تدبّر معاني الأسماء والعمل بها، وليس في حصرها "
                           "بعدد معين."),
            formatNumerals(QStringLiteral(
                "أسماء الله تعالى كثيرة، منها ما نعلمه، ومنها ما استأثر الله به في علم الغيب عنده. ومعنى قوله صلى "
                "الله عليه وسلم: «إنَّ للهِ 99 اسمًا، 100 إلا واحدًا، مَن أحصاها دخل الجنة» (متفق عليه)، أي: من أحصى "
                "99 اسمًا منها دخل الجنة.")),
            QStringLiteral("كلُّ أسماء الله سبحانه مشتملةٌ على صفاتٍ تليق بجلاله وكماله، ولا يُشبهه فيها شيء؛ فهي "
                           "أعلامٌ عليه ونعوتٌ له عزَّ وجلَّ، ومنها: الرحمن، الرحيم، العزيز، الحكيم، الملك، القدوس، "
                           "السلام، المؤمن، المهيمن... مما ورد في كتابه الكريم وسنة رسوله الأمين."),
            QStringLiteral("من المصادر:"),
        };
        // The content has six texts: three paragraphs, the heading of the sources, one source and
        // the note. The first four and the last are compared, so at least five must exist before
        // they are indexed.
        ASSERT_GE(texts.size(), expected.size() + 1);
        for (int i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(texts[i], expected[i])) << i << " " << eastern;
        EXPECT_TRUE(same(texts.last(), QStringLiteral("إذا كانت لديك ملاحظات على أي اسم أرسل النص الشرعي بالتفصيل، "
                                                      "لن يتم الرد على الملاحظات العامة.")));
    }
    Registry::instance().remove<AppearanceSettings>(true);
}

// The about sheet: a 36 by 4 handle 8 below its top edge, opened at 72% of
// the height and dragged between 40% and 92% of it.
TEST(AsmaHusnaSources, TheAboutSheetHasItsHandleAndLimits) {
    QWidget window;
    window.resize(800, 1000);
    window.show();
    showAsmaAboutSheet(&window);
    auto* route = window.findChild<SheetRoute*>();
    ASSERT_NE(route, nullptr);
    const SheetExtent& extent = route->sheet()->extent();
    EXPECT_DOUBLE_EQ(extent.initialSize(), 0.72);
    EXPECT_DOUBLE_EQ(extent.minSize(), 0.40);
    EXPECT_DOUBLE_EQ(extent.maxSize(), 0.92);
    // Lets events run so that the sheet is laid out before positions are read from it.
    QTest::qWait(600);
    auto* sheet = route->findChild<QWidget*>(QStringLiteral("asmaAboutSheet"));
    ASSERT_NE(sheet, nullptr);
    auto* handle = sheet->findChild<KitHandle*>();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->size(), QSize(36, 4));
    // The 8 is the top margin of the column in showAsmaAboutSheet, measured in the sheet's own
    // coordinates, so it holds wherever the sheet stands in the window.
    EXPECT_EQ(handle->mapTo(sheet, QPoint(0, 0)).y(), 8);
    EXPECT_NE(sheet->findChild<StudyText*>(), nullptr) << "the about text is under the handle";
    // Closes the sheet and lets events run while the window still exists, since the window is a
    // local and is destroyed when the test ends.
    route->close();
    QTest::qWait(600);
}

}  // namespace
