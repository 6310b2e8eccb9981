/*
 * Turns requests to play a surah, an ayah or a queue into steps on one audio player, and turns the
 * player's reports into a published state and a queue snapshot. A start takes an intent and
 * compares it again after awaiting, so an overtaken start stops before it publishes or plays.
 * Position and state reports come in by subscription and drive ayah tracking, repeats, the resume
 * point and the hand-over to the next entry. emitState merges a change onto the last state and
 * derives the remaining fields afresh, whereas the constructor and a change of reciter set a whole
 * new state.
 */
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/answer_within.h"
#include "features/quran_audio/recitation_failure.h"

#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "platform/base/error_text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// The recitation sheet reads this and the outdated copy's text to tell
// missing ayah timings from another failure, so they stay as written.
const QString kSurahOnly = QStringLiteral("هذا القارئ يدعم تشغيل السورة فقط ولا تتوفر له توقيتات الآيات.");
// Compared with a strict greater-than in previous(): at 3001 ms the surah restarts, at exactly
// 3000 ms the queue steps back.
constexpr milliseconds kRestartRatherThanStepBack{3000};

// Read at index surah - 1, so the entries must stay in surah order. An extra entry does not
// compile, but a missing one would leave a null pointer at the end without a word from the
// compiler.
const char* const kSurahNames[114] = {
    "الفاتحة",  "البقرة",   "آل عمران", "النساء",   "المائدة",  "الأنعام",  "الأعراف",  "الأنفال", "التوبة",
    "يونس",     "هود",      "يوسف",     "الرعد",    "إبراهيم",  "الحجر",    "النحل",    "الإسراء", "الكهف",
    "مريم",     "طه",       "الأنبياء", "الحج",     "المؤمنون", "النور",    "الفرقان",  "الشعراء", "النمل",
    "القصص",    "العنكبوت", "الروم",    "لقمان",    "السجدة",   "الأحزاب",  "سبأ",      "فاطر",    "يس",
    "الصافات",  "ص",        "الزمر",    "غافر",     "فصلت",     "الشورى",   "الزخرف",   "الدخان",  "الجاثية",
    "الأحقاف",  "محمد",     "الفتح",    "الحجرات",  "ق",        "الذاريات", "الطور",    "النجم",   "القمر",
    "الرحمن",   "الواقعة",  "الحديد",   "المجادلة", "الحشر",    "الممتحنة", "الصف",     "الجمعة",  "المنافقون",
    "التغابن",  "الطلاق",   "التحريم",  "الملك",    "القلم",    "الحاقة",   "المعارج",  "نوح",     "الجن",
    "المزمل",   "المدثر",   "القيامة",  "الإنسان",  "المرسلات", "النبأ",    "النازعات", "عبس",     "التكوير",
    "الانفطار", "المطففين", "الانشقاق", "البروج",   "الطارق",   "الأعلى",   "الغاشية",  "الفجر",   "البلد",
    "الشمس",    "الليل",    "الضحى",    "الشرح",    "التين",    "العلق",    "القدر",    "البينة",  "الزلزلة",
    "العاديات", "القارعة",  "التكاثر",  "العصر",    "الهمزة",   "الفيل",    "قريش",     "الماعون", "الكوثر",
    "الكافرون", "النصر",    "المسد",    "الإخلاص",  "الفلق",    "الناس",
};

// Words in a player's error that mean the network, not the recording.
const QRegularExpression& networkPattern() {
    // Built on the first call and shared from then on. The alternatives may match anywhere in the
    // text, in either letter case.
    static const QRegularExpression pattern(
        QStringLiteral("-1009|-1001|-1003|-1004|-1005|-1018|-1020|offline|internet|network|connection|timed "
                       "out|host|unable to connect|2001|2002|2004"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QString kConnectionText = recitationNoConnectionMessage();

// What the back end says of a source it found no sound in (a web page, a
// truncated header).
const QRegularExpression& notAudioPattern() {
    static const QRegularExpression pattern(QStringLiteral("unrecognized file format|failed to recognize"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Code and message are joined with a space and searched together, so a matching code is enough
// even when the message is empty.
bool networkish(const QString& code, const QString& message) {
    return networkPattern().match(code + QLatin1Char(' ') + message.trimmed()).hasMatch();
}

}  // namespace

// The names are picked by the enumerator's number, so they must follow the order in which
// QuranPlaybackStatus declares its values. A new status needs its name here too, or the index runs
// past the array.
QString quranPlaybackStatusText(QuranPlaybackStatus status) {
    static const char* const names[] = {"idle", "loading", "buffering", "playing", "paused", "completed", "error"};
    return QStringLiteral("QuranPlaybackStatus.") + QLatin1String(names[int(status)]);
}

QString quranAudioSourceKindText(QuranAudioSourceKind kind) {
    return QStringLiteral("QuranAudioSourceKind.") +
           (kind == QuranAudioSourceKind::localFile ? QStringLiteral("localFile") : QStringLiteral("streamUrl"));
}

// A missing duration, or one below 1, gives 0 and so avoids a division by zero. A position of
// 30000 in a duration of 120000 gives 0.25, and a position past the end is held at 1.
double QuranAudioPlaybackState::progress() const {
    if (!duration || duration->count() < 1) return 0.0;
    return std::clamp(double(position.count()) / double(duration->count()), 0.0, 1.0);
}

QuranAudioService::QuranAudioService(std::shared_ptr<QuranAudioMetadataRepository> timings,
                                     std::shared_ptr<QuranAudioSourceProvider> provider,
                                     std::unique_ptr<AudioPlayer> player, QString reciterId)
    : m_provider(std::move(provider)), m_timingRepository(std::move(timings)), m_reciterId(std::move(reciterId)),
      m_playbackChain(AudioDeferred<bool>::create()), m_transport(*this, std::move(player)) {
    // Resolved from the outset, so that waiting on the chain before any start has been queued does
    // not hang.
    m_playbackChain->resolve(true);
    // The hooks look up the reciter, surah and ayah when they are called, not now, so they reflect
    // later changes. The second one gives nothing while no surah is loaded.
    m_nowPlaying = std::make_shared<QuranAudioNowPlaying>(
        m_provider, QuranAudioNowPlaying::Hooks{
                        [this] { return m_reciterId; },
                        [this]() -> std::optional<std::pair<int, std::optional<int>>> {
                            if (!m_transport.m_loadedSurah) return std::nullopt;
                            return std::pair{*m_transport.m_loadedSurah, m_state.value().ayahNumber};
                        },
                        &QuranAudioService::surahNameOf,
                    });

    // Both values are in place before the player's streams are subscribed, because each report is
    // merged onto the state published last.
    QuranAudioPlaybackState first;
    first.reciterId = m_reciterId;
    m_state.set(first);
    QuranQueueSnapshot initial;
    initial.reciterId = m_reciterId;
    m_queueSnapshot.set(initial);

    m_playerSubscriptions.push_back(
        m_transport.m_player->position().subscribe([this](milliseconds p) { onPosition(p); }));
    m_playerSubscriptions.push_back(m_transport.m_player->bufferedPosition().subscribe(
        [this](milliseconds p) { emitState({.bufferedPosition = p}); }));
    m_playerSubscriptions.push_back(
        m_transport.m_player->duration().subscribe([this](const std::optional<milliseconds>& d) {
            // An unknown duration is passed over and the one already shown stays; removing it
            // takes an explicit clearDuration.
            if (d) emitState({.duration = *d});
        }));
    m_playerSubscriptions.push_back(
        m_transport.m_player->playerState().subscribe([this](const AudioPlayerState& s) { onPlayerState(s); }));
    // The error is wrapped as an exception pointer so that it takes the same path as the failure
    // onPlayerState makes up for a stream that ended short.
    connect(m_transport.m_player.get(), &AudioPlayer::playbackError, this,
            [this](const AudioPlayerException& error) { onPlaybackError(std::make_exception_ptr(error)); });
}

QuranAudioService::~QuranAudioService() {
    *m_alive = false;
    // Dropped while the other members still exist, since the callbacks capture this and read the
    // state, the queue and the repeats.
    m_playerSubscriptions.clear();
}

// ----- publication

void QuranAudioService::emitState(const StateChange& c) {
    // Fields absent from the change keep their last value. Each clear flag is applied after its
    // value, so it wins when a change carries both.
    QuranAudioPlaybackState next = m_state.value();
    if (c.status) next.status = *c.status;
    if (c.surahNumber) next.surahNumber = c.surahNumber;
    if (c.ayahNumber) next.ayahNumber = c.ayahNumber;
    if (c.clearAyah) next.ayahNumber.reset();
    if (c.position) next.position = *c.position;
    if (c.bufferedPosition) next.bufferedPosition = *c.bufferedPosition;
    if (c.duration) next.duration = c.duration;
    if (c.clearDuration) next.duration.reset();
    if (c.sourceKind) next.sourceKind = c.sourceKind;
    if (c.errorMessage) next.errorMessage = c.errorMessage;
    if (c.clearError) next.errorMessage.reset();
    if (c.repeatRemaining) next.repeatRemaining = *c.repeatRemaining;
    if (c.repeatCount) next.repeatCount = *c.repeatCount;
    if (c.playbackSpeed) next.playbackSpeed = *c.playbackSpeed;
    if (c.repeatWaiting) next.repeatWaiting = *c.repeatWaiting;
    // The optional itself is compared with false, which holds only when the change really carries
    // false; an absent value is not equal to false. A change that says nothing of the wait
    // therefore keeps the end time, unless it brings a new one.
    if (c.repeatWaiting == false)
        next.repeatWaitEndsAt.reset();
    else if (c.repeatWaitEndsAt)
        next.repeatWaitEndsAt = c.repeatWaitEndsAt;
    if (c.reconnecting) next.reconnecting = *c.reconnecting;

    // From here on the fields come from the parts that own them and not from the change, so even
    // an empty change brings them up to date.
    next.reciterId = m_reciterId;
    next.queue = m_queue.items();
    next.queueIndex = m_queue.currentItemIndex();
    next.repeatMode = m_queue.repeatMode;
    next.talqeenActive = m_repeats.m_talqeen.isOn();
    // Asked with the status about to be published; the one in m_state is still the old one here.
    next.canStepBack = m_stepper.canStep(-1, next.status);
    next.canStepForward = m_stepper.canStep(+1, next.status);
    next.playingOutdatedCopy = m_transport.m_loadedOutdated && m_transport.m_loadedSurah.has_value();
    // True when the surah shown is the loaded one but its timings are missing or belong to another
    // surah. With surah 5 loaded and shown and the timings of 4 held it is true; once a start
    // shows 6 while 5 is still loaded it is false.
    next.withoutFollowing = m_transport.m_loadedSurah.has_value() && next.surahNumber == m_transport.m_loadedSurah &&
                            (!m_follower.m_timings || m_follower.m_timingsSurah != m_transport.m_loadedSurah);
    m_state.set(std::move(next));
    publishQueueSnapshot();
}

// Takes the status, reciter, surah, duration and error from the published state, so it must run
// after m_state has been set, or the snapshot lags one change behind.
void QuranAudioService::publishQueueSnapshot() {
    const QuranAudioPlaybackState& s = m_state.value();
    QuranQueueSnapshot snapshot;
    snapshot.items = m_queue.items();
    snapshot.currentIndex = m_queue.currentItemIndex();
    snapshot.repeatMode = m_queue.repeatMode;
    snapshot.shuffle = m_queue.shuffle();
    snapshot.status = s.status;
    snapshot.reciterId = s.reciterId;
    snapshot.surahNumber = s.surahNumber;
    snapshot.duration = s.duration;
    snapshot.errorMessage = s.errorMessage;
    m_queueSnapshot.set(std::move(snapshot));
}

// ----- the serial chain

// ----- small operations

QString QuranAudioService::surahNameOf(int surah) {
    // A number outside 1..114 comes back as digits, so 115 gives "115", and the table is not read
    // out of bounds.
    if (surah < 1 || surah > 114) return QString::number(surah);
    return QString::fromUtf8(kSurahNames[surah - 1]);
}

QCoro::Task<void> QuranAudioService::setPlaybackSpeed(double speed) {
    // NaN and the infinities become 1.0, because clamping NaN would hand NaN on to the player.
    // Finite values are held to the range, so 3.0 becomes 2.0 and 0.5 becomes 0.75.
    const double clamped = std::isfinite(speed) ? std::clamp(speed, 0.75, 2.0) : 1.0;
    co_await m_transport.m_player->setSpeed(clamped);
    // Published after the player has taken the speed; if setSpeed throws, the state keeps the old
    // one.
    emitState({.playbackSpeed = clamped});
}

QCoro::Task<void> QuranAudioService::setReciter(QString reciterId) {
    // Looked up before anything changes, so a lookup that throws leaves the present recitation
    // untouched.
    m_provider->getRecitation(reciterId);
    if (reciterId == m_reciterId) co_return;
    co_await stopBody();
    // The id changes only after stopBody has finished, because the idle state it publishes carries
    // m_reciterId and still belongs to the old reciter.
    m_reciterId = reciterId;
    m_transport.forgetLoadedSource();
    m_follower.forgetTimings();
    // Starts from a blank state instead of a merged change, so the old reciter's surah, position
    // and duration do not linger. The speed, the queue fields and the repeat mode are carried over
    // by hand; a further setting that should survive has to be added here.
    QuranAudioPlaybackState fresh;
    fresh.reciterId = m_reciterId;
    fresh.playbackSpeed = m_state.value().playbackSpeed;
    fresh.queue = m_queue.items();
    fresh.queueIndex = m_queue.currentItemIndex();
    fresh.repeatMode = m_queue.repeatMode;
    m_state.set(fresh);
    publishQueueSnapshot();
}

QCoro::Task<void> QuranAudioService::stop() { return stopBody(); }

QCoro::Task<void> QuranAudioService::stopBody() {
    // Comes first so that a start suspended in one of its awaits fails its next isCurrent check
    // and does not go on to play over the stop.
    takeIntent();
    // Noted before the queue is cleared and the loaded source forgotten, while the place being
    // left is still known.
    m_resumeTracker.note();
    m_repeats.cancelRepeatWait();
    m_repeats.m_activeTiming.reset();
    m_repeats.forgetRepeats();
    m_queue.clear();
    m_advanceGate.reset();
    // Copied into the coroutine before it suspends. After the await the service may be gone, and
    // then reading even m_alive through this would be invalid.
    std::weak_ptr<bool> alive = m_alive;
    co_await m_transport.m_player->stop();
    if (alive.expired()) co_return;
    m_transport.forgetLoadedSource();
    emitState({.status = QuranPlaybackStatus::idle,
               .clearAyah = true,
               .clearError = true,
               .repeatRemaining = 0,
               .repeatCount = 0});
}

// An idle status counts as not holding the surah, even if m_loadedSurah still names it.
bool QuranAudioService::holds(const QString& reciterId, int surah) const {
    return reciterId == m_reciterId && m_transport.m_loadedSurah == surah &&
           m_state.value().status != QuranPlaybackStatus::idle;
}

// Uses the lookup that may come back empty, so an unknown reciter simply offers no timings.
bool QuranAudioService::recitationOffersTimings() const {
    const auto r = m_provider->recitationOrNull(m_reciterId);
    return r && r->hasAyahTimings();
}

// ----- starts

QCoro::Task<void> QuranAudioService::playSurah(int surah) {
    return enqueuePlayback<void>([this, surah] { return playSurahBody(surah, false, std::nullopt); });
}

// Leaves the queue alone when its current entry is already this surah of this reciter. Without
// that, starting at an ayah of the current entry would replace a playlist with a fresh list.
void QuranAudioService::lineUpQueueAt(int surah) {
    const auto current = m_queue.current();
    if (current && current->reciterId == m_reciterId && current->surah == surah) return;
    queueSurahOf(m_reciterId, surah);
}

// Replaces the whole queue. Surah 36 becomes index 35 of all 114 when playback continues to the
// next surah, and otherwise index 0 of a single entry.
void QuranAudioService::queueSurahOf(const QString& reciterId, int surah) {
    if (continueToNextSurah) {
        QList<QuranQueueItem> all;
        for (int s = 1; s <= 114; ++s) all.append({reciterId, s});
        m_queue.replace(all, surah - 1);
    } else {
        m_queue.replace({{reciterId, surah}}, 0);
    }
}

// keepQueue leaves the queue where the caller has positioned it. A value in from resumes at a
// stored place and, unlike a plain start, keeps a queue already standing at that surah. The intent
// is checked again after the load, the seek of a resume and the now-playing update, since a newer
// request can come in during each.
QCoro::Task<void> QuranAudioService::playSurahBody(int surah, bool keepQueue, std::optional<QuranResumePoint> from) {
    if (!keepQueue) {
        const auto current = m_queue.current();
        const bool sameEntry = from && current && current->reciterId == m_reciterId && current->surah == surah;
        if (!sameEntry) {
            // Emptied first because lineUpQueueAt returns early on a matching current entry; this
            // way a plain start gets a fresh list even for the surah that is already current.
            m_queue.clear();
            lineUpQueueAt(surah);
        }
    }
    const int intent = takeIntent();
    m_repeats.m_activeTiming.reset();
    m_repeats.forgetRepeats();
    co_await haltActivePlayback();
    // The timings are asked while the source opens, not after it.
    QCoro::Task<void> timings = m_follower.loadSurahTimingsIfAvailable(surah);
    const bool loadedNew = co_await m_transport.loadSurah(surah, intent, true);
    if (!isCurrent(intent)) co_return;
    // Done whether or not the source was newly loaded: replaying the same surah must let its next
    // end advance the queue again.
    m_advanceGate.sourceLoaded();
    // A source that was already loaded still stands where it was left, so a plain start rewinds
    // it. A resume skips this, having its own seek below.
    if (!from && !loadedNew && m_transport.m_player->position().value() > 0ms) co_await m_transport.seek(0ms);
    // Waited for before the state is published, because the ayah shown at the start is looked up
    // in these timings.
    co_await std::move(timings);
    // An older copy of the surah stood in: the recording's timings do not fit it.
    if (m_transport.m_loadedOutdated && m_transport.m_loadedSurah == surah) m_follower.forgetTimings();
    if (from) {
        co_await m_transport.seek(m_resumeTracker.placeOf(*from));
        m_transport.m_fadeInNext = true;
        if (!isCurrent(intent)) co_return;
    }
    co_await publishMedia(surah, now_playing_titles::wholeSurah(surahNameOf(surah)), std::nullopt);
    if (!isCurrent(intent)) co_return;
    // Looked up from the player's position after all seeks, so a resume shows the ayah it lands
    // in. Without a timing the ayah is cleared, or the number from the previous surah would stay
    // on show.
    const auto timing = m_follower.timingForPosition(m_transport.m_player->position().value());
    StateChange change{.status = QuranPlaybackStatus::playing,
                       .surahNumber = surah,
                       .clearError = true,
                       .repeatRemaining = 0,
                       .repeatCount = 0};
    if (timing)
        change.ayahNumber = timing->ayah;
    else
        change.clearAyah = true;
    emitState(change);
    co_await m_transport.playOrFail(intent);
}

QCoro::Task<void> QuranAudioService::playFromAyah(int surah, int ayah, int eachAyah, QuranRepeatGap gap) {
    return enqueuePlayback<void>(
        [this, surah, ayah, eachAyah, gap] { return playFromAyahBody(surah, ayah, eachAyah, gap); });
}

void QuranAudioService::ensureTimedRecitation() const {
    if (!recitationOffersTimings()) throw QuranAudioException(kSurahOnly);
}

// The timing is fetched before an intent is taken and the queue is touched. If none can be had,
// requiredTiming publishes the error and throws, and the queue and the intent in force stay as
// they were.
QCoro::Task<std::pair<AyahTiming, int>> QuranAudioService::beginAyahStart(int surah, int ayah) {
    ensureTimedRecitation();
    emitState({.status = QuranPlaybackStatus::loading, .surahNumber = surah, .clearError = true});
    const AyahTiming timing = co_await requiredTiming(surah, ayah);
    const int intent = takeIntent();
    lineUpQueueAt(surah);
    m_repeats.forgetRepeats();
    co_return std::pair{timing, intent};
}

QCoro::Task<void> QuranAudioService::playFromAyahBody(int surah, int ayah, int eachAyah, QuranRepeatGap gap) {
    // Accepts 0 for no repeat, -1, and counts from 2 up. A count of 1, or anything below -1,
    // throws before the state, the queue or the player is touched.
    if (eachAyah != 0 && eachAyah != -1 && eachAyah < 2)
        throw QuranAudioException(QStringLiteral("eachAyah must be at least 2"));
    const auto [timing, intent] = co_await beginAyahStart(surah, ayah);
    co_await haltActivePlayback();
    co_await m_transport.loadSurah(surah, intent, false);
    // Each exit of an overtaken start goes through parkAt, since a pause that came in meanwhile
    // may have left this surah loaded; parkAt itself decides whether that is so.
    if (!isCurrent(intent)) {
        parkAt(surah, timing);
        co_return;
    }
    m_advanceGate.sourceLoaded();
    co_await m_follower.loadSurahTimingsIfAvailable(surah);
    co_await publishMedia(surah, now_playing_titles::fromAyah(surahNameOf(surah), ayah), ayah);
    if (!isCurrent(intent)) {
        parkAt(surah, timing);
        co_return;
    }
    m_repeats.m_activeTiming.reset();
    if (eachAyah != 0) {
        m_repeats.m_eachAyah = eachAyah;
        // Makes this ayah the unit whose end onPosition watches for, and the one shown whatever
        // the position says.
        m_repeats.m_activeTiming = timing;
        m_repeats.m_repeatCount = eachAyah;
        // The recital about to start is one of the count, so 3 leaves 2 remaining, while -1 is
        // kept as it is.
        m_repeats.m_repeatRemaining = eachAyah == -1 ? -1 : eachAyah - 1;
        m_repeats.m_repeatGap = gap;
    }
    co_await seekToEntry(timing);
    if (!isCurrent(intent)) {
        parkAt(surah, timing);
        co_return;
    }
    emitState({.status = QuranPlaybackStatus::playing,
               .surahNumber = surah,
               .ayahNumber = ayah,
               .clearError = true,
               .repeatRemaining = m_repeats.m_repeatRemaining,
               .repeatCount = m_repeats.m_repeatCount});
    co_await m_transport.playOrFail(intent);
}

// An overtaken start leaves a paused player of that surah at the ayah it
// was asked for.
void QuranAudioService::parkAt(int surah, const AyahTiming& timing) {
    // Both conditions are needed: with another surah loaded the seek would land in the wrong
    // recording, and in any status but paused it would move a player that something else now
    // controls.
    if (m_transport.m_loadedSurah != surah || m_state.value().status != QuranPlaybackStatus::paused) return;
    startDetachedLogging(parkOvertaken(surah, timing), QStringLiteral("[QuranAudio] park: "));
}

// Runs detached, so nothing guarantees that the service outlives it; the flag is checked after
// each await before a member is used. The timing is taken by value because the start that passed
// it may already have ended. No status is published, which leaves the player shown as paused.
QCoro::Task<void> QuranAudioService::parkOvertaken(int surah, AyahTiming timing) {
    std::weak_ptr<bool> alive = m_alive;
    co_await m_follower.loadSurahTimingsIfAvailable(surah);
    if (alive.expired()) co_return;
    co_await seekToEntry(timing);
    if (alive.expired()) co_return;
    emitState({.surahNumber = surah, .ayahNumber = timing.ayah, .clearError = true});
}

// Returns a usable timing or throws. A lookup that throws, and one that finds nothing or an empty
// timing, both publish their text through fail and then throw the same text, so callers need no
// check of their own.
QCoro::Task<AyahTiming> QuranAudioService::requiredTiming(int surah, int ayah) {
    std::optional<AyahTiming> timing;
    try {
        timing = co_await answerWithin(m_timingRepository->getAyahTiming(m_reciterId, surah, ayah), timingLimit,
                                       m_timingRepository);
    } catch (const std::exception& e) {
        const QString message = ayahTimingsFailureText(e);
        fail(message);
        throw QuranAudioException(message);
    } catch (...) {
        const QString message = ayahTimingsOfflineText();
        fail(message);
        throw QuranAudioException(message);
    }
    if (!timing || timing->isEmpty()) {
        // Read by the recitation sheet as a missing timing, like the two above.
        const QString message = QStringLiteral("لا تتوفر توقيتات هذه الآية بعد: %1:%2").arg(surah).arg(ayah);
        fail(message);
        throw QuranAudioException(message);
    }
    co_return *timing;
}

QCoro::Task<void> QuranAudioService::haltActivePlayback() {
    // Cancelled whether or not the player is sounding, since during the pause between recitals a
    // wait can be pending while nothing plays.
    m_repeats.cancelRepeatWait();
    if (m_transport.m_player->isPlaying()) co_await m_transport.m_player->pause();
}

// Failures are logged and go no further: a throw from here would break off the start that is
// waiting for it, although the sound does not need the description.
QCoro::Task<void> QuranAudioService::publishMedia(int surah, QString title, std::optional<int> ayah) {
    try {
        co_await m_nowPlaying->publish(surah, title, ayah);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] now playing not described: ") +
                                  errorText(std::current_exception());
    }
}

// ----- loading

// ----- ayah tracking

std::optional<AyahTiming> QuranAudioService::heardTiming() {
    // The order decides: an ayah being repeated comes first, then the start of a passage while a
    // wait with a resume place is running, and only then the ayah found at the player's position.
    if (m_repeats.m_activeTiming) return m_repeats.m_activeTiming;
    if (m_repeats.m_waitResumeAt && m_repeats.m_waitTimer.isActive() && m_repeats.m_passageStart)
        return m_repeats.m_passageStart;
    return m_follower.timingForPosition(m_transport.m_player->position().value());
}

// Works in a fixed order: recovery and position bookkeeping, then the published position and ayah,
// and last the question whether a repeated unit has ended. The earlier parts run in every status,
// the last one only while playing or buffering.
void QuranAudioService::onPosition(milliseconds position) {
    m_playbackRecovery.settleRecovery(position);
    // A zero is stored only when it was expected or a load is under way. After 42000 ms an
    // unannounced 0 leaves m_lastPosition at 42000, so the real place is not lost. The expectation
    // is used up on the next line, which therefore has to come second.
    if (position > 0ms || m_transport.m_expectingZero || m_transport.m_loading) m_transport.m_lastPosition = position;
    if (position == 0ms) m_transport.m_expectingZero = false;
    // A m_transport.seek moves the position before anything plays; only a position
    // of a playing, ready source is sound heard.
    if (position > 0ms && !m_transport.m_loading && m_transport.m_player->isPlaying() &&
        m_transport.m_player->processingState() == AudioProcessingState::ready)
        m_playbackRecovery.m_heardSinceLoad = true;
    const std::optional<AyahTiming> timing =
        m_repeats.m_activeTiming ? m_repeats.m_activeTiming : m_follower.timingForPosition(position);
    if (m_state.value().status == QuranPlaybackStatus::playing)
        m_resumeTracker.follow(position, m_follower.timedSurahLoaded() ? timing : std::nullopt);
    StateChange change{.position = position};
    // With a timing but no loaded surah neither branch applies, and the ayah already shown is
    // kept.
    if (timing && m_transport.m_loadedSurah)
        change.ayahNumber = timing->ayah;
    else if (!timing)
        change.clearAyah = true;
    emitState(change);
    // Unit ends are decided only while something plays on; a pause between
    // recitals decides nothing until it ends.
    if (m_repeats.waitPending()) return;
    // A start publishes positions of what the player held before it seeks
    // to the new unit; only playback decides where a unit ends.
    const QuranPlaybackStatus status = m_state.value().status;
    if (status != QuranPlaybackStatus::playing && status != QuranPlaybackStatus::buffering) return;
    const std::optional<AyahTiming> unit = m_repeats.m_activeTiming ? m_repeats.m_activeTiming : m_repeats.m_passageEnd;
    // Holds the unit whose end was already acted on and the time in microseconds from which
    // reports are ignored. With 9500000 stored, a report of 9600 ms is 9600000 and is skipped, so
    // the step is not taken twice. A report of 4000 ms shows that the step has arrived; it drops
    // the mark, and the unit can end again.
    if (m_repeats.m_decidedUnit) {
        // The step taken at that unit's end (a m_transport.seek back, the next passage)
        // has not shown in the position yet.
        if (unit && m_repeats.m_decidedUnit->first == *unit &&
            microseconds(position) >= m_repeats.m_decidedUnit->second)
            return;
        m_repeats.m_decidedUnit.reset();
    }
    // A passage is examined only while no single ayah is being repeated, so one report cannot
    // decide both.
    if (!m_repeats.m_activeTiming && m_repeats.m_passageStart && m_repeats.m_passageEnd)
        m_repeats.onPassageEnd(position);
    else if (m_repeats.m_activeTiming)
        m_repeats.onAyahEnd(position);
}

void QuranAudioService::onPlayerState(const AudioPlayerState& s) {
    // Sees every report, including those the check below turns away.
    m_playbackRecovery.watchForStall(s);
    const QuranPlaybackStatus status = m_state.value().status;
    // In these situations the status is set elsewhere, and a mapped player state would overwrite
    // it: an error, for example, would turn into idle or paused as soon as the player reported
    // again.
    if (m_transport.m_loading || status == QuranPlaybackStatus::error || m_playbackRecovery.m_recovery ||
        m_transport.m_sourceBroken || m_repeats.m_waitTimer.isActive())
        return;
    QuranPlaybackStatus mapped = QuranPlaybackStatus::idle;
    switch (s.processingState) {
    case AudioProcessingState::idle:
        mapped = QuranPlaybackStatus::idle;
        break;
    case AudioProcessingState::loading:
        mapped = QuranPlaybackStatus::loading;
        break;
    case AudioProcessingState::buffering:
        mapped = QuranPlaybackStatus::buffering;
        break;
    case AudioProcessingState::ready:
        mapped = s.playing ? QuranPlaybackStatus::playing : QuranPlaybackStatus::paused;
        break;
    case AudioProcessingState::completed:
        mapped = QuranPlaybackStatus::completed;
        break;
    }
    // Judged by the status from before this report. Playing, buffering or loading that falls to
    // idle sets it; paused that falls to idle does not, and a report of any other state clears it.
    m_playingBeforeIdle = mapped == QuranPlaybackStatus::idle &&
                          (status == QuranPlaybackStatus::playing || status == QuranPlaybackStatus::buffering ||
                           status == QuranPlaybackStatus::loading);
    // A completed report passes two checks before it is published: an end that came too early
    // becomes a playback error, and a repeat may take the end for itself. Only what is left counts
    // as a finished surah.
    if (mapped == QuranPlaybackStatus::completed && m_playbackRecovery.endedShort()) {
        onPlaybackError(std::make_exception_ptr(
            QuranAudioException(QCoreApplication::translate("QuranAudioService", "انتهى بث السورة قبل آخرها."))));
        return;
    }
    if (mapped == QuranPlaybackStatus::completed && m_repeats.repeatAtFileEnd()) return;
    emitState({.status = mapped});
    if (mapped != QuranPlaybackStatus::completed) return;
    // A surah heard to its end has nothing left to resume, while a point for another surah or
    // reciter is kept. This precedes onSurahCompleted, because moving on to the next entry can
    // change the m_loadedSurah it is compared with.
    const auto& point = m_resumePoint.value();
    if (point && point->surah == m_transport.m_loadedSurah && point->reciterId == m_reciterId)
        m_resumePoint.set(std::nullopt);
    m_handOver.onSurahCompleted();
}

// ----- failures

QString QuranAudioService::openingErrorMessage(std::exception_ptr error) {
    // Once sound has been heard from the source it was audio after all, so the error is then
    // described like any other.
    if (m_playbackRecovery.m_heardSinceLoad || !notAudio(error)) return playerErrorMessage(error);
    qDebug().noquote() << QStringLiteral("[QuranAudioService] the source is not audio:") << errorText(error);
    return recitationNotAudioMessage();
}

// Rethrows to learn the type, since an exception pointer cannot be inspected directly. Only the
// text of an AudioPlayerException is matched; other types give false.
bool QuranAudioService::notAudio(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlayerException& e) {
        return notAudioPattern().match(e.message()).hasMatch();
    } catch (...) {}
    return false;
}

// An AudioPlayerException is always answered inside its handler, and a QuranAudioException already
// carries text for the listener. An AudioPlatformException that does not look like a network
// failure drops through, as unknown types do, to the text checks after the handlers.
QString QuranAudioService::playerErrorMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AudioPlayerException& e) {
        if (networkish(QString::number(e.code()), e.message())) return kConnectionText;
        // The back end's own words (a file it cannot read, an audio output
        // it cannot open) are for the log; the listener is told in Arabic.
        qDebug().noquote() << QStringLiteral("[QuranAudioService] the player failed (%1):").arg(e.code())
                           << e.message().trimmed();
        return QCoreApplication::translate("QuranAudioService", "تعذر فتح مصدر التلاوة أو جهاز الصوت.");
    } catch (const AudioPlatformException& e) {
        if (networkish(e.code(), e.message())) return kConnectionText;
    } catch (const QuranAudioException& e) {
        return e.message();
    } catch (...) {}
    const QString text = errorText(error);
    if (text.contains(QLatin1String("SocketException")) || text.contains(QLatin1String("Failed host lookup")))
        return kConnectionText;
    if (text.contains(QLatin1String("404")))
        return QCoreApplication::translate("QuranAudioService", "ملف التلاوة غير موجود في مصدر الصوت الحالي.");
    return QCoreApplication::translate("QuranAudioService", "تعذر تشغيل ملف التلاوة.");
}

void QuranAudioService::fail(const QString& message) {
    // A failed attempt of a recovery reports through the recovery instead.
    if (m_playbackRecovery.m_recovery) return;
    // Noted before the repeats are dropped and the error is published, while the place that failed
    // is still in the state.
    m_resumeTracker.note();
    m_repeats.cancelRepeatWait();
    m_repeats.m_activeTiming.reset();
    m_repeats.forgetRepeats();
    emitState({.status = QuranPlaybackStatus::error, .errorMessage = message, .repeatRemaining = 0, .repeatCount = 0});
}

// ----- the queue

QCoro::Task<void> QuranAudioService::playQueue(QList<QuranQueueItem> items, int startIndex) {
    return enqueuePlayback<void>([this, items, startIndex]() -> QCoro::Task<void> {
        // An empty list acts as a stop, so there is no start without an entry. A start index past
        // the end is brought back to the last entry by replace.
        if (items.isEmpty()) return stopBody();
        m_queue.replace(items, startIndex);
        return m_handOver.playCurrent();
    });
}

QCoro::Task<void> QuranAudioService::next() {
    return enqueuePlayback<void>([this]() -> QCoro::Task<void> {
        // At the last entry with repeat off the step fails, and the present surah simply plays on.
        if (m_queue.step(+1)) co_await m_handOver.playCurrentQuietly();
    });
}

QCoro::Task<void> QuranAudioService::previous() {
    return enqueuePlayback<void>([this]() -> QCoro::Task<void> {
        // Restarting needs a current entry; without one the step is tried even late in the surah.
        // At the first entry with repeat off and no more than 3000 ms played, nothing happens.
        if (m_transport.m_player->position().value() > kRestartRatherThanStepBack && m_queue.current()) {
            co_await m_transport.seek(0ms);
        } else if (m_queue.step(-1)) {
            co_await m_handOver.playCurrentQuietly();
        }
    });
}

void QuranAudioService::setShuffle(bool on) {
    // Setting the same value again must not reach the queue, where switching shuffle on can draw a
    // new order and change what comes next.
    if (on == m_queue.shuffle()) return;
    m_queue.setShuffle(on);
    emitState({});
}

void QuranAudioService::setRepeatMode(QuranRepeatMode mode) {
    if (mode == m_queue.repeatMode) return;
    m_queue.repeatMode = mode;
    // The mode decides whether a step at either end of the queue is possible, so the empty change
    // also refreshes canStepBack and canStepForward.
    emitState({});
}

// ----- resume point

QCoro::Task<bool> QuranAudioService::resumeSurah(int surah, int eachAyah, QuranRepeatGap gap) {
    // False means that no resume point is stored for this surah and nothing was started, so the
    // caller has to choose a start itself.
    const auto point = m_resumeTracker.pointFor(surah);
    if (!point) co_return false;
    // Repeating needs an ayah in the point and a recitation with timings, and it begins at the
    // start of that ayah. If either is missing, playback resumes at the stored place and eachAyah
    // and gap are not used.
    if (eachAyah != 0 && point->ayah && recitationOffersTimings()) {
        QCoro::Task<void> walking = playFromAyah(surah, *point->ayah, eachAyah, gap);
        co_await std::move(walking);
        co_return true;
    }
    QCoro::Task<void> playing =
        enqueuePlayback<void>([this, surah, point] { return playSurahBody(surah, false, point); });
    co_await std::move(playing);
    co_return true;
}
