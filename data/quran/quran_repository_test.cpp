#include "data/quran/quran_repository.h"

#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class QuranRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::buildDatabaseFromFile(dir.file("quran.db"), QStringLiteral("data/quran/quran_fixture.sql"));
        db = SqliteDatabase::open(dir.file("quran.db"));
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        repo = makeRepository();
    }
    void TearDown() override {
        repo.reset();
        db->close();
    }

    // The opener waits a moment, so that callers overlap as they do when the
    // shipped file is copied first.
    // The coroutine is a member, not the lambda: a lambda's captures live in
    // the repository's opener, which may be gone before the open ends.
    std::unique_ptr<QuranRepository> makeRepository() {
        return std::make_unique<QuranRepository>([this](bool force) { return openFixture(force); }, prefs.get());
    }
    QCoro::Task<DatabasePtr> openFixture(bool force) {
        forced.append(force);
        co_await QCoro::sleepFor(5ms);
        if (failOpens > 0) {
            --failOpens;
            throw SqliteError(QStringLiteral("unable to open database file"));
        }
        // A copy: GCC moves from a named member in co_return.
        co_return DatabasePtr(db);
    }

    TempDir dir;
    DatabasePtr db;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<QuranRepository> repo;
    QList<bool> forced;
    int failOpens = 0;
};

TEST_F(QuranRepositoryTest, CopiesAfreshBelowTheShippedVersionOnly) {
    struct Case {
        std::optional<int> stored;
        bool force;
    };
    prefs->setString(QStringLiteral("quran_db_asset_version"), QStringLiteral("5"));
    ASSERT_TRUE(awaitTask(repo->getSurah(1)).has_value()) << "a value of another type counts as absent";
    EXPECT_EQ(forced, QList<bool>{true});
    for (const Case c : {Case{std::nullopt, true}, Case{4, true}, Case{5, false}, Case{6, false}}) {
        if (c.stored)
            prefs->setInt(QStringLiteral("quran_db_asset_version"), *c.stored);
        else
            prefs->remove(QStringLiteral("quran_db_asset_version"));
        forced.clear();
        repo = makeRepository();
        ASSERT_TRUE(awaitTask(repo->getSurah(1)).has_value());
        EXPECT_EQ(forced, QList<bool>{c.force}) << c.stored.value_or(-1);
        EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("quran_db_asset_version")), std::max(5, c.stored.value_or(0)));
    }
}

TEST_F(QuranRepositoryTest, AnOpenThatEndsAfterTheRepositoryIsGoneTouchesNothingOfIt) {
    // A caller still waiting keeps the shared open running after the
    // repository is destroyed; when it ends it must not write through the
    // dead repository (its preferences pointer included).
    prefs->remove(QStringLiteral("quran_db_asset_version"));
    auto waiting = repo->getSurah(1);
    ASSERT_EQ(forced, QList<bool>{true});
    repo.reset();
    EXPECT_TRUE(awaitTask(std::move(waiting)).has_value());
    EXPECT_FALSE(prefs::readInt(*prefs, QStringLiteral("quran_db_asset_version")).has_value());
}

TEST_F(QuranRepositoryTest, AFailedOpenIsForcedAgainAndCachesNothing) {
    prefs->setInt(QStringLiteral("quran_db_asset_version"), 2);
    failOpens = 2;
    EXPECT_TRUE(awaitTask(repo->getAllSurahs()).isEmpty());
    EXPECT_TRUE(awaitTask(repo->getVersesBySurah(1))->isEmpty());
    // The version stays, so every open forces the copy until one works.
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("quran_db_asset_version")), 2);
    EXPECT_EQ(awaitTask(repo->getVersesBySurah(1))->size(), 3);
    EXPECT_EQ(forced, (QList<bool>{true, true, true}));
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("quran_db_asset_version")), 5);
}

// The captions come from the verse texts; a failed read reaches the caller
// and leaves nothing behind, so the next call reads again.
TEST_F(QuranRepositoryTest, TabCaptionsAreReadFromTheText) {
    failOpens = 1;
    EXPECT_ANY_THROW(awaitTask(repo->getFahrasTabLabels()));
    const FahrasTabLabels labels = awaitTask(repo->getFahrasTabLabels());
    // The fixture spells none of the five words on its own.
    EXPECT_EQ(labels,
              (FahrasTabLabels{QString::fromUtf16(u"سورة"), QString::fromUtf16(u"نقزة"), QString::fromUtf16(u"جزء"),
                               QString::fromUtf16(u"حزب"), QString::fromUtf16(u"ثمن")}));
}

TEST_F(QuranRepositoryTest, ConcurrentCallersShareOneOpenAndOneSurahQuery) {
    testing_support::Running<VerseList> a(repo->getVersesBySurah(2));
    testing_support::Running<VerseList> b(repo->getVersesBySurah(2));
    const VerseList first = a.wait();
    const VerseList second = b.wait();
    EXPECT_EQ(forced.size(), 1);
    EXPECT_EQ(first.get(), second.get());
    ASSERT_EQ(first->size(), 5);
    EXPECT_EQ(first->at(4).kfgqpcPage, 4);
    // Cached: the same list again.
    EXPECT_EQ(awaitTask(repo->getVersesBySurah(2)).get(), first.get());
}

TEST_F(QuranRepositoryTest, AnEmptySurahIsAskedAgain) {
    EXPECT_TRUE(awaitTask(repo->getVersesBySurah(115))->isEmpty());
    db->execute(QStringLiteral("INSERT INTO verses VALUES (115, 1, 'نص', 9, NULL, NULL)"));
    EXPECT_EQ(awaitTask(repo->getVersesBySurah(115))->size(), 1);
}

TEST_F(QuranRepositoryTest, RowsBecomeModels) {
    const QList<SurahModel> surahs = awaitTask(repo->getAllSurahs());
    ASSERT_EQ(surahs.size(), 4);
    EXPECT_TRUE(surahs[0].isMakki()) << "a missing revelation type counts as Makki";
    EXPECT_EQ(surahs[0].revelationLabel(), QStringLiteral("مكية"));
    EXPECT_EQ(surahs[1].revelationLabel(), QStringLiteral("مدنية"));
    EXPECT_EQ(surahs[3].nameAr, QStringLiteral("الشورى"));
    EXPECT_EQ(surahNameAsPrinted(41, QStringLiteral("الشوري")), QStringLiteral("الشوري"));
    EXPECT_EQ(surahNameAsPrinted(42, QStringLiteral("الشورى")), QStringLiteral("الشورى"));

    const VerseList all = awaitTask(repo->getAllVerses());
    ASSERT_EQ(all->size(), 11);
    EXPECT_FALSE(all->first().kfgqpcPage.has_value()) << "the whole list is read without pages";
    EXPECT_EQ(awaitTask(repo->getAllVerses()).get(), all.get());
    EXPECT_EQ(awaitTask(repo->getVerse(2, 5))->kfgqpcPage, 4);
    EXPECT_FALSE(awaitTask(repo->getVerse(2, 6)).has_value());
    EXPECT_EQ(awaitTask(repo->pageCount()), 5);
}

TEST_F(QuranRepositoryTest, AValueOfTheWrongTypeFailsTheWholeQuery) {
    db->execute(QStringLiteral("UPDATE surahs SET ayah_count = 'many' WHERE num = 3"));
    db->execute(QStringLiteral("UPDATE verses SET line_end = 'x' WHERE surah_num = 3 AND ayah_num = 2"));
    EXPECT_TRUE(awaitTask(repo->getAllSurahs()).isEmpty());
    EXPECT_TRUE(awaitTask(repo->getVersesBySurah(3))->isEmpty());
    EXPECT_EQ(awaitTask(repo->getVersesBySurah(1))->size(), 3);
}

TEST_F(QuranRepositoryTest, SurahsStartInTheJuzOfTheirFirstAyah) {
    const QMap<int, int> map = awaitTask(repo->getSurahStartJuzMapFromTable());
    // Surah 2 starts before juz 2's row (2:3): still juz 1; surah 42 opens juz 3.
    EXPECT_EQ(map, (QMap<int, int>{{1, 1}, {2, 1}, {3, 2}, {42, 3}}));
    db->execute(QStringLiteral("DELETE FROM juzs"));
    EXPECT_TRUE(awaitTask(repo->getSurahStartJuzMapFromTable()).isEmpty());
}

TEST_F(QuranRepositoryTest, ThumnOpeningsResolveInOrder) {
    const auto thumn = [](QString name, std::optional<int> surahNumber, int page,
                          std::optional<ThumunAyahRef> opening = std::nullopt) {
        ThumunModel t;
        t.name = std::move(name);
        t.surah = QStringLiteral("الثانية");
        t.surahNumber = surahNumber;
        t.page = page;
        t.openingAyah = opening;
        return t;
    };
    const auto ayahOf = [this](ThumunModel t) {
        const auto v = awaitTask(repo->resolveThumnOpeningVerse(std::move(t)));
        return v ? v->ayahNum : 0;
    };
    // A stored opening that exists wins.
    EXPECT_EQ(ayahOf(thumn(QStringLiteral("خاتمة"), 2, 1, ThumunAyahRef{2, 4})), 4);
    // One that does not exist falls back to the text; candidates on the
    // thumn's page come first.
    EXPECT_EQ(ayahOf(thumn(QStringLiteral("مفتاح الباب"), 2, 3, ThumunAyahRef{2, 99})), 3);
    EXPECT_EQ(ayahOf(thumn(QStringLiteral("مفتاح الباب"), 2, 9)), 2);
    // 20 characters that occur nowhere, whose first 14 do.
    EXPECT_EQ(ayahOf(thumn(QStringLiteral("مِفْتَاحُ ٱلْبَابِ ٱلْأَوَّلِ غَيْرُهُ"), 2, 3)), 3);
    // A one-letter name goes to the page rule.
    EXPECT_EQ(ayahOf(thumn(QStringLiteral("م"), 2, 3)), 3);
    // No surah number and a name outside the aliases: none.
    ThumunModel unknown = thumn(QStringLiteral("مفتاح"), std::nullopt, 3);
    EXPECT_EQ(ayahOf(unknown), 0);
    // Nothing on the page, and the text matches no verse: none.
    EXPECT_EQ(ayahOf(thumn(QStringLiteral("لا يوجد هذا"), 2, 9)), 0);
}

TEST(QuranTextMatchTest, NormalisesForMatching) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"ٱلْحَمْدُ\u00A0لِلَّهِ", u"الحمدلله"},
        {u"۞ إِنَّ\u06DE\u200F", u"ان"},
        {u"مُوسَىٰ وَعِيسَىٰٓ", u"موسيوعيسي"},
        {u"شَيْءٍ مُؤْمِنَةٌ", u"شيمومنه"},
        {u"ABC\u0640\u2066x\u2069\uFEFF", u"abcx"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(QuranRepository::normalizeThumnTextForMatch(QString::fromUtf16(in)), QString::fromUtf16(out));
}

TEST_F(QuranRepositoryTest, LastPageIsKeptInThePreferences) {
    EXPECT_FALSE(repo->getSavedPage().has_value());
    repo->saveLastPage(77);
    EXPECT_EQ(repo->getSavedPage(), 77);
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("quran_last_page")), 77);
}

}  // namespace
