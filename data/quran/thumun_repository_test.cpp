/*
 * Tests the thumn list at two levels: parse() directly, on a fixture and on broken JSON, and the
 * repository as a whole, with an asset bundle over a temporary folder. The repository tests write
 * the list under the default asset name, load it through init() and compare the answers by thumn
 * id. The states before a load and after a failed one are checked too, since callers may ask at
 * either time.
 */
#include "data/quran/thumun_repository.h"

#include "core/content/content_loader.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Reduces a list to its ids, so that one comparison checks both the choice of thumns and their
// order.
QList<int> ids(const QList<ThumunModel>& list) {
    QList<int> out;
    for (const ThumunModel& t : list) out.append(t.id);
    return out;
}

QList<ThumunModel> fixture() {
    return ThumunRepository::parse(
        QString::fromUtf8(fixtures::readSource(QStringLiteral("data/quran/thumun_fixture.json"))));
}

TEST(ThumunRepositoryTest, FieldsAndSurahNumbersFromNames) {
    const QList<ThumunModel> list = fixture();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].surahNumber, 3) << "\"آل عمران\" is an alias of surah 3";
    EXPECT_FALSE(list[1].surahNumber.has_value());
    EXPECT_FALSE(list[1].openingAyah.has_value()) << "an opening without its ayah is none";
    EXPECT_EQ(list[3].surahNumber, 34);
    EXPECT_EQ(list[2].openingAyah->ayah, 15);
}

TEST(ThumunRepositoryTest, MalformedRecordsFailTheLoad) {
    // The first four spoil a single field of an otherwise complete record: an ayah as text, a null
    // page, an id as text, and a naqza as text, which may be absent but not of another type. The
    // rest break the shape: an item that is no object, "thumuns" as an object, an array at the
    // root, and text cut short.
    const char* bad[] = {
        R"({"thumuns": [{"id": 1, "name": "x", "surah": "y", "page": 1, "hizb": 1, "quarter": 1, "juz": 1, "naqza": 1,
            "openingAyah": {"surah": 1, "ayah": "2"}}]})",
        R"({"thumuns": [{"id": 1, "name": "x", "surah": "y", "page": null, "hizb": 1, "quarter": 1, "juz": 1, "naqza": 1}]})",
        R"({"thumuns": [{"id": "1", "name": "x", "surah": "y", "page": 1, "hizb": 1, "quarter": 1, "juz": 1, "naqza": 1}]})",
        R"({"thumuns": [{"id": 1, "name": "x", "surah": "y", "page": 1, "hizb": 1, "quarter": 1, "juz": 1, "naqza": "1"}]})",
        R"({"thumuns": [7]})",
        R"({"thumuns": {}})",
        R"([1, 2])",
        R"({"thumuns": [)",
    };
    for (const char* json : bad)
        EXPECT_THROW(ThumunRepository::parse(QString::fromUtf8(json)), ContentFormatError) << json;
}

TEST(ThumunRepositoryTest, AnswersFromTheLoadedList) {
    TempDir dir;
    dir.write(QStringLiteral("assets/data/quran_thumun.json"),
              fixtures::readSource(QStringLiteral("data/quran/thumun_fixture.json")));
    AssetBundle bundle(dir.path());
    ThumunRepository repo(&bundle);
    // Before a load every answer is empty.
    EXPECT_TRUE(repo.allThumuns().isEmpty());
    EXPECT_TRUE(repo.firstThumnPerHizb().isEmpty());
    EXPECT_FALSE(repo.getInfoForAyah(3, 5).has_value());

    awaitTask(repo.init());
    EXPECT_EQ(ids(repo.allThumuns()), (QList<int>{9, 2, 3, 4}));
    // This ayah lies before the first opening, so the walk stops at once with nothing found.
    EXPECT_FALSE(repo.getInfoForAyah(2, 286).has_value());
    EXPECT_EQ(repo.getInfoForAyah(3, 1)->id, 9);
    EXPECT_EQ(repo.getInfoForAyah(3, 14)->id, 9) << "a thumn without an opening never stops the walk";
    EXPECT_EQ(repo.getInfoForAyah(3, 15)->id, 3);
    // No opening lies beyond this ayah, so the walk runs to the end of the list and the last
    // opening stands.
    EXPECT_EQ(repo.getInfoForAyah(114, 6)->id, 4);
    // The first in the file wins, even with a larger id.
    EXPECT_EQ(ids(repo.firstThumnPerHizb()), (QList<int>{9, 3, 4}));
    EXPECT_EQ(ids(repo.firstThumnPerJuz()), (QList<int>{9, 4}));
    EXPECT_EQ(ids(repo.firstThumnPerNaqza()), (QList<int>{9, 4}));
}

// The print's list numbers no naqza: the thumns load, and there is no naqza
// to go to.
TEST(ThumunRepositoryTest, AListWithoutNaqzaNumbersLoadsWithoutNaqzas) {
    TempDir dir;
    // The two records cover both ways of giving no number: the key left out and the key set to
    // null.
    dir.write(QStringLiteral("assets/data/quran_thumun.json"),
              R"({"thumuns": [{"id": 1, "name": "x", "surah": "y", "page": 1, "hizb": 1, "quarter": 1, "juz": 1},
                              {"id": 2, "name": "z", "surah": "y", "page": 2, "hizb": 1, "quarter": 1, "juz": 1, "naqza": null}]})");
    AssetBundle bundle(dir.path());
    ThumunRepository repo(&bundle);
    awaitTask(repo.init());
    ASSERT_EQ(repo.allThumuns().size(), 2);
    EXPECT_EQ(repo.allThumuns()[1].naqza, 0);
    // Both thumns are in hizb 1, so only the first is kept.
    EXPECT_EQ(ids(repo.firstThumnPerHizb()), (QList<int>{1}));
    EXPECT_TRUE(repo.firstThumnPerNaqza().isEmpty());
}

TEST(ThumunRepositoryTest, WithoutTheListInitFailsAndAnswersStayEmpty) {
    TempDir dir;
    AssetBundle bundle(dir.path());
    ThumunRepository repo(&bundle);
    // The folder is empty, so loading fails before a list is stored. The test accepts an exception
    // of any type.
    EXPECT_ANY_THROW(awaitTask(repo.init()));
    EXPECT_FALSE(repo.isLoaded());
    EXPECT_TRUE(repo.firstThumnPerJuz().isEmpty());
    EXPECT_FALSE(repo.getInfoForAyah(1, 1).has_value());
}

}  // namespace
