// The instance's folder and socket: the folder under the shared temporary
// one is taken only when it is this user's own and private, and a
// connection that sends nothing is not kept open.

#include "host/single_instance.h"

#include "testing/env_scope.h"
#include "testing/event_wait.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool makeFolder(const QString& path, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), mode) == 0;
}

TEST(SingleInstanceFolder, OnlyAPrivateFolderOfThisUserIsTaken) {
    struct Case {
        const char* name;
        // Plants what stands at the first names; false when this machine
        // cannot make it (another user's folder needs the superuser).
        std::function<bool(const QString& first, const QString& second)> plant;
        const char* chosen;  // suffix of the folder taken
    };
    const std::vector<Case> cases = {
        {"absent", [](const QString&, const QString&) { return true; }, ""},
        {"own and private", [](const QString& first, const QString&) { return makeFolder(first, 0700); }, ""},
        {"open to others", [](const QString& first, const QString&) { return makeFolder(first, 0777); }, "-1"},
        {"readable by others", [](const QString& first, const QString&) { return makeFolder(first, 0750); }, "-1"},
        {"a link to a private folder",
         [](const QString& first, const QString&) {
             return makeFolder(first + QStringLiteral("-target"), 0700) &&
                    ::symlink(QFile::encodeName(first + QStringLiteral("-target")).constData(),
                              QFile::encodeName(first).constData()) == 0;
         },
         "-1"},
        {"a file", [](const QString& first, const QString&) { return QFile(first).open(QIODevice::WriteOnly); }, "-1"},
        {"another user's",
         [](const QString& first, const QString&) {
             return geteuid() == 0 && makeFolder(first, 0700) &&
                    ::chown(QFile::encodeName(first).constData(), 65534, 65534) == 0;
         },
         "-1"},
        {"the first two taken",
         [](const QString& first, const QString& second) {
             return makeFolder(first, 0777) && makeFolder(second, 0755);
         },
         "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir parent;
        const QString first = parent.file(QStringLiteral("sabelune-1000"));
        if (!c.plant(first, first + QStringLiteral("-1"))) {
            ASSERT_NE(geteuid(), 0u) << "could not plant the folder";
            continue;  // only the superuser can give a folder to another user
        }
        const QString chosen = SingleInstance::privateFolder(parent.path(), QStringLiteral("sabelune-1000"));
        EXPECT_EQ(chosen, first + QString::fromLatin1(c.chosen));
        const mode_t mode = modeOf(chosen);
        EXPECT_TRUE(S_ISDIR(mode));
        EXPECT_EQ(mode & 07777, 0700u);
        // A later start of the same user lands in the same folder.
        EXPECT_EQ(SingleInstance::privateFolder(parent.path(), QStringLiteral("sabelune-1000")), chosen);
    }
}

bool allClosed(const std::vector<std::unique_ptr<QLocalSocket>>& sockets) {
    for (const auto& s : sockets)
        if (s->state() != QLocalSocket::UnconnectedState) return false;
    return true;
}

// Connections that send nothing, or only the start of a message, are
// closed after a few seconds, not at once; a later start is still answered.
TEST(SingleInstanceConnections, IdleConnectionsAreClosedAndLaterStartsStillAnswered) {
    TempDir dir;
    SingleInstance instance(dir.file(QStringLiteral("instance.socket")));
    ASSERT_EQ(instance.claim({}), SingleInstance::Claim::primary);
    QStringList received;
    QObject::connect(&instance, &SingleInstance::anotherStart, [&](const QStringList& a) { received = a; });

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(instance.serverName());
        ASSERT_TRUE(socket->waitForConnected(1000));
        // Half of them send the first bytes of a message and stop there.
        if (i % 2) socket->write(SingleInstance::message({QStringLiteral("--background")}).left(6));
        socket->flush();
        idle.push_back(std::move(socket));
    }
    QElapsedTimer clock;
    clock.start();
    testing_support::processEventsFor(SingleInstance::kIdleConnectionMs - 1000);
    EXPECT_FALSE(allClosed(idle)) << "idle connections were closed at once";
    while (!allClosed(idle) && clock.elapsed() < SingleInstance::kIdleConnectionMs + 3000)
        testing_support::processEventsFor(20);
    EXPECT_TRUE(allClosed(idle)) << "idle connections were still open after " << clock.elapsed() << " ms";

    QLocalSocket later;
    later.connectToServer(instance.serverName());
    ASSERT_TRUE(later.waitForConnected(1000));
    later.write(SingleInstance::message({QStringLiteral("--background")}));
    later.flush();
    clock.restart();
    while (later.bytesAvailable() == 0 && clock.elapsed() < 3000) {
        testing_support::processEventsFor(10);
        later.waitForReadyRead(10);
    }
    EXPECT_EQ(later.read(1), QByteArray(1, '\x06'));
    EXPECT_EQ(received, QStringList{QStringLiteral("--background")});
}

// A later start's claim, run where the first instance's event loop can
// answer it (both are in this process).
SingleInstance::Claim claimBeside(SingleInstance& later, const QStringList& arguments) {
    std::atomic<bool> done = false;
    SingleInstance::Claim claim = SingleInstance::Claim::failed;
    std::thread start([&] {
        claim = later.claim(arguments);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < SingleInstance::kHandOverTimeoutMs + 3000) testing_support::processEventsFor(10);
    start.join();
    return claim;
}

// Every name under the temporary folder taken by others and no runtime
// folder: each start listens at an address of a fresh name, and the second
// still finds the first through the profile, where the first wrote it.
TEST(SingleInstanceProfile, TwoStartsOnOneProfileMeetWhereverTheFirstListens) {
    TempDir temp;
    TempDir profile;
    const EnvScope noRuntime("XDG_RUNTIME_DIR", nullptr);
    const EnvScope tmp("TMPDIR", QFile::encodeName(temp.path()).constData());
    const QString stem = QStringLiteral("sabelune-%1").arg(uint(getuid()));
    for (int i = 0; i < SingleInstance::kPrivateFolderTries; ++i)
        ASSERT_TRUE(makeFolder(temp.file(i == 0 ? stem : stem + QLatin1Char('-') + QString::number(i)), 0777));
    const QString firstName = SingleInstance::userServerName();
    const QString secondName = SingleInstance::userServerName();
    ASSERT_NE(firstName, secondName) << "the two starts would have met without the profile";

    SingleInstance first(firstName, profile.path());
    ASSERT_EQ(first.claim({}), SingleInstance::Claim::primary);
    QStringList received;
    QObject::connect(&first, &SingleInstance::anotherStart, [&](const QStringList& a) { received = a; });
    SingleInstance second(secondName, profile.path());
    EXPECT_EQ(claimBeside(second, {QStringLiteral("--background")}), SingleInstance::Claim::handedOver);
    EXPECT_EQ(received, QStringList{QStringLiteral("--background")});
    // A start on another profile is not sent to this one.
    TempDir otherProfile;
    SingleInstance elsewhere(temp.file(QStringLiteral("elsewhere.socket")), otherProfile.path());
    EXPECT_EQ(elsewhere.claim({}), SingleInstance::Claim::primary);
}

// An address left in the profile by a program that is gone is replaced by
// the next start, which listens at its own and writes that down.
TEST(SingleInstanceProfile, AnAddressLeftByAProgramThatIsGoneIsReplaced) {
    TempDir dir;
    const QString record = dir.write(QStringLiteral("profile/instance.socket-path"), "/nowhere/sabelune.socket");
    {
        SingleInstance start(dir.file(QStringLiteral("instance.socket")), dir.file(QStringLiteral("profile")));
        ASSERT_EQ(start.claim({}, 1000), SingleInstance::Claim::primary);
        EXPECT_EQ(dir.read(QStringLiteral("profile/instance.socket-path")),
                  QFile::encodeName(dir.file(QStringLiteral("instance.socket"))));
    }
    // Once it ended, its own lock is free again for the next.
    SingleInstance next(dir.file(QStringLiteral("next.socket")), dir.file(QStringLiteral("profile")));
    EXPECT_EQ(next.claim({}, 1000), SingleInstance::Claim::primary);
}

}  // namespace
