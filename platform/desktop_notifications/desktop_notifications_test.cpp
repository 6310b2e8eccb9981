/*
 * Runs the notification client against a fake service on a private bus, so that both what it sends
 * and what it makes of the answers can be checked without a desktop. A test makes the bus first
 * and then the client or fake it needs, each on a connection of its own. Destruction runs the
 * other way round, so clients and fakes go while the daemon still lives. Signals cross the bus, so
 * they are awaited, not expected at once.
 */
#include "platform/desktop_notifications/desktop_notifications.h"
#include "platform/desktop_notifications/test_support/fake_notification_service.h"

#include "testing/assert_soon.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper function it
// would leave only the helper, and the test would go on without a bus.
#define REQUIRE_BUS(bus)                                                                                               \
    if ((bus).address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed; ./build.sh installs it"

// A desktop's own notification daemon, installed on the machine, would
// otherwise be started by the bus and answer in the fake's place.
TEST(DesktopNotifications, TheTestBusStartsNoServiceOfTheMachine) {
    PrivateSessionBus bus;
    REQUIRE_BUS(bus);
    // The daemon lists its own name, so exactly this one entry means it read no service files.
    EXPECT_EQ(bus.activatableNames(), QStringList{QStringLiteral("org.freedesktop.DBus")});
}

TEST(DesktopNotifications, SpeaksTheNotificationServiceOfTheBus) {
    PrivateSessionBus bus;
    REQUIRE_BUS(bus);
    DesktopNotifications client(bus.connect());
    EXPECT_FALSE(client.isAvailable()) << "no service runs yet";

    FakeNotificationService service(bus.connect());
    ASSERT_TRUE(service.registered());
    EXPECT_TRUE(client.isAvailable());

    DesktopNotice notice;
    notice.title = QStringLiteral("أذان العصر");
    notice.body = QStringLiteral("حان الآن موعد أذان العصر");
    notice.actions = {{QStringLiteral("stop"), QStringLiteral("إيقاف الأذان")}};
    notice.resident = true;
    notice.critical = true;
    const uint first = awaitTask(client.show(notice));
    ASSERT_NE(first, 0u);
    ASSERT_EQ(service.notices().size(), 1);
    // Points into the fake's list, which the next show appends to, so it must not be read after
    // that.
    const auto& shown = service.notices().first();
    EXPECT_EQ(shown.appName, DesktopNotifications::kAppName);
    EXPECT_EQ(shown.title, notice.title);
    EXPECT_EQ(shown.body, notice.body);
    // Key and label pairs travel as one flat list: one action makes two strings.
    EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("stop"), QStringLiteral("إيقاف الأذان")}));
    EXPECT_EQ(shown.timeout, 0) << "a resident notice never expires";
    EXPECT_TRUE(shown.hints.value(QStringLiteral("resident")).toBool());
    EXPECT_EQ(shown.hints.value(QStringLiteral("urgency")).toInt(), 2);

    // The next notice takes the place of the first instead of stacking.
    notice.replaces = first;
    notice.resident = false;
    EXPECT_EQ(awaitTask(client.show(notice)), first);
    // The fake now holds two records with the same id; the first was marked closed when the second
    // replaced it.
    EXPECT_EQ(service.openNotices().size(), 1);
    EXPECT_EQ(service.notices().last().timeout, -1);

    // The spy must listen before the signal is sent, as it records nothing from earlier.
    QSignalSpy actions(&client, &DesktopNotifications::actionInvoked);
    service.invokeAction(first, QStringLiteral("stop"));
    ASSERT_SOON(actions.size() == 1);
    EXPECT_EQ(actions.at(0).at(0).toUInt(), first);
    EXPECT_EQ(actions.at(0).at(1).toString(), QStringLiteral("stop"));

    QSignalSpy closed(&client, &DesktopNotifications::closed);
    client.close(first);
    ASSERT_SOON(closed.size() == 1);
    EXPECT_TRUE(service.openNotices().isEmpty());
}

TEST(DesktopNotifications, AServiceThatIsGoneGivesNoNoticeAndNoWait) {
    PrivateSessionBus bus;
    REQUIRE_BUS(bus);
    DesktopNotifications client(bus.connect());
    DesktopNotice notice;
    notice.title = QStringLiteral("t");
    EXPECT_EQ(awaitTask(client.show(notice)), 0u);
    client.close(7);  // nothing to close: no failure

    // No connection was ever opened under this name, so there is no bus to ask at all.
    DesktopNotifications unconnected(QStringLiteral("no-such-connection"));
    EXPECT_FALSE(unconnected.isAvailable());
    EXPECT_EQ(awaitTask(unconnected.show(DesktopNotice{})), 0u);
}

// A client that goes (with the program's end) before the bus answered ends
// the show it waits on with no notice, rather than leaving it suspended.
TEST(DesktopNotifications, AClientGoneBeforeTheAnswerEndsItsShowWithNoNotice) {
    PrivateSessionBus bus;
    REQUIRE_BUS(bus);
    FakeNotificationService service(bus.connect());
    auto client = std::make_unique<DesktopNotifications>(bus.connect());
    DesktopNotice notice;
    notice.title = QStringLiteral("t");
    testing_support::Running<uint> showing(client->show(notice));
    ASSERT_FALSE(showing.done()) << "the bus answered before the event loop ran";
    // No event loop runs between this and the check below, so the show has to end within the
    // destructor itself.
    client.reset();
    ASSERT_TRUE(showing.done()) << "the show still waits for an answer no one will hear";
    EXPECT_EQ(showing.wait(0), 0u);
}

}  // namespace
