#include "app/test_support/assembled_app.h"

#include "data/quran/quran_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/quran/thumun_repository.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// The running program reads the shipped Quran text through the registry,
// copies it into the databases folder and marks the copy as current.
TEST(QuranDataAppTest, TheRegistryReadsTheShippedText) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    QuranRepository& quran = Registry::instance().find<QuranRepository>();

    const std::optional<VerseModel> first = awaitTask(quran.getVerse(1, 1));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->textAr.endsWith(QString::fromUtf16(u"\u00A0\u0661"))) << "the print's ayah number closes the text";
    EXPECT_EQ(first->kfgqpcPage, 1);
    EXPECT_EQ(awaitTask(quran.getAllVerses())->size(), 6214);
    const QList<SurahModel> surahs = awaitTask(quran.getAllSurahs());
    ASSERT_EQ(surahs.size(), 114);
    EXPECT_EQ(surahs[1].ayahCount, 285);
    EXPECT_FALSE(surahs[1].isMakki());
    EXPECT_EQ(awaitTask(quran.getAllJuzStarts()).size(), 30);
    EXPECT_EQ(awaitTask(quran.pageCount()), 604);
    EXPECT_TRUE(QFileInfo::exists(QDir(Sqlite::databasesPath()).filePath(QStringLiteral("quran.db"))));
    EXPECT_EQ(Preferences::instance().getInt(QStringLiteral("quran_db_asset_version")), 3);

    // No thumn list ships: the divisions load nothing and answer none.
    ThumunRepository& thumuns = Registry::instance().find<ThumunRepository>();
    EXPECT_ANY_THROW(awaitTask(thumuns.init()));
    EXPECT_FALSE(thumuns.getInfoForAyah(2, 1).has_value());

    EXPECT_EQ(awaitTask(QuranTranslationRepository::instance().getTranslation(112, 1)),
              QStringLiteral("Say: He is Allah, the One!"));
    EXPECT_EQ(QuranTranslationRepository::instance().meta()->name, QStringLiteral("Pickthall"));
}

}  // namespace
