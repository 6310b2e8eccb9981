#pragma once

#include "core/services/settings_collaborators.h"
#include "features/quran_audio/ayah_entry_points.h"
#include "features/quran_audio/ayah_stepper.h"
#include "features/quran_audio/audio_transport.h"
#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/playback_recovery.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/quran_audio_queue.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_repeat.h"
#include "features/quran_audio/queue_hand_over.h"
#include "features/quran_audio/quran_resume_point.h"
#include "features/quran_audio/timing_follower.h"
#include "features/quran_audio/repeat_plan.h"
#include "features/quran_audio/reciter_switcher.h"
#include "features/quran_audio/resume_point_tracker.h"
#include "platform/audio/audio_deferred.h"
#include "platform/audio/session_safe_audio_player.h"

#include <QObject>
#include <QTimer>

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
// at a surah's end, and remembers where the listener left off. It repeats
// ayahs and passages with pauses or talqeen turns between recitals, steps
// between ayahs, carries playback into another voice, and reconnects a
// stream that dropped.
//
// Transport commands that start playback run one at a time on a serial
// chain; each answers a task that fails with QuranAudioException. Every
// start takes a new intent number, and a command overtaken at an await by a
// newer one (or by stop or pause) ends quietly.
class QuranAudioService : public QObject, public RecitationAudioTarget {
public:
    // `player` is the inner player under the session-safe one (tests give a
    // fake); none means the libmpv player. `reciterId` is the voice it holds
    // until it is told another.
    QuranAudioService(std::shared_ptr<QuranAudioMetadataRepository> timings,
                      std::shared_ptr<QuranAudioSourceProvider> provider, std::unique_ptr<AudioPlayer> player = {},
                      QString reciterId = kDefaultQuranReciterId);
    ~QuranAudioService() override;

    // Published values; listeners subscribe, only the service sets them.
    Observable<QuranAudioPlaybackState>& state() { return m_state; }
    Observable<QuranQueueSnapshot>& queueSnapshot() { return m_queueSnapshot; }
    Observable<std::optional<QuranResumePoint>>& resumePoint() { return m_resumePoint; }
    const QuranAudioPlaybackState& currentState() const { return m_state.value(); }
    const QString& reciterId() const { return m_reciterId; }
    AudioPlayer& player() { return *m_transport.m_player; }
    const std::shared_ptr<QuranAudioNowPlaying>& nowPlaying() const { return m_nowPlaying; }

    // A surah started by playSurah continues into the following surahs.
    bool continueToNextSurah = false;

    QCoro::Task<void> playSurah(int surah);
    // From the entry point of that ayah; the recitation must offer ayah
    // timings. `eachAyah` 0 plays on normally, -1 repeats every ayah without
    // end, 2 and more says every ayah that many times with `gap` between.
    QCoro::Task<void> playFromAyah(int surah, int ayah, int eachAyah = 0, QuranRepeatGap gap = {});
    // One ayah `repeatCount` times (-1 without end), then the rest of the
    // surah.
    QCoro::Task<void> repeatAyah(int surah, int ayah, int repeatCount, QuranRepeatGap gap = {});
    // Ends repetition early; the recital in progress plays to its end.
    QCoro::Task<void> endRepeat();
    // A passage of one surah. `eachAyah` as above; `repeatCount` is how often
    // the passage is heard in all (-1 without end, 0 and 1 once).
    QCoro::Task<void> playAyahRange(int surah, int fromAyah, int toAyah, int eachAyah = 0, QuranRepeatGap ayahGap = {},
                                    QuranRepeatGap passageGap = {}, int repeatCount = 1, QuranTalqeen talqeen = {});
    // Several passages one after another, repeated as a whole.
    QCoro::Task<void> playAyahRanges(QList<QuranAudioRange> ranges, int eachAyah = 0, QuranRepeatGap ayahGap = {},
                                     QuranRepeatGap passageGap = {}, int repeatCount = 1, QuranTalqeen talqeen = {});
    // To the previous or next ayah (only the sign counts), across a surah's
    // boundary when no passage confines it; the ayah and surah reached.
    QCoro::Task<std::optional<std::pair<int, int>>> stepAyah(int direction);
    // An empty list stops playback.
    QCoro::Task<void> playQueue(QList<QuranQueueItem> items, int startIndex = 0);
    QCoro::Task<void> next();
    QCoro::Task<void> previous();
    void setShuffle(bool on);
    void setRepeatMode(QuranRepeatMode mode);

    // Fails with the provider's error for an id the catalogue lacks.
    QCoro::Task<void> setReciter(QString reciterId);
    // Another voice for what is playing, at the ayah being heard; never
    // fails.
    QCoro::Task<QuranReciterSwitch> switchReciter(QString reciterId);
    bool holdsTafsir() const;
    bool isTafsirVoice(const QString& reciterId) const;
    QCoro::Task<void> stop();
    QCoro::Task<void> pause();
    // Also after a failure (from the resume point) and in the middle of a
    // held repeat pause (at once with the next recital).
    QCoro::Task<void> resume();
    // Pauses a playing recitation (a running repeat pause included) and
    // resumes anything else that can be resumed.
    QCoro::Task<void> pauseOrResume();
    // Moves by `delta` from where the player stands; kept within the ayah
    // being repeated, else within the surah.
    QCoro::Task<void> seekBy(std::chrono::milliseconds delta);
    QCoro::Task<void> seekToPosition(std::chrono::milliseconds position);
    // The voice length of the ayah being heard, when a timed surah is loaded.
    std::optional<std::chrono::microseconds> heardAyahLength();
    bool holds(const QString& reciterId, int surah) const;

    // Stepping helpers over one surah's timings (AyahStepper's).
    using ReaderAyah = AyahStepper::ReaderAyah;
    static std::optional<int> ayahStepIndex(const QList<AyahTiming>& timings, int direction, int current,
                                            const ReaderAyah& readerOf = {}) {
        return AyahStepper::ayahStepIndex(timings, direction, current, readerOf);
    }
    static std::optional<int> lastAyahStart(const QList<AyahTiming>& timings, const ReaderAyah& readerOf = {}) {
        return AyahStepper::lastAyahStart(timings, readerOf);
    }
    static std::optional<int> firstPlayableAyah(const QList<AyahTiming>& timings) {
        return AyahStepper::firstPlayableAyah(timings);
    }

    // Recovery after a stream drops or will not start: the waits before
    // each attempt, and the limits of a stall and of a start.
    QList<std::chrono::milliseconds>& retryDelays = m_playbackRecovery.retryDelays;
    std::chrono::milliseconds& stallLimit = m_playbackRecovery.stallLimit;
    std::chrono::milliseconds& startLimit = m_playbackRecovery.startLimit;
    std::chrono::milliseconds& recoverySettledAfter = m_playbackRecovery.recoverySettledAfter;
    // A seek the player leaves unanswered this long is taken as done.
    std::chrono::milliseconds& seekLimit = m_transport.seekLimit;
    // How long a start waits for the ayah timings: past it a surah plays
    // without following its ayahs, and a start from an ayah says it has none.
    std::chrono::milliseconds timingLimit{std::chrono::seconds(10)};

    // RecitationAudioTarget: the settings store applies the preferences.
    void setContinueToNextSurah(bool on) override { continueToNextSurah = on; }
    double playbackSpeed() const override { return m_state.value().playbackSpeed; }
    // Clamped to 0.75 .. 2.0.
    QCoro::Task<void> setPlaybackSpeed(double speed) override;

    // Resume point.
    void restoreResumePoint(const QuranResumePoint& point) { m_resumeTracker.restore(point); }
    std::optional<QuranResumeOffer> resumeOffer() const { return m_resumeTracker.offer(); }
    // A timed point with `eachAyah` other than 0 resumes as that walk from
    // its ayah (playFromAyah); anything else resumes the whole surah there.
    QCoro::Task<bool> resumeSurah(int surah, int eachAyah = 0, QuranRepeatGap gap = {});

    // Short Arabic names of the 114 surahs; other numbers as decimal text.
    static QString surahNameOf(int surah);
    // Where playback of ayah `index` begins (AyahEntryPoints::entryPointOf).
    static std::chrono::microseconds entryPointOf(const QList<AyahTiming>& ayahs, int index, int surah) {
        return AyahEntryPoints::entryPointOf(ayahs, index, surah);
    }
    static constexpr std::chrono::milliseconds kEntryLead = AyahEntryPoints::kEntryLead;

    // The limits of a load: a stream, a stream with an outdated saved copy
    // to fall back to, a file.
    static constexpr std::chrono::milliseconds kStreamLoadLimit{20000};
    static constexpr std::chrono::milliseconds kStreamWithFallbackLoadLimit{10000};
    static constexpr std::chrono::milliseconds kFileLoadLimit{12000};

    // Whether the resume point is already kept on disk.
    bool resumePointKept = false;

private:
    friend class QuranAudioServiceProbe;
    friend class RepeatPlan;
    friend class PlaybackRecovery;
    friend class AudioTransport;
    friend class TimingFollower;
    friend class ReciterSwitcher;
    friend class AyahStepper;
    friend class ResumePointTracker;
    friend class QueueHandOver;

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
    int takeIntent() {
        m_playbackRecovery.dropRecovery();
        return ++m_intent;
    }
    bool isCurrent(int intent) const { return intent == m_intent; }

    QCoro::Task<void> playSurahBody(int surah, bool keepQueue, std::optional<QuranResumePoint> from);
    QCoro::Task<void> playFromAyahBody(int surah, int ayah, int eachAyah, QuranRepeatGap gap);
    void lineUpQueueAt(int surah);
    // Surah `surah` of that reciter, with the rest of the Quran after it
    // when playback continues into the next surahs.
    void queueSurahOf(const QString& reciterId, int surah);
    // The steps every start from one ayah shares: the timing it needs and
    // the start's intent.
    QCoro::Task<std::pair<AyahTiming, int>> beginAyahStart(int surah, int ayah);
    QCoro::Task<void> haltActivePlayback();
    QCoro::Task<AyahTiming> requiredTiming(int surah, int ayah);
    QCoro::Task<void> publishMedia(int surah, QString title, std::optional<int> ayah);
    QCoro::Task<void> stopBody();
    void parkAt(int surah, const AyahTiming& timing);
    QCoro::Task<void> parkOvertaken(int surah, AyahTiming timing);

    void onPosition(std::chrono::milliseconds position);
    void onPlayerState(const AudioPlayerState& state);
    void onPlaybackError(std::exception_ptr error);
    void fail(const QString& message);
    static QString playerErrorMessage(std::exception_ptr error);
    // The player found no sound in the source: trying it again would fail
    // the same way.
    static bool notAudio(std::exception_ptr error);
    // The listener's text of a failure of the source loaded last: one with
    // no sound in it before any was heard says it is not audio.
    QString openingErrorMessage(std::exception_ptr error);

    bool recitationOffersTimings() const;
    std::optional<AyahTiming> heardTiming();

    using VoiceSnapshot = PlaybackSnapshot;
    // Repeats, walks and passages (the plan carries them out).
    void ensureTimedRecitation() const;
    QCoro::Task<void> seekToEntry(const AyahTiming& timing);

    // Resuming.
    QCoro::Task<void> resumeBody();
    QCoro::Task<void> startQuietly(int intent);

    // Reciter switching (the switcher carries it out).
    void adoptReciter(const QString& reciterId);
    void putBack(const VoiceSnapshot& snapshot);

    // Recovery (the recovery object runs its cycle).
    VoiceSnapshot snapshotOf(int surah, bool playing, std::chrono::milliseconds position) const;

    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    std::shared_ptr<QuranAudioMetadataRepository> m_timingRepository;
    std::shared_ptr<QuranAudioNowPlaying> m_nowPlaying;
    QString m_reciterId;
    Observable<QuranAudioPlaybackState> m_state;
    Observable<QuranQueueSnapshot> m_queueSnapshot;
    Observable<std::optional<QuranResumePoint>> m_resumePoint;

    std::shared_ptr<AudioDeferred<bool>> m_playbackChain;
    QuranAudioQueue m_queue;
    QueueAdvanceGate m_advanceGate;
    int m_intent = 0;

    // A player that loses its source reports idle just before the error:
    // whether it played is kept from before that.
    bool m_playingBeforeIdle = false;
    std::vector<Subscription> m_playerSubscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    RepeatPlan m_repeats{*this};
    PlaybackRecovery m_playbackRecovery{*this};
    AudioTransport m_transport;
    TimingFollower m_follower{*this};
    ReciterSwitcher m_switcher{*this};
    AyahStepper m_stepper{*this};
    ResumePointTracker m_resumeTracker{*this};
    QueueHandOver m_handOver{*this};
};

#ifndef Q_MOC_RUN
template <typename T>
QCoro::Task<T> QuranAudioService::enqueuePlayback(std::function<QCoro::Task<T>()> body) {
    auto previous = std::exchange(m_playbackChain, AudioDeferred<bool>::create());
    // Opens the chain for the next command however this one ends.
    struct Release {
        std::shared_ptr<AudioDeferred<bool>> done;
        ~Release() { done->resolve(true); }
    } release{m_playbackChain};
    std::weak_ptr<bool> alive = m_alive;
    co_await previous->wait();
    if (alive.expired()) throw QuranAudioException(QStringLiteral("The recitation service is gone"));
    co_return co_await body();
}
#endif

// Restores the point stored in the application-support folder (or
// `folder`) and keeps the file in step with the service's point from then
// on; one file write at a time, in the order of the changes. A second call
// for the same service does nothing.
void keepResumePointOnDevice(QuranAudioService& service, QString folder = {});
