/*
 * Keeps the small JSON record beside a downloaded surah file and uses it to judge whether the copy
 * still matches the catalogue. A record is read, then describe() checks it against the file's real
 * size before its hash and identity are believed, and isOutdatedCopy() compares the outcome with
 * the catalogue's identity. Records are replaced through a temporary file.
 */
#include "features/quran_audio/surah_audio_record.h"

#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

// The tests run from strongest to weakest: an equal identity settles it, then a different size
// means outdated, then the hashes decide. With equal sizes and a hash missing on either side the
// copy counts as current, so missing data alone never makes it outdated.
bool SurahAudioIdentity::isOutdatedCopy(const LocalSurahAudio& local) const {
    if (local.identity && *local.identity == *this) return false;
    if (local.bytes != bytes) return true;
    if (local.md5 && md5) return *local.md5 != *md5;
    return false;
}

// With no local file there is nothing to be outdated, so the answer is false.
bool isOutdatedSurahCopy(const SurahAudioIdentity& identity, const std::optional<LocalSurahAudio>& local) {
    return local && identity.isOutdatedCopy(*local);
}

std::optional<SurahAudioRecord> SurahAudioRecord::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue bytes = o.value(QLatin1String("bytes"));
    // The size is the one required member; a record without a size of at least 1 is rejected
    // whole, while a bad "md5" is merely left out.
    if (!bytes.isDouble() || !(bytes.toDouble() >= 1)) return std::nullopt;
    SurahAudioRecord record;
    record.bytes = qint64(bytes.toDouble());
    const QJsonValue md5 = o.value(QLatin1String("md5"));
    if (md5.isString()) record.md5 = surahAudioHashOf(md5.toString());
    record.forIdentity = SurahAudioIdentity::fromToken(o.value(QLatin1String("for")));
    return record;
}

QJsonObject SurahAudioRecord::toJson() const {
    QJsonObject o;
    // Unknown values are left out rather than written as null.
    o.insert(QLatin1String("bytes"), bytes);
    if (md5) o.insert(QLatin1String("md5"), *md5);
    if (forIdentity) o.insert(QLatin1String("for"), forIdentity->token());
    return o;
}

QCoro::Task<std::optional<SurahAudioRecord>> SurahAudioRecord::read(QString file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) co_return std::nullopt;
    co_return fromJson(doc.object());
}

// A failed write is held in the returned task and thrown when it is awaited.
QCoro::Task<void> SurahAudioRecord::write(QString file) const {
    writeThroughTimestampedPart(file, QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
    co_return;
}

// A different size means the file is not the one recorded, so hash and identity are dropped: a
// record of 5000 bytes says only "4200 bytes" of a 4200-byte file.
LocalSurahAudio SurahAudioRecord::describe(qint64 size) const {
    if (size == bytes) return LocalSurahAudio{size, md5, forIdentity};
    return LocalSurahAudio{size, std::nullopt, std::nullopt};
}

QCoro::Task<QString> surahAudioHash(QString file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("cannot read file"), file,
                              f.exists() ? FileSystemError::Kind::other : FileSystemError::Kind::notFound);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read that fails midway throws, so a hash of half a file is never returned.
    if (!hash.addData(&f)) throw FileSystemError(QStringLiteral("cannot read file"), file);
    co_return QString::fromLatin1(hash.result().toHex().left(6));
}

void writeThroughTimestampedPart(const QString& path, const QByteArray& data) {
    // Microseconds of "now", kept distinct within a millisecond so two writes
    // of one file never share a temporary name.
    static qint64 sequence = 0;
    // At 5000 ms with the sequence at 7 this gives 5000007.
    const qint64 micros = Clock::get().nowMs() * 1000 + (sequence++ % 1000);
    writeFileAtomically(path, data, QLatin1Char('.') + QString::number(micros) + QStringLiteral(".part"));
}
