/*
 * Checks the built data files against each other, not against made-up samples. One test asks the
 * translation repository for chosen ayahs and compares the answers with a fixture of English lines
 * keyed by Hafs number; the other walks the surahs of the text database and looks up both
 * directions of the alignment. Both read from the folder named by SABELUNE_DATA_DIR, so the build
 * has to have filled it first.
 */
#include "core/content/json_asset.h"
#include "core/quran/ayah_alignment.h"
#include "data/library/library_packs.h"
#include "data/quran/quran_translation_repository.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// Offers no pack, folder or bytes, so the English under test cannot come from an installed pack.
class NoPacks : public LibraryPacks {
public:
    QList<LibraryPackInfo> installed(LibraryPackKind) override { return {}; }
    QString folderOf(LibraryPackKind, const QString&) override { return {}; }
    std::optional<QByteArray> surahBytes(const QString&, int) override { return std::nullopt; }
};

// The shipped text, its English and the alignment between them, as the
// build wrote them.
class ShippedAlignmentTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so missing data shows up as this one
    // message.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("/") + QLatin1String(AyahAlignment::kAssetName)))
            << "the build has not written the ayah alignment into SABELUNE_DATA_DIR";
    }
    // Members are initialised in the order declared: `data` has to precede `bundle`, and `dir` has
    // to precede `prefs`.
    QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    TempDir dir;
    AssetBundle bundle{data};
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
};

// Ayahs whose Qalun and Hafs numbers part ways in the middle of a surah: the
// English must be the Hafs ayah whose words the Qalun ayah holds.
TEST_F(ShippedAlignmentTest, TheEnglishIsThatOfTheAyahShown) {
    const QJsonObject pickthall =
        fixtures::loadJson(QStringLiteral("data/quran/pickthall_lines_fixture.json")).object();
    const auto lines = [&](int surah, QList<int> hafs) {
        QStringList texts;
        for (int h : hafs) {
            texts.append(pickthall.value(QStringLiteral("%1:%2").arg(surah).arg(h)).toString());
            EXPECT_FALSE(texts.last().isEmpty()) << "the fixture lacks Hafs " << surah << ":" << h;
        }
        return texts.join(QStringLiteral("\n\n"));
    };
    struct Case {
        int surah, qalun;
        QList<int> hafs;
    };
    // The shift goes both ways: Qalun 2:196 is Hafs 197, one ahead, while Qalun 19:85 is Hafs 84,
    // one behind.
    const Case cases[] = {
        {1, 1, {1, 2}},  // the unnumbered basmala goes with the first ayah
        {2, 196, {197}}, {11, 82, {82, 83}}, {19, 85, {84}}, {30, 2, {4}}, {56, 21, {18}}, {74, 53, {54}},
    };
    QuranTranslationRepository repo(std::make_shared<NoPacks>(), &prefs, &bundle);
    for (const Case& c : cases) {
        EXPECT_EQ(awaitTask(repo.getTranslation(c.surah, c.qalun)), lines(c.surah, c.hafs))
            << c.surah << ":" << c.qalun;
    }
}

// Every ayah of the text reaches the English, and every Hafs ayah is reached.
TEST_F(ShippedAlignmentTest, CoversBothTextsWhole) {
    const AyahAlignment alignment = awaitTask(
        JsonAsset::load<AyahAlignment>(QString::fromLatin1(AyahAlignment::kAssetName), &AyahAlignment::parse, &bundle));
    SQLite::Database db(QFile::encodeName(data + QStringLiteral("/assets/data/quran.db")).toStdString(),
                        SQLite::OPEN_READONLY);
    SQLite::Statement surahs(db, "SELECT num, ayah_count FROM surahs ORDER BY num");
    int qalun = 0;
    int hafs = 0;
    while (surahs.executeStep()) {
        const int surah = surahs.getColumn(0).getInt();
        // The counts must agree before the loop below, which takes its upper bound from the
        // alignment and would otherwise miss ayahs that only the database has.
        ASSERT_EQ(alignment.qalunAyahCount(surah), surahs.getColumn(1).getInt()) << "surah " << surah;
        for (int a = 1; a <= alignment.qalunAyahCount(surah); ++a, ++qalun)
            ASSERT_FALSE(alignment.hafsAyahsForQalun(surah, a).isEmpty()) << surah << ":" << a;
        for (int h = 1; h <= alignment.hafsAyahCount(surah); ++h, ++hafs)
            ASSERT_FALSE(alignment.qalunAyahsForHafs(surah, h).isEmpty()) << "Hafs " << surah << ":" << h;
    }
    // The totals also prove that the loops ran: with no surah rows, the checks inside them would
    // pass without testing anything.
    EXPECT_EQ(qalun, 6214);
    EXPECT_EQ(hafs, 6236);
    EXPECT_EQ(alignment.hafsAyahCount(2), 286);
    EXPECT_EQ(alignment.hafsAyahCount(114), 6);
}

}  // namespace
