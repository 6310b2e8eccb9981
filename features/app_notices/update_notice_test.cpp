/*
 * Drives an UpdateNotice through its fetch, registration, offer and store-opening paths against a
 * local HTTP server and a preferences file in a temporary directory. The Config's lambdas read
 * fixture members at call time, so a test can change the installed version, the language or the
 * server base between two calls on the same notice. Results are checked from the outside: the
 * requests the server recorded, the stored preference keys, the opened addresses and the sheets
 * the kit presented. What a launch has shown is static state shared by all notices, so the fixture
 * resets it around each test.
 */
#include "features/app_notices/update_notice.h"

#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/app_notices/test_support/notice_test_kit.h"
#include "platform/base/teardown.h"
#include "platform/http/http_client.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"
#include "core/constants/server_app_key.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QLabel>
#include <QUrlQuery>

namespace {

// Build 20 against the fixture's installed build 10 makes this an update. The empty title makes
// the sheet fall back to its own heading, which ShowsCountAndSnooze checks.
const QByteArray kAnnouncement = R"({"id":"u1","latest":{"version":"2.0.0","build":20},"title":"","body":"Faster."})";

class UpdateNoticeTest : public ::testing::Test {
protected:
    // The broadcast's launch state is cleared too, because an update gives way to a broadcast
    // shown in the same launch, and a test run earlier in this process could have left one.
    void SetUp() override {
        UpdateNotice::resetLaunchForTesting();
        BroadcastNotice::resetLaunchForTesting();
    }
    void TearDown() override {
        // As at the program's end: a device registration still on its way
        // is cut short, so its task runs to its end instead of leaking.
        Teardown::run([] {});
        // Comes after the teardown, so that whatever a task cut short there still leaves in the
        // launch state is cleared as well.
        UpdateNotice::resetLaunchForTesting();
    }

    // The lambdas capture the fixture, so a notice must not outlive it; the tests keep theirs as
    // locals. The preferences belong to the fixture, not to the notice: a second make() in one
    // test behaves like a restart that finds the keys stored before.
    std::unique_ptr<UpdateNotice> make() {
        UpdateNotice::Config c;
        c.apiBase = [this]() -> std::optional<QString> { return base; };
        c.installedVersion = [this]() -> QCoro::Task<QString> {
            const QString v = installed;
            co_return v;
        };
        c.fallbackStoreUrl = [] { return QStringLiteral("https://maker.example/app"); };
        // Records the address before answering, so the list holds refused attempts too, in the
        // order they were made.
        c.openUrl = [this](const QUrl& url) {
            opened << url;
            return opens;
        };
        c.theme = &NoticeTestKit::theme;
        c.presenter = kit.presenter();
        c.quiet = [] { return true; };
        c.installId = [this]() -> QCoro::Task<std::optional<QString>> {
            const std::optional<QString> id = installId;
            co_return id;
        };
        // With no push address known, the registration body is expected to carry "push":null.
        c.pushAddress = []() -> QCoro::Task<std::optional<UpdatePushAddress>> { co_return std::nullopt; };
        c.openingPush = []() -> QCoro::Task<bool> { co_return false; };
        c.lifecycle = kit.lifecycle;
        c.deviceLanguage = [this] { return language; };
        c.http = &http;
        c.delay = kit.delay();
        c.preferences = &prefs;
        return std::make_unique<UpdateNotice>(std::move(c));
    }

    // Leaves out the device registrations that reach the same server, so that index n is the fetch
    // number n + 1 whatever else was sent.
    QList<LocalHttpRequest> updateRequests() const {
        QList<LocalHttpRequest> out;
        for (const LocalHttpRequest& r : server.requests())
            if (r.path == QLatin1String("/sync/v1/app-updates")) out << r;
        return out;
    }

    NoticeTestKit kit;
    // Order matters from here on: base is built from the server's address, and prefs from a path
    // inside dir, so server and dir must be declared before them. Destruction runs in reverse, so
    // the preferences go before their directory.
    LocalHttpServer server;
    HttpClient http;
    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    std::optional<QString> base = server.url(QStringLiteral("/sync/")).toString();
    // The part after the plus sign is the build: this text is sent whole as the version and its 10
    // separately as the build.
    QString installed = QStringLiteral("1.0.0+10");
    std::optional<QString> installId = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString language = QStringLiteral("ar");
    QList<QUrl> opened;
    bool opens = true;
};

// The kept answer is revalidated only for the query it was fetched with;
// 204 and a 304 without a kept body start afresh.
TEST_F(UpdateNoticeTest, ConditionalFetchFollowsTheQuery) {
    // The server's answers follow the number of the call: 1 and 3 give a full body with a
    // validator, 2 and 5 test for that validator, 4 says there is nothing.
    int calls = 0;
    server.on(QStringLiteral("/sync/v1/app-updates"), [&](const LocalHttpRequest& r) {
        ++calls;
        LocalHttpResponse answer;
        if (calls == 1 || calls == 3) {
            answer.headers = {{"ETag", "\"v1\""}};
            answer.body = kAnnouncement;
        } else if (calls == 2 || calls == 5) {
            // A request without the expected validator gets 500 instead of 304, so a forgotten
            // header shows up as a failed fetch.
            answer.status = r.header("If-None-Match") == "\"v1\"" ? 304 : 500;
        } else if (calls == 4) {
            answer.status = 204;
        }
        return answer;
    });
    auto notice = make();

    std::optional<UpdateAnnouncement> first = awaitTask(notice->fetch());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, QStringLiteral("u1"));
    const QList<LocalHttpRequest> sent = updateRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).header("If-None-Match"), QByteArray());
    EXPECT_EQ(sent.at(0).header("Accept"), QByteArray("application/json"));
    const QUrlQuery query(QUrl(QString::fromLatin1(sent.at(0).target)).query());
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{
                  {"app", kServerAppKey}, {"platform", platformKey()}, {"version", "1.0.0+10"}, {"build", "10"}}));
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("update_etag")),
              std::optional<QString>(QStringLiteral("\"v1\"")));
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("update_cached_body")),
              std::optional<QString>(QString::fromUtf8(kAnnouncement)));

    // Same query: the validator goes along and 304 is served from the kept body.
    std::optional<UpdateAnnouncement> second = awaitTask(notice->fetch());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, QStringLiteral("Faster."));
    EXPECT_FALSE(notice->failed());

    // After an update of the program the query differs: no validator.
    installed = QStringLiteral("1.1.0+11");
    // The kept answer belongs to version 1.0.0+10 and build 10, while this query says 1.1.0+11 and
    // 11. A validator sent here could bring a 304 that revives an answer meant for the older
    // program.
    ASSERT_TRUE(awaitTask(notice->fetch()));
    EXPECT_EQ(updateRequests().at(2).header("If-None-Match"), QByteArray());

    // 204: nothing to offer, the kept answer goes, and it is no failure.
    EXPECT_FALSE(awaitTask(notice->fetch()));
    EXPECT_FALSE(notice->failed());
    EXPECT_FALSE(prefs.contains(QStringLiteral("update_etag")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("update_etag_query")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("update_cached_body")));
    // The 204 removed the validator, so the fifth request goes without one and the script answers
    // 500. The result is empty as it was for the 204; only failed() tells the two apart.
    EXPECT_FALSE(awaitTask(notice->fetch()));
    EXPECT_EQ(updateRequests().at(4).header("If-None-Match"), QByteArray());
    EXPECT_TRUE(notice->failed());
}

// The body is valid JSON but has neither an id nor a version, so no announcement comes of it.
// Storing its "new" validator would let a later 304 confirm a body that was never kept.
TEST_F(UpdateNoticeTest, AnUnreadableAnswerKeepsTheOldOneAndCountsAsFailed) {
    prefs.setString(QStringLiteral("update_etag"), QStringLiteral("\"old\""));
    server.on(QStringLiteral("/sync/v1/app-updates"), 200, R"({"latest":{}})", {{"ETag", "\"new\""}});
    auto notice = make();
    EXPECT_FALSE(awaitTask(notice->fetch()));
    EXPECT_TRUE(notice->failed());
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("update_etag")),
              std::optional<QString>(QStringLiteral("\"old\"")));

    base = std::nullopt;  // no server set: nothing is asked
    const int before = server.requests().size();
    EXPECT_FALSE(awaitTask(notice->fetch()));
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(UpdateNoticeTest, RegistersTheDeviceOnceUntilSomethingChanges) {
    int status = 200;
    // Reads status by reference, so the test can turn the same route from 200 to 503 halfway
    // through.
    server.on(QStringLiteral("/sync/v1/devices"), [&](const LocalHttpRequest&) {
        LocalHttpResponse r;
        r.status = status;
        return r;
    });
    auto devices = [this] {
        QList<LocalHttpRequest> out;
        for (const LocalHttpRequest& r : server.requests())
            if (r.path == QLatin1String("/sync/v1/devices")) out << r;
        return out;
    };
    auto notice = make();
    EXPECT_TRUE(awaitTask(notice->registerDevice()));
    ASSERT_EQ(devices().size(), 1);
    EXPECT_EQ(devices().at(0).method, QByteArray("POST"));
    EXPECT_EQ(devices().at(0).header("Content-Type"), QByteArray("application/json"));
    // Compared byte for byte, which fixes the order of the fields as well. The build is a JSON
    // number, not a string, and a missing push address is sent as null rather than left out.
    EXPECT_EQ(devices().at(0).body,
              QByteArray(R"({"install_id":"0123456789abcdef0123456789abcdef","app":")" + QByteArray(kServerAppKey) +
                         R"(",)"
                         R"("platform":")" +
                         platformKey().toUtf8() +
                         R"(","version":"1.0.0+10","build":10,)"
                         R"("locale":"ar","push":null})"));

    kit.clock.advanceSecs(19 * 3600);
    EXPECT_FALSE(awaitTask(notice->registerDevice())) << "unchanged and under 20 hours old";
    EXPECT_EQ(devices().size(), 1);
    language = QStringLiteral("en");
    EXPECT_TRUE(awaitTask(notice->registerDevice())) << "a new language goes at once";
    EXPECT_EQ(devices().size(), 2);
    // The language change at 19 hours was a send of its own and restarted the period. These 20
    // hours count from there and just reach kResendAfterMs, so an unchanged registration goes out
    // again, this time to a 503.
    kit.clock.advanceSecs(20 * 3600);
    status = 503;
    EXPECT_FALSE(awaitTask(notice->registerDevice()));
    EXPECT_TRUE(notice->deviceFailed());
    EXPECT_EQ(devices().size(), 3);

    // The optional holds a value here, but an empty one: a blank id must stop the sending just as
    // an absent one does.
    installId = QString();
    EXPECT_FALSE(awaitTask(notice->registerDevice()));
    EXPECT_EQ(devices().size(), 3) << "no install id, nothing sent";
}

// Each show counts and restarts the snooze; Later restarts it too; the
// third unasked show is the last.
TEST_F(UpdateNoticeTest, ShowsCountAndSnooze) {
    server.on(QStringLiteral("/sync/v1/app-updates"), 200, kAnnouncement);
    // Without a what's-new sheet in this launch, nothing makes the update give way.
    NoticeTestKit::whatsNew(false);
    auto notice = make();
    // Plays the user while the sheet is up, and stays set for the later shows of this test.
    // ASSERT_NE leaves only this lambda, so a wrong sheet type is reported but the test body goes
    // on.
    kit.onPresent = [](QWidget* body) {
        auto* sheet = qobject_cast<UpdateSheet*>(body);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title()->text(), QStringLiteral("تحديث جديد متاح")) << "a blank title";
        ASSERT_NE(sheet->laterButton(), nullptr);
        QTest::mouseClick(sheet->laterButton(), Qt::LeftButton);
    };
    awaitTask(notice->start(&kit.host));
    ASSERT_EQ(kit.presented.size(), 1);
    EXPECT_TRUE(kit.presented.at(0).dismissible);
    EXPECT_EQ(kit.presented.at(0).openCount, 1) << "presented while held";
    EXPECT_TRUE(UpdateNotice::presentedThisLaunch());
    EXPECT_EQ(prefs::readBool(prefs, QStringLiteral("update_seen_u1")), std::optional<bool>(true));
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("update_shown_count")), std::optional<qint64>(1));
    // The kit's clock moves only when a test advances it, so the stored snooze time can be
    // compared exactly.
    const qint64 shownAt = kit.clock.nowMs();
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("update_snoozed_at")), std::optional<qint64>(shownAt));

    // The snooze is 72 hours: at 71 nothing shows, one hour more brings the second show, and a
    // further 72 the third. That reaches kMaxShows, so even 500 hours later an unasked check stays
    // silent, while an asked one brings the fourth sheet.
    kit.clock.advanceSecs(71 * 3600);
    EXPECT_FALSE(awaitTask(notice->checkNow()));
    kit.clock.advanceSecs(3600);
    EXPECT_TRUE(awaitTask(notice->checkNow()));
    kit.clock.advanceSecs(72 * 3600);
    EXPECT_TRUE(awaitTask(notice->checkNow()));
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("update_shown_count")), std::optional<qint64>(3));
    kit.clock.advanceSecs(500 * 3600);
    EXPECT_FALSE(awaitTask(notice->checkNow())) << "three shows of one announcement";
    EXPECT_TRUE(awaitTask(notice->checkNow(true))) << "a push asks again";
    EXPECT_EQ(kit.presented.size(), 4);
}

// An announcement without a build field is compared by its version text
// with the installed version text, build included: a "+build" in both
// decides.
TEST_F(UpdateNoticeTest, TheVersionTextIsComparedWithTheInstalledBuild) {
    server.on(QStringLiteral("/sync/v1/app-updates"), 200, R"({"id":"u3","latest":{"version":"1.0.0+12"}})");
    NoticeTestKit::whatsNew(false);
    struct Case {
        const char* installed;
        bool shown;
    };
    // Against 1.0.0+12, an installed 1.0.0+10 is older and 1.0.0+12 is equal. An installed 1.0.0
    // has no build to compare, so the equal 1.0.0 parts decide and nothing shows.
    for (const Case c : {Case{"1.0.0+10", true}, Case{"1.0.0+12", false}, Case{"1.0.0", false}}) {
        installed = QString::fromLatin1(c.installed);
        // Removes the mark left by the first case, so that it cannot be the reason why a later one
        // shows nothing.
        prefs.remove(QStringLiteral("update_seen_u3"));
        const qsizetype before = kit.presented.size();
        auto notice = make();
        awaitTask(notice->start(&kit.host));
        EXPECT_EQ(kit.presented.size() - before, c.shown ? 1 : 0) << c.installed;
    }
}

TEST_F(UpdateNoticeTest, UpdateNowOpensTheFirstStoreAddressThatOpens) {
    server.on(QStringLiteral("/sync/v1/app-updates"), 200,
              R"({"id":"u2","latest":{"version":"3.0"},"store_url":"itms-apps://x/y","required":true})");
    NoticeTestKit::whatsNew(false);
    // Each address is refused, which forces the tap through the whole list of candidates: the
    // announced one first, then the fallback.
    opens = false;
    auto notice = make();
    kit.onPresent = [](QWidget* body) {
        auto* sheet = qobject_cast<UpdateSheet*>(body);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->laterButton(), nullptr) << "required";
        EXPECT_EQ(sheet->grabber(), nullptr) << "required";
        EXPECT_EQ(sheet->version()->text(), QStringLiteral("الإصدار 3.0"));
        QTest::mouseClick(sheet->updateButton(), Qt::LeftButton);
    };
    awaitTask(notice->start(&kit.host));
    ASSERT_EQ(kit.presented.size(), 1);
    EXPECT_FALSE(kit.presented.at(0).dismissible);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("itms-apps://x/y")),
                                   QUrl(QStringLiteral("https://maker.example/app"))}));
    // The clock has not moved since the first show, so the snooze does not hold back a required
    // update. The opened addresses are checked before this, because the second sheet clicks again.
    EXPECT_TRUE(awaitTask(notice->checkNow())) << "a required update is offered on every check";
}

// The update gives way for the whole launch to a what's-new sheet and to a
// broadcast already shown.
TEST_F(UpdateNoticeTest, GivesWayToOtherNoticesOfTheLaunch) {
    server.on(QStringLiteral("/sync/v1/app-updates"), 200, kAnnouncement);
    {
        NoticeTestKit::whatsNew(true);
        auto notice = make();
        awaitTask(notice->start(&kit.host));
        // Being asked by a push lifts the snooze and the show limit, but not the yielding to a
        // what's-new sheet.
        EXPECT_FALSE(awaitTask(notice->checkNow(true)));
        EXPECT_TRUE(kit.presented.isEmpty());
        EXPECT_FALSE(UpdateNotice::holdsThisLaunch()) << "nothing pending once it gave way";
    }
    // Begins a new launch for the second half; having given way would otherwise hold on.
    NoticeLaunch::resetForTesting();
    NoticeTestKit::whatsNew(false);
    kit.host.hide();  // a hidden window is never quiet
    auto notice = make();
    awaitTask(notice->start(&kit.host));
    EXPECT_TRUE(kit.presented.isEmpty());
    EXPECT_TRUE(UpdateNotice::holdsThisLaunch()) << "waiting for a quiet screen";
    kit.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kit.host));
    // No time has passed on the kit's clock, so the 6 hours for a new check are not up: the sheet
    // comes from the announcement kept while the window was hidden. The window must be exposed
    // first, or it would still not count as quiet.
    awaitTask(notice->handleResume());
    EXPECT_EQ(kit.presented.size(), 1) << "the pending announcement on the way back";
}

}  // namespace
