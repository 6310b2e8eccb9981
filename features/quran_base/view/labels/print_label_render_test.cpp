/*
 * Renders a label view with an outline beside one with fallback text and checks by pixels that
 * both sit at the right end of their boxes. Each case builds a fresh row in one palette, lays it
 * out without showing it, grabs each view as an image and looks for the leftmost inked column.
 * When an environment variable names a directory, the rows are also saved there as pictures.
 */
#include "features/quran_base/view/labels/print_label_view.h"

#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace {

// A plain outline standing for a cut glyph: a frame with a bar through it.
PrintLabelRef outline() {
    // At scale 0.1 the 900 units become 90 pixels. Under the even-odd rule the second contour cuts
    // a hole in the first, and the third, inside both, is filled again.
    return std::make_shared<const PrintLabel>(
        QRectF(0, -300, 900, 400),
        QStringLiteral(
            "M0 -300L900 -300 900 100 0 100Z M60 -240L840 -240 840 40 60 40Z M120 -120L780 -120 780 -60 120 -60Z"));
}

// Returns the position of the first column from the left that holds ink, not a number of columns.
// An image without ink gives its full width.
int inkedColumnsFrom(const QImage& image, const QColor& paper) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != paper) return x;
    return image.width();
}

}  // namespace

// The label box and its text stand-in on the same line, in both languages
// and both appearances: the stand-in takes the outline's place.
TEST(PrintLabelRender, TheFallbackStandsWhereTheOutlineWould) {
    const QString shots = qEnvironmentVariable("SABELUNE_SHOTS_DIR");
    const struct Case {
        const char* name;
        const char* fallback;
        bool dark;
    } cases[] = {
        {"label_box_ar_light", "سورة البقرة", false},
        {"label_box_en_dark", "Surah Al-Baqarah", true},
        {"label_box_ar_dark", "سورة البقرة", true},
        {"label_box_en_light", "Surah Al-Baqarah", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MushafPalette& pal = c.dark ? MushafPalettes::oled() : MushafPalettes::defaultLight();
        QWidget row;
        row.setAutoFillBackground(true);
        QPalette colours = row.palette();
        colours.setColor(QPalette::Window, pal.background);
        row.setPalette(colours);
        // The layout belongs to the row, and adding the views makes them the row's children, so
        // they are freed with it at the end of each pass.
        auto* layout = new QHBoxLayout(&row);
        PrintLabelView* glyph = new PrintLabelView;
        glyph->setLabel(outline());
        glyph->setScale(0.1);
        glyph->setLineHeight(48);
        glyph->setColour(pal.text);
        glyph->setFixedWidth(140);  // wider than the outline: it sits at the right end
        PrintLabelView* stand = new PrintLabelView;
        stand->setFallbackText(QString::fromUtf8(c.fallback));
        stand->setLineHeight(48);
        stand->setColour(pal.text);
        QFont font = stand->font();
        // Set in pixels so that the text size does not depend on the screen's resolution.
        font.setPixelSize(22);
        stand->setFont(font);
        stand->setFixedWidth(220);
        layout->addWidget(glyph);
        layout->addWidget(stand);
        row.resize(420, 72);
        row.ensurePolished();
        // The row is never shown, so the layout has to be applied by hand before the views are
        // grabbed.
        layout->activate();

        // Half the line height less the scaled middle of the outline: 24 + 10 = 34.
        EXPECT_DOUBLE_EQ(glyph->baseline(), 24 - (-300 + 200) * 0.1);
        const QImage glyphImage = glyph->grab().toImage();
        // The outline is 90 wide in a box of 140, so ink starts at 50. The corner pixel serves as
        // the paper colour because that side is empty.
        EXPECT_EQ(inkedColumnsFrom(glyphImage, pal.background.isValid() ? glyphImage.pixelColor(0, 0) : QColor()), 50);
        const QImage standImage = stand->grab().toImage();
        // The text may start up to 2 pixels left of its measured width, since glyph edges can
        // reach slightly outside it.
        EXPECT_GT(inkedColumnsFrom(standImage, standImage.pixelColor(0, 0)), 220 - stand->sizeHint().width() - 2);
        // Fails if nothing was drawn, as the search then returns the full 220.
        EXPECT_LT(inkedColumnsFrom(standImage, standImage.pixelColor(0, 0)), 220);

        // Without the variable no files are written and the checks above stand alone.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            row.grab().toImage().save(QDir(shots).filePath(QString::fromLatin1(c.name) + QStringLiteral(".png")));
        }
    }
}
