/*
 * Serves daily content pools from a local HTTP server and checks what the update does with them.
 * Each fixture test works under a temporary app root and judges the outcome by the returned
 * version, the file left at the stored path and the debug lines captured on the way. The cases run
 * from a successful download, through refused bodies, slow responses and a failed write, to the
 * choice of server from preferences or environment. A plain test at the end covers how the request
 * address is built.
 */
#include "features/home/daily_content/daily_content_update.h"

#include "platform/assets/asset_bundle.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/env_scope.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorofuture.h>

namespace {

using namespace std::chrono_literals;

const QString kPath = QStringLiteral("/api/content/published");

// Only the version differs between the pools made here, so with an otherwise intact pool the
// version alone decides between acceptance and refusal. The insert overwrites the number that came
// from the test data.
QJsonObject fixturePool(int version) {
    QJsonObject pool = fixtures::loadJson(QStringLiteral("features/home/daily_content/testdata/pool.json")).object();
    pool.insert(QStringLiteral("version"), version);
    return pool;
}

// The indented form makes byte comparisons strict: a pool that was parsed and written back
// compactly would no longer equal these bytes.
QByteArray toBytes(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Indented); }

class DailyContentUpdateTest : public ::testing::Test {
protected:
    // Must come before any use of storedPath(), which asks AppPaths anew on each call and so
    // follows the root set here.
    void SetUp() override { AppPaths::setRoot(dir.file(QStringLiteral("root"))); }
    // One test installs a Preferences object from its own stack. That object is already gone when
    // TearDown runs, so the global pointer is cleared here before another test can reach it.
    void TearDown() override {
        Preferences::setInstance(nullptr);
        AppPaths::reset();
    }

    QString storedPath() const { return AppPaths::applicationSupport() + QStringLiteral("/daily_content.json"); }
    // An empty result stands for a missing, unreadable or empty file alike; storedExists() tells
    // whether there is a file.
    QByteArray stored() const {
        QFile f(storedPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool storedExists() const { return QFile::exists(storedPath()); }

    // `current` is the version a fetched pool has to exceed: with 7, version 8 is stored while 7
    // and 3 are refused.
    std::optional<qint64> refresh(qint64 current, HttpTimeouts timeouts = {2000ms, 2000ms, 2000ms}) {
        return awaitTask(refreshDailyContent(current, server.url(kPath), timeouts), 10000);
    }

    TempDir dir;
    LocalHttpServer server;
};

TEST_F(DailyContentUpdateTest, StoresANewerPoolExactlyAsReceived) {
    const QByteArray body = toBytes(fixturePool(8));
    server.on(kPath, 200, body, {{"Content-Type", "application/json; charset=utf-8"}});
    DebugCapture capture;

    EXPECT_EQ(refresh(7), 8);
    // Compared as bytes, not as parsed JSON, so a change in spacing or key order would also fail.
    EXPECT_EQ(stored(), body);
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(QFile::exists(storedPath() + QStringLiteral(".part")));
    EXPECT_TRUE(capture.lines().isEmpty());

    ASSERT_EQ(server.requests().size(), 1);
    const auto request = server.requests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.path, kPath);

    // The next start adopts it.
    EXPECT_EQ(awaitTask(DailyContentUpdate::storedPool()), storedPath());
    // The bundle carries version 7 and the stored file version 8. Origin and version together show
    // that load() chose the stored file over the bundled one.
    TempDir bundleDir;
    bundleDir.write(QStringLiteral("assets/data/daily_content.json"), toBytes(fixturePool(7)));
    AssetBundle bundle(bundleDir.path());
    DailyContentPool pool(&bundle);
    // The coroutine reaches `pool` through the lambda's captures, and the lambda is a temporary
    // that lives until the end of this statement. Awaiting within the same statement keeps it
    // alive; keeping the task and awaiting it on a later line would leave the coroutine with a
    // destroyed closure.
    awaitTask([&]() -> QCoro::Task<void> { co_await pool.load(storedPath()); }());
    EXPECT_EQ(pool.origin(), DailyContentOrigin::override);
    EXPECT_EQ(pool.version(), 8);
}

TEST_F(DailyContentUpdateTest, RefusesWhatTheNextStartWouldNotUse) {
    // Version 5 lies below the current 7 and differs from each served pool, so an overwrite in any
    // case would show in the bytes.
    const QByteArray earlier = toBytes(fixturePool(5));
    // Version 9 would be new enough, so the refusal has to come from the entry with the empty id,
    // although it sits in an added collection.
    QJsonObject brokenExtra = fixturePool(9);
    {
        // toObject() gives a copy. The edited collections have to be inserted again or the pool
        // would stay unchanged.
        QJsonObject collections = brokenExtra.value(QStringLiteral("collections")).toObject();
        collections.insert(QStringLiteral("extra"), QJsonArray{QJsonObject{{"id", ""}, {"text", "x"}}});
        brokenExtra.insert(QStringLiteral("collections"), collections);
    }
    // Again newer than 7, with one collection taken out, so the version cannot be what refuses it.
    QJsonObject noEvening = fixturePool(9);
    {
        QJsonObject collections = noEvening.value(QStringLiteral("collections")).toObject();
        collections.remove(QStringLiteral("evening_body"));
        noEvening.insert(QStringLiteral("collections"), collections);
    }
    struct Case {
        const char* label;
        int status;
        QByteArray body;
        const char* line;  // the one debug line expected, or nullptr for none
    };
    // The 404 case carries an intact, newer pool: only the status can be the reason to refuse it.
    // The two bodies that cannot be read are the ones expected to leave a debug line.
    const Case cases[] = {
        {"same version", 200, toBytes(fixturePool(7)), nullptr},
        {"older version", 200, toBytes(fixturePool(3)), nullptr},
        {"a required collection missing", 200, toBytes(noEvening), nullptr},
        {"a broken extra collection", 200, toBytes(brokenExtra), nullptr},
        {"not JSON", 200, QByteArray("{\"version\": 9"), "daily content: fetched pool refused — "},
        {"invalid UTF-8", 200, QByteArray("{\"version\": 9, \"collections\": {\"a\": \"\xFF\"}}"),
         "daily content: no update this launch — "},
        {"not modified", 304, QByteArray(), nullptr},
        {"not found", 404, toBytes(fixturePool(9)), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // QFile creates no folders, so the support folder has to exist before the earlier pool is
        // written.
        QDir().mkpath(AppPaths::applicationSupport());
        QFile::remove(storedPath());
        {
            // The inner scope closes the file, which flushes its buffer, before the update and
            // stored() look at it.
            QFile f(storedPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        server.on(kPath, c.status, c.body);
        // Opened after the setup and anew for each case, so the line count belongs to this one
        // refresh.
        DebugCapture capture;

        EXPECT_EQ(refresh(7), std::nullopt);
        EXPECT_EQ(stored(), earlier) << "the earlier stored pool was replaced";
        if (c.line) {
            // ASSERT leaves the test on a mismatch, which keeps first() below from being called on
            // an empty list.
            ASSERT_EQ(capture.lines().size(), 1);
            EXPECT_TRUE(capture.lines().first().startsWith(QString::fromUtf8(c.line)))
                << capture.lines().first().toStdString();
        } else {
            EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
        }
    }
}

TEST_F(DailyContentUpdateTest, EachStageTimesOutOnItsOwn) {
    const QByteArray body = toBytes(fixturePool(8));
    // Rounding up gives at most ten chunks: 1005 bytes make chunks of 101, nine full ones and a
    // last of 96. The added one also keeps the size above zero for a tiny body.
    const int tenth = int(body.size() / 10) + 1;  // about ten chunks
    LocalHttpResponse slowHeaders;
    slowHeaders.body = body;
    slowHeaders.delayBeforeHeadersMs = 3000;
    LocalHttpResponse slowBody;
    slowBody.body = body;
    slowBody.chunkSize = tenth;
    slowBody.pauseBetweenChunksMs = 3000;
    // Each chunk within the idle limit, the whole body far beyond the limit
    // for all of it.
    LocalHttpResponse trickle = slowBody;
    // 300 ms stays under the idle limit of 400, but nine pauses between ten chunks add up to 2700
    // ms, beyond the 1200 allowed for the whole body.
    trickle.pauseBetweenChunksMs = 300;
    LocalHttpResponse fastBody = slowBody;
    // Nine pauses of 20 ms make about 180 ms, within both the idle limit and the whole-body limit.
    fastBody.pauseBetweenChunksMs = 20;

    // The first three limits are equal, so a delay of 3000 ms exceeds whichever stage it falls in.
    // The fourth bounds the whole body.
    const HttpTimeouts limits{400ms, 400ms, 400ms, 1200ms};
    {
        SCOPED_TRACE("connect");
        LocalHttpServer blackHole(LocalHttpServer::Mode::neverConnect);
        DebugCapture capture;
        EXPECT_EQ(awaitTask(refreshDailyContent(7, blackHole.url(kPath), limits), 10000), std::nullopt);
        EXPECT_EQ(capture.count(QStringLiteral("daily content: no update this launch — ")), 1);
    }
    for (const auto& [label, response] :
         {std::pair{"headers", slowHeaders}, std::pair{"body idle", slowBody}, std::pair{"whole body", trickle}}) {
        SCOPED_TRACE(label);
        server.on(kPath, response);
        DebugCapture capture;
        EXPECT_EQ(refresh(7, limits), std::nullopt);
        EXPECT_EQ(capture.count(QStringLiteral("daily content: no update this launch — ")), 1);
        // Chunks that arrived before the limit ran out must not end up as a stored pool.
        EXPECT_FALSE(storedExists());
    }
    // A body that comes in time is not cut off.
    server.on(kPath, fastBody);
    // Same body and chunk size as the refused responses; only the pauses are shorter, so chunking
    // by itself is not what fails.
    EXPECT_EQ(refresh(7, limits), 8);
}

TEST_F(DailyContentUpdateTest, AFailedWriteKeepsTheEarlierPoolAndSaysSo) {
    // A folder where the stored file belongs: the rename cannot replace it.
    QDir().mkpath(storedPath());
    DebugCapture capture;
    // Handing the text over directly leaves out the network. Version 8 against 7 is acceptable, so
    // storing is the step that fails.
    EXPECT_EQ(awaitTask(DailyContentUpdate::acceptFetched(QString::fromUtf8(toBytes(fixturePool(8))), 7)),
              std::nullopt);
    EXPECT_EQ(capture.count(QStringLiteral("daily content: could not store the fetched pool — ")), 1);
    EXPECT_TRUE(QFileInfo(storedPath()).isDir());
}

TEST_F(DailyContentUpdateTest, StoredPoolIsFoundOnlyWhenItExists) {
    DebugCapture capture;
    EXPECT_EQ(awaitTask(DailyContentUpdate::storedPool()), std::nullopt);
    // "{}" is no usable pool, yet its path is returned: storedPool() answers whether the file is
    // there and leaves judging its content to the load.
    dir.write(QStringLiteral("root/support/daily_content.json"), "{}");
    EXPECT_EQ(awaitTask(DailyContentUpdate::storedPool()), storedPath());
    EXPECT_TRUE(capture.lines().isEmpty());

    // A support folder that cannot be made (its parent is a file).
    const QString blocker = dir.write(QStringLiteral("blocker"), "x");
    AppPaths::setOverride(AppPaths::Kind::applicationSupport, blocker + QStringLiteral("/support"));
    EXPECT_EQ(awaitTask(DailyContentUpdate::storedPool()), std::nullopt);
    // The capture was still empty before the override, so this one line comes from the folder that
    // could not be made.
    EXPECT_EQ(capture.count(QStringLiteral("daily content: no stored pool — ")), 1);
}

// The launch's update in the three states of its host: unnamed (nothing is
// asked), named but refusing the connection, named and answering.
TEST_F(DailyContentUpdateTest, TheLaunchUpdateAsksOnlyANamedServer) {
    Preferences prefs(dir.file(QStringLiteral("preferences.json")));
    Preferences::setInstance(&prefs);
    const QByteArray body = toBytes(fixturePool(8));
    server.on(kPath, 200, body);
    struct Case {
        const char* name;
        std::optional<QString> host;
        std::optional<qint64> result;
        QString line;
    };
    // The order matters: the preference is still unset in the first case, and each later case
    // overwrites the host of the one before.
    const std::vector<Case> cases = {
        {"no host", std::nullopt, std::nullopt, QStringLiteral("daily content: no content server named")},
        // Port 9 on this computer: nothing listens there.
        {"refusing host", QStringLiteral("http://127.0.0.1:9"), std::nullopt,
         QStringLiteral("daily content: no update this launch")},
        {"answering host", server.url(QString()).toString(), 8, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A variable set on the machine that runs the tests must not name a server here, or the
        // first case would ask it.
        EnvScope env("SABELUNE_CONTENT_SERVER_URL", nullptr);
        if (c.host) prefs.setString(QStringLiteral("content_server"), *c.host);
        DebugCapture capture;
        EXPECT_EQ(awaitTask(refreshDailyContentFromNamedServer(7), 20000), c.result);
        if (c.line.isEmpty())
            EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(u'\n').toStdString();
        else
            EXPECT_EQ(capture.count(c.line), 1) << capture.lines().join(u'\n').toStdString();
        // The server counts requests over the whole loop. The first two cases never reach it, so
        // the total is still 0 until the last case makes it 1.
        EXPECT_EQ(server.requests().size(), c.result ? 1 : 0);
        EXPECT_EQ(storedExists(), c.result.has_value());
    }
    // The environment names the server as well as the preferences file.
    prefs.remove(QStringLiteral("content_server"));
    // Clears what the answering case stored, so the environment case starts without a file as
    // well.
    QFile::remove(storedPath());
    EnvScope env("SABELUNE_CONTENT_SERVER_URL", server.url(QString()).toString().toUtf8().constData());
    EXPECT_EQ(awaitTask(refreshDailyContentFromNamedServer(7), 10000), 8);
    // One request from the loop and one from the environment case.
    EXPECT_EQ(server.requests().size(), 2);
}

// A base with a path keeps it in front of the API path, and a trailing slash is not doubled.
TEST(DailyContentAddress, KeepsTheBasePath) {
    EXPECT_EQ(dailyContentAddress(QUrl(QStringLiteral("https://h.example/base"))).toString(),
              QStringLiteral("https://h.example/base/api/content/published"));
    EXPECT_EQ(dailyContentAddress(QUrl(QStringLiteral("https://h.example/"))).toString(),
              QStringLiteral("https://h.example/api/content/published"));
}

}  // namespace
