/*
 * Runs the real controller, store and API client against a local HTTP server and checks both what
 * a user would see and what the server received. FakeSupportService keeps the thread and the
 * upload slots in memory and answers requests, unless a test's script answers first. Since send()
 * only starts a flush, the tests poll with the ASSERT_SOON macros or await flush(), which joins a
 * pass already running. The directory and the vault belong to the fixture, so a second controller
 * continues where the first one stopped.
 */
#include "features/support/support_controller.h"

#include "data/support/support_store.h"
#include "features/support/support_api.h"
#include "features/support/support_push.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/event_wait.h"
#include "testing/fake_connectivity.h"
#include "testing/fake_credential_vault.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"
#include "testing/assert_soon.h"
#include "platform/base/teardown.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using namespace std::chrono_literals;

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QJsonObject bodyOf(const LocalHttpRequest& r) { return QJsonDocument::fromJson(r.body).object(); }

LocalHttpResponse answer(int status, const QByteArray& body) {
    LocalHttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// The maker's service as far as these tests need it: one thread, messages
// numbered in order, upload slots that take pieces at their offset. A test
// puts its own answers in front through `script`.
class FakeSupportService {
public:
    explicit FakeSupportService(LocalHttpServer& server) : m_server(server) {
        server.onRequest([this](const LocalHttpRequest& r) { return handle(r); });
    }

    // Asked first for each request; an empty answer leaves the request to the built-in replies.
    // Tests change the variables it captures while the controller runs.
    std::function<std::optional<LocalHttpResponse>(const LocalHttpRequest&)> script;
    qint64 chunk = 0;                 // offered piece size; 0: whole-file uploads
    // Bytes taken so far, by slot id; a slot is done when this reaches its entry in sizes.
    QHash<QString, qint64> received;  // per slot
    QHash<QString, qint64> sizes;
    QList<QJsonObject> thread;  // messages stored
    int reservations = 0;

    void addStaffReply(const QString& text) {
        // Numbers begin at 1 and follow the list's length, so user messages and staff replies
        // share one sequence.
        thread.append(QJsonObject{{"seq", qint64(thread.size() + 1)},
                                  {"id", QStringLiteral("s%1").arg(thread.size() + 1)},
                                  {"from", "staff"},
                                  {"text", text}});
    }
    // Matches the end of the path: "/threads" counts openings but not posts to
    // "/threads/t1/messages".
    int count(const QByteArray& method, const QString& pathEnd) const {
        int n = 0;
        for (const LocalHttpRequest& r : m_server.requests())
            if (r.method == method && r.path.endsWith(pathEnd)) ++n;
        return n;
    }
    // Lists the PUT requests in order of arrival, refused ones included, so a repeated piece shows
    // as a repeated offset. A PUT without the header counts as 0.
    QList<qint64> putOffsets() const {
        QList<qint64> out;
        for (const LocalHttpRequest& r : m_server.requests())
            if (r.method == "PUT") out.append(r.header("x-upload-offset").toLongLong());
        return out;
    }

private:
    // Routes by method and path; a request that matches nothing is left to the server.
    std::optional<LocalHttpResponse> handle(const LocalHttpRequest& r) {
        if (script)
            if (auto scripted = script(r)) return scripted;
        const QString base = QStringLiteral("/sync/v1/support/threads");
        const QString t = base + QStringLiteral("/t1");
        if (r.method == "POST" && r.path == base) return answer(200, R"({"thread":{"id":"t1"},"token":"tok-secret"})");
        if (r.method == "GET" && r.path == t) {
            // Takes everything behind "after=", so the number has to come last in the query:
            // "after=3" gives 3, and the reply holds messages from 4 on.
            const qint64 after = QString::fromUtf8(r.target).section(QStringLiteral("after="), 1).toLongLong();
            QJsonArray newer;
            for (const QJsonObject& m : thread)
                if (m.value("seq").toInteger() > after) newer.append(m);
            return answer(200, json({{"thread", QJsonObject{{"messages", newer}, {"status", "open"}}}}));
        }
        if (r.method == "POST" && r.path == t + QStringLiteral("/read")) return answer(200, "{}");
        if (r.method == "POST" && r.path == t + QStringLiteral("/messages")) {
            const QJsonObject in = bodyOf(r);
            QJsonObject m{{"seq", qint64(thread.size() + 1)},
                          {"id", QStringLiteral("m%1").arg(thread.size() + 1)},
                          {"clientId", in.value("clientId")},
                          {"from", "user"},
                          {"text", in.value("text")}};
            thread.append(m);
            return answer(200, json({{"message", m}}));
        }
        if (r.method == "POST" && r.path == t + QStringLiteral("/uploads")) {
            // Slots are called u1, u2 and so on, names the tests rely on.
            const QString id = QStringLiteral("u%1").arg(++reservations);
            sizes.insert(id, bodyOf(r).value("size").toInteger());
            received.insert(id, 0);
            QJsonObject out{{"attachment", QJsonObject{{"id", id}}}, {"url", putUrl(id)}, {"received", 0}};
            // Without this field the controller sends the file whole.
            if (chunk > 0) out.insert("chunk", chunk);
            return answer(200, json(out));
        }
        if (r.method == "GET" && r.path.startsWith(t + QStringLiteral("/uploads/"))) {
            const QString id = r.path.section(u'/', -1);
            if (!sizes.contains(id)) return answer(404, R"({"error":"no such upload"})");
            const bool done = received.value(id) >= sizes.value(id);
            QJsonObject out{{"received", received.value(id)}, {"uploaded", done}};
            // An address is offered only while bytes are missing; uploadPieces() needs one to go
            // on.
            if (!done) out.insert("url", putUrl(id));
            if (chunk > 0) out.insert("chunk", chunk);
            return answer(200, json(out));
        }
        if (r.method == "PUT" && r.path.startsWith(QStringLiteral("/put/"))) {
            const QString id = r.path.section(u'/', -1);
            const QByteArray offset = r.header("x-upload-offset");
            // No offset header means a whole-file upload, so the body's size is the total.
            if (offset.isEmpty()) {
                received.insert(id, r.body.size());
                return answer(200, "{}");
            }
            // A piece must begin exactly where the last one ended; a gap or a repeat gets 409 with
            // the right offset.
            if (offset.toLongLong() != received.value(id))
                return answer(409, json({{"error", "offset mismatch"}, {"received", received.value(id)}}));
            received[id] += r.body.size();
            // The answer turns complete with the piece that reaches the full size: for 1000 bytes
            // in pieces of 400, the third.
            return answer(
                200, json({{"received", received.value(id)}, {"complete", received.value(id) >= sizes.value(id)}}));
        }
        return std::nullopt;
    }
    QString putUrl(const QString& id) const { return m_server.url(QStringLiteral("/put/") + id).toString(); }

    LocalHttpServer& m_server;
};

class SupportControllerTest : public ::testing::Test {
protected:
    // Polls every 100 ms once the chat is shown, while one retry second lasts an hour: the
    // shortest delay of 5 becomes 5 hours, so the retry timer does not send in the middle of a
    // test that uses the defaults.
    std::unique_ptr<SupportController> makeController(SupportControllerOptions options = {100ms, 3600s}) {
        // Each call builds a new store over the same directory and vault, which is how a restart
        // is played; the member then points to the newest one.
        store = std::make_shared<SupportStore>(dir.file(QStringLiteral("support")), vault);
        auto api = std::make_shared<SupportApi>(server.url(QStringLiteral("/sync")).toString());
        return std::make_unique<SupportController>(
            api, store, SupportPush::instance(), connectivity,
            []() -> QCoro::Task<OrderedJsonFields> {
                co_return OrderedJsonFields{{QStringLiteral("platform"), QStringLiteral("test")}};
            },
            [] {}, options);
    }
    // A thread already open, as a returning user has it.
    void storeThread() {
        dir.write(QStringLiteral("support/state.json"), R"({"threadId":"t1","seq":0})");
        // The token belongs in the vault, not in state.json; a temporary store supplies the name
        // it is looked up under.
        vault->secrets.insert(SupportStore(dir.file(QStringLiteral("support")), vault).tokenName(),
                              QStringLiteral("tok-secret"));
    }
    QString attach(const QString& name, const QByteArray& bytes) {
        return dir.write(QStringLiteral("picked/") + name, bytes);
    }
    static SupportDraftFile draft(const QString& path, SupportFileKind kind = SupportFileKind::file) {
        return SupportDraftFile{path, QFileInfo(path).fileName(), QStringLiteral("application/octet-stream"), kind,
                                false};
    }
    // Tells whether no send is working on the first queued message; the others are not looked at.
    bool idle(SupportController& c) const {
        return c.pending().isEmpty() || !c.isSending(c.pending().first().clientId);
    }
    // As the program goes on and then ends: a request whose client went
    // hears so in the next pass, and one still waiting on the server is
    // cut short, so the tasks that sent them run to their end.
    void TearDown() override {
        QCoreApplication::processEvents();
        Teardown::run([] {});
    }

    TempDir dir;
    LocalHttpServer server;
    // Declared after the server, because members are built in order and this one registers its
    // handler with it.
    FakeSupportService service{server};
    std::shared_ptr<FakeCredentialVault> vault = std::make_shared<FakeCredentialVault>();
    std::shared_ptr<FakeConnectivity> connectivity = std::make_shared<FakeConnectivity>();
    std::shared_ptr<SupportStore> store;
};

// The first message opens the thread, then posts; both carry the
// description. The token reaches neither the state file nor the log.
TEST_F(SupportControllerTest, TheFirstMessageOpensTheThreadAndPosts) {
    DebugCapture log;
    auto c = makeController();
    awaitTask(c->start());
    // Only spaces and no file: nothing is queued.
    awaitTask(c->send(QStringLiteral("   "), {}));
    EXPECT_TRUE(c->pending().isEmpty());
    awaitTask(c->send(QStringLiteral("  السلام عليكم  "), {}));
    ASSERT_SOON_WITHIN(c->pending().isEmpty(), 5000);
    // The outbox empties before the save, so this joins a pass that may still be writing; only
    // then is the state file read below.
    awaitTask(c->flush());

    ASSERT_EQ(service.count("POST", QStringLiteral("/threads")), 1);
    ASSERT_EQ(service.count("POST", QStringLiteral("/messages")), 1);
    for (const LocalHttpRequest& r : server.requests()) {
        // Read marks carry no description, so they are left out of the check.
        if (r.method != "POST" || r.path.endsWith(QStringLiteral("/read"))) continue;
        EXPECT_EQ(bodyOf(r).value("meta").toObject().value("platform").toString(), QStringLiteral("test"));
    }
    ASSERT_EQ(c->messages().size(), 1);
    EXPECT_EQ(c->messages().first().text, QStringLiteral("السلام عليكم"));
    // The user's own message moved the read mark up to its number, 1.
    EXPECT_EQ(store->readSeq, 1);
    EXPECT_EQ(c->unread(), 0);
    const QByteArray state = dir.read(QStringLiteral("support/state.json"));
    EXPECT_TRUE(state.contains("\"threadId\":\"t1\""));
    EXPECT_FALSE(state.contains("tok-secret"));
    EXPECT_FALSE(log.contains(QStringLiteral("tok-secret")));
    EXPECT_EQ(vault->secrets.value(store->tokenName()), QStringLiteral("tok-secret"));
}

// Transient failures wait 5, 15, 45, 135, 405 and then 600 seconds; a
// user's retry starts the count again.
TEST_F(SupportControllerTest, TransientFailuresRetryAfterAGrowingDelay) {
    storeThread();
    // Refuses only the posting, so each pass gets as far as the message itself.
    service.script = [](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        if (r.path.endsWith(QStringLiteral("/messages"))) return answer(503, R"({"error":"busy"})");
        return std::nullopt;
    };
    auto c = makeController();
    awaitTask(c->start());
    awaitTask(c->send(QStringLiteral("one"), {}));
    const QString id = c->pending().first().clientId;
    const QList<qint64> delays{5, 15, 45, 135, 405, 600, 600, 600};
    for (int attempt = 1; attempt <= delays.size(); ++attempt) {
        // The first attempt comes from send(); the timer is hours away, so the later ones are
        // asked for here.
        if (attempt > 1) awaitTask(c->flush());
        ASSERT_SOON_WITHIN(c->scheduledRetrySeconds() == delays.at(attempt - 1), 5000);
        EXPECT_EQ(c->pending().first().attempts, attempt);
        EXPECT_EQ(c->pending().first().state, OutboxState::waiting);
        EXPECT_EQ(c->error(), QStringLiteral("busy"));
    }
    // The count goes back to 0 and the flush that follows fails once more, which gives attempt 1
    // and 5 seconds again.
    awaitTask(c->retry(id));
    ASSERT_SOON_WITHIN(c->scheduledRetrySeconds() == 5, 5000);
    EXPECT_EQ(c->pending().first().attempts, 1);
    struct Case {
        int attempts;
        qint64 seconds;
    };
    // The ends of the range: 0 is treated like 1, and 5 gives 5 × 81 = 405. Attempt 6 gives 1215,
    // and 40 is held at exponent 6; both are cut to 600.
    for (const Case& k : {Case{0, 5}, Case{1, 5}, Case{2, 15}, Case{5, 405}, Case{6, 600}, Case{40, 600}})
        EXPECT_EQ(SupportController::retryDelaySeconds(k.attempts), k.seconds) << k.attempts;
}

// With 2 ms for a second, the delays of 5 and 15 become 10 and 30 ms, so the timer alone brings
// the message through. Two refusals and one success make three posts.
TEST_F(SupportControllerTest, TheRetryTimerSendsAgainByItself) {
    storeThread();
    int refusals = 2;
    service.script = [&refusals](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        // The path is tested first, so other requests do not use up a refusal.
        if (r.path.endsWith(QStringLiteral("/messages")) && refusals-- > 0) return answer(500, "{}");
        return std::nullopt;
    };
    auto c = makeController({100ms, 2ms});
    awaitTask(c->start());
    awaitTask(c->send(QStringLiteral("one"), {}));
    ASSERT_SOON_WITHIN(c->pending().isEmpty() && !c->error(), 5000);
    EXPECT_EQ(service.count("POST", QStringLiteral("/messages")), 3);
    EXPECT_EQ(c->error(), std::nullopt);
}

// "blocked" ends the pass and marks the installation; another refusal
// stays with its message while the rest go out.
TEST_F(SupportControllerTest, RefusalsStayWithTheirMessage) {
    storeThread();
    QString refuse = QStringLiteral("busy");
    service.script = [&refuse](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        // A 503 for everything holds the three messages in the outbox until the answers under test
        // are set.
        if (refuse == QLatin1String("busy")) return answer(503, "{}");
        if (r.path.endsWith(QStringLiteral("/messages")) &&
            bodyOf(r).value("text").toString() == QStringLiteral("first"))
            return answer(refuse == QLatin1String("blocked") ? 403 : 422, json({{"error", refuse}}));
        return std::nullopt;
    };
    auto c = makeController();
    awaitTask(c->start());
    for (const char* text : {"first", "second", "third"}) awaitTask(c->send(QString::fromLatin1(text), {}));
    ASSERT_SOON_WITHIN(c->scheduledRetrySeconds().has_value(), 5000);
    // Lets a pass that is still running end before the answer changes.
    awaitTask(c->flush());
    refuse = QStringLiteral("blocked");
    awaitTask(c->flush());
    EXPECT_TRUE(c->blocked());
    EXPECT_EQ(c->pending().size(), 3);
    EXPECT_EQ(c->pending().at(0).state, OutboxState::failed);
    EXPECT_EQ(c->pending().at(0).error, QStringLiteral("blocked"));
    EXPECT_EQ(c->pending().at(1).state, OutboxState::waiting);
    // The count is 0 because each pass so far stopped at the first message: the busy ones on a
    // transient failure, this one on "blocked".
    EXPECT_EQ(c->pending().at(1).attempts, 0);
    EXPECT_EQ(c->pending().at(2).state, OutboxState::waiting);
    EXPECT_TRUE(dir.read(QStringLiteral("support/state.json")).contains("\"blocked\":true"));

    refuse = QStringLiteral("file type not accepted");
    // The 422 is final for the first message only, so the same pass goes on and posts the other
    // two.
    awaitTask(c->retry(c->pending().at(0).clientId));
    ASSERT_SOON_EQ_WITHIN(c->pending().size(), 1, 5000);
    EXPECT_EQ(c->pending().first().text, QStringLiteral("first"));
    EXPECT_EQ(c->pending().first().error, QStringLiteral("file type not accepted"));
    EXPECT_EQ(c->messages().size(), 2);
}

TEST_F(SupportControllerTest, AMissingOrOversizedFileFailsItsMessageOnly) {
    storeThread();
    auto c = makeController();
    awaitTask(c->start());
    // Nothing may get through yet: the queued messages have to be altered before they are sent.
    service.script = [](const LocalHttpRequest&) -> std::optional<LocalHttpResponse> { return answer(503, "{}"); };
    awaitTask(c->send(QStringLiteral("gone"), {draft(attach(QStringLiteral("a.txt"), "abc"))}));
    awaitTask(c->send(QStringLiteral("big"), {draft(attach(QStringLiteral("b.png"), "abcd"), SupportFileKind::image)}));
    awaitTask(c->send(QStringLiteral("fine"), {}));
    ASSERT_SOON_WITHIN(idle(*c), 5000);
    awaitTask(c->flush());
    ASSERT_EQ(c->pending().size(), 3);
    // Removes the kept copy the message points to, not the picked file.
    QFile::remove(c->pending().at(0).files.first().path);
    // Only the recorded size is raised, since sendOne() compares that with the limit; no large
    // file is needed.
    store->pending[1].files[0].size = supportMaxBytes(SupportFileKind::image) + 1;
    service.script = nullptr;
    // One pass meets all three: 410 and 413 are final for their own messages, and the third is
    // posted.
    awaitTask(c->flush());
    ASSERT_EQ(c->pending().size(), 2);
    EXPECT_EQ(c->pending().at(0).error, QStringLiteral("file missing"));
    EXPECT_EQ(c->pending().at(1).error, QStringLiteral("file too large"));
    EXPECT_EQ(c->messages().last().text, QStringLiteral("fine"));
    // Both checks come before a reservation, and the scripted 503 answers did not reach the
    // counter.
    EXPECT_EQ(service.reservations, 0);
}

// An upload cut off after a piece resumes after a restart from the
// server's offset, into the same slot.
TEST_F(SupportControllerTest, AnInterruptedUploadResumesIntoTheSameSlot) {
    storeThread();
    service.chunk = 400;
    bool cut = true;
    service.script = [&cut](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        // Refuses the second piece until cut is cleared, which leaves 400 of 1000 bytes on the
        // server.
        if (cut && r.method == "PUT" && r.header("x-upload-offset") == "400") return answer(503, "{}");
        return std::nullopt;
    };
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i) bytes.append(char(i % 251));
    {
        auto c = makeController();
        awaitTask(c->start());
        awaitTask(c->send(QStringLiteral("with file"), {draft(attach(QStringLiteral("clip.bin"), bytes))}));
        // A counted attempt shows that the failure has been handled. value(0) gives a default
        // message rather than reading past the end if the list is empty.
        ASSERT_SOON_EQ_WITHIN(c->pending().value(0).attempts, 1, 5000);
        EXPECT_EQ(c->pending().first().files.first().slotId, QStringLiteral("u1"));
        EXPECT_EQ(c->pending().first().files.first().uploadedId, std::nullopt);
        // 400 of 1000 bytes are confirmed in the only file; the refused piece adds nothing.
        EXPECT_NEAR(*c->progress(c->pending().first().clientId), 0.4, 1e-9);
    }
    // The first controller is gone by now, so the next one knows the slot only from what was
    // saved.
    cut = false;
    auto c = makeController();
    awaitTask(c->start());
    ASSERT_SOON_WITHIN(c->pending().isEmpty(), 5000);
    EXPECT_EQ(service.reservations, 1);
    // The refused piece and its repeat both start at 400; the upload does not go back to 0.
    EXPECT_EQ(service.putOffsets(), (QList<qint64>{0, 400, 400, 800}));
    const LocalHttpRequest post = [&] {
        for (const LocalHttpRequest& r : server.requests())
            if (r.path.endsWith(QStringLiteral("/messages"))) return r;
        return LocalHttpRequest{};
    }();
    EXPECT_EQ(bodyOf(post).value("attachments").toArray(), QJsonArray{"u1"});
    const QString clientId = bodyOf(post).value("clientId").toString();
    EXPECT_TRUE(SupportStore::isClientId(clientId));
    // The message's kept files are cleared once it is posted.
    EXPECT_FALSE(QFileInfo::exists(QDir(store->outbox()).filePath(clientId)));
}

// One 403 on a piece is an expired address: the status call gives a fresh
// one. A second 403 in a row fails the message.
TEST_F(SupportControllerTest, APieceRefusedOnceGoesOnAtAFreshAddress) {
    storeThread();
    service.chunk = 400;
    int forbidden = 1;
    service.script = [&forbidden](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        // Counts down only on the piece at 400: with 1, the first try gets 403 and the repeat
        // passes.
        if (r.method == "PUT" && r.header("x-upload-offset") == "400" && forbidden-- > 0)
            return answer(403, R"({"error":"expired"})");
        return std::nullopt;
    };
    auto c = makeController();
    awaitTask(c->start());
    awaitTask(c->send(QStringLiteral("ok"), {draft(attach(QStringLiteral("a.bin"), QByteArray(1000, 'a')))}));
    ASSERT_SOON_WITHIN(c->pending().isEmpty(), 5000);
    // After the refusal the status call reports 400 bytes received, so only that piece is
    // repeated.
    EXPECT_EQ(service.putOffsets(), (QList<qint64>{0, 400, 400, 800}));

    // The second refusal comes while refreshed is still set, so uploadPieces() throws the 403,
    // which is not transient.
    forbidden = 2;
    awaitTask(c->send(QStringLiteral("no"), {draft(attach(QStringLiteral("b.bin"), QByteArray(1000, 'b')))}));
    ASSERT_SOON_EQ_WITHIN(c->pending().value(0).state, OutboxState::failed, 5000);
    EXPECT_EQ(c->pending().first().error, QStringLiteral("expired"));
}

// A message discarded while its file is going up is never posted, and its
// files are gone.
TEST_F(SupportControllerTest, AMessageDiscardedDuringItsUploadIsNotPosted) {
    storeThread();
    service.script = [](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        if (r.method != "PUT") return std::nullopt;
        LocalHttpResponse slow = answer(200, "{}");
        // Holds the answer back for 400 ms, which leaves time to discard while the upload is
        // waiting.
        slow.delayBeforeHeadersMs = 400;
        return slow;
    };
    auto c = makeController();
    awaitTask(c->start());
    awaitTask(c->send(QStringLiteral("oops"), {draft(attach(QStringLiteral("a.bin"), "data"))}));
    const QString id = c->pending().first().clientId;
    // The request must have arrived before the discard, or the upload would not be under way and
    // only the queue would be tested.
    ASSERT_SOON_EQ_WITHIN(service.count("PUT", QStringLiteral("/put/u1")), 1, 5000);
    awaitTask(c->discard(id));
    EXPECT_FALSE(QFileInfo::exists(QDir(store->outbox()).filePath(id)));
    EXPECT_EQ(c->progress(id), std::nullopt);
    // Waits until the pass has run out after the slow answer; only then does a count of zero posts
    // show that the message was stopped.
    awaitTask(c->flush());
    EXPECT_EQ(service.count("POST", QStringLiteral("/messages")), 0);
    EXPECT_TRUE(c->pending().isEmpty());
    EXPECT_TRUE(c->messages().isEmpty());
}

// While the chat is shown a reply arrives by the periodic refresh and is
// read at once; once it closes, replies count as unread.
TEST_F(SupportControllerTest, RepliesAreReadWhileShownAndUnreadOtherwise) {
    storeThread();
    auto c = makeController({100ms, 3600s});
    awaitTask(c->start());
    c->watch(true);
    service.addStaffReply(QStringLiteral("أهلًا"));
    ASSERT_SOON_EQ_WITHIN(c->messages().size(), 1, 5000);
    // Overlapping refreshes may each confirm the same mark.
    ASSERT_SOON_WITHIN(service.count("POST", QStringLiteral("/read")) >= 1, 5000);
    EXPECT_EQ(c->unread(), 0);
    EXPECT_EQ(store->readSeq, 1);
    // Stops both the polling and the marking, so the next reply needs an explicit refresh and
    // stays unread.
    c->watch(false);
    service.addStaffReply(QStringLiteral("هل من جديد؟"));
    awaitTask(c->refresh());
    EXPECT_EQ(c->unread(), 1);
    EXPECT_EQ(store->readSeq, 1);
    // The server was told of reply 1 only, since reply 2 was fetched with the chat closed.
    for (const LocalHttpRequest& r : server.requests())
        if (r.path.endsWith(QStringLiteral("/read"))) {
            EXPECT_EQ(bodyOf(r).value("seq").toInt(), 1);
        }

    service.script = [](const LocalHttpRequest&) -> std::optional<LocalHttpResponse> {
        return answer(500, R"({"error":"down"})");
    };
    // refresh() does not throw the service's refusal; it leaves the message in error().
    awaitTask(c->refresh());
    EXPECT_EQ(c->error(), QStringLiteral("down"));
}

// A flush asked for while a pass runs waits for that pass; the controller
// going meanwhile ends the wait rather than leaving it suspended for good.
TEST_F(SupportControllerTest, AFlushWaitingOnAPassEndsWhenTheControllerGoes) {
    storeThread();
    // The message's request is never answered: the pass stays running.
    server.stopReadingBodiesOn(QStringLiteral("/sync/v1/support/threads/t1/messages"));
    auto c = makeController();
    awaitTask(c->start());
    testing_support::Running<void> sending(c->send(QStringLiteral("held"), {}));
    ASSERT_SOON_WITHIN(!c->pending().isEmpty() && c->isSending(c->pending().first().clientId), 5000);
    testing_support::Running<void> waiting(c->flush());
    // Gives the second flush time to finish, if it were going to, before the check that it is
    // still waiting.
    testing_support::processEventsFor(50);
    ASSERT_FALSE(waiting.done());
    // The held pass will not emit passEnded, so the wait has to end through the controller's
    // destruction; flush() then returns without touching members.
    c.reset();
    ASSERT_SOON_WITHIN(waiting.done(), 2000);
}

// A connection coming back sends what waits.
TEST_F(SupportControllerTest, AConnectionCheckSendsTheOutbox) {
    storeThread();
    bool down = true;
    // Fails each request while down is set, so the message stays queued with one attempt counted.
    service.script = [&down](const LocalHttpRequest&) -> std::optional<LocalHttpResponse> {
        if (down) return answer(502, "{}");
        return std::nullopt;
    };
    auto c = makeController();
    awaitTask(c->start());
    awaitTask(c->send(QStringLiteral("later"), {}));
    ASSERT_SOON_EQ_WITHIN(c->pending().value(0).attempts, 1, 5000);
    down = false;
    // The retry is an hour of test seconds away: only the report sends.
    connectivity->report(true);
    ASSERT_SOON_WITHIN(c->pending().isEmpty(), 5000);
}

}  // namespace
