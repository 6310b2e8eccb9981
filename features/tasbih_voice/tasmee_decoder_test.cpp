/*
 * Tests the decode session directly, then the threaded decoder around it, and last the real speech
 * library with a damaged model. A scripted engine replaces the library in the first two groups and
 * returns prepared tokens for each chunk, so the samples themselves do not matter. The threaded
 * tests wait with qWaitFor, which runs the event loop; the decoder's events are queued calls and
 * would not arrive without it.
 */
#include "features/tasbih_voice/tasmee_decoder.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// An engine that gives one scripted result per accepted chunk.
struct Step {
    QStringList tokens;
    bool endpoint = false;
};

// Each accepted chunk takes the next step from the script; once the script is used up, chunks give
// an empty result without an endpoint.
struct ScriptedEngine : TasmeeSpeechEngine {
    explicit ScriptedEngine(std::deque<Step> steps) : steps(std::move(steps)) {}
    std::deque<Step> steps;
    Step current;
    int resets = 0;
    int pendingDecodes = 0;
    int decodes = 0;
    void acceptWaveform(const QVector<float>&) override {
        current = steps.empty() ? Step{} : steps.front();
        if (!steps.empty()) steps.pop_front();
        // Two decodes are due per chunk, so a session that decoded only once would leave work
        // behind and fail the count of decodes.
        pendingDecodes = 2;
    }
    bool isReady() override { return pendingDecodes > 0; }
    void decode() override {
        --pendingDecodes;
        ++decodes;
    }
    void result(QVector<float>& timestamps, QStringList& tokens) override {
        tokens = current.tokens;
        // One timestamp per token, because the hypothesis uses only as many tokens as there are
        // timestamps.
        timestamps = QVector<float>(tokens.size(), 0.0f);
    }
    bool isEndpoint() override { return current.endpoint; }
    void reset() override { ++resets; }
};

TEST(TasmeeDecodeSessionTest, SendsChangedPartialsAndRestartsAtAnEndpoint) {
    std::deque<Step> steps = {
        {{QStringLiteral("سُبحان")}, false},
        {{QStringLiteral("سبحان")}, false},  // same skeleton: nothing sent
        {{QStringLiteral("سبحان"), QStringLiteral("الله")}, true},
        {{QStringLiteral("سبحان"), QStringLiteral("الله")}, false},  // new utterance: sent again
        {{QStringLiteral(" ")}, false},                              // empty: never sent
    };
    // The session owns the engine; this pointer only reads its counters and is valid while the
    // session lives.
    auto* engine = new ScriptedEngine(steps);
    std::vector<TasmeeHeard> sent;
    TasmeeDecodeSession session(std::unique_ptr<TasmeeSpeechEngine>(engine),
                                [&](const TasmeeHeard& h) { sent.push_back(h); });
    // The five chunks bring four reports: one partial, nothing, a partial with an end, the same
    // partial again, nothing.
    for (int i = 0; i < 5; ++i) session.accept({0.0f});
    const std::vector<std::pair<bool, QString>> expected = {
        {false, QStringLiteral("سبحن")},
        {false, QStringLiteral("سبحنله")},
        {true, QString()},
        {false, QStringLiteral("سبحنله")},
    };
    // Stops the test on a wrong size, since the loop below indexes both lists.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].isEndpoint, expected[i].first) << i;
        EXPECT_EQ(sent[i].hypothesis.skeleton, expected[i].second) << i;
    }
    EXPECT_EQ(engine->resets, 1);
    // Five chunks with two decodes each.
    EXPECT_EQ(engine->decodes, 10);  // decoded while input was ready
}

// Records on which thread the engine lived and died.
struct ThreadLog {
    // Guards the fields written on the decoding thread and read by the test.
    std::mutex lock;
    QString builtOn;
    QThread* builtThread = nullptr;
    QThread* destroyedThread = nullptr;
    std::atomic<int> accepted{0};
};

// Adds a record of its thread to the scripted engine; the log is shared, so it can be read after
// the engine is gone.
struct ThreadedEngine : ScriptedEngine {
    ThreadedEngine(std::shared_ptr<ThreadLog> log, std::deque<Step> steps)
        : ScriptedEngine(std::move(steps)), log(std::move(log)) {}
    // Runs inside shutdown, when the worker drops its session.
    ~ThreadedEngine() override {
        std::lock_guard guard(log->lock);
        log->destroyedThread = QThread::currentThread();
    }
    void acceptWaveform(const QVector<float>& s) override {
        ++log->accepted;
        ScriptedEngine::acceptWaveform(s);
    }
    std::shared_ptr<ThreadLog> log;
};

TEST(ThreadedTasmeeDecoderTest, DecodesOnItsOwnThreadAndFreesTheEngineThere) {
    auto log = std::make_shared<ThreadLog>();
    auto decoder = makeThreadedTasmeeDecoder([log](const TasmeeDecoderBootstrap&) {
        {
            std::lock_guard guard(log->lock);
            // Taken inside the factory, which shows on which thread the decoder calls it.
            log->builtOn = QThread::currentThread()->objectName();
            log->builtThread = QThread::currentThread();
        }
        return std::make_unique<ThreadedEngine>(
            log, std::deque<Step>{{{QStringLiteral("الله")}, false}, {{QStringLiteral("اكبر")}, true}});
    });
    bool ready = false;
    std::vector<TasmeeHeard> heard;
    std::vector<QThread*> eventThreads;
    TasmeeDecoder::Events events;
    events.ready = [&] { ready = true; };
    events.failed = [](const QString&, bool) { ADD_FAILURE() << "failed"; };
    events.heard = [&](const TasmeeHeard& h) {
        heard.push_back(h);
        eventThreads.push_back(QThread::currentThread());
    };
    decoder->start(TasmeeDecoderBootstrap{QStringLiteral("m"), QStringLiteral("t"), {}}, events);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 5000));
    decoder->feed({0.1f});
    decoder->feed({0.2f});
    // Two chunks make three events: a partial for each, and the end of the utterance that the
    // second one carries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 5000));
    // The alef is not written and the two lams become one, which leaves lam and heh.
    EXPECT_EQ(heard[0].hypothesis.skeleton, QStringLiteral("له"));
    EXPECT_EQ(heard[1].hypothesis.skeleton, QStringLiteral("كبر"));
    EXPECT_TRUE(heard[2].isEndpoint);
    // Though decoding happens elsewhere, the events must arrive on the thread that called start.
    for (QThread* t : eventThreads) EXPECT_EQ(t, QThread::currentThread());

    decoder->shutdown();
    // Taken only after shutdown has returned. Held earlier, it would block the engine's
    // destructor, which needs the same lock, while shutdown waits for that thread.
    std::lock_guard guard(log->lock);
    EXPECT_EQ(log->builtOn, QStringLiteral("tasmee-decoder"));
    EXPECT_NE(log->builtThread, QThread::currentThread());
    EXPECT_EQ(log->destroyedThread, log->builtThread);
    // Nothing is fed or told once it is shut down.
    decoder->feed({0.3f});
    // Gives any event still queued the chance to arrive, so the unchanged counts below mean that
    // none was.
    QCoreApplication::processEvents();
    EXPECT_EQ(log->accepted.load(), 2);
    EXPECT_EQ(heard.size(), 3u);
}

TEST(ThreadedTasmeeDecoderTest, AnEngineThatCannotBeBuiltIsReportedWithItsKind) {
    struct Case {
        bool modelRejected;
    };
    // Both rows fail in the factory and differ only in the type thrown, which alone decides the
    // flag passed to failed.
    for (const Case c : {Case{true}, Case{false}}) {
        auto decoder =
            makeThreadedTasmeeDecoder([c](const TasmeeDecoderBootstrap&) -> std::unique_ptr<TasmeeSpeechEngine> {
                if (c.modelRejected) throw TasmeeModelRejected("unreadable model");
                throw std::runtime_error("no library");
            });
        std::optional<std::pair<QString, bool>> failure;
        TasmeeDecoder::Events events;
        // A failed open must not report ready as well.
        events.ready = [] { ADD_FAILURE() << "ready"; };
        events.failed = [&](const QString& m, bool rejected) { failure = {m, rejected}; };
        events.heard = [](const TasmeeHeard&) {};
        decoder->start(TasmeeDecoderBootstrap{}, events);
        ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, 5000));
        EXPECT_EQ(failure->first, c.modelRejected ? QStringLiteral("unreadable model") : QStringLiteral("no library"));
        EXPECT_EQ(failure->second, c.modelRejected);
        // Also works after a failed open: the thread is still running and the worker closes
        // without a session.
        decoder->shutdown();
    }
}

}  // namespace

namespace {

// The speech library itself refuses a damaged model without taking the
// program down, and says the model was at fault.
TEST(ThreadedTasmeeDecoderTest, TheSpeechLibraryRefusesADamagedModel) {
    // Without the library the factory throws before it looks at the model, and the test would say
    // nothing about damaged files.
    ASSERT_TRUE(SherpaOnnxLibrary::state().available) << SherpaOnnxLibrary::state().error.toStdString();
    TempDir dir;
    // The file exists but holds 4096 zero bytes, so the refusal comes from its content and not
    // from a missing path.
    const QString model = dir.write(QStringLiteral("model.onnx"), QByteArray(4096, '\0'));
    const QString tokens = dir.write(QStringLiteral("tokens.txt"), "<blk> 0\nا 1\n");
    auto decoder = makeThreadedTasmeeDecoder(sherpaTasmeeEngineFactory());
    std::optional<bool> rejected;
    TasmeeDecoder::Events events;
    events.ready = [] { ADD_FAILURE() << "ready"; };
    events.failed = [&](const QString&, bool r) { rejected = r; };
    events.heard = [](const TasmeeHeard&) {};
    decoder->start(TasmeeDecoderBootstrap{model, tokens, {}}, events);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rejected.has_value(); }, 20000));
    // True means that the library's own error was turned into TasmeeModelRejected on its way out
    // of the factory.
    EXPECT_TRUE(*rejected);
    decoder->shutdown();
}

}  // namespace
