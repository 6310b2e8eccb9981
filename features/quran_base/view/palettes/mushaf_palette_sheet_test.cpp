/*
 * Checks that the text and page accent of the built-in palettes reach their contrast minimums,
 * then draws the palettes as two sheets of tiles, light and dark, and samples the paper colour of
 * each tile. The drawing and the sampling share only the order of everyPalette and the tile
 * geometry, so a change to either must be made in both places. The sheets can also be written to
 * disk for viewing.
 */
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "ui/theme/color_contrast.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

// One tile per palette: its paper, its name in the text colour, beads of
// gold, green, ink and frame ink, and its chrome accent readable on the paper.
QImage sheet(bool dark) {
    std::vector<const MushafPalette*> palettes;
    for (const MushafPalette* p : MushafPalettes::everyPalette())
        if (p->isDark == dark) palettes.push_back(p);
    const int tileW = 270, tileH = 110, columns = 5;
    // Rounds up, so a partly filled last row still gets its height: 9 light palettes in 5 columns
    // give 13 / 5 = 2 rows.
    const int rows = int(palettes.size() + columns - 1) / columns;
    QImage image(columns * tileW, rows * tileH, QImage::Format_ARGB32);
    image.fill(dark ? QColor(0x20, 0x20, 0x20) : QColor(0xEE, 0xEE, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        const MushafPalette& pal = *palettes[i];
        // An 8 pixel inset on each side leaves a tile of 254 by 94 in its 270 by 110 cell.
        const QRectF tile(int(i % columns) * tileW + 8, int(i / columns) * tileH + 8, tileW - 16, tileH - 16);
        p.setPen(QPen(MushafChrome::from(pal).accentOnPage, 2.4));
        p.setBrush(pal.background);
        p.drawRoundedRect(tile, 9, 9);
        QFont font = p.font();
        font.setPixelSize(18);
        p.setFont(font);
        p.setPen(pal.text);
        p.drawText(tile.adjusted(10, 8, -10, -40), Qt::AlignRight | Qt::AlignVCenter, pal.label);
        font.setPixelSize(11);
        p.setFont(font);
        p.drawText(tile.adjusted(10, 40, -10, -8), Qt::AlignRight | Qt::AlignBottom, pal.id);
        const QColor beads[] = {pal.gold, pal.green, pal.ink, pal.frameInk()};
        for (int b = 0; b < 4; ++b) {
            p.setPen(QPen(pal.text, 1));
            p.setBrush(beads[b]);
            p.drawEllipse(QPointF(tile.left() + 24 + b * 30, tile.bottom() - 22), 10, 10);
        }
    }
    return image;
}

}  // namespace

TEST(MushafPaletteSheet, EveryPaletteKeepsItsTextAndAccentReadable) {
    for (const MushafPalette* p : MushafPalettes::everyPalette()) {
        EXPECT_GE(contrastRatio(p->text, p->background), 7) << p->id.toStdString();
        EXPECT_GE(contrastRatio(MushafChrome::from(*p).accentOnPage, p->background), 4.5) << p->id.toStdString();
    }
    // The images are saved only when this variable is set; the pixel checks run either way.
    const QString shots = qEnvironmentVariable("SABELUNE_SHOTS_DIR");
    int tiles = 0;
    for (bool dark : {false, true}) {
        const QImage image = sheet(dark);
        // Each tile's paper shows at its inner corner.
        for (const MushafPalette* p : MushafPalettes::everyPalette()) {
            if (p->isDark != dark) continue;
            // The count runs on across both sheets, while tile positions restart at 0. The light
            // sheet comes first and takes 0 to 8, so the first dark palette has count 9 and index
            // 0. Adding a light palette changes this 9 as well as the total below.
            const int i = tiles++ - (dark ? 9 : 0);
            // The sampled point lies 12 pixels inside the tile on both axes, past the rounded
            // corner and the 2.4 pixel border, so it shows plain paper.
            EXPECT_EQ(image.pixelColor((i % 5) * 270 + 20, (i / 5) * 110 + 20), p->background) << p->id.toStdString();
        }
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            image.save(QDir(shots).filePath(dark ? QStringLiteral("palettes_dark.png")
                                                 : QStringLiteral("palettes_light.png")));
        }
    }
    EXPECT_EQ(tiles, 19);
}
