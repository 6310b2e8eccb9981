/*
 * Keeps recordings, timings, the download queue and the catalogue as files under one "quran_audio"
 * folder, with a subfolder for each recitation. Paths are built from a checked id; the file
 * helpers make the recitation's folder on the way, while listing, measuring and deleting use a
 * path that does not. JSON that is missing or malformed reads as no answer, whereas a failure to
 * examine an audio file is thrown. The root and recitation folders are remembered once made, so
 * deleting a recitation must also forget its folder.
 */
#include "features/quran_audio/local_quran_audio_cache_store.h"

#include "core/content/named_worker.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <qcoro/qcorofuture.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// A shorter file counts as partial whatever its first bytes are: 8191 bytes is partial, 8192 goes
// on to the header test.
constexpr qint64 kMinimumAudioBytes = 8192;

// The length of a file, none when there is no such path; other failures
// of the file system are errors.
std::optional<qint64> lengthOrNull(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // ENOTDIR means that a parent in the path is a file, so the path cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        // Saved at once, because building the message below may itself change errno.
        const int err = errno;
        throw FileSystemError(QStringLiteral("cannot read file (%1)").arg(QString::fromLocal8Bit(std::strerror(err))),
                              path, FileSystemError::Kind::other, err);
    }
    return qint64(st.st_size);
}

bool looksLikeMp3(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), path);
    const QByteArray head = f.read(16);
    // Both marks are looked for within the first three bytes; a shorter file is refused, not
    // treated as an error.
    if (head.size() < 3) return false;
    // Read as unsigned, since a plain char may be signed and 0xFF would then compare as -1.
    const auto b = [&head](int i) { return quint8(head[i]); };
    if (b(0) == 0x49 && b(1) == 0x44 && b(2) == 0x33) return true;  // "ID3": an ID3v2 tag
    // The sync is eleven set bits: 0xFF and the top three of the next byte. 0xFB & 0xE0 is 0xE0
    // and passes; 0x1B & 0xE0 is 0 and fails.
    return b(0) == 0xFF && (b(1) & 0xE0) == 0xE0;                   // an MPEG frame sync
}

// Gives nothing alike for a file that is absent, unreadable or malformed, so callers cannot tell
// these apart and treat each as nothing stored.
std::optional<QJsonValue> readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    if (doc.isArray()) return QJsonValue(doc.array());
    if (doc.isObject()) return QJsonValue(doc.object());
    return std::nullopt;
}

std::optional<QJsonObject> partMeta(const QString& partPath) {
    const std::optional<QJsonValue> meta = readJson(partPath + QStringLiteral(".meta"));
    if (!meta || !meta->isObject()) return std::nullopt;
    return meta->toObject();
}

// Accepts a JSON number or a string of digits, so 1000 and "1000" both give 1000. Other types
// become empty text, which the pattern refuses.
std::optional<qint64> integerFromText(const QJsonValue& value) {
    const QString text = value.isDouble() ? QString::number(value.toDouble(), 'f', 0) : value.toString();
    // Anchored with \A and \z, because $ would let a trailing newline through.
    static const QRegularExpression integer(QStringLiteral("\\A-?[0-9]+\\z"));
    if (!integer.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // The pattern sets no limit on length, so digits beyond the 64-bit range are turned away here.
    if (!ok) return std::nullopt;
    return n;
}

// Entries of one folder, links not followed.
QFileInfoList ownEntries(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Unsorted);
}

// The id becomes a folder name, so an unsupported one throws before any path is made from it.
QString checkedId(const QString& id) {
    if (!isSafeRecitationId(id)) throw QuranAudioException(QStringLiteral("Unsupported Quran reciter: ") + id);
    return id;
}

}  // namespace

// Gives the transfer the same header test as the store, so a file that one accepts is not called
// corrupt by the other. Throws when the file cannot be opened.
bool looksLikeMp3File(const QString& path) { return looksLikeMp3(path); }

// Padded to three digits, 7 as "007" and 114 as "114"; surahsOnDisk relies on that width to
// recognise recordings.
QString surahStem(int surah) { return QStringLiteral("%1").arg(surah, 3, 10, QLatin1Char('0')); }

LocalQuranAudioCacheStore::LocalQuranAudioCacheStore(QString documentsFolder)
    : m_documents(std::move(documentsFolder)) {}

// A failure is logged and returned, not thrown. Callers still hand out the path, and the trouble
// then surfaces where the file is used.
bool LocalQuranAudioCacheStore::ensureDir(const QString& folder) {
    if (QFileInfo(folder).isDir()) return true;
    if (QDir().mkpath(folder)) return true;
    qDebug().noquote() << QStringLiteral("[QuranAudio] cannot create %1: the folder could not be made").arg(folder);
    return false;
}

QString LocalQuranAudioCacheStore::root() {
    // Once made, the folder is not looked at again for the life of this store.
    if (m_root) return *m_root;
    const QString documents = m_documents.isEmpty() ? AppPaths::documents() : m_documents;
    const QString folder = documents + QStringLiteral("/quran_audio");
    // A folder that could not be made is tried again at the next use.
    if (ensureDir(folder)) m_root = folder;
    return folder;
}

// Does not make the recitation's folder, so that listing, measuring or deleting one that was never
// stored leaves no empty folder behind.
QString LocalQuranAudioCacheStore::folderOf(const QString& id) {
    checkedId(id);
    return root() + QLatin1Char('/') + id;
}

QString LocalQuranAudioCacheStore::reciterDir(const QString& id) {
    checkedId(id);
    const auto it = m_reciterDirs.constFind(id);
    // A remembered folder is returned without a look at the disk, which is why deleteReciterFolder
    // has to drop the entry.
    if (it != m_reciterDirs.constEnd()) return *it;
    const QString folder = root() + QLatin1Char('/') + id;
    if (ensureDir(folder)) m_reciterDirs.insert(id, folder);
    return folder;
}

// Makes the recitation's folder if needed, even when the path is only wanted for reading. The
// files of one surah share a stem: 001.mp3, 001.audio.json, 001.json and 001.words.json.
QString LocalQuranAudioCacheStore::surahFile(const QString& id, int surah) {
    return reciterDir(id) + QLatin1Char('/') + surahStem(surah) + QStringLiteral(".mp3");
}
QString LocalQuranAudioCacheStore::surahRecordFile(const QString& id, int surah) {
    return reciterDir(id) + QLatin1Char('/') + surahStem(surah) + QStringLiteral(".audio.json");
}
QString LocalQuranAudioCacheStore::timingFile(const QString& id, int surah) {
    return reciterDir(id) + QLatin1Char('/') + surahStem(surah) + QStringLiteral(".json");
}
QString LocalQuranAudioCacheStore::wordTimingFile(const QString& id, int surah) {
    return reciterDir(id) + QLatin1Char('/') + surahStem(surah) + QStringLiteral(".words.json");
}

void LocalQuranAudioCacheStore::writeJson(const QString& file, const QJsonValue& value) {
    // A value that is neither array nor object would be written as an empty object, because
    // toObject() gives one for other types.
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    writeThroughTimestampedPart(file, doc.toJson(QJsonDocument::Compact));
}

QCoro::Task<std::optional<SurahAudioRecord>> LocalQuranAudioCacheStore::readSurahRecord(QString id, int surah) {
    co_return co_await SurahAudioRecord::read(surahRecordFile(id, surah));
}

QCoro::Task<void> LocalQuranAudioCacheStore::writeSurahRecord(QString id, int surah, SurahAudioRecord record) {
    co_await record.write(surahRecordFile(id, surah));
}

// readDownloadedRecitations lists a folder only when this file is in it, so audio without it does
// not count as a downloaded recitation.
QCoro::Task<void> LocalQuranAudioCacheStore::writeRecitationRecord(Recitation recitation) {
    writeJson(reciterDir(recitation.id) + QStringLiteral("/recitation.json"), recitation.toJson());
    co_return;
}

// A file under the final name decides the answer alone; the part file is looked at only when there
// is none. With neither, the default inspection is returned.
QCoro::Task<QuranAudioCacheInspection> LocalQuranAudioCacheStore::inspectSurahAudio(QString id, int surah) {
    const QString audio = surahFile(id, surah);
    const std::optional<qint64> length = lengthOrNull(audio);
    if (!length) {
        const QString part = audio + QStringLiteral(".part");
        const std::optional<qint64> partLength = lengthOrNull(part);
        if (!partLength) co_return QuranAudioCacheInspection{};
        const std::optional<QJsonObject> meta = partMeta(part);
        // The last value tells whether the side file could be read. The total may still be missing
        // then, if the side file holds no usable number.
        QuranAudioCacheInspection inspection{QuranAudioCacheHealth::partial, part, *partLength, std::nullopt,
                                             meta.has_value()};
        if (meta) inspection.totalBytes = integerFromText(meta->value(QLatin1String("total")));
        co_return inspection;
    }
    // Too short under its final name: reported as partial, but with no total and no side file.
    if (*length < kMinimumAudioBytes)
        co_return QuranAudioCacheInspection{QuranAudioCacheHealth::partial, audio, *length, std::nullopt, false};
    co_return QuranAudioCacheInspection{looksLikeMp3(audio) ? QuranAudioCacheHealth::valid
                                                            : QuranAudioCacheHealth::corrupt,
                                        audio, *length, std::nullopt, false};
}

QCoro::Task<bool> LocalQuranAudioCacheStore::isValidSurahFile(QString id, int surah) {
    const QString audio = surahFile(id, surah);
    const std::optional<qint64> length = lengthOrNull(audio);
    // The order matters: the file is opened only when it exists and is long enough.
    co_return length&&* length >= kMinimumAudioBytes&& looksLikeMp3(audio);
}

QCoro::Task<std::optional<QString>> LocalQuranAudioCacheStore::getLocalSurahPath(QString id, int surah) {
    const QuranAudioCacheInspection inspection = co_await inspectSurahAudio(id, surah);
    // Partial and corrupt files are both answered as not there.
    if (inspection.health != QuranAudioCacheHealth::valid) co_return std::nullopt;
    co_return inspection.path;
}

QCoro::Task<std::optional<LocalSurahAudio>> LocalQuranAudioCacheStore::describeLocalSurah(QString id, int surah) {
    const QuranAudioCacheInspection inspection = co_await inspectSurahAudio(id, surah);
    if (inspection.health != QuranAudioCacheHealth::valid) co_return std::nullopt;
    const std::optional<SurahAudioRecord> record = co_await readSurahRecord(id, surah);
    // The size comes from the file on disk and is handed to the record to describe.
    if (record) co_return record->describe(inspection.bytes);
    co_return LocalSurahAudio{inspection.bytes, std::nullopt, std::nullopt};
}

QCoro::Task<std::optional<QString>> LocalQuranAudioCacheStore::getLocalTimingPath(QString id, int surah) {
    const QString file = timingFile(id, surah);
    const std::optional<qint64> length = lengthOrNull(file);
    // An empty file counts as missing. The content is not parsed here, so a path does not promise
    // readable timings.
    if (!length || *length < 1) co_return std::nullopt;
    co_return file;
}

QCoro::Task<std::optional<QString>> LocalQuranAudioCacheStore::getLocalWordTimingPath(QString id, int surah) {
    const QString file = wordTimingFile(id, surah);
    const std::optional<qint64> length = lengthOrNull(file);
    if (!length || *length < 1) co_return std::nullopt;
    co_return file;
}

// The text is stored as it came, without a check that it is valid JSON.
QCoro::Task<void> LocalQuranAudioCacheStore::saveWordTiming(QString id, int surah, QString text) {
    writeThroughTimestampedPart(wordTimingFile(id, surah), text.toUtf8());
    co_return;
}

QCoro::Task<QList<QuranAudioQueueRecord>> LocalQuranAudioCacheStore::readDownloadQueue() {
    QList<QuranAudioQueueRecord> out;
    const std::optional<QJsonValue> value = readJson(root() + QStringLiteral("/download_queue.json"));
    if (!value || !value->isArray()) co_return out;
    for (const QJsonValue& v : value->toArray()) {
        if (!v.isObject()) continue;
        const QJsonValue r = v.toObject().value(QLatin1String("r"));
        const QJsonValue s = v.toObject().value(QLatin1String("s"));
        // A bad entry is skipped by itself and the rest of the queue is kept: a surah of 2.5 turns
        // into 2 on the round trip, differs, and is dropped.
        if (!r.isString() || !s.isDouble() || s.toDouble() != double(qint64(s.toDouble()))) continue;
        out.append({r.toString(), int(s.toDouble())});
    }
    co_return out;
}

QCoro::Task<void> LocalQuranAudioCacheStore::writeDownloadQueue(QList<QuranAudioQueueRecord> records) {
    const QString file = root() + QStringLiteral("/download_queue.json");
    // An empty queue is stored as no file at all, which readDownloadQueue reads back as an empty
    // list.
    if (records.isEmpty()) {
        QFile::remove(file);
        co_return;
    }
    QJsonArray array;
    for (const QuranAudioQueueRecord& r : records)
        array.append(QJsonObject{{QStringLiteral("r"), r.reciterId}, {QStringLiteral("s"), r.surah}});
    writeJson(file, array);
}

QCoro::Task<QList<Recitation>> LocalQuranAudioCacheStore::readCatalog() {
    const QString path = root() + QStringLiteral("/catalog.json");
    // What a refresh stores comes from answers of a few megabytes; a file
    // far larger was kept before answers had a limit, and would hold the
    // start for seconds. The next refresh writes a new one.
    constexpr qint64 kMaxStoredCatalogBytes = 32LL * 1024 * 1024;
    // A missing file has size 0 and passes; readJson then finds nothing and the list comes back
    // empty.
    if (QFileInfo(path).size() > kMaxStoredCatalogBytes) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] stored catalogue too large, not read: ") + path;
        co_return QList<Recitation>{};
    }
    // Named first: temporaries inside a co_await expression are destroyed
    // twice by this compiler.
    QFuture<QList<Recitation>> read = runOnNamedWorker(QStringLiteral("recitation catalogue"), [path] {
        // The worker is given only a copy of the path, so it touches no member of the store while
        // parsing.
        QList<Recitation> out;
        const std::optional<QJsonValue> value = readJson(path);
        if (!value || !value->isObject()) return out;
        const QJsonValue list = value->toObject().value(QLatin1String("recitations"));
        if (!list.isArray()) return out;
        // Entries are judged one by one, so a recitation that cannot be read does not cost the
        // others.
        for (const QJsonValue& v : list.toArray())
            if (v.isObject())
                if (const auto r = Recitation::fromJson(v.toObject())) out.append(*r);
        return out;
    });
    co_return co_await read;
}

QCoro::Task<void> LocalQuranAudioCacheStore::writeCatalog(QList<Recitation> recitations) {
    QJsonArray records;
    for (const Recitation& r : recitations) records.append(r.toJson());
    // readCatalog looks for the list under "recitations", so the two must change together.
    writeJson(root() + QStringLiteral("/catalog.json"),
              QJsonObject{{QStringLiteral("version"), 1},
                          {QStringLiteral("saved_at"), Clock::get().now().toUTC().toString(Qt::ISODateWithMs)},
                          {QStringLiteral("recitations"), records}});
    co_return;
}

QCoro::Task<std::optional<QString>> LocalQuranAudioCacheStore::readTimingRevision(QString id) {
    const std::optional<QJsonValue> value = readJson(reciterDir(id) + QStringLiteral("/timings_revision.json"));
    if (!value || !value->isObject()) co_return std::nullopt;
    const QJsonValue revision = value->toObject().value(QLatin1String("revision"));
    // A revision that is not text reads as none, while an empty text is returned as it is.
    if (!revision.isString()) co_return std::nullopt;
    co_return revision.toString();
}

QCoro::Task<void> LocalQuranAudioCacheStore::writeTimingRevision(QString id, QString revision) {
    writeJson(reciterDir(id) + QStringLiteral("/timings_revision.json"),
              QJsonObject{{QStringLiteral("revision"), revision}});
    co_return;
}

QCoro::Task<QList<Recitation>> LocalQuranAudioCacheStore::readDownloadedRecitations() {
    QList<Recitation> out;
    for (const QFileInfo& folder : ownEntries(root())) {
        // A linked folder is passed over, so a recitation stored elsewhere is not listed.
        if (!folder.isDir() || folder.isSymLink()) continue;
        const QString record = folder.filePath() + QStringLiteral("/recitation.json");
        if (!QFileInfo::exists(record)) continue;
        // One .mp3 of at least 8192 bytes is enough. The header is not read, so a corrupt file
        // still counts here.
        bool hasAudio = false;
        for (const QFileInfo& f : ownEntries(folder.filePath()))
            if (f.isFile() && f.filePath().endsWith(QLatin1String(".mp3")) && f.size() >= kMinimumAudioBytes)
                hasAudio = true;
        if (!hasAudio) continue;
        const std::optional<QJsonValue> value = readJson(record);
        if (!value || !value->isObject()) continue;
        const std::optional<Recitation> r = Recitation::fromJson(value->toObject());
        // Paths are built from the id, so a folder copied under another name is left out: its
        // record would lead to the wrong files.
        if (r && r->id == folder.fileName()) out.append(*r);
    }
    co_return out;
}

// Goes by file names alone, so a surah listed here may still turn out partial or corrupt on
// inspection. A recitation without a folder gives an empty set.
QCoro::Task<QSet<int>> LocalQuranAudioCacheStore::surahsOnDisk(QString id) {
    QSet<int> out;
    const QString folder = folderOf(id);
    // "007.mp3" gives 7, while "7.mp3" and "007.mp3.part" do not match.
    static const QRegularExpression name(QStringLiteral("\\A([0-9]{3})\\.mp3\\z"));
    for (const QFileInfo& f : ownEntries(folder)) {
        if (!f.isFile() || f.isSymLink()) continue;
        const QRegularExpressionMatch m = name.match(f.fileName());
        if (m.hasMatch()) out.insert(m.captured(1).toInt());
    }
    co_return out;
}

// Folder names are returned unchecked, so one that is no supported id will throw when passed to
// the calls that take an id.
QCoro::Task<QStringList> LocalQuranAudioCacheStore::reciterIdsOnDisk() {
    QStringList out;
    for (const QFileInfo& f : ownEntries(root()))
        if (f.isDir() && !f.isSymLink()) out.append(f.fileName());
    co_return out;
}

QCoro::Task<QuranAudioFolderUsage> LocalQuranAudioCacheStore::reciterFolderUsage(QString id) {
    QuranAudioFolderUsage usage;
    const QString folder = folderOf(id);
    if (!QFileInfo(folder).isDir()) co_return usage;
    // Subfolders are included, and part files, timings and records count towards the bytes as well
    // as recordings.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // The size of a link would be that of its target, which does not lie in this folder.
        if (f.isSymLink()) continue;
        usage.bytes += f.size();
        // Neither size nor content matters here, but "001.mp3.part" does not count as a recording.
        if (f.filePath().endsWith(QLatin1String(".mp3"))) usage.recordings = true;
    }
    co_return usage;
}

QCoro::Task<void> LocalQuranAudioCacheStore::deleteReciterFolder(QString id) {
    const QString folder = folderOf(id);
    // Forgotten before the removal, so that even after a failed deletion the next reciterDir
    // checks the disk and makes the folder again.
    m_reciterDirs.remove(id);
    // A folder that is not there counts as deleted. A removal that fails may already have taken
    // some of the files.
    if (QFileInfo(folder).isDir() && !QDir(folder).removeRecursively())
        throw FileSystemError(QStringLiteral("cannot delete folder"), folder);
    co_return;
}
