/*
 * Tests the counting service with a real recogniser on top of a fake microphone, decoder and
 * clock. Rig wires them together, and its start() runs the coroutine to its end and returns the
 * answer. Text given to the fake decoder travels through the recogniser to the service, which
 * raises the count and fills the transcript that the tests compare. Time moves only by advanceMs,
 * so the gap between counts can be tested to the millisecond.
 */
#include "features/tasbih_voice/tasbih_voice_service.h"

#include "features/tasbih_voice/test_support/fake_speech.h"
#include "features/tasbih_voice/test_support/placed_model.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The clock, folder, store and fakes are declared before the service, so they are destroyed after
// it.
struct Rig {
    FakeClock clock;
    TempDir dir;
    std::shared_ptr<TasmeeModelStore> store;
    std::shared_ptr<FakeAudioCapture> capture = std::make_shared<FakeAudioCapture>();
    std::shared_ptr<FakeDecoderLog> decoder = std::make_shared<FakeDecoderLog>();
    int recognisersMade = 0;
    std::unique_ptr<TasbihVoiceService> service;
    int counts = 0;
    std::vector<QString> transcript;

    explicit Rig(bool installed = true) {
        store = storeIn(dir, installed);
        service = std::make_unique<TasbihVoiceService>(store, [this](TasmeeAudioSink& sink) {
            // Counts the factory calls, which shows whether a restart reuses the recogniser.
            ++recognisersMade;
            return std::make_unique<TasmeeRecogniser>(
                sink, TasmeeRecogniser::Dependencies{store, capture, fakeDecoders(decoder)});
        });
        service->onTranscript = [this](const QString& s) { transcript.push_back(s); };
    }

    TasbihVoicePermissionStatus start(const QString& phrase = QStringLiteral("subhan_allah")) {
        return awaitTask(service->startListening([this] { ++counts; }, phrase));
    }
};

TEST(TasbihVoiceServiceTest, CountsEachPhraseHeardAndShowsEveryPartial) {
    Rig rig;
    ASSERT_EQ(rig.start(), TasbihVoicePermissionStatus::granted);
    EXPECT_TRUE(rig.service->listening());
    // Only the front of the phrase so far: it reaches the transcript but completes no match.
    rig.decoder->hear(QStringLiteral("سبحن"));
    EXPECT_EQ(rig.counts, 0);
    // Both matches come in one partial and both count, because the gap is measured between batches
    // and not inside one.
    rig.decoder->hear(QStringLiteral("سبحنلهسبحنله"));
    EXPECT_EQ(rig.counts, 2);
    // Said again in the next utterance: counted from its first letter.
    rig.decoder->endpoint();
    // Without this step the next match would fall within 600 ms of the last count and be dropped.
    rig.clock.advanceMs(1000);
    rig.decoder->hear(QStringLiteral("سبحنله"));
    EXPECT_EQ(rig.counts, 3);
    EXPECT_EQ(rig.transcript,
              (std::vector<QString>{QStringLiteral("سبحن"), QStringLiteral("سبحنلهسبحنله"), QStringLiteral("سبحنله")}));

    awaitTask(rig.service->stopListening());
    EXPECT_FALSE(rig.service->listening());
    // The recogniser can still be asked for its state because stopping keeps the object for the
    // next start.
    EXPECT_EQ(rig.service->recogniser()->state.value(), TasmeeMicState::idle);
}

// A second batch of matches `gapMs` after the first counted one.
TEST(TasbihVoiceServiceTest, MatchesWithin600msOfACountAreDroppedForGood) {
    struct Case {
        qint64 gapMs;
        bool endpointBetween;
        int counts;
    };
    // The limit is exclusive: 599 ms is still too close, 600 ms counts. An endpoint in between
    // resets the matcher but not the time, so it changes neither result.
    const Case cases[] = {{599, false, 1}, {600, false, 2}, {599, true, 1}, {600, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapMs);
        Rig rig;
        ASSERT_EQ(rig.start(), TasbihVoicePermissionStatus::granted);
        rig.decoder->hear(QStringLiteral("سبحنله"));
        if (c.endpointBetween) rig.decoder->endpoint();
        rig.clock.advanceMs(c.gapMs);
        // Within one utterance a partial repeats the text already heard, so the second match needs
        // the phrase twice. After an endpoint the text starts anew and holds it once.
        rig.decoder->hear(c.endpointBetween ? QStringLiteral("سبحنله") : QStringLiteral("سبحنلهسبحنله"));
        EXPECT_EQ(rig.counts, c.counts);
        // A dropped match is not counted later either; the transcript saw both.
        rig.clock.advanceMs(5000);
        // The extra letter makes this a changed partial, which gives the matcher another chance to
        // find the dropped match, now well outside the gap.
        rig.decoder->hear(c.endpointBetween ? QStringLiteral("سبحنلهث") : QStringLiteral("سبحنلهسبحنلهث"));
        EXPECT_EQ(rig.counts, c.counts);
        EXPECT_EQ(rig.transcript.size(), 3u);
    }
}

TEST(TasbihVoiceServiceTest, TheGapHoldsAcrossARestartOfListening) {
    Rig rig;
    ASSERT_EQ(rig.start(), TasbihVoicePermissionStatus::granted);
    rig.decoder->hear(QStringLiteral("سبحنله"));
    awaitTask(rig.service->stopListening());
    // The second start resets the matcher, so the phrase matches again, but at 300 ms it is still
    // dropped.
    rig.clock.advanceMs(300);
    ASSERT_EQ(rig.start(), TasbihVoicePermissionStatus::granted);
    rig.decoder->hear(QStringLiteral("سبحنله"));
    EXPECT_EQ(rig.counts, 1);
    EXPECT_EQ(rig.recognisersMade, 1);
}

TEST(TasbihVoiceServiceTest, AChangedPhraseIsMatchedFromTheStartWhileTheRecogniserRuns) {
    Rig rig;
    ASSERT_EQ(rig.start(), TasbihVoicePermissionStatus::granted);
    rig.decoder->hear(QStringLiteral("سبحنله"));
    awaitTask(rig.service->restartForPhraseChange(QStringLiteral("allahu_akbar")));
    EXPECT_EQ(rig.service->phraseId(), QStringLiteral("allahu_akbar"));
    EXPECT_EQ(rig.service->recogniser()->state.value(), TasmeeMicState::listening);
    rig.clock.advanceMs(1000);
    // Same utterance, longer partial: the new key is looked for from 0.
    rig.decoder->hear(QStringLiteral("سبحنلهلهكبر"));
    // One count for the old phrase and one for the new; the old phrase at the front of the text is
    // not counted again.
    EXPECT_EQ(rig.counts, 2);
    EXPECT_EQ(rig.decoder->created, 1);
}

TEST(TasbihVoiceServiceTest, StartAnswersWhatStopsIt) {
    struct Case {
        const char* name;
        const char* phrase;
        bool installed;
        bool permission;
        bool micFails;
        TasbihVoicePermissionStatus status;
        bool recogniserMade;
    };
    // The rows follow the order of the checks in startListening: phrase, model, microphone. The
    // first two end before a recogniser is built.
    const Case cases[] = {
        {"unknown phrase", "no_such_phrase", true, true, false, TasbihVoicePermissionStatus::unavailable, false},
        {"no model", "subhan_allah", false, true, false, TasbihVoicePermissionStatus::needsModel, false},
        {"microphone refused", "subhan_allah", true, false, false, TasbihVoicePermissionStatus::denied, true},
        {"microphone broken", "subhan_allah", true, true, true, TasbihVoicePermissionStatus::unavailable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.installed);
        rig.capture->permission = c.permission;
        rig.capture->failStart = c.micFails;
        EXPECT_EQ(rig.start(QString::fromLatin1(c.phrase)), c.status);
        EXPECT_EQ(rig.recognisersMade > 0, c.recogniserMade);
        if (!c.recogniserMade) {
            // An early refusal must not ask the user for the microphone or begin a download. The
            // state stays absent even in the row with an installed model, because the phrase is
            // refused before the store is asked.
            EXPECT_EQ(rig.capture->permissionQuestions, 0);
            EXPECT_EQ(rig.store->state.value().status, TasmeeModelStatus::absent);
        }
    }
}

TEST(TasbihVoiceServiceTest, ADisposedServiceNeitherCountsNorStarts) {
    Rig rig;
    ASSERT_EQ(rig.start(), TasbihVoicePermissionStatus::granted);
    awaitTask(rig.service->dispose());
    EXPECT_EQ(rig.decoder->shutdowns, 1);
    // Called directly, since the disposed recogniser no longer delivers anything. Both the count
    // and the transcript must stay untouched.
    rig.service->onHeard(QStringLiteral("سبحنله"));
    EXPECT_EQ(rig.counts, 0);
    EXPECT_TRUE(rig.transcript.empty());
    EXPECT_EQ(rig.start(), TasbihVoicePermissionStatus::unavailable);
}

}  // namespace
