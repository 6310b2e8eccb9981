// The page's own furniture and the index's names as a reader sees them in
// the assembled program at the smallest window the renders check: the
// running heads and the page number stand tall enough to read, and no
// surah name of the index loses the tail of its last letter.

#include "app/test_support/mushaf_reader_app.h"

#include "features/quran/index/fahras_tiles.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran_base/names/surah_name_glyph.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

const QSize kSmall{1100, 800};

// Rows of `area` in which a pixel is text ink: dark in every channel, so
// the gold of the lozenges beside the number does not count.
int inkRows(const QImage& image, const QRect& area) {
    const QRect box = area.intersected(image.rect());
    int first = -1, last = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 150) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace

// At 1100 × 800 the page is drawn a little over 650 px high and its heads
// and number were set 72 units of its 5504: their dark ink spanned 2 and
// 4 px, the rest faint edges. They are drawn again larger.
TEST(ReaderFurnitureApp, HeadsAndPageNumberReadAtTheSmallWindows) {
  // The smallest window the program allows, too: there the heads reach
  // past the drawing's top into the paper-coloured room above it.
  for (const QSize size : {kSmall, QSize(680, 620)}) {
    SCOPED_TRACE(size.width());
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    for (const int page : size == kSmall ? QList<int>{5, 604} : QList<int>{604}) {
        SCOPED_TRACE(page);
        awaitTask(reader->jumpToPage(page));
        MushafPage* shown = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(shown = reader->view()->pageShowing(page)); }, 20000));
        AssembledApp::pump(300);
        const QImage window = app.shot(QStringLiteral("reader_furniture"), QStringLiteral("page_%1_%2").arg(page).arg(size.width()));
        // The drawing's box on the window, and one unit of the drawing in pixels.
        const QRectF image = shown->imageRect().translated(shown->body()->mapTo(&app.window(), QPoint(0, 0)));
        const double unit = image.height() / 5504;
        ASSERT_GT(unit, 0);
        // Above the first line (and the room above the page): the surah at
        // the right end, the juz at the left; the number in the middle of
        // the foot and the room below it.
        const int top = qRound(image.top() - 0.6 * (image.top() - shown->body()->mapTo(&app.window(), QPoint(0, 0)).y()));
        const int headBottom = qRound(image.top() + 100 * unit), w = qRound(image.width());
        const QRect surahHead(qRound(image.left() + w / 2.0), top, w / 2, headBottom - top);
        const QRect juzHead(qRound(image.left()), top, w / 2, headBottom - top);
        const QRect number(qRound(image.center().x() - 500 * unit), qRound(image.bottom() - 102 * unit),
                           qRound(1000 * unit), qRound(102 * unit) + 12);
        EXPECT_GE(inkRows(window, surahHead), 8) << "the surah's running head";
        EXPECT_GE(inkRows(window, juzHead), 8) << "the juz's running head";
        EXPECT_GE(inkRows(window, number), 8) << "the page number";
        EXPECT_EQ(shown->liftedFurniture(), 3);
    }
  }
}

// Each name of the index is written whole: its ink lies inside the name's
// box, touching neither its left edge (where an Arabic word ends) nor its
// foot, under which the bowls of its last letter sink.
TEST(ReaderFurnitureApp, IndexNamesKeepTheirLastLetters) {
    AssembledApp app(AssembledApp::Options{.windowSize = kSmall});
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/quran/index"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/quran/index"); }, 4000));
    AssembledApp::pump(400);
    // يونس، إبراهيم، النحل، النمل، مريم، الفيل، قريش: each ends in a letter
    // whose tail sweeps left.
    const QList<int> surahs = {10, 14, 16, 27, 19, 105, 106};
    QHash<int, SurahTile*> tiles;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChildren<SurahTile*>().isEmpty(); }, 4000));
    for (SurahTile* tile : app.window().findChildren<SurahTile*>())
        if (surahs.contains(tile->number())) tiles.insert(tile->number(), tile);
    ASSERT_EQ(tiles.size(), surahs.size());
    for (const int surah : surahs) {
        SCOPED_TRACE(surah);
        PrintedNameGlyph* glyph = tiles.value(surah)->findChild<PrintedNameGlyph*>();
        ASSERT_TRUE(glyph);
        glyph->ensurePolished();
        QImage image(glyph->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        glyph->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The first column and the last row that hold ink.
        int left = image.width(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 40) {
                    left = std::min(left, x);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, 0) << "no ink at all";
        EXPECT_GT(left, 0) << "the word's end runs past the box";
        EXPECT_LT(bottom, image.height() - 1) << "the last letter's tail is cut under the line";
    }
    app.keep(QStringLiteral("reader_furniture"), QStringLiteral("index"));
}
