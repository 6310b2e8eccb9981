#pragma once

// A preferences store in a temporary folder, recording fakes of the services
// the settings store reaches, and a loaded store, or one of its groups,
// built over them.

#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/registry.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_collaborators.h"
#include "core/services/settings_controller.h"
#include "core/services/settings_group.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QCoroTask>
#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

// What `key` holds on disk, whatever its type; invalid when missing.
inline QVariant storedValue(Preferences& store, const QString& key) {
    // The type is asked first so that the matching reader can be dereferenced without a check of
    // its own.
    const auto type = store.typeOf(key);
    if (!type) return {};
    switch (*type) {
    case Preferences::Type::boolean:
        return *prefs::readBool(store, key);
    case Preferences::Type::integer:
        return *prefs::readInt(store, key);
    case Preferences::Type::real:
        return *prefs::readDouble(store, key);
    case Preferences::Type::string:
        return *prefs::readString(store, key);
    case Preferences::Type::stringList:
        return *prefs::readStringList(store, key);
    }
    return {};
}

// Logs each request for work as a short word, with the argument where it matters: a correction of
// 2 days becomes "hijri:2". Asking for a prayer's instant is a plain query and is not logged.
class RecordingReplanner : public SettingsReplanner {
public:
    QStringList calls;
    bool failReplan = false;
    QMap<PrayerName, QDateTime> today;
    QStringList* sharedLog = nullptr;  // to see the order against other fakes

    // New overrides should log through here, or their calls will be missing from the shared order.
    void record(const QString& call) {
        calls.append(call);
        if (sharedLog) sharedLog->append(call);
    }

    QCoro::Task<void> rescheduleNotifications() override {
        record(QStringLiteral("replan"));
        // Inside a coroutine the exception is kept in the task and reaches whoever awaits it.
        if (failReplan) throw std::runtime_error("planning broke");
        co_return;
    }
    QCoro::Task<void> refreshAfterOffsetChange() override {
        record(QStringLiteral("refreshDays"));
        co_return;
    }
    void refreshFirstFajr() override { record(QStringLiteral("refreshFirstFajr")); }
    QCoro::Task<void> applyHijriCorrection(int days) override {
        record(QStringLiteral("hijri:%1").arg(days));
        co_return;
    }
    void refreshWidgets() override { record(QStringLiteral("widgets")); }
    std::optional<QDateTime> todayPrayerInstant(PrayerName prayer) const override {
        // Tells a prayer without an entry from one with a time; value() alone would give an
        // invalid QDateTime for the missing one.
        if (!today.contains(prayer)) return std::nullopt;
        return today.value(prayer);
    }
    QCoro::Task<void> untilPlanningIdle() override {
        record(QStringLiteral("idle"));
        co_return;
    }
    // Counts whole entries, so "hijri" does not find "hijri:2".
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }
};

// The arguments of one scheduleAdhkarReminders() call. RecordingPlanner fills it by position, so
// the order of the fields must follow the order of the values in its braces.
struct AdhkarPlan {
    QList<DhikrReminderSchedule> schedules;
    bool eveningEnabled = false;
    QString eveningTime;
    bool morningEnabled = false;
    QString morningTime;
};

class RecordingPlanner : public SettingsNotificationPlanner {
public:
    QList<AdhkarPlan> plans;
    // Empty until a timeout is set; afterwards it holds the latest one, not a history.
    std::optional<int> alertTimeout;
    bool fail = false;
    QStringList* sharedLog = nullptr;  // to see the order against other fakes

    QCoro::Task<void> scheduleAdhkarReminders(QList<DhikrReminderSchedule> schedules, bool eveningEnabled,
                                              QString eveningTime, bool morningEnabled, QString morningTime) override {
        if (sharedLog) sharedLog->append(QStringLiteral("adhkar"));
        // Kept before the failure check, so a test can see what was asked of a planner that then
        // failed.
        plans.append({schedules, eveningEnabled, eveningTime, morningEnabled, morningTime});
        if (fail) throw std::runtime_error("planner down");
        co_return;
    }
    void setPrayerAlertTimeoutMinutes(int minutes) override { alertTimeout = minutes; }
};

// The reminder categories, the upkeep calls and the khatma plans, each
// logged in one list so that tests see their order.
class RecordingReminders : public SettingsReminderPlanner,
                           public SettingsNotificationUpkeep,
                           public KhatmaReminderPlanner {
public:
    QStringList calls;
    // The answer to the permission probe; left empty, the probe completes without a yes or no.
    std::optional<bool> osAllows;
    bool failProbe = false;
    bool failCancelAll = false;
    // What the custom-reminder planning saw in the store.
    QList<QList<CustomNotificationModel>> customPlans;

    QCoro::Task<void> scheduleFastingReminders(const ReminderSettings&) override {
        calls.append(QStringLiteral("fasting"));
        co_return;
    }
    QCoro::Task<void> scheduleHijamaReminders(const ReminderSettings&) override {
        calls.append(QStringLiteral("hijama"));
        co_return;
    }
    QCoro::Task<void> scheduleCustomNotifications(const ReminderSettings& settings) override {
        calls.append(QStringLiteral("custom"));
        // Takes the list as it stands at this call, so a test can tell whether the setting was
        // changed before or after the planning.
        customPlans.append(settings.customNotifications.value());
        co_return;
    }
    QCoro::Task<void> cancelAll() override {
        calls.append(QStringLiteral("cancelAll"));
        if (failCancelAll) throw std::runtime_error("scheduler gone");
        co_return;
    }
    QCoro::Task<void> sweepLegacyNotificationIds() override {
        calls.append(QStringLiteral("sweepLegacy"));
        co_return;
    }
    QCoro::Task<int> deleteSupersededChannels() override {
        calls.append(QStringLiteral("deleteChannels"));
        co_return 0;
    }
    QCoro::Task<std::optional<bool>> osNotificationsEnabled() override {
        calls.append(QStringLiteral("probe"));
        if (failProbe) throw std::runtime_error("probe refused");
        co_return osAllows;
    }
    QCoro::Task<void> rescheduleKhatmaReminders() override {
        calls.append(QStringLiteral("khatma"));
        co_return;
    }
};

// Installing is only pretended: ensureInstalled() logs the ids and gives `answer`, but adds
// nothing to `installed`. A test that wants a voice to be found afterwards must put it there
// itself.
class FakeVoices : public AdhanVoiceInstaller {
public:
    QMap<QString, AdhanVoiceLocal> installed;
    QList<QStringList> ensureCalls;
    bool answer = false;

    std::optional<AdhanVoiceLocal> localFor(const QString& id) const override {
        if (!installed.contains(id)) return std::nullopt;
        return installed.value(id);
    }
    QCoro::Task<bool> ensureInstalled(QStringList ids) override {
        ensureCalls.append(ids);
        co_return answer;
    }
};

// A player that accepts the surah setting but refuses each change of speed. The request is logged
// and `speed` stays as it was, so playbackSpeed() goes on giving the old value.
class FakeRecitation : public RecitationAudioTarget {
public:
    bool continueToNextSurah = false;
    double speed = 1.0;
    QList<double> speedRequests;

    void setContinueToNextSurah(bool on) override { continueToNextSurah = on; }
    double playbackSpeed() const override { return speed; }
    QCoro::Task<void> setPlaybackSpeed(double s) override {
        speedRequests.append(s);
        throw std::runtime_error("player refused");  // the store must ignore it
        // Never reached, but it makes this function a coroutine. Without it the exception would
        // leave the call itself instead of being carried by the task.
        co_return;
    }
};

// Keeps the latest values for simple checks and one list of calls for their order, such as a
// rebuild coming after "trueBlack:1". The theme mode is logged as its enum number.
class RecordingAppearance : public SettingsAppearanceHost {
public:
    QStringList calls;
    bool trueBlack = false;
    QString chromePalette;

    void setTrueBlack(bool on) override {
        trueBlack = on;
        calls.append(QStringLiteral("trueBlack:%1").arg(on));
    }
    void setReaderChromePalette(const QString& id) override {
        chromePalette = id;
        calls.append(QStringLiteral("chrome:") + id);
    }
    void setThemeMode(ThemeModeChoice mode) override {
        calls.append(QStringLiteral("themeMode:%1").arg(static_cast<int>(mode)));
    }
    void rebuildAll() override { calls.append(QStringLiteral("rebuild")); }
};

// Ids are kept in order and with repeats, so marking a feature twice shows as two entries.
class RecordingBadges : public NewFeatureMarker {
public:
    QStringList opened;
    void markNewFeatureOpened(const QString& id) override { opened.append(id); }
};

// Owns the preferences and the settings store of one test; the process-wide instance and the
// registry only point to them. Groups read the preferences when they are loaded, so values a test
// wants them to start with must be written to `prefs` before that.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().clear();
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("preferences.json")));
        Preferences::setInstance(prefs.get());
    }

    void TearDown() override {
        // The registry still lists the store without owning it until the clear below, so nothing
        // may look it up in between.
        settings.reset();
        Preferences::setInstance(nullptr);
        Registry::instance().clear();
    }

    // One fake registered under every interface it implements.
    template <typename Fake, typename... Interfaces>
    Fake& registerAs() {
        // A single object serves all the interfaces, so RecordingReminders can log three kinds of
        // call in one list. The returned reference holds only while the registry keeps the fake.
        auto fake = std::make_shared<Fake>();
        (Registry::instance().put<Interfaces>(std::static_pointer_cast<Interfaces>(fake)), ...);
        return *fake;
    }

    template <typename Interface, typename Fake>
    Fake& registerFake() {
        auto fake = std::make_shared<Fake>();
        Registry::instance().put<Interface>(std::static_pointer_cast<Interface>(fake));
        return *fake;
    }

    // Every core group loaded from what `prefs` holds, and the store's
    // loading finished over them; gives the reminders.
    ReminderSettings& loaded(bool platformDark = false) {
        platformDark_ = platformDark;
        loadedAppearance(platformDark);
        loadedGroup<PrayerAlertSettings>();
        loadedGroup<ReminderSettings>();
        // Comes last because the store's loading runs over the groups registered above.
        finishLoading();
        return reminderSettings();
    }

    // The store's loading over the groups registered now.
    SettingsController& finishLoading() {
        settings = std::make_unique<SettingsController>();
        // Registered before onInit(), so code reached during loading can already find the store.
        registerStore();
        settings->onInit();
        // Runs the event loop until loading is done, so callers get a store that is ready.
        QCoro::waitFor(settings->ready());
        return *settings;
    }

    // The appearance group, loaded from what `prefs` holds now on a platform
    // that is dark or light as asked (and stays so until platformDark_ changes).
    AppearanceSettings& loadedAppearance(bool platformDark = false) {
        platformDark_ = platformDark;
        // Takes out the group of an earlier call, so that a second load does not go on with the
        // old one.
        Registry::instance().remove<AppearanceSettings>(true);
        auto appearance = std::make_shared<AppearanceSettings>();
        // Set before load() so the brightness can be asked for while loading. The lambda reads the
        // field at each call, so a test can change it later; it holds `this`, so the group must
        // not outlive the fixture.
        appearance->setPlatformBrightnessSource([this] { return platformDark_; });
        appearance->load(Preferences::instance());
        return Registry::instance().put(appearance);
    }

    // Readers reach the store through the registry, as in the program; the
    // fixture keeps owning it.
    void registerStore() { Registry::instance().put(Registry::unowned(*settings), false); }

    AppearanceSettings& appearance() { return Registry::instance().find<AppearanceSettings>(); }
    PrayerAlertSettings& alerts() { return Registry::instance().find<PrayerAlertSettings>(); }
    ReminderSettings& reminderSettings() { return Registry::instance().find<ReminderSettings>(); }
    SettingsController& store() { return *settings; }

    // A room's group of the store, loaded from what `prefs` holds now.
    template <typename Group>
    Group& loadedGroup() {
        // Without the removal, a group loaded earlier could be found again instead of one read
        // from the present preferences.
        Registry::instance().remove<Group>(true);
        return bindSettingsGroup<Group>(Registry::instance());
    }

    // What is on disk now, read by a fresh store.
    Preferences reread() {
        // A separate object on the same file sees what was written there, not what `prefs` merely
        // holds in memory.
        Preferences fresh(dir.file(QStringLiteral("preferences.json")));
        fresh.load();
        return fresh;
    }

    // Members are destroyed in reverse order: the settings store goes before the preferences, and
    // the folder goes last.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<SettingsController> settings;
    bool platformDark_ = false;
};
