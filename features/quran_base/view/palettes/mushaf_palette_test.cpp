/*
 * Checks the tables of page palettes and theme families, and the colour arithmetic that rests on
 * them. The first tests walk the tables for counts, distinct ids and light and dark pairing, then
 * look ids up and resolve stored choices against the dark mode. Another holds the tables against
 * the ids kept with the settings. The rest pin exact frame inks, compare sepia with altered copies
 * of itself, so the shared tables stay as they are, and follow a faint colour through its blend
 * steps.
 */
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "ui/theme/color_contrast.h"

#include "core/constants/mushaf_palette_ids.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// One level of slack per channel absorbs rounding in a mix: the blue of sepia's frame ink works
// out at 39 - 22 / 4 = 33.5, which may land on either side. Alpha gets no slack, as a frame ink
// must be opaque.
void expectColour(const QColor& got, quint32 want) {
    const QColor w = argb(want);
    EXPECT_LE(std::abs(got.red() - w.red()), 1) << got.name().toStdString();
    EXPECT_LE(std::abs(got.green() - w.green()), 1) << got.name().toStdString();
    EXPECT_LE(std::abs(got.blue() - w.blue()), 1) << got.name().toStdString();
    EXPECT_EQ(got.alpha(), 255);
}

}  // namespace

TEST(MushafPalettes, NineteenPalettesOfWhichFifteenAreNamedDirectly) {
    EXPECT_EQ(MushafPalettes::everyPalette().size(), 19u);
    EXPECT_EQ(MushafPalettes::all().size(), 15u);
    EXPECT_EQ(MushafThemes::all().size(), 9u);
    QSet<QString> ids;
    for (const MushafPalette* p : MushafPalettes::everyPalette()) {
        ids.insert(p->id);
        for (const QColor& c : {p->background, p->text, p->gold, p->ink, p->green})
            EXPECT_EQ(c.alpha(), 255) << p->id.toStdString();
        // The ink role is the text in light palettes and darker than the paper in dark ones.
        if (!p->isDark)
            EXPECT_EQ(p->ink, p->text) << p->id.toStdString();
        else
            EXPECT_LE(relativeLuminance(p->ink), relativeLuminance(p->background)) << p->id.toStdString();
        EXPECT_FALSE(p->label.isEmpty());
    }
    // The set drops repeats, so a size of 19 proves that no two palettes share an id.
    EXPECT_EQ(ids.size(), 19);
    // Every palette belongs to a family; each family pairs a light and a dark one.
    QSet<const MushafPalette*> reached;
    for (const MushafThemeFamily& f : MushafThemes::all()) {
        EXPECT_FALSE(f.light->isDark) << f.id.toStdString();
        EXPECT_TRUE(f.dark->isDark) << f.id.toStdString();
        reached << f.light << f.dark;
        for (const QString& extra : f.extras) reached << MushafPalettes::byId(extra);
    }
    // Nine families give at most 18 palettes from their pairs, so the last has to come in through
    // an extra.
    EXPECT_EQ(reached.size(), 19);
}

// One id can name a palette, a family, both or neither: oled is only a palette, classic only a
// family, sepia both. Case counts, so Sepia finds nothing.
TEST(MushafPalettes, LookUpsAreExactAndScanInTableOrder) {
    const struct {
        const char* id;
        const char* palette;  // nullptr: none
        const char* family;
    } cases[] = {
        {"sepia", "sepia", "sepia"},       {"sepia_night", nullptr, nullptr},
        {"awqaf_khaki", nullptr, nullptr}, {"oled", "oled", nullptr},
        {"classic", nullptr, "classic"},   {"system", nullptr, nullptr},
        {"Sepia", nullptr, nullptr},       {"turquoise_night", "turquoise_night", nullptr},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        const MushafPalette* p = MushafPalettes::byId(id);
        const MushafThemeFamily* f = MushafThemes::byId(id);
        // A miss becomes an empty string on both sides, so found and missing ids go through one
        // comparison without reading a null pointer.
        EXPECT_EQ(p ? p->id : QString(), c.palette ? QString::fromLatin1(c.palette) : QString()) << c.id;
        EXPECT_EQ(f ? f->id : QString(), c.family ? QString::fromLatin1(c.family) : QString()) << c.id;
    }
    const struct {
        const char* palette;
        const char* family;
    } holding[] = {
        {"oled", "plain"}, {"sepia", "sepia"}, {"awqaf_night", "awqaf"}, {"midnight", "blue"}, {"system", nullptr}};
    for (const auto& c : holding) {
        const MushafThemeFamily* f = MushafThemes::holding(QString::fromLatin1(c.palette));
        EXPECT_EQ(f ? f->id : QString(), c.family ? QString::fromLatin1(c.family) : QString()) << c.palette;
    }
}

// A family id yields its light or dark half, so sepia in the dark gives sepia_night although
// byId() does not find that id. A palette chosen by itself, such as midnight, stays even with the
// dark mode off. An id that cannot be chosen ends where system does: unknown gives oled in the
// dark, awqaf_khaki gives default_light in the light.
TEST(MushafPalettes, ResolvingAStoredChoiceFollowsTheDarkMode) {
    const struct {
        const char* stored;
        bool dark;
        const char* palette;
    } cases[] = {
        {"sepia", true, "sepia_night"}, {"sepia", false, "sepia"},
        {"awqaf", true, "awqaf_night"}, {"midnight", false, "midnight"},
        {"system", true, "oled"},       {"system", false, "default_light"},
        {"unknown", true, "oled"},      {"awqaf_khaki", false, "default_light"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveMushafPalette(QString::fromLatin1(c.stored), c.dark).id, QString::fromLatin1(c.palette))
            << c.stored << (c.dark ? " dark" : " light");
}

TEST(MushafPalettes, TheSettingsStoreNamesTheSamePalettesAndFamilies) {
    // The stored choice is checked against a table of ids kept with the
    // settings; the colours live here. The two must not drift apart.
    for (const MushafPalette* p : MushafPalettes::everyPalette())
        EXPECT_EQ(MushafPaletteIds::isPalette(p->id), MushafPalettes::byId(p->id) != nullptr) << p->id.toStdString();
    for (const MushafThemeFamily& f : MushafThemes::all()) {
        const auto ids = MushafPaletteIds::family(f.id);
        // Must stop the test here, since the next lines read through ids.
        ASSERT_TRUE(ids) << f.id.toStdString();
        EXPECT_EQ(ids->light, f.light->id);
        EXPECT_EQ(ids->dark, f.dark->id);
    }
}

TEST(MushafPalette, FrameInkIsStoredOrGreenDrawnTowardsTheText) {
    expectColour(MushafPalettes::byId("default_light")->frameInk(), 0xFF4E683E);
    // 0x744B27 a quarter of the way to 0x342211, and 0x9D6F47 0.4 of the way to 0xE8D8C2.
    expectColour(MushafPalettes::byId("sepia")->frameInk(), 0xFF644122);
    // Taken from its family because byId() has no entry for the night half. Its red runs 157 + 0.4
    // * (232 - 157) = 187, which is 0xBB.
    const MushafPalette* sepiaNight = MushafThemes::byId("sepia")->dark;
    expectColour(sepiaNight->frameInk(), 0xFFBB9978);
}

TEST(MushafPalette, EqualityIgnoresTheLabelAndReadsAMissingAccentAsGold) {
    const MushafPalette& sepia = *MushafPalettes::byId("sepia");
    MushafPalette renamed = sepia;
    renamed.label = QStringLiteral("other");
    EXPECT_EQ(renamed, sepia);
    // Equal palettes must hash alike or hashed containers would miss them, so whatever equality
    // ignores has to stay out of the hash as well.
    EXPECT_EQ(qHash(renamed), qHash(sepia));

    MushafPalette otherId = sepia;
    otherId.id = QStringLiteral("sepia2");
    EXPECT_NE(otherId, sepia);

    MushafPalette goldAccent = sepia;
    goldAccent.accent = sepia.gold;
    EXPECT_EQ(goldAccent, sepia);
    EXPECT_EQ(qHash(goldAccent), qHash(sepia));
    goldAccent.accent = QColor(Qt::red);
    EXPECT_NE(goldAccent, sepia);

    // What counts is the ink frameInk() returns, not whether it was stored or derived, so storing
    // sepia's own derived ink changes nothing.
    MushafPalette frameSet = sepia;
    frameSet.storedFrameInk = sepia.frameInk();
    EXPECT_EQ(frameSet, sepia);
    frameSet.isDark = true;  // the derived frame ink changes with the flag too
    EXPECT_NE(frameSet, sepia);
}

TEST(ReadableColours, ContrastStepsTowardsTheInk) {
    // The extremes of the scale: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21);
    EXPECT_EQ(inkOn(Qt::white), QColor(Qt::black));
    EXPECT_EQ(inkOn(Qt::black), QColor(Qt::white));

    // Already readable: unchanged.
    const QColor gold = MushafPalettes::oled().gold;
    EXPECT_EQ(MushafChrome::readableOn(gold, Qt::black, Qt::white, 3), gold);

    // Too faint: the first blend step that reaches 3, not a later one.
    const QColor faint(0x30, 0x30, 0x30);
    const QColor lifted = MushafChrome::readableOn(faint, Qt::black, Qt::white, 3);
    EXPECT_GE(contrastRatio(lifted, Qt::black), 3);
    // Recovers which step gave the result by trying them in turn; 25 means that none matched.
    int step = 0;
    while (step <= 24 && mixColors(faint, Qt::white, step / 24.0) != lifted) ++step;
    ASSERT_LE(step, 24);
    // Step 0 would be the faint colour unblended, and the check below needs a step before the one
    // found.
    ASSERT_GT(step, 0);
    EXPECT_LT(contrastRatio(mixColors(faint, Qt::white, (step - 1) / 24.0), Qt::black), 3);

    // No step helps when the ink itself is too faint: the ink is returned.
    const QColor grey(0x80, 0x80, 0x80);
    // The blend passes through the background's own grey on its way, where contrast falls to 1,
    // and even its end at 0x90 reaches only about 1.2.
    EXPECT_EQ(MushafChrome::readableOn(QColor(0x70, 0x70, 0x70), grey, QColor(0x90, 0x90, 0x90), 3),
              QColor(0x90, 0x90, 0x90));

    // An accent on a dark page moves towards the white ink.
    const QColor dim(0x40, 0x20, 0x10);
    const QColor accent = MushafChrome::readableOn(dim, Qt::black, inkOn(Qt::black), 3);
    EXPECT_GE(contrastRatio(accent, Qt::black), 3);
    EXPECT_GT(accent.lightness(), dim.lightness());
}
