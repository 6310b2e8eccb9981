#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <optional>

// Where one ayah starts and ends inside the audio file of its whole surah.
struct AyahTiming {
    int ayah = 0;
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};

    bool operator==(const AyahTiming&) const = default;

    qint64 startMs() const { return start.count() / 1000; }
    qint64 endMs() const { return end.count() / 1000; }
    // A timing that ends where it starts (or before) marks no stretch of audio.
    bool isEmpty() const { return end <= start; }

    QJsonObject toJson() const;
    // "ayah", "start_ms" and "end_ms" are required numbers (truncated);
    // anything else throws AppError.
    static AyahTiming fromJson(const QJsonObject& object);
};

// The timings of one surah of one recitation, in the order of their source.
struct SurahAyahTimings {
    QString reciterId;
    int surah = 0;
    QList<AyahTiming> ayahs;

    bool operator==(const SurahAyahTimings&) const = default;

    // The first entry for `ayah`, else none.
    std::optional<AyahTiming> timingForAyah(int ayah) const;
    bool hasSameAyahs(const SurahAyahTimings& other) const { return ayahs == other.ayahs; }

    QJsonObject toJson() const;
    // "reciter_id" (text) and "surah" (number) are required; a missing or
    // null "ayahs" is an empty list. Throws AppError on anything else.
    static SurahAyahTimings fromJson(const QJsonObject& object);
};

// Where a recitation's timings come from; every source and the chain of
// sources answer the same two questions.
class QuranAudioMetadataRepository {
public:
    virtual ~QuranAudioMetadataRepository() = default;
    virtual QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) = 0;
    virtual QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) = 0;
};

// The compact file that holds every surah of one recitation: "surahs" maps
// a surah number to rows [ayah, start ms, end ms, ...]. Keys that are not
// numbers, values that are not arrays and short rows are skipped; a
// non-numeric item among a row's first three throws AppError.
QHash<int, SurahAyahTimings> parseCompactAyahTimings(const QJsonObject& file, const QString& reciterId);

// "<NNN>.json": the surah number with three digits.
QString surahTimingFileName(int surah);

// The ayah sounding at `position` in a surah whose timings are sorted by
// start (the position tick asks many times a second). Index into `ayahs`,
// or -1 before the first start and after the last end.
int ayahIndexAt(const QList<AyahTiming>& ayahs, std::chrono::microseconds position);

// The same look-up over any list of spans with `start` and `end`, sorted by
// start: the last one begun by `position`, while it lasts.
template <typename Timed>
int indexSoundingAt(const QList<Timed>& spans, std::chrono::microseconds position) {
    const auto after = std::upper_bound(spans.cbegin(), spans.cend(), position,
                                        [](std::chrono::microseconds p, const Timed& t) { return p < t.start; });
    if (after == spans.cbegin()) return -1;
    const auto current = after - 1;
    if (position >= current->end) return -1;
    return int(current - spans.cbegin());
}
