/*
 * Tests the splash's decision on a fake clock and the onboarding lookup against files in a
 * temporary directory. For the decision, runSplash gives splashNavigate services whose delays come
 * from a FakeTimeline; they end only when runUntil moves the clock, so the recorded times are
 * exact to its 50 ms step. For the lookup, the fixture points the application's paths and
 * preferences at its own directory and takes them back afterwards.
 */
#include "app/latch.h"
#include "app/splash_screen.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Delays that end when the test moves the fake clock past them.
class FakeTimeline {
public:
    FakeClock clock;

    // The coroutine runs up to its wait as soon as it is called, so the due time counts from the
    // call and the entry is listed before the clock moves on.
    std::function<QCoro::Task<void>(int)> delay() {
        return [this](int ms) -> QCoro::Task<void> {
            auto latch = std::make_shared<Latch>();
            m_pending.push_back({clock.now().addMSecs(ms), latch});
            co_await latch->wait();
        };
    }

    qint64 elapsedMs() const { return m_start.msecsTo(clock.now()); }

    // Ends every delay still pending (the loser of each race the splash
    // runs): left suspended past the test, their frames would leak.
    void endPending() {
        for (auto& p : m_pending) p.latch->fire();
        settle();
    }

    // Moves time on in 50 ms steps until `until` holds or `limitMs` passed.
    void runUntil(const std::function<bool()>& until, qint64 limitMs) {
        // Lets everything that needs no time finish first, which is why a page can be recorded as
        // prepared at 0 ms.
        settle();
        while (!until() && elapsedMs() < limitMs) {
            clock.advanceMs(50);
            // Entries stay in the list once due, so their latches are fired again at each later
            // step.
            for (auto& p : m_pending) {
                if (p.due <= clock.now()) p.latch->fire();
            }
            settle();
        }
    }

private:
    static void settle() {
        // Several rounds, so that work posted while one round runs is also done before the clock
        // moves.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    struct Pending {
        QDateTime due;
        std::shared_ptr<Latch> latch;
    };
    // Must stay below `clock`: members are initialised in the order of declaration, and this one
    // reads it.
    QDateTime m_start = clock.now();
    std::vector<Pending> m_pending;
};

struct Navigation {
    QString path;
    QVariant argument;
    qint64 atMs = -1;
};

struct SplashRun {
    std::optional<Navigation> navigation;
    std::optional<Navigation> prepared;
    bool homeReadyAsked = false;
};

// readyAfterMs: when the prayer-times controller completes its first load;
// -1 never, nullopt no controller registered.
SplashRun runSplash(
    FakeTimeline& timeline, bool onboardingDone, std::optional<int> readyAfterMs,
    std::function<bool()> alive = [] { return true; }) {
    SplashRun run;
    SplashServices services;
    services.onboardingDone = [onboardingDone]() -> QCoro::Task<bool> { co_return onboardingDone; };
    services.alarmSupported = []() -> QCoro::Task<bool> { co_return false; };
    services.delay = timeline.delay();
    auto never = std::make_shared<Latch>();
    auto delay = timeline.delay();
    // The delay begins when splashNavigate asks, not when the run starts. The `never` latch stays
    // closed until the run is over, which leaves the timeout to end the wait.
    services.homeReady = [&run, delay, readyAfterMs, never]() -> std::optional<QCoro::Task<void>> {
        run.homeReadyAsked = true;
        if (!readyAfterMs) return std::nullopt;
        if (*readyAfterMs < 0) return never->wait();
        return delay(*readyAfterMs);
    };
    auto task = splashNavigate(
        services, alive,
        [&run, &timeline](const QString& path, const QVariant& arg) {
            run.navigation = Navigation{path, arg, timeline.elapsedMs()};
        },
        [&run, &timeline](const QString& path, const QVariant& arg) {
            run.prepared = Navigation{path, arg, timeline.elapsedMs()};
        });
    // The limit lies above the six-second timeout, so a navigation that does not come shows as an
    // empty result instead of a hang.
    timeline.runUntil([&run] { return run.navigation.has_value(); }, 8000);
    // What the splash did, before the waits it left are ended while what
    // they write to is still here.
    const SplashRun result = run;
    // Fired before endPending, whose event rounds then let the coroutine waiting on it finish as
    // well.
    never->fire();
    timeline.endPending();
    return result;
}

// The expected times hold only while no shortened minimum is set through setMinimumForTesting.
TEST(SplashDecisionTest, WaitsAtLeastASecondAndAtMostSixForTheController) {
    struct Case {
        const char* name;
        bool onboardingDone;
        std::optional<int> readyAfterMs;
        const char* path;
        qint64 atMs;
        bool asksController;
        qint64 preparedAtMs;  // the page is built ahead as soon as home's data is there
    };
    // The first launch has a controller that would be ready at 300 but must not ask for it, so its
    // page is prepared at 0. In the "never ready" case the timeout alone gives 6000.
    const Case cases[] = {
        {"first launch", false, 300, "/onboarding", 1000, false, 0},
        {"done, ready early", true, 300, "/home", 1000, true, 300},
        {"done, ready late", true, 4000, "/home", 4000, true, 4000},
        {"done, never ready", true, -1, "/home", 6000, true, 6000},
        {"done, no controller", true, std::nullopt, "/home", 1000, true, 0},
    };
    for (const auto& c : cases) {
        FakeTimeline timeline;
        const SplashRun run = runSplash(timeline, c.onboardingDone, c.readyAfterMs);
        ASSERT_TRUE(run.navigation.has_value()) << c.name;
        EXPECT_EQ(run.navigation->path, QString::fromLatin1(c.path)) << c.name;
        EXPECT_EQ(run.navigation->atMs, c.atMs) << c.name;
        EXPECT_EQ(run.homeReadyAsked, c.asksController) << c.name;
        ASSERT_TRUE(run.prepared.has_value()) << c.name;
        EXPECT_EQ(run.prepared->path, run.navigation->path) << c.name;
        EXPECT_EQ(run.prepared->argument, run.navigation->argument) << c.name;
        EXPECT_EQ(run.prepared->atMs, c.preparedAtMs) << c.name;
        if (!c.onboardingDone) {
            // The false comes from alarmSupported in runSplash.
            EXPECT_EQ(run.navigation->argument, QVariant(false)) << c.name;
        }
    }
}

TEST(SplashDecisionTest, AGoneSplashNavigatesNowhere) {
    FakeTimeline timeline;
    bool alive = true;
    SplashServices services;
    services.onboardingDone = []() -> QCoro::Task<bool> { co_return true; };
    services.alarmSupported = []() -> QCoro::Task<bool> { co_return false; };
    services.delay = timeline.delay();
    services.homeReady = []() -> std::optional<QCoro::Task<void>> { return std::nullopt; };
    bool navigated = false;
    auto task = splashNavigate(
        services, [&alive] { return alive; }, [&navigated](const QString&, const QVariant&) { navigated = true; });
    // The splash goes at 500 ms, inside its minimum. Limits count from the timeline's start, so
    // the second run goes on to 2000 in all and passes the 1000 at which navigation would come.
    timeline.runUntil([] { return false; }, 500);
    alive = false;
    timeline.runUntil([] { return false; }, 2000);
    EXPECT_FALSE(navigated);
}

class OnboardingDoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppPaths::setOverride(AppPaths::Kind::applicationSupport, dir.path());
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(prefs.get());
    }
    void TearDown() override {
        // The global pointer is cleared before the fixture destroys the preferences it points to.
        Preferences::setInstance(nullptr);
        AppPaths::setOverride(AppPaths::Kind::applicationSupport, QString());
    }
    bool resolve() {
        bool result = false;
        bool finished = false;
        // The closure has a name because the coroutine reads its captures after resuming; a
        // temporary one would be gone by then. The loop below keeps the captured locals alive
        // until it finishes.
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await resolveOnboardingDone();
            finished = true;
        };
        auto task = run();
        while (!finished) QCoreApplication::processEvents();
        return result;
    }
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
};

TEST_F(OnboardingDoneTest, MarkerRepairsAMissingPreferenceButNeverTheOtherWay) {
    const QString key = QStringLiteral("onboarding_complete");
    EXPECT_FALSE(resolve());  // neither the preference nor the marker
    EXPECT_FALSE(prefs::readBool(*prefs, key).has_value());

    dir.write(QStringLiteral("onboarding_complete.marker"), "1");
    EXPECT_TRUE(resolve());
    // The marker's answer was written back, so the next lookup succeeds without the file.
    EXPECT_EQ(prefs::readBool(*prefs, key), std::optional<bool>(true));

    QFile::remove(OnboardingMarker::path());
    EXPECT_TRUE(resolve());  // the preference wins
    EXPECT_FALSE(QFile::exists(OnboardingMarker::path()));
}

}  // namespace
