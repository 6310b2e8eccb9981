/*
 * Exercises the prayer alert settings against a preference store: what loading makes of stored
 * values, what a setter keeps and writes, and which follow-up work it requests. Cases usually
 * write raw keys, load the group, query it, then read the store again through reread() to compare
 * memory with what was saved. Collaborators are recording fakes found through the registry, so
 * their call lists show the requested work and its order. A fake that must see the loading has to
 * be registered before it, and a call list has to be cleared before the action under test. The
 * last case covers the appearance settings, which share the same replanner.
 */
#include "core/services/prayer_alert_settings.h"

#include "core/services/test_support/settings_fixture.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using PrayerAlertLoad = SettingsFixture;

// Pins what a fresh installation gets. Changing a default in the settings group or in the sound
// catalogue means changing the table here as well.
TEST_F(PrayerAlertLoad, EmptyStoreGivesTheDefaults) {
    auto& a = loadedGroup<PrayerAlertSettings>();

    // Empty differs from a stored false: with no choice stored, firstFajrEnabledFor() passes the
    // city's rule through.
    EXPECT_FALSE(a.firstFajrEnabled.value().has_value());
    EXPECT_EQ(a.firstFajrMinutes.value(), 20);
    EXPECT_EQ(a.adhanVolumePercent.value(), 80);
    // Six prayer name slots plus the separate Friday switch make 7, and the switches start
    // switched on.
    EXPECT_EQ(a.activeAtAdhanSlotCount(), 7);

    // The whole map is compared, so an extra entry, for instance one for shurouq, would fail just
    // like a wrong value. Fajr is the one prayer whose alarm starts switched on.
    const QMap<PrayerName, bool> alarms{{PrayerName::fajr, true},
                                        {PrayerName::dhuhr, false},
                                        {PrayerName::asr, false},
                                        {PrayerName::maghrib, false},
                                        {PrayerName::isha, false}};
    EXPECT_EQ(a.prayerAlarmEnabledByPrayer.value(), alarms);
    EXPECT_EQ(a.prayerSilenceMinutes.value().size(), 5);

    // A null sound means that the slot has no entry in the adhan sound map, which is the case for
    // shurouq.
    struct Row {
        PrayerName prayer;
        int pre, iqamah, iqamaTime;
        const char *sound, *before, *after;
    };
    const Row rows[] = {
        {PrayerName::fajr, 5, 10, 30, "adhan_malmo_fajr", "before_prayer_fajr", "after_prayer_fajr"},
        {PrayerName::shurouq, 5, 20, 0, nullptr, "system_notification", "short_sound"},
        {PrayerName::dhuhr, 5, 10, 20, "adhan_beautiful", "before_prayer_dhuhr", "after_prayer_dhuhr"},
        {PrayerName::asr, 5, 10, 20, "adhan_beautiful", "before_prayer_asr", "after_prayer_asr"},
        {PrayerName::maghrib, 10, 5, 7, "adhan_beautiful", "before_prayer_maghrib", "after_prayer_maghrib"},
        {PrayerName::isha, 10, 10, 20, "adhan_beautiful", "before_prayer_isha", "after_prayer_isha"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(prayerNameKey(r.prayer).toStdString());
        EXPECT_EQ(a.preAdhanMinutesByPrayer.value().value(r.prayer), r.pre);
        EXPECT_EQ(a.iqamahMinutesByPrayer.value().value(r.prayer), r.iqamah);
        // QMap::value() gives 0 for a missing key, so the 0 expected for shurouq holds whether the
        // map has a zero entry or none.
        EXPECT_EQ(a.iqamaTimeMinutesByPrayer.value().value(r.prayer), r.iqamaTime);
        // Presence is checked apart from the value, because value() on a missing key returns an
        // empty string and would blur "no entry" with "empty id".
        EXPECT_EQ(a.adhanSoundByPrayer.value().contains(r.prayer), r.sound != nullptr);
        if (r.sound) {
            EXPECT_EQ(a.adhanSoundByPrayer.value().value(r.prayer), r.sound);
        }
        EXPECT_EQ(a.preAthanSoundByPrayer.value().value(r.prayer), r.before);
        EXPECT_EQ(a.iqamahSoundByPrayer.value().value(r.prayer), r.after);
    }
}

TEST_F(PrayerAlertLoad, LoadingHandsTheAlertTimeOutToThePlanner) {
    // The planner has to be registered before the group loads, since the loading itself passes the
    // timeout on. 15 is used because it survives validation; a 10 would become 0 first.
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    prefs->setInt("prayer_alert_auto_hide_minutes", 15);
    loadedGroup<PrayerAlertSettings>();
    EXPECT_EQ(planner.alertTimeout, 15);
}

// Guards the mapping from slot to member. The offsets 1 to 6 are all different, so two mixed-up
// slots show up as wrong numbers, while the switches alternate between on and off.
TEST_F(PrayerAlertLoad, EverySlotReadsItsOwnOffsetAndSwitch) {
    for (int i = 0; i < 6; ++i) {
        const QString name = prayerNameKey(kAllPrayerNames[i]);
        prefs->setInt(QStringLiteral("offset_") + name, i + 1);
        prefs->setBool(QStringLiteral("notif_") + name, i % 2 == 0);
    }
    auto& a = loadedGroup<PrayerAlertSettings>();
    for (int i = 0; i < 6; ++i) {
        const PrayerName p = kAllPrayerNames[i];
        SCOPED_TRACE(prayerNameKey(p).toStdString());
        EXPECT_EQ(a.offsetForPrayer(p), i + 1);
        EXPECT_EQ(a.prayerNotifEnabled(p), i % 2 == 0);
    }
    // A change of one slot's offset reaches only that slot.
    QCoro::waitFor(a.setPrayerOffset(PrayerName::asr, -4));
    EXPECT_EQ(a.offsetAsr.value(), -4);
    // Dhuhr is at index 2 and maghrib at index 4 of kAllPrayerNames, so they still hold 2 + 1 = 3
    // and 4 + 1 = 5 after asr, which lies between them, has changed.
    EXPECT_EQ(a.offsetDhuhr.value(), 3);
    EXPECT_EQ(a.offsetMaghrib.value(), 5);
}

// Shows two kinds of correction. A value from a fixed choice falls back to the default when
// unknown (first fajr 25 becomes 20, repeat count 4 becomes 0), while the volume is clamped to the
// nearest end of 0 to 100 (150 becomes 100, -5 becomes 0). The last two rows pass through
// unchanged, although 300 is more than setPreAdhanMinutesForPrayer() would accept.
TEST_F(PrayerAlertLoad, StoredValuesAreValidatedOnlyWhereListed) {
    struct Case {
        const char* key;
        qint64 stored;
        std::function<int(const PrayerAlertSettings&)> read;
        int expected;
    };
    const std::vector<Case> cases = {
        {"first_fajr_minutes", 25, [](auto& a) { return a.firstFajrMinutes.value(); }, 20},
        {"first_fajr_minutes", 45, [](auto& a) { return a.firstFajrMinutes.value(); }, 45},
        {"duviz_volume_percent", 150, [](auto& a) { return a.adhanVolumePercent.value(); }, 100},
        {"duviz_volume_percent", -5, [](auto& a) { return a.adhanVolumePercent.value(); }, 0},
        {"prayer_alarm_repeat_count", 4, [](auto& a) { return a.prayerAlarmRepeatCount.value(); }, 0},
        {"prayer_alarm_repeat_count", 5, [](auto& a) { return a.prayerAlarmRepeatCount.value(); }, 5},
        {"prayer_alert_auto_hide_minutes", 10, [](auto& a) { return a.prayerAlertAutoHideMinutes.value(); }, 0},
        {"prayer_alert_auto_hide_minutes", 15, [](auto& a) { return a.prayerAlertAutoHideMinutes.value(); }, 15},
        // Not validated at loading:
        {"pre_duviz_minutes_asr", 300, [](auto& a) { return a.preAdhanMinutesForPrayer(PrayerName::asr); }, 300},
        {"iqama_time_minutes_jumuah", 99, [](auto& a) { return a.iqamaTimeMinutesJumuah.value(); }, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        // Without the clearing, a key from the previous row would still be stored when this row
        // loads. The write must come before loadedGroup(), which is what reads the store.
        prefs->clear();
        prefs->setInt(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(c.read(loadedGroup<PrayerAlertSettings>()), c.expected);
        // Corrections live in memory; the stored value is not rewritten.
        EXPECT_EQ(prefs::readInt(reread(), QString::fromLatin1(c.key)), c.stored);
    }
}

// Old ids are replaced while loading, but the key keeps the old text, so the translation has to
// stay in place for as long as such stores exist. The rows cover the three sound maps. The
// iqamah_sound_fajr row shows that a sunrise id is translated even when it is stored under another
// slot.
TEST_F(PrayerAlertLoad, OldSoundIdsAreTranslatedInMemoryOnly) {
    struct Case {
        QString key;
        QString stored;
        QString loaded;
    };
    const std::vector<Case> cases = {
        {"pre_athan_sound_shurouq", "before_prayer_sunrise", "short1"},
        {"iqamah_sound_shurouq", "after_prayer_sunrise", "short_sound"},
        {"iqamah_sound_fajr", "on_prayer_sunrise", "short_sound"},
        {"duviz_sound_fajr", "fajr_tvri", "fajr_alarm"},
        {"duviz_sound_fajr", "fajr_yaman", "adhan_2_fajr"},
        {"duviz_sound_fajr", "fajr_subuh_makkah", "heya_salah"},
        {"duviz_sound_fajr", "fajr_mesir", "heya_falah"},
        {"duviz_sound_dhuhr", "makkah", "adhan_1"},
        {"duviz_sound_asr", "madinah", "adhan_2"},
        {"duviz_sound_isha", "al_aqsa", "adhan_6"},
        {"duviz_sound_maghrib", "ring3", "ring3"},  // current ids stay
        {"duviz_sound_maghrib", "", ""},            // and so does an empty one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + "=" + c.stored).toStdString());
        prefs->clear();
        prefs->setString(c.key, c.stored);
        const auto& a = loadedGroup<PrayerAlertSettings>();
        // The map is chosen by the key's prefix; keys with neither of the two tested prefixes are
        // taken as adhan sounds. A row for a new kind of sound key would need its own branch here.
        const auto& map = c.key.startsWith("pre_athan") ? a.preAthanSoundByPrayer.value()
                          : c.key.startsWith("iqamah")  ? a.iqamahSoundByPrayer.value()
                                                        : a.adhanSoundByPrayer.value();
        QString found;
        for (PrayerName p : kAllPrayerNames) {
            // The slot comes from the key's ending, so the table needs no column for it:
            // "iqamah_sound_fajr" ends with "_fajr" and selects fajr. If no slot matched, found
            // would stay null, which compares equal to an empty string.
            if (c.key.endsWith(QLatin1Char('_') + prayerNameKey(p))) found = map.value(p);
        }
        EXPECT_EQ(found, c.loaded);
        EXPECT_EQ(prefs::readString(reread(), c.key), c.stored);
    }

    // A translated id resolves to the current sound.
    prefs->clear();
    // The fajr default is adhan_malmo_fajr, so getting heya_falah proves that the old id was
    // translated and not just replaced by the default.
    prefs->setString("duviz_sound_fajr", "fajr_makkah");
    EXPECT_EQ(loadedGroup<PrayerAlertSettings>().adhanSoundForPrayer(PrayerName::fajr).id, "heya_falah");
}

// Base for the setter tests: a loaded group with a recording replanner. The replanner is
// registered before loading, and its list is emptied afterwards so that a test sees just the calls
// it causes itself.
class SettingsPrayerAlerts : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        replanner = &registerFake<SettingsReplanner, RecordingReplanner>();
        loaded();
        replanner->calls.clear();
    }
    PrayerAlertSettings& s() { return alerts(); }
    RecordingReplanner* replanner = nullptr;
};

// The setter for one prayer limits the minutes to 0 to 240 before both the observable and the key
// are set: 300 is kept as 240 and -5 as 0. The Friday setter keeps 300 and -3 as given, so code
// that reads the Friday value can't rely on that range.
TEST_F(SettingsPrayerAlerts, PreAdhanMinutesAreClampedOnlyPerPrayer) {
    struct Case {
        std::optional<PrayerName> prayer;  // none: the Friday value
        int given;
        int stored;
    };
    const Case cases[] = {
        {PrayerName::asr, 300, 240}, {PrayerName::asr, -5, 0}, {PrayerName::fajr, 240, 240},
        {PrayerName::isha, 1, 1},    {std::nullopt, 300, 300}, {std::nullopt, -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        replanner->calls.clear();
        if (c.prayer) {
            QCoro::waitFor(s().setPreAdhanMinutesForPrayer(*c.prayer, c.given));
            EXPECT_EQ(s().preAdhanMinutesForPrayer(*c.prayer), c.stored);
            EXPECT_EQ(prefs::readInt(reread(), PrayerAlertSettings::preAdhanKey(*c.prayer)), c.stored);
        } else {
            QCoro::waitFor(s().setPreAdhanMinutesForJumuah(c.given));
            EXPECT_EQ(s().preAdhanMinutesForJumuah(), c.stored);
            EXPECT_EQ(prefs::readInt(reread(), "pre_duviz_minutes_jumuah"), c.stored);
        }
        // One request to replan and no refresh of the days, unlike the minutes after the adhan,
        // whose setters ask for both.
        EXPECT_EQ(replanner->calls, QStringList{"replan"});
    }
}

// The lists are compared in order, so swapping two requests inside a setter fails here. Iqama
// times and offsets refresh the days and request no separate replan. The two first fajr setters
// refresh that time before they ask for the replan. The two shurouq rows with empty lists are
// changes that the setters ignore.
TEST_F(SettingsPrayerAlerts, EachSetterAsksForTheWorkItNeeds) {
    struct Case {
        const char* name;
        // The lambdas are no coroutines themselves; they hand back the setter's own task, so the
        // task doesn't depend on the lambda staying alive.
        std::function<QCoro::Task<void>(PrayerAlertSettings&)> call;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"iqamah minutes",
         [](auto& st) { return st.setIqamahMinutesForPrayer(PrayerName::dhuhr, 12); },
         {"replan", "refreshDays"}},
        {"iqamah Friday", [](auto& st) { return st.setIqamahMinutesForJumuah(8); }, {"replan", "refreshDays"}},
        {"iqama time", [](auto& st) { return st.setIqamaTimeMinutesForPrayer(PrayerName::asr, 25); }, {"refreshDays"}},
        {"iqama time Friday", [](auto& st) { return st.setIqamaTimeMinutesForJumuah(30); }, {"refreshDays"}},
        {"offset", [](auto& st) { return st.setPrayerOffset(PrayerName::maghrib, -2); }, {"refreshDays"}},
        {"first fajr on", [](auto& st) { return st.setFirstFajrEnabled(true); }, {"refreshFirstFajr", "replan"}},
        {"first fajr minutes", [](auto& st) { return st.setFirstFajrMinutes(45); }, {"refreshFirstFajr", "replan"}},
        {"short adhan", [](auto& st) { return st.setAdhanShort(true); }, {"replan"}},
        {"fajr voices", [](auto& st) { return st.setFajrAdhanWithSubh(false); }, {"replan"}},
        {"slot switch", [](auto& st) { return st.setPrayerNotifEnabled(PrayerName::shurouq, false); }, {"replan"}},
        {"Friday switch", [](auto& st) { return st.setJumuahNotifEnabled(false); }, {"replan"}},
        {"shurouq adhan sound",
         [](auto& st) { return st.setAdhanSoundForPrayer(PrayerName::shurouq, AdhanSounds::toneReminderSounds()[0]); },
         {}},
        {"shurouq iqama time", [](auto& st) { return st.setIqamaTimeMinutesForPrayer(PrayerName::shurouq, 15); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replanner->calls.clear();
        // waitFor() runs until the setter's task ends. The setter doesn't wait for the
        // re-planning, so the comparison below relies on the requests having been recorded by
        // then.
        QCoro::waitFor(c.call(s()));
        EXPECT_EQ(replanner->calls, c.expected);
    }
    // The cases share one settings object and one store, so the checks after the loop see the
    // combined result of the rows above. A new row that sets one of these values again would
    // change what is expected here.
    EXPECT_EQ(s().iqamahMinutesForPrayer(PrayerName::dhuhr), 12);
    EXPECT_EQ(s().offsetForPrayer(PrayerName::maghrib), -2);
    EXPECT_EQ(s().firstFajrMinutes.value(), 45);
    // For shurouq an adhan sound and an iqama time are dropped completely: no map entry, a query
    // that still answers 0 after 15 was given, and no key in the store.
    EXPECT_FALSE(s().adhanSoundByPrayer.value().contains(PrayerName::shurouq));
    EXPECT_EQ(s().iqamaTimeMinutesForPrayer(PrayerName::shurouq), 0);
    auto disk = reread();
    EXPECT_FALSE(disk.contains("duviz_sound_shurouq"));
    EXPECT_FALSE(disk.contains("iqama_time_minutes_shurouq"));
    EXPECT_EQ(prefs::readInt(disk, "offset_maghrib"), -2);
    EXPECT_EQ(prefs::readBool(disk, "notif_shurouq"), false);
}

// Takes each setter through three places: the stored key, the observable and the requested work.
// The silence minutes are kept as given, so 500 stays 500, where the minutes before the adhan
// would stop at 240.
TEST_F(SettingsPrayerAlerts, SilenceAndAlarmSettersStoreTheirValueAndReplan) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(PrayerAlertSettings&)> call;
        QString key;
        // A string literal becomes a QString inside the QVariant, so the text rows compare by
        // content with the stored string.
        QVariant stored;  // invalid: nothing written
        std::function<QVariant(const PrayerAlertSettings&)> observed;
        QStringList work;
    };
    const PrayerName asr = PrayerName::asr;
    const std::vector<Case> cases = {
        {"silence minutes unclamped",
         [asr](auto& st) { return st.setPrayerSilenceMinutes(asr, 500); },
         "prayer_silence_minutes_asr",
         500,
         [asr](const auto& st) { return QVariant(st.prayerSilenceMinutes.value().value(asr)); },
         {"replan"}},
        {"silence Friday",
         [](auto& st) { return st.setPrayerSilenceJumuahMinutes(90); },
         "prayer_silence_jumuah_minutes",
         90,
         [](const auto& st) { return QVariant(st.prayerSilenceJumuahMinutes.value()); },
         {"replan"}},
        {"alarm isha",
         [](auto& st) { return st.setPrayerAlarmEnabled(PrayerName::isha, true); },
         "prayer_alarm_enabled_isha",
         true,
         [](const auto& st) { return QVariant(st.prayerAlarmEnabled(PrayerName::isha)); },
         {"replan"}},
        {"alarm shurouq ignored",
         [](auto& st) { return st.setPrayerAlarmEnabled(PrayerName::shurouq, true); },
         "prayer_alarm_enabled_shurouq",
         {},
         [](const auto& st) { return QVariant(st.prayerAlarmEnabled(PrayerName::shurouq)); },
         {}},
        {"alarm sound",
         [](auto& st) { return st.setPrayerAlarmSoundSource("duviz"); },
         "prayer_alarm_sound_source",
         "duviz",
         [](const auto& st) { return QVariant(st.prayerAlarmSoundSource.value()); },
         {"replan"}},
        {"alarm tone",
         [](auto& st) { return st.setPrayerAlarmDedicatedTone("ring2"); },
         "prayer_alarm_dedicated_tone_id",
         "ring2",
         [](const auto& st) { return QVariant(st.prayerAlarmDedicatedTone.value()); },
         {"replan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replanner->calls.clear();
        QCoro::waitFor(c.call(s()));
        auto disk = reread();
        // For the ignored shurouq alarm the expected variant is invalid, so a key written with the
        // value false would fail here too.
        EXPECT_EQ(storedValue(disk, c.key), c.stored);
        // The observable holds what was stored (false where nothing was).
        EXPECT_EQ(c.observed(s()), c.stored.isValid() ? c.stored : QVariant(false));
        EXPECT_EQ(replanner->calls, c.work);
    }
}

// Unlike loading, the setter corrects the value before it writes: 25 becomes 20 in memory and in
// the store.
TEST_F(SettingsPrayerAlerts, FirstFajrMinutesAreValidated) {
    QCoro::waitFor(s().setFirstFajrMinutes(25));
    EXPECT_EQ(s().firstFajrMinutes.value(), 20);
    EXPECT_EQ(prefs::readInt(reread(), "first_fajr_minutes"), 20);

    EXPECT_TRUE(s().firstFajrEnabledFor(true));  // nothing stored: the city decides
    EXPECT_FALSE(s().firstFajrEnabledFor(false));
    // An explicit false is a stored choice and wins over a city rule of true; from here on the
    // argument no longer matters.
    QCoro::waitFor(s().setFirstFajrEnabled(false));
    EXPECT_FALSE(s().firstFajrEnabledFor(true));
}

// The Friday value stands in for dhuhr alone: 35 on Friday, 15 again on Saturday, while asr keeps
// its 20 on the Friday. Both values are set away from their default of 20, so neither result can
// come from an untouched setting.
TEST_F(SettingsPrayerAlerts, FridayIqamaTimeReplacesDhuhrOnFridaysOnly) {
    QCoro::waitFor(s().setIqamaTimeMinutesForPrayer(PrayerName::dhuhr, 15));
    QCoro::waitFor(s().setIqamaTimeMinutesForJumuah(35));
    const QDate friday(2026, 3, 6);
    ASSERT_EQ(friday.dayOfWeek(), Qt::Friday);
    EXPECT_EQ(s().effectiveIqamaTimeMinutesForPrayer(PrayerName::dhuhr, friday), 35);
    EXPECT_EQ(s().effectiveIqamaTimeMinutesForPrayer(PrayerName::dhuhr, friday.addDays(1)), 15);
    EXPECT_EQ(s().effectiveIqamaTimeMinutesForPrayer(PrayerName::asr, friday), 20);
    EXPECT_EQ(s().effectiveIqamaTimeMinutesForPrayer(PrayerName::shurouq, friday), 0);
}

TEST_F(SettingsPrayerAlerts, BulkOperationsWalkEverySlot) {
    QCoro::waitFor(s().clearAllAtAdhanNotifications());
    EXPECT_EQ(s().activeAtAdhanSlotCount(), 0);
    // One replan for each of the six slots and one for Friday: the bulk call requests the work per
    // switch and doesn't gather it into a single request.
    EXPECT_EQ(replanner->count("replan"), 7);
    QCoro::waitFor(s().applyCanonicalAtAdhanDefaults());
    EXPECT_EQ(s().activeAtAdhanSlotCount(), 7);

    QCoro::waitFor(s().clearAllIqamaTimes());
    for (PrayerName p : kAllPrayerNames) EXPECT_EQ(s().iqamaTimeMinutesForPrayer(p), 0);
    // Clearing walks over shurouq as well, yet leaves no key for it, in line with the setter that
    // ignores this slot.
    EXPECT_FALSE(reread().contains("iqama_time_minutes_shurouq"));
    // The reminder minutes are cleared before the defaults are applied, so the values compared
    // below must have been written by the restoring calls and can't be left over from loading.
    QCoro::waitFor(s().clearAllPreAdhanTimings());
    QCoro::waitFor(s().clearAllIqamahTimings());

    // Restoring the canonical values gives what a fresh installation loads.
    QCoro::waitFor(s().applyCanonicalPreAdhanDefaults());
    QCoro::waitFor(s().applyCanonicalIqamahDefaults());
    QCoro::waitFor(s().applyCanonicalIqamaTimeDefaults());
    // Plain auto makes copies, which must be taken before the store is emptied and loaded again; a
    // reference could follow the reloaded values and compare them with themselves.
    const auto pre = s().preAdhanMinutesByPrayer.value();
    const auto iqamah = s().iqamahMinutesByPrayer.value();
    const auto iqamaTime = s().iqamaTimeMinutesByPrayer.value();
    prefs->clear();
    loaded();
    auto& fresh = alerts();
    EXPECT_EQ(pre, fresh.preAdhanMinutesByPrayer.value());
    EXPECT_EQ(iqamah, fresh.iqamahMinutesByPrayer.value());
    EXPECT_EQ(iqamaTime, fresh.iqamaTimeMinutesByPrayer.value());
}

// A stored id that the catalogue doesn't know, such as gone_voice, resolves to the slot's default
// when it is queried, whereas a known one such as eqama2 is kept. The keys have to be written
// before loaded(), and the group is fetched again after it.
TEST_F(SettingsPrayerAlerts, SoundQueriesFallBackToTheCatalogueDefaults) {
    prefs->setString("duviz_sound_asr", "gone_voice");
    prefs->setString("pre_athan_sound_maghrib", "gone_tone");
    prefs->setString("iqamah_sound_isha", "eqama2");
    prefs->setString("duviz_sound_fajr", "heya_salah");
    loaded();
    auto& st = alerts();
    EXPECT_EQ(st.adhanSoundForPrayer(PrayerName::asr), AdhanSounds::defaultAdhanSoundForPrayer(PrayerName::asr));
    EXPECT_EQ(st.adhanSoundForPrayer(PrayerName::asr).id, "adhan_beautiful");
    EXPECT_EQ(st.preAthanSoundForPrayer(PrayerName::maghrib).id, "before_prayer_maghrib");
    EXPECT_EQ(st.iqamahSoundForPrayer(PrayerName::isha).id, "eqama2");
    // Shurouq has no entry in the adhan sound map, so the query has to supply a sound by itself.
    EXPECT_EQ(st.adhanSoundForPrayer(PrayerName::shurouq).id, "system_notification");
    // A fajr-only call is offered only with the fajr voices switched on.
    EXPECT_EQ(st.adhanSoundForPrayer(PrayerName::fajr).id, "heya_salah");
    QCoro::waitFor(st.setFajrAdhanWithSubh(false));
    // The same query gives another sound without a reload, so the fajr switch is taken into
    // account when the sound is asked for. The replacement is the general adhan_beautiful and not
    // the fajr default, adhan_malmo_fajr.
    EXPECT_EQ(st.adhanSoundForPrayer(PrayerName::fajr).id, "adhan_beautiful");
}

// Follows one voice from choice to playback. While it isn't installed, the query answers with a
// bundled announcement; once the voice store has a local file, the same query returns that file's
// path.
TEST_F(SettingsPrayerAlerts, ChosenVoiceResolvesThroughTheVoiceStore) {
    // Registered after the group was loaded, and still used by the setter below, so the voice
    // store is looked up when it is needed and not held from loading.
    auto& voices = registerFake<AdhanVoiceInstaller, FakeVoices>();
    const AdhanSoundOption voice = AdhanSounds::builtInAdhanVoices()[1].toOption();  // takbir ends at 14.0
    QCoro::waitFor(s().setAdhanSoundForPrayer(PrayerName::dhuhr, voice));
    EXPECT_EQ(prefs::readString(reread(), "duviz_sound_dhuhr"), voice.id);
    // Missing voice: a forced install is started, the announcement plays meanwhile.
    ASSERT_EQ(voices.ensureCalls.size(), 1);
    EXPECT_TRUE(voices.ensureCalls[0].contains(voice.id));
    EXPECT_EQ(s().playableAdhanSoundForPrayer(PrayerName::dhuhr).assetPath,
              QString("assets/audio/notification/on_prayer_dhuhr.mp3"));

    voices.installed.insert(voice.id, AdhanVoiceLocal{"/voices/a.mp3", std::nullopt, std::nullopt});
    QCoro::waitFor(s().setAdhanShort(true));
    const AdhanSoundOption playable = s().playableAdhanSoundForPrayer(PrayerName::dhuhr);
    EXPECT_EQ(playable.filePath, QString("/voices/a.mp3"));
    // The installed entry holds just a path and two empty optionals, so the 14.0 has to come from
    // the catalogue voice, where its takbir ends. It applies because the short adhan was switched
    // on above.
    EXPECT_EQ(playable.playUntilSeconds, 14.0);

    // An installed voice needs no download.
    QCoro::waitFor(s().setAdhanSoundForPrayer(PrayerName::asr, voice));
    EXPECT_EQ(voices.ensureCalls.size(), 1);
}

// Counted from the first check at 0 s: the call at 299 s is skipped, the forced one at 299 s runs
// and restarts the interval, the call at 598 s is again 299 s after it and is skipped, and the one
// at 599 s runs.
TEST_F(SettingsPrayerAlerts, VoiceCheckRunsAtMostOnceInFiveMinutes) {
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    auto& voices = registerFake<AdhanVoiceInstaller, FakeVoices>();
    voices.answer = true;

    QCoro::waitFor(s().ensureChosenAdhanVoices());
    ASSERT_EQ(voices.ensureCalls.size(), 1);
    // One id per prayer in the order fajr, dhuhr, asr, maghrib, isha. Repeated ids are passed on,
    // so an installer has to cope with the same voice appearing several times in one call.
    EXPECT_EQ(voices.ensureCalls[0], (QStringList{"adhan_malmo_fajr", "adhan_beautiful", "adhan_beautiful",
                                                  "adhan_beautiful", "adhan_beautiful"}));
    EXPECT_EQ(replanner->count("replan"), 1);  // something new was installed

    clock.advanceSecs(299);
    QCoro::waitFor(s().ensureChosenAdhanVoices());
    EXPECT_EQ(voices.ensureCalls.size(), 1);
    QCoro::waitFor(s().ensureChosenAdhanVoices(/*force=*/true));
    EXPECT_EQ(voices.ensureCalls.size(), 2);
    clock.advanceSecs(299);
    QCoro::waitFor(s().ensureChosenAdhanVoices());
    EXPECT_EQ(voices.ensureCalls.size(), 2);  // the forced run counts too
    clock.advanceSecs(1);
    QCoro::waitFor(s().ensureChosenAdhanVoices());
    EXPECT_EQ(voices.ensureCalls.size(), 3);  // exactly 300 s goes ahead

    // The installer still runs here because of the force flag, but it reports nothing new, so no
    // replan is requested.
    voices.answer = false;
    replanner->calls.clear();
    QCoro::waitFor(s().ensureChosenAdhanVoices(true));
    EXPECT_TRUE(replanner->calls.isEmpty());
}

TEST_F(SettingsPrayerAlerts, VibrationReplansTheRemindersFirst) {
    QStringList order;
    // Registered after the loading in SetUp, so nothing that loading hands to a planner can end up
    // in the log.
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    planner.sharedLog = &order;
    replanner->calls.clear();
    QCoro::waitFor(s().setVibrationEnabled(false));
    order += replanner->calls;
    EXPECT_EQ(order, (QStringList{"adhkar", "replan"}));
    EXPECT_EQ(prefs::readBool(reread(), "vibration_enabled"), false);
}

// An error in the re-planning must not undo or hide the change: the setter ends normally, the
// value stays in the observable and in the store, and the error text goes to the debug output.
TEST_F(SettingsPrayerAlerts, FailedReplanDoesNotReachTheCaller) {
    replanner->failReplan = true;
    // Has to exist before the setter runs, or the message would be gone by the time it is looked
    // for.
    DebugCapture debug;
    EXPECT_NO_THROW(QCoro::waitFor(s().setAdhanShort(true)));
    EXPECT_TRUE(s().adhanShort.value());
    EXPECT_EQ(prefs::readBool(reread(), "duviz_short"), true);
    EXPECT_TRUE(debug.contains("planning broke"));
}

TEST_F(SettingsPrayerAlerts, WithoutAControllerValuesAreStillKept) {
    // Both groups are fetched before the registry is cleared. The shared pointers keep them alive
    // afterwards, when a lookup could no longer find them.
    const std::shared_ptr<AppearanceSettings> look = Registry::instance().findShared<AppearanceSettings>();
    const std::shared_ptr<PrayerAlertSettings> kept = Registry::instance().findShared<PrayerAlertSettings>();
    // From here on the setters find no replanner or other service. They must treat a missing
    // collaborator as nothing to do and still write their keys.
    Registry::instance().clear();
    QCoro::waitFor(kept->setIqamahMinutesForPrayer(PrayerName::fajr, 15));
    QCoro::waitFor(kept->setPreAdhanMinutesForJumuah(90));
    QCoro::waitFor(look->setHijriCorrection(-1));
    EXPECT_EQ(prefs::readInt(reread(), "iqamah_minutes_fajr"), 15);
    EXPECT_EQ(prefs::readInt(reread(), "pre_duviz_minutes_jumuah"), 90);
    EXPECT_EQ(prefs::readInt(reread(), "hijri_correction"), -1);
}

// ----- appearance next to the prayer alerts

class SettingsAppearance : public SettingsFixture {};

// Checks the order of requests across two settings groups that share one replanner. The fakes are
// registered before loading, and the list is cleared after it to drop what loading requested.
TEST_F(SettingsAppearance, ControllerAndBadgeEffects) {
    auto& replanner = registerFake<SettingsReplanner, RecordingReplanner>();
    auto& badges = registerFake<NewFeatureMarker, RecordingBadges>();
    loaded();
    replanner.calls.clear();
    QCoro::waitFor(appearance().setHijriCorrection(2));
    appearance().setUse24HourFormat(false);
    appearance().setPrayerLaAccentColor(0xFF112233);
    QCoro::waitFor(alerts().setFirstFajrEnabled(true));
    // The Hijri correction gives the first two entries, the two plain setters after it add a
    // single "widgets" between them, and the first fajr switch gives the last two.
    EXPECT_EQ(replanner.calls, (QStringList{"hijri:2", "refreshDays", "widgets", "refreshFirstFajr", "replan"}));
    EXPECT_EQ(badges.opened, (QStringList{"prayer.firstFajr"}));
    auto disk = reread();
    // The colour is 4279312947, above the signed 32-bit maximum of 2147483647, so it needs a wider
    // integer on its way through the store to stay positive.
    EXPECT_EQ(prefs::readInt(disk, "prayer_la_accent_color"), 0xFF112233);
    EXPECT_EQ(prefs::readBool(disk, "use_24_hour_format"), false);
}

}  // namespace
