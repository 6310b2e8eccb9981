/*
 * Exercises the install id, the device description, the push bridge and the API base taken from a
 * host setting. The install id tests run against real files in a temporary folder, so they check
 * both the returned id and what is left on disk. Asynchronous calls go through awaitTask, which
 * lets each test compare a finished result. The push test uses the shared SupportPush instance for
 * the empty answers and the static parsers for maps built by hand.
 */
#include "features/support/support_identity.h"
#include "platform/base/platform_key.h"

#include "data/support/support_records.h"
#include "features/support/app_support.h"
#include "features/support/support_push.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QWidget>

namespace {

TEST(SupportIdentityTest, TheInstallIdIsMadeOnceAndKept) {
    TempDir dir;
    // Neither folder of this path exists yet, so the first call has to create both before it can
    // store the id.
    const QString folder = dir.file(QStringLiteral("support/nested"));
    const std::optional<QString> first = awaitTask(supportInstallId(folder));
    ASSERT_TRUE(first);
    // The pattern ends in \z because $ would also match just before a trailing newline.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\z")).match(*first).hasMatch())
        << first->toStdString();
    EXPECT_EQ(awaitTask(supportInstallId(folder)), first);
    // The file is compared untrimmed: a fresh id is written with nothing around it.
    EXPECT_EQ(QString::fromUtf8(dir.read(QStringLiteral("support/nested/install_id"))), *first);
}

TEST(SupportIdentityTest, AStoredIdIsTrimmedOrReplacedWhenInvalid) {
    struct Case {
        const char* stored;
        bool kept;
    };
    // The cases fix the minimum length at 16: "abcdefgh12345678" stays, and the same text one
    // character shorter is replaced. The "." and "+" cases are 17 long, so it is the character
    // that fails them, not the length.
    for (const Case& c :
         {Case{"  abcdefgh_-123456\n", true}, Case{"abcdefgh12345678", true}, Case{"abcdefgh1234567", false},
          Case{"abcdefgh.12345678", false}, Case{"abcdefgh+12345678", false}, Case{"", false}}) {
        TempDir dir;
        dir.write(QStringLiteral("install_id"), c.stored);
        const std::optional<QString> id = awaitTask(supportInstallId(dir.path()));
        ASSERT_TRUE(id) << c.stored;
        // For a case that is not kept, the comparison must come out false, which shows that a
        // different id was returned. With the empty file it also shows that the new id is not
        // empty.
        EXPECT_EQ(*id == QString::fromUtf8(c.stored).trimmed(), c.kept) << c.stored;
        EXPECT_TRUE(isValidSupportInstallId(*id));
        // Trimmed here because the file of a kept id may still hold its original spaces and
        // newline. For a replaced id this proves that the new one was stored, not just returned.
        EXPECT_EQ(QString::fromUtf8(dir.read(QStringLiteral("install_id"))).trimmed(), *id);
    }
}

TEST(SupportIdentityTest, AnIdThatCannotBeWrittenIsNone) {
    TempDir dir;
    // A file where the folder should be.
    const QString blocker = dir.write(QStringLiteral("support"), "not a folder");
    // An id that could not be stored would differ on the next run, so the result is none instead
    // of an unsaved id.
    EXPECT_EQ(awaitTask(supportInstallId(blocker)), std::nullopt);
}

TEST(SupportIdentityTest, TheDeviceDescriptionHasItsKeysInOrderAndNoComputerName) {
    const OrderedJsonFields meta = supportDeviceMeta();
    QStringList keys;
    for (const auto& [key, value] : meta) keys.append(key);
    keys.removeAll(QStringLiteral("screen"));  // only with a screen
    // Compares the lists in sequence, so a key that is added, dropped or moved fails the test.
    EXPECT_EQ(keys, (QStringList{"platform", "locale", "timezone", "textScale", "osVersion", "deviceModel"}));
    // The same name the crash reports and the notice queries send.
    EXPECT_EQ(meta.first().second.toString(), platformKey());
    const QByteArray text = orderedJsonObject(meta);
    // An empty host name is skipped because every byte array contains the empty one, and the check
    // would then fail for no reason.
    if (!QSysInfo::machineHostName().isEmpty()) {
        EXPECT_FALSE(text.contains(QSysInfo::machineHostName().toUtf8()));
    }
}

// "screen" is the program's window as the user sees it, not the monitor.
TEST(SupportIdentityTest, TheScreenIsTheProgramWindowsLogicalSize) {
    QWidget window;
    window.resize(333, 222);
    window.show();
    window.activateWindow();
    // The size is read only after the window is active; asking earlier could describe no window at
    // all.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QString screen;
    // If the key is absent, screen stays empty and the comparison below fails.
    for (const auto& [key, value] : supportDeviceMeta())
        if (key == QLatin1String("screen")) screen = value.toString();
    // The size is in logical pixels with the ratio after it: at a ratio of 1 the text is "333×222
    // @1.0".
    EXPECT_EQ(screen, QStringLiteral("333×222 @%1").arg(window.devicePixelRatio(), 0, 'f', 1));
}

// The opening notification of one type is held for the caller of that type.
TEST(SupportIdentityTest, TheBridgeAnswersNothingOnThisBuild) {
    SupportPush& push = SupportPush::instance();
    EXPECT_EQ(awaitTask(push.token()), std::nullopt);
    EXPECT_FALSE(awaitTask(push.requestPermission()));
    EXPECT_EQ(awaitTask(push.takeOpenedOfType(QStringLiteral("broadcast"))), std::nullopt);
    // The type is matched with its case: "Broadcast" is not "broadcast" and so becomes
    // "app_update".
    const SupportUpdatePush update = SupportPush::parseUpdate(
        {{QStringLiteral("type"), QStringLiteral("Broadcast")}, {QStringLiteral("id"), QStringLiteral("7")}});
    EXPECT_EQ(update.type, QStringLiteral("app_update"));
    EXPECT_TRUE(update.opened);
    // The version is not part of the result, yet a number in its place is still refused.
    EXPECT_THROW(SupportPush::parseUpdate({{QStringLiteral("version"), 3}}), SupportFormatError);
    EXPECT_THROW(SupportPush::parseToken({{QStringLiteral("platform"), QStringLiteral("x")}}), SupportFormatError);
    // Platform and token are required, while a missing sandbox reads as false.
    EXPECT_FALSE(SupportPush::parseToken({{QStringLiteral("platform"), QStringLiteral("x")},
                                          {QStringLiteral("token"), QStringLiteral("y")}})
                     .sandbox);
}

TEST(SupportIdentityTest, TheHostSettingGivesAnApiBaseOnlyWhenSafe) {
    struct Case {
        const char* setting;
        const char* base;  // nullptr: not configured
    };
    // A bare host, with or without a port, gets https and "/sync". A path needs an explicit
    // scheme, and a path already ending in "/sync" does not get a second one. Plain http passes
    // for the two loopback hosts and fails for the named one.
    for (const Case& c :
         {Case{"", nullptr}, Case{"   ", nullptr}, Case{"api.example.org", "https://api.example.org/sync"},
          Case{"api.example.org:8443", "https://api.example.org:8443/sync"}, Case{"api.example.org/x", nullptr},
          Case{"https://api.example.org/", "https://api.example.org/sync"},
          Case{"https://api.example.org/base/sync", "https://api.example.org/base/sync"},
          Case{"http://api.example.org", nullptr}, Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080/sync"},
          Case{"http://localhost:9/sync/", "http://localhost:9/sync"}, Case{"ftp://h", nullptr},
          Case{"https://user@h", nullptr}}) {
        const std::optional<QString> base = AppSupport::apiBaseFor(QString::fromLatin1(c.setting));
        if (c.base)
            EXPECT_EQ(base, QString::fromLatin1(c.base)) << c.setting;
        else
            EXPECT_EQ(base, std::nullopt) << c.setting;
    }
}

}  // namespace
