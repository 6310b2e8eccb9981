#pragma once

#include "core/services/settings_collaborators.h"
#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/quran_audio_queue.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_resume_point.h"
#include "platform/audio/audio_deferred.h"
#include "platform/audio/session_safe_audio_player.h"

#include <QObject>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QuranAudioNowPlaying;

// The one recitation player of the application. It loads one surah at a
// time from where the source provider says it is (a download, else the
// stream, with an outdated download as the fallback), follows the position
// to publish the ayah being recited, keeps a queue of surahs that advances
// at a surah's end, and remembers where the listener left off.
//
// Transport commands that start playback run one at a time on a serial
// chain; each answers a task that fails with QuranAudioException. Every
// start takes a new intent number, and a command overtaken at an await by a
// newer one (or by stop) ends quietly.
class QuranAudioService : public QObject, public RecitationAudioTarget {
public:
    // `player` is the inner player under the session-safe one (tests give a
    // fake); none means the libmpv player.
    QuranAudioService(std::shared_ptr<QuranAudioMetadataRepository> timings,
                      std::shared_ptr<QuranAudioSourceProvider> provider, std::unique_ptr<AudioPlayer> player = {});
    ~QuranAudioService() override;

    // Published values; listeners subscribe, only the service sets them.
    Observable<QuranAudioPlaybackState>& state() { return m_state; }
    Observable<QuranQueueSnapshot>& queueSnapshot() { return m_queueSnapshot; }
    Observable<std::optional<QuranResumePoint>>& resumePoint() { return m_resumePoint; }
    const QuranAudioPlaybackState& currentState() const { return m_state.value(); }
    const QString& reciterId() const { return m_reciterId; }
    AudioPlayer& player() { return *m_player; }
    const std::shared_ptr<QuranAudioNowPlaying>& nowPlaying() const { return m_nowPlaying; }

    // A surah started by playSurah continues into the following surahs.
    bool continueToNextSurah = false;

    QCoro::Task<void> playSurah(int surah);
    // From the entry point of that ayah; the recitation must offer ayah
    // timings.
    QCoro::Task<void> playFromAyah(int surah, int ayah);
    // An empty list stops playback.
    QCoro::Task<void> playQueue(QList<QuranQueueItem> items, int startIndex = 0);
    QCoro::Task<void> next();
    QCoro::Task<void> previous();
    void setShuffle(bool on);
    void setRepeatMode(QuranRepeatMode mode);

    // Fails with the provider's error for an id the catalogue lacks.
    QCoro::Task<void> setReciter(QString reciterId);
    QCoro::Task<void> stop();
    // Pauses a playing recitation and resumes a paused one; otherwise
    // nothing.
    QCoro::Task<void> pauseOrResume();
    // Moves the playing or paused surah by `delta`, kept within the surah.
    QCoro::Task<void> seekBy(std::chrono::milliseconds delta);
    bool holds(const QString& reciterId, int surah) const;

    // RecitationAudioTarget: the settings store applies the preferences.
    void setContinueToNextSurah(bool on) override { continueToNextSurah = on; }
    double playbackSpeed() const override { return m_state.value().playbackSpeed; }
    // Clamped to 0.75 .. 2.0.
    QCoro::Task<void> setPlaybackSpeed(double speed) override;

    // Resume point.
    void restoreResumePoint(const QuranResumePoint& point);
    std::optional<QuranResumeOffer> resumeOffer() const;
    QCoro::Task<bool> resumeSurah(int surah);

    // Short Arabic names of the 114 surahs; other numbers as decimal text.
    static QString surahNameOf(int surah);
    // Where playback of ayah `index` begins: a little before its start, not
    // before the previous ayah's end, zero for the first ayah of a surah
    // that opens with ayah 1 (other than surah 9).
    static std::chrono::microseconds entryPointOf(const QList<AyahTiming>& ayahs, int index, int surah);
    static constexpr std::chrono::milliseconds kEntryLead{350};

    // The limits of a load: a stream, a stream with an outdated saved copy
    // to fall back to, a file.
    static constexpr std::chrono::milliseconds kStreamLoadLimit{20000};
    static constexpr std::chrono::milliseconds kStreamWithFallbackLoadLimit{10000};
    static constexpr std::chrono::milliseconds kFileLoadLimit{12000};

    // Whether the resume point is already kept on disk.
    bool resumePointKept = false;

private:
    friend class QuranAudioServiceProbe;

    struct StateChange {
        std::optional<QuranPlaybackStatus> status{};
        std::optional<int> surahNumber{};
        std::optional<int> ayahNumber{};
        bool clearAyah = false;
        std::optional<std::chrono::milliseconds> position{};
        std::optional<std::chrono::milliseconds> bufferedPosition{};
        std::optional<std::chrono::milliseconds> duration{};
        bool clearDuration = false;
        std::optional<QuranAudioSourceKind> sourceKind{};
        std::optional<QString> errorMessage{};
        bool clearError = false;
        std::optional<int> repeatRemaining{};
        std::optional<int> repeatCount{};
        std::optional<double> playbackSpeed{};
        std::optional<bool> repeatWaiting{};
        std::optional<QDateTime> repeatWaitEndsAt{};
        std::optional<bool> reconnecting{};
    };
    void emitState(const StateChange& change);
    void publishQueueSnapshot();

    template <typename T>
    QCoro::Task<T> enqueuePlayback(std::function<QCoro::Task<T>()> body);
    int takeIntent() { return ++m_intent; }
    bool isCurrent(int intent) const { return intent == m_intent; }

    QCoro::Task<void> playSurahBody(int surah, bool keepQueue, std::optional<QuranResumePoint> from);
    QCoro::Task<void> playFromAyahBody(int surah, int ayah);
    void lineUpQueueAt(int surah);
    QCoro::Task<void> haltActivePlayback();
    QCoro::Task<bool> loadSurah(int surah, int intent, bool outdatedFallback);
    QCoro::Task<std::optional<QString>> loadOutdatedCopy(int surah, QString path, int intent);
    QCoro::Task<void> loadSurahTimingsIfAvailable(int surah);
    QCoro::Task<AyahTiming> requiredTiming(int surah, int ayah);
    QCoro::Task<void> playOrFail(int intent);
    QCoro::Task<void> publishMedia(int surah, QString title, std::optional<int> ayah);
    QCoro::Task<void> stopBody();
    void parkAt(int surah, const AyahTiming& timing);

    QCoro::Task<void> playCurrentBody();
    QCoro::Task<void> playCurrentQuietly();
    QCoro::Task<void> advanceQuietly();
    QCoro::Task<void> advanceThenOpenGate();
    void onSurahCompleted();

    void onPosition(std::chrono::milliseconds position);
    void onPlayerState(const AudioPlayerState& state);
    void onPlaybackError(std::exception_ptr error);
    void fail(const QString& message);
    static QString playerErrorMessage(std::exception_ptr error);

    bool recitationOffersTimings() const;
    bool timedSurahLoaded() const;
    std::optional<AyahTiming> timingForPosition(std::chrono::milliseconds position);
    std::optional<AyahTiming> heardTiming();
    std::chrono::microseconds entryOf(const AyahTiming& timing);
    const QList<std::chrono::microseconds>& entryPoints();
    void forgetLoadedSource();
    void forgetTimings();
    bool playerHoldsSource() const;

    void setResumePoint(std::optional<QuranResumePoint> point);
    void noteResumePoint();
    void followResumePoint(std::chrono::milliseconds position, const std::optional<AyahTiming>& timing);
    std::chrono::milliseconds placeOf(const QuranResumePoint& point);

    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    std::shared_ptr<QuranAudioMetadataRepository> m_timingRepository;
    std::unique_ptr<SessionSafeAudioPlayer> m_player;
    std::shared_ptr<QuranAudioNowPlaying> m_nowPlaying;
    QString m_reciterId = kDefaultQuranReciterId;
    Observable<QuranAudioPlaybackState> m_state;
    Observable<QuranQueueSnapshot> m_queueSnapshot;
    Observable<std::optional<QuranResumePoint>> m_resumePoint;

    std::optional<AyahTiming> m_activeTiming;
    std::optional<SurahAyahTimings> m_timings;
    std::optional<int> m_timingsSurah;
    int m_repeatRemaining = 0;
    int m_repeatCount = 0;
    bool m_loading = false;
    bool m_sourceBroken = false;
    bool m_streamLoading = false;
    std::optional<int> m_loadedSurah;
    std::optional<QuranAudioSourceKind> m_loadedKind;
    std::optional<QString> m_loadedSource;
    bool m_loadedOutdated = false;
    std::shared_ptr<AudioDeferred<bool>> m_playbackChain;
    QuranAudioQueue m_queue;
    QueueAdvanceGate m_advanceGate;
    int m_intent = 0;
    QList<std::chrono::microseconds> m_entryPointsCache;
    // Raised whenever other timings are loaded; the entry points are built
    // once per generation.
    int m_timingsGeneration = 0;
    int m_entryPointsGeneration = -1;
    int m_timingHint = 0;

    std::vector<Subscription> m_playerSubscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Restores the point stored in the application-support folder (or
// `folder`) and keeps the file in step with the service's point from then
// on; one file write at a time, in the order of the changes. A second call
// for the same service does nothing.
void keepResumePointOnDevice(QuranAudioService& service, QString folder = {});
