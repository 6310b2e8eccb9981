/*
 * Parses the place and media columns of study notes, turns media links into addresses that can be
 * opened, and recognises and names notes that are really talks. Bad input gives a shorter or empty
 * result and no error. The place parser skips only the faulty piece, while the media parser
 * rejects the whole list.
 */
#include "data/study/study_note.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

using RE = QRegularExpression;
// Lets \s and similar classes match Unicode characters, such as a no-break space, and not just
// ASCII ones.
constexpr auto kUnicode = RE::UseUnicodePropertiesOption;

std::optional<QString> optionalString(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    return std::nullopt;
}

}  // namespace

// Reads a comma-separated list: "2:255-257, x, 3:7" gives surah 2 from 255 to 257 and surah 3 from
// 7 to 7, and the "x" is skipped.
QList<HafsPlace> HafsPlace::parse(const QString& text) {
    static const RE item(QStringLiteral("\\A([0-9]+):([0-9]+)(?:-([0-9]+))?\\z"));
    QList<HafsPlace> places;
    if (text.isEmpty()) return places;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(piece.trimmed());
        if (!m.hasMatch()) continue;
        // okTo starts true because the end of a range is optional. A number too large for int
        // clears its flag and drops the piece.
        bool okSurah = false, okFrom = false, okTo = true;
        HafsPlace place;
        place.surah = m.captured(1).toInt(&okSurah);
        place.fromAyah = m.captured(2).toInt(&okFrom);
        place.toAyah = m.hasCaptured(3) ? m.captured(3).toInt(&okTo) : place.fromAyah;
        if (okSurah && okFrom && okTo) places.append(place);
    }
    return places;
}

std::optional<QString> StudyNoteMedia::openUrl() const {
    if (!url) return std::nullopt;
    // Strict mode makes a malformed link invalid instead of repairing it. Only http and https
    // links with a host get through.
    const QUrl link(*url, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    if (!link.isValid() || link.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    static const RE embed(QStringLiteral("youtube\\.com/embed/([A-Za-z0-9_-]+)"));
    const QRegularExpressionMatch m = embed.match(*url);
    // Other links are returned as written. An embed link is rebuilt from its id alone, so
    // ".../embed/abc?start=5" becomes "watch?v=abc".
    if (!m.hasMatch()) return *url;
    QUrl watch(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), m.captured(1));
    watch.setQuery(query);
    return watch.toString();
}

QList<StudyNoteMedia> StudyNoteMedia::parse(const QString& text) {
    if (text.isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    QList<StudyNoteMedia> media;
    for (const QJsonValue& value : doc.array()) {
        if (!value.isObject()) return {};
        const QJsonObject o = value.toObject();
        const QJsonValue type = o.value(QLatin1String("type"));
        // An absent or null type is accepted and becomes an empty string; a number or an object
        // voids the list.
        if (!type.isUndefined() && !type.isNull() && !type.isString()) return {};
        for (const char* key : {"url", "file"}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (!v.isUndefined() && !v.isNull() && !v.isString()) return {};
        }
        media.append({type.toString(), optionalString(o.value(QLatin1String("url"))),
                      optionalString(o.value(QLatin1String("file")))});
    }
    return media;
}

bool StudyNote::isTalkNote(const QString& text, const QList<StudyNoteMedia>& media) {
    // The size counts UTF-16 units. A text of 150 or more is a written note even with a video
    // attached.
    if (text.size() >= 150) return false;
    return std::any_of(media.begin(), media.end(), [](const StudyNoteMedia& m) { return m.isVideo(); });
}

QString StudyNote::talkTitle(const QString& text, const QString& fallback) {
    static const RE separators(QStringLiteral("\\s*/\\s*|\\n"), kUnicode);
    static const RE bracketedAyah(QStringLiteral("\\[[^\\]]*[آأ]ي[^\\]]*\\]"), kUnicode);
    static const RE ayahNumber(
        QStringLiteral(
            "\\(?\\s*(أحكام\\s+)?(ال)?[آأ]ي(ة|تان|تين|ات)\\s*(رقم)?\\s*\\(?\\s*[0-9٠-٩][0-9٠-٩\\s\\-–*و]*\\)?"),
        kUnicode);
    // The lookbehind keeps the word from matching inside a longer one, and the optional part takes
    // in surah names that begin with a separate "Al".
    static const RE surahName(QStringLiteral("(?<![\\x{0621}-\\x{064A}])(ل?سور[ةه])\\s+([آا]ل\\s+)?[^\\s|]+"),
                              kUnicode);
    static const RE wordColonNumber(QStringLiteral("\\S+\\s*:\\s*[0-9٠-٩]+"), kUnicode);
    static const RE digits(QStringLiteral("[0-9٠-٩]+"));
    static const RE emptyBrackets(QStringLiteral("\\(\\s*\\)|\\(\\s*\\z|\\(\\s*\\|"), kUnicode);
    static const RE edges(QStringLiteral("^[\\s.*:\\-–]+|[\\s.*:\\-–]+\\z"), kUnicode);
    static const RE spaces(QStringLiteral("\\s+"), kUnicode);
    static const QString rulings = QStringLiteral("من أحكام القرآن");

    QString s = text;
    // The stretching mark goes first, since a stretched word would escape the patterns below.
    s.remove(QChar(0x0640));
    s.replace(QStringLiteral("القران"), QStringLiteral("القرآن"));
    // Parts must be marked before the removals, because the surah pattern stops at the bar.
    s.replace(separators, QStringLiteral(" | "));
    s.remove(bracketedAyah);
    s.remove(ayahNumber);
    s.remove(surahName);
    s.remove(wordColonNumber);
    // Bare digits go after the patterns that need them and before the empty brackets they leave:
    // "Title / (12)" becomes "Title | ()" and in the end "Title".
    s.remove(digits);
    s.remove(emptyBrackets);
    QStringList parts;
    for (QString part : s.split(QLatin1Char('|'))) {
        part = part.trimmed();
        part.remove(edges);
        // Parts that held nothing but references are dropped, so no stray dots appear between the
        // rest.
        if (!part.isEmpty()) parts.append(part);
    }
    s = parts.join(QStringLiteral(" · "));
    s.replace(spaces, QStringLiteral(" "));
    s = s.trimmed();
    // Whatever follows this phrase is cut off. The spelling was unified above so that both forms
    // match here.
    if (s.startsWith(rulings)) return rulings;
    if (s.isEmpty()) return fallback;
    return s;
}
