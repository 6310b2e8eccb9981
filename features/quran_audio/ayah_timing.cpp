/*
 * Reads and writes ayah timings as JSON, in a full form with named members and a compact form of
 * number rows keyed by surah. Times are milliseconds in the files and microseconds in memory. The
 * full form is strict and throws AppError on a wrong type, whereas the compact parser skips
 * entries of the wrong shape and throws when a row's first three cells are not all numbers.
 */
#include "features/quran_audio/ayah_timing.h"

#include "platform/base/errors.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// A missing member reads as undefined, which is not a double, so it throws just as text would.
// Fractions are cut towards zero: 1234.9 becomes 1234.
qint64 requiredNumber(const QJsonObject& object, const char* name) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble())
        throw AppError(QStringLiteral("timing member \"%1\" is not a number").arg(QLatin1String(name)));
    return qint64(std::trunc(value.toDouble()));
}

std::chrono::microseconds fromMs(qint64 ms) { return std::chrono::milliseconds(ms); }

// Accepts the digits 0 to 9 alone. toInt by itself would also take a sign or surrounding spaces,
// as in "+2".
bool isDecimal(const QString& text) {
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QJsonObject AyahTiming::toJson() const {
    return {
        {QStringLiteral("ayah"), ayah}, {QStringLiteral("start_ms"), startMs()}, {QStringLiteral("end_ms"), endMs()}};
}

AyahTiming AyahTiming::fromJson(const QJsonObject& object) {
    AyahTiming t;
    t.ayah = int(requiredNumber(object, "ayah"));
    t.start = fromMs(requiredNumber(object, "start_ms"));
    t.end = fromMs(requiredNumber(object, "end_ms"));
    return t;
}

// Returns a copy of the first match, so with duplicate numbers the earlier timing wins.
std::optional<AyahTiming> SurahAyahTimings::timingForAyah(int ayah) const {
    for (const AyahTiming& t : ayahs)
        if (t.ayah == ayah) return t;
    return std::nullopt;
}

QJsonObject SurahAyahTimings::toJson() const {
    QJsonArray list;
    for (const AyahTiming& t : ayahs) list.append(t.toJson());
    return {
        {QStringLiteral("reciter_id"), reciterId}, {QStringLiteral("surah"), surah}, {QStringLiteral("ayahs"), list}};
}

SurahAyahTimings SurahAyahTimings::fromJson(const QJsonObject& object) {
    SurahAyahTimings s;
    const QJsonValue id = object.value(QLatin1String("reciter_id"));
    if (!id.isString()) throw AppError(QStringLiteral("timing member \"reciter_id\" is not text"));
    s.reciterId = id.toString();
    s.surah = int(requiredNumber(object, "surah"));
    const QJsonValue list = object.value(QLatin1String("ayahs"));
    // A missing or null list means a surah without timings; a member of another type is an error.
    if (list.isUndefined() || list.isNull()) return s;
    if (!list.isArray()) throw AppError(QStringLiteral("timing member \"ayahs\" is not a list"));
    for (const QJsonValue& item : list.toArray()) {
        // One bad item fails the whole surah, so a caller does not receive a list with silent
        // holes.
        if (!item.isObject()) throw AppError(QStringLiteral("an ayah timing is not an object"));
        s.ayahs.append(AyahTiming::fromJson(item.toObject()));
    }
    return s;
}

QHash<int, SurahAyahTimings> parseCompactAyahTimings(const QJsonObject& file, const QString& reciterId) {
    QHash<int, SurahAyahTimings> surahs;
    const QJsonValue member = file.value(QLatin1String("surahs"));
    if (!member.isObject()) return surahs;
    const QJsonObject table = member.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!isDecimal(it.key()) || !it.value().isArray()) continue;
        bool ok = false;
        const int surah = it.key().toInt(&ok);
        // A key made of digits can still be too large for int, such as 99999999999; it is skipped.
        if (!ok) continue;
        SurahAyahTimings timings{reciterId, surah, {}};
        for (const QJsonValue& row : it.value().toArray()) {
            if (!row.isArray()) continue;
            const QJsonArray cells = row.toArray();
            // Short rows are dropped, and cells after the third are ignored.
            if (cells.size() < 3) continue;
            for (int i = 0; i < 3; ++i)
                if (!cells[i].isDouble())
                    throw AppError(QStringLiteral("a timing row of surah %1 is not numeric").arg(surah));
            // A row of 2, 5120.7, 9800 becomes ayah 2 from 5120 ms to 9800 ms.
            timings.ayahs.append({int(std::trunc(cells[0].toDouble())), fromMs(qint64(std::trunc(cells[1].toDouble()))),
                                  fromMs(qint64(std::trunc(cells[2].toDouble())))});
        }
        // A surah whose rows were all skipped still gets an entry with an empty list. Keys such as
        // "007" and "7" name the same surah, and the one read later replaces the other.
        surahs.insert(surah, timings);
    }
    return surahs;
}

// Pads to three digits with zeros: surah 2 gives "002.json" and 114 gives "114.json".
QString surahTimingFileName(int surah) { return QStringLiteral("%1.json").arg(surah, 3, 10, QLatin1Char('0')); }

int ayahIndexAt(const QList<AyahTiming>& ayahs, std::chrono::microseconds position) {
    return indexSoundingAt(ayahs, position);
}
