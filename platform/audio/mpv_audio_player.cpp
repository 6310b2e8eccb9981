#include "platform/audio/mpv_audio_player.h"

#include "platform/assets/asset_bundle.h"
#include "platform/audio/mpv_library.h"
#include "platform/http/secure_address.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

using std::chrono::milliseconds;

namespace {

const MpvLibrary& mpvLibrary() { return MpvLibrary::instance(); }

enum PropertyId : std::uint64_t {
    timePosId = 1,
    durationId,
    eofReachedId,
    pausedForCacheId,
    cacheTimeId,
    pauseId,
};

constexpr int positionIntervalMs = 100;
constexpr int maxDiagnostics = 3;

std::atomic<int>& startedBackEnds() {
    static std::atomic<int> count{0};
    return count;
}

QString& audioOutputSetting() {
    static QString name;
    return name;
}

milliseconds fromSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return milliseconds::zero();
    return milliseconds(std::llround(seconds * 1000.0));
}

QByteArray secondsText(milliseconds value) {
    return QByteArray::number(static_cast<double>(value.count()) / 1000.0, 'f', 3);
}

}  // namespace

// What the UI thread keeps of one mpv event: mpv's own event memory is only
// valid until the next wait, and a listener called while handling it could
// reach the next wait through a nested event loop.
struct MpvAudioPlayer::Event {
    mpv_event_id id = MPV_EVENT_NONE;
    std::uint64_t userdata = 0;
    int error = 0;
    std::int64_t entryId = -1;
    int endReason = -1;
    int endError = 0;
    bool hasValue = false;
    double number = 0;
    int flag = 0;
    QString logText;
};

void MpvAudioPlayer::setAudioOutput(const QString& name) { audioOutputSetting() = name; }

int MpvAudioPlayer::backEndsStarted() { return startedBackEnds().load(); }

QString MpvAudioPlayer::audioOutput() {
    if (!audioOutputSetting().isEmpty()) return audioOutputSetting();
    return qEnvironmentVariable("SABELUNE_AUDIO_OUTPUT");
}

MpvAudioPlayer::MpvAudioPlayer(AudioLoadConfiguration configuration, QObject* parent)
    : AudioPlayer(std::make_shared<AudioPlayerStreams>(), parent) {
    // mpv sizes its read-ahead cache by itself; the hints are for back ends
    // that need them.
    Q_UNUSED(configuration);

    m_positionTimer.setInterval(positionIntervalMs);
    connect(&m_positionTimer, &QTimer::timeout, this, [this] { publishPosition(); });
}

// The back end, and with it the audio library and its own two hundred
// libraries, is made when the player is first asked to open a source, not
// when it is made: the program's players are all made at start-up, and most
// runs never play a sound.
bool MpvAudioPlayer::ensureBackEnd() {
    if (m_backEndTried) return m_mpv != nullptr;
    m_backEndTried = true;
    mpv_handle* mpv = mpvLibrary().create();
    if (!mpv) {
        qDebug().noquote() << "[AudioPlayer] the audio back end could not be created";
        return false;
    }
    const QByteArray output = audioOutput().toUtf8();
    const std::pair<const char*, QByteArray> options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"vid", "no"},
        {"audio-display", "no"},
        {"resume-playback", "no"},
        {"save-position-on-quit", "no"},
        {"idle", "yes"},
        // Stay on the last frame at the end, paused, so that the end is a
        // state the player can be sought or restarted from.
        {"keep-open", "yes"},
        {"keep-open-pause", "yes"},
        {"pause", "yes"},
        {"audio-client-name", "Sabelune"},
        {"ao", output},
    };
    for (const auto& [name, value] : options) {
        if (value.isEmpty()) continue;
        const int rc = mpvLibrary().setOptionString(mpv, name, value.constData());
        if (rc < 0) {
            qDebug().noquote() << "[AudioPlayer] option" << name << "not taken:" << mpvLibrary().errorString(rc);
        }
    }
    if (const int rc = mpvLibrary().initialize(mpv); rc < 0) {
        qDebug().noquote() << "[AudioPlayer] the audio back end could not start:" << mpvLibrary().errorString(rc);
        mpvLibrary().terminateDestroy(mpv);
        return false;
    }
    m_mpv = mpv;
    mpvLibrary().requestLogMessages(m_mpv, "error");
    mpvLibrary().observeProperty(m_mpv, timePosId, "time-pos", MPV_FORMAT_DOUBLE);
    mpvLibrary().observeProperty(m_mpv, durationId, "duration", MPV_FORMAT_DOUBLE);
    mpvLibrary().observeProperty(m_mpv, eofReachedId, "eof-reached", MPV_FORMAT_FLAG);
    mpvLibrary().observeProperty(m_mpv, pausedForCacheId, "paused-for-cache", MPV_FORMAT_FLAG);
    mpvLibrary().observeProperty(m_mpv, cacheTimeId, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpvLibrary().observeProperty(m_mpv, pauseId, "pause", MPV_FORMAT_FLAG);
    mpvLibrary().setWakeupCallback(m_mpv, &MpvAudioPlayer::onWakeup, this);
    startedBackEnds().fetch_add(1);
    // What was set before there was a back end applies now.
    if (m_pendingSpeed) {
        double value = *m_pendingSpeed;
        mpvLibrary().setProperty(m_mpv, "speed", MPV_FORMAT_DOUBLE, &value);
    }
    if (m_pendingVolume) {
        double percent = *m_pendingVolume * 100.0;
        mpvLibrary().setProperty(m_mpv, "volume", MPV_FORMAT_DOUBLE, &percent);
    }
    return true;
}

MpvAudioPlayer::~MpvAudioPlayer() {
    if (m_mpv) {
        // mpv calls the wakeup callback under a lock that this also takes:
        // once it returns no callback runs, and the queued calls already
        // posted to this object are dropped with it.
        mpvLibrary().setWakeupCallback(m_mpv, nullptr, nullptr);
        mpvLibrary().terminateDestroy(m_mpv);
        m_mpv = nullptr;
    }
    // Waiting callers resume (from the event loop) instead of hanging.
    if (m_pendingLoad) {
        m_pendingLoad->result->reject(AudioInterruptedException(QStringLiteral("The player was released")));
        m_pendingLoad.reset();
    }
    for (auto& seek : std::exchange(m_pendingSeeks, {})) seek->resolve(true);
}

void MpvAudioPlayer::onWakeup(void* context) {
    auto* self = static_cast<MpvAudioPlayer*>(context);
    if (self->m_wakeupQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_wakeupQueued = false;
            self->drainEvents();
        },
        Qt::QueuedConnection);
}

void MpvAudioPlayer::drainEvents() {
    QPointer<MpvAudioPlayer> alive(this);
    // mpv hands out log lines only once no other event is waiting, so the
    // diagnostics of a failed file come after its end: ends are handled
    // once everything queued has been read.
    std::vector<Event> ends;
    while (alive && m_mpv) {
        const mpv_event* raw = mpvLibrary().waitEvent(m_mpv, 0);
        if (raw->event_id == MPV_EVENT_NONE) break;
        Event event;
        event.id = raw->event_id;
        event.userdata = raw->reply_userdata;
        event.error = raw->error;
        switch (raw->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(raw->data);
            if (property->format == MPV_FORMAT_DOUBLE && property->data) {
                event.hasValue = true;
                event.number = *static_cast<const double*>(property->data);
            } else if (property->format == MPV_FORMAT_FLAG && property->data) {
                event.hasValue = true;
                event.flag = *static_cast<const int*>(property->data);
            }
            break;
        }
        case MPV_EVENT_START_FILE:
            event.entryId = static_cast<const mpv_event_start_file*>(raw->data)->playlist_entry_id;
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(raw->data);
            event.entryId = end->playlist_entry_id;
            event.endReason = end->reason;
            event.endError = end->error;
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(raw->data);
            event.logText = QString::fromUtf8(message->text).trimmed();
            break;
        }
        default:
            break;
        }
        if (event.id == MPV_EVENT_END_FILE) {
            ends.push_back(event);
        } else {
            handleEvent(event);
        }
    }
    for (const Event& end : ends) {
        if (!alive) return;
        handleEvent(end);
    }
}

void MpvAudioPlayer::handleEvent(const Event& event) {
    switch (event.id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        onPropertyChange(event);
        break;
    case MPV_EVENT_START_FILE:
        m_startedEntryId = event.entryId;
        break;
    case MPV_EVENT_FILE_LOADED:
        onFileLoaded();
        break;
    case MPV_EVENT_END_FILE:
        onEndFile(event);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        onPlaybackRestart();
        break;
    case MPV_EVENT_LOG_MESSAGE:
        if (!event.logText.isEmpty() && m_diagnostics.size() < maxDiagnostics &&
            !m_diagnostics.contains(event.logText)) {
            m_diagnostics << event.logText;
        }
        break;
    case MPV_EVENT_SHUTDOWN:
        // The core is going away on its own: nothing can be played anymore.
        interruptLoad(QStringLiteral("The audio back end shut down"));
        forgetSource();
        mpvLibrary().setWakeupCallback(m_mpv, nullptr, nullptr);
        mpvLibrary().terminateDestroy(m_mpv);
        m_mpv = nullptr;
        publishPosition();
        publishState();
        break;
    default:
        break;
    }
}

void MpvAudioPlayer::onPropertyChange(const Event& event) {
    switch (event.userdata) {
    case timePosId:
        // Reports from before a seek finished would move the position back,
        // those of a source being replaced belong to that source, and the
        // paused and the tail positions are kept by this player (see the
        // members).
        if (m_seeking || m_holdPosition || m_decodedToEnd || !m_fileLoaded || !event.hasValue) return;
        m_rawPosition = fromSeconds(event.number);
        if (!m_positionTimer.isActive()) publishPosition();
        return;
    case durationId:
        if (!m_fileLoaded) return;
        m_fileDuration = event.hasValue ? std::optional(fromSeconds(event.number)) : std::nullopt;
        streams().duration.set(effectiveDuration());
        return;
    case eofReachedId: {
        const bool reached = event.hasValue && event.flag != 0;
        if (!m_fileLoaded || reached == m_decodedToEnd) return;
        m_decodedToEnd = reached;
        // While playing, the end comes when mpv pauses itself after the
        // buffered audio was heard; while paused (a seek past the end) it is
        // there already.
        if (!reached) {
            m_completed = false;
        } else if (!m_playWanted || pausedByBackEnd()) {
            // mpv may report its pause at the end before the end itself (a
            // short file played fast): that pause is then already past.
            reachEnd();
        } else {
            anchorTail();
        }
        publishState();
        return;
    }
    case pauseId:
        if (event.hasValue && event.flag != 0 && m_decodedToEnd && m_playWanted && m_fileLoaded) {
            reachEnd();
            publishState();
        }
        return;
    case pausedForCacheId:
        m_pausedForCache = event.hasValue && event.flag != 0;
        publishState();
        return;
    case cacheTimeId:
        if (!m_fileLoaded) return;
        m_rawBuffered = event.hasValue ? fromSeconds(event.number) : milliseconds::zero();
        if (!m_positionTimer.isActive()) publishPosition();
        return;
    default:
        return;
    }
}

bool MpvAudioPlayer::pausedByBackEnd() const {
    int paused = 0;
    return m_mpv && mpvLibrary().getProperty(m_mpv, "pause", MPV_FORMAT_FLAG, &paused) >= 0 && paused != 0;
}

void MpvAudioPlayer::reachEnd() {
    m_completed = true;
    m_playWanted = false;
    m_holdPosition = false;
    // A stream's end shows at the length only when the sound got near it: a
    // stream cut short ends where its sound stopped, so whoever follows the
    // position can tell a dropped stream from a finished one. A file on
    // this computer has truly ended; its length is only the header's
    // estimate (seconds off for some files), and its end is shown there.
    constexpr milliseconds kNearTheLength{2000};
    const auto length = effectiveDuration();
    if (length && (!m_streaming || *length - m_rawPosition <= kNearTheLength))
        m_rawPosition = std::max(m_rawPosition, *length);
    publishPosition();
    // The decoder's end of a stream that stopped far before the length it
    // announced is the connection's end, not the recording's: whoever plays
    // it is told, so that it can reconnect rather than take it as finished.
    // The margin leaves room for a length that is only an estimate.
    constexpr milliseconds kShortOfTheLength{3000};
    if (m_streaming && length && *length - m_rawPosition > std::max(kShortOfTheLength, *length / 10)) {
        emit playbackError(AudioPlayerException(
            MPV_ERROR_LOADING_FAILED,
            QStringLiteral("the connection closed at %1 of %2 ms").arg(m_rawPosition.count()).arg(length->count())));
    }
}

void MpvAudioPlayer::onFileLoaded() {
    // FILE_LOADED carries no entry id; it belongs to the entry started last.
    if (m_entryId < 0 || m_startedEntryId != m_entryId || m_fileLoaded) return;
    m_fileLoaded = true;
    m_holdPosition = !m_playWanted;
    double seconds = 0;
    if (mpvLibrary().getProperty(m_mpv, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0) {
        m_fileDuration = fromSeconds(seconds);
    }
    if (m_seekAfterLoad) {
        const milliseconds target = *std::exchange(m_seekAfterLoad, std::nullopt);
        const QByteArray at = secondsText(target);
        if (command({"seek", at.constData(), "absolute+exact"}) >= 0) m_seeking = true;
    }
    const auto length = effectiveDuration();
    streams().duration.set(length);
    publishPosition();
    publishState();
    if (m_pendingLoad) std::exchange(m_pendingLoad, std::nullopt)->result->resolve(length);
}

void MpvAudioPlayer::onEndFile(const Event& event) {
    if (event.entryId != m_entryId || m_entryId < 0) return;  // a file this player already let go
    std::optional<AudioPlayerException> failure;
    switch (event.endReason) {
    case MPV_END_FILE_REASON_EOF:
        // With keep-open the end is a state, not an unload; this comes only
        // when mpv could not keep the file open at its end.
        reachEnd();
        publishState();
        return;
    case MPV_END_FILE_REASON_ERROR:
        failure = backEndError(event.endError);
        break;
    case MPV_END_FILE_REASON_REDIRECT:
        // A playlist: its entries could be anything anywhere.
        command({"stop"});
        failure = AudioPlayerException(MPV_ERROR_UNKNOWN_FORMAT, QStringLiteral("playlists are not played"));
        break;
    default:
        break;
    }
    auto pending = std::exchange(m_pendingLoad, std::nullopt);
    forgetSource();
    publishPosition();
    publishState();
    if (pending) {
        if (failure) {
            pending->result->reject(*failure);
        } else {
            pending->result->reject(AudioInterruptedException(QStringLiteral("The audio was closed while opening")));
        }
    } else if (failure) {
        emit playbackError(*failure);
    }
}

void MpvAudioPlayer::onPlaybackRestart() {
    if (!m_seeking && m_pendingSeeks.empty()) return;
    m_seeking = false;
    double seconds = 0;
    if (m_entryId >= 0 && !m_holdPosition && !m_decodedToEnd &&
        mpvLibrary().getProperty(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0) {
        m_rawPosition = fromSeconds(seconds);
    }
    publishPosition();
    finishSeeks();
}

void MpvAudioPlayer::onLoadTimeout(quint64 loadId) {
    if (!m_pendingLoad || m_pendingLoad->id != loadId) return;
    auto pending = *std::exchange(m_pendingLoad, std::nullopt);
    command({"stop"});
    forgetSource();
    publishPosition();
    publishState();
    pending.result->reject(AudioTimeoutException(QStringLiteral("The audio did not open in time")));
}

QCoro::Task<std::optional<milliseconds>> MpvAudioPlayer::load(AudioSource source, std::optional<milliseconds> timeout) {
    auto result = startLoad(source, timeout);
    co_return co_await result->wait();
}

std::shared_ptr<MpvAudioPlayer::LoadResult> MpvAudioPlayer::startLoad(const AudioSource& source,
                                                                      std::optional<milliseconds> timeout) {
    if (!ensureBackEnd())
        throw AudioPlayerException(MPV_ERROR_UNINITIALIZED, QStringLiteral("The audio back end is not available"));

    QString target;
    switch (source.kind()) {
    case AudioSource::Kind::file:
        if (source.location().isEmpty())
            throw AudioPlayerException(MPV_ERROR_LOADING_FAILED, QStringLiteral("No file was given"));
        // An absolute path is never read as an address or an option.
        target = QFileInfo(source.location()).absoluteFilePath();
        break;
    case AudioSource::Kind::asset:
        try {
            target = QFileInfo(AssetBundle::root().filePath(source.location())).absoluteFilePath();
        } catch (const AppError& error) {
            throw AudioPlayerException(MPV_ERROR_LOADING_FAILED, error.message());
        }
        break;
    case AudioSource::Kind::url: {
        const QUrl url(source.location(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && url.isLocalFile()) {
            target = QFileInfo(url.toLocalFile()).absoluteFilePath();
        } else if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
            // Streams are held to the rule of every fetch: https, plain
            // http only from this computer.
            if (const QString refusal = insecureAddressReason(url); !refusal.isEmpty()) {
                qDebug().noquote() << QStringLiteral("[Audio] ") + refusal;
                throw AudioPlayerException(MPV_ERROR_LOADING_FAILED,
                                           QStringLiteral("Refused audio address: ") + refusal);
            }
            target = url.toString(QUrl::FullyEncoded);
        } else {
            throw AudioPlayerException(MPV_ERROR_LOADING_FAILED,
                                       QStringLiteral("Unsupported audio address: ") + source.location());
        }
        break;
    }
    }

    interruptLoad(QStringLiteral("A newer load replaced this one"));
    forgetSource();
    setPaused(true);
    m_diagnostics.clear();
    m_streaming = target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"));

    const QByteArray path = target.toUtf8();
    QByteArray options;
    if (source.clipEnd()) options = "end=" + secondsText(*source.clipEnd());
    std::vector<const char*> args{"loadfile", path.constData(), "replace"};
    if (!options.isEmpty()) args.push_back(options.constData());
    args.push_back(nullptr);

    mpv_node reply{};
    const int rc = mpvLibrary().commandRet(m_mpv, args.data(), &reply);
    std::int64_t entryId = -1;
    if (rc >= 0 && reply.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < reply.u.list->num; ++i) {
            if (qstrcmp(reply.u.list->keys[i], "playlist_entry_id") == 0 &&
                reply.u.list->values[i].format == MPV_FORMAT_INT64) {
                entryId = reply.u.list->values[i].u.int64;
            }
        }
    }
    if (rc >= 0) mpvLibrary().freeNodeContents(&reply);
    if (rc < 0) throw backEndError(rc);
    if (entryId < 0) {
        command({"stop"});
        throw AudioPlayerException(MPV_ERROR_GENERIC, QStringLiteral("The audio back end did not accept the source"));
    }

    m_entryId = entryId;
    m_clipEnd = source.clipEnd();
    const quint64 loadId = ++m_loadCounter;
    auto result = LoadResult::create();
    m_pendingLoad = PendingLoad{loadId, result};
    if (timeout) {
        QTimer::singleShot(std::max(milliseconds::zero(), *timeout), this, [this, loadId] { onLoadTimeout(loadId); });
    }
    publishPosition();
    streams().duration.set(std::nullopt);
    publishState();
    return result;
}

QCoro::Task<void> MpvAudioPlayer::play() {
    startPlay();
    co_return;
}

void MpvAudioPlayer::startPlay() {
    // A player that never opened a source has nothing to play, back end or
    // not; one whose back end failed says that first.
    if (m_backEndTried && !m_mpv)
        throw AudioPlatformException(QStringLiteral("unavailable"),
                                     QStringLiteral("The audio back end is not available"));
    if (m_entryId < 0) throw StateError(QStringLiteral("Nothing is loaded to play"));
    if (m_fileLoaded && m_completed) {
        // Play at the end starts over.
        if (command({"seek", "0", "absolute+exact"}) >= 0) {
            m_seeking = true;
            m_completed = false;
            m_decodedToEnd = false;
            m_rawPosition = milliseconds::zero();
        }
    }
    m_holdPosition = false;
    if (const int rc = setPaused(false); rc < 0) {
        throw AudioPlatformException(QString::fromUtf8(mpvLibrary().errorString(rc)),
                                     QStringLiteral("The audio back end refused to start playback: ") +
                                         QString::fromUtf8(mpvLibrary().errorString(rc)));
    }
    m_playWanted = true;
    if (m_decodedToEnd) anchorTail();
    publishPosition();
    publishState();
}

QCoro::Task<void> MpvAudioPlayer::pause() {
    startPause();
    co_return;
}

void MpvAudioPlayer::startPause() {
    if (!m_backEndTried) {
        // Nothing was ever opened: paused is what the player already is.
        m_playWanted = false;
        publishPosition();
        publishState();
        return;
    }
    if (!m_mpv)
        throw AudioPlatformException(QStringLiteral("unavailable"),
                                     QStringLiteral("The audio back end is not available"));
    publishPosition();  // carries the clock-driven tail up to now
    if (const int rc = setPaused(true); rc < 0) {
        throw AudioPlatformException(QString::fromUtf8(mpvLibrary().errorString(rc)),
                                     QStringLiteral("The audio back end refused to pause: ") +
                                         QString::fromUtf8(mpvLibrary().errorString(rc)));
    }
    m_playWanted = false;
    if (m_fileLoaded && !m_decodedToEnd) {
        // Where it stopped, as mpv has it now; its later reports of a paused
        // source drift with the audio it keeps buffered.
        double seconds = 0;
        if (mpvLibrary().getProperty(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0) {
            m_rawPosition = fromSeconds(seconds);
        }
        m_holdPosition = true;
    }
    publishPosition();
    publishState();
}

QCoro::Task<void> MpvAudioPlayer::stop() {
    interruptLoad(QStringLiteral("Stopped before the audio was opened"));
    if (m_mpv) {
        if (m_entryId >= 0) command({"stop"});
        setPaused(true);
    }
    forgetSource();
    publishPosition();
    publishState();
    co_return;
}

QCoro::Task<void> MpvAudioPlayer::seek(milliseconds position) {
    auto done = startSeek(position);
    if (done) co_await done->wait();
}

std::shared_ptr<AudioDeferred<bool>> MpvAudioPlayer::startSeek(milliseconds position) {
    if (!m_mpv || m_entryId < 0) return {};
    position = std::max(position, milliseconds::zero());
    m_rawPosition = position;
    if (!m_fileLoaded) {
        // Applied once the source is open.
        m_seekAfterLoad = position;
        publishPosition();
        return {};
    }
    const QByteArray at = secondsText(position);
    if (const int rc = command({"seek", at.constData(), "absolute+exact"}); rc < 0) {
        throw AudioPlatformException(QString::fromUtf8(mpvLibrary().errorString(rc)),
                                     QStringLiteral("The audio back end refused to seek: ") +
                                         QString::fromUtf8(mpvLibrary().errorString(rc)));
    }
    m_seeking = true;
    if (!m_playWanted) m_holdPosition = true;
    const auto length = effectiveDuration();
    if (!length || position < *length) {
        m_decodedToEnd = false;
        if (std::exchange(m_completed, false)) publishState();
    }
    publishPosition();
    auto done = AudioDeferred<bool>::create();
    m_pendingSeeks.push_back(done);
    return done;
}

QCoro::Task<void> MpvAudioPlayer::setSpeed(double speed) {
    if (m_backEndTried && !m_mpv)
        throw AudioPlatformException(QStringLiteral("unavailable"),
                                     QStringLiteral("The audio back end is not available"));
    if (!std::isfinite(speed))
        throw AudioPlatformException(QStringLiteral("invalid"), QStringLiteral("The speed is not a number"));
    double value = std::clamp(speed, 0.01, 100.0);
    if (!m_mpv) {
        // Kept for the back end, which is made with the first source.
        m_pendingSpeed = value;
        streams().speed.set(value);
        co_return;
    }
    if (const int rc = mpvLibrary().setProperty(m_mpv, "speed", MPV_FORMAT_DOUBLE, &value); rc < 0) {
        throw AudioPlatformException(QString::fromUtf8(mpvLibrary().errorString(rc)),
                                     QStringLiteral("The audio back end refused the speed: ") +
                                         QString::fromUtf8(mpvLibrary().errorString(rc)));
    }
    streams().speed.set(value);
    co_return;
}

QCoro::Task<void> MpvAudioPlayer::setVolume(double volume) {
    if (m_backEndTried && !m_mpv)
        throw AudioPlatformException(QStringLiteral("unavailable"),
                                     QStringLiteral("The audio back end is not available"));
    if (!std::isfinite(volume))
        throw AudioPlatformException(QStringLiteral("invalid"), QStringLiteral("The volume is not a number"));
    const double level = std::clamp(volume, 0.0, 1.0);
    if (!m_mpv) {
        m_pendingVolume = level;
        streams().volume.set(level);
        co_return;
    }
    double percent = level * 100.0;
    if (const int rc = mpvLibrary().setProperty(m_mpv, "volume", MPV_FORMAT_DOUBLE, &percent); rc < 0) {
        throw AudioPlatformException(QString::fromUtf8(mpvLibrary().errorString(rc)),
                                     QStringLiteral("The audio back end refused the volume: ") +
                                         QString::fromUtf8(mpvLibrary().errorString(rc)));
    }
    streams().volume.set(level);
    co_return;
}

int MpvAudioPlayer::command(std::initializer_list<const char*> args) {
    if (!m_mpv) return MPV_ERROR_UNINITIALIZED;
    std::vector<const char*> list(args);
    list.push_back(nullptr);
    return mpvLibrary().command(m_mpv, list.data());
}

int MpvAudioPlayer::setPaused(bool paused) {
    if (!m_mpv) return MPV_ERROR_UNINITIALIZED;
    int flag = paused ? 1 : 0;
    return mpvLibrary().setProperty(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

AudioPlayerException MpvAudioPlayer::backEndError(int code) const {
    QString message = QString::fromUtf8(mpvLibrary().errorString(code));
    if (!m_diagnostics.isEmpty()) message += QStringLiteral(": ") + m_diagnostics.join(QStringLiteral("; "));
    return AudioPlayerException(code, message);
}

void MpvAudioPlayer::interruptLoad(const QString& why) {
    if (auto pending = std::exchange(m_pendingLoad, std::nullopt)) {
        pending->result->reject(AudioInterruptedException(why));
    }
}

void MpvAudioPlayer::finishSeeks() {
    for (auto& seek : std::exchange(m_pendingSeeks, {})) seek->resolve(true);
}

void MpvAudioPlayer::forgetSource() {
    m_entryId = -1;
    m_fileLoaded = false;
    m_decodedToEnd = false;
    m_completed = false;
    m_pausedForCache = false;
    m_holdPosition = false;
    m_tailClock.invalidate();
    m_playWanted = false;
    m_seeking = false;
    m_clipEnd.reset();
    m_fileDuration.reset();
    m_seekAfterLoad.reset();
    m_rawPosition = milliseconds::zero();
    m_rawBuffered = milliseconds::zero();
    streams().duration.set(std::nullopt);
    // A seek has nothing left to wait for.
    finishSeeks();
}

std::optional<milliseconds> MpvAudioPlayer::effectiveDuration() const {
    if (!m_clipEnd) return m_fileDuration;
    if (m_fileDuration) return std::min(*m_fileDuration, *m_clipEnd);
    return m_clipEnd;
}

void MpvAudioPlayer::anchorTail() {
    m_tailFrom = m_rawPosition;
    m_tailClock.start();
}

void MpvAudioPlayer::publishPosition() {
    bool heardToTheEnd = false;
    if (m_decodedToEnd && m_playWanted && !m_completed && m_tailClock.isValid()) {
        const double speed = std::max(streams().speed.value(), 0.01);
        const double played = static_cast<double>(m_tailClock.elapsed()) * speed;
        milliseconds at = m_tailFrom + milliseconds(std::llround(played));
        if (const auto length = effectiveDuration()) {
            // mpv pauses itself once the last buffered audio was heard, and
            // that pause is the end. Should it never be reported (seen with
            // short files played fast on a busy machine), the end is taken
            // once the played time has passed the length by a clear margin,
            // so that a finished sound never stays "playing" for ever.
            const double pastEndMs = (static_cast<double>((m_tailFrom - *length).count()) + played) / speed;
            heardToTheEnd = pastEndMs > kEndWithoutPauseMs;
            at = std::min(at, *length);
        }
        m_rawPosition = std::max(m_rawPosition, at);
    }
    streams().position.set(m_rawPosition);
    streams().bufferedPosition.set(m_rawBuffered);
    if (heardToTheEnd) {
        reachEnd();
        publishState();
    }
}

void MpvAudioPlayer::publishState() {
    AudioProcessingState processing = AudioProcessingState::ready;
    if (m_entryId < 0) {
        processing = AudioProcessingState::idle;
    } else if (!m_fileLoaded) {
        processing = AudioProcessingState::loading;
    } else if (m_completed) {
        processing = AudioProcessingState::completed;
    } else if (m_pausedForCache) {
        processing = AudioProcessingState::buffering;
    }
    const bool ticking = m_playWanted && m_fileLoaded && !m_completed;
    if (ticking && !m_positionTimer.isActive()) {
        m_positionTimer.start();
    } else if (!ticking) {
        m_positionTimer.stop();
    }
    streams().playerState.set(AudioPlayerState{m_playWanted, processing});
}
