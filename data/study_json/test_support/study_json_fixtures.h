#pragma once

#include "platform/compress/compression.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The study JSON fixtures kept beside the data tests, written where the
// program looks for its installed assets, compressed as the program ships
// them.
namespace study_json_fixtures {

inline constexpr const char* kJson = "data/study_json/study_json_fixture.json";
inline constexpr const char* kSayingsSql = "data/study_json/sayings_fixture.sql";

inline QJsonObject section(const char* name) {
    return fixtures::loadJson(QString::fromLatin1(kJson)).object().value(QLatin1String(name)).toObject();
}

inline QByteArray bytesOf(const char* name) { return QJsonDocument(section(name)).toJson(QJsonDocument::Compact); }

// Writes one fixture section as the asset `asset`, gzip- or Brotli-coded by
// its suffix.
inline void writeAsset(const TempDir& root, const char* name, const QString& asset) {
    QByteArray bytes = bytesOf(name);
    if (asset.endsWith(QLatin1String(".gz"))) bytes = Compression::gzip(bytes);
    if (asset.endsWith(QLatin1String(".br"))) bytes = Compression::brotliEncode(bytes);
    root.write(asset, bytes);
}

// Every study JSON asset the stores read.
inline void writeAllAssets(const TempDir& root) {
    writeAsset(root, "mukhtasar_extras", QStringLiteral("assets/data/mukhtasar_extras.json.gz"));
    writeAsset(root, "tanzilat", QStringLiteral("assets/data/tanzilat.json.gz"));
    writeAsset(root, "word_quiz", QStringLiteral("assets/data/word_quiz.json.gz"));
    writeAsset(root, "word_readings", QStringLiteral("assets/data/word_readings.json.gz"));
    writeAsset(root, "asbab", QStringLiteral("assets/data/quran_asbab_al_nuzool.json"));
    writeAsset(root, "mutashabihat", QStringLiteral("assets/data/mutashabihat.json"));
    writeAsset(root, "nuzha", QStringLiteral("assets/data/nuzha_ghilman.json.br"));
}

// The fixture's ayah texts, keyed "surah:ayah".
inline QString verseText(int surah, int ayah) {
    return section("verses").value(QStringLiteral("%1:%2").arg(surah).arg(ayah)).toString();
}

}  // namespace study_json_fixtures
