/*
 * Checks the reminder settings from the stored keys to the planned work: a test fills `prefs`,
 * loads the group, awaits a setter or upkeep task, then compares the observable, the values read
 * back from the store and the calls the recording fakes logged. The plain fixture alias covers
 * what loading yields, and the derived fixture registers fakes that share one log, so the order of
 * calls across collaborators can be compared. Stored values have to be in `prefs` before loading,
 * because the group takes them over at that moment. Loading itself asks for work, so the derived
 * fixture empties the log before handing the group over.
 */
#include "core/services/reminder_settings.h"

#include "core/services/test_support/settings_fixture.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ReminderLoad = SettingsFixture;

TEST_F(ReminderLoad, EmptyStoreGivesTheDefaults) {
    auto& s = loadedGroup<ReminderSettings>();
    EXPECT_TRUE(s.customNotifications.value().isEmpty());
    EXPECT_TRUE(s.disabledOccasionIds.value().isEmpty());
    for (const QString& id : dhikrReminderOptionIds()) {
        // The fallback is true, so an option id missing from the map fails here instead of passing
        // as switched off.
        EXPECT_FALSE(s.dhikrReminderEnabledById.value().value(id, true)) << id.toStdString();
        EXPECT_EQ(s.dhikrReminderFrequencyById.value().value(id), DhikrReminderFrequency::hourly);
    }
}

// The range 1..120 is kept by the setter alone. A stored 500 is taken over as it is, and loading
// does not write a corrected value back.
TEST_F(ReminderLoad, FridayMinutesAreNotValidatedAtLoading) {
    prefs->setInt("friday_pre_maghrib_minutes", 500);
    EXPECT_EQ(loadedGroup<ReminderSettings>().fridayPreMaghribMinutes.value(), 500);
    EXPECT_EQ(prefs::readInt(reread(), "friday_pre_maghrib_minutes"), 500);
}

// Loading forgives odd entries one by one. Only known occasions stored as false reach the disabled
// set, so "ashura" does, while "ramadan" (true) and the unknown id do not. An unknown frequency
// text such as "every_7_minutes" falls back to hourly, and a custom reminder holding only an id
// gets empty texts, 08:00 and no weekdays.
TEST_F(ReminderLoad, RemindersOccasionsAndCustomNotifications) {
    prefs->setBool("occasion_enabled_ashura", false);
    prefs->setBool("occasion_enabled_ramadan", true);
    prefs->setBool("occasion_enabled_not_an_occasion", false);
    prefs->setBool("doziv_reminder_enabled_subhan_allah", true);
    prefs->setString("doziv_reminder_frequency_subhan_allah", "every_15_minutes");
    prefs->setBool("doziv_reminder_enabled_astaghfirullah", true);
    prefs->setString("doziv_reminder_frequency_astaghfirullah", "every_7_minutes");
    prefs->setBool("adhkar_reminders_follow_prayers", true);
    prefs->setBool("morning_adhkar_enabled", true);
    const CustomNotificationModel first{"a", "قيام", "قم الليل", "03:30", {5, 6}};
    const CustomNotificationModel second{"b", "", "", "08:00", {}};
    prefs->setStringList("custom_notifications", {first.toJson(), R"({"id":"b"})"});

    // Both fakes have to be registered before loading, since loading already hands over one adhkar
    // plan and reads today's prayer times for it.
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    auto& replanner = registerFake<SettingsReplanner, RecordingReplanner>();
    replanner.today[PrayerName::fajr] = QDateTime(QDate(2026, 3, 2), QTime(5, 12));
    auto& s = loaded();

    EXPECT_EQ(s.disabledOccasionIds.value(), QSet<QString>{"ashura"});
    EXPECT_EQ(s.customNotifications.value(), (QList<CustomNotificationModel>{first, second}));
    EXPECT_EQ(s.dhikrReminderFrequencyById.value().value("subhan_allah"), DhikrReminderFrequency::every15Minutes);
    EXPECT_EQ(s.dhikrReminderFrequencyById.value().value("astaghfirullah"), DhikrReminderFrequency::hourly);

    ASSERT_EQ(planner.plans.size(), 1);
    const AdhkarPlan& plan = planner.plans[0];
    // The order counts in this comparison. A QMap iterates by sorted key and would give
    // astaghfirullah first, so the schedules must not simply follow the map.
    const QList<DhikrReminderSchedule> expected{{"subhan_allah", DhikrReminderFrequency::every15Minutes},
                                                {"astaghfirullah", DhikrReminderFrequency::hourly}};
    EXPECT_EQ(plan.schedules, expected);
    EXPECT_TRUE(plan.morningEnabled);
    EXPECT_EQ(plan.morningTime, "05:42");  // 30 minutes after today's fajr
    EXPECT_FALSE(plan.eveningEnabled);
    EXPECT_EQ(plan.eveningTime, "17:00");  // no asr known today

    // A broken text costs only itself.
    prefs->setStringList("custom_notifications", {"{not json", first.toJson()});
    EXPECT_EQ(loaded().customNotifications.value(), QList<CustomNotificationModel>{first});
}

// The master switch overrules the single switches without changing them. A plan is still handed
// over, with no schedules and both times of day off, rather than no plan at all.
TEST_F(ReminderLoad, MasterSwitchOffPlansNoAdhkarReminders) {
    prefs->setBool("notifications_enabled", false);
    prefs->setBool("morning_adhkar_enabled", true);
    prefs->setBool("evening_adhkar_enabled", true);
    prefs->setBool("doziv_reminder_enabled_alhamdulillah", true);
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    loaded();
    ASSERT_EQ(planner.plans.size(), 1);
    EXPECT_TRUE(planner.plans[0].schedules.isEmpty());
    EXPECT_FALSE(planner.plans[0].morningEnabled);
    EXPECT_FALSE(planner.plans[0].eveningEnabled);
}

// Every collaborator registered, all logging into one list in call order.
class SettingsReminders : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        replanner = &registerFake<SettingsReplanner, RecordingReplanner>();
        planner = &registerFake<SettingsNotificationPlanner, RecordingPlanner>();
        // One object answers for three interfaces, so upkeep steps and category plans land in the
        // same `calls` list. The other two recorders are then pointed at that list, which is why
        // this one must exist before the log is linked.
        reminders = &registerAs<RecordingReminders, SettingsReminderPlanner, SettingsNotificationUpkeep,
                                KhatmaReminderPlanner>();
        planner->sharedLog = &reminders->calls;
        replanner->sharedLog = &reminders->calls;
    }
    // A fresh group loaded from what `prefs` holds, after the store's
    // loading as at start-up; then forgets what loading asked for.
    ReminderSettings& load() {
        // The master switch lives in this group, and both the adhkar plans and the denial repair
        // depend on it, so it is loaded along with the reminders.
        loadedGroup<PrayerAlertSettings>();
        auto& group = loadedGroup<ReminderSettings>();
        // The build is read at each call, not fixed at loading. A coroutine lambda reaches its
        // captures through the closure and does not copy them into its frame, so the stored
        // function has to outlive the tasks it returns.
        group.setBuildNumberSource([this]() -> QCoro::Task<QString> { co_return QString(currentBuild); });
        finishLoading();
        // Only the log and the adhkar plans are emptied. `customPlans` keeps its earlier entries,
        // so tests look at its last one.
        reminders->calls.clear();
        planner->plans.clear();
        return group;
    }
    // A reference rather than a copy, because tests clear the log through it just before the step
    // they measure.
    QStringList& log() { return reminders->calls; }

    // These pointers own nothing. The registry keeps the recorders alive, so clearing it leaves
    // the pointers dangling until they are reset.
    RecordingReplanner* replanner = nullptr;
    RecordingPlanner* planner = nullptr;
    RecordingReminders* reminders = nullptr;
    // Upkeep compares the stored build with this one: a stored "42" counts as unchanged, "41" as a
    // new build.
    QString currentBuild = QStringLiteral("42");
};

// What a full re-plan logs, in order: the reminder categories first, the prayer alerts ("replan")
// last. Khatma has a log entry of its own and is not part of this list.
const QStringList kEveryCategory{"adhkar", "fasting", "hijama", "custom", "replan"};

// All cases run on one group, so each sees what the earlier ones changed. The first case turns the
// master switch off, which means the others also show that setters store their value and ask for
// their work while notifications are off. Every case moves its setting away from its current
// value, so a setter that did nothing would be noticed.
TEST_F(SettingsReminders, SettersStoreTheirValueAndAskForTheirWork) {
    using S = ReminderSettings;
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(S&)> call;
        QString key;
        QVariant stored;  // invalid: nothing written
        std::function<QVariant(const S&)> observed;
        QStringList work;
    };
    // `work` lists what the setter must trigger and nothing more. The travel prompt has an empty
    // list because changing it plans nothing. The two Friday cases trace the clamp: 0 is stored
    // and observed as 1, 500 as 120.
    const std::vector<Case> cases = {
        {"master off", [this](S&) { return alerts().setNotificationsEnabled(false); }, "notifications_enabled", false,
         [this](const S&) { return QVariant(alerts().notificationsEnabled.value()); }, kEveryCategory},
        {"morning",
         [](S& s) { return s.setMorningAdhkarEnabled(true); },
         "morning_adhkar_enabled",
         true,
         [](const S& s) { return QVariant(s.morningAdhkarEnabled.value()); },
         {"adhkar"}},
        {"evening time",
         [](S& s) { return s.setEveningAdhkarTime("18:30"); },
         "evening_adhkar_time",
         "18:30",
         [](const S& s) { return QVariant(s.eveningAdhkarTime.value()); },
         {"adhkar"}},
        {"follow prayers",
         [](S& s) { return s.setAdhkarRemindersFollowPrayers(true); },
         "adhkar_reminders_follow_prayers",
         true,
         [](const S& s) { return QVariant(s.adhkarRemindersFollowPrayers.value()); },
         {"adhkar"}},
        {"dhikr switch",
         [](S& s) { return s.setDhikrReminderEnabled("alhamdulillah", true); },
         "doziv_reminder_enabled_alhamdulillah",
         true,
         [](const S& s) { return QVariant(s.dhikrReminderEnabled("alhamdulillah")); },
         {"adhkar"}},
        {"dhikr frequency",
         [](S& s) { return s.setDhikrReminderFrequency("alhamdulillah", DhikrReminderFrequency::twiceDaily); },
         "doziv_reminder_frequency_alhamdulillah",
         "twice_daily",
         [](const S& s) {
             // The map holds an enum while the store holds text, so the enum is turned into its
             // stored text to be comparable with "twice_daily".
             return QVariant(dhikrReminderFrequencyKey(s.dhikrReminderFrequencyById.value().value("alhamdulillah")));
         },
         {"adhkar"}},
        {"white days",
         [](S& s) { return s.setFastingWhiteDaysEnabled(true); },
         "fasting_white_days",
         true,
         [](const S& s) { return QVariant(s.fastingWhiteDaysEnabled.value()); },
         {"fasting"}},
        {"fasting time",
         [](S& s) { return s.setFastingReminderTime("19:15"); },
         "fasting_reminder_time",
         "19:15",
         [](const S& s) { return QVariant(s.fastingReminderTime.value()); },
         {"fasting"}},
        {"hijama",
         [](S& s) { return s.setHijamaRemindersEnabled(true); },
         "hijama_reminders_enabled",
         true,
         [](const S& s) { return QVariant(s.hijamaRemindersEnabled.value()); },
         {"hijama"}},
        {"khatma",
         [](S& s) { return s.setKhatmaReminderEnabled(false); },
         "khatma_reminder_enabled",
         false,
         [](const S& s) { return QVariant(s.khatmaReminderEnabled.value()); },
         {"khatma"}},
        {"travel prompt",
         [](S& s) { return s.setTravelAdhkarPromptEnabled(false); },
         "travel_adhkar_prompt_enabled",
         false,
         [](const S& s) { return QVariant(s.travelAdhkarPromptEnabled.value()); },
         {}},
        {"friday minutes low",
         [](S& s) { return s.setFridayPreMaghribMinutes(0); },
         "friday_pre_maghrib_minutes",
         1,
         [](const S& s) { return QVariant(s.fridayPreMaghribMinutes.value()); },
         {"replan"}},
        {"friday minutes high",
         [](S& s) { return s.setFridayPreMaghribMinutes(500); },
         "friday_pre_maghrib_minutes",
         120,
         [](const S& s) { return QVariant(s.fridayPreMaghribMinutes.value()); },
         {"replan"}},
        {"last third",
         [](S& s) { return s.setLastThirdOfNightReminderEnabled(false); },
         "last_third_of_night_reminder_enabled",
         false,
         [](const S& s) { return QVariant(s.lastThirdOfNightReminderEnabled.value()); },
         {"replan"}},
        {"rawatib isha",
         [](S& s) { return s.setRawatibIshaAfterEnabled(false); },
         "rawatib_isha_after_enabled",
         false,
         [](const S& s) { return QVariant(s.rawatibIshaAfterEnabled.value()); },
         {"replan"}},
    };
    auto& s = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        awaitTask(c.call(s));
        // The value is read afresh for each case, so a setter that changed only its observable
        // would fail on the next check.
        auto disk = reread();
        EXPECT_EQ(storedValue(disk, c.key), c.stored);
        // The observable holds what was stored (false where nothing was).
        EXPECT_EQ(c.observed(s), c.stored.isValid() ? c.stored : QVariant(false));
        // The whole list is compared, so surplus or repeated work fails as well as missing work.
        EXPECT_EQ(log(), c.work);
    }
}

// The store keeps one boolean per occasion, the observable the set of disabled ids. Switching an
// occasion back on removes its id from the set but writes true under the key; the key is not
// deleted.
TEST_F(SettingsReminders, OccasionSwitchTogglesTheDisabledSet) {
    auto& s = load();
    int announcements = 0;
    auto sub = s.disabledOccasionIds.subscribe([&](const QSet<QString>&) { ++announcements; });

    awaitTask(s.setOccasionEnabled("ashura", false));
    EXPECT_EQ(s.disabledOccasionIds.value(), QSet<QString>{"ashura"});
    EXPECT_EQ(prefs::readBool(reread(), "occasion_enabled_ashura"), false);
    awaitTask(s.setOccasionEnabled("ashura", true));
    EXPECT_TRUE(s.disabledOccasionIds.value().isEmpty());
    EXPECT_EQ(prefs::readBool(reread(), "occasion_enabled_ashura"), true);
    // One announcement for each of the two changes; subscribing does not deliver the current
    // value, which would make it three.
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(log(), (QStringList{"replan", "replan"}));
}

TEST_F(SettingsReminders, AdhkarRemindersFollowTodaysPrayerTimes) {
    // Evening adhkar follow asr by 30 minutes, so 15:48 becomes 16:18 in the plan. Fajr is left
    // out on purpose to show the morning falling back to its stored time.
    replanner->today[PrayerName::asr] = QDateTime(QDate(2026, 3, 2), QTime(15, 48));
    auto& s = load();
    awaitTask(s.setDhikrReminderEnabled("astaghfirullah", true));  // no frequency chosen
    awaitTask(s.setEveningAdhkarEnabled(true));
    planner->plans.clear();

    awaitTask(s.refreshPrayerAnchoredAdhkarReminders());
    EXPECT_TRUE(planner->plans.isEmpty());  // not following the prayers

    awaitTask(s.setAdhkarRemindersFollowPrayers(true));
    awaitTask(s.refreshPrayerAnchoredAdhkarReminders());
    // One plan comes from switching the following on, the other from the refresh. The refresh
    // hands over a plan even when the prayer times have not moved since the last one.
    ASSERT_EQ(planner->plans.size(), 2);
    const AdhkarPlan& plan = planner->plans.last();
    EXPECT_TRUE(plan.eveningEnabled);
    EXPECT_EQ(plan.eveningTime, "16:18");
    EXPECT_FALSE(plan.morningEnabled);
    EXPECT_EQ(plan.morningTime, "07:00");  // no fajr known today
    EXPECT_EQ(plan.schedules, (QList<DhikrReminderSchedule>{{"astaghfirullah", DhikrReminderFrequency::hourly}}));

    // The master switch off clears every adhkar reminder.
    awaitTask(alerts().setNotificationsEnabled(false));
    // The newest plan is fetched again because `plan` refers into the list, and appending to a
    // QList may move its elements.
    EXPECT_TRUE(planner->plans.last().schedules.isEmpty());
    EXPECT_FALSE(planner->plans.last().eveningEnabled);
}

// Ids need not be unique: adding appends without looking for an existing id. Stored order and
// planned order both follow the order of adding.
TEST_F(SettingsReminders, CustomRemindersAreSavedInOrderAndPlanned) {
    auto& s = load();
    const CustomNotificationModel a{"a", "قيام", "قم الليل", "03:30", {5}};
    const CustomNotificationModel b{"b", "ورد", "", "21:00", {}};
    CustomNotificationModel b2 = b;
    b2.time = "21:30";
    // Reads the store at each call, so every check sees what the preceding task wrote. A missing
    // key counts as an empty list.
    const auto storedTexts = [&] {
        return prefs::readStringList(reread(), "custom_notifications").value_or(QStringList{});
    };

    awaitTask(s.addCustomNotification(a));
    awaitTask(s.addCustomNotification(b));
    awaitTask(s.addCustomNotification(a));  // the same id twice
    EXPECT_EQ(storedTexts(), (QStringList{a.toJson(), b.toJson(), a.toJson()}));
    EXPECT_EQ(reminders->customPlans.last(), (QList<CustomNotificationModel>{a, b, a}));

    // The update keeps the position: b2 takes the middle place between the two entries with id
    // "a".
    awaitTask(s.updateCustomNotification(b2));
    EXPECT_EQ(storedTexts(), (QStringList{a.toJson(), b2.toJson(), a.toJson()}));

    log().clear();
    awaitTask(s.updateCustomNotification(CustomNotificationModel{"missing", "", "", "08:00", {}}));
    EXPECT_TRUE(log().isEmpty());  // nothing saved, nothing planned

    // Both entries with id "a" go at once, leaving b2 alone.
    awaitTask(s.removeCustomNotification("a"));
    EXPECT_EQ(s.customNotifications.value(), QList<CustomNotificationModel>{b2});
    EXPECT_EQ(storedTexts(), QStringList{b2.toJson()});
    awaitTask(s.removeCustomNotification("none"));
    EXPECT_EQ(log(), (QStringList{"custom", "custom"}));  // saved even when none matched
}

// Saving writes the key as a string list and so replaces a value of another type. To keep the old
// content, loading turns it into one unreadable text, for example the integer 42 into "42", and
// each save appends it after the readable reminders.
TEST_F(SettingsReminders, CustomRemindersOfAnotherTypeAsAWholeAreWrittenBack) {
    const CustomNotificationModel single{"s", "ضحى", "", "09:00", {}};
    struct Case {
        const char* name;
        std::function<void(Preferences&)> store;
        QString kept;
    };
    const Case cases[] = {
        {"text", [](Preferences& p) { p.setString("custom_notifications", "{not json"); }, "{not json"},
        {"integer", [](Preferences& p) { p.setInt("custom_notifications", 42); }, "42"},
        {"boolean", [](Preferences& p) { p.setBool("custom_notifications", true); }, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the list saved by the previous case would still be in the store.
        prefs->clear();
        c.store(*prefs);
        auto& s = load();
        EXPECT_TRUE(s.customNotifications.value().isEmpty());
        awaitTask(s.addCustomNotification(single));
        EXPECT_EQ(prefs::readStringList(reread(), "custom_notifications"), (QStringList{single.toJson(), c.kept}));
    }
    // A single reminder stored as plain text is read as that reminder.
    prefs->clear();
    // The same key, again a plain string and not a list, but this time the text parses, so it
    // becomes a reminder instead of a kept leftover.
    prefs->setString("custom_notifications", single.toJson());
    EXPECT_EQ(load().customNotifications.value(), QList<CustomNotificationModel>{single});
}

TEST_F(SettingsReminders, UnreadableCustomReminderIsSkippedAndNeverOverwritten) {
    const CustomNotificationModel good{"a", "قيام", "قم الليل", "03:30", {5, 6}};
    const QString broken = "{not json";
    // Valid JSON, yet unreadable as a reminder because the id is a number and not a text. It is
    // treated just like broken JSON.
    const QString wrongType = R"({"id": 7})";
    prefs->setStringList("custom_notifications", {good.toJson(), broken, wrongType});
    // The capture has to exist before loading, since the messages about skipped entries are
    // written then, one for each entry.
    DebugCapture debug;
    auto& s = load();

    EXPECT_EQ(s.customNotifications.value(), QList<CustomNotificationModel>{good});
    EXPECT_EQ(debug.count("[ReminderSettings] custom reminder skipped: "), 2);
    EXPECT_EQ(s.unreadableCustomNotifications(), (QStringList{broken, wrongType}));

    // Saving after a change keeps the entries that could not be read.
    const CustomNotificationModel added{"b", "ورد", "", "21:00", {}};
    awaitTask(s.addCustomNotification(added));
    // After the adding, the store holds good, added, broken, wrongType; removing "a" takes out
    // only the first. Kept entries stay behind the readable ones in their old order.
    awaitTask(s.removeCustomNotification("a"));
    EXPECT_EQ(prefs::readStringList(reread(), "custom_notifications"),
              (QStringList{added.toJson(), broken, wrongType}));
    // The planner gets the readable reminders only; the kept texts go to the store and no further.
    EXPECT_EQ(reminders->customPlans.last(), QList<CustomNotificationModel>{added});

    // A later start reads the same again.
    auto& again = load();
    // This load reads what the first group saved, which shows that a round trip neither loses nor
    // doubles the kept entries.
    EXPECT_EQ(again.customNotifications.value(), QList<CustomNotificationModel>{added});
    EXPECT_EQ(again.unreadableCustomNotifications(), (QStringList{broken, wrongType}));
}

// Two stored markers decide. A differing build or a differing id scheme each start the full cancel
// and re-plan, and the sweep of old ids is added only when the scheme is not yet "v2". So build
// "41" with "v2" runs without the sweep, while "42" with "v1" runs with it.
TEST_F(SettingsReminders, UpkeepRunsOncePerBuildAndSweepsOldIdsOnlyBeforeV2) {
    struct Case {
        const char* name;
        std::optional<QString> storedBuild;
        std::optional<QString> storedScheme;
        QStringList work;
    };
    const QStringList full{"idle", "cancelAll", "adhkar", "fasting", "hijama", "custom", "replan", "deleteChannels"};
    QStringList withSweep = full;
    // Index 2 puts the sweep right after "cancelAll" and before "adhkar", so old ids are gone
    // before new alerts are planned.
    withSweep.insert(2, "sweepLegacy");
    const std::vector<Case> cases = {
        {"nothing changed", "42", "v2", {}},
        {"new build", "41", "v2", full},
        {"first start", std::nullopt, std::nullopt, withSweep},
        {"older scheme", "42", "v1", withSweep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->clear();
        if (c.storedBuild) prefs->setString("notification_schedule_build", *c.storedBuild);
        if (c.storedScheme) prefs->setString("notification_id_scheme_version", *c.storedScheme);
        auto& s = load();
        awaitTask(s.rescheduleIfAppUpdated());
        EXPECT_EQ(log(), c.work);
        auto disk = reread();
        // Both markers end up current in every case, so a further run with the same build finds
        // nothing to do.
        EXPECT_EQ(prefs::readString(disk, "notification_schedule_build"), QString("42"));
        EXPECT_EQ(prefs::readString(disk, "notification_id_scheme_version"), QString("v2"));
    }
}

// The markers are written only after the work has succeeded. When cancelling fails, the stored
// build stays at "41", and that is what makes the next run try again.
TEST_F(SettingsReminders, FailedUpkeepIsSwallowedAndRepeatsNextStart) {
    auto& voices = registerFake<AdhanVoiceInstaller, FakeVoices>();
    prefs->setString("notification_schedule_build", "41");
    prefs->setString("notification_id_scheme_version", "v2");
    auto& s = load();
    reminders->failCancelAll = true;

    EXPECT_NO_THROW(awaitTask(s.onNotificationServiceReady()));
    // The log ends at the failing step. The adhkar refresh runs ahead of the upkeep and is
    // therefore not lost with it, while nothing after "cancelAll" is reached.
    EXPECT_EQ(log(), (QStringList{"adhkar", "idle", "cancelAll"}));
    EXPECT_EQ(prefs::readString(reread(), "notification_schedule_build"), QString("41"));
    EXPECT_TRUE(voices.ensureCalls.isEmpty());

    reminders->failCancelAll = false;
    log().clear();
    awaitTask(s.onNotificationServiceReady());
    EXPECT_EQ(log().count("cancelAll"), 1);
    EXPECT_EQ(prefs::readString(reread(), "notification_schedule_build"), QString("42"));
    EXPECT_EQ(voices.ensureCalls.size(), 1);  // the chosen voices are checked once the upkeep is done
}

// The system is asked only if the master switch is stored as off and the repair has not run yet.
// The switch comes back on only for a clear yes; no answer leaves it off. Once the repair is
// marked as done, a switch that is off stays off even when the system allows notifications.
TEST_F(SettingsReminders, DenialRepairRunsOncePerInstallation) {
    struct Case {
        const char* name;
        std::optional<bool> storedMaster;
        bool repairDone;
        std::optional<bool> osAllows;
        bool masterAfter;
        bool probed;
    };
    const Case cases[] = {
        {"left off, system allows", false, false, true, true, true},
        {"left off, no answer", false, false, std::nullopt, false, true},
        {"left off, system denies", false, false, false, false, true},
        {"already repaired", false, true, true, false, false},
        {"never switched off", std::nullopt, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->clear();
        // No stored value is a case of its own: the key stays absent and the switch counts as on.
        if (c.storedMaster) prefs->setBool("notifications_enabled", *c.storedMaster);
        if (c.repairDone) prefs->setBool("os_denial_repair_done_v1", true);
        auto& s = load();
        reminders->osAllows = c.osAllows;
        awaitTask(s.repairStickyNotificationDenial(*prefs));
        EXPECT_EQ(alerts().notificationsEnabled.value(), c.masterAfter);
        EXPECT_EQ(log().contains("probe"), c.probed);
        auto disk = reread();
        // The mark is set whatever the outcome, even without an answer from the system, so the
        // question is not repeated at a later start.
        EXPECT_EQ(prefs::readBool(disk, "os_denial_repair_done_v1"), true);
        EXPECT_EQ(prefs::readBool(disk, "notifications_enabled").value_or(true), c.masterAfter);
    }
}

TEST_F(SettingsReminders, OsPermissionProbeUpdatesTheDenialAndReplansOnReturn) {
    auto& s = load();
    // No answer, as on this desktop build: not denied, nothing re-planned.
    awaitTask(s.refreshOsNotificationStatus());
    // The state moves from unknown to "not denied" here. That alone triggers no work; the
    // re-planning belongs to the change from denied to allowed.
    EXPECT_EQ(s.osNotificationsDenied.value(), std::optional<bool>(false));
    // Battery status has a refresh of its own and stays unknown after this probe.
    EXPECT_FALSE(s.ignoringBatteryOptimizations.value().has_value());
    EXPECT_EQ(log(), QStringList{"probe"});

    reminders->osAllows = false;
    awaitTask(s.refreshOsNotificationStatus());
    EXPECT_EQ(s.osNotificationsDenied.value(), std::optional<bool>(true));

    reminders->failProbe = true;
    DebugCapture debug;
    awaitTask(s.refreshOsNotificationStatus());
    EXPECT_TRUE(debug.contains("[ReminderSettings] OS notification probe failed: probe refused"));
    EXPECT_EQ(s.osNotificationsDenied.value(), std::optional<bool>(true));  // left as it was

    // Permission given back: what was not planned while denied is planned now.
    reminders->failProbe = false;
    reminders->osAllows = true;
    log().clear();
    awaitTask(s.refreshOsNotificationStatus());
    EXPECT_EQ(s.osNotificationsDenied.value(), std::optional<bool>(false));
    // The probe comes first, then one full re-plan, because the previous state was "denied".
    EXPECT_EQ(log(), QStringList{"probe"} + kEveryCategory);
}

TEST_F(SettingsReminders, WithoutNotificationServiceNothingIsPlanned) {
    load();
    // The recorders go with the registry: what is left to see is that the
    // settings neither reach for them nor lose the user's choice.
    const std::shared_ptr<PrayerAlertSettings> alertsKept = Registry::instance().findShared<PrayerAlertSettings>();
    const std::shared_ptr<ReminderSettings> kept = Registry::instance().findShared<ReminderSettings>();
    ReminderSettings& s = *kept;
    Registry::instance().clear();
    replanner = nullptr;
    planner = nullptr;
    reminders = nullptr;
    awaitTask(alertsKept->setNotificationsEnabled(false));
    awaitTask(s.rescheduleIfAppUpdated());
    awaitTask(s.refreshOsNotificationStatus());
    // Still unknown, unlike a probe without an answer, which gives false: with no service
    // registered there is nobody to ask, and the state is left alone.
    EXPECT_FALSE(s.osNotificationsDenied.value().has_value());
    EXPECT_EQ(prefs::readBool(reread(), "notifications_enabled"), false);
    // No work was done, so no build is recorded. A later start that has the service then finds the
    // marker missing and runs the full upkeep.
    EXPECT_FALSE(reread().contains("notification_schedule_build"));
}

}  // namespace
