#pragma once

#include "features/quran_audio/quran_repeat.h"

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/download_queue.h"
#include "features/quran_audio/download_transfer.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_metadata_repository.h"
#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "platform/http/resumable_download.h"
#include "features/quran_audio/surah_download_state.h"
#include "features/quran_audio/recording_storage.h"
#include "features/quran_audio/timing_fetch.h"
#include "platform/base/observable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QuranAudioCatalogRefresh;
class QuranAudioService;
class ServerWordTimingRepository;

// The folder of an untimed recording that a timed recording of the same
// reciter has replaced, offered once for deletion.
struct LeftoverRecordings {
    QString reciterId;
    QString name;
    qint64 bytes = 0;

    bool operator==(const LeftoverRecordings&) const = default;
};

// The one controller of recitation downloads: a queue that runs one surah
// at a time, survives a restart, holds on a network loss or a full disk and
// resumes; one published state per surah of the selected recitation; the
// catalogue kept up to date from the device and the recitation servers;
// timing files kept in step with the shipped timings; outdated copies
// fetched again in the background. The order of the jobs, the transfer of
// one recording, what lies on disk and the timing files are objects of
// their own; the controller runs the jobs with them and publishes.
class QuranAudioDownloadController {
public:
    struct Options {
        // The catalogue refresh from the servers; none keeps the catalogue to
        // what the device holds.
        std::shared_ptr<QuranAudioCatalogRefresh> catalog;
        // How transfers are made; tests shorten the retries.
        ResumableDownload::Options download = defaultDownloadOptions();
        // How long a network hold waits before it tries again.
        std::chrono::milliseconds holdDelay = std::chrono::seconds(30);
        // How long a job waits for a surah's timings from the timing sources.
        std::chrono::milliseconds timingLimit = std::chrono::seconds(25);
        // How long deleting a surah waits for its cancelled transfer to end.
        std::chrono::milliseconds cancelWaitLimit = std::chrono::seconds(10);
        // The recitation service, when one is built; defaults to the registry's.
        std::function<QuranAudioService*()> service{};
    };

    QuranAudioDownloadController(std::shared_ptr<LocalQuranAudioCacheStore> store,
                                 std::shared_ptr<QuranAudioMetadataRepository> timings,
                                 std::shared_ptr<QuranAudioSourceProvider> provider,
                                 std::shared_ptr<ServerWordTimingRepository> words, Options options);
    ~QuranAudioDownloadController();

    static ResumableDownload::Options defaultDownloadOptions();
    static inline const QString kDefaultReciterId = kDefaultQuranReciterId;
    static constexpr const char* kReciterPreference = "quran_reciter_id";
    // The reciter the listener chose last time, else the default: what the
    // recitation player holds at start, before the catalogue arrives.
    static QString storedReciterId();
    static constexpr const char* kLeftoverAskedPreference = "quran_audio_leftover_recordings_asked";

    Observable<QString> selectedReciterId{kDefaultReciterId};
    // What the last selection did to the recitation in play; the reciter
    // switch notice shows it.
    Observable<std::optional<QuranReciterSwitch>> lastReciterSwitch;
    Observable<QList<Recitation>> recitations;
    Observable<QMap<int, SurahDownloadState>> states;
    Observable<bool> isDownloading{false};
    Observable<bool> isPaused{false};
    Observable<std::optional<QString>> pauseMessage;
    Observable<int> pendingCount{0};
    Observable<bool> isRefreshingCatalog{false};
    Observable<std::optional<QString>> catalogError;
    Observable<bool> catalogUnavailable{false};
    Observable<std::optional<LeftoverRecordings>> leftover;

    // Lifecycle: loads the device catalogue and the stored queue, restores
    // the selection, then refreshes states, timings and the catalogue.
    void onInit();
    void onClose();
    // Completes when the start-up work that reads the device is done.
    QCoro::Task<void> bootstrap();

    SurahDownloadState stateFor(int surah) const;
    Recitation selectedRecitation() const;

    // Each answers once its jobs settle (done, failed, cancelled or released
    // by a pause). Fail with QuranAudioException when the recitation has no
    // server to download from; the surahs then carry that message.
    QCoro::Task<void> downloadSurah(int surah);
    QCoro::Task<void> downloadSurahs(QList<int> surahs);
    QCoro::Task<void> downloadAllSurahs();
    bool isQueued(int surah) const;
    void cancelSurah(int surah);
    QCoro::Task<void> deleteSurah(int surah);
    QCoro::Task<void> repairSurah(int surah);
    void pauseDownloads();
    void stopDownloads();
    void resumeDownloads();

    QCoro::Task<void> selectReciter(QString id, bool revoice = true);
    QCoro::Task<void> refreshAll();
    // One surah of the selected recitation read again from the disk and the
    // queue.
    QCoro::Task<void> refreshSurah(int surah);

    QCoro::Task<void> refreshCatalog();
    QCoro::Task<void> refreshTimings();
    QCoro::Task<void> reconcileBundledTimings();
    QCoro::Task<void> refreshOutdatedDownloads();

    QCoro::Task<void> findLeftoverRecordings();
    QCoro::Task<void> keepLeftoverRecordings();
    QCoro::Task<void> deleteLeftoverRecordings();

    // The message downloads of this recitation answer with, none when it
    // can be downloaded.
    std::optional<QString> downloadsOffMessage(const Recitation& recitation) const;

private:
    using Job = DownloadQueue::Job;
    enum class Outcome { done, failed, cancelled, network, storage };

    QCoro::Task<void> enqueue(QString reciterId, QList<int> surahs, bool background, bool first);
    QCoro::Task<void> pump();
    QCoro::Task<Outcome> runJob(Job job);
    QCoro::Task<Outcome> fetchAudio(QString reciterId, int surah);
    QCoro::Task<void> downloadTiming(QString reciterId, int surah);
    bool heldByPlayer(const QString& reciterId, int surah) const;
    QCoro::Task<void> dropPart(QString reciterId, int surah);

    QCoro::Task<void> refreshAllFor(QString reciterId);
    QCoro::Task<void> refreshOne(int surah, std::optional<QString> reciterId = {}, bool fromJob = false);
    SurahDownloadState withQueue(const QString& reciterId, SurahDownloadState state, bool fromJob) const;
    static SurahDownloadState stateFromInspection(const QuranAudioCacheInspection& inspection, bool outdated,
                                                  const Recitation& recitation, int surah,
                                                  const std::optional<QString>& timingPath);
    // What is on disk after a job went wrong, with the job's message.
    QCoro::Task<SurahDownloadState> failedState(QString reciterId, int surah, QString message,
                                                TimingDownloadStatus timing, bool keepDownloaded);

    void publish(const QString& reciterId, const SurahDownloadState& state);
    void put(const SurahDownloadState& state);

    void hold(const QString& message, bool autoResume);
    void unpause();
    void queueChanged();
    QCoro::Task<void> restoreQueue();

    QCoro::Task<void> loadCatalogFromDevice();
    void publishRecitations();
    QCoro::Task<void> restoreSelectedReciter();
    void rememberLeftoverAsked(const QString& id);
    QuranAudioService* service() const;

    std::shared_ptr<LocalQuranAudioCacheStore> m_store;
    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    std::shared_ptr<ServerWordTimingRepository> m_wordTimings;
    Options m_options;

    DownloadQueue m_queue;
    DownloadTransfer m_transfer;
    RecordingStorage m_storage;
    TimingFetch m_timings;
    bool m_pumping = false;
    QTimer m_holdTimer;
    qint64 m_stateCounter = 0;
    QMap<int, qint64> m_stateStamps;
    // One reading of every state at a time for the same recitation: a
    // second caller waits for the first.
    struct RefreshShare {
        QString reciterId;
        std::shared_ptr<SettleOnce> done = std::make_shared<SettleOnce>();
    };
    std::shared_ptr<RefreshShare> m_refreshAllShare;
    bool m_checkingOutdated = false;
    Subscription m_orderSubscription;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
