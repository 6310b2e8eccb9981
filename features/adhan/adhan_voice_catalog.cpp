/*
 * Turns the voice catalogue's JSON text into entries and decides which file paths and download
 * addresses may be used. parseAdhanVoiceCatalog passes each element to readVoice, which uses
 * readFile for its audio and the optional cuts. A voice that lacks something required is left out
 * alone, whereas a CatalogTypeFault escapes from either reader and empties the whole result. The
 * path checks cover the catalogue's files, the stored ones and the building of addresses.
 */
#include "features/adhan/adhan_voice_catalog.h"

#include "platform/base/json_fields.h"
#include "platform/http/url_join.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// A value of the wrong type where the catalogue promises one: the whole
// body is then taken as unreadable.
struct CatalogTypeFault {};

// A voice's fields; a value of the wrong type where the catalogue promises
// one is a type fault.
JsonFields fieldsOf(const QJsonObject& o) {
    // A numeric subtitle raises this fault and so discards the whole list, while a numeric name,
    // checked by hand in readVoice, drops only its voice.
    return JsonFields(o, [](const QString&, const char*) { throw CatalogTypeFault{}; });
}

// A text trimmed, or none for null or absence.
std::optional<QString> trimmedText(const JsonFields& fields, const QString& key) {
    std::optional<QString> text = fields.optionalText(key);
    if (text) *text = text->trimmed();
    return text;
}

// \z matches only at the very end, where $ would let a trailing newline through. With neither
// slash nor dot allowed, an id can serve as one folder name.
bool isVoiceId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9_]{1,40}\\z"));
    return pattern.match(id).hasMatch();
}

std::optional<AdhanVoiceFile> readFile(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue file = o.value(QStringLiteral("file"));
    const QJsonValue bytes = o.value(QStringLiteral("bytes"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    if (!file.isString() || !isPlainVoiceFilePath(file.toString())) return std::nullopt;
    if (!bytes.isDouble() || !std::isfinite(bytes.toDouble()) || bytes.toDouble() < 0) return std::nullopt;
    if (!sha.isString() || sha.toString().size() != 64) return std::nullopt;
    // A length, when given, must be a number; the catalogue reads it from the voice.
    fieldsOf(o).optionalNumber(QStringLiteral("seconds"));

    AdhanVoiceFile out;
    out.file = file.toString();
    out.bytes = static_cast<qint64>(std::trunc(bytes.toDouble()));
    out.sha256 = sha.toString().toLower();
    return out;
}

std::optional<AdhanVoiceEntry> readVoice(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    // Read before the id and name are checked, so a type fault inside audio empties the list even
    // when this voice would have been dropped.
    const std::optional<AdhanVoiceFile> audio = readFile(o.value(QStringLiteral("audio")));

    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue seconds = o.value(QStringLiteral("seconds"));
    if (!id.isString() || !isVoiceId(id.toString())) return std::nullopt;
    if (!name.isString() || name.toString().trimmed().isEmpty()) return std::nullopt;
    if (!seconds.isDouble()) return std::nullopt;
    if (!audio) return std::nullopt;

    AdhanVoiceEntry entry;
    entry.info.id = id.toString();
    entry.info.name = name.toString().trimmed();
    entry.info.subtitle = trimmedText(fieldsOf(o), QStringLiteral("subtitle"));
    entry.info.seconds = seconds.toDouble();
    // Unlike subtitle, a takbir_end of the wrong type is just ignored and leaves the field unset.
    const QJsonValue takbir = o.value(QStringLiteral("takbir_end"));
    if (takbir.isDouble()) entry.info.takbirEndSeconds = takbir.toDouble();
    entry.info.isFajr = o.value(QStringLiteral("kind")).toString() == QLatin1String("fajr");
    entry.info.fajrVariant = trimmedText(fieldsOf(o), QStringLiteral("fajr_variant"));
    entry.audio = *audio;
    // A cut that readFile turns down leaves its field empty; the voice stays.
    entry.iosCut = readFile(o.value(QStringLiteral("ios_cut")));
    entry.iosTakbir = readFile(o.value(QStringLiteral("ios_takbir")));
    return entry;
}

}  // namespace

QString AdhanVoiceFile::baseName() const {
    const qsizetype slash = file.lastIndexOf(u'/');
    return slash < 0 ? file : file.mid(slash + 1);
}

// Only the last extension goes: "a.b.mp3" gives "a.b". A name whose only dot comes first, such as
// ".mp3", stays whole, so it does not become empty.
QString AdhanVoiceFile::stem() const {
    const QString name = baseName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? name : name.left(dot);
}

QList<AdhanVoiceFile> AdhanVoiceEntry::filesFor(bool hasSoundsFolder) const {
    QList<AdhanVoiceFile> files{audio};
    if (hasSoundsFolder) {
        if (iosCut) files.append(*iosCut);
        if (iosTakbir) files.append(*iosTakbir);
    }
    return files;
}

namespace {

bool isPlainPath(const QString& path) {
    if (path.isEmpty()) return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        // Backslash is a separator and colon a drive mark on Windows; in an address, ? and # would
        // start a query or a fragment.
        if (c == u'\\' || c == u'?' || c == u'#' || c == u':') return false;
    }
    const QStringList segments = path.split(u'/');
    for (const QString& segment : segments) {
        // Covers a leading "/", "//" anywhere and a trailing "/".
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) return false;
    }
    // Also refuses ".." inside a segment, as in "a..b.mp3", which the loop lets through.
    return !path.contains(QLatin1String(".."));
}

}  // namespace

bool isPlainVoiceFilePath(const QString& path) {
    // The server and the file system see the path with its escapes decoded:
    // "%2e%2e/a.mp3" is "../a.mp3" to them, so both forms must be plain.
    return isPlainPath(path) && isPlainPath(QUrl::fromPercentEncoding(path.toUtf8()));
}

// The file must lie directly in the voice's own folder: for id "abc", "abc/full.mp3" passes and
// "abc/x/full.mp3" does not.
bool isStoredVoiceFile(const QString& id, const QString& audio) {
    if (!isVoiceId(id) || !isPlainPath(audio)) return false;
    const QString prefix = id + u'/';
    return audio.startsWith(prefix) && audio.size() > prefix.size() && !audio.mid(prefix.size()).contains(u'/');
}

std::optional<QUrl> voiceFileUrl(const QUrl& base, const QString& path) {
    if (!isPlainVoiceFilePath(path) || !base.isValid() || base.host().isEmpty()) return std::nullopt;
    const QUrl url = joinUrl(base, path);
    QString prefix = base.path();
    // Without the closing slash a base of "/voices" would also accept "/voices2/a.mp3".
    if (!prefix.endsWith(u'/')) prefix += u'/';
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port() ||
        !url.path().startsWith(prefix))
        return std::nullopt;
    return url;
}

QList<AdhanVoiceEntry> parseAdhanVoiceCatalog(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != 1.0) return {};
    const QJsonValue voices = root.value(QStringLiteral("voices"));
    if (!voices.isArray()) return {};

    QList<AdhanVoiceEntry> entries;
    QSet<QString> seen;
    try {
        for (const QJsonValue& value : voices.toArray()) {
            std::optional<AdhanVoiceEntry> entry = readVoice(value);
            // The first valid entry with an id wins. An unreadable one is not added to seen, so a
            // later good entry with the same id still counts.
            if (!entry || seen.contains(entry->info.id)) continue;
            seen.insert(entry->info.id);
            entries.append(std::move(*entry));
        }
    } catch (const CatalogTypeFault&) {
        // Entries already collected are discarded as well.
        return {};
    }
    return entries;
}
