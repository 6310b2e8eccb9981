#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

enum class QuranAudioType { surahWithAyahTimestamps, surahOnly };

QString quranAudioTypeName(QuranAudioType type);

struct LocalSurahAudio;

// Size and short hash of the current recording of one surah, as a
// catalogue names it.
struct SurahAudioIdentity {
    qint64 bytes = 0;
    std::optional<QString> md5;

    bool operator==(const SurahAudioIdentity&) const = default;

    QString token() const;
    QString toString() const { return QStringLiteral("SurahAudioIdentity(") + token() + QLatin1Char(')'); }

    // Whether a downloaded copy is no longer this recording. The one rule
    // for every caller: a copy recorded as downloaded for this identity is
    // current; otherwise it is outdated when its size differs, or when both
    // sides know a hash and the hashes differ.
    bool isOutdatedCopy(const LocalSurahAudio& local) const;

    static std::optional<SurahAudioIdentity> fromToken(const QJsonValue& value);
    static std::optional<SurahAudioIdentity> fromToken(const QString& text);
    static QString encodeList(const QMap<int, SurahAudioIdentity>& identities);
    static QMap<int, SurahAudioIdentity> parseList(const QJsonValue& value);
};

// A short hash as catalogues and records carry it: 4 to 64 hexadecimal
// digits, lower-cased; none when the text is not one.
std::optional<QString> surahAudioHashOf(const QString& text);

// One recording of the whole Quran (or part of it) by one reciter.
struct Recitation {
    QString id;
    QString reciterId;
    QString riwayah;
    QuranAudioType audioType = QuranAudioType::surahOnly;
    QString source = QStringLiteral("MP3Quran");
    QString server;
    QString filePattern = QStringLiteral("{SURAH_3_DIGITS}.mp3");
    QMap<int, int> ayahCounts;
    std::optional<QString> arabicName;
    std::optional<QString> englishName;
    std::optional<qint64> mp3quranReciterId;
    std::optional<qint64> timingReadId;
    std::optional<QString> wordTimingSlug;
    QSet<int> availableSurahs;
    std::optional<QString> imageUrl;
    bool tafsir = false;
    QMap<int, QString> surahFiles;
    QMap<int, SurahAudioIdentity> surahAudio;

    bool operator==(const Recitation&) const = default;

    bool hasSurah(int surah) const;
    bool isIncomplete() const { return !availableSurahs.isEmpty() && availableSurahs.size() < 114; }
    std::optional<int> ayahCountForSurah(int surah) const;
    bool hasAyahTimings() const;

    static std::optional<Recitation> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};

// The catalogue label of the maker's own recordings.
inline const QString kSelfHostedRecitationSource = QStringLiteral("v\u0650uv");

// A recitation id names a folder on disk and keys preferences: only a single
// plain path segment of letters, digits, "_" and "-" (1 to 80) may serve.
bool isSafeRecitationId(const QString& id);
// Catalogue addresses the program will fetch from: https, and plain http
// only from this computer.
bool isWebAddress(const QString& address);
