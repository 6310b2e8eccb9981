#include "platform/prefs/preferences.h"

#include "platform/base/errors.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>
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

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
    const QByteArray table[] = {
        "{not json",
        "[1, 2]",
        R"({"format": 1, "values": {"k": {"type": "int", "value": 5}}})",  // int must be a string
        R"({"format": 1, "values": {"k": {"type": "colour", "value": "x"}}})",
    };
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    for (const QByteArray& content : table) {
        SCOPED_TRACE(content.toStdString());
        TempDir dir;
        const QString file = dir.write(QStringLiteral("preferences.json"), content);
        DebugCapture capture;
        Preferences p(file);
        EXPECT_TRUE(p.keys().isEmpty());
        EXPECT_EQ(capture.count(QStringLiteral("preferences: unreadable file moved to")), 1);
        EXPECT_EQ(dir.read(QStringLiteral("preferences.json.corrupt-1700000000123")), content);

        p.setString(QStringLiteral("after"), QStringLiteral("ok"));
        Preferences again(file);
        EXPECT_EQ(again.getString(QStringLiteral("after")), QStringLiteral("ok"));
        EXPECT_EQ(capture.count(QStringLiteral("unreadable")), 1);
    }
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
