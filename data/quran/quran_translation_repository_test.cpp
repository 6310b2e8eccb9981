/*
 * Runs the repository against a temporary asset folder, a real preferences file and packs held in
 * memory. Each test gets fresh copies of these, edits the files or the pack list, and drives the
 * lookups to completion with awaitTask(). The fake's log of surah reads makes the cache visible: a
 * lookup that adds nothing to it was answered from memory. Restoring a stored choice is tested by
 * building a second repository over the same preferences.
 */
#include "data/quran/quran_translation_repository.h"

#include "core/content/content_loader.h"
#include "platform/compress/compression.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Installed packs held in memory; surah files are Brotli JSON as shipped.
class FakePacks : public LibraryPacks {
public:
    QList<LibraryPackInfo> packs;
    QHash<QString, QHash<int, QByteArray>> files;  // folder -> surah -> bytes
    // Surahs asked for, in order, including those without a file.
    QList<int> reads;

    QList<LibraryPackInfo> installed(LibraryPackKind) override { return packs; }
    // The prefix must match the one addSurah() writes under, or surahBytes() would not find the
    // file.
    QString folderOf(LibraryPackKind, const QString& id) override { return QStringLiteral("/packs/") + id; }
    std::optional<QByteArray> surahBytes(const QString& folder, int surah) override {
        reads.append(surah);
        const auto it = files.value(folder).constFind(surah);
        if (it == files.value(folder).cend()) return std::nullopt;
        return *it;
    }

    void addSurah(const QString& id, int surah, const QJsonArray& ayahs) {
        files[QStringLiteral("/packs/") + id][surah] =
            Compression::brotliEncode(QJsonDocument(ayahs).toJson(QJsonDocument::Compact));
    }
};

class QuranTranslationRepositoryTest : public ::testing::Test {
protected:
    // The files can be written after repo exists, because its constructor stores its arguments and
    // reads nothing.
    void SetUp() override {
        dir.write(QStringLiteral("assets/data/quran_translation_en.json"),
                  fixtures::readSource(QStringLiteral("data/quran/translation_fixture.json")));
        dir.write(QStringLiteral("assets/data/quran_hafs_alignment.json"),
                  fixtures::readSource(QStringLiteral("data/quran/alignment_fixture.json")));
        // Three cases for isRtl(): a right-to-left language, a left-to-right one, and no language
        // at all.
        packs->packs = {{QStringLiteral("fa1"), QStringLiteral("Persian"), QStringLiteral("fa")},
                        {QStringLiteral("de1"), QStringLiteral("German"), QStringLiteral("de")},
                        {QStringLiteral("x"), QStringLiteral("x"), std::nullopt}};
    }
    std::optional<QString> hafs(int surah, QList<int> ayahs) {
        return awaitTask(repo->getTranslationForHafsAyahs(surah, std::move(ayahs)));
    }
    // Each call gives a repository that has loaded and restored nothing yet, over the same packs,
    // preferences and assets, much like a restart of the app.
    std::unique_ptr<QuranTranslationRepository> make() {
        return std::make_unique<QuranTranslationRepository>(packs, &prefs, &bundle);
    }

    // The order of these members matters. The bundle and the preferences take their paths from
    // dir, and make() uses all of them for repo; destruction runs backwards, so repo goes before
    // the objects it holds plain pointers to.
    TempDir dir;
    AssetBundle bundle{dir.path()};
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    std::shared_ptr<FakePacks> packs = std::make_shared<FakePacks>();
    std::unique_ptr<QuranTranslationRepository> repo = make();
};

TEST_F(QuranTranslationRepositoryTest, JoinsTheShippedTextsOfHafsAyahs) {
    EXPECT_FALSE(repo->meta().has_value()) << "no meta before the file is read";
    EXPECT_EQ(hafs(2, {1, 2}), QStringLiteral("one\n\ntwo, replaced"));
    EXPECT_EQ(hafs(2, {3, 1}), QStringLiteral("one")) << "a blank text is left out";
    // With no text left the result is none, not an empty string.
    EXPECT_FALSE(hafs(2, {3, 9}).has_value());
    // Mushaf ayahs reach their Hafs ayahs through the alignment file: 1:1
    // covers Hafs 1:1 and 1:2, 2:1 only Hafs 2:1 (the fixed tables would
    // add 2:2), and an ayah it does not know has no text.
    EXPECT_EQ(awaitTask(repo->getTranslation(1, 1)), QStringLiteral("basmala line\n\nfirst line"));
    EXPECT_EQ(awaitTask(repo->getTranslation(2, 1)), QStringLiteral("one"));
    EXPECT_EQ(awaitTask(repo->getTranslation(2, 2)), QStringLiteral("two, replaced"));
    EXPECT_FALSE(awaitTask(repo->getTranslation(3, 1)).has_value());
    // The lookups above have loaded the asset, so its name is now known.
    EXPECT_EQ(repo->meta()->name, QStringLiteral("Test English"));
    EXPECT_FALSE(repo->isRtl());
}

TEST_F(QuranTranslationRepositoryTest, AFailedLoadReachesTheCallerAndIsTriedAgain) {
    QFile::remove(dir.file(QStringLiteral("assets/data/quran_translation_en.json")));
    // Here the file is absent, while the next attempt finds one of the wrong shape. Each failure
    // has to clear the shared load, or the last lookup would get the old error again.
    EXPECT_ANY_THROW(hafs(2, {1}));
    // The author is a number, which is refused although the repository does not keep that field.
    dir.write(QStringLiteral("assets/data/quran_translation_en.json"), R"({"meta": {"author": 3}, "ayahs": []})");
    EXPECT_THROW(hafs(2, {1}), ContentFormatError);
    dir.write(QStringLiteral("assets/data/quran_translation_en.json"),
              fixtures::readSource(QStringLiteral("data/quran/translation_fixture.json")));
    EXPECT_EQ(hafs(2, {1}), QStringLiteral("one"));
}

// Without its alignment the shipped text is not used at all.
TEST_F(QuranTranslationRepositoryTest, AMissingAlignmentFailsTheLoad) {
    const QString alignment = dir.file(QStringLiteral("assets/data/quran_hafs_alignment.json"));
    QFile::remove(alignment);
    EXPECT_ANY_THROW(awaitTask(repo->getTranslation(1, 1)));
    // meta() reads the shipped text's own entry, so none here shows that the text was not stored
    // on its own.
    EXPECT_FALSE(repo->meta().has_value());
    dir.write(QStringLiteral("assets/data/quran_hafs_alignment.json"),
              fixtures::readSource(QStringLiteral("data/quran/alignment_fixture.json")));
    EXPECT_EQ(awaitTask(repo->getTranslation(1, 1)), QStringLiteral("basmala line\n\nfirst line"));
}

TEST_F(QuranTranslationRepositoryTest, ShippedShapesThatDoNotDecode) {
    // In turn: not an object, no "meta", "ayahs" not an array, an entry without "t", and a "lang"
    // that is not text.
    for (const char* json : {R"([])", R"({"ayahs": []})", R"({"meta": {}, "ayahs": {}})",
                             R"({"meta": {}, "ayahs": [{"s": 1, "a": 1}]})", R"({"meta": {"lang": 1}, "ayahs": []})"})
        EXPECT_THROW(QuranTranslationRepository::parseBundled(QJsonDocument::fromJson(json).isArray()
                                                                  ? QJsonValue(QJsonDocument::fromJson(json).array())
                                                                  : QJsonValue(QJsonDocument::fromJson(json).object())),
                     ContentFormatError)
            << json;
    // The ayah number must be a JSON number; the text "1" is not converted.
    EXPECT_THROW(
        QuranTranslationRepository::parsePackSurah(QJsonArray{QJsonArray{QStringLiteral("1"), QStringLiteral("t")}}),
        ContentFormatError);
    // A fractional number is accepted and cut to its whole part, 2.7 becoming 2.
    EXPECT_EQ(QuranTranslationRepository::parsePackSurah(QJsonArray{QJsonArray{2.7, QStringLiteral("t")}}).value(2),
              QStringLiteral("t"));
}

TEST_F(QuranTranslationRepositoryTest, AnActivePackIsTheOnlySource) {
    // The pack holds a single ayah, 2:1, with spaces around it that the lookup trims. Everything
    // else asked of it below is a gap.
    packs->addSurah(QStringLiteral("fa1"), 2, QJsonArray{QJsonArray{1, QStringLiteral(" یک ")}});
    repo->select(packs->packs[0]);
    EXPECT_EQ(hafs(2, {1, 2}), QStringLiteral("یک")) << "ayah 2 is missing from the pack";
    EXPECT_FALSE(hafs(1, {2}).has_value()) << "no surah file: no text, not the shipped English";
    EXPECT_EQ(repo->meta()->name, QStringLiteral("Persian"));
    EXPECT_TRUE(repo->isRtl());
    repo->select(packs->packs[1]);
    EXPECT_FALSE(repo->isRtl());
    // This pack has no language, which counts as left-to-right.
    repo->select(packs->packs[2]);
    EXPECT_FALSE(repo->isRtl());
}

TEST_F(QuranTranslationRepositoryTest, KeepsTheSevenSurahsInsertedLast) {
    repo->select(packs->packs[1]);
    // No surah files were added, so each lookup caches an empty map. Seven fit: surahs 1 to 7 fill
    // the cache and surah 8 pushes out surah 1.
    for (int s = 1; s <= 8; ++s) hafs(s, {1});
    // Forgets the reads that filled the cache, so that what follows is counted alone.
    packs->reads.clear();
    for (int s = 8; s >= 2; --s) hafs(s, {1});
    EXPECT_TRUE(packs->reads.isEmpty()) << "surahs 2..8 are cached";
    // This decode puts surah 1 back and pushes out surah 2, the oldest by insertion; the hits
    // above did not change that order.
    hafs(1, {1});
    EXPECT_EQ(packs->reads, QList<int>{1}) << "surah 1 was the oldest and went";
    // The same pack is chosen again, and that alone is enough to empty the cache.
    repo->select(packs->packs[1]);
    packs->reads.clear();
    hafs(8, {1});
    EXPECT_EQ(packs->reads, QList<int>{8}) << "choosing empties the cache";
}

TEST_F(QuranTranslationRepositoryTest, TheStoredChoiceIsRestoredWhenInstalled) {
    prefs.setString(QStringLiteral("translation_pack"), QStringLiteral("gone"));
    // A new repository is needed because the stored choice is looked up once per instance.
    repo = make();
    EXPECT_EQ(hafs(2, {1}), QStringLiteral("one"));
    EXPECT_FALSE(repo->activePack().has_value());
    EXPECT_EQ(repo->meta()->name, QStringLiteral("Test English"));
    EXPECT_FALSE(repo->isRtl());
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("translation_pack")), QStringLiteral("gone"))
        << "the choice itself stays";

    prefs.setString(QStringLiteral("translation_pack"), QStringLiteral("fa1"));
    repo = make();
    // The result does not matter here, as this pack has no files. The lookup is made because it
    // triggers the restore; activePack() by itself would not.
    hafs(2, {1});
    ASSERT_TRUE(repo->activePack().has_value());
    EXPECT_EQ(repo->activePack()->id, QStringLiteral("fa1"));
}

TEST_F(QuranTranslationRepositoryTest, ChoosingTheShippedEnglishForgetsThePack) {
    repo->select(packs->packs[0]);
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("translation_pack")), QStringLiteral("fa1"));
    // The counter is static and keeps its value from test to test, so the check is on the
    // difference and not on a fixed number.
    const int before = QuranTranslationRepository::selection().value();
    repo->select(std::nullopt);
    EXPECT_FALSE(prefs.contains(QStringLiteral("translation_pack")));
    EXPECT_EQ(QuranTranslationRepository::selection().value(), before + 1);
    // The fa1 pack has no surah 2 here, so getting a text proves that the lookup is back on the
    // shipped asset.
    EXPECT_EQ(hafs(2, {1}), QStringLiteral("one"));
}

}  // namespace
