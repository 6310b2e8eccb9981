/*
 * Looks after the files kept for each downloaded surah: it lists and deletes them, writes a note
 * of which published audio a copy came from, and later uses that note to tell whether the copy is
 * outdated. Paths and record formats come from the cache store. Deletion reports its failures,
 * while the notes are best effort and never fail a download.
 */
#include "features/quran_audio/recording_storage.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_cache_store.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/surah_audio_record.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLatin1Char>

#include <algorithm>

// A path that is already gone counts as deleted. exists() follows links and is false for a broken
// one, hence the separate symlink test. A failed remove throws only if something is still there
// afterwards.
void deleteRecordingFile(const QString& path) {
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    if (!file.remove() && QFileInfo::exists(path))
        throw FileSystemError(QStringLiteral("cannot delete file (%1)").arg(file.errorString()), path);
}

void deleteRecordingFileQuietly(const QString& path) {
    try {
        deleteRecordingFile(path);
    } catch (const std::exception&) {}
}

RecordingStorage::RecordingStorage(std::shared_ptr<LocalQuranAudioCacheStore> store,
                                   std::shared_ptr<ServerWordTimingRepository> words)
    : m_store(std::move(store)), m_words(std::move(words)) {}

// The flag is shared with the detached task in remember(), which may finish after this object is
// gone.
RecordingStorage::~RecordingStorage() { *m_alive = false; }

QString RecordingStorage::partFile(const QString& reciterId, int surah) const {
    return surahFile(reciterId, surah) + QStringLiteral(".part");
}

QStringList RecordingStorage::surahFiles(const QString& reciterId, int surah) const {
    const QString audio = surahFile(reciterId, surah);
    const QString stem = QFileInfo(audio).path() + QLatin1Char('/') + surahStem(surah);
    return {audio,
            audio + QStringLiteral(".part.meta"),
            m_store->timingFile(reciterId, surah),
            m_store->wordTimingFile(reciterId, surah),
            audio + QStringLiteral(".part"),
            stem + QStringLiteral(".json.part"),
            m_store->surahRecordFile(reciterId, surah)};
}

// Stops at the first file that cannot be deleted, leaving the later ones in place. Calling it
// again is fine, since missing files are skipped.
void RecordingStorage::deleteSurah(const QString& reciterId, int surah) {
    for (const QString& file : surahFiles(reciterId, surah)) deleteRecordingFile(file);
}

void RecordingStorage::dropPart(const QString& reciterId, int surah) {
    const QString part = partFile(reciterId, surah);
    deleteRecordingFileQuietly(part);
    deleteRecordingFileQuietly(part + QStringLiteral(".meta"));
}

QCoro::Task<void> RecordingStorage::noteDownloaded(QString reciterId, int surah,
                                                   std::optional<SurahAudioIdentity> identity,
                                                   std::optional<QString> hash, bool hadOldCopy) {
    try {
        if (!identity) {
            // Without an identity, any earlier note is removed so that it cannot describe the new
            // audio.
            deleteRecordingFile(m_store->surahRecordFile(reciterId, surah));
        } else {
            SurahAudioRecord record;
            // The size is read from disk, so the finished audio must already be at its final path.
            record.bytes = QFileInfo(m_store->surahFile(reciterId, surah)).size();
            record.md5 = hash;
            record.forIdentity = identity;
            co_await m_store->writeSurahRecord(reciterId, surah, record);
        }
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[QuranAudio] no note for %1/%2: %3").arg(reciterId).arg(surah).arg(errorText(e));
    }
    // Runs even when writing the note failed, since the failure was caught above.
    if (hadOldCopy) {
        // The old word alignment belonged to the replaced recording.
        deleteRecordingFileQuietly(m_store->wordTimingFile(reciterId, surah));
        if (m_words) m_words->clearAlignments();
    }
}

// Writes the recitation's record at most once per id while the writes succeed. The id is marked
// before the write starts, so repeated calls in the meantime do not start a second one.
void RecordingStorage::remember(const Recitation& recitation) {
    if (m_remembered.contains(recitation.id)) return;
    m_remembered.insert(recitation.id);
    // The lambda captures nothing: its parameters are copied into the coroutine frame, whereas
    // captures would die with the temporary closure.
    startDetached([](RecordingStorage* self, std::shared_ptr<bool> alive, Recitation r) -> QCoro::Task<void> {
        try {
            co_await self->m_store->writeRecitationRecord(r);
        } catch (const std::exception&) {
            // Forgetting the id lets a later call try again, but the set may be touched only while
            // its owner lives.
            if (*alive) self->m_remembered.remove(r.id);
        }
    }(this, m_alive, recitation));
}

// Answers true only on evidence: no published identity, an unhealthy copy or a failed read all
// give false. The recitation is taken by value, so the iterator into it stays valid across the
// co_await.
QCoro::Task<bool> RecordingStorage::isOutdated(Recitation recitation, int surah, QuranAudioCacheInspection inspection) {
    const auto identity = recitation.surahAudio.constFind(surah);
    if (identity == recitation.surahAudio.constEnd() || inspection.health != QuranAudioCacheHealth::valid)
        co_return false;
    try {
        const std::optional<SurahAudioRecord> record = co_await m_store->readSurahRecord(recitation.id, surah);
        // Without a note, only the byte count is left to compare.
        const LocalSurahAudio local = record ? record->describe(inspection.bytes) : LocalSurahAudio{inspection.bytes};
        co_return isOutdatedSurahCopy(*identity, local);
    } catch (const std::exception&) {
        co_return false;
    }
}

// Returns outdated surahs in ascending order. With 36, 1 and 2 on disk and identities for 1 and 36
// only, it examines 1 and then 36. Unlike isOutdated(), it catches nothing, so a store error
// reaches the caller.
QCoro::Task<QList<int>> RecordingStorage::outdatedSurahs(Recitation recitation) {
    QList<int> surahs = (co_await m_store->surahsOnDisk(recitation.id)).values();
    std::sort(surahs.begin(), surahs.end());
    QList<int> outdated;
    for (int surah : surahs) {
        const auto identity = recitation.surahAudio.constFind(surah);
        if (identity == recitation.surahAudio.constEnd() || !recitation.hasSurah(surah)) continue;
        const std::optional<LocalSurahAudio> local = co_await m_store->describeLocalSurah(recitation.id, surah);
        if (isOutdatedSurahCopy(*identity, local)) outdated.append(surah);
    }
    co_return outdated;
}
