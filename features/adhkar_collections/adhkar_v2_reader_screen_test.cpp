/*
 * Drives the collections reader and the screens around it (the index, the name and source sheets,
 * the user's collections, the category route) as real widgets over real SQLite files, then checks
 * what they show against what they wrote. The fixture builds a content database from an SQL
 * source, puts a fresh state database beside it and joins both in one controller; readers opened
 * by a test act on that controller, and pages they push land in a local stack. Steps that end by
 * themselves are awaited; flows that wait for the user are started detached, answered through the
 * shown sheet or alert, and then polled for their result. Preferences, the registry, asset folders
 * and caches are process-wide, so they are set before a test and put back after it.
 */
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/appearance_settings.h"
#include "core/startup/detached_task.h"
#include "core/services/registry.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "data/database/bundled_database.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_reader_bar.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_reader_toolbar.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_my_collections_screen.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"
#include "features/adhkar_collections/adhkar_v2_swipe_delete.h"
#include "features/adhkar_collections/adhkar_v2_reader_index_screen.h"
#include "features/adhkar_collections/adhkar_v2_source_sheet.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "features/tasbih/tasbih_feedback.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/sqlite/sqlite.h"
#include "platform/wake_lock/wake_lock.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Put in the registry under the TasbihFeedback interface, so the feel of a tap can be compared as
// an ordered list of words. Tests clear the list before the step they care about; otherwise it
// holds what happened since the fixture was set up.
class RecordingFeedback final : public TasbihFeedback {
public:
    QStringList events;
    void click() override { events << QStringLiteral("click"); }
    void haptic(TasbihHaptic kind) override {
        // Indexed by the enumerator's integer value, so the words must stand in the order of the
        // enum. A value of 4 or more would read past the end of the array.
        static const char* names[] = {"light", "medium", "heavy", "selection"};
        events << QString::fromLatin1(names[int(kind)]);
    }
};

// Stands in for the router: the pushed pages stay until popped.
class PageStack : public RouteNavigator {
public:
    // Guarded pointers, because a page can be destroyed by something other than pop. Its slot then
    // reads as null but stays in the list, so canPop and size still count it.
    std::vector<QPointer<QWidget>> pages;
    bool canPop() const override { return !pages.empty(); }
    // The slot is taken off before the page is deleted, so code that runs during the deletion
    // already sees the stack without it. The deletion is immediate: a plain pointer to the page is
    // dead once pop returns. A page that is already gone leaves a null pointer, and deleting that
    // does nothing.
    void pop() override {
        if (pages.empty()) return;
        QPointer<QWidget> top = pages.back();
        pages.pop_back();
        delete top.data();
    }
};

// Keeps the order of the rows, so comparing the result with a list checks their sequence as well
// as which rows are there.
QStringList ids(const QList<AdhkarV2MenuAction>& actions) {
    QStringList out;
    for (const auto& a : actions) out << a.id;
    return out;
}

// A shown widget of that name anywhere on screen.
template <typename T = QWidget>
T* shownNamed(const char* name) {
    // Sheets can live under any window, so the search goes through the children of the top-level
    // widgets. A top-level widget that bears the name itself is not matched, and hidden ones are
    // skipped, so a sheet that was closed but not yet deleted is not taken for an open one.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
    return nullptr;
}

// Answers the open alert with the button of that label.
bool answerAlert(const QString& label) {
    // The alert opens from a running coroutine and may not exist yet, so this polls for up to
    // three seconds. False means either that no message box appeared or that none of its buttons
    // has exactly this label.
    QMessageBox* box = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
                return box != nullptr;
            },
            3000))
        return false;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == label) {
            b->click();
            return true;
        }
    return false;
}

// The outer optional stays empty until the sheet has ended; the inner one is what the sheet
// returned. The pointers are kept in the coroutine across the wait, so the host, the controller
// and the result must outlive the sheet. The excluded id is taken by value and so lives in the
// coroutine's own frame.
QCoro::Task<void> askName(std::optional<std::optional<QString>>* out, QWidget* host, AdhkarV2Controller* controller,
                          std::optional<QString> exclude) {
    *out = co_await showAdhkarV2CollectionNameSheet(host, *controller, QStringLiteral("مجموعة جديدة"), {},
                                                    std::move(exclude));
}

// Types into the name sheet and presses Return; the error shown after it.
QString submitName(const QString& name) {
    QWidget* sheet = nullptr;
    // A missing sheet comes back as a text that no expected error equals, so the caller's
    // comparison fails with a readable value instead of a null pointer being followed.
    if (!QTest::qWaitFor([&] { return (sheet = shownNamed("adhkarV2CollectionNameSheet")) != nullptr; }, 3000))
        return QStringLiteral("<no sheet>");
    // Guarded because an accepted name can close and destroy the sheet while the events below are
    // processed. A field that is gone then reads as "no error", the same result as a field without
    // one.
    QPointer<AdhkarV2SheetField> field = sheet->findChild<AdhkarV2SheetField*>();
    auto* line = sheet->findChild<QLineEdit*>();
    // Replaces what an earlier call left in the line, so several names can be tried one after
    // another on the same open sheet.
    line->setText(name);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    return field ? field->error() : QString();
}

// Gives a test its own databases, preferences and navigation stack in temporary folders. Tests
// open readers through open() and look at the outcome through stored(), which asks the database
// instead of the widget.
class AdhkarV2ReaderTest : public ::testing::Test {
protected:
    // Done once for the suite, since application fonts are registered process-wide. The folder
    // comes from an environment variable, and the index test depends on it when it checks the font
    // family of an entry's text.
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        // The folders and the preferences instance are redirected before the repositories and the
        // controller are created, so what those look up through the process-wide settings lands in
        // this test's temporary folders.
        AssetBundle::setRootFolder(assets.path());
        Sqlite::setDatabasesPath(databases.path());
        prefs = std::make_unique<Preferences>(work.file("prefs.json"));
        Preferences::setInstance(prefs.get());
        // These three keep static state between tests. Without the resets a test would start with
        // the reading preferences, zoom or passages an earlier one left behind.
        AdhkarReaderPrefs::resetForTesting();
        AdhkarReaderZoom::resetForTesting();
        AdhkarQuranPassages::resetForTesting();
        Registry::instance().clear();
        feedback = std::make_shared<RecordingFeedback>();
        // Must be in the registry before a reader is used, since the tests read the haptics from
        // this very object. The clear above comes first so that it cannot remove it again.
        Registry::instance().put<TasbihFeedback>(feedback);
        // The content database is built as an ordinary file in the work folder and its bytes are
        // then written into the asset folder under the repository's asset name, so the repository
        // finds it as a bundled asset.
        const QString built = work.file("content.db");
        fixtures::buildDatabase(built, fixtures::readSource("data/adhkar/adhkar_v2_content_fixture.sql"));
        QFile f(built);
        f.open(QIODevice::ReadOnly);
        assets.write(QString::fromLatin1(AdhkarV2Repository::kAssetName), f.readAll());
        assets.write(QString::fromLatin1(AdhkarQuranPassages::kAssetName),
                     fixtures::readSource("features/adhkar/adhkar_quran_passages_fixture.json"));
        content = std::make_shared<AdhkarV2Repository>(prefs.get());
        state = std::make_shared<AdhkarV2UserStateRepository>(work.file("state.db"));
        // The controller and its day counts share one state repository, the same one that stored()
        // queries. A count made in a reader can therefore be read back without a second connection
        // to the file.
        controller = std::make_shared<AdhkarV2Controller>(content, state, std::make_shared<AdhkarV2DayCounts>(state),
                                                          prefs.get());
        // Both loads are awaited, so a test begins with the home data and the reading preferences
        // in place and does not race them.
        awaitTask(controller->loadHomeData());
        awaitTask(AdhkarReaderPrefs::load());
        // With the automatic advance off, awaiting a completing tap leaves the reader on the same
        // entry, and the finished card can be inspected. The test of the pace turns it on again
        // for itself.
        AdhkarReaderPrefs::setAutoAdvance(false);
        // Takes the place of the app's own page pushing. The page gets the same stack as its
        // navigator, so when it closes itself it is the stack that pops it. It is also sized and
        // shown here, as the tests click on it and ask whether its parts are visible.
        routes.pushPage = [this](QWidget*, QWidget* page) {
            stack.pages.emplace_back(page);
            RouteNavigator::install(page, &stack);
            page->resize(800, 700);
            page->show();
        };
    }
    // The order matters. Pages and readers hold a plain reference to the controller, so they go
    // first, then the controller, and then the databases are closed. The process-wide overrides
    // are taken back last, while nothing on screen uses them any more.
    void TearDown() override {
        while (!stack.pages.empty()) stack.pop();
        readers.clear();
        controller.reset();
        state->closeForTesting();
        closeBundledDatabasesForTesting();
        Registry::instance().clear();
        AdhkarReaderPrefs::resetForTesting();
        AdhkarReaderZoom::resetForTesting();
        AdhkarQuranPassages::resetForTesting();
        Preferences::setInstance(nullptr);
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }

    // Entries of the morning category with the given repeat counts.
    QList<AdhkarV2CategoryEntry> morning(std::initializer_list<int> repeats) {
        // Takes as many entries from the front of the stored category as there are counts. {0, 3}
        // gives the first two entries with repeat counts 0 and 3. The category must hold at least
        // that many, since the index is not checked here.
        QList<AdhkarV2CategoryEntry> all = awaitTask(controller->loadCategoryEntries(QStringLiteral("cat_sabah")));
        QList<AdhkarV2CategoryEntry> out;
        int i = 0;
        for (const int r : repeats) {
            // A copy is changed, so the given repeat count exists just in the reader's request;
            // the content database keeps its own value.
            AdhkarV2CategoryEntry e = all[i++];
            e.repeatCount = r;
            out << e;
        }
        return out;
    }

    // The reader is a child of a host window that the fixture keeps until TearDown, so the
    // returned pointer is borrowed. A test may delete the reader early, because a deleted child
    // takes itself out of its parent.
    AdhkarV2ReaderScreen* open(AdhkarV2ReaderRequest request) {
        auto host = std::make_unique<QWidget>();
        RouteNavigator::install(host.get(), &stack);
        host->resize(800, 760);
        auto* reader = new AdhkarV2ReaderScreen(std::move(request), *controller, routes, host.get());
        reader->resize(800, 760);
        host->show();
        reader->show();
        // The passages load in the background and decide whether an entry counts as plain prose,
        // which changes the menu. Waiting here settles that before a test looks. It is an EXPECT
        // because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return AdhkarQuranPassages::cached() != nullptr; }, 3000));
        QApplication::processEvents();
        readers.push_back(std::move(host));
        return reader;
    }

    // Builds a request for a category reader. The id doubles as the scope under which the counts
    // are stored, so tests pass the same id to stored().
    AdhkarV2ReaderRequest category(QList<AdhkarV2CategoryEntry> entries, const char* id = "cat_sabah") {
        AdhkarV2ReaderRequest r;
        r.title = QStringLiteral("أذكار الصباح");
        r.entries = std::move(entries);
        r.categoryId = QString::fromLatin1(id);
        return r;
    }

    // Reads today's completions from the database, past the controller's session state. A missing
    // row and a stored 0 both come back as 0, so a test that has to tell them apart must look at
    // the session counts as well. Counts of a user collection are found under an empty scope.
    int stored(const AdhkarV2CategoryEntry& e, const QString& scope) {
        const QHash<QString, int> day =
            awaitTask(state->loadCompletionForDay(AdhkarV2UserStateRepository::localDayKey()));
        return day.value(adhkarV2CompletionKey(scope, e.entryKey), 0);
    }

    // Members are destroyed in reverse order of declaration, so the folders, declared first,
    // outlive the preferences and repositories whose files lie in them.
    TempDir assets, databases, work;
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AdhkarV2Repository> content;
    std::shared_ptr<AdhkarV2UserStateRepository> state;
    std::shared_ptr<AdhkarV2Controller> controller;
    std::shared_ptr<RecordingFeedback> feedback;
    PageStack stack;
    AdhkarV2Routes routes;
    std::vector<std::unique_ptr<QWidget>> readers;
};

// The two entries have targets 1 and 3. The test walks them from the first tap through the
// completion screen and back to an empty day, checking the store beside the screen.
TEST_F(AdhkarV2ReaderTest, CountingReachesTheTargetAndATapOnACompleteCardMovesOnWithoutWriting) {
    const auto entries = morning({0, 3});
    AdhkarV2ReaderScreen* reader = open(category(entries));
    ASSERT_TRUE(reader->deck()->card());
    const QString scope = QStringLiteral("cat_sabah");

    // A repeat count of 0 is a target of 1; with auto-advance off the
    // completed card stays.
    EXPECT_EQ(reader->deck()->card()->options().target, 1);
    awaitTask(reader->onPrimaryAction());
    EXPECT_EQ(reader->index(), 0);
    EXPECT_EQ(stored(entries[0], scope), 1);
    EXPECT_EQ(feedback->events, QStringList{"medium"}) << "completion feel";
    // One of the two listed entries is complete, so the progress is 1 / 2 = 0.5. The stored
    // category is longer than that, as the route test reaches index 27 in it, so the total here is
    // the reader's list and not the whole category.
    EXPECT_DOUBLE_EQ(controller->progressForCategory(scope), 0.5) << "the sidebar's progress follows the count";

    // Cleared so that the check for silence below sees the second tap alone; the completing tap
    // has already left a "medium" in the list.
    feedback->events.clear();
    awaitTask(reader->onPrimaryAction());
    EXPECT_EQ(reader->index(), 1) << "a tap on a complete card moves on";
    EXPECT_EQ(stored(entries[0], scope), 1) << "without writing";
    EXPECT_TRUE(feedback->events.isEmpty()) << "and without feedback";

    EXPECT_EQ(reader->deck()->card()->options().target, 3);
    // Two taps of three leave the entry open at 2 of 3, which is the state the spoken name must
    // give before the next tap completes it.
    for (int i = 0; i < 2; ++i) awaitTask(reader->onPrimaryAction());
    // The card stays for a count; what assistive technology reads follows it.
    EXPECT_TRUE(reader->deck()->card()->body()->accessibleName().contains(QStringLiteral("قيل 2 من 3")))
        << reader->deck()->card()->body()->accessibleName().toStdString();
    awaitTask(reader->onPrimaryAction());
    EXPECT_EQ(stored(entries[1], scope), 3);
    // Counts 1 and 2 of 3 feel light, and the third, which reaches the target, feels medium. The
    // list also shows that one tap causes exactly one haptic.
    EXPECT_EQ(feedback->events, (QStringList{"light", "light", "medium"}));
    // Compares the first five letters, the word for "completed", so the check does not depend on
    // what follows it in the status text.
    EXPECT_EQ(reader->deck()->card()->statusText().left(5), QStringLiteral("اكتمل"));
    EXPECT_DOUBLE_EQ(controller->progressForCategory(scope), 1.0);

    // From the last entry the reader reaches its completion screen, without
    // a bottom bar and without the share rows.
    awaitTask(reader->onPrimaryAction());
    // The index has moved from 1 to 2, which equals the number of entries; that is how the reader
    // represents "finished". There is no current entry in this state, so the rows that share one
    // must be absent from the menu.
    EXPECT_TRUE(reader->isFinished());
    ASSERT_TRUE(reader->completion());
    EXPECT_TRUE(reader->completion()->isVisible());
    EXPECT_EQ(reader->bottomBar(), nullptr);
    EXPECT_FALSE(ids(reader->menuActions()).contains(QStringLiteral("share:copy")));

    // Restart takes back every count of today and opens the first entry.
    awaitTask(reader->restartRoutine());
    EXPECT_EQ(reader->index(), 0);
    EXPECT_EQ(stored(entries[0], scope), 0);
    EXPECT_EQ(stored(entries[1], scope), 0);
    // The day's counts, the completed keys of the routine and the category's progress are separate
    // records. A restart that cleared the counts alone would leave the sidebar showing a finished
    // routine.
    EXPECT_EQ(controller->sessionState().routineProgressFor(scope).completedEntryKeys, QStringList());
    EXPECT_DOUBLE_EQ(controller->progressForCategory(scope), 0.0);
    EXPECT_TRUE(reader->deck()->card()->isVisible());
}

// The first entry has a target of 2 and is counted to 2, then taken back to 1 and to 0. The steps
// differ: the first makes a complete entry open again, the second has to remove its count.
TEST_F(AdhkarV2ReaderTest, UndoTakesOneCountBackDownToNothingAndWritesNoZero) {
    const auto entries = morning({2, 1});
    AdhkarV2ReaderScreen* reader = open(category(entries));
    // The callback is tested as a boolean: an empty one means that the card has nothing to take
    // back.
    EXPECT_FALSE(reader->deck()->card()->options().onUndo) << "no undo at 0";
    awaitTask(reader->onPrimaryAction());
    awaitTask(reader->onPrimaryAction());
    ASSERT_TRUE(reader->deck()->card()->options().onUndo);
    feedback->events.clear();
    awaitTask(reader->undoCount());
    EXPECT_EQ(stored(entries[0], QStringLiteral("cat_sabah")), 1);
    EXPECT_FALSE(controller->sessionState()
                     .routineProgressFor(QStringLiteral("cat_sabah"))
                     .completedEntryKeys.contains(entries[0].entryKey))
        << "below the target the entry leaves the routine's completed keys";
    awaitTask(reader->undoCount());
    EXPECT_EQ(stored(entries[0], QStringLiteral("cat_sabah")), 0);
    // stored() cannot tell a removed count from a kept 0, so the size of the session's map is what
    // proves the removal.
    EXPECT_EQ(controller->sessionState().counts.size(), 0) << "a count of 0 is removed, not kept";
    EXPECT_EQ(feedback->events, (QStringList{"selection", "selection"}));
    awaitTask(reader->undoCount());
    // Still the two events of the real undos. The third call found a count of 0 and ended without
    // a haptic.
    EXPECT_EQ(feedback->events.size(), 2) << "nothing to take back at 0";
    EXPECT_EQ(reader->index(), 0) << "undo never moves";
}

// Four entries of one recitation, so a single tap completes a card and starts the wait. The
// preferences are set before the reader opens, and the shortest-named pace keeps the test quick.
TEST_F(AdhkarV2ReaderTest, AutoAdvanceWaitsThePaceAndAStepByHandCancelsIt) {
    AdhkarReaderPrefs::setAutoAdvance(true);
    AdhkarReaderPrefs::setPace(AdhkarAdvancePace::veryQuick);
    AdhkarV2ReaderScreen* reader = open(category(morning({1, 1, 1, 1})));

    // Counted to the target, the reader moves on after the wait; taps made
    // meanwhile are ignored.
    QCoro::Task<void> first = reader->onPrimaryAction();
    // Waiting for the busy flag makes sure that the first tap is suspended in its flow before the
    // second comes. The second returns at once; had it been taken as a tap on a complete card, the
    // index would already be 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->isBusy(); }, 1000));
    awaitTask(reader->onPrimaryAction());
    EXPECT_EQ(reader->index(), 0);
    // A task can be moved but not copied. Awaiting the first one to its end covers the pause and
    // the step, and index 1 instead of 2 shows that the tap made meanwhile added no step of its
    // own.
    awaitTask(std::move(first));
    EXPECT_EQ(reader->index(), 1);
    EXPECT_FALSE(reader->isBusy());

    // A step back during the wait is where the reader stays: the pending
    // advance does not skip ahead from there.
    QCoro::Task<void> second = reader->onPrimaryAction();
    // Waits for the count itself, not for the busy flag, so the step back comes after the count
    // was taken and during the pause that follows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return controller->sessionState().doneCountForEntry(reader->entries()[1], QStringLiteral("cat_sabah")) == 1;
        },
        1000));
    reader->goBack();
    EXPECT_EQ(reader->index(), 0);
    awaitTask(std::move(second));
    // The step back went from 1 to 0. An advance that ignored it would have moved on from there,
    // to 1.
    EXPECT_EQ(reader->index(), 0);
    EXPECT_FALSE(reader->isBusy());

    // So does a step forward and back again within the wait.
    reader->goTo(2);
    // The reader goes 2, 3, 2 within the wait, so the index at the end of the wait equals the one
    // at its start. Comparing positions would miss that; the reader's counter of steps by hand has
    // gone up, and so the pending advance stays put.
    QCoro::Task<void> third = reader->onPrimaryAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->isBusy(); }, 1000));
    reader->goNext();
    reader->goBack();
    awaitTask(std::move(third));
    EXPECT_EQ(reader->index(), 2);
}

// With three entries the valid places for a step by hand are 0 to 2. Steps beyond either end keep
// the reader where it is, and a jump beyond the end stops at the last entry.
TEST_F(AdhkarV2ReaderTest, StepsStayInsideTheListAndOneEntryHasNone) {
    AdhkarV2ReaderScreen* reader = open(category(morning({1, 1, 1})));
    // The backdrop reads the motion choice again with each step.
    setReducedMotionForTesting(true);
    reader->goNext();
    EXPECT_FALSE(reader->backdrop()->drifting());
    setReducedMotionForTesting(false);
    reader->goBack();
    EXPECT_TRUE(reader->backdrop()->drifting());
    // Removes the override. It is process-wide, so it would otherwise reach the tests that follow.
    setReducedMotionForTesting(std::nullopt);
    reader->goBack();
    EXPECT_EQ(reader->index(), 0);
    // 9 is past the end of three entries and becomes 2, the last index. Stepping on from there
    // stays at 2, because the completion screen is reached through the card's tap and not through
    // a step.
    reader->goTo(9);
    EXPECT_EQ(reader->index(), 2);
    reader->goNext();
    EXPECT_EQ(reader->index(), 2) << "a step by hand never finishes the list";
    // The depth is the number of entries still lying behind the card: 0 at the last of three, 2 at
    // the first.
    EXPECT_EQ(reader->deck()->depth(), 0);
    reader->goTo(0);
    EXPECT_EQ(reader->deck()->depth(), 2);

    AdhkarV2ReaderRequest one = category(morning({1}));
    // The requested start is brought into range as well: with one entry, 9 becomes 0. Both step
    // callbacks are then empty and the menu has no index, since there is nowhere else to go.
    one.initialIndex = 9;
    AdhkarV2ReaderScreen* single = open(std::move(one));
    EXPECT_EQ(single->index(), 0);
    EXPECT_FALSE(single->deck()->card()->options().onNext);
    EXPECT_FALSE(single->deck()->card()->options().onPrevious);
    EXPECT_FALSE(ids(single->menuActions()).contains(QStringLiteral("index")));
}

TEST_F(AdhkarV2ReaderTest, TheMenuOffersTheRowsOfTheReaderKind) {
    AdhkarV2CustomCollection mine;
    mine.collectionId = QStringLiteral("cc_1");
    mine.name = QStringLiteral("وردي");
    auto quoted = morning({1, 1});
    // The passage in ornate or plain braces among ordinary words makes the entry mixed text. That
    // is enough to lose the "plain" row, while the sharing rows stay.
    quoted[0].textAr = QStringLiteral("قال {قُلْ هُوَ اللَّهُ أَحَدٌ} ثم قال");
    const QStringList shares{"share:copy", "share:share", "share:pdf", "share:photo"};
    const QStringList own{"add", "rename", "manage", "delete"};
    struct Case {
        const char* name;
        std::optional<QString> categoryId;
        QList<AdhkarV2CategoryEntry> entries;
        bool personal;
        QStringList expected;
    };
    // The expected rows follow a few conditions. "index" appears from two entries on, "pin" needs
    // a category id that is not a user collection's, "plain" needs pure prose, and the sharing
    // rows need an entry on screen. An empty user collection therefore keeps just the four rows
    // that act on the collection itself.
    const QList<Case> cases{
        {"category", QStringLiteral("cat_sabah"), morning({1, 1}), false,
         shares + QStringList{"plain", "pin", "index"}},
        {"chapter", std::nullopt, morning({1}), false, shares + QStringList{"plain"}},
        {"pdf book", QStringLiteral("pdf:book1"), morning({1}), false, shares + QStringList{"plain", "pin"}},
        {"Quran quoted", QStringLiteral("cat_sabah"), quoted, false, shares + QStringList{"pin", "index"}},
        {"user collection", adhkarV2CustomReaderCategoryId(mine.collectionId), morning({1, 1}), true,
         shares + QStringList{"plain", "index"} + own},
        {"empty user collection", adhkarV2CustomReaderCategoryId(mine.collectionId), {}, true, own},
    };
    for (const Case& c : cases) {
        AdhkarV2ReaderRequest r;
        r.title = QStringLiteral("ورد");
        r.entries = c.entries;
        r.categoryId = c.categoryId;
        if (c.personal) r.personalCollection = mine;
        AdhkarV2ReaderScreen* reader = open(std::move(r));
        EXPECT_EQ(ids(reader->menuActions()), c.expected) << c.name;
    }

    // The pin row names the other choice once toggled, in the solid face.
    AdhkarV2ReaderScreen* reader = open(category(morning({1, 1})));
    // Asks for the rows anew at each call, so it reflects a toggle made in between. If the row is
    // missing it returns an empty action, and the label comparison fails instead of the lookup.
    const auto pinRow = [&] {
        for (const auto& a : reader->menuActions())
            if (a.id == QLatin1String("pin")) return a;
        return AdhkarV2MenuAction{};
    };
    EXPECT_EQ(pinRow().label, QStringLiteral("حفظ"));
    EXPECT_EQ(pinRow().icon, faRegular(0xF02E));
    reader->handleMenuAction(QStringLiteral("pin"));
    EXPECT_TRUE(controller->isPinnedCategory(QStringLiteral("cat_sabah")));
    EXPECT_EQ(pinRow().label, QStringLiteral("إزالة الحفظ"));
    EXPECT_EQ(pinRow().icon, faSolid(0xF02E));
    EXPECT_EQ(reader->menuButton()->actions().size(), reader->menuActions().size());
    // Read back through the preferences and not through the controller, which proves that the pin
    // was written and not just remembered.
    EXPECT_EQ(prefs::readStringList(*prefs, QString::fromLatin1(AdhkarV2Controller::kPinnedCategoriesKey)),
              std::optional<QStringList>(QStringList{"cat_sabah"}));
}

// The reader gets a category id here too, but a user collection must not use it as a scope: the
// same entry read in two such collections shares one count, and no routine or category progress is
// recorded.
TEST_F(AdhkarV2ReaderTest, APersonalCollectionCountsUnscopedAndTouchesNoRoutine) {
    AdhkarV2CustomCollection mine;
    mine.collectionId = QStringLiteral("cc_1");
    mine.name = QStringLiteral("وردي");
    AdhkarV2ReaderRequest r;
    r.title = mine.name;
    r.entries = morning({1, 1});
    r.categoryId = adhkarV2CustomReaderCategoryId(mine.collectionId);
    r.personalCollection = mine;
    AdhkarV2ReaderScreen* reader = open(std::move(r));
    awaitTask(reader->onPrimaryAction());
    EXPECT_EQ(stored(reader->entries()[0], QString()), 1);
    EXPECT_TRUE(controller->sessionState().routineProgress.isEmpty());
    EXPECT_FALSE(
        controller->sessionState().categoryProgress.contains(adhkarV2CustomReaderCategoryId(mine.collectionId)));
    EXPECT_TRUE(reader->exportContext().isCustomCollection);
    // The loader is an unset callable for a user collection, so the export has no larger
    // collection to offer beyond the entries it already holds.
    EXPECT_FALSE(reader->exportContext().loadFullCollection);

    // Empty, it shows the empty block and the add bar instead of a message.
    AdhkarV2ReaderRequest none;
    none.title = mine.name;
    none.categoryId = adhkarV2CustomReaderCategoryId(mine.collectionId);
    none.personalCollection = mine;
    AdhkarV2ReaderScreen* empty = open(std::move(none));
    // The message belongs to the other kinds of reader. An empty user collection returns an empty
    // text here and is recognised by the name of its bottom bar; the plain reader below shows the
    // opposite pair, a message and no bar.
    EXPECT_EQ(empty->emptyText(), QString());
    ASSERT_TRUE(empty->bottomBar());
    EXPECT_EQ(empty->bottomBar()->objectName(), QStringLiteral("adhkarV2PersonalAddBar"));
    AdhkarV2ReaderScreen* plain = open(category({}));
    EXPECT_EQ(plain->emptyText(), QStringLiteral("لا توجد أذكار في هذا الورد"));
    EXPECT_EQ(plain->bottomBar(), nullptr);
}

// With Eastern digits chosen, the numbers inside a stored reference or
// citation show in them (the ayah of al-Kursi, a hadith number).
TEST(AdhkarSourceBlocks, NumbersShowInTheUsersDigits) {
    // This test runs without the fixture, so it clears the registry itself before and after.
    // Settings left behind would change the digits in tests that follow.
    Registry::instance().clear();
    auto settings = std::make_shared<AppearanceSettings>();
    Registry::instance().put<AppearanceSettings>(settings);
    settings->useEasternNumerals.set(true);
    // The digits are changed inside the text while its words and punctuation stay. The pairs come
    // out with the citation first and the place second, although the arguments are given in
    // another order.
    EXPECT_EQ(adhkarSourceBlocks({}, QStringLiteral("البقرة: 255"), QStringLiteral("مسلم 2723")),
              (QList<std::pair<QString, QString>>{{"رواه", "مسلم ٢٧٢٣"}, {"الموضع", "البقرة: ٢٥٥"}}));
    settings->useEasternNumerals.set(false);
    EXPECT_EQ(adhkarSourceBlocks({}, QStringLiteral("البقرة: 255"), {}),
              (QList<std::pair<QString, QString>>{{"الموضع", "البقرة: 255"}}));
    Registry::instance().clear();
}

TEST_F(AdhkarV2ReaderTest, SharingHandsOverTheEntryAndTheReadersWholeCollection) {
    // Entry 35: citation, reference, benefit and a repeat count of 3.
    auto entry = awaitTask(content->getCategoryEntryByKey(QStringLiteral("re_e35")));
    ASSERT_TRUE(entry);
    // The recorded entry stands first, so it is the one on screen at index 0. The second entry
    // makes the reader's list longer than what a single share hands over.
    AdhkarV2ReaderRequest r = category({*entry, morning({1})[0]});
    r.collectionId = QStringLiteral("harvello_100");
    r.collectionTitle = QStringLiteral("مئة");
    r.collectionEntryCount = 5;
    AdhkarV2ReaderScreen* reader = open(std::move(r));
    const AdhkarReaderSharePayload p = reader->sharePayload();
    EXPECT_EQ(p.title, QStringLiteral("أذكار الصباح")) << "the reader's title";
    EXPECT_EQ(p.text, QStringLiteral("نص 35"));
    EXPECT_EQ(p.source, QStringLiteral("توثيق"));
    EXPECT_EQ(p.reference, QStringLiteral("مرجع"));
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.entryKey, std::optional<QString>(QStringLiteral("re_e35")));
    EXPECT_TRUE(reader->deck()->card()->options().spokenLabel.contains(QStringLiteral("توثيق، مرجع")));

    const AdhkarReaderPdfExportContext pdf = reader->exportContext();
    // Two different extents: the context carries the two entries of the open reader, while its
    // loader fetches the five of the whole collection. The loader must be checked before it is
    // called, as it can be unset.
    EXPECT_EQ(pdf.entries.size(), 2);
    EXPECT_EQ(pdf.categoryId, QStringLiteral("cat_sabah"));
    EXPECT_FALSE(pdf.isCustomCollection);
    ASSERT_TRUE(pdf.loadFullCollection);
    // The whole book lists each entry once, in the order of its first
    // attestation.
    const QList<AdhkarReaderPdfEntry> book = awaitTask(pdf.loadFullCollection());
    QStringList texts;
    for (const auto& e : book) texts << e.text;
    EXPECT_EQ(texts, (QStringList{"نص 38", "نص 37", "نص 39", "نص 40", "نص 36"}));

    // The source sheet lists what is recorded; nothing recorded says so.
    EXPECT_EQ(adhkarSourceBlocks(QStringLiteral("فضل"), QStringLiteral("مرجع"), QStringLiteral("توثيق")),
              (QList<std::pair<QString, QString>>{{"رواه", "توثيق"}, {"الموضع", "مرجع"}, {"فضله", "فضل"}}));
    // A benefit made of blanks counts as not recorded, so no heading is shown over an empty text.
    EXPECT_EQ(adhkarSourceBlocks(QStringLiteral("  "), {}, {}), (QList<std::pair<QString, QString>>{}));
    // Started detached because the flow completes when the sheet closes, and nothing closes it
    // here. Awaiting it would hold the test up.
    startDetached(reader->openSource());
    QWidget* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = reader->window()->findChild<QWidget*>(QStringLiteral("adhkarSourceSheet"))); }, 3000));
    QStringList shown;
    for (auto* l : sheet->findChildren<QLabel*>(QStringLiteral("adhkarSourceText"))) shown << l->text();
    EXPECT_EQ(shown, (QStringList{"توثيق", "مرجع", "فضل"})) << "the entry's own benefit comes first";
    // Each block's heading is read as a heading.
    QStringList headings;
    for (auto* l : sheet->findChildren<QLabel*>(QStringLiteral("adhkarSourceHeading"))) {
        // Qt owns the returned interface and keeps it in a cache, so it must not be deleted here.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(l);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Heading);
        headings << read->text(QAccessible::Name);
    }
    EXPECT_EQ(headings, (QStringList{"رواه", "الموضع", "فضله"}));
}

TEST(AdhkarWithoutMarks, DropsTheMarksAndKeepsLettersAndSpaces) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"سُبْحَانَ اللَّهِ", "سبحان الله"},                            // fatha, damma, sukun, shadda, kasra
        {"رَحْمَةً وَعِلْمًا", "رحمة وعلما"},                            // tanween
        {"الرَّحْمَٰنِ ذَٰلِكَ", "الرحمن ذلك"},                            // the small alif above
        {"يَوْمِ الدِّينِ ۖ ۝", "يوم الدين  "},  // the Quranic annotation signs go too
        {"abc ١٢٣", "abc ١٢٣"},
    };
    // Just the marks are removed; the spaces around them stay. In the fourth case two signs stand
    // after a space each, so the result ends in two spaces. The last case has letters and Eastern
    // digits without marks and must come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(adhkarWithoutMarks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(AdhkarV2ReaderTest, KeepAwakeFollowsThePreferenceWhileTheReaderIsOpen) {
    // The lock is process-wide. Releasing it first means that the wait below can succeed only
    // because the opened reader took it.
    WakeLock::disable();
    AdhkarV2ReaderScreen* reader = open(category(morning({1})));
    ASSERT_TRUE(QTest::qWaitFor([] { return WakeLock::enabled(); }, 2000)) << "on by default once loaded";
    // No wait is needed from here on: the reader is subscribed to the preference and acts within
    // the call that changes it.
    AdhkarReaderPrefs::setKeepAwake(false);
    EXPECT_FALSE(WakeLock::enabled());
    AdhkarReaderPrefs::setKeepAwake(true);
    EXPECT_TRUE(WakeLock::enabled());
    // A refusing platform changes nothing and breaks nothing.
    WakeLock::setFailureForTesting([](bool) { throw std::runtime_error("refused"); });
    AdhkarReaderPrefs::setKeepAwake(false);
    // The failure is lifted before the reader goes, so that its release of the lock can really
    // take effect and be checked.
    WakeLock::setFailureForTesting({});
    // Deleting the reader directly is fine for the host, which loses the child at that moment and
    // does not delete it again in TearDown.
    delete reader;
    EXPECT_FALSE(WakeLock::enabled()) << "leaving the reader releases the display";
}

// Ten entries with chosen states: 0 to 2 complete, 4 with a source and a target of 3, 6 current
// and the others open. The badges, the progress and the search below are checked against this
// layout.
TEST_F(AdhkarV2ReaderTest, TheIndexJumpsToTheChosenEntryAndFiltersOnTheTrimmedQuery) {
    auto entries = morning({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    auto withSource = awaitTask(content->getCategoryEntryByKey(QStringLiteral("re_e35")));
    entries[4] = *withSource;  // reference "مرجع", repeat 3
    AdhkarV2ReaderScreen* reader = open(category(entries));
    // Three entries of one recitation are completed, which gives 3/10 and a progress of 0.3. Each
    // needs its own jump, since the automatic advance is off.
    for (int i : {0, 1, 2}) {
        reader->goTo(i);
        awaitTask(reader->onPrimaryAction());
    }
    reader->goTo(6);
    reader->handleMenuAction(QStringLiteral("index"));
    ASSERT_EQ(stack.pages.size(), 1u);
    auto* index = qobject_cast<AdhkarV2ReaderIndexScreen*>(stack.pages.back().data());
    ASSERT_TRUE(index);
    EXPECT_FALSE(index->isManaging());
    EXPECT_EQ(index->progressCount(), formatNumerals(QStringLiteral("3/10")));
    EXPECT_DOUBLE_EQ(index->progress(), 0.3);
    EXPECT_EQ(index->cards().size(), 10);
    EXPECT_TRUE(index->cards()[6]->options().current);
    // An entry with several recitations shows its count against the target, here 0 of 3 with a
    // multiplication sign. One with a single recitation shows words instead. The digits follow the
    // user's choice, so the expected text is formatted in the same way.
    EXPECT_EQ(index->cards()[4]->stateText(), formatNumerals(QStringLiteral("0/3")) + QStringLiteral("×"));
    EXPECT_EQ(index->cards()[0]->stateText(), QStringLiteral("مكتمل ✓"));
    EXPECT_EQ(index->cards()[5]->stateText(), QStringLiteral("غير مكتمل"));
    // Each badge has its look: the place and an open state neutral, the
    // current mark gold, a done state green; a done entry's text steps back.
    using Style = AdhkarV2BadgeStyle;
    // Leaves out the category badge, which depends on whether the fixture's entry has a title. The
    // loop further down checks that one for itself, so the lists here stay the same for titled and
    // untitled entries.
    const auto styles = [&](int i) {
        QList<Style> out;
        for (const auto& badge : index->cards()[i]->styledBadges())
            if (badge.second != Style::category) out << badge.second;
        return out;
    };
    EXPECT_EQ(styles(0), (QList<Style>{Style::neutral, Style::done}));
    EXPECT_EQ(styles(5), (QList<Style>{Style::neutral, Style::neutral}));
    // Entry 6 is current but not counted: its place, the gold mark and the open state give three
    // badges, where entry 5 has two.
    EXPECT_EQ(styles(6), (QList<Style>{Style::neutral, Style::accent, Style::neutral}));
    for (int i : {0, 5}) {
        const auto titled = index->cards()[i]->options().title;
        const auto badges = index->cards()[i]->styledBadges();
        EXPECT_EQ(titled.isEmpty() ? 0 : 1, std::count_if(badges.begin(), badges.end(),
                                                          [](const auto& b) { return b.second == Style::category; }))
            << "a title is shown as its category badge, no title as none";
    }
    const auto textOf = [&](int i) { return index->cards()[i]->findChild<QLabel*>(QStringLiteral("adhkarIndexText")); };
    EXPECT_EQ(textOf(0)->font().family(), AppFonts::book);
    // A lower alpha of the text colour is how a finished entry steps back. The comparison is
    // relative, so the exact shades can change without breaking it.
    EXPECT_LT(textOf(0)->palette().color(QPalette::WindowText).alpha(),
              textOf(5)->palette().color(QPalette::WindowText).alpha());

    // The query is trimmed, matches exact characters, and also finds the
    // reference; the current mark keeps to the unfiltered place.
    index->setQuery(QStringLiteral("  مرجع "));
    ASSERT_EQ(index->filtered().size(), 1);
    // A filtered row carries its place in the full list. The one match stands first on screen but
    // still belongs to entry 4, and a tap has to lead there.
    EXPECT_EQ(index->filtered()[0].originalIndex, 4);
    // The query differs from the stored text by one vowel mark. Finding nothing shows that the
    // search does not drop the marks before it compares.
    index->setQuery(QStringLiteral("نَص"));
    EXPECT_EQ(index->messageText(), QStringLiteral("لا توجد نتائج"));
    index->setQuery(QStringLiteral("نص 1"));
    EXPECT_EQ(index->cards().size(), 1);
    // Clearing the query brings back the ten cards; without that there would be no card at place 8
    // to tap.
    index->setQuery({});

    // A tap closes the index and the reader goes there.
    QApplication::processEvents();
    AdhkarV2IndexEntryCard* card = index->cards()[8];
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 1000));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    // Both conditions are needed: the index page must have left the stack, and the reader must
    // have moved once the page was done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack.pages.empty() && reader->index() == 8; }, 2000));
}

TEST_F(AdhkarV2ReaderTest, ManagingRemovesACardAtOnceAndPutsItBackWhenTheRemovalFails) {
    const auto entries = morning({1, 1, 1});
    bool fail = false;
    QStringList removed;
    // Passing a removal callback is what puts the screen into managing mode, and the tap callback
    // is left empty. The callback takes its entry by value, so the entry lives in the coroutine's
    // frame for as long as the removal runs. The flag lets the same callback fail first and
    // succeed later.
    AdhkarV2ReaderIndexScreen index(QStringLiteral("وردي"), entries, 0, {},
                                    [&](AdhkarV2CategoryEntry e) -> QCoro::Task<void> {
                                        if (fail) throw std::runtime_error("locked");
                                        removed << e.entryKey;
                                        co_return;
                                    });
    ASSERT_TRUE(index.isManaging());
    EXPECT_FALSE(index.cards()[0]->options().onTap) << "managing, a tap does nothing";

    fail = true;
    awaitTask(index.handleRemove(entries[1]));
    // The card leaves the list at once, before the outcome is known, so a failure has to restore
    // it. The middle entry is used because it shows that the old place was kept; one appended at
    // the end would be at index 2.
    ASSERT_EQ(index.entries().size(), 3) << "back after a failed removal";
    EXPECT_EQ(index.entries()[1].entryKey, entries[1].entryKey) << "in its old place";

    // Pulled toward the right edge past two fifths of its width, the card
    // goes; a shorter pull springs back.
    fail = false;
    index.resize(700, 800);
    index.show();
    QApplication::processEvents();
    // Two moves are sent, half way and then the full distance, so the pull arrives as a movement
    // and not as one jump. Positive distances pull to the right.
    const auto drag = [&](AdhkarV2IndexEntryCard* card, int dx) {
        const QPoint from = card->rect().center();
        QTest::mousePress(card, Qt::LeftButton, {}, from);
        QTest::mouseMove(card, from + QPoint(dx / 2, 0));
        QTest::mouseMove(card, from + QPoint(dx, 0));
        QTest::mouseRelease(card, Qt::LeftButton, {}, from + QPoint(dx, 0));
        QApplication::processEvents();
    };
    // In a window 700 wide, two fifths of a card come to nearly 280, so a pull of 60 is far too
    // short. Half the width, used below, is 0.5 against the needed 0.4 and removes the card.
    drag(index.cards()[1], 60);
    EXPECT_EQ(index.swipeOf(index.cards()[1])->dragOffset(), 0);
    EXPECT_TRUE(removed.isEmpty());
    // The other way does nothing, so the hint names the right.
    drag(index.cards()[1], -index.cards()[1]->width() / 2);
    EXPECT_TRUE(removed.isEmpty());
    bool hintSaysRight = false;
    for (const QLabel* l : index.findChildren<QLabel*>())
        hintSaysRight = hintSaysRight || l->text() == QStringLiteral("اسحب بطاقة يميناً لإزالتها من المجموعة");
    EXPECT_TRUE(hintSaysRight);
    drag(index.cards()[1], index.cards()[1]->width() / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed.size() == 1; }, 2000));
    EXPECT_EQ(removed, QStringList{entries[1].entryKey});
    // The list was not cleared in this test, so a single event also shows that the short pull, the
    // pull to the left and the failed removal gave no haptic.
    EXPECT_EQ(feedback->events, QStringList{"medium"});
    ASSERT_EQ(index.cards().size(), 2);
    // The places are numbered again after a removal: what was the third of three is now 2/2.
    EXPECT_EQ(index.cards()[0]->badges()[0], formatNumerals(QStringLiteral("1/2")));
    EXPECT_EQ(index.cards()[1]->badges()[0], formatNumerals(QStringLiteral("2/2")));

    awaitTask(index.handleRemove(entries[0]));
    awaitTask(index.handleRemove(entries[2]));
    EXPECT_EQ(index.messageText(), QStringLiteral("لا توجد أذكار في هذه المجموعة"));
}

TEST_F(AdhkarV2ReaderTest, TheCategoryRouteOpensTheReaderOnTheFirstEntryOfTheKeyOrSaysThereIsNone) {
    const auto waitLoaded = [](AdhkarV2CategoryReaderScreen& page) {
        return QTest::qWaitFor([&] { return !page.isLoading(); }, 3000);
    };
    {
        // Without arguments there is no category to load. The page must still finish loading, then
        // show its empty text under a general title instead of a reader.
        AdhkarV2CategoryReaderScreen page(QVariantMap{}, controller.get(), routes);
        ASSERT_TRUE(waitLoaded(page));
        EXPECT_EQ(page.reader(), nullptr);
        EXPECT_EQ(page.statusText(), QStringLiteral("لا توجد أذكار متاحة في هذه الفئة بعد"));
        EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("adhkarV2CategoryEmptyTitle"))->text() ==
                    QStringLiteral("الأذكار"));
    }
    // The indexes count from 0 in the order of the category, which does not follow the numbers in
    // the keys: re_e26 comes third, and re_e1 stands at 27, which takes at least 28 loaded
    // entries.
    const struct {
        const char* entryKey;
        int index;
    } starts[] = {{"re_e26", 2}, {"re_e1", 27}, {"re_e35", 0}, {"", 0}};
    for (const auto& s : starts) {
        QVariantMap args{{"categoryId", "cat_sabah"},
                         {"title", "أذكار الصباح"},
                         {"entryKey", s.entryKey},
                         {"collectionId", "harvello_100"}};
        AdhkarV2CategoryReaderScreen page(args, controller.get(), routes);
        ASSERT_TRUE(waitLoaded(page));
        ASSERT_TRUE(page.reader()) << s.entryKey;
        EXPECT_EQ(page.reader()->index(), s.index) << s.entryKey;
        const AdhkarReaderPdfExportContext pdf = page.reader()->exportContext();
        EXPECT_EQ(pdf.collectionTitle, std::optional<QString>(QStringLiteral("أذكار الصباح")))
            << "falls back to the title";
        // The route arguments name the collection but give no count, so the 5 was looked up by the
        // page from the collection's id.
        EXPECT_EQ(pdf.collectionEntryCount, std::optional<int>(5));
    }
}

TEST_F(AdhkarV2ReaderTest, TheNameSheetRefusesEmptyThenTakenNamesAndARenameMayKeepItsOwn) {
    const auto taken = awaitTask(controller->createCustomCollection(QStringLiteral("ورد المساء")));
    ASSERT_TRUE(taken);
    QWidget host;
    host.resize(800, 700);
    host.show();
    // The typed names are submitted in turn to one open sheet. The errors list holds the refusals
    // in their order, and an accepted name adds none to it.
    struct Case {
        const char* name;
        std::optional<QString> exclude;
        QStringList typed;
        QStringList errors;
        std::optional<QString> result;
    };
    // In the first case the blanks trim to nothing and are refused, the second name is taken, and
    // the third is accepted and returned without its blanks. In the second case the same taken
    // name passes, because the collection that holds it is the excluded one.
    const QList<Case> cases{
        {"blanks, then a name of another collection, then a new one",
         std::nullopt,
         {"   ", "ورد المساء", "  وردي  "},
         {"أدخل اسم المجموعة", "لديك مجموعة بهذا الاسم بالفعل"},
         QStringLiteral("وردي")},
        {"renaming keeps its own name", taken->collectionId, {"ورد المساء"}, {}, QStringLiteral("ورد المساء")},
    };
    for (const Case& c : cases) {
        // The sheet of the case before may still be closing. Starting early would let submitName
        // find and fill in that one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.findChildren<SheetRoute*>().isEmpty(); }, 3000));
        std::optional<std::optional<QString>> got;
        startDetached(askName(&got, &host, controller.get(), c.exclude));
        QStringList errors;
        for (const QString& t : c.typed) {
            const QString error = submitName(t);
            if (!error.isEmpty()) errors << error;
        }
        // The task writes through a pointer to a variable of this loop pass, so the pass must not
        // end before the sheet has delivered its result.
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 3000)) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
        EXPECT_EQ(*got, c.result) << c.name;
    }
}

TEST_F(AdhkarV2ReaderTest, MyCollectionsCreatesOpensItsEmptyReaderAndDeletesOnlyAfterAYes) {
    auto host = std::make_unique<QWidget>();
    RouteNavigator::install(host.get(), &stack);
    host->resize(900, 760);
    // Owned by the host through the parent link. The host is local to the test and is destroyed
    // before TearDown releases the controller that the screen refers to.
    auto* screen = new AdhkarV2MyCollectionsScreen(*controller, routes, host.get());
    screen->resize(900, 760);
    host->show();
    screen->show();
    EXPECT_TRUE(screen->emptyShown());
    EXPECT_EQ(screen->createButton()->text(), QStringLiteral("أنشئ مجموعة"));
    EXPECT_EQ(screen->hintText(), QString());

    // Naming a new collection opens its reader at once, empty, with the add bar.
    startDetached(screen->createCollection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->nameSheetOpen(); }, 2000));
    EXPECT_EQ(submitName(QStringLiteral("وردي")), QString());
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A dynamic_cast because the reader class does not declare Q_OBJECT, and qobject_cast
            // needs that. The page is looked up again at each poll, as the stack is empty until
            // the name has been stored.
            reader = stack.pages.empty() ? nullptr : dynamic_cast<AdhkarV2ReaderScreen*>(stack.pages.back().data());
            return reader != nullptr;
        },
        3000));
    EXPECT_FALSE(screen->nameSheetOpen());
    EXPECT_TRUE(reader->isPersonal());
    EXPECT_EQ(reader->title(), QStringLiteral("وردي"));
    ASSERT_TRUE(reader->bottomBar());
    EXPECT_EQ(reader->bottomBar()->objectName(), QStringLiteral("adhkarV2PersonalAddBar"));
    // Closing the reader ends the flow that created the collection. The list behind it must then
    // show the new collection, with the hint and the other button text of a list that is not
    // empty.
    stack.pop();
    QApplication::processEvents();
    EXPECT_FALSE(screen->emptyShown());
    EXPECT_EQ(screen->createButton()->text(), QStringLiteral("مجموعة جديدة"));
    EXPECT_EQ(screen->hintText(), QStringLiteral("اسحب لليمين لحذف المجموعة"));
    ASSERT_EQ(screen->cards().size(), 1);

    // A "no" keeps the collection; a "yes" deletes it with a firm tap.
    startDetached(screen->cards()[0]->dismiss());
    ASSERT_TRUE(answerAlert(QStringLiteral("إلغاء")));
    QApplication::processEvents();
    EXPECT_EQ(controller->customCollectionCount(), 1);
    EXPECT_TRUE(screen->cards()[0]->isVisible());
    startDetached(screen->cards()[0]->dismiss());
    ASSERT_TRUE(answerAlert(QStringLiteral("حذف")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->customCollectionCount() == 0; }, 3000));
    EXPECT_TRUE(feedback->events.contains(QStringLiteral("medium")));
    // Waited for apart from the count above, since the controller drops the collection before the
    // screen has finished taking its card away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->emptyShown(); }, 2000));
}

TEST_F(AdhkarV2ReaderTest, AUserCollectionIsWrittenIntoRenamedTrimmedAndDeletedFromItsReader) {
    const auto created = awaitTask(controller->createCustomCollection(QStringLiteral("وردي")));
    ASSERT_TRUE(created);
    const auto morningEntries = morning({1, 1});
    for (const auto& e : morningEntries)
        awaitTask(controller->syncEntryToAzkariCollections(e.entryKey, {created->collectionId}));
    AdhkarV2ReaderRequest r;
    r.title = created->name;
    // Read back from the store instead of reusing the morning entries, so the reader starts from
    // the same source that its later reloads use.
    r.entries = awaitTask(controller->loadCustomCollectionEntries(created->collectionId));
    ASSERT_EQ(r.entries.size(), 2);
    r.categoryId = adhkarV2CustomReaderCategoryId(created->collectionId);
    r.personalCollection = *created;
    AdhkarV2ReaderScreen* reader = open(std::move(r));

    // A written dua: blanks are refused in the sheet, which stays open with
    // the bars hidden; the saved dua is read at the end of the list.
    reader->handleMenuAction(QStringLiteral("add"));
    QWidget* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = shownNamed("adhkarV2AddCustomDuaSheet")) != nullptr; }, 3000));
    // The bars are not hidden at the moment the sheet is requested but from the following frame,
    // so the flag is polled before the bars are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->sheetOpen(); }, 1000));
    EXPECT_EQ(reader->bottomBar(), nullptr);
    EXPECT_FALSE(reader->toolbar()->isEnabled()) << "the bars take no input while they fade out";
    // bottomBar() is already null and the toolbar already disabled while the fade still runs; the
    // widget itself disappears at the end of the fade, hence a second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->toolbar()->isVisible(); }, 1000));
    EXPECT_TRUE(reader->menuButton()->isDisabledFlag());
    auto* text = qobject_cast<AdhkarV2SheetField*>(sheet->findChild<QWidget*>(QStringLiteral("adhkarV2DuaTextField")));
    auto* save = sheet->findChild<QAbstractButton*>(QStringLiteral("adhkarV2DuaSave"));
    ASSERT_TRUE(text && save);
    text->setText(QStringLiteral("   "));
    save->click();
    QApplication::processEvents();
    EXPECT_EQ(text->error(), QStringLiteral("أدخل نص الذكر أو الدعاء"));
    // One letter repeated 4000 times, a length that must still be accepted whole. The comparison
    // of the stored text below would show it if a single character were cut off.
    const QString dua = QString(4000, QChar(0x0628));
    text->setText(dua);
    save->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->count() == 3; }, 3000)) << "a dua of exactly 4000 is kept";
    EXPECT_EQ(reader->entries().last().textAr, dua);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->sheetOpen(); }, 2000));
    ASSERT_TRUE(reader->bottomBar()) << "the bars come back when the sheet closes";
    EXPECT_TRUE(reader->toolbar()->isEnabled() && reader->toolbar()->isVisible());

    // Renamed with blanks around the name: stored trimmed, shown in the bar.
    reader->handleMenuAction(QStringLiteral("rename"));
    EXPECT_EQ(submitName(QStringLiteral("  وردي الجديد ")), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->title() == QStringLiteral("وردي الجديد"); }, 3000));
    EXPECT_EQ(controller->customCollections.value().value(0).name, QStringLiteral("وردي الجديد"));

    // Managing: the written dua swiped away leaves the list and the store.
    reader->goTo(2);
    reader->handleMenuAction(QStringLiteral("manage"));
    ASSERT_EQ(stack.pages.size(), 1u);
    auto* index = qobject_cast<AdhkarV2ReaderIndexScreen*>(stack.pages.back().data());
    ASSERT_TRUE(index && index->isManaging());
    startDetached(index->swipeOf(index->cards()[2])->dismiss());
    // The card goes from the page's list first and the store follows, so the two are waited for
    // separately. Reading the store right after the first wait could still find three items.
    ASSERT_TRUE(QTest::qWaitFor([&] { return index->entries().size() == 2; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->customCollections.value().value(0).itemCount == 2; }, 3000));
    // The reader still holds its old list of three here, as it reads the store again when the
    // managing page closes. That is why the key of the removed dua can be taken from it.
    const QString duaKey = reader->entries()[2].entryKey;
    EXPECT_TRUE(awaitTask(state->loadUserCustomItemsByKeys({duaKey})).isEmpty()) << "no collection holds it any more";
    // Closing the page lets the managing flow go on to its reload, which brings the reader from
    // three entries to two.
    stack.pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->count() == 2; }, 3000));
    EXPECT_EQ(reader->index(), 1) << "past the new end, the reader shows the last entry";

    // Deleting asks first and closes the reader.
    stack.pages.emplace_back(readers.back().get());
    reader->handleMenuAction(QStringLiteral("delete"));
    ASSERT_TRUE(answerAlert(QStringLiteral("حذف")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->customCollectionCount() == 0; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack.pages.empty(); }, 2000)) << "the reader went back";
    // The pop has already deleted the host. Giving up the pointer without deleting keeps TearDown
    // from destroying it a second time, and this has to come after the wait that saw the stack
    // empty.
    readers.back().release();
}

}  // namespace
