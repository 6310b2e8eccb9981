/*
 * Runs the model store against temporary folders and a local HTTP server, with pins small enough
 * that a model is 64 or 96 bytes long. The first tests place files by hand and check readiness,
 * tier choice and the memory question. The later ones use the Download struct, which joins a
 * server, a folder and a store and records each state the store publishes, so that both the
 * requests and the sequence of states can be compared. awaitTask() turns a coroutine into a plain
 * result. The messenger and the remembered capability belong to the whole process, so the test
 * that sets them also resets them.
 */
#include "features/tasbih_voice/tasmee_model_store.h"

#include "features/tasbih_voice/tasmee_texts.h"
#include "features/tasbih_voice/test_support/placed_model.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCryptographicHash>
#include <QFileInfo>

#include <vector>

namespace {

QString tokens() { return QString::fromLatin1(TasmeeModelStore::kTokensFileName); }
QString compactName() { return tasmeeModelFileName(TasmeeModelTier::compact); }

// Names and sizes are written out instead of being taken from the store, so a changed value fails
// here. The names matter twice, as the installed file and as the last part of the download
// address.
TEST(TasmeeModelStoreTest, TiersNameTheirFilesAndSizes) {
    EXPECT_EQ(tasmeeModelFileName(TasmeeModelTier::compact), QStringLiteral("zipformer_p_arabic_v3.1.int8.onnx"));
    EXPECT_EQ(tasmeeModelFileName(TasmeeModelTier::full), QStringLiteral("zipformer_p_arabic_v3.1.onnx"));
    EXPECT_EQ(tasmeeModelExpectedBytes(TasmeeModelTier::compact), 72705392);
    EXPECT_EQ(tasmeeModelExpectedBytes(TasmeeModelTier::full), 262977606);
    const TasmeeModelPins published = TasmeeModelPins::published();
    EXPECT_EQ(published.compact.bytes, 72705392);
    EXPECT_EQ(published.full.bytes, 262977606);
}

TEST(TasmeeModelStoreTest, ReadyOnlyWithThePinnedModelSizeAndEnoughTokens) {
    struct Case {
        qint64 model;  // -1: missing
        qint64 tokens;
        bool ready;
    };
    // The pin is 64 bytes, so 63 and 65 miss it by one on either side. The tokens file has no
    // exact size here: 512 is the least that counts and 511 is refused.
    const Case cases[] = {{64, 512, true},  {63, 512, false}, {65, 512, false},
                          {64, 511, false}, {-1, 600, false}, {64, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " / " << c.tokens);
        TempDir dir;
        auto store = storeIn(dir, false);
        // A size of -1 places no file at all, which is a different path through the store than an
        // empty file.
        if (c.model >= 0) placeFile(dir.file(compactName()), c.model);
        if (c.tokens >= 0) placeFile(dir.file(tokens()), c.tokens);
        EXPECT_EQ(awaitTask(store->isReady()), c.ready);
        // A negative answer must leave the state at its initial absent, because readiness is
        // published only on success.
        EXPECT_EQ(store->state.value().status, c.ready ? TasmeeModelStatus::ready : TasmeeModelStatus::absent);
    }
}

TEST(TasmeeModelStoreTest, AdoptsTheInstalledTierCompactFirst) {
    struct Case {
        bool compact;
        bool full;
        bool adopted;
        TasmeeModelTier tier;
    };
    // With both installed compact wins, although full was set before. With neither, the tier stays
    // full, which shows that a failed adoption changes nothing.
    const Case cases[] = {{true, true, true, TasmeeModelTier::compact},
                          {false, true, true, TasmeeModelTier::full},
                          {false, false, false, TasmeeModelTier::full}};
    for (const Case& c : cases) {
        TempDir dir;
        auto store = storeIn(dir, false);
        // Starts from the tier that is not the default, so that adopting compact is a visible
        // change.
        store->setTier(TasmeeModelTier::full);
        if (c.compact) placeFile(dir.file(compactName()), 64);
        // No tokens file is placed in this test: adoption goes by the model alone.
        if (c.full) placeFile(dir.file(tasmeeModelFileName(TasmeeModelTier::full)), 96);
        EXPECT_EQ(awaitTask(store->adoptInstalledTier()), c.adopted);
        EXPECT_EQ(store->tier(), c.tier);
        // Asks for full whatever tier was adopted; in the first row compact is current and full is
        // still found.
        EXPECT_EQ(awaitTask(store->hasTier(TasmeeModelTier::full)), c.full);
    }
}

TEST(TasmeeModelStoreTest, TheSuggestedTierNeedsFiveAndAHalfGibibytes) {
    const qint64 gib = 1LL << 30;
    // gib * 11 / 2 is 5905580032 in whole numbers, exactly the limit. The next line takes one byte
    // off and must fall to compact.
    EXPECT_EQ(TasmeeDeviceCapability{gib * 11 / 2}.suggestedTier(), TasmeeModelTier::full);
    EXPECT_EQ(TasmeeDeviceCapability{gib * 11 / 2 - 1}.suggestedTier(), TasmeeModelTier::compact);
    EXPECT_EQ(TasmeeDeviceCapability{0}.suggestedTier(), TasmeeModelTier::compact);
}

TEST(TasmeeModelStoreTest, TheCapabilityIsAskedOnceAndAFailureCountsAsNoMemory) {
    DuplexMessenger messenger;
    MethodChannel host(messenger.hostSide(), QString::fromLatin1(TasmeeDeviceCapability::kChannel));
    int asked = 0;
    // The additional "cores" entry checks that other keys in the reply do no harm.
    host.setMethodCallHandler([&](const MethodCall&) {
        ++asked;
        return MethodResult::success(
            QVariantMap{{QStringLiteral("memoryBytes"), qint64(8) << 30}, {QStringLiteral("cores"), 8}});
    });
    // An answer remembered from an earlier test would keep the question from being sent, so it is
    // dropped first.
    TasmeeDeviceCapability::forgetForTests();
    TasmeeDeviceCapability::useMessenger(&messenger.appSide());
    EXPECT_EQ(awaitTask(TasmeeDeviceCapability::read()).memoryBytes, qint64(8) << 30);
    // Answered from memory, which the count of one below confirms.
    EXPECT_EQ(awaitTask(TasmeeDeviceCapability::read()).memoryBytes, qint64(8) << 30);
    EXPECT_EQ(asked, 1);

    host.setMethodCallHandler([&](const MethodCall&) { return MethodResult::error(QStringLiteral("boom")); });
    // Without this the 8 GiB from above would be returned and the failing handler would not be
    // reached.
    TasmeeDeviceCapability::forgetForTests();
    EXPECT_EQ(awaitTask(TasmeeDeviceCapability::read()).memoryBytes, 0);
    // The messenger is a local of this test, while the pointer to it is static and would outlive
    // it.
    TasmeeDeviceCapability::useMessenger(nullptr);
    TasmeeDeviceCapability::forgetForTests();
    // With no host answer a fresh machine gets the compact tier.
    TempDir dir;
    auto store = storeIn(dir, false);
    // Set to full first, so that compact at the end can only come from chooseTier().
    store->setTier(TasmeeModelTier::full);
    // The folder is empty, so no tier is adopted; without a messenger the memory reads as 0 bytes,
    // which suggests compact.
    awaitTask(store->chooseTier());
    EXPECT_EQ(store->tier(), TasmeeModelTier::compact);
}

// A store wired to its own server and folder, with its states recorded. The subscription captures
// this, so an object must stay where it was built. Members are destroyed in reverse order, so
// watch goes first, before the vector its callback writes to and before the store.
struct Download {
    LocalHttpServer server;
    TempDir dir;
    std::shared_ptr<TasmeeModelStore> store;
    std::vector<TasmeeModelState> states;
    Subscription watch;

    explicit Download(TasmeeModelPins pins = smallPins()) {
        store = std::make_shared<TasmeeModelStore>(server.url(), pins, dir.path());
        watch = store->state.subscribe([this](const TasmeeModelState& s) { states.push_back(s); });
    }
    QStringList paths() const {
        QStringList out;
        for (const auto& r : server.requests()) out << r.path;
        return out;
    }
};

TEST(TasmeeModelStoreTest, DownloadsTokensThenModelWithProgressOnlyForTheModel) {
    Download d;
    // 600 bytes are above the minimum of 512, so the tokens file counts as complete.
    d.server.on(QStringLiteral("/tasmee/tokens.txt"), 200, QByteArray(600, 't'));
    LocalHttpResponse model;
    model.body = QByteArray(64, 'm');
    model.chunkSize = 16;
    // Without a length the store must fall back to its own figure for the total, which the loop
    // below checks.
    model.sendContentLength = false;
    d.server.on(QStringLiteral("/tasmee/") + compactName(), model);

    EXPECT_TRUE(awaitTask(d.store->ensure(), 15000));
    // The tokens first, then the model. On a loaded machine the network
    // stack now and then sends a request again on a fresh connection (the
    // server closes each one after its answer): a request repeated at once
    // is the same step, not another download.
    QStringList asked = d.paths();
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/tasmee/tokens.txt"), QStringLiteral("/tasmee/") + compactName()}));
    EXPECT_EQ(d.dir.read(compactName()), QByteArray(64, 'm'));
    EXPECT_FALSE(d.dir.exists(compactName() + QStringLiteral(".part")));
    // At least the start, one progress step and the end. How many steps the four chunks of 16
    // bytes make depends on how they arrive, so no exact number is asked for.
    ASSERT_GE(d.states.size(), 3u);
    EXPECT_EQ(d.states.front(), (TasmeeModelState{TasmeeModelStatus::downloading, 0, 0, std::nullopt}));
    EXPECT_EQ(d.states.back(), (TasmeeModelState{TasmeeModelStatus::ready, 0, 0, std::nullopt}));
    qint64 last = 0;
    // Skips the first and the last state, which were compared above; what lies between must be
    // progress of the model. A step for the tokens would fail on its total.
    for (size_t i = 1; i + 1 < d.states.size(); ++i) {
        const auto& s = d.states[i];
        EXPECT_EQ(s.status, TasmeeModelStatus::downloading);
        // Without a length the model's published size is the total.
        EXPECT_EQ(s.total, tasmeeModelExpectedBytes(TasmeeModelTier::compact));
        // Strictly greater, because the store drops a count that does not rise.
        EXPECT_GT(s.received, last);
        EXPECT_LE(s.progress(), 1.0);
        last = s.received;
    }
    EXPECT_EQ(last, 64);
}

TEST(TasmeeModelStoreTest, FailuresEndInTheirTextAndLeaveNoPartFile) {
    struct Case {
        const char* name;
        int tokensStatus;
        QByteArray modelBody;
        QByteArray modelDigest;
        QString message;
        int requests;
    };
    const QByteArray right(64, 'm');
    // Belongs to the body of 'm' bytes, so the last row sends 64 bytes of 'n': the size passes and
    // only the digest can refuse it.
    const QByteArray rightDigest = QCryptographicHash::hash(right, QCryptographicHash::Sha256).toHex();
    const Case cases[] = {
        // The server answered: the connection is not to blame.
        {"tokens missing", 404, right, {}, tasmee_texts::downloadFailed(), 1},
        {"model too short", 200, QByteArray(63, 'm'), {}, tasmee_texts::incomplete(), 2},
        {"model too long", 200, QByteArray(65, 'm'), {}, tasmee_texts::incomplete(), 2},
        {"model of the right size but another digest", 200, QByteArray(64, 'n'), rightDigest,
         tasmee_texts::incomplete(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TasmeeModelPins pins = smallPins();
        // An empty digest leaves the size as the only check, as in the first three rows.
        pins.compact.sha256Hex = c.modelDigest;
        Download d(pins);
        // An earlier, different model stays untouched by a failed download.
        placeFile(d.dir.file(compactName()), 10);
        d.server.on(QStringLiteral("/tasmee/tokens.txt"), c.tokensStatus, QByteArray(600, 't'));
        d.server.on(QStringLiteral("/tasmee/") + compactName(), 200, c.modelBody);
        // The 10-byte model placed above is not the pinned 64, so the store is not ready and has
        // to ask the server.
        EXPECT_FALSE(awaitTask(d.store->ensure(), 15000));
        EXPECT_EQ(d.store->state.value(), (TasmeeModelState{TasmeeModelStatus::failed, 0, 0, c.message}));
        // One request when the tokens fail, since the model is then not asked for, and two
        // otherwise. The exact count also shows that none of these failures is tried again.
        EXPECT_EQ(d.server.requests().size(), c.requests);
        EXPECT_EQ(QFileInfo(d.dir.file(compactName())).size(), 10);
        EXPECT_FALSE(d.dir.exists(compactName() + QStringLiteral(".part")));
        EXPECT_FALSE(d.dir.exists(QStringLiteral("tokens.txt.part")));
    }
}

// The three states of the content server: none named (nothing is asked,
// the state says so, a model placed by hand still serves), one refusing the
// connection (the connection text), one answering (the model installs). The
// server is looked up at each download, so one named later is used.
TEST(TasmeeModelStoreTest, OnlyANamedServerIsAskedAndItsFailureBlamesTheConnection) {
    struct Case {
        const char* name;
        bool named;
        bool refusing;
        std::optional<QString> message;
    };
    const std::vector<Case> cases = {
        {"no server", false, false, TasmeeModelStore::noServerText()},
        {"refusing server", true, true, tasmee_texts::connection()},
        {"answering server", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.on(QStringLiteral("/tasmee/tokens.txt"), 200, QByteArray(600, 't'));
        server.on(QStringLiteral("/tasmee/") + compactName(), 200, QByteArray(64, 'm'));
        TempDir dir;
        // Captured by reference and still empty when the store is built, so a change to it later
        // reaches the lookup.
        QUrl named;
        auto store = std::make_shared<TasmeeModelStore>(TasmeeModelStore::ServerLookup([&named] { return named; }),
                                                        smallPins(), dir.path());
        EXPECT_FALSE(store->hasServer());
        // Port 9 on this computer: nothing listens there.
        if (c.named) named = c.refusing ? QUrl(QStringLiteral("http://127.0.0.1:9")) : server.url(QString());
        // The same store sees the new address without being rebuilt.
        EXPECT_EQ(store->hasServer(), c.named);
        EXPECT_EQ(awaitTask(store->ensure(), 15000), !c.message.has_value());
        EXPECT_EQ(store->state.value().message, c.message);
        // In the refusing row the address leads elsewhere, so this server must stay unasked there
        // as well as in the row without a name.
        EXPECT_EQ(server.requests().isEmpty(), !c.named || c.refusing);
    }
    // A model placed by hand is found with no server named.
    TempDir dir;
    auto store = std::make_shared<TasmeeModelStore>(TasmeeModelStore::ServerLookup([] { return QUrl(); }), smallPins(),
                                                    dir.path());
    placeFile(dir.file(compactName()), 64);
    placeFile(dir.file(tokens()), 600);
    // Succeeds because ensure() looks at the files before it looks for a server.
    EXPECT_TRUE(awaitTask(store->ensure()));
    EXPECT_EQ(store->state.value().status, TasmeeModelStatus::ready);
}

// The counterpart of the digest row among the failures: the same 64 bytes pass when the pin is
// their own digest.
TEST(TasmeeModelStoreTest, ADigestThatMatchesIsAccepted) {
    const QByteArray body(64, 'm');
    TasmeeModelPins pins = smallPins();
    pins.compact.sha256Hex = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    Download d(pins);
    d.server.on(QStringLiteral("/tasmee/tokens.txt"), 200, QByteArray(600, 't'));
    d.server.on(QStringLiteral("/tasmee/") + compactName(), 200, body);
    EXPECT_TRUE(awaitTask(d.store->ensure(), 15000));
}

TEST(TasmeeModelStoreTest, ASecondCallerSharesTheRunningDownload) {
    Download d;
    LocalHttpResponse slowTokens;
    slowTokens.body = QByteArray(600, 't');
    // Holds back the tokens so that the first download is still running when the second call
    // comes.
    slowTokens.delayBeforeHeadersMs = 100;
    d.server.on(QStringLiteral("/tasmee/tokens.txt"), slowTokens);
    d.server.on(QStringLiteral("/tasmee/") + compactName(), 200, QByteArray(64, 'm'));
    testing_support::Running<bool> first(d.store->ensure());
    // Finds the download running and waits for its end instead of starting another.
    testing_support::Running<bool> second(d.store->ensure());
    EXPECT_TRUE(second.wait(15000));
    EXPECT_TRUE(first.wait(15000));
    // One request for the tokens and one for the model; two separate downloads would have made
    // four.
    EXPECT_EQ(d.server.requests().size(), 2);
}

TEST(TasmeeModelStoreTest, DiscardingRemovesTheInstalledFiles) {
    TempDir dir;
    auto store = storeIn(dir, true);
    // Makes sure that there is something to discard; otherwise the checks below would pass on an
    // empty folder.
    ASSERT_TRUE(awaitTask(store->isReady()));
    store->discardInstalled();
    EXPECT_FALSE(dir.exists(compactName()));
    EXPECT_FALSE(dir.exists(tokens()));
    EXPECT_EQ(store->state.value().status, TasmeeModelStatus::absent);
    // Asks the disk again, so the answer does not rest on the state that was just reset.
    EXPECT_FALSE(awaitTask(store->isReady()));
}

}  // namespace
