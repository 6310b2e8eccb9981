#include "core/constants/duviz_sounds.h"

#include <gtest/gtest.h>

namespace {

using namespace DuvizSounds;

QStringList ids(const QList<DuvizSoundOption>& list) {
    QStringList out;
    for (const auto& o : list) out.append(o.id);
    return out;
}

class DuvizSoundCatalog : public ::testing::Test {
protected:
    void TearDown() override { setCatalogDuvizVoices({}); }
};

TEST_F(DuvizSoundCatalog, ListsHaveTheirFixedShape) {
    EXPECT_EQ(toneReminderSounds().size(), 15);
    EXPECT_EQ(beforeAthanReminderSounds().size(), 1 + 7 + 15);
    EXPECT_EQ(shurouqReminderSounds().size(), 2 + 15);
    EXPECT_EQ(iqamahReminderSounds().size(), 1 + 2 + 6 + 15);
    EXPECT_EQ(ids(shurouqReminderSounds()).mid(0, 3), (QStringList{"silent", "system_notification", "ring1"}));
    EXPECT_EQ(ids(iqamahReminderSounds()).mid(0, 4), (QStringList{"silent", "eqama1", "eqama2", "after_prayer_fajr"}));

    const DuvizSoundOption& bird = toneReminderSounds()[11];
    EXPECT_EQ(bird.id, "bird");
    EXPECT_EQ(bird.label, "عصفور");
    EXPECT_EQ(bird.assetPath, QString("assets/audio/notification/bird.mp3"));
    EXPECT_EQ(bird.soundResource, QString("bird"));
    EXPECT_EQ(bird.durationSeconds, 3.58);
    EXPECT_EQ(fajrAlarm().assetPath, QString("assets/audio/notification/fajr_alarm.mp3"));
}

TEST_F(DuvizSoundCatalog, SilenceIsOnlyTheSoundlessOption) {
    EXPECT_TRUE(silent().isSilent());
    EXPECT_FALSE(systemNotification().isSilent());
    EXPECT_TRUE(systemNotification().usesSystemNotificationSound());
    for (const auto& v : builtInDuvizVoices()) EXPECT_FALSE(v.toOption().isSilent()) << v.id.toStdString();
    for (const auto& o : iqamahReminderSounds().mid(1)) EXPECT_FALSE(o.isSilent()) << o.id.toStdString();
    DuvizSoundOption halfMade = toneReminderSounds()[0];
    halfMade.soundResource.reset();
    EXPECT_TRUE(halfMade.isSilent());
}

TEST_F(DuvizSoundCatalog, VoiceListsWithAndWithoutACatalogue) {
    EXPECT_EQ(duvizVoices().size(), 13);
    const auto normal = normalDuvizSounds();
    const auto fajr = fajrDuvizSounds();
    EXPECT_EQ(normal.size(), 11);
    ASSERT_EQ(fajr.size(), 14);
    EXPECT_EQ(ids(fajr).mid(0, 4), (QStringList{"silent", "adhan_2_fajr", "heya_salah", "heya_falah"}));
    EXPECT_FALSE(ids(fajr).contains("adhan_2"));  // its fajr version stands in for it
    EXPECT_EQ(fajr.last().id, "fajr_alarm");
    EXPECT_EQ(builtInDuvizVoices()[10].name, builtInDuvizVoices()[1].name + " (فجر)");

    DuvizVoiceInfo replacement{"adhan_3", "أذان جديد", std::nullopt, 100.0, 10.0, false, std::nullopt};
    DuvizVoiceInfo added{"extra", "إضافي", std::nullopt, 50.0, std::nullopt, false, QString("not_listed")};
    setCatalogDuvizVoices({replacement, added});
    const auto voices = duvizVoices();
    EXPECT_EQ(voices.size(), 14);
    EXPECT_EQ(voices[0], replacement);
    EXPECT_EQ(ids(normalDuvizSounds()).count("adhan_3"), 1);
    EXPECT_EQ(normalDuvizSounds()[1].label, "أذان جديد");
    EXPECT_TRUE(ids(fajrDuvizSounds()).contains("extra"));  // its fajr version is not available
}

TEST_F(DuvizSoundCatalog, AdhanChoicesAndDefaultsPerPrayer) {
    const auto maghrib = duvizSoundsForPrayer(PrayerName::maghrib, true);
    EXPECT_EQ(maghrib[0].id, "silent");
    EXPECT_EQ(maghrib[1].id, "on_prayer");
    EXPECT_EQ(maghrib[1].assetPath, QString("assets/audio/notification/on_prayer_maghrib.mp3"));
    EXPECT_EQ(maghrib.size(), 12);
    EXPECT_EQ(duvizSoundsForPrayer(PrayerName::shurouq, true), normalDuvizSounds());
    EXPECT_EQ(duvizSoundsForPrayer(PrayerName::fajr, true).size(), 15);
    EXPECT_EQ(duvizSoundsForPrayer(PrayerName::fajr, false).size(), 12);

    struct Row {
        PrayerName prayer;
        const char *adhan, *before, *after;
    };
    const Row rows[] = {
        {PrayerName::fajr, "on_prayer", "before_prayer_fajr", "after_prayer_fajr"},
        {PrayerName::shurouq, "system_notification", "system_notification", "short_sound"},
        {PrayerName::isha, "on_prayer", "before_prayer_isha", "after_prayer_isha"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(defaultDuvizSoundForPrayer(r.prayer).id, r.adhan);
        EXPECT_EQ(beforeDefaultForPrayer(r.prayer).id, r.before);
        EXPECT_EQ(afterDefaultForPrayer(r.prayer).id, r.after);
    }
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

TEST_F(DuvizSoundCatalog, FridayDhuhrAnnouncesTheFridayPrayer) {
    const QDate friday(2026, 3, 6);
    ASSERT_EQ(friday.dayOfWeek(), Qt::Friday);
    const DuvizSoundOption announcement = announceDuvizSoundFor(PrayerName::dhuhr);
    const DuvizSoundOption tone = toneReminderSounds()[0];

    const DuvizSoundOption jumuah = duvizSoundForScheduledSlot(PrayerName::dhuhr, friday, announcement);
    EXPECT_EQ(jumuah.assetPath, QString("assets/audio/notification/on_prayer_jumaa.mp3"));
    EXPECT_EQ(jumuah.durationSeconds, 2.9);
    EXPECT_EQ(duvizSoundForScheduledSlot(PrayerName::dhuhr, friday.addDays(-1), announcement), announcement);
    EXPECT_EQ(duvizSoundForScheduledSlot(PrayerName::asr, friday, announceDuvizSoundFor(PrayerName::asr)),
              announceDuvizSoundFor(PrayerName::asr));
    EXPECT_EQ(duvizSoundForScheduledSlot(PrayerName::dhuhr, friday, tone), tone);

    // A missing voice stands in as the announcement, which then becomes the Friday one.
    const DuvizSoundOption voice = builtInDuvizVoices()[0].toOption();
    const auto playable = playableDuvizSound(voice, {}, PrayerName::dhuhr, false);
    EXPECT_EQ(duvizSoundForScheduledSlot(PrayerName::dhuhr, friday, playable).soundResource,
              QString("on_prayer_jumaa"));
}

TEST_F(DuvizSoundCatalog, PlayableSoundResolvesVoices) {
    const DuvizSoundOption full = builtInDuvizVoices()[1].toOption();    // takbir ends at 14.0
    const DuvizSoundOption shortCall = builtInDuvizVoices()[11].toOption();  // no takbir end
    QMap<QString, DuvizVoiceLocal> installed{
        {full.id, {"/v/full.mp3", QString("full_cut"), QString("full_takbir")}},
        {shortCall.id, {"/v/call.mp3", std::nullopt, std::nullopt}},
    };
    const DuvizVoiceLookup lookup = [&](const QString& id) -> std::optional<DuvizVoiceLocal> {
        if (!installed.contains(id)) return std::nullopt;
        return installed.value(id);
    };

    const auto whole = playableDuvizSound(full, lookup, PrayerName::asr, false);
    EXPECT_EQ(whole.filePath, QString("/v/full.mp3"));
    EXPECT_EQ(whole.soundResource, QString("full_cut"));
    EXPECT_FALSE(whole.playUntilSeconds);

    const auto cut = playableDuvizSound(full, lookup, PrayerName::asr, true);
    EXPECT_EQ(cut.playUntilSeconds, 14.0);
    EXPECT_EQ(cut.durationSeconds, 14.0);
    EXPECT_EQ(cut.cutSoundName, QString("full_takbir"));

    const auto call = playableDuvizSound(shortCall, lookup, PrayerName::fajr, true);
    EXPECT_EQ(call.filePath, QString("/v/call.mp3"));
    EXPECT_FALSE(call.playUntilSeconds);
    EXPECT_EQ(call.durationSeconds, 21.0);

    const DuvizSoundOption missing = builtInDuvizVoices()[4].toOption();
    EXPECT_EQ(playableDuvizSound(missing, lookup, PrayerName::asr, false).assetPath,
              QString("assets/audio/notification/on_prayer_asr.mp3"));
    EXPECT_EQ(playableDuvizSound(missing, lookup, PrayerName::shurouq, false), missing);
    EXPECT_EQ(playableDuvizSound(toneReminderSounds()[3], lookup, PrayerName::asr, true), toneReminderSounds()[3]);
}

TEST_F(DuvizSoundCatalog, VolumePayload) {
    EXPECT_EQ(duvizVolumePayload(false, 130), 100);
    EXPECT_EQ(duvizVolumePayload(false, -4), 0);
    EXPECT_EQ(duvizVolumePayload(false, 55), 55);
    EXPECT_EQ(duvizVolumePayload(true, 55), -1);
}

}  // namespace
