/*
 * Runs the launch decision and the archive against a fake clock, a temporary asset folder and a
 * preferences file of its own. The gate reaches the test through the callbacks in its config:
 * version() answers the version read, tick() stands in for waiting, and present() notes the state
 * at that moment in place of opening a sheet. The launch outcome lives in the process-wide
 * NoticeLaunch, so it is reset around a test and again wherever a test plays a second launch. A
 * second gate over the same preferences then acts as the next start of the app.
 */
#include "features/whats_new/whats_new_gate.h"

#include "features/whats_new/whats_new_sheet.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using testing_support::awaitTask;
using testing_support::Running;

// Keeps the list order, so comparing the result also checks the order of the releases.
QStringList versionsOf(const QList<WhatsNewRelease>& releases) {
    QStringList out;
    for (const WhatsNewRelease& r : releases) out << r.version;
    return out;
}

// What the presenter saw when the gate asked it to show a sheet.
struct Presented {
    // Stays empty when the sheet was built without a release, as in the archive.
    std::optional<QString> release;
    QStringList earlier;
    bool archive = false;
    qreal size = 0;
    bool dismissible = false;
    // This and the three values below are read while the presenter runs; once the sheet has
    // closed, the order of those steps could no longer be told.
    std::optional<QString> seenAtPresent;
    std::optional<bool> outcomeAtPresent;
    bool showingAtPresent = false;
    int openAtPresent = 0;
};

// Gates are locals of the test bodies, so they are destroyed before the members here that their
// config points at. The callbacks are static coroutines taking the fixture as a parameter: a
// parameter is kept in the coroutine frame, while the captures of a coroutine lambda would go with
// the lambda object.
class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The outcome is shared by the whole process, so one left by an earlier test must not
        // reach this one.
        NoticeLaunch::resetForTesting();
        m_previousRoot = AssetBundle::root().rootFolder();
        // config() leaves assetPath at its default, so the fixture is written to the place under
        // the root where the gate looks for it.
        m_assets.write(
            QStringLiteral("assets/data/whats_new.json"),
            fixtures::readSource(QStringLiteral("features/whats_new/test_data/whats_new_gate_fixture.json")));
        AssetBundle::setRootFolder(m_assets.path());
        m_prefs = std::make_unique<Preferences>(m_assets.file(QStringLiteral("prefs.json")));

        // The window has to be on screen, since a widget in a window that was not shown does not
        // count as visible. The stack shows one page at a time, which is what busy() relies on.
        m_window.resize(480, 640);
        auto* layout = new QVBoxLayout(&m_window);
        m_stack = new QStackedWidget(&m_window);
        layout->addWidget(m_stack);
        m_shell = new QLabel(QStringLiteral("shell"));
        m_reader = new QLabel(QStringLiteral("reader"));
        m_stack->addWidget(m_shell);
        m_stack->addWidget(m_reader);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override {
        AssetBundle::setRootFolder(m_previousRoot);
        NoticeLaunch::resetForTesting();
        WhatsNewSheet::setReducedMotionForTesting(std::nullopt);
    }

    // Leaves the onboarding key and the 90000 ms quiet wait at their defaults. Calling it again
    // gives a config over the same preferences, clock and tour, so what one gate wrote is there
    // for the next.
    WhatsNewGate::Config config() {
        WhatsNewGate::Config c;
        c.installedVersion = [this]() { return version(this); };
        c.theme = [](const QWidget*) { return WhatsNewTheme::build(false, false); };
        c.presenter = [this](QWidget* context, SmoothDraggableSheet::Builder builder, qreal size, bool dismissible) {
            return present(this, context, std::move(builder), size, dismissible);
        };
        c.tourRunning = &m_tour;
        c.delay = [this](int ms) { return tick(this, ms); };
        c.preferences = m_prefs.get();
        return c;
    }

    static QCoro::Task<QString> version(GateTest* self) {
        // Counted before the hold and the failure, so a test can see that a read has started even
        // if it is suspended or about to throw.
        ++self->m_versionReads;
        // The local shared pointer keeps the one-shot alive for as long as this coroutine waits on
        // it.
        if (auto gate = self->m_versionHeld) co_await gate->wait();
        if (self->m_versionFails) throw std::runtime_error("no manifest");
        const QString installed = self->m_installed;  // a copy: co_return would move the member
        co_return installed;
    }

    // Each wait moves the fake clock on and lets the test change the screen.
    static QCoro::Task<void> tick(GateTest* self, int ms) {
        // No real time passes: 90 seconds of waiting are 225 immediate calls. The clock moves
        // before the callback runs, so the elapsed time handed over already includes this wait.
        self->m_asked << ms;
        self->m_clock.advanceMs(ms);
        if (self->m_onTick) self->m_onTick(self->m_clock.nowMs() - self->m_start);
        co_return;
    }

    static QCoro::Task<void> present(GateTest* self, QWidget*, SmoothDraggableSheet::Builder builder, qreal size,
                                     bool dismissible) {
        Presented p;
        // The builder gets no scroll controller. The body is owned here and is deleted when the
        // coroutine ends, also when it ends by the throw below.
        std::unique_ptr<QWidget> body(builder(&self->m_window, nullptr));
        auto* sheet = qobject_cast<WhatsNewSheet*>(body.get());
        p.archive = sheet && sheet->archiveShown();
        if (sheet && sheet->release()) p.release = sheet->release()->version;
        if (sheet) p.earlier = versionsOf(sheet->earlier());
        p.size = size;
        p.dismissible = dismissible;
        p.seenAtPresent = prefs::readString(*self->m_prefs, WhatsNewGate::kSeenKey);
        p.outcomeAtPresent = NoticeLaunch::instance().whatsNewOutcome.value();
        p.showingAtPresent = WhatsNewGate::showing();
        p.openAtPresent = NoticeSheets::openCount().value();
        // Recorded before the failure and the hold, so tests can wait for this entry while the
        // sheet still counts as open.
        self->m_presented << p;
        if (self->m_presentFails) throw std::runtime_error("cannot show");
        if (self->m_holdOpen) co_await self->m_holdOpen->wait();
    }

    void onboarded(bool done) { NoticeLaunch::instance().onboarded = done; }
    // Busy puts the reader page in front, which hides the shell that the tests pass as the
    // context.
    void busy(bool on) { m_stack->setCurrentWidget(on ? m_reader : m_shell); }

    // Declared before the preferences, so the folder is removed only after the object using a file
    // in it is gone.
    TempDir m_assets;
    QString m_previousRoot;
    std::unique_ptr<Preferences> m_prefs;
    FakeClock m_clock;
    // Initialised from the clock, which therefore has to be declared above it.
    qint64 m_start = m_clock.nowMs();
    QWidget m_window;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_shell = nullptr;
    QLabel* m_reader = nullptr;
    Observable<std::optional<QString>> m_tour;
    QString m_installed = QStringLiteral("1.4.0+27");
    bool m_versionFails = false;
    int m_versionReads = 0;
    bool m_presentFails = false;
    std::shared_ptr<OneShot<bool>> m_holdOpen;
    std::shared_ptr<OneShot<bool>> m_versionHeld;
    QList<int> m_asked;
    std::function<void(qint64 elapsedMs)> m_onTick;
    QList<Presented> m_presented;
};

TEST(WhatsNewDecide, ReleaseToShow) {
    const WhatsNewCatalogue fixture = WhatsNewCatalogue::fromJson(
        fixtures::loadJson(QStringLiteral("features/whats_new/test_data/whats_new_gate_fixture.json")).object());
    // Builds decide only where both sides carry one.
    const WhatsNewCatalogue builds = WhatsNewCatalogue::fromJson(QJsonDocument::fromJson(R"({"releases": [
        {"version": "1.4.0+30", "items": [{"title": "Notes of 1.4.0+30"}]},
        {"version": "1.3.1", "items": [{"title": "Notes of 1.3.1"}]}]})")
                                                                     .object());
    struct Case {
        const char* name;
        const char* installed;
        bool onboarded;
        std::optional<QString> seen;
        const char* expected;                          // nullptr: none
        const WhatsNewCatalogue* catalogue = nullptr;  // nullptr: the fixture
    };
    // The fixture holds 1.5.0, 1.4.0 and 1.3.1 without builds, so 1.4.0+28 after 1.4.0+27 compares
    // as equal and gives nothing. In the second catalogue 1.4.0 carries build 30: installed build
    // 30 gets it, but build 28 does not reach it and falls back to 1.3.1. Version 1.2.0 lies below
    // all the fixture's releases.
    const Case cases[] = {
        {"onboarding not complete", "1.4.0+27", false, std::nullopt, nullptr},
        {"no installed version", "", true, std::nullopt, nullptr},
        {"never seen", "1.4.0+27", true, std::nullopt, "1.4.0"},
        {"seen empty", "1.4.0+27", true, QString(), "1.4.0"},
        {"same numbers, one build missing", "1.4.0+28", true, QStringLiteral("1.4.0+27"), nullptr},
        {"both builds present", "1.4.0+30", true, QStringLiteral("1.4.0+27"), "1.4.0+30", &builds},
        {"build not yet covered", "1.4.0+28", true, std::nullopt, "1.3.1", &builds},
        {"newer than seen", "1.5.2+1", true, QStringLiteral("1.4.0+30"), "1.5.0"},
        {"nothing covers it", "1.2.0", true, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        const auto release = WhatsNewGate::decide(c.catalogue ? *c.catalogue : fixture,
                                                  QString::fromLatin1(c.installed), c.onboarded, c.seen);
        if (!c.expected) {
            EXPECT_FALSE(release.has_value()) << c.name;
        } else {
            // Stops the test here, because reading the version of an empty optional below would be
            // undefined.
            ASSERT_TRUE(release.has_value()) << c.name;
            EXPECT_EQ(release->version, QString::fromLatin1(c.expected)) << c.name;
        }
    }
}

TEST_F(GateTest, FirstStartShowsNothingAndLeavesTheSeenVersionUnset) {
    onboarded(false);
    m_prefs->setBool(QStringLiteral("onboarding_complete"), true);  // the noted flag wins
    WhatsNewGate gate(config());
    EXPECT_FALSE(awaitTask(gate.showIfNeeded(m_shell)));
    EXPECT_TRUE(m_presented.isEmpty());
    EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(false));
    // An unset version counts as never seen, so a later launch with onboarding done can still show
    // 1.4.0.
    EXPECT_FALSE(m_prefs->contains(WhatsNewGate::kSeenKey));
}

TEST_F(GateTest, ShowsTheCoveredReleaseOnceWithTheSeenVersionWrittenFirst) {
    m_prefs->setBool(QStringLiteral("onboarding_complete"), true);  // read when nothing was noted
    WhatsNewGate gate(config());
    EXPECT_TRUE(awaitTask(gate.showIfNeeded(m_shell)));
    ASSERT_EQ(m_presented.size(), 1);
    const Presented& p = m_presented.first();
    EXPECT_FALSE(p.archive);
    EXPECT_EQ(p.release, std::optional<QString>(QStringLiteral("1.4.0")));  // 1.5.0 is never shown early
    // Only releases older than the shown one are handed on; 1.5.0 is newer than the installed
    // version and is missing here too.
    EXPECT_EQ(p.earlier, QStringList{QStringLiteral("1.3.1")});
    // The record holds the installed version with its build, not the version of the release shown.
    EXPECT_EQ(p.seenAtPresent, std::optional<QString>(QStringLiteral("1.4.0+27")));
    EXPECT_EQ(p.outcomeAtPresent, std::optional<bool>(true));
    EXPECT_TRUE(p.showingAtPresent);
    EXPECT_EQ(p.openAtPresent, 1);
    EXPECT_DOUBLE_EQ(p.size, 0.9);
    EXPECT_TRUE(p.dismissible);
    EXPECT_TRUE(m_asked.isEmpty()) << "a quiet screen needs no wait";
    EXPECT_FALSE(WhatsNewGate::showing());
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);

    // The next launch of the same version shows nothing.
    NoticeLaunch::resetForTesting();
    // A fresh gate has no state of its own, so only the version stored in the preferences can stop
    // the sheet.
    WhatsNewGate next(config());
    EXPECT_FALSE(awaitTask(next.showIfNeeded(m_shell)));
    EXPECT_EQ(m_presented.size(), 1);
    EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(false));
}

TEST_F(GateTest, ABusyScreenIsAcceptedAfterThreeQuietChecks) {
    onboarded(true);
    busy(true);
    qint64 quietSince = -1;
    m_onTick = [&](qint64 elapsed) {
        // Ticks come at multiples of 400, so the shell returns exactly at 2000. The checks at
        // 2000, 2400 and 2800 are the three quiet ones, and the sheet comes 800 ms after the
        // first: two intervals lie between three checks.
        if (elapsed >= 2000 && quietSince < 0) {
            busy(false);
            quietSince = elapsed;
        }
    };
    qint64 presentedAt = -1;
    WhatsNewGate::Config c = config();
    // A copy of the recording presenter, taken before it is replaced, so the wrapper can note the
    // time and still pass the call on.
    auto inner = c.presenter;
    c.presenter = [&, inner](QWidget* w, SmoothDraggableSheet::Builder b, qreal s, bool d) {
        presentedAt = m_clock.nowMs() - m_start;
        return inner(w, std::move(b), s, d);
    };
    WhatsNewGate gate(std::move(c));
    EXPECT_TRUE(awaitTask(gate.showIfNeeded(m_shell)));
    ASSERT_EQ(m_presented.size(), 1);
    EXPECT_EQ(presentedAt - quietSince, 800);
    for (int ms : m_asked) EXPECT_EQ(ms, WhatsNewGate::kQuietIntervalMs);
}

TEST_F(GateTest, AQuietCheckBetweenBusyOnesStartsTheStreakAgain) {
    onboarded(true);
    busy(true);
    // Quiet for two checks, busy again, then quiet for good.
    m_onTick = [&](qint64 elapsed) { busy(elapsed < 400 || elapsed == 1200); };
    WhatsNewGate gate(config());
    // If the busy check at 1200 did not clear the streak, the third quiet check would be the one
    // at 1600 and the clock would stop there.
    EXPECT_TRUE(awaitTask(gate.showIfNeeded(m_shell)));
    // Checks at 400, 800 quiet; 1200 busy; 1600, 2000, 2400 quiet.
    EXPECT_EQ(m_clock.nowMs() - m_start, 2400);
}

TEST_F(GateTest, AScreenBusyForNinetySecondsSettlesFalseAndTriesAgainNextLaunch) {
    onboarded(true);
    busy(true);
    WhatsNewGate gate(config());
    EXPECT_FALSE(awaitTask(gate.showIfNeeded(m_shell)));
    EXPECT_TRUE(m_presented.isEmpty());
    EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(false));
    // Giving up must leave no record, otherwise the second launch below would take the version as
    // seen and stay silent.
    EXPECT_FALSE(m_prefs->contains(WhatsNewGate::kSeenKey));
    EXPECT_EQ(m_clock.nowMs() - m_start, 90000);
    // 90000 / 400 gives 225 waits with no remainder, so the clock stops exactly on the limit.
    EXPECT_EQ(m_asked.size(), 90000 / WhatsNewGate::kQuietIntervalMs);

    NoticeLaunch::resetForTesting();
    onboarded(true);
    busy(false);
    WhatsNewGate next(config());
    EXPECT_TRUE(awaitTask(next.showIfNeeded(m_shell)));
}

TEST_F(GateTest, NoSheetWhileAGuidedTourRuns) {
    onboarded(true);
    // The shell stays in front here, so the running tour alone holds the sheet back.
    m_tour.set(QStringLiteral("home"));
    WhatsNewGate gate(config());
    EXPECT_FALSE(awaitTask(gate.showIfNeeded(m_shell)));
    EXPECT_TRUE(m_presented.isEmpty());
    EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(false));
}

TEST_F(GateTest, ASecondDecisionWhileTheSheetIsOpenGivesFalseAtOnce) {
    onboarded(true);
    m_holdOpen = std::make_shared<OneShot<bool>>();
    WhatsNewGate gate(config());
    // Starts the first decision and leaves it suspended in the presenter, so that the second call
    // below meets an open sheet.
    Running<bool> first(gate.showIfNeeded(m_shell));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presented.size() == 1; }, 5000));
    EXPECT_FALSE(awaitTask(gate.showIfNeeded(m_shell)));
    EXPECT_EQ(m_presented.size(), 1);
    // Lets the presenter finish; the first decision returns true only after the sheet has closed.
    m_holdOpen->settle(true);
    EXPECT_TRUE(first.wait());
}

TEST_F(GateTest, AFailingPresenterClearsShowingAndTheOpenCountButKeepsTheOutcome) {
    onboarded(true);
    m_presentFails = true;
    WhatsNewGate gate(config());
    EXPECT_THROW(awaitTask(gate.showIfNeeded(m_shell)), std::runtime_error);
    EXPECT_FALSE(WhatsNewGate::showing());
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);
    // The outcome was settled before the presenter ran, so its exception reaches the caller but
    // does not take the outcome back.
    EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(true));
}

TEST_F(GateTest, AContextGoneBeforeTheDecisionSettlesNothing) {
    onboarded(true);
    WhatsNewGate gate(config());
    // A page of its own, so that deleting it leaves the fixture's shell and reader intact.
    auto* doomed = new QLabel(QStringLiteral("gone"));
    m_stack->addWidget(doomed);
    m_stack->setCurrentWidget(doomed);
    // Holds the version read open, which gives the test a point inside the decision at which to
    // delete the context.
    m_versionHeld = std::make_shared<OneShot<bool>>();
    Running<bool> decision(gate.showIfNeeded(doomed));
    ASSERT_FALSE(decision.done());
    delete doomed;  // the shell went while the version was read
    m_versionHeld->settle(true);
    EXPECT_FALSE(decision.wait());
    // The decision itself returns false, yet the launch outcome stays open rather than becoming
    // false.
    EXPECT_FALSE(WhatsNewGate::launchShown().has_value());
    EXPECT_TRUE(m_presented.isEmpty());
}

TEST_F(GateTest, PreloadedDecisionIsTakenOnceAndAFailedOneIsDecidedAfresh) {
    onboarded(true);
    WhatsNewGate gate(config());
    gate.preload();
    ASSERT_TRUE(gate.hasPreload());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_versionReads == 1; }, 5000));
    // The kept decision is used: the version is read again only for the
    // seen record.
    EXPECT_TRUE(awaitTask(gate.showIfNeeded(m_shell)));
    // One read by the preload and one for the seen record; a decision made afresh would have added
    // a third.
    EXPECT_EQ(m_versionReads, 2);
    EXPECT_FALSE(gate.hasPreload());

    NoticeLaunch::resetForTesting();
    // The first half stored 1.4.0+27 as seen, and with that left in place the second gate would
    // have nothing to show.
    m_prefs->remove(WhatsNewGate::kSeenKey);
    onboarded(true);
    m_versionFails = true;
    WhatsNewGate failing(config());
    failing.preload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failing.hasPreload(); }, 5000)) << "a failure clears the kept result";
    m_versionFails = false;
    EXPECT_TRUE(awaitTask(failing.showIfNeeded(m_shell)));
    // One sheet from either half of the test.
    EXPECT_EQ(m_presented.size(), 2);
}

TEST_F(GateTest, ArchiveListsEveryReleaseAndAnEmptyCatalogueStillOpens) {
    WhatsNewGate gate(config());
    awaitTask(gate.showArchive(m_shell));
    ASSERT_EQ(m_presented.size(), 1);
    EXPECT_TRUE(m_presented.first().archive);
    EXPECT_FALSE(m_presented.first().release.has_value());
    // Unlike the launch sheet, the archive also lists 1.5.0, which is newer than the installed
    // version.
    EXPECT_EQ(m_presented.first().earlier, (QStringList{"1.5.0", "1.4.0", "1.3.1"}));
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);
    EXPECT_FALSE(WhatsNewGate::launchShown().has_value()) << "the archive is no launch decision";

    m_assets.write(QStringLiteral("assets/data/whats_new.json"), "{\"releases\": 3}");
    // The first gate keeps the catalogue it loaded, so a new one is needed to read the changed
    // asset. A number where the list of releases belongs yields an empty catalogue, not an error.
    WhatsNewGate empty(config());
    awaitTask(empty.showArchive(m_shell));
    ASSERT_EQ(m_presented.size(), 2);
    EXPECT_TRUE(m_presented.last().archive);
    EXPECT_TRUE(m_presented.last().earlier.isEmpty());
}

}  // namespace
