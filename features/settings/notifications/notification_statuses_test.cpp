/*
 * Checks the texts and counts that the notification screens show, by setting values on the
 * fixture's settings and comparing the exact Arabic strings. The tests on the fixture write to the
 * alert and reminder settings and then read a summary, so the order of steps within a test
 * matters: later checks build on values left by earlier ones. The label tests need no settings
 * object, since their functions take plain arguments, and they expect Western digits. Tables of
 * cases hold the boundaries where a wording changes.
 */
#include "features/settings/notifications/notification_statuses.h"

#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds one helper to the shared fixture, whose alerts, reminders and appearance members the tests
// below change in place.
class NotificationStatuses : public PrayerTimesFixture {
protected:
    // Replaces the whole map in one set, so nothing from an earlier case remains. The numbers go
    // by position in kAllPrayerNames, and the list must hold at least six of them.
    void setSix(Observable<QMap<PrayerName, int>>& map, QList<int> six) {
        QMap<PrayerName, int> m;
        for (int i = 0; i < 6; ++i) m.insert(kAllPrayerNames[i], six[i]);
        map.set(m);
    }
};

TEST_F(NotificationStatuses, SlotCountsAndTheirStatuses) {
    PrayerAlertSettings& a = *alerts;
    struct Case {
        const char* name;
        QList<int> six;
        int friday;
        QString status;
    };
    // The number shown is a count of slots, not of minutes: Friday alone at 120 gives 1, and six
    // slots plus Friday at 1 give 7. Zero and negative minutes both count as off, and a count of 0
    // is worded as "not enabled" and not as a number.
    const Case cases[] = {
        {"all off", {0, 0, 0, 0, 0, 0}, 0, QStringLiteral("غير مفعّل")},
        {"Friday alone", {0, 0, 0, 0, 0, 0}, 120, QStringLiteral("1 تنبيهات")},
        {"three slots", {5, 0, 5, 0, 10, 0}, 0, QStringLiteral("3 تنبيهات")},
        {"every slot", {5, 5, 5, 5, 10, 10}, 1, QStringLiteral("7 تنبيهات")},
        {"negative counts as off", {-5, 0, 0, 0, 0, 0}, -1, QStringLiteral("غير مفعّل")},
    };
    // The same minutes go into the pre-adhan and the iqamah settings, so one expected text serves
    // both summaries. The iqamah half also relies on the fixture's iqama times being above 0, or
    // the last positive case could not reach 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSix(a.preAdhanMinutesByPrayer, c.six);
        a.preAdhanMinutesJumuah.set(c.friday);
        setSix(a.iqamahMinutesByPrayer, c.six);
        a.iqamahMinutesJumuah.set(c.friday);
        EXPECT_EQ(NotificationStatus::beforeAthanSummary(a), c.status);
        EXPECT_EQ(NotificationStatus::afterAthanSummary(a), c.status);
    }
    // A prayer's iqamah alert comes at its iqamah time: without one there is
    // no alert to count, whatever its switch; shurouq's has its own minutes.
    setSix(a.iqamahMinutesByPrayer, {5, 5, 5, 5, 10, 10});
    // Seven reminders are switched on here, then Friday and isha lose their iqama time, which
    // leaves 7 - 2 = 5.
    a.iqamahMinutesJumuah.set(1);
    a.iqamaTimeMinutesJumuah.set(0);
    // This is a copy of the map. The change to isha takes effect when the copy is set back.
    auto times = a.iqamaTimeMinutesByPrayer.value();
    times[PrayerName::isha] = 0;
    a.iqamaTimeMinutesByPrayer.set(times);
    EXPECT_EQ(NotificationStatus::afterAthanSummary(a), QStringLiteral("5 تنبيهات"));
    EXPECT_EQ(NotificationStatus::activeIqamahSlotCount(a), 5);
    setSix(a.preAdhanMinutesByPrayer, {5, 5, 5, 5, 10, 10});
    a.preAdhanMinutesJumuah.set(120);
    // The count is again six slots plus Friday, now drawn with the other digits, which shows that
    // the summary reads the digit setting when it is called.
    appearance->useEasternNumerals.set(true);
    EXPECT_EQ(NotificationStatus::beforeAthanSummary(a), QStringLiteral("٧ تنبيهات"));
}

TEST_F(NotificationStatuses, MasterOtherDhikrAndOccasionStatuses) {
    ReminderSettings& s = *reminders;
    PrayerAlertSettings& a = *alerts;
    // The total of 7 is the six slots and Friday. Turning shurouq off lowers the first number and
    // leaves the total as it is.
    EXPECT_EQ(NotificationStatus::masterSummary(a), QStringLiteral("7 من 7 عند الأذان"));
    a.notifShurouq.set(false);
    EXPECT_EQ(NotificationStatus::masterSummary(a), QStringLiteral("6 من 7 عند الأذان"));
    // The main switch wins over the count: six slots are still on here, yet the line says that
    // alerts are stopped.
    a.notificationsEnabled.set(false);
    EXPECT_EQ(NotificationStatus::masterSummary(a), QStringLiteral("التنبيهات متوقفة حالياً"));

    // Fresh defaults have the khatma, last-third and Friday reminders on.
    EXPECT_EQ(NotificationStatus::otherSummary(s), QStringLiteral("مفعّلة"));
    // The three flags that start on must all go off before the "stopped" text can be checked, as
    // one flag left on is enough for "on".
    for (auto* flag :
         {&s.khatmaReminderEnabled, &s.lastThirdOfNightReminderEnabled, &s.fridayPreMaghribReminderEnabled})
        flag->set(false);
    EXPECT_EQ(NotificationStatus::otherSummary(s), QStringLiteral("متوقفة"));
    // With the flags off, a single custom notification turns the status on again, even one with no
    // days listed.
    s.customNotifications.set({CustomNotificationModel{"1", "ورد", "اقرأ", "21:00", {}}});
    EXPECT_EQ(NotificationStatus::otherSummary(s), QStringLiteral("مفعّلة"));

    EXPECT_EQ(NotificationStatus::dhikrRemindersSummary(s), QStringLiteral("متوقفة"));
    // Ids stored with false are not counted, so three entries give 2.
    s.dhikrReminderEnabledById.set({{"subhan_allah", true}, {"astaghfirullah", true}, {"alhamdulillah", false}});
    EXPECT_EQ(NotificationStatus::dhikrRemindersSummary(s), QStringLiteral("2 أذكار"));

    struct Occasions {
        bool enabled;
        QSet<QString> off;
        QString status;
    };
    // With nothing disabled the text is plain "on" and not 13 of 13. An unknown id in the disabled
    // set is ignored: two ids, one of them real, give 13 - 1 = 12. When the main flag is off, the
    // set has no effect on the text.
    const Occasions occasions[] = {
        {true, {}, QStringLiteral("مفعّلة")},
        {true, {"ashura"}, QStringLiteral("12 من 13")},
        {true, {"ashura", "not_an_occasion"}, QStringLiteral("12 من 13")},
        {false, {}, QStringLiteral("متوقفة")},
        {false, {"ashura", "arafah"}, QStringLiteral("متوقفة")},
    };
    for (const Occasions& c : occasions) {
        s.occasionRemindersEnabled.set(c.enabled);
        s.disabledOccasionIds.set(c.off);
        EXPECT_EQ(NotificationStatus::occasionsSummary(s), c.status) << c.off.size();
    }
}

TEST(NotificationLabels, CountsNotesAndMinutes) {
    struct Voices {
        int n;
        QString text;
    };
    // The cases sit on the edges of the Arabic count forms: 1 and 2 have words without a digit, 3
    // to 10 take the plural, and 0 and 11 take the singular form. 104 guards against choosing the
    // form by the last two digits, which would give the plural.
    for (const Voices& c : {Voices{0, "0 صوتًا متاحًا."}, Voices{1, "صوت واحد متاح."}, Voices{2, "صوتان متاحان."},
                            Voices{3, "3 أصوات متاحة."}, Voices{10, "10 أصوات متاحة."}, Voices{11, "11 صوتًا متاحًا."},
                            Voices{104, "104 صوتًا متاحًا."}})
        EXPECT_EQ(NotificationStatus::voicesAvailable(c.n), c.text) << c.n;

    struct Note {
        const char* name;
        bool installed;
        std::optional<double> progress;
        bool failed;
        std::optional<qint64> size;
        std::optional<QString> note;
    };
    // The cases fix an order of precedence: installed hides everything, a progress value beats a
    // failure, and a failure beats the size. Progress 0.0 is a started download and differs from
    // no progress at all. 0.456 is rounded to 46, and 3355443 / 1048576 is just under 3.2.
    const Note notes[] = {
        {"installed", true, 0.5, true, 100, std::nullopt},
        {"starting", false, 0.0, false, 3355443, QStringLiteral("جارٍ التنزيل… 0٪")},
        {"running", false, 0.456, true, 3355443, QStringLiteral("جارٍ التنزيل… 46٪")},
        {"failed", false, std::nullopt, true, 3355443, QStringLiteral("تعذّر التنزيل. اضغط لإعادة المحاولة.")},
        {"with size", false, std::nullopt, false, 3355443, QStringLiteral("يُنزَّل مرة واحدة · 3.2 م.ب")},
        {"without size", false, std::nullopt, false, std::nullopt, QStringLiteral("يُنزَّل مرة واحدة")},
    };
    for (const Note& c : notes)
        EXPECT_EQ(NotificationStatus::voiceDownloadNote(c.installed, c.progress, c.failed, c.size), c.note) << c.name;

    struct Minutes {
        int m;
        QString silence;
        QString iqama;
        QString iqamaHeading;
    };
    // 0 has its own wording in each of the three labels. 10 and 15 lie on the two sides of the
    // change of the word for minutes in the silence label, while the iqama labels keep one form.
    const Minutes minutes[] = {
        {0, "لا يُسكت", "بدون", "بدون إقامة"},
        {10, "10 دقائق", "بعد الأذان بـ 10 د", "الإقامة بعد الأذان بـ 10 د"},
        {15, "15 دقيقة", "بعد الأذان بـ 15 د", "الإقامة بعد الأذان بـ 15 د"},
    };
    for (const Minutes& c : minutes) {
        EXPECT_EQ(NotificationStatus::silenceMinutesLabel(c.m), c.silence);
        EXPECT_EQ(NotificationStatus::iqamaTimeValue(c.m), c.iqama);
        EXPECT_EQ(NotificationStatus::iqamaWheelHeading(c.m), c.iqamaHeading);
    }
    EXPECT_EQ(NotificationStatus::wheelHeading(20), QStringLiteral("التنبيه مضبوط على 20 د"));
}

TEST(NotificationLabels, DaysFridayMappingsAndTimes) {
    EXPECT_EQ(NotificationStatus::customDaysText({}), QStringLiteral("يومياً"));
    // Friday comes before Monday because the stored order is kept and not sorted.
    EXPECT_EQ(NotificationStatus::customDaysText({5, 1}), QStringLiteral("الجمعة، الإثنين"));
    // Day 9 has no name and adds an empty piece, so the separator after Sunday stays in the text.
    EXPECT_EQ(NotificationStatus::customDaysText({7, 9}), QStringLiteral("الأحد، "));

    const AdhanSoundOption dhuhrBefore = AdhanSounds::beforeDefaultForPrayer(PrayerName::dhuhr);
    // Stops the test if dhuhr's default is another sound, since the comparison with the Friday
    // default below would then prove nothing.
    ASSERT_EQ(dhuhrBefore.soundResource, QStringLiteral("before_prayer_dhuhr"));
    EXPECT_EQ(NotificationStatus::preAthanSoundForJumuahDisplay(dhuhrBefore),
              AdhanSounds::defaultJumuahPreAthanSound());
    const AdhanSoundOption dhuhrAfter = AdhanSounds::afterDefaultForPrayer(PrayerName::dhuhr);
    ASSERT_EQ(dhuhrAfter.soundResource, QStringLiteral("after_prayer_dhuhr"));
    EXPECT_EQ(NotificationStatus::iqamahSoundForJumuahDisplay(dhuhrAfter), AdhanSounds::defaultJumuahIqamahSound());
    // Sounds other than dhuhr's own come back unchanged: a tone stays that tone, and silence stays
    // silence.
    const AdhanSoundOption tone = AdhanSounds::toneReminderSounds().first();
    EXPECT_EQ(NotificationStatus::preAthanSoundForJumuahDisplay(tone), tone);
    EXPECT_EQ(NotificationStatus::preAthanSoundForJumuahDisplay(AdhanSounds::silent()), AdhanSounds::silent());

    struct Parse {
        const char* text;
        int fallback;
        bool clamp;
        int hour, minute;
    };
    // The fallback stands in for the hour, while a missing or bad minute becomes 0. So ":30" with
    // 20 gives 20:30, "06" gives 6:00 and "x:y" with 8 gives 8:00. Clamping turns 25:70 into
    // 23:59.
    const Parse parses[] = {
        {"25:70", 7, true, 23, 59}, {"abc", 7, true, 7, 0},  {"19:05", 8, false, 19, 5},
        {":30", 20, false, 20, 30}, {"06", 20, false, 6, 0}, {"x:y", 8, false, 8, 0},
    };
    for (const Parse& c : parses) {
        const auto hm = NotificationStatus::parseHourMinute(QString::fromLatin1(c.text), c.fallback, c.clamp);
        EXPECT_EQ(hm.hour, c.hour) << c.text;
        EXPECT_EQ(hm.minute, c.minute) << c.text;
    }
    // Both parts are padded to two digits.
    EXPECT_EQ(NotificationStatus::hourMinuteText(7, 5), QStringLiteral("07:05"));
}

}  // namespace
