/*
 * Checks how card options survive a save and a load, which backgrounds the catalogue holds, when a
 * subject counts as typeset, and how a heading is cut from page artwork. The options tests go
 * through a real Preferences file in a temporary directory, so they cover the stored JSON as well
 * as the fallbacks applied on loading. The other tests build small values in memory, with round
 * page sizes that let the expected boxes be worked out by hand.
 */
#include "features/share/mushaf_card_model.h"

#include "features/share/test_support/share_fixture.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using share_fixture::rectPath;

// One row of the loading table. When readable is false the load must give none, and the last two
// fields are not looked at.
struct SavedOptionsCase {
    const char* name;
    QString saved;  // empty: nothing saved
    bool readable;
    std::optional<QString> background;
    std::optional<double> luminance;
};

}  // namespace

// Covers the two kinds of bad input: an unusable background is replaced and the rest is kept,
// while a value of the wrong type or broken JSON rejects the whole text.
TEST(MushafCardOptionsTest, LoadingFallsBackForMissingPhotosAndUnknownIdsAndRejectsWrongTypes) {
    TempDir dir;
    const QString photo = dir.file(QStringLiteral("mine.jpg"));
    // Opening for writing creates an empty file, so this photo exists while gone.jpg never does.
    // The file need not hold a picture to be accepted.
    QFile(photo).open(QIODevice::WriteOnly);
    const QString gone = dir.file(QStringLiteral("gone.jpg"));
    const QString isha = QStringLiteral("libya-isha_1");
    const SavedOptionsCase cases[] = {
        {"nothing saved", {}, false, {}, {}},
        {"empty object: plain ground", QStringLiteral("{}"), true, std::nullopt, std::nullopt},
        {"custom photo present", QStringLiteral(R"({"background":"file:%1","luminance":0.7})").arg(photo), true,
         QStringLiteral("file:") + photo, 0.7},
        {"custom photo gone", QStringLiteral(R"({"background":"file:%1","luminance":0.7})").arg(gone), true, isha,
         std::nullopt},
        {"unknown id keeps luminance", QStringLiteral(R"({"background":"night-sky_03","luminance":0.3})"), true, isha,
         0.3},
        {"known id", QStringLiteral(R"({"background":"sea-dusk_02"})"), true, QStringLiteral("sea-dusk_02"),
         std::nullopt},
        {"dim of the wrong type", QStringLiteral(R"({"dim":"dark"})"), false, {}, {}},
        {"not JSON", QStringLiteral("{dim"), false, {}, {}},
    };
    for (const SavedOptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences store(dir.file(QStringLiteral("p-%1.json").arg(QString::fromLatin1(c.name).size())));
        // Cases whose names have the same length share a file: "known id" and "not JSON" both use
        // p-8.json. Clearing keeps the value of the earlier case out of the later one.
        store.clear();
        // The first case stops here with no key stored, which differs from storing an empty
        // object.
        if (!c.saved.isEmpty()) store.setString(QString::fromLatin1(kMushafCardOptionsKey), c.saved);
        const auto loaded = loadMushafCardOptions(store);
        ASSERT_EQ(loaded.has_value(), c.readable);
        if (!loaded) continue;
        EXPECT_EQ(loaded->backgroundId, c.background);
        EXPECT_EQ(loaded->backgroundLuminance, c.luminance);
    }

    // An empty object gives the struct defaults for the fields below. The background is the
    // exception: the table above expects none for it, not the default id.
    Preferences store(dir.file(QStringLiteral("defaults.json")));
    store.setString(QString::fromLatin1(kMushafCardOptionsKey), QStringLiteral("{}"));
    const MushafCardOptions defaults = *loadMushafCardOptions(store);
    EXPECT_DOUBLE_EQ(defaults.dim, 0.45);
    EXPECT_DOUBLE_EQ(defaults.scale, 0.92);
    EXPECT_TRUE(defaults.showCaption && defaults.showMarker && defaults.showMark);
    EXPECT_FALSE(defaults.showHeader);
    EXPECT_EQ(defaults.shape, MushafCardShape::square);
}

// Compares the stored text literally, so a renamed key, another order or another number format
// fails here and would matter to options already saved.
TEST(MushafCardOptionsTest, SavingWritesTheEightKeysInOrderAndNeverTheShape) {
    TempDir dir;
    Preferences store(dir.file(QStringLiteral("p.json")));
    // The change has no fields for caption, marker and mark, so these three keep their default of
    // true and show up as such in the JSON.
    MushafCardOptions options =
        MushafCardOptions().copyWith({.backgroundId = std::optional<QString>(QStringLiteral("forest-light_02")),
                                      .backgroundLuminance = std::optional<double>(0.5),
                                      .dim = 0.2,
                                      .scale = 0.8,
                                      .shape = MushafCardShape::story,
                                      .showHeader = true});
    saveMushafCardOptions(store, options);
    EXPECT_EQ(prefs::readString(store, QString::fromLatin1(kMushafCardOptionsKey)),
              QStringLiteral(R"({"background":"forest-light_02","luminance":0.5,"dim":0.2,"scale":0.8,)"
                             R"("caption":true,"marker":true,"mark":true,"header":true})"));
    const MushafCardOptions back = *loadMushafCardOptions(store);
    // The story shape was set before saving but is not among the keys, so loading returns the
    // default square.
    EXPECT_EQ(back.shape, MushafCardShape::square);
    EXPECT_EQ(back.backgroundId, options.backgroundId);
    EXPECT_EQ(back.backgroundLuminance, 0.5);
    EXPECT_TRUE(back.showHeader);

    // A cleared background is stored as null and read back as plain ground.
    const MushafCardOptions cleared = options.copyWith({.backgroundId = std::optional<QString>(), .dim = std::nullopt});
    EXPECT_FALSE(cleared.backgroundId);
    // The none given for dim keeps the earlier 0.2, whereas the inner none given for the
    // background clears it.
    EXPECT_DOUBLE_EQ(cleared.dim, 0.2);
    saveMushafCardOptions(store, cleared);
    EXPECT_FALSE(loadMushafCardOptions(store)->backgroundId);
}

TEST(ShareBackgroundTest, CatalogueHoldsFortyThreeDrawingsInFourteenThemes) {
    EXPECT_EQ(shareBackgrounds().size(), 43u);
    EXPECT_EQ(shareBackgroundThemes(),
              (QStringList{"طرابلس ليلًا", "صحراء", "كثبان مرزق", "غابة", "عمارة", "مآذن", "جامع طرابلس",
                           "مسجد بالواحات", "مسجد ليلًا", "جبال", "ليل", "ملمس", "بحر", "غروب"}));
    // The limit 0.62 is the one mushafCardDarkText uses, so these are the drawings that get dark
    // text when the options carry no luminance of their own.
    QStringList darkText;
    for (const ShareBackground& b : shareBackgrounds())
        if (b.luminance > 0.62) darkText << b.id;
    EXPECT_EQ(darkText, (QStringList{"desert-dunes_01", "forest-light_02", "plain-texture_04", "plain-texture_05"}));
    EXPECT_NE(shareBackgroundById(QStringLiteral("night-sky_04")), nullptr);
    // This gap in the numbering is what the loading test relies on for its unknown id.
    EXPECT_EQ(shareBackgroundById(QStringLiteral("night-sky_03")), nullptr);
    EXPECT_EQ(shareBackgroundById(std::nullopt), nullptr);
    EXPECT_EQ(shareBackgroundById(customBackgroundId(QStringLiteral("/a.jpg"))), nullptr);
    EXPECT_EQ(customBackgroundPath(QStringLiteral("file:/a.jpg")), QStringLiteral("/a.jpg"));
    EXPECT_FALSE(isCustomBackground(QStringLiteral("sea-dusk_01")));
    EXPECT_FALSE(isCustomBackground(std::nullopt));
}

TEST(MushafCardSubjectTest, OnlyAMapWithAyahsAndNoTextIsCutFromThePage) {
    const auto map = share_fixture::inkMap({{0, 0, 100, 900}});
    MushafCardSubject cut;
    cut.map = map;
    cut.ayahs = {0};
    // Text made only of spaces counts as no text, so the subject is still cut from the page.
    cut.text = QStringLiteral("   ");
    EXPECT_FALSE(cut.isSet());
    MushafCardSubject withText = cut;
    withText.text = QStringLiteral("نص");
    EXPECT_TRUE(withText.isSet());
    MushafCardSubject dhikr;
    dhikr.text = QStringLiteral("نص");
    EXPECT_TRUE(dhikr.isSet());
    EXPECT_EQ(dhikr.ayahIndex(), -1);
}

// The box covers x 50 to 950 and y 75 to 225 in page units, which takes in the upper gold
// rectangle but neither the lower one nor the text at y 1200.
TEST(MushafCardHeaderTest, KeepsOnlyContoursReachingTheBoxAndNeverThePaper) {
    MushafSvgDocument page;
    page.size = QSizeF(1000, 1500);
    page.paths.push_back(rectPath(MushafLayerRole::background, QRectF(0, 0, 1000, 1500)));
    MushafSvgPath gold = rectPath(MushafLayerRole::gold, QRectF(100, 100, 800, 100));
    // The second contour is added to the same path, which proves that the cut is made for each
    // contour and not for whole paths.
    gold.d += QStringLiteral(" M100 1000 H900 V1100 H100 Z");  // far below the box
    page.paths.push_back(gold);
    page.paths.push_back(rectPath(MushafLayerRole::text, QRectF(100, 1200, 800, 50)));

    const MushafCardHeader header = MushafCardHeader::fromArtwork(page, QRectF(0.05, 0.05, 0.9, 0.1));
    ASSERT_EQ(header.paths.size(), 1u);
    EXPECT_EQ(header.paths[0].role, MushafLayerRole::gold);
    EXPECT_EQ(header.paths[0].path.boundingRect(), QRectF(100, 100, 800, 100));
    EXPECT_NEAR(header.aspect(), 900.0 / 150.0, 1e-9);

    // This box covers x 0 to 50 and y 450 to 525, where only the paper lies, so no path remains.
    EXPECT_TRUE(MushafCardHeader::fromArtwork(page, QRectF(0.0, 0.3, 0.05, 0.05)).paths.empty());
}
