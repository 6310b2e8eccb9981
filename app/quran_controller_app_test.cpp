#include "app/test_support/assembled_app.h"

#include "core/services/study_text_scale.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// A returning user's profile: a last page, two saved pages among a damaged
// entry, a study text size chosen after an older tray level.
AssembledApp::Options returningReader() {
    AssembledApp::Options options;
    options.preferences = [](Preferences& p) {
        p.setInt(QStringLiteral("quran_last_page"), 77);
        p.setStringList(QString::fromLatin1(mushaf_bookmarks::kPagesKey), {"12", "x", "3"});
        p.setDouble(QStringLiteral("tafsir_reader_font_scale"), 0.9);
        p.setInt(QStringLiteral("ayah_tray_font_level"), 6);
        p.setBool(QString::fromLatin1(StudyTextScale::kChosenKey), true);
    };
    return options;
}

// The program's one reading position, looked up as every Quran screen
// looks it up, restores the saved page and moves over the shipped print;
// the page it rests on is counted in the reading statistics; bookmarks
// are read and written in the profile.
TEST(QuranControllerAppTest, ThePositionMovesOverTheShippedPrintAndCountsWhatIsRead) {
    AssembledApp app(returningReader());
    ASSERT_TRUE(app.untilHome());
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 0.93) << "the size chosen since outranks the older level";

    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<QuranController>());
    QuranController& quran = registry.find<QuranController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !quran.currentSurahName.value().isEmpty(); }, 15000));
    EXPECT_EQ(quran.currentPage.value(), 77);
    EXPECT_TRUE(quran.positionKnown());
    const QList<SurahModel> surahs = quran.surahs.value();
    ASSERT_EQ(surahs.size(), 114);
    EXPECT_EQ(quran.currentSurahName.value(), surahs[quran.currentSurahNumber.value() - 1].nameAr);

    // The print's last page is a page like any other.
    ASSERT_TRUE(awaitTask(quran.navigateToAyah(114, 1), 15000));
    EXPECT_EQ(quran.currentPage.value(), QuranController::kTotalPages);
    ASSERT_TRUE(quran.highlightedAyah.value());
    EXPECT_EQ(quran.highlightedAyah.value()->key(), QStringLiteral("114:1"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran.currentSurahNumber.value() == 114; }, 5000));
    EXPECT_EQ(quran.currentSurahName.value(), surahs[113].nameAr);
    EXPECT_EQ(prefs::readInt(Preferences::instance(), QStringLiteral("quran_last_page")), QuranController::kTotalPages);
    // No thumn list ships: the juz follows from where each juz begins.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran.currentJuz.value() == 30; }, 5000))
        << quran.currentJuz.value();
    EXPECT_EQ(awaitTask(quran.resolveChromeForLibyanPage(604), 5000), (MushafPageChrome{604, surahs[113].nameAr, 30}));

    // Only the page the position came to rest on counts as read.
    ReadingStatsRepository& stats = ReadingStatsRepository::instance();
    EXPECT_EQ(&stats, &registry.find<ReadingStatsRepository>());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return awaitTask(stats.getAllTimeTotalPages()) > 0; }, 3000));
    EXPECT_EQ(awaitTask(stats.getAllTimeTotalPages()), 1);
    EXPECT_EQ(awaitTask(stats.getCurrentStreak()), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(AppPaths::documents()).filePath(QStringLiteral("reading_stats.db"))));
    ASSERT_TRUE(awaitTask(quran.navigateToSurah(2), 15000));
    EXPECT_EQ(quran.currentPage.value(), 2);

    // A search result is shown on its page and stays lit while walked.
    awaitTask(quran.search(QString::fromUtf16(u"سليمان")), 30000);
    ASSERT_GE(quran.searchMatchCount.value(), 16);
    QList<SearchHit> hits;
    for (const VerseModel& v : quran.searchResults.value()) hits.append({v.surahNum, v.ayahNum});
    ASSERT_TRUE(awaitTask(quran.openSearchResult(hits, 0, QString::fromUtf16(u"سليمان")), 5000));
    const MushafAyahRegionRef first = awaitTask(quran.ayahRegion(hits[0].surah, hits[0].ayah));
    EXPECT_EQ(quran.currentPage.value(), first->startPage());
    awaitTask(quran.stepSearchCursor(1), 5000);
    EXPECT_EQ(quran.searchCursor.value()->index, 1);
    EXPECT_EQ(quran.highlightedAyah.value()->key(), MushafAyahRegion::keyOf(hits[1].surah, hits[1].ayah));
    quran.dismissSearchCursor();
    EXPECT_FALSE(quran.highlightedAyah.value());

    // Saved pages and ayahs in the profile; saving an ayah saves its page.
    EXPECT_EQ(MushafPageBookmarks::sorted(), (QList<int>{3, 12}));
    AyahBookmarkStore& ayahs = registry.find<AyahBookmarkStore>();
    ayahs.reload();
    const int revision = mushafPageBookmarksRevision().value();
    EXPECT_TRUE(ayahs.toggle(114, 1, QuranController::kTotalPages));
    EXPECT_EQ(prefs::readStringList(Preferences::instance(), QString::fromLatin1(mushaf_bookmarks::kAyahsKey)),
              QStringList{"114:1"});
    EXPECT_EQ(MushafPageBookmarks::sorted(), (QList<int>{3, 12, 604}));
    EXPECT_EQ(mushafPageBookmarksRevision().value(), revision + 2);
}

}  // namespace
