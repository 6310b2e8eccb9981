#include "app/test_support/assembled_app.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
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
#include <QJsonArray>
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

    // A voice the user downloaded, with the catalogue it came from, in the
    // voices folder under its earlier name.
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(kVoiceAudio, QCryptographicHash::Sha256).toHex());
    const QJsonObject entry{
        {"id", "old_voice"},
        {"name", "Old voice"},
        {"seconds", 120},
        {"audio",
         QJsonObject{{"file", "old_voice/adhan.mp3"}, {"bytes", kVoiceAudio.size()}, {"sha256", sha.toUpper()}}}};
    writeFile(voicesFolder() + QStringLiteral("/catalog.json"),
              QJsonDocument(QJsonObject{{"version", 1}, {"voices", QJsonArray{entry}}}).toJson());
    writeFile(voicesFolder() + QStringLiteral("/old_voice/adhan.mp3"), kVoiceAudio);
    writeFile(voicesFolder() + QStringLiteral("/installed.json"),
              QJsonDocument(QJsonObject{{"old_voice", QJsonObject{{"audio", "old_voice/adhan.mp3"}, {"sha256", sha}}}})
                  .toJson());

    // The study database copied out under its versioned file name.
    QDir().mkpath(Sqlite::databasesPath());
    fixtures::buildDatabaseFromFile(
        QDir(Sqlite::databasesPath()).filePath(QStringLiteral("divuvaveza_db_v8-divuvaveza_data.db")),
        QStringLiteral("data/study/study_fixture.sql"));
}

TEST(EarlierProfile, OpensWithEveryAdhanDhikrAndStudySettingAsItWas) {
    QJsonObject earlier;
    const auto lay = [&earlier](Preferences& p) {
        writeEarlierProfile(p);
        earlier = QJsonDocument::fromJson(readFile(p.filePath())).object().value("values").toObject();
    };
    AssembledApp app(AssembledApp::Options{.preferences = lay});
    ASSERT_TRUE(app.untilHome());
    awaitTask(app.settings().ready());
    auto& s = app.settings<ReminderSettings>();
    auto& alerts = app.settings<PrayerAlertSettings>();

    EXPECT_EQ(alerts.adhanSoundByPrayer.value().value(PrayerName::dhuhr), QStringLiteral("old_voice"));
    EXPECT_TRUE(alerts.adhanShort.value());
    EXPECT_FALSE(alerts.fajrAdhanWithSubh.value());
    EXPECT_EQ(alerts.adhanVolumePercent.value(), 40);
    EXPECT_EQ(alerts.preAdhanMinutesForJumuah(), 90);
    EXPECT_EQ(alerts.preAdhanMinutesForPrayer(PrayerName::asr), 25);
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
    const QString audio = voicesFolder() + QStringLiteral("/old_voice/adhan.mp3");
    EXPECT_EQ(voices.localFor(QStringLiteral("old_voice"))->audioPath, audio);
    EXPECT_EQ(alerts.playableAdhanSoundForPrayer(PrayerName::dhuhr).filePath, audio);

    // The study database is found under its versioned name and opened (no
    // database ships with the build, so nothing else could answer).
    EXPECT_FALSE(awaitTask(StudyExtrasRepository::instance().ahkam(2, 5)).isEmpty());
    EXPECT_EQ(StudyExtrasDb::instance().state(), StudyExtrasDb::State::open);

    // The earlier keys still hold what they held, and nothing was stored
    // again under another name.
    AssembledApp::pump(200);
    const QJsonObject values =
        QJsonDocument::fromJson(readFile(app.scope.prefs.filePath())).object().value("values").toObject();
    for (const char* key : {"duviz_sound_dhuhr", "duviz_short", "fajr_duviz_with_subh", "duviz_volume_percent",
                            "pre_duviz_minutes_jumuah", "pre_duviz_minutes_asr", "doziv_reminder_enabled_subhan_allah",
                            "doziv_reminder_frequency_subhan_allah", "mac_sidebar_collapsed"}) {
        ASSERT_TRUE(earlier.contains(QLatin1String(key))) << key;
        EXPECT_EQ(values.value(QLatin1String(key)), earlier.value(QLatin1String(key))) << key;
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_FALSE(it.key().contains(QLatin1String("adhan")) || it.key().contains(QLatin1String("dhikr")) ||
                     it.key().contains(QLatin1String("desktop_sidebar")))
            << it.key().toStdString();
}

}  // namespace
