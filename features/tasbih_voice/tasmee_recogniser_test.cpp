/*
 * Runs the recogniser against a scripted microphone and decoder and a model store over a temporary
 * directory. The tests follow a start through success, refusal, failure, timeout and disposal,
 * then check the state, the text, the calls the sink received and whether the decoders created
 * were shut down again. The decoder fake answers from a zero-delay timer, so a start needs a
 * running event loop to finish, which leaves room to act while it is still preparing. The level
 * smoothing is checked separately as a plain function.
 */
#include "features/tasbih_voice/tasmee_recogniser.h"

#include "features/tasbih_voice/tasmee_texts.h"
#include "features/tasbih_voice/test_support/fake_speech.h"
#include "features/tasbih_voice/test_support/placed_model.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <vector>

namespace {

// Keeps the calls in order, so a test can tell a start followed by a stop, {true, false}, from a
// start alone, and an empty list from both.
struct RecordingSink : TasmeeAudioSink {
    std::vector<QString> heard;
    int endpoints = 0;
    std::vector<bool> listening;
    void onHeard(const QString& s) override { heard.push_back(s); }
    void onEndpoint() override { ++endpoints; }
    void setListening(bool v) override { listening.push_back(v); }
};

// Writes each sample low byte first, as the recogniser reads it: 16384 is 0x4000 and becomes the
// bytes 00 40, and -32768 becomes 00 80.
QByteArray pcm(std::initializer_list<qint16> samples) {
    QByteArray bytes;
    for (qint16 s : samples) {
        bytes.append(static_cast<char>(s & 0xFF));
        bytes.append(static_cast<char>((s >> 8) & 0xFF));
    }
    return bytes;
}

// The recogniser refers to the sink, so it is declared last and destroyed first. The fakes are
// shared pointers because the test goes on inspecting them after the recogniser has dropped its
// decoder.
struct Rig {
    TempDir dir;
    std::shared_ptr<TasmeeModelStore> store;
    std::shared_ptr<FakeAudioCapture> capture = std::make_shared<FakeAudioCapture>();
    std::shared_ptr<FakeDecoderLog> decoder = std::make_shared<FakeDecoderLog>();
    RecordingSink sink;
    std::unique_ptr<TasmeeRecogniser> recogniser;

    explicit Rig(bool installed = true, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        store = storeIn(dir, installed);
        recogniser = std::make_unique<TasmeeRecogniser>(
            sink, TasmeeRecogniser::Dependencies{store, capture, fakeDecoders(decoder), limit});
    }
};

TEST(TasmeeRecogniserTest, StartsTheDecoderAndMicrophoneAndForwardsWhatIsHeard) {
    Rig rig;
    awaitTask(rig.recogniser->start());
    ASSERT_EQ(rig.recogniser->state.value(), TasmeeMicState::listening);
    EXPECT_EQ(rig.sink.listening, std::vector<bool>{true});
    ASSERT_TRUE(rig.decoder->bootstrap);
    EXPECT_EQ(rig.decoder->bootstrap->modelPath, rig.dir.file(tasmeeModelFileName(TasmeeModelTier::compact)));
    EXPECT_EQ(rig.decoder->bootstrap->tokensPath, rig.dir.file(QStringLiteral("tokens.txt")));
    EXPECT_DOUBLE_EQ(rig.decoder->bootstrap->rules.silenceAfterSpeech, 1.8);
    ASSERT_TRUE(rig.capture->lastConfig);
    EXPECT_EQ(rig.capture->lastConfig->sampleRate, 16000);
    EXPECT_EQ(rig.capture->lastConfig->channels, 1);
    EXPECT_EQ(rig.capture->lastConfig->bitsPerSample, 16);
    EXPECT_FALSE(rig.capture->lastConfig->autoGain || rig.capture->lastConfig->echoCancel ||
                 rig.capture->lastConfig->noiseSuppress);

    // Seven bytes: three samples and a stray one that must not become a fourth.
    rig.capture->push(pcm({16384, -32768, 1}) + QByteArray(1, '\x7f'));
    ASSERT_EQ(rig.decoder->fed.size(), 1u);
    // Exact comparison works here because dividing these values by a power of two loses nothing in
    // a float.
    EXPECT_EQ(rig.decoder->fed[0], (QVector<float>{0.5f, -1.0f, 1.0f / 32768.0f}));
    rig.decoder->hear(QStringLiteral("سبحن"));
    rig.decoder->endpoint();
    EXPECT_EQ(rig.sink.heard, std::vector<QString>{QStringLiteral("سبحن")});
    EXPECT_EQ(rig.sink.endpoints, 1);

    awaitTask(rig.recogniser->stop());
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::idle);
    EXPECT_EQ(rig.sink.listening, (std::vector<bool>{true, false}));
    // The recogniser shuts the decoder down and then destroys it, and the fake counts the two as
    // one.
    EXPECT_EQ(rig.decoder->shutdowns, 1);
    EXPECT_FALSE(rig.capture->running());
    EXPECT_DOUBLE_EQ(rig.recogniser->level.value(), 0.0);

    // A new start spawns a fresh decoder and reuses the microphone.
    awaitTask(rig.recogniser->start());
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::listening);
    EXPECT_EQ(rig.decoder->created, 2);
}

TEST(TasmeeRecogniserTest, ASecondStartWhilePreparingDoesNothing) {
    Rig rig;
    testing_support::Running<void> first(rig.recogniser->start());
    // The first start has set the preparing state before its first await, so this call returns at
    // once without asking for permission again.
    testing_support::Running<void> second(rig.recogniser->start());
    EXPECT_TRUE(second.done());
    first.wait();
    EXPECT_EQ(rig.capture->permissionQuestions, 1);
    EXPECT_EQ(rig.decoder->created, 1);
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::listening);
}

// How each failing start ends, and what it leaves behind.
TEST(TasmeeRecogniserTest, FailedStartsEndInTheirStateAndText) {
    // The expected outcome of one failure. The model is discarded only when the decoder rejects
    // it; a missing engine or microphone says nothing against the file, so it stays.
    struct Case {
        const char* name;
        bool installed;
        bool permission;
        FakeDecoderLog::Answer answer;
        bool micFails;
        TasmeeMicState state;
        std::optional<QString> text;
        bool modelKept;
    };
    const QString listenFailed = tasmee_texts::listenFailed();
    const Case cases[] = {
        {"denied", true, false, FakeDecoderLog::Answer::ready, false, TasmeeMicState::denied, std::nullopt, true},
        {"damaged model", true, true, FakeDecoderLog::Answer::modelRejected, false, TasmeeMicState::failed,
         listenFailed, false},
        {"no speech library", true, true, FakeDecoderLog::Answer::engineMissing, false, TasmeeMicState::failed,
         listenFailed, true},
        {"no microphone", true, true, FakeDecoderLog::Answer::ready, true, TasmeeMicState::failed, listenFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.installed);
        rig.capture->permission = c.permission;
        rig.capture->failStart = c.micFails;
        rig.decoder->answer = c.answer;
        awaitTask(rig.recogniser->start());
        EXPECT_EQ(rig.recogniser->state.value(), c.state);
        EXPECT_EQ(rig.recogniser->errorText.value(), c.text);
        EXPECT_TRUE(rig.sink.listening.empty());
        // Equal counts cover both kinds of failure: a denied permission ends before a decoder
        // exists, 0 and 0, while the others must release the one they created, 1 and 1. The
        // missing microphone shows up only after the decoder is ready, so there the release comes
        // from tearDown().
        EXPECT_EQ(rig.decoder->created, rig.decoder->shutdowns);
        EXPECT_EQ(rig.dir.exists(tasmeeModelFileName(TasmeeModelTier::compact)), c.modelKept);
    }
}

TEST(TasmeeRecogniserTest, AModelThatCannotBeInstalledGivesTheStoresText) {
    // Nothing listens on the server address: the download fails to connect.
    Rig rig(false);
    awaitTask(rig.recogniser->start(), 20000);
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::failed);
    // The store's message reaches the user in place of the general text about the model.
    EXPECT_EQ(rig.recogniser->errorText.value(), tasmee_texts::connection());
    EXPECT_EQ(rig.decoder->created, 0);
}

TEST(TasmeeRecogniserTest, ADecoderThatNeverAnswersTimesOut) {
    // The short limit replaces the 30 seconds, so the silent decoder runs into it quickly.
    Rig rig(true, std::chrono::milliseconds(50));
    rig.decoder->answer = FakeDecoderLog::Answer::silent;
    awaitTask(rig.recogniser->start());
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::failed);
    EXPECT_EQ(rig.recogniser->errorText.value(), tasmee_texts::listenFailed());
    EXPECT_EQ(rig.decoder->shutdowns, 1);
    // The microphone is started only after the decoder is ready, so a timeout leaves it untouched.
    EXPECT_EQ(rig.capture->starts, 0);
}

TEST(TasmeeRecogniserTest, DisposeDuringPreparingReleasesEverythingAndNeverListens) {
    Rig rig;
    testing_support::Running<void> start(rig.recogniser->start());
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::preparing);
    // This returns only after the running start has settled and the clean-up is done.
    awaitTask(rig.recogniser->dispose());
    start.wait();
    // Disposal publishes no final state, so the last one set by the start remains.
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::preparing);
    EXPECT_TRUE(rig.sink.listening.empty());
    EXPECT_FALSE(rig.capture->running());
    EXPECT_EQ(rig.decoder->created, rig.decoder->shutdowns);
    // A disposed recogniser turns down a new start and does not even change its state.
    awaitTask(rig.recogniser->start());
    EXPECT_EQ(rig.recogniser->state.value(), TasmeeMicState::preparing);
}

TEST(TasmeeRecogniserTest, AMicrophoneErrorStopsListening) {
    Rig rig;
    awaitTask(rig.recogniser->start());
    rig.capture->fail(QStringLiteral("device gone"));
    // The error handler launches the stop detached and gives the test no task to await, so the
    // test waits for the state instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.recogniser->state.value() == TasmeeMicState::idle; }, 5000));
    EXPECT_EQ(rig.sink.listening, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.decoder->shutdowns, 1);
}

TEST(TasmeeLevelTest, RisesQuicklyAndFallsSlowly) {
    struct Case {
        double level;
        QVector<float> samples;
        double next;
    };
    const double loud = 0.1;  // -20 dB: target 0.75
    // Each row gives the level before, the chunk and the level after. An empty chunk changes
    // nothing; at target 0.75 a level of 0 rises by 60 % of the gap to 0.45, and a level of 1
    // falls by 20 % of it to 0.95.
    const Case cases[] = {
        {0.5, {}, 0.5},
        {0.5, {0.0f, 0.0f}, 0.4},  // silence is -100 dB: 20 % of the way to 0
        {0.0, {float(loud), float(-loud)}, 0.6 * 0.75},
        {1.0, {float(loud)}, 1.0 - 0.2 * 0.25},
        {0.0, {1.0f}, 0.6},  // 0 dB is past the top: target 1
    };
    // The tolerance absorbs the rounding of 0.1 to a float.
    for (const Case& c : cases) EXPECT_NEAR(tasmeeNextLevel(c.level, c.samples), c.next, 1e-6);
}

}  // namespace
