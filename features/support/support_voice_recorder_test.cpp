/*
 * Checks the voice recorder against a fake platform recorder, covering file naming, overlapping
 * starts, failures and disposal. Each case builds its own fixture, sets switches in the fake's log
 * to steer it, and then reads the counters and state from that same log. Cases that need a start
 * caught midway hold the permission answer back and resolve it by hand, which fixes the order of
 * events without relying on timing.
 */
#include "features/support/support_voice_recorder.h"

#include "platform/audio_recorder/test_support/fake_audio_recorder.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The log is shared with the fake, so it can still be read after disposal has destroyed the fake.
// The recorder comes last because its lambdas use the members above it; they capture this, so a
// fixture must stay where it was built.
struct RecorderFixture {
    TempDir dir;
    std::shared_ptr<FakeAudioRecorder::Log> log = std::make_shared<FakeAudioRecorder::Log>();
    int made = 0;
    std::shared_ptr<SupportVoiceRecorder> recorder = SupportVoiceRecorder::create(
        [this] {
            ++made;
            return std::make_unique<FakeAudioRecorder>(log);
        },
        [this] { return dir.path(); });
};

TEST(SupportVoiceRecorder, RecordsAacIntoANamedTemporaryFile) {
    RecorderFixture f;
    EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::started);
    EXPECT_TRUE(f.recorder->isRecording());
    EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::abandoned);  // already recording
    const QFileInfo file(f.log->lastPath);
    EXPECT_EQ(file.absolutePath(), QFileInfo(f.dir.path()).absoluteFilePath());
    // Epoch milliseconds have 13 digits from 2001 until 2286. The \z anchor demands the very end
    // of the name, where $ would also accept a trailing newline.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^support-voice-[0-9]{13}\\.m4a\\z")).match(file.fileName()).hasMatch())
        << file.fileName().toStdString();
    EXPECT_EQ(f.log->lastConfig.bitRate, 64000);
    EXPECT_EQ(f.log->lastConfig.sampleRate, 44100);
    EXPECT_EQ(f.log->lastConfig.channels, 1);
    EXPECT_FALSE(f.log->lastConfig.autoGain || f.log->lastConfig.echoCancel || f.log->lastConfig.noiseSuppress);
    EXPECT_EQ(awaitTask(f.recorder->stop()), std::optional<QString>(f.log->lastPath));
    EXPECT_FALSE(f.recorder->isRecording());
    EXPECT_EQ(awaitTask(f.recorder->stop()), std::nullopt);  // nothing recording
    // The refused second start and both stops reuse the first platform recorder.
    EXPECT_EQ(f.made, 1);
}

TEST(SupportVoiceRecorder, OverlappingStartsShareOneRecording) {
    RecorderFixture f;
    // Holding the answer keeps the first start inside run(), so the second one has to join it as a
    // waiter.
    f.log->holdPermission = true;
    testing_support::Running<SupportVoiceStart> first(f.recorder->start());
    testing_support::Running<SupportVoiceStart> second(f.recorder->start());
    ASSERT_SOON(f.log->heldPermission != nullptr);
    f.log->heldPermission->resolve(true);
    EXPECT_EQ(first.wait(), SupportVoiceStart::started);
    EXPECT_EQ(second.wait(), SupportVoiceStart::started);
    // Two callers were told started, yet permission was asked once and the recorder started once.
    EXPECT_EQ(f.log->permissionAsks, 1);
    EXPECT_EQ(f.log->starts, 1);
}

TEST(SupportVoiceRecorder, ARefusedOrFailingMicrophoneStartsNothing) {
    {
        RecorderFixture f;
        f.log->permitted = false;
        EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::denied);
        EXPECT_EQ(f.log->starts, 0);
        EXPECT_FALSE(f.recorder->isRecording());
    }
    // A start that fails answers what the platform recorder told of it.
    const std::pair<std::optional<AudioRecordFailure>, SupportVoiceStart> failures[] = {
        {AudioRecordFailure::noRecorder, SupportVoiceStart::noRecorder},
        {AudioRecordFailure::noInput, SupportVoiceStart::noMicrophone},
        {AudioRecordFailure::recorderFailed, SupportVoiceStart::recorderFailed},
        {std::nullopt, SupportVoiceStart::failed},
    };
    for (const auto& [failure, answer] : failures) {
        RecorderFixture f;
        f.log->startFailure = failure;
        // The row without a specific failure uses the fake's general one instead, which must come
        // out as plain failed.
        f.log->failStart = !failure;
        EXPECT_EQ(awaitTask(f.recorder->start()), answer);
        EXPECT_FALSE(f.recorder->isRecording());
    }
    {
        RecorderFixture f;
        EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::started);
        // Switched on after the start, so that only the stop fails. The caller gets no file, and
        // the recorder no longer counts as recording.
        f.log->failStop = true;
        EXPECT_EQ(awaitTask(f.recorder->stop()), std::nullopt);
        EXPECT_FALSE(f.recorder->isRecording());
    }
}

// Asked before any start, so the platform recorder is made then, once.
TEST(SupportVoiceRecorder, TellsWhetherThisMachineCanRecord) {
    RecorderFixture f;
    f.log->available = false;
    EXPECT_FALSE(f.recorder->canRecord());
    f.log->available = true;
    EXPECT_TRUE(f.recorder->canRecord());
    EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::started);
    // The two questions and the start share one platform recorder, even though the first answer
    // was no.
    EXPECT_EQ(f.made, 1);
    awaitTask(f.recorder->dispose());
    // The fake is still marked available, so the refusal comes from the disposal itself.
    EXPECT_FALSE(f.recorder->canRecord());
}

// Disposed while the permission question is open: the start answers
// abandoned, nothing keeps recording and the microphone is let go.
TEST(SupportVoiceRecorder, DisposingDuringAStartReleasesTheMicrophone) {
    RecorderFixture f;
    f.log->holdPermission = true;
    testing_support::Running<SupportVoiceStart> start(f.recorder->start());
    // Wait until the start has reached the permission question; disposing earlier would not test
    // the overlap.
    ASSERT_SOON(f.log->heldPermission != nullptr);
    testing_support::Running<void> dispose(f.recorder->dispose());
    // Permission is granted after disposal began, so the abandoned answer comes from the disposal
    // check, not from a refusal. The grant also lets the start finish, which dispose() is waiting
    // for.
    f.log->heldPermission->resolve(true);
    EXPECT_EQ(start.wait(), SupportVoiceStart::abandoned);
    dispose.wait();
    EXPECT_EQ(f.log->starts, 0);
    EXPECT_FALSE(f.log->recording);
    EXPECT_TRUE(f.log->released);
    EXPECT_EQ(f.log->disposes, 1);
    // Disposal is final: a later start is refused rather than making a new recorder.
    EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::abandoned);
}

TEST(SupportVoiceRecorder, DisposingWhileRecordingCancelsIt) {
    RecorderFixture f;
    EXPECT_EQ(awaitTask(f.recorder->start()), SupportVoiceStart::started);
    awaitTask(f.recorder->dispose());
    // No start is in progress here, so dispose() goes straight to cancelling the recording and
    // then releases the recorder.
    EXPECT_EQ(f.log->cancels, 1);
    EXPECT_FALSE(f.log->recording);
    EXPECT_TRUE(f.log->released);
    awaitTask(f.recorder->dispose());  // once only
    EXPECT_EQ(f.log->disposes, 1);
}

}  // namespace
