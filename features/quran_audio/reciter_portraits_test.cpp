/*
 * Drives the portrait cache with a temporary folder and a fetch that the test completes by hand,
 * so no network is used. The cache tests build a PortraitWorld, give its cache a map and ask
 * resolve for pictures. Where a download follows, they answer the recorded call by its index and
 * then look at the files, the JSON index and the call list. Answers travel through the event loop,
 * so their effects are waited for with QTest::qWaitFor.
 */
#include "features/quran_audio/reciter_portraits.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTest>

#include <qcoro/qcorofuture.h>

namespace {

// A fetch the test answers by hand, so that it sees what runs and what waits.
struct HandFetch {
    struct Call {
        QUrl url;
        std::shared_ptr<QPromise<std::optional<QByteArray>>> promise;
    };
    // In the order the cache made them, so an index here is also the download's starting position.
    QList<Call> calls;

    // The lambda keeps a pointer to this object, which must therefore stay in place and outlive
    // the cache using it. That pointer is needed only before the co_await.
    ReciterPortraits::Fetch fetch() {
        return [this](QUrl url) -> QCoro::Task<std::optional<QByteArray>> {
            // Shared between the call list and the suspended coroutine, so the test can finish it
            // later.
            auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
            promise->start();
            calls.append({url, promise});
            QFuture<std::optional<QByteArray>> answer = promise->future();
            co_return co_await answer;
        };
    }
    // finish() is what lets the waiting coroutine go on, so each call can be answered once. None
    // plays the part of a server that did not answer 200.
    void answer(int i, std::optional<QByteArray> bytes) {
        calls[i].promise->addResult(bytes);
        calls[i].promise->finish();
    }
};

// The member order matters: the folder needs the temporary directory, and the cache needs the
// folder and the fetch. Destruction runs backwards, so the cache goes before what its lambdas
// point to.
struct PortraitWorld {
    TempDir support;
    HandFetch hand;
    QString folder = support.file(QStringLiteral("reciter_portraits"));
    std::unique_ptr<ReciterPortraits> portraits = make();

    // A second call gives another cache over the same folder and the same call list, which is how
    // a restart is played out.
    std::unique_ptr<ReciterPortraits> make() {
        return std::make_unique<ReciterPortraits>([this] { return folder; }, hand.fetch());
    }
    // The index as it stands on disk, or an empty object while it cannot be opened.
    QJsonObject index() const {
        QFile f(folder + QStringLiteral("/index.json"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Lets the answered fetches run to their end.
    void settle() { QTest::qWait(0); }
};

ReciterPortraitSource fileSource(const QString& path) { return {path, std::nullopt, std::nullopt}; }

TEST(ReciterPortraitsTest, FileNamesCarryTheSafeIdAndTheAddressHash) {
    EXPECT_EQ(ReciterPortraits::fileNameFor("mp3quran_12_34", "abc"), QStringLiteral("mp3quran_12_34_1a47e90b.img"));
    // The hyphen and the Arabic letter each turn into one underscore.
    EXPECT_TRUE(ReciterPortraits::fileNameFor(QStringLiteral("a-b\u0639c"), "abc").startsWith("a_b_c_1a47e90b"));
    // The empty address hashes to the offset basis, padded to 8 digits.
    EXPECT_EQ(ReciterPortraits::fileNameFor("x", ""), QStringLiteral("x_811c9dc5.img"));
    EXPECT_NE(ReciterPortraits::fileNameFor("x", "https://a/1.jpg"),
              ReciterPortraits::fileNameFor("x", "https://a/2.jpg"));
}

TEST(ReciterPortraitsTest, AWithdrawnPortraitHidesEveryPictureAndAnUncoveredIdKeepsItsShippedArt) {
    PortraitWorld w;
    // A blank address withdraws a portrait just as a missing one does.
    w.portraits->apply(ReciterPortraitMap{{"talvorin_qaloon", QStringLiteral("   ")}, {"gone", std::nullopt}});
    EXPECT_TRUE(w.portraits->resolve("talvorin_qaloon", QStringLiteral("https://img/t.jpg")).isNone());
    EXPECT_TRUE(w.portraits->withdrawn("talvorin_qaloon"));
    EXPECT_TRUE(w.portraits->withdrawn("gone"));
    EXPECT_FALSE(w.portraits->withdrawn("mesquell_qaloon"));
    // The map does not name this id, so its shipped picture is found from the first part of the
    // id.
    EXPECT_EQ(w.portraits->resolve("mesquell_qaloon", std::nullopt).asset,
              QStringLiteral("assets/images/reciters/mesquell.jpg"));
    EXPECT_EQ(w.portraits->resolve("other", QStringLiteral("https://img/o.jpg")).url, QUrl("https://img/o.jpg"));
    // An address that is not a web address gives no picture.
    EXPECT_TRUE(w.portraits->resolve("other", QStringLiteral("file:///etc/passwd")).isNone());
    EXPECT_TRUE(w.hand.calls.isEmpty());
    // This picture has a vertical position of its own; without a path the default, the top edge,
    // applies.
    EXPECT_EQ(reciterAvatarImageAlignment(QStringLiteral("assets/images/reciters/talvorin.jpg")),
              (ImageAlignment{0.0, -0.58}));
    EXPECT_EQ(reciterAvatarImageAlignment(std::nullopt), (ImageAlignment{0.0, -1.0}));
}

TEST(ReciterPortraitsTest, ANewAddressShowsTheOldFileUntilTheNewOneIsStored) {
    PortraitWorld w;
    const QString oldName = ReciterPortraits::fileNameFor("r", "https://img/a.jpg");
    {
        // The folder as an earlier run would leave it: one stored portrait, and a "lost" entry
        // whose file does not exist.
        TempDir& s = w.support;
        s.write(QStringLiteral("reciter_portraits/") + oldName, "old picture");
        s.write(
            QStringLiteral("reciter_portraits/index.json"),
            QJsonDocument(
                QJsonObject{
                    {"cached", QJsonObject{{"r", QJsonObject{{"url", "https://img/a.jpg"}, {"file", oldName}}},
                                           {"lost", QJsonObject{{"url", "https://img/l.jpg"}, {"file", "lost.img"}}}}},
                    {"server", QJsonObject{{"r", "https://img/a.jpg"}}}})
                .toJson());
    }
    awaitTask(w.portraits->ensureReady());
    EXPECT_EQ(w.portraits->cachedFileFor("r"), w.folder + QLatin1Char('/') + oldName);
    // A shipped map does not displace the server's map read from the index.
    w.portraits->apply(ReciterPortraitMap{{"r", std::nullopt}}, true);
    EXPECT_FALSE(w.portraits->withdrawn("r"));

    // The server's map changes the address, so the stored file is now out of date for this id.
    w.portraits->apply(ReciterPortraitMap{{"r", QStringLiteral("https://img/b.jpg")}});
    const int before = w.portraits->revision.value();
    // The old file bridges the wait, while cachedFileFor reports none because the file came from
    // another address. This resolve also sets off the download.
    EXPECT_EQ(w.portraits->resolve("r", std::nullopt), fileSource(w.folder + QLatin1Char('/') + oldName));
    EXPECT_FALSE(w.portraits->cachedFileFor("r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hand.calls.size() == 1; }, 2000));
    EXPECT_EQ(w.hand.calls[0].url, QUrl("https://img/b.jpg"));
    w.hand.answer(0, QByteArray("new picture"));

    const QString newPath = w.folder + QLatin1Char('/') + ReciterPortraits::fileNameFor("r", "https://img/b.jpg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.portraits->resolve("r", std::nullopt) == fileSource(newPath); }, 2000));
    // Once the new picture is in place, neither the replaced file nor the partial download may
    // remain.
    EXPECT_FALSE(QFile::exists(w.folder + QLatin1Char('/') + oldName));
    EXPECT_FALSE(QFile::exists(newPath + QStringLiteral(".part")));
    // One raise for the landing, within the quarter second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.portraits->revision.value() > before; }, 1000));
    const QJsonObject index = w.index();
    EXPECT_EQ(index["cached"]["r"]["url"].toString(), QStringLiteral("https://img/b.jpg"));
    // The entry without a file is gone from the rewritten index.
    EXPECT_FALSE(index["cached"].toObject().contains("lost"));
    EXPECT_EQ(index["server"]["r"].toString(), QStringLiteral("https://img/b.jpg"));

    // The next start finds the portrait without a download.
    auto next = w.make();
    awaitTask(next->ensureReady());
    EXPECT_EQ(next->resolve("r", std::nullopt), fileSource(newPath));
    // Both caches record into the same list, so a count still at one proves that the second did
    // not fetch.
    EXPECT_EQ(w.hand.calls.size(), 1);
}

TEST(ReciterPortraitsTest, AFailedAddressWaitsForTheNextServerMap) {
    PortraitWorld w;
    const ReciterPortraitMap map{{"r", QStringLiteral("https://img/missing.jpg")}};
    w.portraits->apply(map);
    // With nothing stored yet, the web address itself is what gets shown.
    EXPECT_EQ(w.portraits->resolve("r", std::nullopt).url, QUrl("https://img/missing.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hand.calls.size() == 1; }, 2000));
    w.hand.answer(0, std::nullopt);  // a 404
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.portraits->runningDownloads() == 0; }, 2000));
    // The failure is remembered: asking again must not fetch again. The settle gives an unwanted
    // call the chance to appear before the count.
    w.portraits->resolve("r", std::nullopt);
    w.settle();
    EXPECT_EQ(w.hand.calls.size(), 1);
    // Applying a map clears the failure even though its content is the same, so the next resolve
    // tries again.
    w.portraits->apply(map);
    w.portraits->resolve("r", std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hand.calls.size() == 2; }, 2000));
    w.hand.answer(1, QByteArray("found"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.portraits->cachedFileFor("r").has_value(); }, 2000));
}

TEST(ReciterPortraitsTest, AtMostThreeDownloadsRunAndTheRestWaitInOrder) {
    PortraitWorld w;
    ReciterPortraitMap map;
    for (int i = 1; i <= 5; ++i) map.insert(QStringLiteral("r%1").arg(i), QStringLiteral("https://img/%1.jpg").arg(i));
    w.portraits->apply(map);
    for (int i = 1; i <= 5; ++i) w.portraits->resolve(QStringLiteral("r%1").arg(i), std::nullopt);
    // Asking again while they wait starts nothing twice.
    w.portraits->resolve("r5", std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hand.calls.size() == 3; }, 2000));
    // A fourth call would show up here if the limit did not hold.
    w.settle();
    EXPECT_EQ(w.hand.calls.size(), 3);
    EXPECT_EQ(w.portraits->runningDownloads(), 3);
    // Ending the second download frees one place, which goes to the fourth portrait, the first in
    // the queue.
    w.hand.answer(1, QByteArray("two"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hand.calls.size() == 4; }, 2000));
    EXPECT_EQ(w.hand.calls[3].url, QUrl("https://img/4.jpg"));
    // These three answers empty the running set, yet the fifth portrait is the only one left to
    // start.
    for (int i : {0, 2, 3}) w.hand.answer(i, QByteArray("picture"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hand.calls.size() == 5; }, 2000));
    EXPECT_EQ(w.hand.calls[4].url, QUrl("https://img/5.jpg"));
    w.hand.answer(4, QByteArray("five"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.portraits->runningDownloads() == 0; }, 2000));
    // No download is running any more, so the index must already hold all five portraits.
    EXPECT_EQ(w.index()["cached"].toObject().size(), 5);
}

}  // namespace
