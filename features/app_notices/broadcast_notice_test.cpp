/*
 * Runs BroadcastNotice against a local HTTP server and a real preferences file in a temporary
 * directory, with the presenter and the delays coming from a test kit. The fixture builds notices
 * that share one server, one preferences file and one kit, so a second notice sees what the first
 * one stored. The launch state is static and outlives a notice, so resetting it between two
 * notices plays the part of restarting the program. Sheets are checked and clicked inside the
 * kit's onPresent callback, and the results are read from the lists of opened routes and
 * addresses.
 */
#include "features/app_notices/broadcast_notice.h"

#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/app_notices/test_support/notice_test_kit.h"
#include "features/app_notices/update_notice.h"
#include "platform/http/http_client.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

// The two messages differ on purpose: b1 has an empty body, no icon and a route button, while b2
// has an icon name the program does not know and a url button.
const QByteArray kTwo = R"({"broadcasts":[
    {"id":"b1","title":"First","body":"","button":{"label":"Read","kind":"route","route":"support"}},
    {"id":"b2","title":"Second","icon":"no-such-icon","button":{"label":"Web","kind":"url","url":"https://maker.example/n"}}
]})";

class BroadcastNoticeTest : public ::testing::Test {
protected:
    // Static launch state would carry over from an earlier test in the same process, and a launch
    // already taken there would suppress the sheet here.
    void SetUp() override {
        UpdateNotice::resetLaunchForTesting();
        BroadcastNotice::resetLaunchForTesting();
        FeedbackPrompt::resetLaunchForTesting();
        // The quotes are part of the ETag value and must come back unchanged in If-None-Match.
        server.on(QStringLiteral("/sync/v1/broadcasts"), 200, kTwo, {{"ETag", "\"b\""}});
    }
    void TearDown() override { BroadcastNotice::resetLaunchForTesting(); }

    // The callbacks capture the fixture, so a notice must not outlive the test that made it.
    std::unique_ptr<BroadcastNotice> make() {
        BroadcastNotice::Config c;
        c.apiBase = [this]() -> std::optional<QString> { return server.url(QStringLiteral("/sync")).toString(); };
        c.installedVersion = []() -> QCoro::Task<QString> { co_return QStringLiteral("1.0.0+1"); };
        c.openUrl = [this](const QUrl& url) {
            urls << url;
            return true;
        };
        // Answers true as for a known route name, and keeps the name for the test to compare.
        c.openRoute = [this](QWidget*, QString route) -> QCoro::Task<bool> {
            routes << route;
            co_return true;
        };
        c.theme = &NoticeTestKit::theme;
        c.presenter = kit.presenter();
        c.quiet = [] { return true; };
        c.lifecycle = kit.lifecycle;
        c.http = &http;
        c.delay = kit.delay();
        c.preferences = &prefs;
        return std::make_unique<BroadcastNotice>(std::move(c));
    }

    NoticeTestKit kit;
    LocalHttpServer server;
    HttpClient http;
    TempDir dir;
    // Declared after dir because its path comes from there; members are built in order and
    // destroyed in reverse.
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    QList<QUrl> urls;
    QStringList routes;
};

// One broadcast per launch, the first unseen in server order, marked seen
// before it opens; the next launch shows the second.
TEST_F(BroadcastNoticeTest, ShowsOneUnseenBroadcastPerLaunch) {
    NoticeTestKit::whatsNew(false);
    kit.onPresent = [this](QWidget* body) {
        EXPECT_EQ(prefs::readBool(prefs, QStringLiteral("broadcast_seen_b1")), std::optional<bool>(true));
        auto* sheet = qobject_cast<BroadcastSheet*>(body);
        // A failed ASSERT inside this lambda leaves only the lambda, not the test, so the checks
        // after start() still run.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title()->text(), QStringLiteral("First"));
        EXPECT_EQ(sheet->body(), nullptr) << "an empty body is left out";
        EXPECT_EQ(sheet->iconTile(), nullptr) << "no icon: the program's own";
        EXPECT_EQ(sheet->primary()->text(), QStringLiteral("Read"));
        ASSERT_NE(sheet->closeButton(), nullptr);
        QTest::mouseClick(sheet->primary(), Qt::LeftButton);
    };
    {
        auto notice = make();
        awaitTask(notice->start(&kit.host));
        // Polled rather than read once, so the test does not depend on the sheet and the route
        // being done when start() returns.
        ASSERT_SOON(kit.presented.size() == 1);
        ASSERT_SOON(routes == QStringList{QStringLiteral("support")});
        EXPECT_TRUE(BroadcastNotice::presentedThisLaunch());
        // Naming b1 would get past its seen mark, so the refusal shows the launch limit at work.
        EXPECT_FALSE(awaitTask(notice->checkNow(true, QStringLiteral("b1")))) << "one per launch";
    }
    // Only the launch state is cleared; the seen mark for b1 stays in prefs, which is why b2 comes
    // next.
    BroadcastNotice::resetLaunchForTesting();
    kit.onPresent = [](QWidget* body) {
        auto* sheet = qobject_cast<BroadcastSheet*>(body);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title()->text(), QStringLiteral("Second"));
        EXPECT_NE(sheet->iconTile(), nullptr) << "an unknown icon name shows the fallback glyph";
        QTest::mouseClick(sheet->primary(), Qt::LeftButton);
    };
    auto next = make();
    awaitTask(next->start(&kit.host));
    ASSERT_SOON(kit.presented.size() == 2);
    EXPECT_EQ(urls, QList<QUrl>{QUrl(QStringLiteral("https://maker.example/n"))});
    const int requests = server.requests().size();
    // The last request belongs to the second notice, so the ETag it sends was read back from the
    // preferences.
    EXPECT_EQ(server.requests().at(requests - 1).header("If-None-Match"), QByteArray("\"b\""));
}

// A launch whose what's-new sheet was shown shows no broadcast, also not on
// a later check, and leaves it unseen for the next launch.
TEST_F(BroadcastNoticeTest, AWhatsNewSheetTakesTheLaunch) {
    NoticeTestKit::whatsNew(true);
    auto notice = make();
    awaitTask(notice->start(&kit.host));
    EXPECT_FALSE(awaitTask(notice->checkNow(true, QStringLiteral("b1"))));
    EXPECT_TRUE(kit.presented.isEmpty());
    // A mark written here would lose the message, since b1 would count as seen without having been
    // shown.
    EXPECT_FALSE(prefs.contains(QStringLiteral("broadcast_seen_b1")));
    EXPECT_FALSE(BroadcastNotice::holdsThisLaunch());
}

// While the update notice is still deciding, the broadcast waits for it and
// gives way when it shows its sheet.
TEST_F(BroadcastNoticeTest, WaitsForTheUpdateNoticeToDecide) {
    NoticeTestKit::whatsNew(false);
    // A server of its own lets the update answer late without holding up the broadcast list.
    LocalHttpServer updates;
    // The update's answer comes late, so it still decides when the
    // broadcast has its list.
    LocalHttpResponse late;
    late.status = 204;
    late.delayBeforeHeadersMs = 300;
    updates.on(QStringLiteral("/sync/v1/app-updates"), late);
    UpdateNotice::Config uc;
    uc.apiBase = [&updates]() -> std::optional<QString> { return updates.url(QStringLiteral("/sync")).toString(); };
    uc.installedVersion = []() -> QCoro::Task<QString> { co_return QStringLiteral("1.0.0+1"); };
    uc.presenter = kit.presenter();
    uc.http = &http;
    uc.delay = kit.delay();
    uc.preferences = &prefs;
    UpdateNotice update(std::move(uc));
    // Started but not finished: it holds the launch.
    testing_support::Running<void> updating(update.start(&kit.host));
    // Without this hold the broadcast would have nothing to wait for and the count below would
    // prove nothing.
    ASSERT_TRUE(UpdateNotice::holdsThisLaunch());

    int waits = 0;
    kit.onWait = [&](int ms) {
        // Both notices wait through the same kit, so only the 50 ms steps of the broadcast's
        // polling are counted.
        if (ms == 50) ++waits;
    };
    auto notice = make();
    testing_support::Running<void> starting(notice->start(&kit.host));
    // Both tasks must finish before update and waits go out of scope, as they still use them.
    updating.wait();
    starting.wait();
    EXPECT_GT(waits, 0) << "it polled while the update notice held the launch";
    EXPECT_EQ(kit.presented.size(), 1) << "204 for the update: the broadcast goes ahead";
}

}  // namespace
