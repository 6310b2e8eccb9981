#include "platform/paths/app_paths.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QFileInfo>

namespace {

class AppPathsTest : public ::testing::Test {
protected:
    void TearDown() override { AppPaths::reset(); }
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
    EXPECT_EQ(AppPaths::temporary(), tmp.file(QStringLiteral("tmp")));

    AppPaths::setOverride(AppPaths::Kind::documents, {});
    EXPECT_EQ(AppPaths::documents(), tmp.file(QStringLiteral("documents")));
}

TEST_F(AppPathsTest, DefaultsFollowThePlatformFolders) {
    EXPECT_EQ(AppPaths::defaultPath(AppPaths::Kind::temporary), QDir::tempPath() + QStringLiteral("/Sabelune"));
    EXPECT_TRUE(AppPaths::defaultPath(AppPaths::Kind::documents).endsWith(QStringLiteral("/Sabelune")));
    EXPECT_NE(AppPaths::defaultPath(AppPaths::Kind::documents),
              AppPaths::defaultPath(AppPaths::Kind::applicationSupport));
}

}  // namespace
