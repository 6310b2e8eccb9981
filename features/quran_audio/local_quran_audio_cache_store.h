#pragma once

#include "features/quran_audio/quran_audio_cache_store.h"
#include "features/quran_audio/recitation.h"
#include "features/quran_audio/surah_audio_record.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

enum class QuranAudioCacheHealth { missing, partial, valid, corrupt };

struct QuranAudioCacheInspection {
    QuranAudioCacheHealth health = QuranAudioCacheHealth::missing;
    std::optional<QString> path;
    qint64 bytes = 0;
    std::optional<qint64> totalBytes;
    bool resumable = false;

    bool operator==(const QuranAudioCacheInspection&) const = default;
};

struct QuranAudioQueueRecord {
    QString reciterId;
    int surah = 0;

    bool operator==(const QuranAudioQueueRecord&) const = default;
};

struct QuranAudioFolderUsage {
    qint64 bytes = 0;
    bool recordings = false;
};

// Everything the recitation library keeps on disk: one folder per
// recitation under "quran_audio" in the documents folder (surah audio, part
// files, records, timings), and at the root the stored catalogue and the
// download queue. Recitation ids must be plain folder names; any other id
// fails with QuranAudioException before the disk is touched.
class LocalQuranAudioCacheStore : public QuranAudioCacheStore {
public:
    // An empty folder means the documents folder of the running program,
    // looked up at first use.
    explicit LocalQuranAudioCacheStore(QString documentsFolder = {});

    QString root();

    QString surahFile(const QString& id, int surah);
    QString surahRecordFile(const QString& id, int surah);
    QString timingFile(const QString& id, int surah);
    QString wordTimingFile(const QString& id, int surah);

    QCoro::Task<std::optional<SurahAudioRecord>> readSurahRecord(QString id, int surah);
    QCoro::Task<void> writeSurahRecord(QString id, int surah, SurahAudioRecord record);
    QCoro::Task<void> writeRecitationRecord(Recitation recitation);

    QCoro::Task<QuranAudioCacheInspection> inspectSurahAudio(QString id, int surah);
    QCoro::Task<bool> isValidSurahFile(QString id, int surah);

    QCoro::Task<std::optional<QString>> getLocalSurahPath(QString id, int surah) override;
    QCoro::Task<std::optional<LocalSurahAudio>> describeLocalSurah(QString id, int surah) override;
    QCoro::Task<std::optional<QString>> getLocalTimingPath(QString id, int surah) override;
    QCoro::Task<std::optional<QString>> getLocalWordTimingPath(QString id, int surah) override;
    QCoro::Task<void> saveWordTiming(QString id, int surah, QString text) override;

    QCoro::Task<QList<QuranAudioQueueRecord>> readDownloadQueue();
    QCoro::Task<void> writeDownloadQueue(QList<QuranAudioQueueRecord> records);

    QCoro::Task<QList<Recitation>> readCatalog();
    QCoro::Task<void> writeCatalog(QList<Recitation> recitations);

    QCoro::Task<std::optional<QString>> readTimingRevision(QString id);
    QCoro::Task<void> writeTimingRevision(QString id, QString revision);

    QCoro::Task<QList<Recitation>> readDownloadedRecitations();
    QCoro::Task<QSet<int>> surahsOnDisk(QString id);
    QCoro::Task<QStringList> reciterIdsOnDisk();
    QCoro::Task<QuranAudioFolderUsage> reciterFolderUsage(QString id);

    QCoro::Task<void> deleteReciterFolder(QString id);

private:
    QString reciterDir(const QString& id);
    QString folderOf(const QString& id);  // the recitation's folder is not made
    static bool ensureDir(const QString& folder);
    static void writeJson(const QString& file, const QJsonValue& value);

    QString m_documents;
    std::optional<QString> m_root;
    QHash<QString, QString> m_reciterDirs;
};

// The three-digit file stem of a surah: "001" to "114".
QString surahStem(int surah);

// Whether the first bytes of the file are an ID3 tag or an MPEG frame sync;
// throws FileSystemError when it cannot be read.
bool looksLikeMp3File(const QString& path);
