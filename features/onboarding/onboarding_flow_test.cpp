/*
 * Exercises the onboarding flow without a screen, real services or real waiting. FakeServices
 * supplies the service functions, counts the calls and can hold a search or a save open until the
 * test releases it; the fixture builds flows on it and answers page requests at once. A test
 * typically sets the fake's answers, calls the flow, runs settle() so the tasks can go on, and
 * then checks state, message and counters. The last test leaves the fakes aside and waits on the
 * standard delay service.
 */
#include "core/l10n/app_language.h"
#include "core/startup/error_hooks.h"
#include "features/onboarding/onboarding_flow.h"
#include "platform/base/teardown.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <stdexcept>

namespace {

// A resumed task may post further events before it is done, so a single pass could stop halfway
// through a chain of waits.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A task the test lets finish when it chooses.
class Hold {
public:
    // The promise has to be started so that its future counts as running and a waiter suspends
    // until finish().
    Hold() { m_promise->start(); }
    QCoro::Task<void> wait() {
        // Once opened, later waits return without suspending, so a hold kept in FakeServices
        // delays only what arrives before open().
        if (!m_open) co_await m_promise->future();
    }
    void open() {
        // Makes a second open() harmless, which advanceMs() and releaseAll() need: both go over
        // delays that may have ended already.
        if (!m_open) m_promise->finish();
        m_open = true;
    }

private:
    std::shared_ptr<QPromise<void>> m_promise = std::make_shared<QPromise<void>>();
    bool m_open = false;
};

// The services of the flow, recording what was asked of them. Delays end
// when the test moves the fake clock past them.
struct FakeServices {
    FakeClock clock;
    bool serviceOn = true;
    // Left empty, the search completes normally but finds no city.
    std::optional<CityModel> city;
    bool detectThrows = false;
    LocationPermission permission = LocationPermission::whileInUse;
    bool notificationsAllowed = false;
    QString alarmAnswer = QStringLiteral("authorized");
    bool persistThrows = false;
    // What the city picker gives back, and whether start-up already knew
    // the city from the position.
    std::optional<CityModel> picked;
    int pickerOpens = 0;
    // Null means no waiting; a test that wants to look at the flow in mid-search or mid-save puts
    // a Hold here before the call.
    std::shared_ptr<Hold> detectHold, persistHold;
    // These add up over all flows a test makes, since make() replaces the flow but keeps this
    // object.
    int detects = 0, notificationAsks = 0, alarmAsks = 0, fajrEnabled = 0, persisted = 0, homes = 0;

    struct Pending {
        QDateTime due;
        std::shared_ptr<Hold> hold;
    };
    std::vector<Pending> delays;

    // Settling waits until the loop is over, because a resumed task may add to delays while the
    // loop is still going through it.
    void advanceMs(qint64 ms) {
        clock.advanceMs(ms);
        for (auto& p : delays) {
            // A delay due exactly now counts as over.
            if (p.due <= clock.now()) p.hold->open();
        }
        settle();
    }

    // Opens everything regardless of the clock, so no task stays suspended when a test ends.
    void releaseAll() {
        for (auto& p : delays) p.hold->open();
        for (const auto& hold : {detectHold, persistHold}) {
            if (hold) hold->open();
        }
        settle();
    }

    // The lambdas keep a pointer to this object, so it must stay in place and outlive the flow and
    // its tasks.
    OnboardingServices services() {
        OnboardingServices s;
        s.locationServiceEnabled = [this]() -> QCoro::Task<bool> { co_return serviceOn; };
        s.detectNearestCity = [this]() -> QCoro::Task<std::optional<CityModel>> {
            // Counted before the hold, so a search still waiting already shows as one call.
            ++detects;
            if (detectHold) co_await detectHold->wait();
            if (detectThrows) throw std::runtime_error("position failed");
            co_return city;
        };
        s.locationPermission = [this]() -> QCoro::Task<LocationPermission> { co_return permission; };
        s.chooseCity = [this]() -> QCoro::Task<std::optional<CityModel>> {
            ++pickerOpens;
            co_return picked;
        };
        s.requestNotifications = [this]() -> QCoro::Task<bool> {
            ++notificationAsks;
            co_return notificationsAllowed;
        };
        s.requestAlarm = [this]() -> QCoro::Task<QString> {
            ++alarmAsks;
            // A null answer stands for a request that throws, as opposed to one that is answered
            // with a refusal.
            if (alarmAnswer.isNull()) throw std::runtime_error("alarm failed");
            co_return alarmAnswer;
        };
        s.enableFajrAlarm = [this]() -> QCoro::Task<void> {
            ++fajrEnabled;
            co_return;
        };
        s.persistCompletion = [this]() -> QCoro::Task<void> {
            if (persistHold) co_await persistHold->wait();
            if (persistThrows) throw std::runtime_error("disk full");
            // Reached only when nothing was thrown, so this counts completed saves and not
            // attempts.
            ++persisted;
        };
        s.openHome = [this] { ++homes; };
        s.delay = [this](int ms) -> QCoro::Task<void> {
            // Shared between the list and this coroutine, so the hold stays valid when the vector
            // moves its elements to grow.
            auto hold = std::make_shared<Hold>();
            delays.push_back({clock.now().addMSecs(ms), hold});
            co_await hold->wait();
        };
        return s;
    }
};

class OnboardingFlowTest : public ::testing::Test {
protected:
    // The handler is global to the program; it is saved here because a test may install one that
    // refers to its own local variables.
    void SetUp() override { previous = ErrorHooks::uncaughtHandler(); }
    void TearDown() override {
        // The flow goes first, as with its screen; the waits the test still
        // holds (a slow-search timer never run out, a search never answered)
        // then end, so their tasks run to their end instead of staying
        // suspended past the test.
        flow.reset();
        fake.releaseAll();
        ErrorHooks::setUncaughtHandler(previous);
        // The language is global too, so it is put back to Arabic for whichever test runs next.
        AppLanguage::adopt(QLocale(QLocale::Arabic));
    }
    ErrorHooks::UncaughtHandler previous;

    // The flow's texts are in the interface language, which the screen
    // passes on to it.
    static void speak(bool english) { AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic)); }

    OnboardingFlow& make(const QVariant& argument = QVariant(false), bool english = true) {
        // The language must be set before the flow is built, because the step texts are made in
        // the constructor.
        speak(english);
        flow = std::make_unique<OnboardingFlow>(fake.services(), argument, english);
        // No screen here: a requested page comes into view at once.
        QObject::connect(flow.get(), &OnboardingFlow::pageRequested, flow.get(),
                         [f = flow.get()](int i) { f->handlePageChanged(i); });
        return *flow;
    }
    // Walks forward only and needs each step on the way to be unlocked, so earlier permission
    // steps must be answered first. The assertion also ends the loop at a locked step, where
    // next() would change nothing and the loop would never end.
    void goTo(OnboardingAction action) {
        while (flow->current().action != action) {
            ASSERT_TRUE(flow->canContinue()) << flow->index();
            flow->next();
        }
    }

    // Declared before the flow so that it is destroyed after it.
    FakeServices fake;
    std::unique_ptr<OnboardingFlow> flow;
};

// Only the Arabic name is filled in, which is why the English messages below also show the city in
// Arabic.
CityModel tripoli() {
    CityModel c;
    c.id = 7;
    c.countryCode = QStringLiteral("LY");
    c.cityCode = QStringLiteral("LY.TRIPOLI");
    c.nameAr = QStringLiteral("طرابلس");
    return c;
}

// The string "true" and the number 1 would both convert to true, so these cases pin down that the
// argument's type is checked as well as its value.
TEST_F(OnboardingFlowTest, TheAlarmStepNeedsExactlyTrueAndTextsFollowTheLanguage) {
    const struct {
        QVariant argument;
        int steps;
    } cases[] = {{QVariant(), 5},
                 {QVariant(false), 5},
                 {QVariant(QStringLiteral("true")), 5},
                 {QVariant(1), 5},
                 {QVariant(true), 6}};
    for (const auto& c : cases) {
        make(c.argument);
        EXPECT_EQ(flow->count(), c.steps) << c.argument.toString().toStdString();
        // With six steps the alarm comes last, at index 5; with five there is none and the lookup
        // gives -1.
        EXPECT_EQ(flow->stepOf(OnboardingAction::alarm), c.steps == 6 ? 5 : -1);
    }
    make(QVariant(), false);
    EXPECT_EQ(flow->steps()[3].title, QStringLiteral("تحديد مدينتك"));
    EXPECT_EQ(onboarding::onboardingAsset(flow->steps()[0].asset),
              QStringLiteral("assets/images/onboarding/plain/onboarding_00_home.png"));
    // The language is switched first, as setEnglish() only rebuilds the texts from whatever
    // language is then in force.
    speak(true);
    flow->setEnglish(true);
    EXPECT_EQ(flow->steps()[3].title, QStringLiteral("Find your city"));
    EXPECT_EQ(flow->steps()[4].points,
              (QStringList{QStringLiteral("Prayer reminders"), QStringLiteral("Adhkar reminders")}));
}

// Goes through the five steps in order: three that ask for nothing, then location at index 3 and
// notifications at index 4.
TEST_F(OnboardingFlowTest, DesktopWalkAnswersEachPermissionAndStartFinishes) {
    make();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(flow->canContinue()) << i;
        EXPECT_TRUE(flow->skipOffered());
        flow->next();
    }
    ASSERT_EQ(flow->index(), flow->stepOf(OnboardingAction::location));
    EXPECT_FALSE(flow->canContinue()) << "a permission step waits for an answer";
    // Pressing on at a locked step must leave the page where it is.
    flow->next();
    EXPECT_EQ(flow->index(), 3);

    // "Choose myself" opens the picker; going back from it answers nothing.
    flow->chooseCity();
    settle();
    EXPECT_EQ(fake.pickerOpens, 1);
    // The fake picker gave no city, so the step is still unanswered and can be tried again.
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::idle);
    EXPECT_FALSE(flow->canContinue());
    fake.picked = tripoli();
    flow->chooseCity();
    settle();
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::granted);
    EXPECT_EQ(flow->message(OnboardingAction::location), QString::fromUtf8("City set: طرابلس"));
    // A city chosen by hand settles the step without a position search.
    EXPECT_EQ(fake.detects, 0);
    flow->next();

    ASSERT_EQ(flow->current().action, OnboardingAction::notifications);
    EXPECT_TRUE(flow->isLast());
    EXPECT_FALSE(flow->skipOffered()) << "no skip on the last step";
    EXPECT_FALSE(flow->canContinue());
    flow->requestNotifications();
    settle();
    // The fake refuses by default. Denied still leaves the question open, which the second request
    // below depends on.
    EXPECT_EQ(flow->state(OnboardingAction::notifications), PermissionState::denied);
    EXPECT_EQ(
        onboarding::OnboardingTexts{}.statusText(OnboardingAction::notifications, PermissionState::denied, {}, false),
        QStringLiteral("No notification service shows on this computer; the adhan will sound in the program."));
    // Asked again where a service answers: the alerts are on, and it says so.
    fake.notificationsAllowed = true;
    flow->requestNotifications();
    settle();
    EXPECT_EQ(flow->state(OnboardingAction::notifications), PermissionState::granted);
    EXPECT_EQ(onboarding::OnboardingTexts{}.resultText(OnboardingAction::notifications, PermissionState::granted, {}),
              QStringLiteral("Reminders are on; the desktop needs no permission"));
    ASSERT_TRUE(flow->canContinue());
    flow->next();
    settle();
    EXPECT_EQ(fake.persisted, 1);
    EXPECT_EQ(fake.homes, 1);
}

// The hold stops the save halfway, so the state during finishing can be checked before the failure
// is let through.
TEST_F(OnboardingFlowTest, SkipFinishesAtOnceAndAFailedFinishCanBeRetried) {
    make();
    fake.persistHold = std::make_shared<Hold>();
    fake.persistThrows = true;
    QStringList uncaught;
    ErrorHooks::setUncaughtHandler([&](const QString& error, const QString&) {
        uncaught << error;
        return true;
    });

    // No settle() is needed here: the task runs at once up to its first real wait, and by then the
    // finishing mark is set.
    flow->skip();
    EXPECT_TRUE(flow->finishing());
    EXPECT_FALSE(flow->skipOffered()) << "no skip while finishing";
    EXPECT_FALSE(flow->canContinue());
    flow->skip();  // a second press while finishing does nothing
    fake.persistHold->open();
    settle();
    EXPECT_FALSE(flow->finishing()) << "a failure hands the flow back";
    EXPECT_TRUE(flow->skipOffered());
    // One entry shows that the second press started no save of its own.
    EXPECT_EQ(uncaught, QStringList{QStringLiteral("disk full")});
    EXPECT_EQ(fake.homes, 0);

    fake.persistThrows = false;
    // The hold is already open, so this save passes straight through and now succeeds.
    flow->skip();
    settle();
    EXPECT_EQ(fake.persisted, 1);
    EXPECT_EQ(fake.homes, 1);
    EXPECT_EQ(fake.detects + fake.notificationAsks + fake.alarmAsks, 0) << "skipping asks for nothing";
}

// Skipping finishes at once even without a city: home then opens on the
// city the prayer times chose at start-up (the detected or the default
// one), whose name it shows for the user to change. Nothing is asked.
TEST_F(OnboardingFlowTest, SkipWithoutACityFinishesAtOnce) {
    make();
    flow->skip();
    settle();
    EXPECT_EQ(fake.pickerOpens, 0);
    EXPECT_EQ(fake.persisted, 1);
    EXPECT_EQ(fake.homes, 1);
    EXPECT_EQ(fake.detects + fake.notificationAsks + fake.alarmAsks, 0) << "skipping asks for nothing";

    // The same from the last step's "Start", when no city was found.
    make();
    goTo(OnboardingAction::location);
    // The service is on but no city is set, so the search ends as denied. That unlocks the step
    // and lets goTo() move on.
    flow->requestLocation();
    settle();
    goTo(OnboardingAction::notifications);
    flow->declineNotifications();
    flow->next();
    settle();
    EXPECT_EQ(fake.pickerOpens, 0);
    // The totals include the first flow: one save and one opening of home from each.
    EXPECT_EQ(fake.persisted, 2);
    EXPECT_EQ(fake.homes, 2);
}

TEST_F(OnboardingFlowTest, ASlowSearchSaysSoAfterThreeSecondsThenSetsTheCity) {
    make(QVariant(false), false);
    goTo(OnboardingAction::location);
    fake.city = tripoli();
    // Keeps the search unanswered, so only the slow timer can change the message.
    fake.detectHold = std::make_shared<Hold>();

    flow->requestLocation();
    flow->requestLocation();  // a second press while searching starts nothing
    settle();
    EXPECT_EQ(fake.detects, 1);
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::detecting);
    EXPECT_EQ(flow->message(OnboardingAction::location), QStringLiteral("نحدد أقرب مدينة…"));
    EXPECT_TRUE(flow->slowTimerRunning());

    // The delay is due at 3000 ms. After 2900 it is still waiting; 200 more make 3100, which is
    // past it.
    fake.advanceMs(2900);
    EXPECT_FALSE(flow->locationSlow());
    fake.advanceMs(200);
    EXPECT_TRUE(flow->locationSlow());
    EXPECT_EQ(flow->message(OnboardingAction::location), QStringLiteral("يأخذ وقتاً أطول من المعتاد، ما زلنا نحاول."));
    // A slow search is still no answer, so the step stays locked.
    EXPECT_FALSE(flow->canContinue());

    fake.detectHold->open();
    settle();
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::granted);
    // The late answer replaces the slow notice instead of leaving it beside the city.
    EXPECT_FALSE(flow->locationSlow());
    EXPECT_EQ(flow->cityLabel(), QStringLiteral("طرابلس"));
    EXPECT_EQ(flow->message(OnboardingAction::location), QStringLiteral("تم ضبط المدينة: طرابلس"));
    EXPECT_TRUE(flow->canContinue());
}

TEST_F(OnboardingFlowTest, AQuickAnswerCancelsTheSlowTimer) {
    make();
    goTo(OnboardingAction::location);
    fake.city = tripoli();
    flow->requestLocation();
    settle();
    ASSERT_EQ(flow->state(OnboardingAction::location), PermissionState::granted);
    EXPECT_FALSE(flow->slowTimerRunning());
    // The old delay does end here, but its generation is stale, so the city message must survive.
    fake.advanceMs(5000);
    EXPECT_FALSE(flow->locationSlow());
    EXPECT_EQ(flow->message(OnboardingAction::location), QStringLiteral("City set: طرابلس"));
}

// Runs the ways a search can end without a city. Only the missing service leaves the step locked;
// a refusal, an empty result and a failure let the user continue.
TEST_F(OnboardingFlowTest, LocationOutcomes) {
    const struct Case {
        const char* name;
        bool serviceOn, detectThrows;
        LocationPermission permission;
        PermissionState state;
        const char* message;
        bool unlocked;
    } cases[] = {
        {"service off", false, false, LocationPermission::whileInUse, PermissionState::disabled,
         "This computer has no location source, or it is turned off. Choose your city yourself.", false},
        {"refused", true, false, LocationPermission::deniedForever, PermissionState::denied,
         "Location permission was not given.", true},
        {"no city", true, false, LocationPermission::whileInUse, PermissionState::denied,
         "We couldn't find your city. Please choose it yourself.", true},
        {"failure", true, true, LocationPermission::whileInUse, PermissionState::denied,
         "We couldn't find your city. Please choose it yourself.", true},
    };
    for (const Case& c : cases) {
        // A fresh flow for each case, since state and unlocked steps would otherwise carry over;
        // the fake's settings are set anew below.
        make();
        goTo(OnboardingAction::location);
        fake.serviceOn = c.serviceOn;
        fake.detectThrows = c.detectThrows;
        fake.permission = c.permission;
        flow->requestLocation();
        settle();
        EXPECT_EQ(flow->state(OnboardingAction::location), c.state) << c.name;
        EXPECT_EQ(flow->message(OnboardingAction::location), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(flow->canContinue(), c.unlocked) << c.name;
        EXPECT_FALSE(flow->slowTimerRunning()) << c.name;
    }
    // No position source: the picker chosen from there lets the user on,
    // and the answer is final.
    fake.serviceOn = false;
    fake.picked = tripoli();
    make();
    goTo(OnboardingAction::location);
    flow->requestLocation();
    settle();
    // Declining location opens the picker, which now returns a city and so unlocks the step that
    // the missing service had left locked.
    flow->decline(OnboardingAction::location);
    settle();
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::granted);
    EXPECT_TRUE(flow->canContinue());
    // The count is 3 here, from the refused, no-city and failure cases; with the service off the
    // flow returns before it searches.
    const int detectsBefore = fake.detects;  // the cases above each asked once
    fake.serviceOn = true;
    flow->requestLocation();
    settle();
    EXPECT_EQ(fake.detects, detectsBefore) << "a picked city is not detected again";
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::granted);
}

TEST_F(OnboardingFlowTest, AlarmAnswers) {
    const struct {
        QString answer;
        PermissionState state;
        int fajr;
    } cases[] = {{QStringLiteral("authorized"), PermissionState::granted, 1},
                 {QStringLiteral("denied"), PermissionState::denied, 0},
                 {QString(), PermissionState::denied, 0}};  // the request fails
    for (const auto& c : cases) {
        // Reset for each case because the fake outlives the flows, and the check below is for this
        // case alone.
        fake.fajrEnabled = 0;
        fake.alarmAnswer = c.answer;
        fake.picked = tripoli();
        make(QVariant(true));
        flow->chooseCity();
        settle();
        // Answered while another page is in view: unlocking goes by action, so goTo() can then
        // pass this step without stopping.
        flow->declineNotifications();
        goTo(OnboardingAction::alarm);
        EXPECT_FALSE(flow->canContinue());
        flow->requestAlarm();
        settle();
        EXPECT_EQ(flow->state(OnboardingAction::alarm), c.state) << c.answer.toStdString();
        // The Fajr alarm is turned on only after the exact answer "authorized".
        EXPECT_EQ(fake.fajrEnabled, c.fajr);
        // Denied and failed requests count as answers too, so the last step never holds the user
        // back.
        EXPECT_TRUE(flow->canContinue());
    }
}

TEST_F(OnboardingFlowTest, StatusTextsKeepTheLanguageTheyWereSetIn) {
    make(QVariant(false), false);
    goTo(OnboardingAction::location);
    fake.serviceOn = false;
    flow->requestLocation();
    settle();
    speak(true);
    flow->setEnglish(true);
    // Step texts are rebuilt on a language change, while the location message was stored as
    // finished text when the search ended and is not translated again.
    EXPECT_EQ(flow->current().title, QStringLiteral("Find your city"));
    EXPECT_EQ(flow->message(OnboardingAction::location),
              QStringLiteral("لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك."));
    EXPECT_EQ(flow->state(OnboardingAction::location), PermissionState::disabled);
}

// The program's own slow-search timer runs out as a timer, and one still
// waiting when the program ends ends there with a throw the flow takes for a
// timer that came to nothing (left waiting, it outlived the process).
TEST(OnboardingStandardServices, TheSlowSearchTimerRunsOutOrEndsWithTheProgram) {
    // Empty functions will do, as only the delay is called here.
    const OnboardingServices services = OnboardingServices::standard({}, {}, {});
    testing_support::Running<void> shortWait(services.delay(10));
    EXPECT_NO_THROW(shortWait.wait(2000));

    // Far longer than the test runs, so it can only end through the teardown below.
    testing_support::Running<void> longWait(services.delay(60000));
    settle();
    EXPECT_FALSE(longWait.done());
    Teardown::run({});
    ASSERT_TRUE(longWait.done());
    // The flow's slowTimer() catches this exception and returns without showing the slow message.
    EXPECT_THROW(longWait.wait(), WaitCancelled);
}

}  // namespace
