/*
 * Runs the real process-based capture against a shell script that poses as ffmpeg, so no
 * microphone is needed. Each test sets up the script's behaviour per input, starts a capture and
 * gathers chunks and errors in a Received, then compares them with known bytes or message texts.
 * Chunks and errors come through Qt signals, so the tests must keep processing events while they
 * wait. PATH is changed for the whole process and put back at the end of each setup.
 */
#include "platform/speech/process_audio_capture.h"

#include "platform/base/errors.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace {

// Processes events in 20 ms slices, since the capture's signals are handled only while events run.
// On timeout it returns false rather than failing, so callers wrap it in an assertion.
bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(20);
    // Asked once more, so a condition met during the last slice still counts.
    return done();
}

// A stand-in "ffmpeg" on PATH. It appends its arguments to args.txt and, by
// the input it is asked for ("-f pulse" or "-f alsa") and the mode file
// beside it, writes pcm.raw and stays open, fails as an input that cannot
// be opened, or stays open a while and then dies.
class FakeFfmpeg {
public:
    // The old PATH is saved before the body replaces it, and the destructor restores it.
    FakeFfmpeg() : m_oldPath(qgetenv("PATH")) {
        // The script finds its mode files and args.txt one level above bin. In serve mode, exec
        // replaces the shell with sleep, so the terminate sent by stop() ends that process
        // directly and leaves no orphan.
        dir.write(QStringLiteral("bin/ffmpeg"), R"(#!/bin/sh
here="$(dirname "$0")/.."
echo "$*" >> "$here/args.txt"
case "$*" in *"-f pulse"*) mode=$(cat "$here/pulse");; *) mode=$(cat "$here/alsa");; esac
case "$mode" in
  serve) cat "$here/pcm.raw"; exec sleep 30;;
  refuse) echo "default: Connection refused" >&2; exit 1;;
  die) cat "$here/pcm.raw"; sleep 1.5; echo "Input/output error" >&2; exit 3;;
esac
)");
        QFile::setPermissions(dir.file(QStringLiteral("bin/ffmpeg")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The fake's directory comes first so that the lookup finds it ahead of an installed
        // ffmpeg; the system directories stay because the script calls dirname, cat and sleep.
        qputenv("PATH", dir.file(QStringLiteral("bin")).toLocal8Bit() + ":/usr/bin:/bin");
    }
    ~FakeFfmpeg() { qputenv("PATH", m_oldPath); }

    // Must be called before a start. The script reads the files at each launch, so a later call
    // changes how the next start behaves.
    void modes(const char* pulse, const char* alsa) {
        dir.write(QStringLiteral("pulse"), pulse);
        dir.write(QStringLiteral("alsa"), alsa);
    }
    // One entry per launch, in launch order, because the script appends a line each time it runs.
    QStringList calls() const {
        return QString::fromUtf8(dir.read(QStringLiteral("args.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    TempDir dir;

private:
    QByteArray m_oldPath;
};

// 2001 bytes: a thousand samples and one stray byte, each sample distinct.
QByteArray knownPcm() {
    QByteArray pcm;
    for (int i = 0; i < 1000; ++i) {
        // Runs from -9000 to 999 * 37 - 9000 = 27963, which fits in 16 bits without wrapping.
        const qint16 s = qint16(i * 37 - 9000);
        // Low byte first, as s16le demands: -9000 is 0xDCD8 and is stored as D8 DC.
        pcm.append(char(s & 0xFF));
        pcm.append(char((s >> 8) & 0xFF));
    }
    pcm.append('\x7f');
    return pcm;
}

// Collects what a capture hands over. Both handlers hold a pointer to this object, so it must stay
// in place for as long as the capture may call them.
struct Received {
    QByteArray pcm;
    int chunks = 0;
    bool oddChunk = false;
    QStringList errors;
    AudioCapture::ChunkHandler onChunk() {
        return [this](const QByteArray& bytes) {
            pcm += bytes;
            ++chunks;
            // Stays true once set, so one split sample among many chunks is not missed.
            oddChunk = oddChunk || bytes.size() % 2 != 0;
        };
    }
    AudioCapture::ErrorHandler onError() {
        return [this](const QString& message) { errors << message; };
    }
};

TEST(ProcessAudioCaptureTest, ChunksOfWholeSamplesArriveFromTheSoundServerUntilStopped) {
    FakeFfmpeg ffmpeg;
    ffmpeg.modes("serve", "refuse");
    const QByteArray pcm = knownPcm();
    ffmpeg.dir.write(QStringLiteral("pcm.raw"), pcm);
    ProcessAudioCapture capture;
    EXPECT_TRUE(awaitTask(capture.hasPermission()));
    Received got;
    awaitTask(capture.start(AudioCaptureConfig{}, got.onChunk(), got.onError()));
    EXPECT_TRUE(capture.capturing());
    ASSERT_TRUE(waitUntil([&] { return got.pcm.size() >= 2000; }));
    // The stray byte is held back: only whole samples are handed on.
    EXPECT_EQ(got.pcm, pcm.left(2000));
    EXPECT_FALSE(got.oddChunk);

    const QStringList calls = ffmpeg.calls();
    // A single launch shows that ALSA is not tried once the first input has stayed open.
    ASSERT_EQ(calls.size(), 1);
    for (const char* part : {"-f pulse -i default", "-ac 1", "-ar 16000", "-f s16le", "pcm_s16le", "pipe:1"})
        EXPECT_TRUE(calls.first().contains(QLatin1String(part))) << part << " in " << calls.first().toStdString();

    awaitTask(capture.stop());
    EXPECT_FALSE(capture.capturing());
    awaitTask(capture.stop());  // a second stop is harmless
    EXPECT_TRUE(got.errors.isEmpty());
    // Still 2000 bytes: the stray byte is dropped on stop, not flushed as a last chunk.
    EXPECT_EQ(got.pcm.size(), 2000);
}

TEST(ProcessAudioCaptureTest, AskedRateAndChannelsReachFfmpegAndAlsaIsTriedWhenPulseIsRefused) {
    FakeFfmpeg ffmpeg;
    // The refusing script exits at once, within the settle time, so start() moves on to the second
    // input.
    ffmpeg.modes("refuse", "serve");
    ffmpeg.dir.write(QStringLiteral("pcm.raw"), knownPcm());
    ProcessAudioCapture capture;
    Received got;
    AudioCaptureConfig config;
    config.sampleRate = 8000;
    config.channels = 2;
    awaitTask(capture.start(config, got.onChunk(), got.onError()));
    ASSERT_TRUE(waitUntil([&] { return got.pcm.size() >= 2000; }));
    // Stereo frames are four bytes: 2001 bytes hand on 500 whole frames.
    EXPECT_EQ(got.pcm, knownPcm().left(2000));
    const QStringList calls = ffmpeg.calls();
    // Asserted rather than expected, because the next lines index both entries.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls.at(0).contains(QLatin1String("-f pulse")));
    EXPECT_TRUE(calls.at(1).contains(QLatin1String("-f alsa")));
    EXPECT_TRUE(calls.at(1).contains(QLatin1String("-ac 2 -ar 8000")));
    awaitTask(capture.stop());
}

// Each way a start can fail says what is wrong in words a user can act on.
TEST(ProcessAudioCaptureTest, AStartThatCannotRecordSaysWhy) {
    {
        FakeFfmpeg ffmpeg;
        // Both reasons end up in one message, joined in the order tried: "(pulse: default:
        // Connection refused; alsa: default: Connection refused)".
        ffmpeg.modes("refuse", "refuse");
        ProcessAudioCapture capture;
        Received got;
        try {
            awaitTask(capture.start(AudioCaptureConfig{}, got.onChunk(), got.onError()));
            ADD_FAILURE() << "no input, yet the start succeeded";
        } catch (const StateError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("microphone: no audio input could be opened")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("pulse: default: Connection refused")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("alsa: default: Connection refused"))) << message.toStdString();
        }
        // A failed start leaves no process held.
        EXPECT_FALSE(capture.capturing());
    }
    {
        TempDir empty;
        const QByteArray oldPath = qgetenv("PATH");
        // An empty directory is the whole PATH, so an ffmpeg installed on the machine cannot be
        // found and start() throws before launching anything.
        qputenv("PATH", empty.path().toLocal8Bit());
        ProcessAudioCapture capture;
        Received got;
        QString message;
        try {
            awaitTask(capture.start(AudioCaptureConfig{}, got.onChunk(), got.onError()));
        } catch (const StateError& e) {
            message = QString::fromUtf8(e.what());
        }
        // Restored before the check, so the rest of the run has its PATH back whatever the
        // outcome.
        qputenv("PATH", oldPath);
        EXPECT_EQ(message, QStringLiteral("microphone: ffmpeg not found, install ffmpeg to count by voice"));
    }
}

TEST(ProcessAudioCaptureTest, AnInputThatGoesAwayWhileRecordingIsReportedOnce) {
    FakeFfmpeg ffmpeg;
    // In die mode the script lives about 1.5 s, longer than the 400 ms settle time, so the start
    // succeeds and the loss comes later as an error callback instead of an exception.
    ffmpeg.modes("die", "refuse");
    ffmpeg.dir.write(QStringLiteral("pcm.raw"), knownPcm());
    ProcessAudioCapture capture;
    Received got;
    awaitTask(capture.start(AudioCaptureConfig{}, got.onChunk(), got.onError()));
    ASSERT_TRUE(waitUntil([&] { return !got.errors.isEmpty(); }, 8000));
    EXPECT_EQ(got.pcm.size(), 2000);
    ASSERT_EQ(got.errors.size(), 1);
    // The exit code and the last line of the error stream both come from the script's die branch.
    EXPECT_EQ(got.errors.first(),
              QStringLiteral("microphone: the recording stopped (ffmpeg ended with code 3: Input/output error)"));
    EXPECT_FALSE(capture.capturing());
    // Stopping after the loss does nothing more, and the capture starts again.
    awaitTask(capture.stop());
    EXPECT_EQ(got.errors.size(), 1);
    // The same capture object is reused, which works only if the loss released the old process;
    // otherwise start() would throw "already recording".
    ffmpeg.modes("serve", "refuse");
    awaitTask(capture.start(AudioCaptureConfig{}, got.onChunk(), got.onError()));
    EXPECT_TRUE(capture.capturing());
    awaitTask(capture.stop());
}

}  // namespace
