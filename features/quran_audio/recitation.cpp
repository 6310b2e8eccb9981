/*
 * Converts a recitation between its JSON object and its in-memory form, and packs the size and
 * hash of its surah files into short text. fromJson refuses an entry only when the id or server is
 * blank; other fields fall back to a default, stay unset or lose just their malformed items.
 * Tokens have the form bytes or bytes:md5, and a list joins surah:token items with commas. toJson
 * writes the same keys and omits optional values that are unset, so reading the result back leaves
 * them unset again.
 */
#include "features/quran_audio/recitation.h"

#include "features/quran_audio/json_text.h"
#include "platform/http/secure_address.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

std::optional<qint64> truncatedNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d)) return std::nullopt;
    return qint64(std::trunc(d));
}

// Reads a whole decimal number with an optional sign, ignoring outer spaces: " +7 " gives 7, while
// "1.5" and "7a" give none. The pattern fixes the accepted form, and the conversion flag then
// catches digits that overflow 64 bits.
std::optional<qint64> integerOf(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString t = text.trimmed();
    if (!integer.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

// These names are the stored form. fromJson compares against the timestamp name exactly, so the
// two must change together.
QString quranAudioTypeName(QuranAudioType type) {
    return type == QuranAudioType::surahWithAyahTimestamps ? QStringLiteral("surahWithAyahTimestamps")
                                                           : QStringLiteral("surahOnly");
}

// Normalises a hash to lower case so that equal hashes compare equal as text: " AB12 " gives
// "ab12". Fewer than 4 or more than 64 hex digits give none.
std::optional<QString> surahAudioHashOf(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("\\A[0-9a-f]{4,64}\\z"));
    const QString lowered = text.trimmed().toLower();
    if (!hex.match(lowered).hasMatch()) return std::nullopt;
    return lowered;
}

// A size of 1000 gives "1000", or "1000:ab12" with a hash. fromToken reads both forms.
QString SurahAudioIdentity::token() const {
    return md5 ? QString::number(bytes) + QLatin1Char(':') + *md5 : QString::number(bytes);
}

// A bare JSON number is refused even though a size alone is a valid token; tokens are always
// stored as strings.
std::optional<SurahAudioIdentity> SurahAudioIdentity::fromToken(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return fromToken(value.toString());
}

std::optional<SurahAudioIdentity> SurahAudioIdentity::fromToken(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char(':'));
    // Splitting yields at least one piece even for empty text, which then fails as a number.
    // Further colons make a third piece and reject the token.
    if (pieces.size() < 1 || pieces.size() > 2) return std::nullopt;
    const std::optional<qint64> size = integerOf(pieces[0]);
    if (!size || *size < 1) return std::nullopt;
    SurahAudioIdentity identity{*size, std::nullopt};
    if (pieces.size() == 2) {
        identity.md5 = surahAudioHashOf(pieces[1]);
        // A malformed hash rejects the whole token; keeping the size alone would pass it off as an
        // identity that never had a hash.
        if (!identity.md5) return std::nullopt;
    }
    return identity;
}

// QMap iterates in key order, so equal maps give equal text, for example "1:1000:ab12,114:2000".
QString SurahAudioIdentity::encodeList(const QMap<int, SurahAudioIdentity>& identities) {
    QStringList items;
    for (auto it = identities.constBegin(); it != identities.constEnd(); ++it)
        items.append(QString::number(it.key()) + QLatin1Char(':') + it.value().token());
    return items.join(QLatin1Char(','));
}

// Drops each malformed item by itself and keeps the rest. A value that is not a string, or is
// blank, gives an empty map.
QMap<int, SurahAudioIdentity> SurahAudioIdentity::parseList(const QJsonValue& value) {
    QMap<int, SurahAudioIdentity> out;
    if (!value.isString() || value.toString().trimmed().isEmpty()) return out;
    for (const QString& item : value.toString().split(QLatin1Char(','))) {
        // Only the first colon separates the surah from its token, which may hold another:
        // "2:500:beef" is surah 2 with the token "500:beef".
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon <= 0) continue;
        const std::optional<qint64> surah = integerOf(item.left(colon));
        if (!surah || *surah < 1 || *surah > 114) continue;
        const std::optional<SurahAudioIdentity> identity = fromToken(item.mid(colon + 1).trimmed());
        if (!identity) continue;
        // Inserting replaces an earlier entry, so the last valid item for a surah wins.
        out.insert(int(*surah), *identity);
    }
    return out;
}

// An empty set means no restriction, so every surah from 1 to 114 counts as present.
bool Recitation::hasSurah(int surah) const {
    if (availableSurahs.isEmpty()) return surah >= 1 && surah <= 114;
    return availableSurahs.contains(surah);
}

// None marks a surah without a recorded count, which keeps it distinct from a stored zero.
std::optional<int> Recitation::ayahCountForSurah(int surah) const {
    const auto it = ayahCounts.constFind(surah);
    if (it == ayahCounts.constEnd()) return std::nullopt;
    return *it;
}

// The audio type alone is not enough; at least one timing source must be set too. The optionals
// are tested for presence, so a timing id of 0 still counts.
bool Recitation::hasAyahTimings() const {
    return audioType == QuranAudioType::surahWithAyahTimestamps && (timingReadId || wordTimingSlug || tafsir);
}

std::optional<Recitation> Recitation::fromJson(const QJsonObject& o) {
    Recitation r;
    r.id = jsonTextOf(o.value(QLatin1String("id"))).trimmed();
    r.server = jsonTextOf(o.value(QLatin1String("server"))).trimmed();
    if (r.id.isEmpty() || r.server.isEmpty()) return std::nullopt;
    // Falls back to the recitation's own id, so the id has to be read first.
    r.reciterId = jsonOptionalText(o.value(QLatin1String("reciter_id"))).value_or(r.id);
    r.riwayah = jsonOptionalText(o.value(QLatin1String("riwayah"))).value_or(QString());
    r.source = jsonOptionalText(o.value(QLatin1String("source"))).value_or(QStringLiteral("MP3Quran"));
    r.filePattern =
        jsonOptionalText(o.value(QLatin1String("file_pattern"))).value_or(QStringLiteral("{SURAH_3_DIGITS}.mp3"));
    const QJsonValue type = o.value(QLatin1String("audio_type"));
    // A missing, non-string or unknown type falls back to surahOnly, the form that promises no
    // timings.
    r.audioType = type.isString() && type.toString() == QLatin1String("surahWithAyahTimestamps")
                      ? QuranAudioType::surahWithAyahTimestamps
                      : QuranAudioType::surahOnly;
    const QJsonValue counts = o.value(QLatin1String("ayah_counts"));
    if (counts.isObject()) {
        const QJsonObject map = counts.toObject();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const std::optional<qint64> key = integerOf(it.key());
            const std::optional<qint64> count = truncatedNumber(it.value());
            // An entry is kept only if its key is a whole number and its value a JSON number; a
            // bad one does not affect the others.
            if (key && count) r.ayahCounts.insert(int(*key), int(*count));
        }
    }
    r.arabicName = jsonOptionalText(o.value(QLatin1String("arabic_name")));
    r.englishName = jsonOptionalText(o.value(QLatin1String("english_name")));
    r.wordTimingSlug = jsonOptionalText(o.value(QLatin1String("word_timing_slug")));
    r.imageUrl = jsonOptionalText(o.value(QLatin1String("image_url")));
    r.mp3quranReciterId = truncatedNumber(o.value(QLatin1String("mp3quran_reciter_id")));
    r.timingReadId = truncatedNumber(o.value(QLatin1String("timing_read_id")));
    const QJsonValue available = o.value(QLatin1String("available_surahs"));
    if (available.isArray()) {
        for (const QJsonValue& v : available.toArray()) {
            if (!v.isDouble()) continue;
            const double d = v.toDouble();
            // The range is tested before the fraction is cut, so 1.9 becomes 1 while 0.5 and 114.5
            // are dropped.
            if (d >= 1 && d <= 114) r.availableSurahs.insert(int(std::trunc(d)));
        }
    }
    const QJsonValue tafsir = o.value(QLatin1String("tafsir"));
    // Only a literal JSON true sets the flag; 1 or "true" does not.
    r.tafsir = tafsir.isBool() && tafsir.toBool();
    const QJsonValue files = o.value(QLatin1String("surah_files"));
    if (files.isObject()) {
        const QJsonObject map = files.toObject();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const std::optional<qint64> surah = integerOf(it.key());
            const QString address = jsonTextOf(it.value()).trimmed();
            // A surah outside 1 to 114 or a blank address skips this entry only.
            if (surah && *surah >= 1 && *surah <= 114 && !address.isEmpty()) r.surahFiles.insert(int(*surah), address);
        }
    }
    r.surahAudio = SurahAudioIdentity::parseList(o.value(QLatin1String("surah_audio")));
    return r;
}

QJsonObject Recitation::toJson() const {
    QJsonObject o;
    o.insert(QLatin1String("id"), id);
    o.insert(QLatin1String("reciter_id"), reciterId);
    o.insert(QLatin1String("riwayah"), riwayah);
    o.insert(QLatin1String("audio_type"), quranAudioTypeName(audioType));
    o.insert(QLatin1String("source"), source);
    o.insert(QLatin1String("server"), server);
    o.insert(QLatin1String("file_pattern"), filePattern);
    QJsonObject counts;
    for (auto it = ayahCounts.constBegin(); it != ayahCounts.constEnd(); ++it)
        counts.insert(QString::number(it.key()), it.value());
    o.insert(QLatin1String("ayah_counts"), counts);
    if (arabicName) o.insert(QLatin1String("arabic_name"), *arabicName);
    if (englishName) o.insert(QLatin1String("english_name"), *englishName);
    // JSON numbers are doubles, so ids are exact up to 2^53; truncatedNumber reads them back.
    if (mp3quranReciterId) o.insert(QLatin1String("mp3quran_reciter_id"), double(*mp3quranReciterId));
    if (timingReadId) o.insert(QLatin1String("timing_read_id"), double(*timingReadId));
    if (wordTimingSlug) o.insert(QLatin1String("word_timing_slug"), *wordTimingSlug);
    // Leaving the key out for an empty set keeps its meaning, since fromJson then leaves the set
    // empty, which hasSurah treats as unrestricted.
    if (!availableSurahs.isEmpty()) {
        // Sorting keeps the written array independent of the container's iteration order, so the
        // same surahs give the same JSON.
        QList<int> sorted(availableSurahs.begin(), availableSurahs.end());
        std::sort(sorted.begin(), sorted.end());
        QJsonArray array;
        for (int s : sorted) array.append(s);
        o.insert(QLatin1String("available_surahs"), array);
    }
    if (imageUrl) o.insert(QLatin1String("image_url"), *imageUrl);
    // False is left out because fromJson reads a missing key as false.
    if (tafsir) o.insert(QLatin1String("tafsir"), true);
    if (!surahFiles.isEmpty()) {
        QJsonObject map;
        for (auto it = surahFiles.constBegin(); it != surahFiles.constEnd(); ++it)
            map.insert(QString::number(it.key()), it.value());
        o.insert(QLatin1String("surah_files"), map);
    }
    if (!surahAudio.isEmpty()) o.insert(QLatin1String("surah_audio"), SurahAudioIdentity::encodeList(surahAudio));
    return o;
}

// Accepts 1 to 80 ASCII letters, digits, underscores or hyphens. Slashes and dots do not match, so
// an accepted id is a single path segment and cannot be "..". Nothing is trimmed, and the end
// anchor also refuses a trailing newline.
bool isSafeRecitationId(const QString& id) {
    static const QRegularExpression segment(QStringLiteral("\\A[A-Za-z0-9_-]{1,80}\\z"));
    return segment.match(id).hasMatch();
}

// Strict mode stops QUrl from repairing malformed text, so the check sees an invalid URL instead
// of a corrected guess. Outer spaces are trimmed first and do not count against the address.
bool isWebAddress(const QString& address) { return isSecureAddress(QUrl(address.trimmed(), QUrl::StrictMode)); }
