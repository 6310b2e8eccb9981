/*
 * Checks the fixed sound lists, the per-prayer choices and defaults, and the steps that turn a
 * chosen sound into a playable one. The tests pin sizes, positions and ids, so adding or
 * reordering a sound in the lists means updating the numbers here. Catalogue voices are
 * process-wide state, which the fixture empties after each test. Resolving runs in two steps:
 * playableAdhanSound first swaps in a file or an announcement, then adhanSoundForScheduledSlot may
 * turn that announcement into the Friday one.
 */
#include "core/constants/adhan_sounds.h"

#include <gtest/gtest.h>

namespace {

using namespace AdhanSounds;

// Keeps list order and duplicates, so callers can compare prefixes and count how often an id
// occurs.
QStringList ids(const QList<AdhanSoundOption>& list) {
    QStringList out;
    for (const auto& o : list) out.append(o.id);
    return out;
}

class AdhanSoundCatalog : public ::testing::Test {
protected:
    // Without this reset, voices set by one test would still be merged into the lists that later
    // tests measure.
    void TearDown() override { setCatalogAdhanVoices({}); }
};

TEST_F(AdhanSoundCatalog, ListsHaveTheirFixedShape) {
    EXPECT_EQ(toneReminderSounds().size(), 15);
    // The sums spell out the blocks a list is joined from; the closing 15 is the size of the tone
    // list, so a new tone changes all four totals.
    EXPECT_EQ(beforeAthanReminderSounds().size(), 1 + 7 + 15);
    EXPECT_EQ(shurouqReminderSounds().size(), 2 + 15);
    EXPECT_EQ(iqamahReminderSounds().size(), 1 + 2 + 6 + 15);
    EXPECT_EQ(ids(shurouqReminderSounds()).mid(0, 3), (QStringList{"silent", "system_notification", "ring1"}));
    EXPECT_EQ(ids(iqamahReminderSounds()).mid(0, 4), (QStringList{"silent", "eqama1", "eqama2", "after_prayer_fajr"}));

    const AdhanSoundOption& bird = toneReminderSounds()[11];
    EXPECT_EQ(bird.id, "bird");
    EXPECT_EQ(bird.label, "عصفور");
    EXPECT_EQ(bird.assetPath, QString("assets/audio/notification/bird.mp3"));
    EXPECT_EQ(bird.soundResource, QString("bird"));
    EXPECT_EQ(bird.durationSeconds, 3.58);
    EXPECT_EQ(fajrAlarm().assetPath, QString("assets/audio/notification/fajr_alarm.mp3"));
}

TEST_F(AdhanSoundCatalog, SilenceIsOnlyTheSoundlessOption) {
    EXPECT_TRUE(silent().isSilent());
    EXPECT_FALSE(systemNotification().isSilent());
    EXPECT_TRUE(systemNotification().usesSystemNotificationSound());
    for (const auto& v : builtInAdhanVoices()) EXPECT_FALSE(v.toOption().isSilent()) << v.id.toStdString();
    for (const auto& o : iqamahReminderSounds().mid(1)) EXPECT_FALSE(o.isSilent()) << o.id.toStdString();
    // The copy loses only its sound resource and keeps its other fields, yet counts as silent: for
    // a tone, a remaining asset path is not enough to make it audible.
    AdhanSoundOption halfMade = toneReminderSounds()[0];
    halfMade.soundResource.reset();
    EXPECT_TRUE(halfMade.isSilent());
}

// The 13 built-ins split into 10 normal voices and 3 for fajr only. The normal list is silent plus
// 10, so 11. The fajr list drops adhan_2 in favour of its fajr version, leaving 12 voices, and
// adds silent and the alarm, so 14.
TEST_F(AdhanSoundCatalog, VoiceListsWithAndWithoutACatalogue) {
    EXPECT_EQ(adhanVoices().size(), 13);
    const auto normal = normalAdhanSounds();
    const auto fajr = fajrAdhanSounds();
    EXPECT_EQ(normal.size(), 11);
    // Asserted rather than expected, because last() further down needs a list that is not empty.
    ASSERT_EQ(fajr.size(), 14);
    EXPECT_EQ(ids(fajr).mid(0, 4), (QStringList{"silent", "adhan_2_fajr", "heya_salah", "heya_falah"}));
    EXPECT_FALSE(ids(fajr).contains("adhan_2"));  // its fajr version stands in for it
    EXPECT_EQ(fajr.last().id, "fajr_alarm");
    EXPECT_EQ(builtInAdhanVoices()[10].name, builtInAdhanVoices()[1].name + " (فجر)");

    // Reuses a built-in id, so it must replace that voice instead of appearing beside it.
    AdhanVoiceInfo replacement{"adhan_3", "أذان جديد", std::nullopt, 100.0, 10.0, false, std::nullopt};
    AdhanVoiceInfo added{"extra", "إضافي", std::nullopt, 50.0, std::nullopt, false, QString("not_listed")};
    setCatalogAdhanVoices({replacement, added});
    const auto voices = adhanVoices();
    // Two catalogue voices plus the 12 built-ins whose ids are still free; adhan_3 is counted
    // once.
    EXPECT_EQ(voices.size(), 14);
    EXPECT_EQ(voices[0], replacement);
    EXPECT_EQ(ids(normalAdhanSounds()).count("adhan_3"), 1);
    EXPECT_EQ(normalAdhanSounds()[1].label, "أذان جديد");
    EXPECT_TRUE(ids(fajrAdhanSounds()).contains("extra"));  // its fajr version is not available
}

TEST_F(AdhanSoundCatalog, AdhanChoicesAndDefaultsPerPrayer) {
    const auto maghrib = adhanSoundsForPrayer(PrayerName::maghrib, true);
    EXPECT_EQ(maghrib[0].id, "silent");
    EXPECT_EQ(maghrib[1].id, "on_prayer");
    EXPECT_EQ(maghrib[1].assetPath, QString("assets/audio/notification/on_prayer_maghrib.mp3"));
    // The 11 normal entries plus the announcement, which is put in right after silent. Shurouq has
    // no announcement and so gets the plain normal list.
    EXPECT_EQ(maghrib.size(), 12);
    EXPECT_EQ(adhanSoundsForPrayer(PrayerName::shurouq, true), normalAdhanSounds());
    // With the fajr voices on, the 14 fajr entries plus the announcement; with them off, the 11
    // normal entries plus the announcement.
    EXPECT_EQ(adhanSoundsForPrayer(PrayerName::fajr, true).size(), 15);
    EXPECT_EQ(adhanSoundsForPrayer(PrayerName::fajr, false).size(), 12);

    struct Row {
        PrayerName prayer;
        const char *adhan, *before, *after;
    };
    const Row rows[] = {
        {PrayerName::fajr, "adhan_malmo_fajr", "before_prayer_fajr", "after_prayer_fajr"},
        {PrayerName::shurouq, "system_notification", "system_notification", "short_sound"},
        {PrayerName::isha, "adhan_beautiful", "before_prayer_isha", "after_prayer_isha"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(defaultAdhanSoundForPrayer(r.prayer).id, r.adhan);
        EXPECT_EQ(beforeDefaultForPrayer(r.prayer).id, r.before);
        EXPECT_EQ(afterDefaultForPrayer(r.prayer).id, r.after);
    }
    // The defaults are recordings, never the spoken announcement; with the
    // fajr voices off, fajr gets the normal recording.
    EXPECT_TRUE(defaultAdhanSoundForPrayer(PrayerName::asr).isDownloadableVoice);
    EXPECT_EQ(defaultAdhanSoundForPrayer(PrayerName::fajr, false).id, "adhan_beautiful");
    EXPECT_EQ(defaultJumuahPreAthanSound().id, "before_prayer_jumaa");
    EXPECT_EQ(defaultJumuahIqamahSound().id, "after_prayer_jumaa");
    EXPECT_EQ(defaultGeneralNotificationSound().id, "short_sound");
    EXPECT_EQ(defaultEveningAdhkarSound().id, "evening_azkar1");
    EXPECT_EQ(defaultSpecialReminderSound("friday_pre_maghrib").id, "jumaa_hour");
    EXPECT_EQ(defaultSpecialReminderSound("midnight").id, "last_third");
    EXPECT_EQ(defaultFastingReminderSound("thursday").id, "thursday_fasting");
    EXPECT_EQ(defaultFastingReminderSound("monday").id, "monday_fasting");
    EXPECT_EQ(defaultFastingReminderSound("white_days").id, "white_days");
}

TEST_F(AdhanSoundCatalog, FridayDhuhrAnnouncesTheFridayPrayer) {
    const QDate friday(2026, 3, 6);
    ASSERT_EQ(friday.dayOfWeek(), Qt::Friday);
    const AdhanSoundOption announcement = announceAdhanSoundFor(PrayerName::dhuhr);
    const AdhanSoundOption tone = toneReminderSounds()[0];

    // The swap needs all three conditions: dhuhr, a Friday, and the announcement as the chosen
    // sound. The checks below break one at a time (Thursday, asr, a tone) and expect the option
    // back unchanged.
    const AdhanSoundOption jumuah = adhanSoundForScheduledSlot(PrayerName::dhuhr, friday, announcement);
    EXPECT_EQ(jumuah.assetPath, QString("assets/audio/notification/on_prayer_jumaa.mp3"));
    EXPECT_EQ(jumuah.durationSeconds, 2.9);
    EXPECT_EQ(adhanSoundForScheduledSlot(PrayerName::dhuhr, friday.addDays(-1), announcement), announcement);
    EXPECT_EQ(adhanSoundForScheduledSlot(PrayerName::asr, friday, announceAdhanSoundFor(PrayerName::asr)),
              announceAdhanSoundFor(PrayerName::asr));
    EXPECT_EQ(adhanSoundForScheduledSlot(PrayerName::dhuhr, friday, tone), tone);

    // A missing voice stands in as the announcement, which then becomes the Friday one.
    const AdhanSoundOption voice = builtInAdhanVoices()[0].toOption();
    // The braces pass an empty std::function. Calling one throws std::bad_function_call, so the
    // resolver has to test it first and treat the voice as not installed.
    const auto playable = playableAdhanSound(voice, {}, PrayerName::dhuhr, false);
    EXPECT_EQ(adhanSoundForScheduledSlot(PrayerName::dhuhr, friday, playable).soundResource,
              QString("on_prayer_jumaa"));
}

TEST_F(AdhanSoundCatalog, PlayableSoundResolvesVoices) {
    const AdhanSoundOption full = builtInAdhanVoices()[1].toOption();        // takbir ends at 14.0
    const AdhanSoundOption shortCall = builtInAdhanVoices()[11].toOption();  // no takbir end
    // The values fill audioPath, iosCut and iosTakbir in that order.
    QMap<QString, AdhanVoiceLocal> installed{
        {full.id, {"/v/full.mp3", QString("full_cut"), QString("full_takbir")}},
        {shortCall.id, {"/v/call.mp3", std::nullopt, std::nullopt}},
    };
    const AdhanVoiceLookup lookup = [&](const QString& id) -> std::optional<AdhanVoiceLocal> {
        if (!installed.contains(id)) return std::nullopt;
        return installed.value(id);
    };

    const auto whole = playableAdhanSound(full, lookup, PrayerName::asr, false);
    EXPECT_EQ(whole.filePath, QString("/v/full.mp3"));
    EXPECT_EQ(whole.soundResource, QString("full_cut"));
    // Tests that the optional is empty, not that it holds zero: the whole recording plays with no
    // stop point.
    EXPECT_FALSE(whole.playUntilSeconds);

    const auto cut = playableAdhanSound(full, lookup, PrayerName::asr, true);
    // The short adhan stops where the takbir ends, so the 14.0 becomes both the stop point and the
    // reported duration, and the takbir cut name is carried along.
    EXPECT_EQ(cut.playUntilSeconds, 14.0);
    EXPECT_EQ(cut.durationSeconds, 14.0);
    EXPECT_EQ(cut.cutSoundName, QString("full_takbir"));

    // Short adhan is on, but a voice without a takbir end has nowhere to stop, so it plays in full
    // and keeps its 21 seconds.
    const auto call = playableAdhanSound(shortCall, lookup, PrayerName::fajr, true);
    EXPECT_EQ(call.filePath, QString("/v/call.mp3"));
    EXPECT_FALSE(call.playUntilSeconds);
    EXPECT_EQ(call.durationSeconds, 21.0);

    const AdhanSoundOption missing = builtInAdhanVoices()[4].toOption();
    EXPECT_EQ(playableAdhanSound(missing, lookup, PrayerName::asr, false).assetPath,
              QString("assets/audio/notification/on_prayer_asr.mp3"));
    // Shurouq has no announcement to fall back on, so the missing voice comes back unchanged.
    EXPECT_EQ(playableAdhanSound(missing, lookup, PrayerName::shurouq, false), missing);
    EXPECT_EQ(playableAdhanSound(toneReminderSounds()[3], lookup, PrayerName::asr, true), toneReminderSounds()[3]);
}

// Percentages are clamped, so -4 gives 0 and can never be mistaken for -1, which is returned only
// when the device volume is followed, whatever the percent.
TEST_F(AdhanSoundCatalog, VolumePayload) {
    EXPECT_EQ(adhanVolumePayload(false, 130), 100);
    EXPECT_EQ(adhanVolumePayload(false, -4), 0);
    EXPECT_EQ(adhanVolumePayload(false, 55), 55);
    EXPECT_EQ(adhanVolumePayload(true, 55), -1);
}

}  // namespace
