/*
 * Drives the first-run steps: which one is shown, whether the user may move on, and what each
 * permission answer does. Public calls check state and start coroutine tasks. A task awaits a
 * service, stores the result in the state members, unlocks its step and emits changed() for the
 * screen to read back. The tasks interleave on one object that may be deleted while they wait, so
 * they hold a QPointer and test it before touching members again. next() and skip() both end in
 * finish(), which saves completion before opening home.
 */
#include "features/onboarding/onboarding_flow.h"

#include "core/prayer/city_display_formatter.h"
#include "core/startup/error_hooks.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

// Every task started here catches its own failures, so none can escape
// unawaited; this only keeps it running.
void keepRunning(QCoro::Task<void> task) {
    // Dropping a QCoro task does not stop its coroutine, so work that is still suspended goes on
    // after this function returns.
    auto running = std::move(task);
    Q_UNUSED(running);
}

// Both kinds of refusal lead to the same message; any other answer after a search without a result
// is shown as a city that was not found.
bool isRefusal(LocationPermission permission) {
    return permission == LocationPermission::denied || permission == LocationPermission::deniedForever;
}

}  // namespace

// m_steps is built from m_alarmSupported, so the header has to keep declaring the flag first. The
// type test is needed because toBool() alone would also accept the number 1 or the string "true".
OnboardingFlow::OnboardingFlow(OnboardingServices services, const QVariant& routeArgument, bool english,
                               QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_english(english),
      m_alarmSupported(routeArgument.metaType().id() == QMetaType::Bool && routeArgument.toBool()),
      m_steps(onboarding::buildSteps(m_alarmSupported)) {
    // Steps that ask for nothing start unlocked, permission steps start locked. With the five
    // desktop steps this gives true, true, true, false, false.
    for (const auto& step : m_steps) m_unlocked.push_back(step.action == OnboardingAction::none);
}

// Waiting tasks are not stopped here; they find their QPointer cleared when they resume and leave
// the members alone.
OnboardingFlow::~OnboardingFlow() { cancelSlowTimer(); }

void OnboardingFlow::setEnglish(bool english) {
    if (english == m_english) return;
    m_english = english;
    // The flag is not handed to buildSteps, so the program's language must be switched before this
    // call. m_unlocked and m_index are kept, which relies on the same alarm flag giving the same
    // steps in the same order.
    m_steps = onboarding::buildSteps(m_alarmSupported);
    emit changed();
}

int OnboardingFlow::stepOf(OnboardingAction action) const {
    for (int i = 0; i < count(); ++i) {
        if (m_steps[static_cast<std::size_t>(i)].action == action) return i;
    }
    return -1;
}

PermissionState OnboardingFlow::state(OnboardingAction action) const {
    switch (action) {
    case OnboardingAction::location:
        return m_locationState;
    case OnboardingAction::notifications:
        return m_notificationState;
    case OnboardingAction::alarm:
        return m_alarmState;
    case OnboardingAction::none:
        break;
    }
    return PermissionState::idle;
}

QString OnboardingFlow::message(OnboardingAction action) const {
    if (action != OnboardingAction::location) return {};
    if (m_locationMessage) return *m_locationMessage;
    return m_cityLabel.value_or(QString());
}

// Works by action and not by the page in view, so a step can be answered before it is reached. An
// action without a step, such as the alarm on desktop, is ignored.
void OnboardingFlow::unlock(OnboardingAction action) {
    const int i = stepOf(action);
    if (i >= 0) m_unlocked[static_cast<std::size_t>(i)] = true;
}

// The one place that moves m_index. next() merely asks for a page, so the step changes when the
// view reports it here; an index outside 0 to count() - 1, or the current one, changes nothing and
// emits nothing.
void OnboardingFlow::handlePageChanged(int index) {
    if (index < 0 || index >= count() || index == m_index) return;
    m_index = index;
    if (m_steps[static_cast<std::size_t>(index)].action == OnboardingAction::none)
        m_unlocked[static_cast<std::size_t>(index)] = true;
    emit changed();
}

void OnboardingFlow::next() {
    if (!canContinue()) return;
    if (isLast()) {
        keepRunning(finish());
        return;
    }
    emit pageRequested(m_index + 1);
}

// Does not ask canContinue(), so it also leaves from a locked permission step.
void OnboardingFlow::skip() {
    if (m_finishing) return;
    cancelSlowTimer();
    keepRunning(finish());
}

QCoro::Task<void> OnboardingFlow::finish() {
    if (m_finishing || m_choosingCity) co_return;
    // Set before the first wait, so that a second press arriving while completion is being saved
    // is turned away above.
    m_finishing = true;
    emit changed();
    QPointer<OnboardingFlow> self(this);
    // Without a city chosen, home opens on the one the prayer times took at
    // start-up (the detected city, else the default), whose name it shows
    // for the user to change: finishing never holds the user here.
    auto persist = m_services.persistCompletion;
    QString error;
    try {
        co_await persist();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    // Both handlers put a non-null text in error, so null means that persist() returned normally.
    if (!error.isNull()) {
        // The user stays on the flow and can press again.
        if (self) {
            m_finishing = false;
            emit changed();
        }
        // The failure is reported even when the flow is already gone; the debug log is the
        // fallback when no handler took it.
        if (!ErrorHooks::reportUncaught(error, QString())) qDebug().noquote() << QStringLiteral("[uncaught] ") + error;
        co_return;
    }
    if (!self) co_return;
    // Opening home may delete the flow and m_services with it, so a local copy is called instead
    // of the member that would vanish during its own call.
    auto openHome = m_services.openHome;
    openHome();
    // Opening the shell normally takes this flow with it.
    if (!self) co_return;
    m_finishing = false;
    emit changed();
}

void OnboardingFlow::request(OnboardingAction action) {
    switch (action) {
    case OnboardingAction::location:
        requestLocation();
        break;
    case OnboardingAction::notifications:
        requestNotifications();
        break;
    case OnboardingAction::alarm:
        requestAlarm();
        break;
    case OnboardingAction::none:
        break;
    }
}

// Declining location is no skip: it opens the city picker, and going back from there leaves the
// step as it was. The other two steps become skipped.
void OnboardingFlow::decline(OnboardingAction action) {
    switch (action) {
    case OnboardingAction::location:
        chooseCity();
        break;
    case OnboardingAction::notifications:
        declineNotifications();
        break;
    case OnboardingAction::alarm:
        declineAlarm();
        break;
    case OnboardingAction::none:
        break;
    }
}

void OnboardingFlow::startSlowTimer() {
    m_slowTimerRunning = true;
    keepRunning(slowTimer(++m_slowGeneration));
}

// The delay itself cannot be stopped, so its number is made stale instead. In a first search
// locate() raises the generation from 0 to 1 and the timer starts with 2; the answer raises it to
// 3, and when the delay ends 2 no longer matches and slowTimer() returns.
void OnboardingFlow::cancelSlowTimer() {
    ++m_slowGeneration;
    m_slowTimerRunning = false;
}

QCoro::Task<void> OnboardingFlow::slowTimer(int generation) {
    QPointer<OnboardingFlow> self(this);
    auto delay = m_services.delay;
    try {
        co_await delay(kSlowLocationMs);
    } catch (...) {
        co_return;
    }
    if (!self || generation != m_slowGeneration) co_return;
    m_slowTimerRunning = false;
    if (m_locationState != PermissionState::detecting) co_return;
    m_locationSlow = true;
    m_locationMessage = texts().slowLocation();
    emit changed();
}

// Idle, denied and disabled may search again; a running search and a settled answer may not.
void OnboardingFlow::requestLocation() {
    if (m_locationState == PermissionState::detecting || m_locationState == PermissionState::granted ||
        m_locationState == PermissionState::skipped)
        return;
    keepRunning(locate());
}

QCoro::Task<void> OnboardingFlow::locate() {
    cancelSlowTimer();
    m_locationState = PermissionState::detecting;
    m_locationSlow = false;
    m_cityLabel.reset();
    m_locationMessage = texts().findingCity();
    // Started before the service check, so the three seconds cover that wait as well as the
    // search.
    startSlowTimer();
    emit changed();

    QPointer<OnboardingFlow> self(this);
    // Copies live in the coroutine frame, which keeps the callables and whatever they captured
    // alive if the flow is deleted during a wait.
    auto serviceEnabled = m_services.locationServiceEnabled;
    auto detect = m_services.detectNearestCity;
    auto permission = m_services.locationPermission;

    bool enabled = false;
    try {
        enabled = co_await serviceEnabled();
    } catch (...) {
        enabled = false;
    }
    if (!self) co_return;
    // This exit does not unlock the step: without a location source the user has to pick a city to
    // continue, or skip the flow.
    if (!enabled) {
        cancelSlowTimer();
        m_locationState = PermissionState::disabled;
        m_locationSlow = false;
        m_locationMessage = texts().serviceOff();
        emit changed();
        co_return;
    }

    bool failed = false;
    try {
        const std::optional<CityModel> city = co_await detect();
        if (!self) co_return;
        // Done before the permission is read below, since the state is still detecting during that
        // wait and a timer running out would put up the slow message.
        cancelSlowTimer();
        if (city) {
            const QString label = CityDisplayFormatter::primaryLabel(*city);
            m_cityLabel = label;
            m_locationMessage = texts().citySet(label);
            m_locationState = PermissionState::granted;
        } else {
            const LocationPermission answer = co_await permission();
            if (!self) co_return;
            m_locationState = PermissionState::denied;
            m_locationMessage = isRefusal(answer) ? texts().permissionRefused() : texts().cityNotFound();
        }
    } catch (...) {
        // A failed search and a failed permission read both land here, so the refusal text appears
        // only when the permission was really read.
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        cancelSlowTimer();
        m_locationState = PermissionState::denied;
        m_locationMessage = texts().cityNotFound();
    }
    m_locationSlow = false;
    // A denied result unlocks too: the search has been answered, and finishing without a city is
    // allowed.
    unlock(OnboardingAction::location);
    emit changed();
}

void OnboardingFlow::chooseCity() {
    if (m_locationState == PermissionState::detecting || m_locationState == PermissionState::granted ||
        m_choosingCity || m_finishing)
        return;
    // The flow is passed as a parameter because parameters are copied into the coroutine frame,
    // while captures would die with this temporary lambda. The wrapper also turns the bool result
    // into the void task keepRunning() takes.
    keepRunning([](OnboardingFlow* flow) -> QCoro::Task<void> { co_await flow->pickCity(); }(this));
}

QCoro::Task<bool> OnboardingFlow::pickCity() {
    if (m_choosingCity) co_return false;
    cancelSlowTimer();
    // While this is set, finish() and a second chooseCity() return at once.
    m_choosingCity = true;
    emit changed();
    QPointer<OnboardingFlow> self(this);
    auto choose = m_services.chooseCity;
    std::optional<CityModel> city;
    try {
        if (choose) city = co_await choose();
    } catch (...) {
        city.reset();
    }
    if (!self) co_return false;
    m_choosingCity = false;
    // Without a city the earlier state, message and lock stay, so closing the picker does not undo
    // a previous answer.
    if (city) {
        const QString label = CityDisplayFormatter::primaryLabel(*city);
        m_cityLabel = label;
        m_locationMessage = texts().citySet(label);
        m_locationState = PermissionState::granted;
        m_locationSlow = false;
        unlock(OnboardingAction::location);
    }
    emit changed();
    co_return city.has_value();
}

// A denied answer may be asked again, as the service may allow it next time; granted and skipped
// are final.
void OnboardingFlow::requestNotifications() {
    if (m_notificationState == PermissionState::granted || m_notificationState == PermissionState::skipped) return;
    keepRunning(askNotifications());
}

QCoro::Task<void> OnboardingFlow::askNotifications() {
    QPointer<OnboardingFlow> self(this);
    auto ask = m_services.requestNotifications;
    bool allowed = false;
    try {
        allowed = co_await ask();
    } catch (...) {
        allowed = false;
    }
    if (!self) co_return;
    m_notificationState = allowed ? PermissionState::granted : PermissionState::denied;
    // Any answer unlocks the step, a refusal or a failed request included.
    unlock(OnboardingAction::notifications);
    emit changed();
}

void OnboardingFlow::declineNotifications() {
    if (m_notificationState == PermissionState::granted || m_notificationState == PermissionState::skipped) return;
    m_notificationState = PermissionState::skipped;
    unlock(OnboardingAction::notifications);
    emit changed();
}

void OnboardingFlow::requestAlarm() {
    if (m_alarmState == PermissionState::granted || m_alarmState == PermissionState::skipped) return;
    keepRunning(askAlarm());
}

QCoro::Task<void> OnboardingFlow::askAlarm() {
    QPointer<OnboardingFlow> self(this);
    auto ask = m_services.requestAlarm;
    auto enableFajr = m_services.enableFajrAlarm;
    bool granted = false;
    try {
        granted = co_await ask() == QLatin1String("authorized");
        // Inside the same try on purpose: if turning on the Fajr alarm throws, the step shows
        // denied even though the permission was given.
        if (granted) co_await enableFajr();
    } catch (...) {
        granted = false;
    }
    if (!self) co_return;
    m_alarmState = granted ? PermissionState::granted : PermissionState::denied;
    unlock(OnboardingAction::alarm);
    emit changed();
}

// A denied alarm can still be declined and becomes skipped, after which requestAlarm() no longer
// asks.
void OnboardingFlow::declineAlarm() {
    if (m_alarmState == PermissionState::granted || m_alarmState == PermissionState::skipped) return;
    m_alarmState = PermissionState::skipped;
    unlock(OnboardingAction::alarm);
    emit changed();
}
