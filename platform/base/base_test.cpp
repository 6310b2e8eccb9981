/*
 * Checks the small base pieces: change notification and subscription lifetimes, the platform key,
 * the replaceable clock, atomic file replacement and one-time user notices. The tests that replace
 * files work in temporary folders and look at directory listings as well as content, since a stray
 * part file would not show in the content. The clock and the notices are process-wide state, so
 * those tests put it back before they end.
 */
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/observable.h"
#include "platform/base/platform_key.h"
#include "platform/base/user_notice.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <functional>

namespace {
TEST(ObservableTest, NotifiesOnlyOnChangeAndRefreshAlways) {
    Observable<int> value(1);
    std::vector<int> seen;
    auto sub = value.subscribe([&](const int& v) { seen.push_back(v); });
    // Setting the value it already holds is silent, and so is the second set(2). The two entries
    // in `seen` come from the change to 2 and from refresh(), which repeats the 2. Subscribing
    // itself reports nothing, or a 1 would come first.
    value.set(1);
    value.set(2);
    value.set(2);
    value.refresh();
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
    EXPECT_EQ(value.value(), 2);
}

TEST(ObservableTest, SubscriptionEndsWithItsScopeAndMayOutliveTheValue) {
    int calls = 0;
    // Declared outside the block so that it is still alive after the observable it gets attached
    // to is destroyed.
    Subscription outer;
    {
        Observable<QString> text;
        {
            auto sub = text.subscribe([&](const QString&) { ++calls; });
            text.set(QStringLiteral("a"));
        }
        text.set(QStringLiteral("b"));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(text.listenerCount(), 0);
        outer = text.subscribe([&](const QString&) { ++calls; });
    }
    outer.cancel();  // the observable is gone; cancelling must be harmless
    EXPECT_FALSE(outer.active());
}

TEST(ObservableTest, ListenerMayUnsubscribeAnotherDuringNotify) {
    Observable<int> value(0);
    // Declared before `first`, whose listener captures it by reference and cancels it.
    Subscription second;
    int firstCalls = 0, secondCalls = 0;
    auto first = value.subscribe([&](const int&) {
        ++firstCalls;
        second.cancel();
    });
    // Subscribed after `first`, so `first` hears the change earlier and cancels this one before
    // its turn. The count stays 0 only if a notification already under way skips a cancelled
    // listener.
    second = value.subscribe([&](const int&) { ++secondCalls; });
    value.set(1);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(ObservableTest, AGroupHearsEveryMemberOfItsPartsUntilItsSubscriptionsGo) {
    Observable<int> count(0);
    Observable<QString> name;
    Observable<bool> flag(false);
    // Two members on the left and one on the right join into one group of 3.
    const ObservableGroup both = ObservableGroup(count, name) + ObservableGroup(flag);
    EXPECT_EQ(both.size(), 3u);
    int heard = 0;
    {
        // One call covers the whole group. The returned vector holds the subscriptions, so the end
        // of this block is what silences the listener for the later count.set(2).
        const std::vector<Subscription> subscriptions = both.subscribe([&] { ++heard; });
        count.set(1);
        name.set(QStringLiteral("x"));
        flag.set(true);
        flag.set(true);  // no change, nothing heard
        EXPECT_EQ(heard, 3);
    }
    count.set(2);
    EXPECT_EQ(heard, 3);
}

TEST(PlatformKeyTest, NamesTheSystemTheProgramWasBuiltFor) {
#if defined(Q_OS_LINUX)
    EXPECT_EQ(platformKey(), QStringLiteral("linux"));
#elif defined(Q_OS_WIN)
    EXPECT_EQ(platformKey(), QStringLiteral("windows"));
#else
    EXPECT_EQ(platformKey(), QSysInfo::productType());
#endif
}

TEST(ClockTest, FakeClockReplacesNowForItsLifetime) {
    const QDateTime fixed(QDate(2030, 5, 6), QTime(7, 8, 9));
    {
        FakeClock clock(fixed);
        EXPECT_EQ(Clock::get().now(), fixed);
        // 61 seconds carry into the minute: 07:08:09 becomes 07:09:10.
        clock.advanceSecs(61);
        EXPECT_EQ(Clock::get().now(), fixed.addSecs(61));
    }
    // The fake is gone and the real time is back, which can only be checked against a loose bound.
    EXPECT_GT(Clock::get().now().date().year(), 2020);
    EXPECT_NE(Clock::get().now(), fixed.addSecs(61));
}

TEST(AtomicFileTest, ReplacesContentAndLeavesNoPartFile) {
    TempDir dir;
    // The folder "sub" is not there yet; the first write has to create it.
    const QString path = dir.file(QStringLiteral("sub/state.json"));
    writeFileAtomically(path, "first");
    writeFileAtomically(path, "second");
    EXPECT_EQ(dir.read(QStringLiteral("sub/state.json")), "second");
    EXPECT_EQ(QDir(dir.file(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("state.json")});
}

// Names another process could plant (the plain part name, as a link to a
// file outside or as a folder) never receive the bytes: the write lands in
// the target alone and the outside file keeps its content.
TEST(AtomicFileTest, PlantedPartNamesAreNeverWrittenThrough) {
    TempDir dir;
    TempDir outside;
    const QString victim = outside.write(QStringLiteral("victim.txt"), "outside");
    struct Case {
        const char* name;
        std::function<void(const QString&)> plant;
        // True only for the folder: the writer unlinks a regular file or a link at the plain part
        // name and leaves anything else in place.
        bool plantedStays;
    };
    const Case cases[] = {
        {"link to an outside file", [&](const QString& p) { ASSERT_TRUE(QFile::link(victim, p)); }, false},
        {"dangling link",
         [&](const QString& p) { ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("new.txt")), p)); }, false},
        {"left-over part file", [&](const QString& p) { dir.write(QFileInfo(p).fileName(), "half"); }, false},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inner"))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old content back, so every case starts from the same target.
        const QString path = dir.write(QStringLiteral("state.json"), "old");
        const QString planted = path + QStringLiteral(".part");
        c.plant(planted);
        writeFileAtomically(path, "new");
        EXPECT_EQ(dir.read(QStringLiteral("state.json")), "new");
        EXPECT_EQ(outside.read(QStringLiteral("victim.txt")), "outside");
        EXPECT_FALSE(outside.exists(QStringLiteral("new.txt")));
        // exists() follows links and answers false for a dangling one, so isSymLink() is asked
        // too.
        EXPECT_EQ(QFileInfo(planted).isSymLink() || QFileInfo(planted).exists(), c.plantedStays);
        // The pattern matches the planted "state.json.part" and also a fresh
        // "state.json.<random>.part", so a left-over of either sort raises the count.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("state.json.*")}, QDir::AllEntries | QDir::System).size(),
                  c.plantedStays ? 1 : 0);
        // Clears the planted folder, or the next case could not plant its own entry under the same
        // name.
        QDir(planted).removeRecursively();
    }
    EXPECT_EQ(QFileInfo(victim).size(), 7);
}

TEST(AtomicFileTest, FailedWriteKeepsOldFileAndRemovesPart) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("state.json"), "old");
    // A folder where the target should be makes the final rename fail.
    QDir().mkpath(dir.file(QStringLiteral("busy/inner")));
    // The part file is written in full before the rename fails, so this goes through the cleanup
    // in replaceFile. The pattern below needs a dot after "busy" and so passes over the folder
    // itself.
    EXPECT_THROW(writeFileAtomically(dir.file(QStringLiteral("busy")), "new"), FileSystemError);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("busy.*")}).isEmpty());
    // An unwritable part location fails before touching the target.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root may write despite the permission bits, so a probe file tells whether the folder really
    // refuses new files.
    const bool readOnlyWorks = !QFile(dir.file(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    if (readOnlyWorks) {
        EXPECT_THROW(writeFileAtomically(path, "new"), FileSystemError);
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(dir.read(QStringLiteral("state.json")), "old");
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("state.json.*")}).isEmpty());
}

// Each problem is told once; those found before the window is up wait for it.
TEST(UserNoticeTest, EachKindIsToldOnceAndEarlyOnesWait) {
    user_notice::resetForTesting();
    QList<user_notice::Kind> told;
    user_notice::report(user_notice::Kind::prayerDataNotInstalled);
    user_notice::report(user_notice::Kind::prayerDataNotInstalled);
    QList<user_notice::Notice> stores;
    user_notice::setPresenter([&](const user_notice::Notice& notice) {
        // Notices without a store are kept apart, so the two lists can be compared separately.
        if (notice.store == user_notice::Store::none)
            told.append(notice.kind);
        else
            stores.append(notice);
    });
    // Two early reports give one entry, and it is delivered by setPresenter itself.
    EXPECT_EQ(told, QList<user_notice::Kind>{user_notice::Kind::prayerDataNotInstalled});
    user_notice::report(user_notice::Kind::diskFull);
    user_notice::report(user_notice::Kind::diskFull);
    user_notice::report(user_notice::Kind::prayerDataNotInstalled);
    EXPECT_EQ(told, (QList<user_notice::Kind>{user_notice::Kind::prayerDataNotInstalled, user_notice::Kind::diskFull}));
    // A damaged store is told once for each store, with what it kept.
    user_notice::reportStoreRebuilt(user_notice::Store::quranNotes, 12);
    // Dropped as a repeat for the same store, so the count stays at the 12 of the first report.
    user_notice::reportStoreRebuilt(user_notice::Store::quranNotes, 3);
    user_notice::reportStoreRebuilt(user_notice::Store::khatmaPlans, 0);
    user_notice::reportStoreRecopied(user_notice::Store::quranText);
    EXPECT_EQ(stores,
              (QList<user_notice::Notice>{{user_notice::Kind::storeRebuilt, user_notice::Store::quranNotes, 12},
                                          {user_notice::Kind::storeRebuilt, user_notice::Store::khatmaPlans, 0},
                                          {user_notice::Kind::storeRecopied, user_notice::Store::quranText, 0}}));
    // The presenter captures local lists by reference and must be removed before they go out of
    // scope.
    user_notice::setPresenter(nullptr);
    user_notice::resetForTesting();
}

TEST(AtomicFileTest, DiskFullIsReportedAsSuch) {
    struct stat st {};
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full device";
    // With no suffix the part path is /dev/full itself, whose writes fail
    // with ENOSPC. The failed write must not unlink it: tests run as root here.
    try {
        writeFileAtomically(QStringLiteral("/dev/full"), QByteArray(4096, 'x'), QString());
        ADD_FAILURE() << "expected a failure";
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.kind(), FileSystemError::Kind::diskFull);
    }
    // The name must still exist and still be a character device, not a regular file put in its
    // place.
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
