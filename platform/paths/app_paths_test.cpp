/*
 * Checks the folder lookup and the two deleting functions against real folders, links and file
 * times on disk. Every test uses the fixture, whose TearDown() clears the redirections because
 * they live in process-wide state and would carry over into the next test. The default paths are
 * compared as text only, except in the last test, which changes HOME and creates folders there.
 * Links to data outside the swept or removed tree show that neither deleting function follows
 * them.
 */
#include "platform/paths/app_paths.h"

#include "platform/base/errors.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QPair>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

class AppPathsTest : public ::testing::Test {
protected:
    void TearDown() override { AppPaths::reset(); }
    // GoogleTest builds a new fixture for each test, so each has its own TempDir.
    TempDir tmp;
};

TEST_F(AppPathsTest, RootPutsEveryKindInItsOwnCreatedFolder) {
    AppPaths::setRoot(tmp.path());
    const QStringList all{AppPaths::documents(), AppPaths::applicationSupport(), AppPaths::temporary(),
                          AppPaths::cache()};
    for (const QString& p : all) {
        EXPECT_TRUE(p.startsWith(tmp.path() + QLatin1Char('/'))) << p.toStdString();
        EXPECT_TRUE(QFileInfo(p).isDir()) << p.toStdString();
    }
    // Four distinct folders: nothing written to one kind can shadow another.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 4);
}

TEST_F(AppPathsTest, OverrideWinsOverRootAndIsCreatedWithParents) {
    AppPaths::setRoot(tmp.path());
    const QString docs = tmp.file(QStringLiteral("elsewhere/deep/docs"));
    AppPaths::setOverride(AppPaths::Kind::documents, docs);
    EXPECT_EQ(AppPaths::documents(), docs);
    EXPECT_TRUE(QFileInfo(docs).isDir());
    // The root still serves the kinds without an override.
    EXPECT_EQ(AppPaths::temporary(), tmp.file(QStringLiteral("tmp")));

    // An empty override counts as none, so documents falls back to the root rather than to the
    // platform's folder.
    AppPaths::setOverride(AppPaths::Kind::documents, {});
    EXPECT_EQ(AppPaths::documents(), tmp.file(QStringLiteral("documents")));
}

TEST_F(AppPathsTest, DefaultsFollowThePlatformFolders) {
    // The temporary folder is the user's own, not the machine-wide one.
    EXPECT_EQ(AppPaths::defaultPath(AppPaths::Kind::temporary),
              AppPaths::defaultPath(AppPaths::Kind::cache) + QStringLiteral("/tmp"));
    EXPECT_FALSE(AppPaths::defaultPath(AppPaths::Kind::temporary).startsWith(QDir::tempPath() + QLatin1Char('/')));
    EXPECT_TRUE(AppPaths::defaultPath(AppPaths::Kind::documents).endsWith(QStringLiteral("/Sabelune")));
    EXPECT_NE(AppPaths::defaultPath(AppPaths::Kind::documents),
              AppPaths::defaultPath(AppPaths::Kind::applicationSupport));
}

#ifdef Q_OS_UNIX
TEST_F(AppPathsTest, TemporaryFolderIsPrivateAndNeverALink) {
    AppPaths::setRoot(tmp.path());
    const QString own = AppPaths::temporary();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A link planted in its place is refused, not followed.
    const QString victim = tmp.file(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(victim));
    // The folder has to go first, because QFile::link does not replace an existing name.
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(victim, own));
    // mkpath is content with a link to a folder, so the throw comes from the lstat check in
    // makePrivate().
    EXPECT_THROW(AppPaths::temporary(), FileSystemError);
}
#endif

TEST_F(AppPathsTest, RemoveTreeNeverFollowsLinks) {
    const QString outside = tmp.write(QStringLiteral("outside/keep.txt"), "mine");
    const QString tree = tmp.file(QStringLiteral("tree"));
    tmp.write(QStringLiteral("tree/sub/file.txt"), "x");
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("outside")), tree + QStringLiteral("/sub/linked_dir")));
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/linked_file")));
    // The tree's root itself a link: only the link goes.
    const QString rootLink = tmp.file(QStringLiteral("root_link"));
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("outside")), rootLink));

    EXPECT_TRUE(AppPaths::removeTree(tree));
    EXPECT_TRUE(AppPaths::removeTree(rootLink));
    EXPECT_TRUE(AppPaths::removeTree(tmp.file(QStringLiteral("never_there"))));
    EXPECT_FALSE(QFileInfo::exists(tree));
    // isSymLink asks about the link itself, not its target, which still exists.
    EXPECT_FALSE(QFileInfo(rootLink).isSymLink());
    EXPECT_EQ(tmp.read(QStringLiteral("outside/keep.txt")), QByteArray("mine"));
}

TEST_F(AppPathsTest, StalePartFilesOfOurOwnAreSwept) {
    // `stale` sets the file's time an hour back; `removed` is what the sweep must do with it.
    struct Case {
        const char* name;
        bool stale;
        bool removed;
    };
    const Case cases[] = {
        {"tawkit.db.part1734200000000000", true, true},
        {"databases/tawkit.db.part", true, true},
        {"preferences.json.part", true, true},
        {"deep/a/b/voice.mp3.part", true, true},
        // A resumable download's part and its record stay; a record alone
        // does not spare another part of the same stem.
        {"quran_audio/r1/002.mp3.part", true, false},
        {"quran_audio/r1/002.mp3.part.meta", true, false},
        {"quran_audio/r1/003.mp3.part", true, true},
        {"quran_audio/r1/002.json.part", true, true},
        {"tawkit.db.part1734200000000001", false, false},  // a write going on now
        {"tawkit.db", true, false},
        {"notes.part.txt", true, false},
        {"department", true, false},
        {"x.partial", true, false},
    };
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const Case& c : cases) {
        const QString path = tmp.write(QString::fromLatin1(c.name), "bytes");
        // Aged after the bytes are written, as writing would set the time to now; setFileTime
        // needs an open file.
        if (c.stale) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    // A link to a part file elsewhere, and a linked folder holding one, stay.
    TempDir elsewhere;
    const QString foreign = elsewhere.write(QStringLiteral("their.db.part"), "theirs");
    ASSERT_TRUE(QFile::link(foreign, tmp.file(QStringLiteral("link.part"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), tmp.file(QStringLiteral("linked_folder"))));
    {
        // The target is aged too: the sweep would read its time through the link, so a fresh one
        // would be spared by age and prove nothing about links.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // The cutoff is 60 s back: files aged by 3600 s are candidates and the fresh one is not. Six
    // rows have `removed` set; entering the linked folder would make it seven.
    EXPECT_EQ(AppPaths::sweepStalePartFiles({tmp.path()}, QDateTime::currentDateTimeUtc().addSecs(-60)), 6);
    for (const Case& c : cases) {
        EXPECT_EQ(QFileInfo::exists(tmp.file(QString::fromLatin1(c.name))), !c.removed) << c.name;
    }
    EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("link.part"))).isSymLink());
    EXPECT_EQ(elsewhere.read(QStringLiteral("their.db.part")), QByteArray("theirs"));
}

#ifdef Q_OS_LINUX
// A home folder whose name is not UTF-8 is used as it is, not replaced by a
// look-alike with U+FFFD in it.
TEST_F(AppPathsTest, HomeFolderWithNonUtf8NameIsUsedAsGiven) {
    // Bytes FF and FE occur in no valid UTF-8, so this name does not survive the round trip
    // through QString.
    const QByteArray home = QFile::encodeName(tmp.path()) + QByteArray("/nonutf_\xff\xfe");
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    const QByteArray savedHome = qgetenv("HOME");
    // An absolute XDG value is taken before HOME, so the three are cleared for the test and kept
    // for later.
    QList<QPair<QByteArray, QByteArray>> savedXdg;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        savedXdg.append({v, qgetenv(v)});
        qunsetenv(v);
    }
    qputenv("HOME", home);

    // With no root or override set, both calls reach defaultPath() and so the HOME set above.
    const QString support = AppPaths::applicationSupport();
    const QString documents = AppPaths::documents();
    QFile f(support + QStringLiteral("/preferences.json"));
    const bool written = f.open(QIODevice::WriteOnly) && f.write("{}") == 2;
    f.close();

    // Put back as soon as the folders have been used, so that later tests see the real HOME.
    qputenv("HOME", savedHome);
    for (const auto& [name, value] : savedXdg) {
        // qgetenv gives an empty value for an unset variable, which then stays unset.
        if (!value.isEmpty()) qputenv(name.constData(), value);
    }
    EXPECT_TRUE(written) << support.toStdString();
    struct stat st {};
    // Asked with the raw bytes, not through Qt, so only the true folder can answer.
    EXPECT_EQ(::stat((home + "/.config/Sabelune/preferences.json").constData(), &st), 0);
    EXPECT_EQ(::stat((home + "/.local/share/Sabelune").constData(), &st), 0) << documents.toStdString();
    // The path goes through /proc/self/fd instead, so it holds no replacement character.
    EXPECT_FALSE(support.contains(QChar(0xFFFD)));
    // The temporary folder cannot name it either.
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(home.toStdString()), ec);
}
#endif

}  // namespace
