#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/keyed_loads.h"
#include "features/quran_audio/quran_audio_metadata_repository.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// One spoken word of a surah and when it sounds in the surah's audio.
struct WordTiming {
    QString word;
    int ayah = 1;
    int position = 1;
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};

    bool operator==(const WordTiming&) const = default;
    qint64 startMs() const { return start.count() / 1000; }
    qint64 endMs() const { return end.count() / 1000; }
    QJsonObject toJson() const;
};

// A surah's words sorted by start (then position), and each ayah's span
// from its first word's start to its last word's end, by ayah.
struct SurahWordAlignment {
    QList<AyahTiming> ayahs;
    QList<WordTiming> words;

    // The word sounding at `position`, by index into `words`, or -1 between
    // words (the reader highlights as the position ticks).
    int wordIndexAt(std::chrono::microseconds position) const;
};

// Reads an alignment file; throws AppError when a "surah",
// "detected_surah" or "time_from" is not a number or a "word" is not text.
// Words and segments that break any other rule are skipped.
SurahWordAlignment parseSurahWordAlignment(const QJsonObject& json);
// The text of an alignment file, when it is one with at least one word.
std::optional<SurahWordAlignment> parseSurahWordAlignmentText(const QByteArray& text);

// Which surahs a word-timing slug has on the server: the built-in table,
// widened (never narrowed) by what the server's index says (kept with the
// catalogue's coverage, registerServerWordTimingCoverage).
bool hasWordTimingFor(const QString& slug, int surah);
const QSet<QString>& wordTimingSlugs();
int registerServerWordTimingIndex(const QJsonValue& json);
// GET "<server>/timings/index.json"; 0 on any failure.
QCoro::Task<int> loadServerWordTimingIndex(ServerUrlLookup timingBase = {});

// Word timings per recitation and surah: the file beside the downloaded
// audio, else the word-timing server (whose answer is then kept beside the
// audio). It also answers ayah timings, as spans of the words.
class ServerWordTimingRepository : public QuranAudioMetadataRepository {
public:
    // `base`: the word-timing server's "/timing-data-nemo" folder.
    ServerWordTimingRepository(std::shared_ptr<QuranAudioSourceProvider> provider, ServerUrlLookup base = {});

    QCoro::Task<std::optional<SurahWordAlignment>> getAlignment(QString reciterId, int surah);
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override;
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override;
    void clearAlignments() { m_loads.clear(); }
    // Whether the word-timing server could answer for this surah: the
    // recitation has a slug that covers it and a server is named. Without
    // that only a file already on disk gives word timings.
    bool serverCouldAnswer(const QString& reciterId, int surah) const;

private:
    QCoro::Task<std::optional<SurahWordAlignment>> load(QString reciterId, QString slug, int surah);

    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    ServerUrlLookup m_base;
    KeyedLoads<std::optional<SurahWordAlignment>> m_loads;
};

// Preference naming the word-timing server's host.
inline constexpr char kQuranWordTimingHostKey[] = "quran_word_timing_host";
std::optional<QUrl> preferredWordTimingBase();
