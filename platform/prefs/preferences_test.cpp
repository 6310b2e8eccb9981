#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include "platform/base/errors.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <limits>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    QString path() const { return tmp.file(QStringLiteral("prefs/preferences.json")); }
    TempDir tmp;
};

TEST_F(PreferencesTest, EveryTypeSurvivesAReloadExactly) {
    const qint64 big = (qint64(1) << 53) + 1;  // not representable as a JSON double
    const QStringList list{QStringLiteral("الفجر"), QString(), QStringLiteral("a\"b")};
    {
        Preferences p(path());
        p.setBool(QStringLiteral("flag"), true);
        p.setInt(QStringLiteral("big"), big);
        p.setInt(QStringLiteral("min"), std::numeric_limits<qint64>::min());
        p.setDouble(QStringLiteral("three"), 3.0);
        p.setDouble(QStringLiteral("tenth"), 0.1 + 0.2);
        p.setDouble(QStringLiteral("inf"), -std::numeric_limits<double>::infinity());
        p.setString(QStringLiteral("name"), QStringLiteral("طرابلس 🕌"));
        p.setStringList(QStringLiteral("list"), list);
        p.setStringList(QStringLiteral("empty"), {});
    }
    Preferences p(path());
    EXPECT_EQ(p.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(p.getInt(QStringLiteral("big")), big);
    EXPECT_EQ(p.getInt(QStringLiteral("min")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(p.typeOf(QStringLiteral("three")), Preferences::Type::real);
    EXPECT_EQ(p.getDouble(QStringLiteral("three")), 3.0);
    EXPECT_EQ(p.getDouble(QStringLiteral("tenth")), 0.1 + 0.2);
    EXPECT_EQ(p.getDouble(QStringLiteral("inf")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.getString(QStringLiteral("name")), QStringLiteral("طرابلس 🕌"));
    EXPECT_EQ(p.getStringList(QStringLiteral("list")), list);
    EXPECT_EQ(p.getStringList(QStringLiteral("empty")), QStringList());
    EXPECT_EQ(p.getBool(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(p.keys().size(), 9);
}

TEST_F(PreferencesTest, WrongTypeReadThrowsButIntReadsAsDouble) {
    Preferences p(path());
    p.setInt(QStringLiteral("n"), 7);
    p.setDouble(QStringLiteral("d"), 7.0);
    p.setString(QStringLiteral("s"), QStringLiteral("true"));
    EXPECT_EQ(p.getDouble(QStringLiteral("n")), 7.0);
    EXPECT_THROW(p.getInt(QStringLiteral("d")), StateError);
    EXPECT_THROW(p.getBool(QStringLiteral("s")), StateError);
    EXPECT_THROW(p.getStringList(QStringLiteral("s")), StateError);
    EXPECT_THROW(p.getString(QStringLiteral("n")), StateError);
    // Overwriting with another type changes the stored type.
    p.setBool(QStringLiteral("s"), false);
    EXPECT_EQ(p.getBool(QStringLiteral("s")), false);
}

TEST_F(PreferencesTest, RemoveAndClearArePersisted) {
    {
        Preferences p(path());
        p.setInt(QStringLiteral("a"), 1);
        p.setInt(QStringLiteral("b"), 2);
        p.remove(QStringLiteral("a"));
    }
    {
        Preferences p(path());
        EXPECT_FALSE(p.contains(QStringLiteral("a")));
        EXPECT_EQ(p.getInt(QStringLiteral("b")), 2);
        p.clear();
    }
    Preferences p(path());
    EXPECT_TRUE(p.keys().isEmpty());
}

// Damaged files of each kind, with and without a last good copy beside them.
TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndTheLastGoodCopyIsUsed) {
    const QByteArray damaged[] = {
        "",
        "{not json",
        "[1, 2]",
        R"({"format": 1, "values": {"theme_mode": {"type": "string", "value": "da)",  // cut short
        R"({"format": 1, "values": {"k": {"type": "int", "value": 5}}})",  // int must be a string
        R"({"format": 1, "values": {"k": {"type": "colour", "value": "x"}}})",
        "\xff\xfe garbage",
    };
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    for (const bool withBackup : {true, false}) {
        for (const QByteArray& content : damaged) {
            SCOPED_TRACE(content.toStdString() + (withBackup ? " with copy" : " without copy"));
            TempDir dir;
            const QString file = dir.file(QStringLiteral("preferences.json"));
            {
                Preferences good(file);
                good.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
                good.setInt(QStringLiteral("offset_dhuhr"), 2);
            }
            if (!withBackup) {
                ASSERT_TRUE(QFile::remove(file + QStringLiteral(".bak")));
            }
            dir.write(QStringLiteral("preferences.json"), content);

            DebugCapture capture;
            Preferences p(file);
            p.load();
            EXPECT_EQ(capture.count(QStringLiteral("preferences: damaged file moved to")), 1);
            EXPECT_EQ(dir.read(QStringLiteral("preferences.json.corrupt-1700000000123")), content);
            EXPECT_TRUE(p.canSave());
            if (withBackup) {
                EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::restoredFromBackup);
                EXPECT_EQ(p.getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
                EXPECT_EQ(p.getInt(QStringLiteral("offset_dhuhr")), 2);
                // The restored settings are on disk again at once: a start
                // that changes nothing still finds them next time.
                Preferences next(file);
                EXPECT_EQ(next.loadProblem(), Preferences::LoadProblem::none);
                EXPECT_EQ(next.getInt(QStringLiteral("offset_dhuhr")), 2);
            } else {
                EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::resetToDefaults);
                EXPECT_TRUE(p.keys().isEmpty());
            }
            p.setString(QStringLiteral("after"), QStringLiteral("ok"));
            Preferences again(file);
            EXPECT_EQ(again.getString(QStringLiteral("after")), QStringLiteral("ok"));
            EXPECT_EQ(again.loadProblem(), Preferences::LoadProblem::none);
        }
    }
}

TEST_F(PreferencesTest, EverySaveRefreshesTheLastGoodCopy) {
    Preferences p(path());
    p.setInt(QStringLiteral("n"), 1);
    p.setInt(QStringLiteral("n"), 2);
    p.remove(QStringLiteral("gone"));
    EXPECT_EQ(tmp.read(QStringLiteral("prefs/preferences.json.bak")), tmp.read(QStringLiteral("prefs/preferences.json")));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".bak.part")));
}

// A path that is there but cannot be read is never replaced; the store runs
// on defaults and keeps changes in memory.
TEST_F(PreferencesTest, UnreadablePathIsNeverOverwritten) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inside"))); }},
        {"link loop", [](const QString& p) { ASSERT_TRUE(QFile::link(p, p)); }},
        {"dangling link", [](const QString& p) { ASSERT_TRUE(QFile::link(p + QStringLiteral(".elsewhere"), p)); }},
        {"no permission",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(R"({"format": 1, "values": {}})");
             f.close();
             ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString file = dir.file(QStringLiteral("preferences.json"));
        {
            Preferences good(file);
            good.setInt(QStringLiteral("offset_fajr"), 3);
        }
        ASSERT_TRUE(QFile::remove(file));
        c.make(file);
        // Under the superuser a file without read permission is readable.
        if (QFileInfo(file).isFile() && QFileInfo(file).isReadable() && QByteArray(c.name) == "no permission") continue;
        const QFileInfo before(file);

        Preferences p(file);
        EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::cannotSave);
        EXPECT_FALSE(p.canSave());
        EXPECT_TRUE(p.keys().isEmpty());
        EXPECT_NO_THROW(p.setBool(QStringLiteral("onboarding_complete"), true));
        EXPECT_EQ(p.getBool(QStringLiteral("onboarding_complete")), true);

        const QFileInfo after(file);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries | QDir::System).size(), 0);
        // The spare copy is not touched either.
        Preferences spare(file + QStringLiteral(".bak"));
        EXPECT_EQ(spare.getInt(QStringLiteral("offset_fajr")), 3);
        EXPECT_FALSE(spare.contains(QStringLiteral("onboarding_complete")));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(PreferencesTest, TolerantReadTakesAWrongTypeAsAbsent) {
    Preferences p(path());
    p.setString(QStringLiteral("s"), QStringLiteral("1"));
    p.setInt(QStringLiteral("n"), 4);
    p.setBool(QStringLiteral("b"), true);
    DebugCapture capture;
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(prefs::readStringList(p, QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(prefs::readString(p, QStringLiteral("n")), std::nullopt);
    EXPECT_EQ(prefs::readDouble(p, QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(capture.count(QStringLiteral("[Preferences] \"s\" holds a string, not a bool; read as absent")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("read as absent")), 5);
    // Right types and missing keys say nothing.
    EXPECT_EQ(prefs::readString(p, QStringLiteral("s")), QStringLiteral("1"));
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("n")), 4);
    EXPECT_EQ(prefs::readDouble(p, QStringLiteral("n")), 4.0);
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("b")), true);
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(capture.count(QStringLiteral("read as absent")), 5);
}

TEST_F(PreferencesTest, FailingWriteLeavesFileAndMemoryAsBefore) {
    Preferences p(path());
    p.setInt(QStringLiteral("kept"), 1);
    const QByteArray before = tmp.read(QStringLiteral("prefs/preferences.json"));
    // A folder where the part file would go makes the write fail.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral(".part")));

    EXPECT_THROW(p.setInt(QStringLiteral("kept"), 2), FileSystemError);
    EXPECT_THROW(p.setBool(QStringLiteral("new"), true), FileSystemError);
    EXPECT_EQ(tmp.read(QStringLiteral("prefs/preferences.json")), before);
    EXPECT_EQ(p.getInt(QStringLiteral("kept")), 1);
    EXPECT_FALSE(p.contains(QStringLiteral("new")));
}

TEST_F(PreferencesTest, LoadedOnceUntilReload) {
    Preferences p(path());
    p.setInt(QStringLiteral("n"), 1);
    Preferences other(path());
    other.setInt(QStringLiteral("n"), 2);
    EXPECT_EQ(p.getInt(QStringLiteral("n")), 1);
    p.reload();
    EXPECT_EQ(p.getInt(QStringLiteral("n")), 2);
}

}  // namespace
