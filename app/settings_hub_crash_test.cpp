#include "app/test_support/assembled_app.h"

#include "features/adhan/windows_desktop_bridge.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/settings/screens/settings_screen.h"
#include "platform/channel/method_channel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include <string>

namespace {

// Reads the window's accessible tree as an assistive tool does, so an
// interface is created and cached for every widget on screen, names and
// states read. Returns how many it read.
int readLikeAScreenReader(QAccessibleInterface* iface, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 64) return 0;
    (void)iface->text(QAccessible::Name);
    (void)iface->state();
    int read = 1;
    for (int i = 0; i < iface->childCount(); ++i) read += readLikeAScreenReader(iface->child(i), depth + 1);
    return read;
}
int readLikeAScreenReader(AssembledApp& program) {
    return readLikeAScreenReader(QAccessible::queryAccessibleInterface(&program.window()));
}

// The host's side of the desktop channel: it answers the launch-at-sign-in
// question and takes every change.
struct DesktopHost {
    explicit DesktopHost(AssembledApp& program, bool startsAtSignIn)
        : channel(program.engine().hostMessenger(), WindowsDesktopBridge::kChannelName) {
        channel.setMethodCallHandler([this, startsAtSignIn](const MethodCall& c) -> MethodResult {
            if (c.method == QStringLiteral("getLaunchAtSignIn")) {
                ++questions;
                return MethodResult::success(startsAtSignIn);
            }
            if (c.method == QStringLiteral("setLaunchAtSignIn")) return MethodResult::success(true);
            return MethodResult::notImplemented();
        });
    }
    MethodChannel channel;
    int questions = 0;
};

LaunchAtSignInGroup* launchGroup(Router& router) {
    return router.currentPage() ? router.currentPage()->findChild<LaunchAtSignInGroup*>() : nullptr;
}

// Leaving the hub after the host has answered the launch-at-sign-in question
// (so its row was rebuilt) and closing the program with it on the stack.
TEST(SettingsHubInTheProgram, LeavingAndClosingAfterTheHostAnswered) {
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        AssembledApp program({.windowSize = {1200, 900}});
        program.firstFrame();
        ASSERT_TRUE(program.untilHome());
        Router& router = program.router();
        DesktopHost host(program, answer);
        for (int round = 0; round < 2; ++round) {
            router.push(QStringLiteral("/settings"));
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return launchGroup(router) && launchGroup(router)->state().has_value(); }, 8000));
            EXPECT_EQ(launchGroup(router)->state(), answer);
            AssembledApp::pump(100);
            EXPECT_GT(readLikeAScreenReader(program), 20);
            if (round == 0) {
                router.pop();
                ASSERT_TRUE(
                    AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000));
                AssembledApp::pump(600);
            }
        }
        EXPECT_EQ(host.questions, 2);
        // The program goes with the hub still on the stack.
    }
}

// The first row on the page that changes something in place: a switch or a
// choice, enabled and on screen.
SettingsRow* changingRow(QWidget* page) {
    for (auto* row : page->findChildren<SettingsRow*>()) {
        if (!row->isVisible() || !row->isRowEnabled() || !row->isPressable()) continue;
        if (qobject_cast<SettingsSwitchRow*>(row) || !row->chevron()) return row;
    }
    return nullptr;
}

// Every settings page, visited as a screen-reader user would: opened,
// something changed on it, left again; then the program closes. The pages
// are walked in three runs side by side, each over every third page in the
// order the router lists them, since each visit lets the page's own work
// run its course.
constexpr int kWalks = 3;
class SettingsPagesInTheProgram : public ::testing::TestWithParam<int> {};

TEST_P(SettingsPagesInTheProgram, EachSurvivesAChangeAndTheWayBackUnderAScreenReader) {
    AssembledApp program({.windowSize = {1200, 900}});
    program.firstFrame();
    ASSERT_TRUE(program.untilHome());
    Router& router = program.router();
    DesktopHost host(program, false);

    QStringList every;
    for (const RouteDefinition& route : router.routes())
        if (route.path.startsWith(QLatin1String("/settings"))) every << route.path;
    ASSERT_GE(every.size(), 20);
    QStringList routes;
    for (qsizetype i = GetParam(); i < every.size(); i += kWalks) routes << every.at(i);

    int changed = 0;
    for (const QString& path : routes) {
        SCOPED_TRACE(path.toStdString());
        router.push(path);
        // A page may hand on to another at once (prayer times to the
        // manual page); the walk goes on from wherever it lands.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath().startsWith(path); }, 4000));
        AssembledApp::pump(400);
        if (SettingsRow* row = changingRow(router.currentPage())) {
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
            ++changed;
            AssembledApp::pump(300);
        }
        EXPECT_GT(readLikeAScreenReader(program), 5);
        // Back to home, through any page the change opened.
        while (router.canPop()) {
            router.pop();
            AssembledApp::pump(400);
        }
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000))
            << router.currentPath().toStdString();
        AssembledApp::pump(200);
    }
    // Most pages have something to change; a few only lead on. Each walk
    // asks for its half rounded up, so the three together ask for no less
    // than half of all the pages.
    EXPECT_GE(changed, (routes.size() + 1) / 2);
    // The hub asks the host as it opens.
    if (routes.contains(QStringLiteral("/settings"))) {
        EXPECT_GE(host.questions, 1);
    }
    // The hub once more, answered, and the program closes over it.
    router.push(QStringLiteral("/settings"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return launchGroup(router) && launchGroup(router)->state(); }, 8000));
    AssembledApp::pump(200);
    EXPECT_GT(readLikeAScreenReader(program), 20);
}

INSTANTIATE_TEST_SUITE_P(EveryThirdPage, SettingsPagesInTheProgram, ::testing::Range(0, kWalks),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "fromPage" + std::to_string(info.param + 1);
                         });

}  // namespace

// The support row of the hub, in the program: with nothing unread it ends in
// the chevron of an ordinary row, drawn by its unread mark, not in a count.
TEST(SettingsHubInTheProgram, TheSupportRowEndsInItsUnreadMark) {
    AssembledApp program({.windowSize = {1200, 900}});
    program.firstFrame();
    ASSERT_TRUE(program.untilHome());
    Router& router = program.router();
    router.push(QStringLiteral("/settings"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/settings"); }, 4000));
    AssembledApp::pump(300);
    auto* mark = router.currentPage()->findChild<SupportUnreadMark*>();
    ASSERT_TRUE(mark);
    auto* row = qobject_cast<SettingsRow*>(mark->parentWidget());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->trailing(), mark);
    EXPECT_EQ(row->chevron(), nullptr);
    EXPECT_FALSE(mark->showsCount());
    EXPECT_TRUE(mark->findChild<QWidget*>(QStringLiteral("settingsRowChevron"))->isVisible());
    if (kept_renders::enabled())
        kept_renders::keep(row->grab().toImage(), QStringLiteral("settings"), QStringLiteral("hub-support-row"));
}
