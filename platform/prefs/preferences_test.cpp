/*
 * Exercises the preferences store through real files in temporary folders: values are set in one
 * Preferences object and read back through a second one on the same path, because an object that
 * has loaded answers from memory. The damage tests write broken bytes or odd entries at the path,
 * with or without a usable ".bak" beside it, then check the reported load problem, the surviving
 * values and the files left behind. Values are read through the prefs::read functions, as the
 * typed getters are private. A fake clock fixes the stamps in the names of damaged copies, and
 * injected write errors stand in for a full or refusing disk.
 */
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include "platform/base/errors.h"
#include "platform/base/user_notice.h"
#include "platform/base/write_faults.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The second test is needed for links: exists() follows a link and is false for a dangling one,
// while isSymLink() looks at the entry itself.
bool somethingAt(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// GoogleTest builds a new fixture for each test, so files under `tmp` are not shared between
// tests; those that loop over damage cases make a further TempDir per case.
class PreferencesTest : public ::testing::Test {
protected:
    QString path() const { return tmp.file(QStringLiteral("prefs/preferences.json")); }
    TempDir tmp;
};

TEST_F(PreferencesTest, EveryTypeSurvivesAReloadExactly) {
    // The value is 9007199254740993; passed through a double it would come back as
    // 9007199254740992, so only the decimal string form passes.
    const qint64 big = (qint64(1) << 53) + 1;  // not representable as a JSON double
    // Covers non-ASCII text, an empty element that must not be dropped, and a quote that JSON has
    // to escape.
    const QStringList list{QStringLiteral("الفجر"), QString(), QStringLiteral("a\"b")};
    {
        Preferences p(path());
        p.setBool(QStringLiteral("flag"), true);
        p.setInt(QStringLiteral("big"), big);
        p.setInt(QStringLiteral("min"), std::numeric_limits<qint64>::min());
        // JSON does not tell 3.0 from 3; the stored type name is what brings this back as a real,
        // which the typeOf check below confirms.
        p.setDouble(QStringLiteral("three"), 3.0);
        // The sum is 0.30000000000000004, not 0.3, so the exact comparison after the reload fails
        // if the file keeps too few digits.
        p.setDouble(QStringLiteral("tenth"), 0.1 + 0.2);
        // JSON has no infinities: encodeDouble writes the string "-inf" and decodeDouble turns it
        // back.
        p.setDouble(QStringLiteral("inf"), -std::numeric_limits<double>::infinity());
        p.setString(QStringLiteral("name"), QStringLiteral("طرابلس 🕌"));
        p.setStringList(QStringLiteral("list"), list);
        // An empty list is a stored value: it must read back as an empty list, not as nullopt like
        // a missing key.
        p.setStringList(QStringLiteral("empty"), {});
    }
    // No save call is needed before this second store opens the file, since each setter has
    // already written it.
    Preferences p(path());
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("flag")), true);
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("big")), big);
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("min")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(p.typeOf(QStringLiteral("three")), Preferences::Type::real);
    EXPECT_EQ(prefs::readDouble(p, QStringLiteral("three")), 3.0);
    EXPECT_EQ(prefs::readDouble(p, QStringLiteral("tenth")), 0.1 + 0.2);
    EXPECT_EQ(prefs::readDouble(p, QStringLiteral("inf")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(prefs::readString(p, QStringLiteral("name")), QStringLiteral("طرابلس 🕌"));
    EXPECT_EQ(prefs::readStringList(p, QStringLiteral("list")), list);
    EXPECT_EQ(prefs::readStringList(p, QStringLiteral("empty")), QStringList());
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("absent")), std::nullopt);
    // Nine keys were set above; looking up "absent" must not have added a tenth.
    EXPECT_EQ(p.keys().size(), 9);
}

// A write replaces type and data together. If the old type stayed, the bool read would find a
// string and give nullopt instead of false.
TEST_F(PreferencesTest, OverwritingWithAnotherTypeChangesTheStoredType) {
    Preferences p(path());
    p.setString(QStringLiteral("s"), QStringLiteral("true"));
    p.setBool(QStringLiteral("s"), false);
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("s")), false);
}

// Each block reopens the file, so the removal and the clearing are checked as written to disk and
// not just as done in memory.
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
        EXPECT_EQ(prefs::readInt(p, QStringLiteral("b")), 2);
        p.clear();
    }
    Preferences p(path());
    EXPECT_TRUE(p.keys().isEmpty());
}

// Damaged files of each kind, with and without a last good copy beside them.
TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndTheLastGoodCopyIsUsed) {
    // The samples stop parse() at different steps: some are not JSON, the array is not an object,
    // and two are sound JSON with a bad entry. None holds an entry that salvage could keep, which
    // is why the runs without a copy expect resetToDefaults and not partlyRecovered.
    const QByteArray damaged[] = {
        "",
        "{not json",
        "[1, 2]",
        R"({"format": 1, "values": {"theme_mode": {"type": "string", "value": "da)",  // cut short
        R"({"format": 1, "values": {"k": {"type": "int", "value": 5}}})",             // int must be a string
        R"({"format": 1, "values": {"k": {"type": "colour", "value": "x"}}})",
        "\xff\xfe garbage",
    };
    // The damaged file is renamed with the current milliseconds, so a fixed time makes the name
    // checked below known in advance.
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    for (const bool withBackup : {true, false}) {
        for (const QByteArray& content : damaged) {
            SCOPED_TRACE(content.toStdString() + (withBackup ? " with copy" : " without copy"));
            // A new folder per case keeps the ".corrupt-1700000000123" name free; in a shared
            // folder the second case would get "-1" added to it.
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
            // Written past the store, so the ".bak" from the good saves stays as it was.
            dir.write(QStringLiteral("preferences.json"), content);

            DebugCapture capture;
            Preferences p(file);
            // Construction reads nothing, so load() is called here, while the capture is in place.
            // The calls below find the store loaded and do not move the file again.
            p.load();
            EXPECT_EQ(capture.count(QStringLiteral("preferences: damaged file moved to")), 1);
            EXPECT_EQ(dir.read(QStringLiteral("preferences.json.corrupt-1700000000123")), content);
            EXPECT_TRUE(p.canSave());
            if (withBackup) {
                EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::restoredFromBackup);
                EXPECT_EQ(prefs::readString(p, QStringLiteral("theme_mode")), QStringLiteral("dark"));
                EXPECT_EQ(prefs::readInt(p, QStringLiteral("offset_dhuhr")), 2);
                // The restored settings are on disk again at once: a start
                // that changes nothing still finds them next time.
                Preferences next(file);
                EXPECT_EQ(next.loadProblem(), Preferences::LoadProblem::none);
                EXPECT_EQ(prefs::readInt(next, QStringLiteral("offset_dhuhr")), 2);
            } else {
                EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::resetToDefaults);
                EXPECT_TRUE(p.keys().isEmpty());
            }
            // Saving must work after either kind of recovery, and the new file must load without a
            // problem.
            p.setString(QStringLiteral("after"), QStringLiteral("ok"));
            Preferences again(file);
            EXPECT_EQ(prefs::readString(again, QStringLiteral("after")), QStringLiteral("ok"));
            EXPECT_EQ(again.loadProblem(), Preferences::LoadProblem::none);
        }
    }
}

TEST_F(PreferencesTest, EverySaveRefreshesTheLastGoodCopy) {
    Preferences p(path());
    p.setInt(QStringLiteral("n"), 1);
    p.setInt(QStringLiteral("n"), 2);
    // Removing a missing key returns before the write, so both files still come from the second
    // setInt and must hold the same bytes.
    p.remove(QStringLiteral("gone"));
    EXPECT_EQ(tmp.read(QStringLiteral("prefs/preferences.json.bak")),
              tmp.read(QStringLiteral("prefs/preferences.json")));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".bak.part")));
}

// A path that is there but cannot be read is never replaced; the store runs
// on defaults and keeps changes in memory.
TEST_F(PreferencesTest, UnreadablePathIsNeverOverwritten) {
    struct Case {
        const char* name;
        // Puts the unreadable entry at the given path, which must be free. It returns void because
        // the ASSERT_ macros leave their function with a plain return.
        std::function<void(const QString&)> make;
    };
    // Each entry makes somethingAt() in the store true while readRegularFile() fails: a folder is
    // no regular file, a looping or dangling link does not exist once followed, and the last file
    // cannot be opened.
    const Case cases[] = {
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inside"))); }},
        {"link loop", [](const QString& p) { ASSERT_TRUE(QFile::link(p, p)); }},
        {"dangling link", [](const QString& p) { ASSERT_TRUE(QFile::link(p + QStringLiteral(".elsewhere"), p)); }},
        {"no permission",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The content is a valid empty store, so only the missing read permission can make
             // this case fail to load.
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
        // Without a good copy: here the spare copy is damaged.
        ASSERT_TRUE(QFile::rename(file + QStringLiteral(".bak"), file + QStringLiteral(".bak.kept")));
        // This copy can be read but not parsed. The store must test the copy by parsing it before
        // it moves anything aside; being readable is not enough.
        dir.write(QStringLiteral("preferences.json.bak"), "{cut");
        c.make(file);
        // Under the superuser a file without read permission is readable.
        if (QFileInfo(file).isFile() && QFileInfo(file).isReadable() && QByteArray(c.name) == "no permission") continue;
        const QFileInfo before(file);

        Preferences p(file);
        EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::cannotSave);
        EXPECT_FALSE(p.canSave());
        EXPECT_TRUE(p.keys().isEmpty());
        // With saving blocked, persist() returns before it touches the disk, so the call succeeds
        // and the value lives in memory only.
        EXPECT_NO_THROW(p.setBool(QStringLiteral("onboarding_complete"), true));
        EXPECT_EQ(prefs::readBool(p, QStringLiteral("onboarding_complete")), true);

        const QFileInfo after(file);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        // The cannotSave path returns from load() before the rename, so no aside copy may appear.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries | QDir::System).size(),
                  0);
        // The spare copy is not touched either.
        EXPECT_EQ(dir.read(QStringLiteral("preferences.json.bak")), QByteArray("{cut"));

        // With a good copy the entry is moved aside, unopened, and the
        // store runs on the copy and saves again.
        ASSERT_TRUE(QFile::remove(file + QStringLiteral(".bak")));
        // Brings back the copy holding offset_fajr = 3, which was set aside before the damaged one
        // took its place.
        ASSERT_TRUE(QFile::rename(file + QStringLiteral(".bak.kept"), file + QStringLiteral(".bak")));
        // A new object is needed: `p` has loaded already and would keep its blocked state.
        Preferences restored(file);
        EXPECT_EQ(restored.loadProblem(), Preferences::LoadProblem::restoredFromBackup);
        EXPECT_TRUE(restored.canSave());
        EXPECT_EQ(prefs::readInt(restored, QStringLiteral("offset_fajr")), 3);
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries | QDir::System);
        // The rename acts on the entry itself, so a folder stays a folder and a link stays a link
        // with the same target under the new name.
        ASSERT_EQ(aside.size(), 1);
        const QFileInfo moved(dir.file(aside.first()));
        EXPECT_EQ(moved.isSymLink(), before.isSymLink());
        EXPECT_EQ(moved.isDir(), before.isDir());
        EXPECT_EQ(moved.symLinkTarget(), before.symLinkTarget());
        // The restored settings are written at once, so a regular file now stands where the odd
        // entry was.
        EXPECT_TRUE(QFileInfo(file).isFile());
        // For the dangling link, saving must create a file at the store's path and not write
        // through the link to its target.
        if (before.symLinkTarget().endsWith(QStringLiteral(".elsewhere"))) {
            EXPECT_FALSE(somethingAt(before.symLinkTarget()));
        }
        QFile(dir.file(aside.first())).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// A damaged file without a good copy keeps every entry that still parses.
TEST_F(PreferencesTest, DamagedFileWithoutACopyKeepsWhatStillParses) {
    // Three of the six entries must go: city_name has a stray byte in its value, kept_ has one in
    // its key, and offset_dhuhr holds a bare number where an int needs a string. The bytes D8 B9
    // in marks are valid UTF-8, so non-ASCII text alone does not cost an entry.
    const QByteArray file = "{\"format\": 1, \"values\": {"
                            "\"theme_mode\": {\"type\": \"string\", \"value\": \"dark\"},"
                            "\"city_name\": {\"type\": \"string\", \"value\": \"Tobr\xffk\"},"
                            "\"offset_dhuhr\": {\"type\": \"int\", \"value\": 5},"
                            "\"kept_\xc3\": {\"type\": \"bool\", \"value\": true},"
                            "\"hijri_correction\": {\"type\": \"int\", \"value\": \"-1\"},"
                            "\"marks\": {\"type\": \"stringList\", \"value\": [\"a\", \"\xd8\xb9\"]}}}";
    TempDir dir;
    dir.write(QStringLiteral("preferences.json"), file);
    Preferences p(dir.file(QStringLiteral("preferences.json")));
    EXPECT_EQ(p.loadProblem(), Preferences::LoadProblem::partlyRecovered);
    // keys() sorts its result, so the list can be compared in a fixed order although the store
    // keeps a hash.
    EXPECT_EQ(p.keys(),
              (QStringList{QStringLiteral("hijri_correction"), QStringLiteral("marks"), QStringLiteral("theme_mode")}));
    EXPECT_EQ(prefs::readString(p, QStringLiteral("theme_mode")), QStringLiteral("dark"));
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("hijri_correction")), -1);
    EXPECT_EQ(prefs::readStringList(p, QStringLiteral("marks")),
              (QStringList{QStringLiteral("a"), QStringLiteral("ع")}));
    // What was kept is saved at once, and the damaged bytes stay aside.
    Preferences next(dir.file(QStringLiteral("preferences.json")));
    EXPECT_EQ(next.loadProblem(), Preferences::LoadProblem::none);
    EXPECT_EQ(next.keys().size(), 3);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files).size(), 1);
}

TEST_F(PreferencesTest, OnlyTheThreeNewestDamagedCopiesAreKept) {
    TempDir dir;
    const QString file = dir.file(QStringLiteral("preferences.json"));
    // Stamps are compared as numbers. As text "900" would sort above "3000" and push out the copy
    // stamped 2000.
    dir.write(QStringLiteral("preferences.json.corrupt-900"), "old");
    dir.write(QStringLiteral("preferences.json.corrupt-1000"), "older than the next ones");
    // Lacks the "preferences.json" prefix, so pruning must leave it alone.
    dir.write(QStringLiteral("unrelated.corrupt-1"), "x");
    // The run at 2000 leaves three copies. The first at 3000 makes four and drops 900. The second
    // finds its name taken, adds "-1" and drops 1000.
    for (const qint64 ms : {2000, 3000, 3000}) {
        FakeClock clock(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        dir.write(QStringLiteral("preferences.json"), "{broken");
        Preferences p(file);
        p.load();
    }
    EXPECT_EQ(
        QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("preferences.json.corrupt-2000"), QStringLiteral("preferences.json.corrupt-3000"),
                     QStringLiteral("preferences.json.corrupt-3000-1"), QStringLiteral("unrelated.corrupt-1")}));
}

// Nothing is converted to fit the request: the string "1" is no int and the bool is no double. The
// five mismatched reads give nullopt and log one line each.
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
    // The one widening allowed: an integer read as a double gives 4.0 and counts as a right type,
    // so nothing is logged.
    EXPECT_EQ(prefs::readDouble(p, QStringLiteral("n")), 4.0);
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("b")), true);
    EXPECT_EQ(prefs::readBool(p, QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(capture.count(QStringLiteral("read as absent")), 5);
}

TEST_F(PreferencesTest, FailingWriteLeavesFileAndMemoryAsBefore) {
    // A name so long that no part file can be made beside it makes every
    // write fail, also for the superuser.
    const QByteArray before = R"({"format": 1, "values": {"kept": {"type": "int", "value": "1"}}})";
    // The name has 236 + 5 = 241 characters, which still fits the usual 255-byte limit, so the
    // file itself can be created and loaded.
    const QString file = tmp.write(QString(236, QLatin1Char('p')) + QStringLiteral(".json"), before);
    Preferences p(file);

    // This failure is neither a full disk nor a permission error, so the change is undone and the
    // exception passed on. Undoing puts the old value 1 back here, and removes the key for "new"
    // below.
    EXPECT_THROW(p.setInt(QStringLiteral("kept"), 2), FileSystemError);
    EXPECT_THROW(p.setBool(QStringLiteral("new"), true), FileSystemError);
    // The text was written by hand on one line, while the store writes indented JSON, so even a
    // rewrite with equal values would show.
    EXPECT_EQ(tmp.read(QFileInfo(file).fileName()), before);
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("kept")), 1);
    EXPECT_FALSE(p.contains(QStringLiteral("new")));
}

// On a full disk, or a profile folder that refuses writes, a change is not
// lost: it stays in memory for the run, the user is told once and why, and
// the first write that gets through saves it too.
TEST_F(PreferencesTest, AFullDiskKeepsChangesInMemoryUntilAWriteGetsThrough) {
    // Pairs each injected errno with the notice expected for it; a read-only file system and a
    // denied permission lead to the same one.
    const struct {
        const char* name;
        int err;
        user_notice::Kind told;
    } cases[] = {
        {"full", ENOSPC, user_notice::Kind::diskFull},
        {"read-only", EROFS, user_notice::Kind::writeRefused},
        {"no permission", EACCES, user_notice::Kind::writeRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous round's settings. Its ".bak" may stay: when nothing is at the main
        // path, load() starts empty without looking at the copy.
        QFile::remove(path());
        Preferences p(path());
        p.setInt(QStringLiteral("kept"), 1);
        p.setInt(QStringLiteral("gone"), 1);
        const QByteArray before = tmp.read(QStringLiteral("prefs/preferences.json"));
        // Notices are given once per run, so without this reset the later cases would be told
        // nothing.
        user_notice::resetForTesting();
        QList<user_notice::Kind> told;
        // The lambda holds `told` by reference, so the presenter is taken away again before the
        // round ends and the list is destroyed.
        user_notice::setPresenter([&](const user_notice::Notice& n) { told.append(n.kind); });
        {
            // Writes in the prefs folder fail with this errno until the block closes; reads still
            // work, as the comparison with `before` needs.
            const write_faults::FullDiskScope full(tmp.file(QStringLiteral("prefs")), c.err);
            EXPECT_NO_THROW(p.setInt(QStringLiteral("kept"), 2));
            EXPECT_NO_THROW(p.setStringList(QStringLiteral("new"), {QStringLiteral("2:255")}));
            EXPECT_NO_THROW(p.remove(QStringLiteral("gone")));
            EXPECT_EQ(tmp.read(QStringLiteral("prefs/preferences.json")), before);
            EXPECT_EQ(prefs::readInt(p, QStringLiteral("kept")), 2);
            EXPECT_EQ(prefs::readStringList(p, QStringLiteral("new")), QStringList{QStringLiteral("2:255")});
            EXPECT_FALSE(p.contains(QStringLiteral("gone")));
            // Three changes failed to reach the disk, yet a single notice is expected.
            EXPECT_EQ(told, QList<user_notice::Kind>{c.told});
        }
        // Each save writes the whole map, so this unrelated change also carries the new value, the
        // added list and the removal to disk.
        p.setBool(QStringLiteral("later"), true);
        Preferences reread(path());
        EXPECT_EQ(prefs::readInt(reread, QStringLiteral("kept")), 2);
        EXPECT_EQ(prefs::readStringList(reread, QStringLiteral("new")), QStringList{QStringLiteral("2:255")});
        EXPECT_FALSE(reread.contains(QStringLiteral("gone")));
        EXPECT_EQ(prefs::readBool(reread, QStringLiteral("later")), true);
        user_notice::setPresenter(nullptr);
        user_notice::resetForTesting();
    }
}

TEST_F(PreferencesTest, LoadedOnceUntilReload) {
    Preferences p(path());
    p.setInt(QStringLiteral("n"), 1);
    Preferences other(path());
    // The other store saves 2 to the same file, but `p` has loaded already and keeps answering 1
    // until reload() drops its memory and reads the file again.
    other.setInt(QStringLiteral("n"), 2);
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("n")), 1);
    p.reload();
    EXPECT_EQ(prefs::readInt(p, QStringLiteral("n")), 2);
}

}  // namespace
