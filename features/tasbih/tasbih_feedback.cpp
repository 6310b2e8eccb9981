/*
 * Synthesises a short click as a WAV file and plays it on each tap. The first play writes the clip
 * if it is absent, creates the player and loads the file; later plays rewind and start again. A
 * shared state carries the flags between click() and the running coroutine, so one play is started
 * at a time and taps in between collapse into one more.
 */
#include "features/tasbih/tasbih_feedback.h"

#include "core/startup/detached_task.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

#include <chrono>
#include <cmath>
#include <numbers>

namespace {

void appendLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void appendLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

}  // namespace

QByteArray tasbihClickWav() {
    constexpr int rate = 44100;
    // 44100 * 30 / 1000 = 1323 samples, or 2646 bytes at two bytes each.
    constexpr int samples = rate * 30 / 1000;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The onset climbs to full over the first 0.8 ms, about 35 samples, while the exponential
        // decay leaves almost nothing at 30 ms, so the clip ends without an audible step.
        const double onset = std::min(1.0, t / 0.0008);
        const double envelope = onset * std::exp(-t / 0.0045);
        const double v = 0.55 * envelope * std::sin(2 * std::numbers::pi * 2400 * t);
        // The 0.55 factor keeps values within about ±18022, well inside qint16.
        appendLe16(pcm, quint16(qint16(std::lround(v * 32767))));
    }
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    appendLe32(wav, quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    appendLe32(wav, 16);
    appendLe16(wav, 1);  // PCM
    appendLe16(wav, 1);  // mono
    appendLe32(wav, rate);
    // Bytes per second: one channel of two-byte samples. The next two fields are bytes per frame
    // and bits per sample.
    appendLe32(wav, rate * 2);
    appendLe16(wav, 2);
    appendLe16(wav, 16);
    wav.append("data");
    appendLe32(wav, quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

// Held by shared pointer because a running playClick may outlast the feedback object.
struct DesktopTasbihFeedback::State {
    QString folder;
    PlayerFactory players;
    std::unique_ptr<AudioPlayer> player;
    bool loaded = false;
    bool busy = false;
    bool pending = false;
    bool broken = false;
};

DesktopTasbihFeedback::DesktopTasbihFeedback(QString clipFolder, PlayerFactory players)
    : m_state(std::make_shared<State>()) {
    m_state->folder = std::move(clipFolder);
    m_state->players =
        players ? std::move(players) : PlayerFactory([] { return std::unique_ptr<AudioPlayer>(new MpvAudioPlayer()); });
}

DesktopTasbihFeedback::~DesktopTasbihFeedback() = default;

QString DesktopTasbihFeedback::clipPath() const {
    return QDir(m_state->folder).filePath(QStringLiteral("tasbih_click.wav"));
}

void DesktopTasbihFeedback::click() {
    if (m_state->broken) return;
    // The running loop picks this flag up when its current start completes, so ten taps meanwhile
    // give one extra play.
    if (m_state->busy) {
        m_state->pending = true;
        return;
    }
    m_state->busy = true;
    startDetachedLogging(playClick(m_state, clipPath()), QStringLiteral("tasbih: the click did not play — "));
}

// Plays the clip from its start; taps that come while a play is being
// started are folded into one more play, so a fast run of taps never piles
// up work behind the sound.
QCoro::Task<void> DesktopTasbihFeedback::playClick(std::shared_ptr<State> state, QString path) {
    // Clears `busy` on success and on failure alike; otherwise every later tap would only set
    // `pending`.
    const auto done = qScopeGuard([&s = *state] { s.busy = false; });
    try {
        do {
            // Cleared before the awaits, so a tap arriving during them is kept for another round.
            state->pending = false;
            if (!state->player) state->player = state->players();
            if (!state->loaded) {
                if (!QFile::exists(path)) {
                    QDir().mkpath(QFileInfo(path).absolutePath());
                    writeFileAtomically(path, tasbihClickWav());
                }
                co_await state->player->load(AudioSource::file(path), std::chrono::milliseconds(3000));
                // Set only once the load has completed; from then on a rewind is enough.
                state->loaded = true;
            } else {
                co_await state->player->seek(std::chrono::milliseconds(0));
            }
            co_await state->player->play();
        } while (state->pending);
    } catch (...) {
        // A machine without sound output stays quiet from then on.
        state->broken = true;
        // Rethrown so that the detached task wrapper still receives the failure.
        throw;
    }
}
