/*
 * Tests the study tools through their widgets and their stores: opening a stored place, the saved
 * and recent lists, notes, the save button, the resume banner and the hub with its cards. The
 * fixture gives each test an empty service registry, preferences in a temporary directory and a
 * right-to-left window. Tests change StudyMarks, either directly or by a click, and then read back
 * the store, the preferences, the toast or the child widgets found by object name. Clicks start
 * work that may finish later, so many checks poll for the result first.
 */
#include "core/services/registry.h"
#include "ui/widgets/new_badge.h"
#include "core/study_marks/new_badges.h"
#include "core/study_marks/study_marks.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/theme/app_theme.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_saved_screen.h"
#include "features/study_tools/study_tools_screen.h"
#include "features/study_tools/study_widgets.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using testing_support::awaitTask;

namespace {

class StudyToolsTest : public ::testing::Test {
protected:
    // The registry is emptied first so that nothing made by an earlier test is reused, and the
    // preferences are installed before a test can create a service that reads them.
    void SetUp() override {
        Registry::instance().clear();
        Preferences::setInstance(&prefs);
        applyAppTheme(lightTheme());
        window.resize(900, 900);
        window.setLayoutDirection(Qt::RightToLeft);
        OverlayHost::attach(&window);
        window.show();
    }
    // The order matters: the toast goes first and gets a few milliseconds of event loop to close,
    // then the widget is deleted while its services still exist, and only then are the registry
    // and the preferences pointer cleared.
    void TearDown() override {
        if (auto e = AppToast::current()) e->remove();
        QTest::qWait(5);
        delete content;
        Registry::instance().clear();
        Preferences::setInstance(nullptr);
    }
    // Replaces the widget under test. The old one is deleted at once, so w must not be the one
    // already shown. The short wait lets the events of showing and laying out w run before the
    // test looks at it.
    void put(QWidget* w) {
        delete content;
        content = w;
        w->setParent(&window);
        w->resize(window.size());
        w->show();
        QTest::qWait(20);
    }
    // Null when no toast is shown, and also when the current entry holds another kind of widget,
    // so tests can poll on it.
    AppToastOverlay* toast() const {
        auto e = AppToast::current();
        return e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
    }
    static QString toastText(AppToastOverlay* t) { return t ? t->lines().lines.join(QLatin1Char(' ')) : QString(); }

    // Members are destroyed from the bottom up: the window goes before prefs, and prefs before the
    // directory that holds its file.
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    QWidget window;
    QWidget* content = nullptr;
};

StudyPlace placeOf(const QString& tool, const QString& key, QJsonObject args = {}) {
    StudyPlace p;
    p.tool = tool;
    p.key = key;
    p.title = key;
    p.args = std::move(args);
    p.at = QDateTime::fromMSecsSinceEpoch(Clock::get().nowMs());
    return p;
}

TEST_F(StudyToolsTest, OpeningAPlaceChecksItsArgumentsAndGoesThroughTheOwnersOpener) {
    QStringList opened;
    // Each opener writes down its call as a line of text, with -1 for an absent number, so that
    // the table below can compare calls as strings.
    auto& openers = StudyPlaceOpeners::instance();
    openers.root = [&](const QString& r) { opened << QStringLiteral("root ") + r; };
    openers.name = [&](int id) { opened << QStringLiteral("name %1").arg(id); };
    openers.qaList = [&](int set, const QString& title, int count, std::optional<int> item) {
        opened << QStringLiteral("qa %1 %2 %3 %4").arg(set).arg(title).arg(count).arg(item ? *item : -1);
    };
    // This opener answers whether it opened the book, so a place can fail here although its
    // arguments are good. The others return nothing, and calling them counts as success.
    openers.tafsir = [&](QString book, std::optional<int> surah, std::optional<int>) -> QCoro::Task<bool> {
        if (book != QLatin1String("tabari")) co_return false;  // the library no longer has it
        opened << QStringLiteral("tafsir %1 %2").arg(book).arg(surah.value_or(-1));
        co_return true;
    };
    openers.browse = [&](BrowseFeature f, std::optional<int> surah, std::optional<int> ayah) {
        opened << QStringLiteral("browse %1 %2 %3")
                      .arg(browseFeatureName(f))
                      .arg(surah.value_or(-1))
                      .arg(ayah.value_or(-1));
    };
    struct Case {
        StudyPlace place;
        bool result;
        QString call;
    };
    // Arguments must have the right type: a root stored as the number 5 and an id stored as the
    // text "12" are refused and reach no opener. Missing ones can be tolerated: a qa place with
    // only a set of 4 arrives with an empty title, count 0 and no item, which gives "qa 4  0 -1"
    // with two spaces in the middle.
    const Case cases[] = {
        {StudyPlaces::root(QStringLiteral("علم")), true, QStringLiteral("root علم")},
        {placeOf(QStringLiteral("roots"), QStringLiteral("x"), {{QStringLiteral("root"), 5}}), false, {}},
        {StudyPlaces::name(12, QStringLiteral("موسى")), true, QStringLiteral("name 12")},
        {placeOf(QStringLiteral("names"), QStringLiteral("12"), {{QStringLiteral("id"), QStringLiteral("12")}}),
         false,
         {}},
        // No one opens grammar chapters yet.
        {StudyPlaces::nahw(3, QStringLiteral("الفاعل")), false, {}},
        {placeOf(QStringLiteral("qa"), QStringLiteral("set:4"), {{QStringLiteral("set"), 4}}), true,
         QStringLiteral("qa 4  0 -1")},
        {StudyPlaces::qaItem(4, QStringLiteral("علوم"), 9, 77, QStringLiteral("س")), true,
         QStringLiteral("qa 4 علوم 9 77")},
        {StudyPlaces::tafsir(QStringLiteral("tabari"), QStringLiteral("جامع"), 2, QStringLiteral("البقرة"), 3,
                             QStringLiteral("2:3")),
         true, QStringLiteral("tafsir tabari 2")},
        {StudyPlaces::tafsir(QStringLiteral("gone"), QStringLiteral("كتاب"), 2, QStringLiteral("البقرة"), 3,
                             QStringLiteral("2:3")),
         false,
         {}},
        {placeOf(QStringLiteral("irab"), QStringLiteral("x")), true, QStringLiteral("browse irab -1 -1")},
        {StudyPlaces::browse(BrowseFeature::asbab, 18, QStringLiteral("الكهف"), 9), true,
         QStringLiteral("browse asbab 18 9")},
        {placeOf(QStringLiteral("x"), QStringLiteral("1")), false, {}},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(awaitTask(openStudyPlace(c.place)), c.result) << c.place.id().toStdString();
        // value(0) is an empty string when no opener ran, which matches the empty call of the
        // refused cases.
        EXPECT_EQ(opened.value(0), c.call) << c.place.id().toStdString();
    }
}

TEST_F(StudyToolsTest, APlaceThatCannotBeOpenedSaysSoInAToast) {
    auto* row = new QWidget;
    put(row);
    // No opener is set in this test, so even a well-formed root place cannot be opened.
    openStudyPlaceFrom(row, StudyPlaces::root(QStringLiteral("علم")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() != nullptr; }, 2000));
    EXPECT_EQ(toastText(toast()), studyPlaceUnavailableText());
}

TEST_F(StudyToolsTest, SavedPlacesAreGroupedInTheToolOrder) {
    // The unknown tool x is saved first. It has no place in the tool table, so its group comes
    // last and its title is the bare tool name.
    StudyMarks& marks = StudyMarks::instance();
    awaitTask(marks.toggle(placeOf(QStringLiteral("x"), QStringLiteral("1"))));
    awaitTask(marks.toggle(StudyPlaces::root(QStringLiteral("أ"))));
    awaitTask(marks.toggle(StudyPlaces::qaSet(1, QStringLiteral("س"), 3)));
    awaitTask(marks.toggle(StudyPlaces::root(QStringLiteral("ب"))));
    awaitTask(marks.toggle(StudyPlaces::root(QStringLiteral("ج"))));
    auto* screen = new StudySavedScreen(0);
    put(screen);
    QStringList groups;
    QList<int> counts;
    QStringList titles;
    for (QWidget* header : screen->findChildren<QWidget*>(QStringLiteral("studyGroupHeader"))) {
        groups << header->property("tool").toString();
        counts << header->property("count").toInt();
        titles << header->findChild<StudyText*>(QStringLiteral("studyGroupTitle"))->text();
    }
    EXPECT_EQ(groups, (QStringList{QStringLiteral("roots"), QStringLiteral("qa"), QStringLiteral("x")}));
    EXPECT_EQ(counts, (QList<int>{3, 1, 1}));
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("جذور القرآن"), QStringLiteral("القرآن سؤال وجواب"), QStringLiteral("x")}));
    // Rows keep the saved order inside a group (newest first).
    QStringList rootRows;
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("studyPlaceRow")))
        if (row->property("placeId").toString().startsWith(QLatin1String("roots|")))
            rootRows << row->property("placeId").toString();
    EXPECT_EQ(rootRows, (QStringList{QStringLiteral("roots|ج"), QStringLiteral("roots|ب"), QStringLiteral("roots|أ")}));
}

TEST_F(StudyToolsTest, RemovingATafsirPlaceCanBeUndoneWithItsBookmark) {
    StudyMarks& marks = StudyMarks::instance();
    const StudyPlace tafsir = StudyPlaces::tafsir(QStringLiteral("tabari"), QStringLiteral("جامع البيان"), 2,
                                                  QStringLiteral("البقرة"), 255, QStringLiteral("2:255"));
    awaitTask(marks.toggle(StudyPlaces::root(QStringLiteral("أ"))));
    awaitTask(marks.toggle(tafsir));
    awaitTask(marks.toggle(StudyPlaces::root(QStringLiteral("ب"))));  // saved: ب, tafsir, أ
    const QString key = StudySavedScreen::tafsirBookmarksKey(QStringLiteral("tabari"));
    // The book's bookmarks are a separate list in the preferences, so removing the place and
    // undoing it must each change both stores.
    prefs.setStringList(key, {QStringLiteral("2:255"), QStringLiteral("1:1")});
    auto* screen = new StudySavedScreen(0);
    put(screen);
    SolidChromeIconButton* remove = nullptr;
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("studyPlaceRow")))
        if (row->property("placeId") == tafsir.id())
            remove = row->findChild<SolidChromeIconButton*>(QStringLiteral("studyRemoveButton"));
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() != nullptr; }, 2000));
    EXPECT_FALSE(marks.isSaved(tafsir.id()));
    EXPECT_EQ(prefs::readStringList(prefs, key), QStringList{QStringLiteral("1:1")});
    EXPECT_EQ(toastText(toast()), QStringLiteral("أُزيل من المحفوظات"));
    ASSERT_TRUE(toast()->hasAction());
    toast()->takeAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks.isSaved(tafsir.id()); }, 2000));
    // The place returns to its old position, index 1 between the two roots, while its bookmark is
    // added at the end of the list: 2:255, 1:1 becomes 1:1 and then 1:1, 2:255.
    EXPECT_EQ(marks.saved().at(1).id(), tafsir.id());
    EXPECT_EQ(prefs::readStringList(prefs, key), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:255")}));
}

TEST_F(StudyToolsTest, ANoteOfSpacesRemovesTheNote) {
    StudyMarks& marks = StudyMarks::instance();
    const StudyPlace root = StudyPlaces::root(QStringLiteral("علم"));
    awaitTask(marks.toggle(root));
    awaitTask(marks.setNote(root.id(), QStringLiteral("للمراجعة")));
    auto* screen = new StudySavedScreen(0);
    put(screen);
    // Looked up afresh at each use, so the test holds no pointer to a button that a rebuild of the
    // rows would delete.
    auto noteButton = [&] { return screen->findChild<SolidChromeIconButton*>(QStringLiteral("studyNoteButton")); };
    ASSERT_TRUE(noteButton());
    EXPECT_EQ(noteButton()->accessibleName(), QStringLiteral("تعديل الملاحظة"));
    QTest::mouseClick(noteButton(), Qt::LeftButton, {}, noteButton()->rect().center());
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = window.findChild<QDialog*>(QStringLiteral("studyNoteDialog"))); }, 2000));
    auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("studyNoteField"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("للمراجعة"));
    field->setPlainText(QString(200, QLatin1Char('a')));
    EXPECT_EQ(field->toPlainText().size(), 140);
    // Spaces alone count as no note: saving them clears the note and does not store a blank one.
    field->setPlainText(QStringLiteral("    "));
    dialog->findChild<QPushButton*>(QStringLiteral("studyNoteSave"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !marks.saved().front().note.has_value(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return noteButton() && noteButton()->accessibleName() == QStringLiteral("إضافة ملاحظة"); }, 2000));
    EXPECT_FALSE(screen->findChild<StudyText*>(QStringLiteral("studyPlaceNote")));
}

TEST_F(StudyToolsTest, ClearingTheRecentListLeavesTheSavedTabAndTheHubWithoutResume) {
    StudyMarks& marks = StudyMarks::instance();
    awaitTask(marks.visit(StudyPlaces::root(QStringLiteral("علم"))));
    awaitTask(marks.toggle(StudyPlaces::root(QStringLiteral("كتب"))));
    // The hub is parented by hand because put() would delete it when the screen is put in. Both
    // have to be alive when the list is cleared, since both show recent places.
    auto* hub = new StudyHubMarks({});
    hub->setParent(&window);
    hub->show();
    EXPECT_TRUE(hub->findChild<QWidget*>(QStringLiteral("studyResumeCard")));
    // Tab 1 is the recent list. Only the visited root belongs there, not the one that was merely
    // saved, hence one row.
    auto* screen = new StudySavedScreen(1);
    put(screen);
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("studyPlaceRow")).size(), 1);
    auto* clear = screen->findChild<StudyTapCard*>(QStringLiteral("studyClearRecent"));
    ASSERT_TRUE(clear);
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks.recent().isEmpty(); }, 2000));
    QTest::qWait(10);
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("studyEmpty")));
    EXPECT_FALSE(hub->findChild<QWidget*>(QStringLiteral("studyResumeCard")));
    EXPECT_EQ(marks.saved().size(), 1);
    // The keyboard switches to the saved tab, whose label counts the places.
    screen->tabs()->setFocus();
    // The right arrow goes from tab 1 to tab 0, as the tabs run from right to left.
    QTest::keyClick(screen->tabs(), Qt::Key_Right);
    EXPECT_EQ(screen->tab(), 0);
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("studyPlaceRow")).size(), 1);
    // put() does not know the hub, so it is deleted here, before TearDown clears the services it
    // uses.
    delete hub;
}

TEST_F(StudyToolsTest, TheSaveButtonTogglesThePlaceItBuildsAtEachTap) {
    int built = 0;
    QString root = QStringLiteral("علم");
    // The button asks this function for the place at each tap, so changing root below changes what
    // the next tap saves, without a new button.
    auto* button = new StudySaveButton([&] {
        ++built;
        return StudyPlaces::root(root);
    });
    put(button);
    // Loading is waited for first, so the store is settled before the name is read and later taps
    // take effect within the click itself.
    awaitTask(StudyMarks::instance().load());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("حفظ"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() != nullptr; }, 2000));
    EXPECT_TRUE(StudyMarks::instance().isSaved(QStringLiteral("roots|علم")));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("إزالة من المحفوظات"));
    EXPECT_EQ(toastText(toast()), QStringLiteral("حُفظ في «محفوظاتي في الدراسة»"));
    root = QStringLiteral("كتب");  // the item changed: the next tap saves the new place
    // The button may build the place more than once per tap, so the count has to grow but not by a
    // fixed number.
    const int before = built;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_GT(built, before);
    EXPECT_TRUE(StudyMarks::instance().isSaved(QStringLiteral("roots|كتب")));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(StudyMarks::instance().isSaved(QStringLiteral("roots|كتب")));
    EXPECT_EQ(toastText(toast()), QStringLiteral("أُزيل من المحفوظات"));
    // The button builds its place from this test's locals: it goes first.
    delete content;
    content = nullptr;
}

TEST_F(StudyToolsTest, TheBannerShowsTheToolsLastPlaceOnly) {
    auto* banner = new StudyResumeBanner(QStringLiteral("roots"));
    put(banner);
    EXPECT_FALSE(banner->findChild<QWidget*>(QStringLiteral("studyResumeStrip")));
    // A visit to another tool's place leaves the banner empty; a visit to a root makes the strip
    // appear in the same widget, with no rebuild by the test.
    awaitTask(StudyMarks::instance().visit(StudyPlaces::nahw(1, QStringLiteral("الفاعل"))));
    EXPECT_FALSE(banner->findChild<QWidget*>(QStringLiteral("studyResumeStrip")));
    awaitTask(StudyMarks::instance().visit(StudyPlaces::root(QStringLiteral("علم"))));
    auto* strip = banner->findChild<QWidget*>(QStringLiteral("studyResumeStrip"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("تابع: جذر «علم»"));
}

TEST_F(StudyToolsTest, TheHubsSavedEntryCountsInWordsAndMarksTheFeatureOpened) {
    struct Case {
        int n;
        QString expected;
    };
    // Arabic counting changes the noun with the number: singular for 1, dual for 2, plural for 3,
    // another form for 11 and another for 100. The last two digits decide, so 103 takes the plural
    // of 3 and not the form of 100.
    const Case cases[] = {
        {0, QStringLiteral("ما تحفظه من الجذور والأبواب والأسئلة والآيات، وآخر ما قرأت")},
        {1, QStringLiteral("محفوظ واحد · وآخر ما قرأت")},
        {2, QStringLiteral("محفوظان · وآخر ما قرأت")},
        {3, QStringLiteral("3 محفوظات · وآخر ما قرأت")},
        {11, QStringLiteral("11 محفوظًا · وآخر ما قرأت")},
        {100, QStringLiteral("100 محفوظ · وآخر ما قرأت")},
        {103, QStringLiteral("103 محفوظات · وآخر ما قرأت")},
    };
    for (const Case& c : cases) EXPECT_EQ(StudyHubMarks::savedSubtitle(c.n), c.expected) << c.n;

    QStringList pushed;
    auto* hub = new StudyHubMarks([&](const QString& route, const QVariantMap& args) {
        pushed << route + QLatin1Char(' ') + args.value(QStringLiteral("tab")).toString();
    });
    put(hub);
    auto* tag = hub->findChild<NewBadge*>();
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isShown());
    auto* entry = hub->findChild<StudyTapCard*>(QStringLiteral("studySavedEntry"));
    entry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(entry, Qt::Key_Return);
    // The 0 must be sent: without a tab argument the line would end after the space.
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/study-tools/saved 0")});
    EXPECT_FALSE(NewBadges::instance().isNew(QStringLiteral("study.saved")));
    EXPECT_FALSE(tag->isShown());
}

TEST_F(StudyToolsTest, TheHubLaysSeventeenCardsInOneOrTwoLanes) {
    struct Case {
        qreal lane;
        qreal pad;
        int lanes, rows;
    };
    // These widths show padding of at least 16 and content of at most 1080. The two rules meet at
    // 1112, where (1112 - 1080) / 2 is 16; at 1113 it is 16.5. A lane of 860 leaves 828, too
    // little for two cards of 420, so all 17 stand in one column; 1000 leaves 968, enough for two.
    const Case cases[] = {{1000, 16, 2, 9}, {1400, 160, 2, 9}, {860, 16, 1, 17}, {1112, 16, 2, 9}, {1113, 16.5, 2, 9}};
    for (const Case& c : cases) {
        const StudyHubGrid g = StudyHubGrid::forLane(c.lane);
        EXPECT_DOUBLE_EQ(g.sidePad, c.pad) << c.lane;
        EXPECT_EQ(g.lanes, c.lanes) << c.lane;
        EXPECT_EQ(g.rows, c.rows) << c.lane;
    }
    ASSERT_EQ(studyToolEntries().size(), 17);

    QStringList pushed;
    auto* hub = new StudyToolsScreen([&](const QString& route, const QVariantMap& args) {
        pushed << route + QLatin1Char(' ') + args.value(QStringLiteral("feature")).toString() +
                      args.value(QStringLiteral("kind")).toString();
    });
    put(hub);
    EXPECT_FALSE(hub->backButton()->isVisible());  // first page of its navigator
    const auto cards = hub->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard"));
    ASSERT_EQ(cards.size(), 17);
    EXPECT_EQ(hub->findChildren<QWidget*>(QStringLiteral("studyToolRow")).size(),
              (17 + hub->lanes() - 1) / hub->lanes());
    // The cards come in the order of studyToolEntries(), so a position in pushed is the position
    // in that list.
    for (StudyTapCard* card : cards) card->activate();
    EXPECT_EQ(pushed.value(0), QStringLiteral("/quran/tafsir-books "));
    EXPECT_EQ(pushed.value(1), QStringLiteral("/quran/browse irab"));
    EXPECT_EQ(pushed.value(10), QStringLiteral("/quran/browse translation"));
    EXPECT_EQ(pushed.value(14), QStringLiteral("/study/qa "));
    EXPECT_EQ(pushed.value(15), QStringLiteral("/library/packs tafsir"));
    EXPECT_EQ(pushed.value(16), QStringLiteral("/library/packs translation"));
    // No tool card carries a pill; the one pill is the saved entry's.
    EXPECT_EQ(hub->findChildren<NewBadge*>().size(), 1);
}

}  // namespace

namespace {

TEST_F(StudyToolsTest, TheHubShowsTheStoredLastPlaceAfterARestart) {
    // This store writes the visit to the preferences and is not the registered one, which the hub
    // reads. The hub can know the place only from what was stored.
    StudyMarks before(preferencesBackend());
    awaitTask(before.visit(StudyPlaces::root(QStringLiteral("علم"))));
    // A new process: the registered store has not been read by anything yet.
    auto* hub = new StudyHubMarks({});
    put(hub);
    auto* card = hub->findChild<QWidget*>(QStringLiteral("studyResumeTap"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->accessibleName(), QStringLiteral("تابع من حيث توقفت: جذر «علم»"));
}

// The browse/read switch: segments 34 high; a tap on the other segment
// slides the fill over to it and reports the new mode once; a tap on the
// chosen one does nothing.
TEST(BrowseModeToggleTest, TheFillSlidesToTheOtherSegmentAndTheChosenOneIsInert) {
    QList<bool> told;
    // The toggle starts in browse mode, so false is the chosen segment and fill position 0;
    // reading is segment true at position 1.
    BrowseModeToggle toggle(false, QColor(0x2A, 0x9D, 0x8F), [&](bool reading) { told << reading; });
    toggle.show();
    QTest::qWait(30);
    EXPECT_EQ(toggle.segment(false)->height(), 34);
    EXPECT_DOUBLE_EQ(toggle.fillPosition(), 0.0);
    toggle.segment(false)->click();
    EXPECT_TRUE(told.isEmpty()) << "the chosen segment";
    toggle.segment(true)->click();
    // The mode is reported at once with the click, before the fill has arrived.
    EXPECT_EQ(told, QList<bool>{true});
    EXPECT_LT(toggle.fillPosition(), 1.0) << "not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.fillPosition() == 1.0; }, 1000));
    EXPECT_TRUE(toggle.segment(true)->isChecked());
}

}  // namespace
