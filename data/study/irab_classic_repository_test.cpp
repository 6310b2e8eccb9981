/*
 * Runs the classical i'rab repository against a small fixture database, with one temporary folder
 * as the asset bundle and another as the documents folder. Each test ships an asset, or leaves it
 * out, then asks for ayahs and checks the answer along with the copied files or the reported
 * problem. A new repository object stands for a new run, because an open handle or a failed open
 * lives in the object while the copy lives in the folder.
 */
#include "data/study/irab_classic_repository.h"

#include "platform/assets/asset_bundle.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

class IrabClassicTest : public ::testing::Test {
protected:
    void SetUp() override { AssetBundle::setRootFolder(m_assets.path()); }
    // The bundle root is global state, so it is reset to keep later tests from reading this
    // fixture's folder.
    void TearDown() override { AssetBundle::setRootFolder({}); }
    // Builds the asset afresh, removing an earlier one first, so a test can ship twice. The extra
    // SQL runs after the fixture's and can change its rows.
    void ship(const QByteArray& extraSql = {}) {
        const QString asset = m_assets.file(QLatin1String(IrabClassicRepository::kAsset));
        QFile::remove(asset);
        QDir().mkpath(QFileInfo(asset).path());
        fixtures::buildDatabase(asset,
                                fixtures::readSource(QStringLiteral("data/study/irab_full_fixture.sql")) + extraSql);
    }
    QString copied(const char* name) const { return m_documents.file(QLatin1String(name)); }

    TempDir m_assets;
    TempDir m_documents;
};

TEST_F(IrabClassicTest, FollowsOneReferenceToAnotherAyah) {
    ship();
    IrabClassicRepository irab(m_documents.path());
    const struct {
        // Fixture rows carry Hafs numbers, one higher than the mushaf's in these cases from 2 on:
        // mushaf 2:2 reads Hafs row 3.
        int ayah;  // mushaf 2:n
        std::optional<QString> text;
    } cases[] = {
        {1, QStringLiteral("نص واحد")},  // two Hafs ayahs with one text: once
        {2, QStringLiteral("نص الثالثة")},
        {13, QStringLiteral("⟵ إعراب هذه الآية مماثل للآية 11:\n\nإعراب الثانية عشرة")},
        {14, QStringLiteral("ينظر الآية 15 نفسها")},  // its own number: not followed
        {15, QStringLiteral("راجع الآية 99")},        // nothing there: the reference itself
        {16, std::nullopt},
        {17, QStringLiteral("⟵ إعراب هذه الآية مماثل للآية 13:\n\nانظر إعراب الآية «١٢»")},  // one step only
        {40, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(awaitTask(irab.getIrab(2, c.ayah)), c.text) << "2:" << c.ayah;
    EXPECT_TRUE(QFile::exists(copied(IrabClassicRepository::kFileName)));
    QFile marker(copied(IrabClassicRepository::kMarker));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("1"));
}

// The copy is made again only when the database or its marker is missing.
TEST_F(IrabClassicTest, ADeletedMarkerBringsAFreshCopy) {
    ship();
    EXPECT_EQ(awaitTask(IrabClassicRepository(m_documents.path()).getIrab(2, 2)), QStringLiteral("نص الثالثة"));
    // Changes Hafs row 3, the one behind mushaf 2:2, so the answer tells whether the old or the
    // new copy was read.
    ship("UPDATE irab SET text = 'نص جديد' WHERE ayah = 3;");
    EXPECT_EQ(awaitTask(IrabClassicRepository(m_documents.path()).getIrab(2, 2)), QStringLiteral("نص الثالثة"))
        << "a marked copy is kept";
    QFile::remove(copied(IrabClassicRepository::kMarker));
    EXPECT_EQ(awaitTask(IrabClassicRepository(m_documents.path()).getIrab(2, 2)), QStringLiteral("نص جديد"));
}

TEST_F(IrabClassicTest, WithoutTheShippedFileItSaysSoAndStaysClosed) {
    IrabClassicRepository irab(m_documents.path());
    EXPECT_FALSE(awaitTask(irab.getIrab(2, 2)).has_value());
    // Asked only after a call, since the failed open is what sets the flag.
    EXPECT_TRUE(irab.isMissing());
    ASSERT_TRUE(irab.problem().has_value());
    EXPECT_TRUE(irab.problem()->contains(QLatin1String(IrabClassicRepository::kAsset)));
    ship();
    EXPECT_FALSE(awaitTask(irab.getIrab(2, 2)).has_value()) << "no second attempt in the run";
    EXPECT_FALSE(QFile::exists(copied(IrabClassicRepository::kFileName)));
}

// A shipped file or a kept copy that is not the i'rab database (not one at
// all, or another database) is no i'rab for the ayah: the books count as
// not installed.
TEST_F(IrabClassicTest, AFileThatIsNotTheIrabDatabaseCountsAsNotInstalled) {
    const struct {
        const char* file;
        std::function<void(const QString& asset)> lay;
    } files[] = {
        {"a shipped file that is not a database",
         [](const QString& asset) {
             QDir().mkpath(QFileInfo(asset).path());
             QFile f(asset);
             // A failed ASSERT here leaves only the lambda; the loop below still goes on.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(9000, 'x'));
         }},
        {"a shipped database of other tables",
         [](const QString& asset) {
             QDir().mkpath(QFileInfo(asset).path());
             fixtures::buildDatabase(asset, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);");
         }},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        // The copy and its marker are written before the content is checked, so with a shared
        // folder the second case would reuse the first case's file.
        TempDir documents;
        const QString asset = m_assets.file(QLatin1String(IrabClassicRepository::kAsset));
        QFile::remove(asset);
        f.lay(asset);
        IrabClassicRepository irab(documents.path());
        EXPECT_FALSE(awaitTask(irab.getIrab(2, 2)).has_value());
        EXPECT_TRUE(irab.isMissing());
        EXPECT_TRUE(irab.problem().has_value());
    }
}

}  // namespace
