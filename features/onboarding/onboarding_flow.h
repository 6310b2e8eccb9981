#pragma once

#include "core/prayer/city_model.h"
#include "features/onboarding/onboarding_steps.h"
#include "features/prayer_times/location_provider.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What the first-run flow asks of the rest of the program. `standard` binds
// the real services; tests hand in their own.
struct OnboardingServices {
    std::function<QCoro::Task<bool>()> locationServiceEnabled;
    // Asks for location access when needed, selects the nearest city as the
    // automatic one and gives it, or none.
    std::function<QCoro::Task<std::optional<CityModel>>()> detectNearestCity;
    // Opens the city picker over the flow and completes when it closes: with
    // the city chosen there, or none when the user went back without one.
    std::function<QCoro::Task<std::optional<CityModel>>()> chooseCity;
    // The platform's location permission, read without a prompt.
    std::function<QCoro::Task<LocationPermission>()> locationPermission;
    // Whether notifications are allowed after asking.
    std::function<QCoro::Task<bool>()> requestNotifications;
    // "authorized" when granted.
    std::function<QCoro::Task<QString>()> requestAlarm;
    std::function<QCoro::Task<void>()> enableFajrAlarm;
    // Records completion: both preferences and the marker file.
    std::function<QCoro::Task<void>()> persistCompletion;
    // Replaces every route by the shell.
    std::function<void()> openHome;
    // Completes after `ms` milliseconds.
    std::function<QCoro::Task<void>(int ms)> delay;

    // The program's services. `writeMarker` writes the completion marker
    // file; `openHome` navigates; `openCityPicker` pushes the city picker
    // and gives its page (or nullptr when it could not be opened).
    static OnboardingServices standard(std::function<QCoro::Task<void>()> writeMarker, std::function<void()> openHome,
                                       std::function<QWidget*()> openCityPicker);
};

// The steps of the first-run flow and the rules for moving on. The screen
// renders it and calls its actions; `changed` tells it to render again and
// `pageRequested` to bring another step into view (which then reports back
// through handlePageChanged).
class OnboardingFlow : public QObject {
    Q_OBJECT

public:
    static constexpr int kSlowLocationMs = 3000;
    static inline const QString kCompleteKey = QStringLiteral("onboarding_complete");
    static inline const QString kAlarmAnnouncementKey = QStringLiteral("alarm_announcement_shown");

    // The alarm step is added only when `routeArgument` is exactly true.
    OnboardingFlow(OnboardingServices services, const QVariant& routeArgument, bool english, QObject* parent = nullptr);
    ~OnboardingFlow() override;

    // The interface language changed (`english` is the one now shown): the
    // step texts are built again in it; answers and status texts stay.
    void setEnglish(bool english);
    bool english() const { return m_english; }

    const std::vector<OnboardingStep>& steps() const { return m_steps; }
    int count() const { return static_cast<int>(m_steps.size()); }
    int index() const { return m_index; }
    const OnboardingStep& current() const { return m_steps[static_cast<std::size_t>(m_index)]; }
    bool alarmSupported() const { return m_alarmSupported; }
    bool isLast() const { return m_index == count() - 1; }
    bool unlocked(int index) const { return m_unlocked[static_cast<std::size_t>(index)]; }
    bool canContinue() const { return unlocked(m_index) && !m_finishing; }
    bool finishing() const { return m_finishing; }
    bool skipOffered() const { return !isLast() && !m_finishing; }
    // The first step with `action`, or -1.
    int stepOf(OnboardingAction action) const;

    PermissionState state(OnboardingAction action) const;
    bool locationSlow() const { return m_locationSlow; }
    // The city picker is open over the flow.
    bool choosingCity() const { return m_choosingCity; }
    // Finishing would leave the prayer times on the fallback city.
    bool slowTimerRunning() const { return m_slowTimerRunning; }
    const std::optional<QString>& cityLabel() const { return m_cityLabel; }
    const std::optional<QString>& locationMessage() const { return m_locationMessage; }
    // The message a step shows: for location the message, else the city.
    QString message(OnboardingAction action) const;

    void handlePageChanged(int index);
    void next();
    void skip();
    void requestLocation();
    // "Choose myself": opens the city picker; a city picked there answers
    // the location step.
    void chooseCity();
    void requestNotifications();
    void declineNotifications();
    void requestAlarm();
    void declineAlarm();
    // The primary and secondary answers of a permission step.
    void request(OnboardingAction action);
    void decline(OnboardingAction action);

signals:
    void changed();
    void pageRequested(int index);

private:
    QCoro::Task<void> finish();
    QCoro::Task<void> locate();
    // True when a city came back from the picker.
    QCoro::Task<bool> pickCity();
    QCoro::Task<void> askNotifications();
    QCoro::Task<void> askAlarm();
    QCoro::Task<void> slowTimer(int generation);
    void startSlowTimer();
    void cancelSlowTimer();
    void unlock(OnboardingAction action);
    onboarding::OnboardingTexts texts() const { return {}; }

    OnboardingServices m_services;
    bool m_english;
    bool m_alarmSupported;
    std::vector<OnboardingStep> m_steps;
    std::vector<bool> m_unlocked;
    int m_index = 0;
    bool m_finishing = false;
    PermissionState m_locationState = PermissionState::idle;
    PermissionState m_notificationState = PermissionState::idle;
    PermissionState m_alarmState = PermissionState::idle;
    bool m_locationSlow = false;
    bool m_choosingCity = false;
    std::optional<QString> m_cityLabel;
    std::optional<QString> m_locationMessage;
    int m_slowGeneration = 0;
    bool m_slowTimerRunning = false;
};
