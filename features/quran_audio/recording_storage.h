#pragma once

#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/recitation.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ServerWordTimingRepository;

// Deletes the file, treating an absent one as done; any other failure is
// thrown as FileSystemError.
void deleteRecordingFile(const QString& path);
// The same, and a failure is let go.
void deleteRecordingFileQuietly(const QString& path);

// What the downloads keep of each surah on disk: its recording, the part
// files of an unfinished transfer, its timings and the note of what was
// downloaded, and which copies the catalogue has since replaced.
class RecordingStorage {
public:
    RecordingStorage(std::shared_ptr<LocalQuranAudioCacheStore> store,
                     std::shared_ptr<ServerWordTimingRepository> words);
    ~RecordingStorage();
    RecordingStorage(const RecordingStorage&) = delete;
    RecordingStorage& operator=(const RecordingStorage&) = delete;

    QString surahFile(const QString& reciterId, int surah) const { return m_store->surahFile(reciterId, surah); }
    // Where an unfinished transfer of the surah lies.
    QString partFile(const QString& reciterId, int surah) const;
    // Every file of the surah: the recording, its part files, its ayah and
    // word timings, a timing left half written and the note.
    QStringList surahFiles(const QString& reciterId, int surah) const;
    // Removes every file of the surah; the first that cannot be removed
    // fails with FileSystemError.
    void deleteSurah(const QString& reciterId, int surah);
    // Lets go of an unfinished transfer of the surah.
    void dropPart(const QString& reciterId, int surah);

    // Notes what was downloaded, so that a later catalogue tells an outdated
    // copy; a replaced copy's word alignment goes with it.
    QCoro::Task<void> noteDownloaded(QString reciterId, int surah, std::optional<SurahAudioIdentity> identity,
                                     std::optional<QString> hash, bool hadOldCopy);
    // Keeps the recitation's description beside its recordings, once a
    // launch; a failed write is tried again with its next job.
    void remember(const Recitation& recitation);

    // One rule for "this copy is no longer the catalogue's recording", the
    // one the source provider plays by: size and hash against the recorded
    // identity.
    QCoro::Task<bool> isOutdated(Recitation recitation, int surah, QuranAudioCacheInspection inspection);
    // The surahs of the recitation on disk whose copy the catalogue has
    // replaced, in surah order.
    QCoro::Task<QList<int>> outdatedSurahs(Recitation recitation);

private:
    std::shared_ptr<LocalQuranAudioCacheStore> m_store;
    std::shared_ptr<ServerWordTimingRepository> m_words;
    QSet<QString> m_remembered;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
