#include "app/test_support/assembled_app.h"
#include "core/services/settings_controller.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_extras_repository.h"
#include "features/adhan/adhan_voice_store.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

// A profile as the program wrote it before its code took plain names: the
// preference keys, the voices folder and the study database copy keep the
// spelling they were written with, and the assembled program reads them all
// back and leaves them as they were.
namespace {

const QByteArray kVoiceAudio("an adhan recorded by the user's chosen muezzin");

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString voicesFolder() { return QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("duviz_voices")); }

// The keys exactly as the earlier program stored them.
void writeEarlierProfile(Preferences& p) {
    p.setString(QStringLiteral("duviz_sound_dhuhr"), QStringLiteral("old_voice"));
    p.setBool(QStringLiteral("duviz_short"), true);
    p.setBool(QStringLiteral("fajr_duviz_with_subh"), false);
    p.setInt(QStringLiteral("duviz_volume_percent"), 40);
    p.setInt(QStringLiteral("pre_duviz_minutes_jumuah"), 90);
    p.setInt(QStringLiteral("pre_duviz_minutes_asr"), 25);
    p.setBool(QStringLiteral("doziv_reminder_enabled_subhan_allah"), true);
    p.setString(QStringLiteral("doziv_reminder_frequency_subhan_allah"), QStringLiteral("every_15_minutes"));
    p.setBool(QStringLiteral("mac_sidebar_collapsed"), true);

    // A voice the user downloaded, in the voices folder under its old name.
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(kVoiceAudio, QCryptographicHash::Sha256).toHex());
    writeFile(voicesFolder() + QStringLiteral("/old_voice/adhan.mp3"), kVoiceAudio);
    writeFile(voicesFolder() + QStringLiteral("/installed.json"),
              QJsonDocument(QJsonObject{{"old_voice", QJsonObject{{"audio", "old_voice/adhan.mp3"}, {"sha256", sha}}}})
                  .toJson());

    // The study database copied out under its versioned file name.
    fixtures::buildDatabaseFromFile(
        QDir(Sqlite::databasesPath()).filePath(QStringLiteral("divuvaveza_db_v8-divuvaveza_data.db")),
        QStringLiteral("data/study/study_fixture.sql"));
}

TEST(EarlierProfile, OpensWithEveryAdhanDhikrAndStudySettingAsItWas) {
    AssembledApp app(AssembledApp::Options{.preferences = writeEarlierProfile});
    ASSERT_TRUE(app.untilHome());
    const QByteArray before = readFile(app.scope.prefs.filePath());
    SettingsController& s = app.settings();
    awaitTask(s.ready());

    EXPECT_EQ(s.adhanSoundByPrayer.value().value(PrayerName::dhuhr), QStringLiteral("old_voice"));
    EXPECT_TRUE(s.adhanShort.value());
    EXPECT_FALSE(s.fajrAdhanWithSubh.value());
    EXPECT_EQ(s.adhanVolumePercent.value(), 40);
    EXPECT_EQ(s.preAdhanMinutesForJumuah(), 90);
    EXPECT_EQ(s.preAdhanMinutesForPrayer(PrayerName::asr), 25);
    EXPECT_TRUE(s.dhikrReminderEnabledById.value().value(QStringLiteral("subhan_allah")));
    EXPECT_EQ(s.dhikrReminderFrequencyById.value().value(QStringLiteral("subhan_allah")),
              DhikrReminderFrequency::every15Minutes);
    ASSERT_NE(app.shell(), nullptr);
    EXPECT_EQ(app.shell()->sidebarCollapsed(), std::optional<bool>(true));

    // The downloaded voice is still installed and is what the dhuhr adhan plays.
    AdhanVoiceStore& voices = AdhanVoiceStore::instance();
    awaitTask(voices.load());
    EXPECT_TRUE(voices.isInstalled(QStringLiteral("old_voice")));
    ASSERT_TRUE(voices.localFor(QStringLiteral("old_voice")).has_value());
    EXPECT_EQ(voices.localFor(QStringLiteral("old_voice"))->audioPath, voicesFolder() + QStringLiteral("/old_voice/adhan.mp3"));

    // The study database copy is opened where it lies, not copied again.
    EXPECT_FALSE(awaitTask(StudyExtrasRepository::instance().ahkam(2, 5)).isEmpty());
    EXPECT_EQ(StudyExtrasDb::instance().state(), StudyExtrasDb::State::open);

    // Reading wrote nothing: the keys stand as they were, none under another name.
    AssembledApp::pump(200);
    const QByteArray after = readFile(app.scope.prefs.filePath());
    EXPECT_EQ(after, before);
    for (const char* key : {"\"duviz_sound_dhuhr\"", "\"doziv_reminder_enabled_subhan_allah\"",
                            "\"pre_duviz_minutes_jumuah\"", "\"mac_sidebar_collapsed\""})
        EXPECT_TRUE(after.contains(key)) << key;
    for (const char* renamed : {"adhan_sound_", "dhikr_reminder_", "pre_adhan_", "desktop_sidebar"})
        EXPECT_FALSE(after.contains(renamed)) << renamed;
}

}  // namespace
