/*
 * Converts support messages, attachments and queued outgoing messages between structs and JSON
 * text, and words the notices for files that are refused. Reading goes through JsonFields with
 * `malformed` as its failure handler, so a missing required key or a wrong type ends in
 * SupportFormatError, while a few fields are compared with one exact value and fall back quietly.
 * Writing goes through OrderedJsonObject, so the order of the add calls is the order of the keys
 * in the text. Nested records are read and written by their own fromJson and toJson.
 */
#include "data/support/support_records.h"

#include "data/support/ordered_json.h"
#include "platform/base/json_fields.h"
#include "platform/base/json_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

// Does not return, so code after a call can rely on the check having passed. `wanted` ends the
// sentence, as in: "attachments" is not a list.
[[noreturn]] void malformed(const QString& key, const char* wanted) {
    throw SupportFormatError(QStringLiteral("support record: \"%1\" is not %2").arg(key, QLatin1String(wanted)));
}

JsonFields fieldsOf(const QJsonObject& json) { return JsonFields(json, malformed); }

// A missing key and null both read as an empty list. One element that is not an object rejects the
// whole list instead of being skipped, so [{}, 1] throws.
QList<QJsonObject> objectList(const QJsonObject& json, const QString& key) {
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isArray()) malformed(key, "a list");
    QList<QJsonObject> out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject()) malformed(key, "a list of objects");
        out.append(e.toObject());
    }
    return out;
}

// T needs a toJson that returns finished JSON text: the parts are joined as they are, which keeps
// each element's key order. No items give "[]".
template <typename T>
QByteArray listJson(const QList<T>& items) {
    QByteArrayList parts;
    for (const T& item : items) parts.append(item.toJson());
    return orderedJsonArray(parts);
}

}  // namespace

// These names are written into records and matched again by supportFileKindOf, so renaming one
// makes records already stored under the old name read as `file`.
QString supportFileKindName(SupportFileKind kind) {
    switch (kind) {
    case SupportFileKind::image:
        return QStringLiteral("image");
    case SupportFileKind::video:
        return QStringLiteral("video");
    case SupportFileKind::audio:
        return QStringLiteral("audio");
    case SupportFileKind::voice:
        return QStringLiteral("voice");
    // The switch has no default, so a compiler that checks enum switches can point out a kind
    // added later. `file` shares the fallback below it.
    case SupportFileKind::file:
        break;
    }
    return QStringLiteral("file");
}

// Compares with supportFileKindName, so both directions share one set of names. A new kind has to
// join this list as well, or its own name reads back as `file`.
SupportFileKind supportFileKindOf(const QString& text) {
    for (SupportFileKind k : {SupportFileKind::image, SupportFileKind::video, SupportFileKind::audio,
                              SupportFileKind::voice, SupportFileKind::file})
        if (supportFileKindName(k) == text) return k;
    return SupportFileKind::file;
}

// Limits are in bytes and whole mebibytes: 20 is 20,971,520, 40 is 41,943,040 and 95 is
// 99,614,720. supportTooLargeText takes its number from here, so the notice follows a changed
// limit.
qint64 supportMaxBytes(SupportFileKind kind) {
    constexpr qint64 mib = 1024 * 1024;
    switch (kind) {
    case SupportFileKind::image:
        return 20 * mib;
    case SupportFileKind::video:
        return 95 * mib;
    case SupportFileKind::audio:
        return 40 * mib;
    case SupportFileKind::voice:
        return 20 * mib;
    case SupportFileKind::file:
        break;
    }
    return 40 * mib;
}

QString supportMegabytes(qint64 bytes) {
    constexpr qint64 mib = 1024 * 1024;
    if (bytes <= 0) return QStringLiteral("0");
    // Adding one byte less than a mebibyte before the integer division rounds up: 20,971,520 stays
    // 20, and 20,971,521 becomes 21. A file just over its limit therefore never shows the limit's
    // own number.
    return QString::number((bytes + mib - 1) / mib);
}

// The size part is either empty or a bracketed number with its own leading space, so one sentence
// per kind serves both cases. Both markers are filled by a single arg call, so the text put in for
// %1 is not searched for markers again.
QString supportTooLargeText(SupportFileKind kind, std::optional<qint64> size) {
    const QString limit = supportMegabytes(supportMaxBytes(kind));
    //: The file's own size, put right after "… is too large" when it is known.
    const QString s =
        size ? QCoreApplication::translate("SupportNotices", " (%1 ميغابايت)").arg(supportMegabytes(*size)) : QString();
    switch (kind) {
    case SupportFileKind::video:
        return QCoreApplication::translate(
                   "SupportNotices", "الفيديو كبير%1. أرسل مقطعًا أقصر لا يتجاوز %2 ميغابايت، أو ضع رابطه في رسالة.")
            .arg(s, limit);
    case SupportFileKind::image:
        return QCoreApplication::translate("SupportNotices", "الصورة كبيرة%1. أرسل صورة لا تتجاوز %2 ميغابايت.")
            .arg(s, limit);
    case SupportFileKind::audio:
    case SupportFileKind::voice:
        return QCoreApplication::translate(
                   "SupportNotices",
                   "المقطع الصوتي كبير%1. أرسل مقطعًا أقصر لا يتجاوز %2 ميغابايت، أو ضع رابطه في رسالة.")
            .arg(s, limit);
    case SupportFileKind::file:
        break;
    }
    return QCoreApplication::translate("SupportNotices",
                                       "الملف كبير%1. أرسل ملفًا لا يتجاوز %2 ميغابايت، أو ضع رابطه في رسالة.")
        .arg(s, limit);
}

// Matches the error text exactly; an unlisted one such as "blocked" gives nullopt. Without a kind,
// the too-large notice uses the `file` wording and its limit of 40.
std::optional<QString> supportFailureText(const QString& error, std::optional<SupportFileKind> kind) {
    if (error == QLatin1String("file too large")) return supportTooLargeText(kind.value_or(SupportFileKind::file));
    if (error == QLatin1String("thread storage is full"))
        return QCoreApplication::translate("SupportNotices",
                                           "امتلأت مساحة الملفات في هذه المحادثة. أرسل رابطًا للملف بدلًا منه.");
    if (error == QLatin1String("file type not accepted"))
        return QCoreApplication::translate("SupportNotices",
                                           "هذا النوع من الملفات لا يُقبل. أرسله بصيغة أخرى، أو ضع رابطه في رسالة.");
    if (error == QLatin1String("file missing"))
        return QCoreApplication::translate("SupportNotices",
                                           "لم يعد الملف موجودًا على الجهاز. احذف الرسالة وأرفقه من جديد.");
    return std::nullopt;
}

QDateTime supportTimeFromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime); }

// An invalid time is written as 0, the value a missing time reads as, so an unset time comes back
// as the epoch.
qint64 supportTimeToMs(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; }

// Only `id` is required. A missing size reads as 0, while duration, width and height stay unset,
// which keeps "unknown" apart from zero.
SupportAttachment SupportAttachment::fromJson(const QJsonObject& json) {
    const JsonFields fields = fieldsOf(json);
    SupportAttachment a;
    a.id = fields.requiredText(QStringLiteral("id"));
    a.name = fields.optionalText(QStringLiteral("name")).value_or(QString());
    a.type = fields.optionalText(QStringLiteral("type")).value_or(QString());
    a.size = fields.optionalInteger(QStringLiteral("size")).value_or(0);
    a.kind = supportFileKindOf(fields.optionalText(QStringLiteral("kind")).value_or(QString()));
    a.duration = fields.optionalInteger(QStringLiteral("duration"));
    a.width = fields.optionalInteger(QStringLiteral("width"));
    a.height = fields.optionalInteger(QStringLiteral("height"));
    // Compared with the boolean itself, so the text "true" or the number 1 means false and does
    // not throw.
    a.poster = json.value(QStringLiteral("poster")) == QJsonValue(true);
    return a;
}

QByteArray SupportAttachment::toJson() const {
    OrderedJsonObject o;
    o.add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("type"), type)
        .add(QStringLiteral("size"), size)
        .add(QStringLiteral("kind"), supportFileKindName(kind));
    // Unset measures are left out, not written as null, and `poster` appears only when true.
    // Reading gives a missing key the same meaning, so the record survives the round trip.
    if (duration) o.add(QStringLiteral("duration"), *duration);
    if (width) o.add(QStringLiteral("width"), *width);
    if (height) o.add(QStringLiteral("height"), *height);
    if (poster) o.add(QStringLiteral("poster"), true);
    return o.bytes();
}

// `seq` and `id` are required; a missing `at` becomes the epoch and a missing text an empty
// string.
SupportMessage SupportMessage::fromJson(const QJsonObject& json) {
    const JsonFields fields = fieldsOf(json);
    SupportMessage m;
    m.seq = fields.requiredInteger(QStringLiteral("seq"));
    m.id = fields.requiredText(QStringLiteral("id"));
    m.clientId = fields.optionalText(QStringLiteral("clientId"));
    // Only the exact text marks a reply of the desk; any other value, of any
    // type, is the user's.
    m.fromStaff = json.value(QStringLiteral("from")) == QJsonValue(QStringLiteral("staff"));
    m.via = fields.optionalText(QStringLiteral("via"));
    m.text = fields.optionalText(QStringLiteral("text")).value_or(QString());
    m.at = supportTimeFromMs(fields.optionalInteger(QStringLiteral("at")).value_or(0));
    // An attachment that cannot be read throws from here and fails the whole message, so a message
    // never loads with part of its files.
    for (const QJsonObject& a : objectList(json, QStringLiteral("attachments")))
        m.attachments.append(SupportAttachment::fromJson(a));
    return m;
}

QByteArray SupportMessage::toJson() const {
    OrderedJsonObject o;
    o.add(QStringLiteral("seq"), seq).add(QStringLiteral("id"), id);
    // `clientId` and `via` are left out when unset, but `attachments` is written even when empty,
    // as []. The list is already encoded text, which is why it goes in through addRaw.
    if (clientId) o.add(QStringLiteral("clientId"), *clientId);
    o.add(QStringLiteral("from"), fromStaff ? QStringLiteral("staff") : QStringLiteral("user"));
    if (via) o.add(QStringLiteral("via"), *via);
    o.add(QStringLiteral("text"), text)
        .add(QStringLiteral("at"), supportTimeToMs(at))
        .addRaw(QStringLiteral("attachments"), listJson(attachments));
    return o.bytes();
}

// The fallbacks repeat the struct's own initial values, so a record holding only a path equals a
// fresh OutboxFile with that path set. Keep the two in step.
OutboxFile OutboxFile::fromJson(const QJsonObject& json) {
    const JsonFields fields = fieldsOf(json);
    OutboxFile f;
    f.path = fields.requiredText(QStringLiteral("path"));
    f.name = fields.optionalText(QStringLiteral("name")).value_or(QStringLiteral("file"));
    f.type = fields.optionalText(QStringLiteral("type")).value_or(QStringLiteral("application/octet-stream"));
    f.size = fields.optionalInteger(QStringLiteral("size")).value_or(0);
    f.kind = supportFileKindOf(fields.optionalText(QStringLiteral("kind")).value_or(QString()));
    f.uploadedId = fields.optionalText(QStringLiteral("uploadedId"));
    f.slotId = fields.optionalText(QStringLiteral("slotId"));
    return f;
}

// Unlike in an attachment, the two optional ids keep their keys when unset and are written as
// null.
QByteArray OutboxFile::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("path"), path)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("type"), type)
        .add(QStringLiteral("size"), size)
        .add(QStringLiteral("kind"), supportFileKindName(kind))
        .add(QStringLiteral("uploadedId"), textOrNull(uploadedId))
        .add(QStringLiteral("slotId"), textOrNull(slotId))
        .bytes();
}

// An unset field in `change` means "leave as it is", so an empty `error` cannot ask for removal.
// `clearError` does that, and it wins when both are given. The message itself is not altered.
OutboxMessage OutboxMessage::copyWith(const Change& change) const {
    OutboxMessage copy = *this;
    if (change.attempts) copy.attempts = *change.attempts;
    if (change.files) copy.files = *change.files;
    if (change.state) copy.state = *change.state;
    if (change.clearError)
        copy.error.reset();
    else if (change.error)
        copy.error = change.error;
    return copy;
}

OutboxMessage OutboxMessage::fromJson(const QJsonObject& json) {
    const JsonFields fields = fieldsOf(json);
    OutboxMessage m;
    m.clientId = fields.requiredText(QStringLiteral("clientId"));
    m.text = fields.optionalText(QStringLiteral("text")).value_or(QString());
    for (const QJsonObject& f : objectList(json, QStringLiteral("files"))) m.files.append(OutboxFile::fromJson(f));
    m.createdAt = supportTimeFromMs(fields.optionalInteger(QStringLiteral("createdAt")).value_or(0));
    m.attempts = static_cast<int>(fields.optionalInteger(QStringLiteral("attempts")).value_or(0));
    const QJsonValue state = json.value(QStringLiteral("state"));
    // Only the exact text "failed" gives that state. A missing key, "FAILED" or a number reads as
    // waiting and does not throw.
    m.state = state == QJsonValue(QStringLiteral("failed")) ? OutboxState::failed : OutboxState::waiting;
    m.error = fields.optionalText(QStringLiteral("error"));
    return m;
}

// Every key is written each time, with a missing error as null, so the set and order of keys do
// not depend on the message's state.
QByteArray OutboxMessage::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("clientId"), clientId)
        .add(QStringLiteral("text"), text)
        .addRaw(QStringLiteral("files"), listJson(files))
        .add(QStringLiteral("createdAt"), supportTimeToMs(createdAt))
        .add(QStringLiteral("attempts"), attempts)
        .add(QStringLiteral("state"),
             state == OutboxState::failed ? QStringLiteral("failed") : QStringLiteral("waiting"))
        .add(QStringLiteral("error"), textOrNull(error))
        .bytes();
}
