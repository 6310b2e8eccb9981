// The page's own furniture and the index's names as a reader sees them in
// the assembled program at the smallest window the renders check: the
// running heads and the page number stand tall enough to read, and no
// surah name of the index loses the tail of its last letter.

#include "app/test_support/mushaf_reader_app.h"
#include "core/services/appearance_settings.h"

#include "features/quran/index/fahras_tiles.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "core/constants/mushaf_frame_geometry.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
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

// The page's drawing on the window, and one of its units in pixels.
QRectF imageOnWindow(AssembledApp& app, MushafPage* page) {
    return page->imageRect().translated(page->body()->mapTo(&app.window(), QPoint(0, 0)));
}

// Where the page's first margin mark stands in its drawing, on the window.
QRectF placedMarkOnWindow(AssembledApp& app, MushafPage* page) {
    const PrintPagePlacement& placement = page->fullGeometry()->placement();
    const QRectF drawn = placement.matrix.inverse().applyRect(placement.medallions.front().bounds);
    const QRectF image = imageOnWindow(app, page);
    const double unit = image.height() / 5504;
    return QRectF(image.left() + drawn.left() * unit, image.top() + drawn.top() * unit, drawn.width() * unit,
                  drawn.height() * unit);
}

// The rows of text ink inside a margin mark's panel, as runs of rows: one
// a word of its label. Ink is dark in every channel and not the panel's
// green edge, which the middle third of the panel stays clear of.
std::vector<int> labelRuns(const QImage& image, const QRectF& mark) {
    const QRect inner = QRectF(mark.left() + mark.width() / 3, mark.top() + mark.height() * 0.12, mark.width() / 3,
                               mark.height() * 0.76)
                            .toAlignedRect()
                            .intersected(image.rect());
    std::vector<int> runs;
    int run = 0;
    for (int y = inner.top(); y <= inner.bottom() + 1; ++y) {
        bool ink = false;
        for (int x = inner.left(); x <= inner.right() && y <= inner.bottom() && !ink; ++x) {
            const QColor c = image.pixelColor(x, y);
            ink = std::max({c.red(), c.green(), c.blue()}) < 110;
        }
        if (ink)
            ++run;
        else if (run > 0)
            runs.push_back(std::exchange(run, 0));
    }
    return runs;
}

bool near(QRgb a, QRgb b, int by) {
    return std::abs(qRed(a) - qRed(b)) <= by && std::abs(qGreen(a) - qGreen(b)) <= by &&
           std::abs(qBlue(a) - qBlue(b)) <= by;
}

}  // namespace

// A margin mark stands in the 150 units beside its line, where its label
// came to 3 or 4 pixels a word at 1600 × 1000 and less at 1100 × 800.
// Beside the page, in the paper-coloured room past its edge line, it is
// drawn again larger, its label readable, and its place in the margin left
// to the paper; a hizb's mark on the left-hand leaf and a quarter's on the
// right-hand one.
TEST(ReaderFurnitureApp, MarginMarksStandReadableBesideThePage) {
    struct Case {
        int page;     // the leaf that holds the mark
        int words;    // of its label
        bool framed;  // looked at under the printed frame too
    };
    for (const QSize size : {QSize(1600, 1000), kSmall}) {
        SCOPED_TRACE(size.width());
        AssembledApp app(AssembledApp::Options{.windowSize = size});
        ASSERT_TRUE(app.untilHome());
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        // "الجزء ٥ الحزب ٩" beside 4:24 on page 82, "ربع الحزب ١" beside 2:25
        // on page 5.
        for (const Case c : {Case{82, 4, true}, Case{5, 3, false}}) {
            SCOPED_TRACE(c.page);
            awaitTask(reader->jumpToPage(c.page));
            MushafPage* shown = nullptr;
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return mushafPageDrawn(shown = reader->view()->pageShowing(c.page)); }, 20000));
            ASSERT_TRUE(shown->fullGeometry());
            AssembledApp::pump(300);
            const QImage window = app.shot(QStringLiteral("reader_furniture"),
                                           QStringLiteral("marks_%1_%2").arg(c.page).arg(size.width()));
            const QRectF image = imageOnWindow(app, shown);
            ASSERT_EQ(shown->movedMarginMarks().size(), 1u);
            const QRectF mark =
                shown->movedMarginMarks().front().box.translated(shown->body()->mapTo(&app.window(), QPoint(0, 0)));
            // Outside the leaf's outer edge (the right one of an odd page),
            // inside the window.
            if (c.page % 2)
                EXPECT_GT(mark.left(), image.right() + 4);
            else
                EXPECT_LT(mark.right(), image.left() - 4);
            EXPECT_TRUE(QRectF(window.rect()).contains(mark));
            // Each word of the label on a line of its own, the tallest at
            // least 8 pixels of ink.
            const std::vector<int> runs = labelRuns(window, mark);
            EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](int rows) { return rows >= 5; }), c.words);
            EXPECT_GE(runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()), 8);
            // Where it stood, the margin shows the paper alone: no gold of
            // the panel.
            const QRect margin = placedMarkOnWindow(app, shown).toAlignedRect();
            const QRgb gold = shown->mushafPalette().gold.rgb();
            int golden = 0;
            for (int y = margin.top(); y <= margin.bottom(); ++y)
                for (int x = margin.left(); x <= margin.right(); ++x) golden += near(window.pixel(x, y), gold, 24);
            EXPECT_EQ(golden, 0) << "the small mark still shows in the margin";
            if (!c.framed) continue;

            // Under the printed frame it stands out in the frame's outer
            // margin, past the band, as readable, and a press there finds it.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == &app.window() ? focus : &app.window(), Qt::Key_Minus,
                            Qt::ControlModifier);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return shown->inputs().fullPage->value() >= 1; }, 4000));
            ASSERT_TRUE(
                AssembledApp::waitFor([&] { return shown->frameLayer() && shown->frameLayer()->picture(); }, 20000));
            AssembledApp::pump(300);
            const QImage framed = app.shot(QStringLiteral("reader_furniture"),
                                           QStringLiteral("framed_%1_%2").arg(c.page).arg(size.width()));
            ASSERT_EQ(shown->movedMarginMarks().size(), 1u);
            const MushafFurnitureLift::MovedMark moved = shown->movedMarginMarks().front();
            const QRectF inFrame = moved.box.translated(shown->body()->mapTo(&app.window(), QPoint(0, 0)));
            const PrintFullPageGeometry& g = *shown->fullGeometry();
            const QRectF body(g.fromBody(shown->imageRect().topLeft(), 1),
                              g.fromBody(shown->imageRect().bottomRight(), 1));
            const double band = mushaf_frame_geometry::kBandFar * body.height() / 5504;
            const QRectF bodyOnWindow = body.translated(shown->body()->mapTo(&app.window(), QPoint(0, 0)));
            if (c.page % 2)
                EXPECT_GT(inFrame.left(), bodyOnWindow.right() + band);
            else
                EXPECT_LT(inFrame.right(), bodyOnWindow.left() - band);
            const std::vector<int> framedRuns = labelRuns(framed, inFrame);
            EXPECT_EQ(std::count_if(framedRuns.begin(), framedRuns.end(), [](int rows) { return rows >= 5; }), c.words);
            EXPECT_EQ(shown->medallionAt(moved.box.center()), moved.index);
            QTest::keyClick(focus && focus->window() == &app.window() ? focus : &app.window(), Qt::Key_0,
                            Qt::ControlModifier);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return shown->inputs().fullPage->value() <= 0; }, 4000));
        }
    }
}

// At 1100 × 800 the page is drawn a little over 650 px high and its heads
// and number were set 72 units of its 5504: their dark ink spanned 2 and
// 4 px, the rest faint edges. They are drawn again larger. The number
// grows into the room between the last line and the foot of the room it
// has (the bar's edge while the bars are up, the window's at rest), so
// that on page 604 the ٦ keeps the arm that tells it from ١.
TEST(ReaderFurnitureApp, HeadsAndPageNumberReadAtTheSmallWindows) {
    // The smallest window the program allows, too: there the heads reach
    // past the drawing's top into the paper-coloured room above it.
    for (const QSize size : {kSmall, QSize(680, 620)}) {
        SCOPED_TRACE(size.width());
        AssembledApp app(AssembledApp::Options{.windowSize = size});
        ASSERT_TRUE(app.untilHome());
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        for (const bool bars : {true, false}) {
            SCOPED_TRACE(bars ? "bars up" : "at rest");
            if (bars)
                reader->chrome().showBars();
            else
                reader->chrome().hideBars();
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000));
            for (const int page : size == kSmall ? QList<int>{5, 604} : QList<int>{604}) {
                SCOPED_TRACE(page);
                awaitTask(reader->jumpToPage(page));
                MushafPage* shown = nullptr;
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] { return mushafPageDrawn(shown = reader->view()->pageShowing(page)); }, 20000));
                AssembledApp::pump(300);
                const QImage window =
                    app.shot(QStringLiteral("reader_furniture"),
                             QStringLiteral("page_%1_%2%3").arg(page).arg(size.width()).arg(bars ? "" : "_rest"));
                // The drawing's box on the window, and one unit of the drawing in pixels.
                const QRectF image = shown->imageRect().translated(shown->body()->mapTo(&app.window(), QPoint(0, 0)));
                const QRect body(shown->body()->mapTo(&app.window(), QPoint(0, 0)), shown->body()->size());
                const double unit = image.height() / 5504;
                ASSERT_GT(unit, 0);
                // Above the first line (and the room above the page): the surah at
                // the right end, the juz at the left; the number in the middle of
                // the foot, from the last line's foot down to the page view's.
                const int top = qRound(image.top() - 0.6 * (image.top() - body.top()));
                const int headBottom = qRound(image.top() + 100 * unit), w = qRound(image.width());
                const QRect surahHead(qRound(image.left() + w / 2.0), top, w / 2, headBottom - top);
                const QRect juzHead(qRound(image.left()), top, w / 2, headBottom - top);
                EXPECT_GE(inkRows(window, surahHead), 8) << "the surah's running head";
                EXPECT_GE(inkRows(window, juzHead), 8) << "the juz's running head";
                EXPECT_EQ(shown->liftedFurniture(), 3);
                // From inside the last line down to the page view's foot, the runs
                // of rows holding ink: the last one is the number, with paper
                // between it and the line above.
                const int lineTop = qRound(image.bottom() - 200 * unit);
                const QRect foot(qRound(image.center().x() - 500 * unit), lineTop, qRound(1000 * unit),
                                 body.bottom() - lineTop);
                std::vector<std::pair<int, int>> runs;  // first row, rows
                for (int y = foot.top(); y <= foot.bottom(); ++y) {
                    if (inkRows(window, QRect(foot.left(), y, foot.width(), 1)) == 0) continue;
                    if (!runs.empty() && runs.back().first + runs.back().second == y)
                        ++runs.back().second;
                    else
                        runs.push_back({y, 1});
                }
                ASSERT_GE(runs.size(), 2u) << "the number runs into the last line";
                EXPECT_GE(runs.back().second, 12) << "the page number";
                const QRect number(foot.left(), runs.back().first, foot.width(), runs.back().second);
                if (page != 604) continue;
                // The digits' columns of ink, left to right: ٦, ٠, ٤. The ٦'s arm
                // makes it about as wide as the ٤; a ١ is a bare stem.
                std::vector<std::pair<int, int>> digits;
                for (int x = number.left(); x <= number.right(); ++x) {
                    if (inkRows(window, QRect(x, number.top(), 1, number.height())) == 0) continue;
                    if (!digits.empty() && digits.back().second == x - 1)
                        digits.back().second = x;
                    else
                        digits.push_back({x, x});
                }
                ASSERT_EQ(digits.size(), 3u);
                const int six = digits[0].second - digits[0].first + 1, four = digits[2].second - digits[2].first + 1;
                EXPECT_GE(six, 6) << "the ٦ reads as ١";
                EXPECT_GE(six, four);
            }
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
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/quran/index"); }, 4000));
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

// The heads, the number and the margin marks drawn larger reach into the
// room around the page, where they carry the page's paper with them: in
// every palette the reader offers, light and dark, that room, the paper
// under them and the page's own paper are one colour, so no seam shows.
TEST(ReaderFurnitureApp, WhatReachesPastThePageKeepsThePapersColourInEveryPalette) {
    AssembledApp app(AssembledApp::Options{.windowSize = kSmall});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(5));
    MushafPage *right = nullptr, *left = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return mushafPageDrawn(right = reader->view()->pageShowing(5)) &&
                   mushafPageDrawn(left = reader->view()->pageShowing(6));
        },
        20000));
    for (const QString& mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
        app.chooseTheme(mode);
        for (const MushafThemeFamily& family : MushafThemes::all()) {
            SCOPED_TRACE((family.id + QLatin1Char(' ') + mode).toStdString());
            const MushafPalette& palette = mode == QLatin1String("dark") ? *family.dark : *family.light;
            app.settings<AppearanceSettings>().setMushafPalette(family.id);
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] {
                    return right->mushafPalette() == palette && left->mushafPalette() == palette &&
                           mushafPageDrawn(right) && mushafPageDrawn(left);
                },
                10000));
            AssembledApp::pump(200);
            const QImage window =
                app.shot(QStringLiteral("reader_furniture"), QStringLiteral("palette_%1_%2").arg(family.id, mode));
            const QRgb paper = palette.background.rgb();
            ASSERT_EQ(right->liftedFurniture(), 3);
            ASSERT_EQ(right->movedMarginMarks().size(), 1u);
            const QRectF image = imageOnWindow(app, right);
            const QRectF mark =
                right->movedMarginMarks().front().box.translated(right->body()->mapTo(&app.window(), QPoint(0, 0)));
            const QRectF other = imageOnWindow(app, left);
            struct Spot {
                const char* what;
                QPointF at;
            };
            for (const Spot& spot : {Spot{"the page's paper", {image.left() + 6, image.center().y()}},
                                     Spot{"the room above the page", {image.center().x() + 30, image.top() - 3}},
                                     Spot{"the room below the page", {image.center().x() - 60, image.bottom() + 3}},
                                     Spot{"the room beside the page", {image.right() + 2, image.bottom() - 20}},
                                     Spot{"the room past the other leaf", {other.left() - 2, other.bottom() - 20}},
                                     Spot{"the paper drawn with a moved mark", {mark.left() + 1, mark.top() + 1}},
                                     Spot{"where the mark stood", placedMarkOnWindow(app, right).center()},
                                     Spot{"the room past a moved mark", {mark.right() + 2, mark.center().y()}}}) {
                const QRgb seen = window.pixel(spot.at.toPoint());
                EXPECT_TRUE(near(seen, paper, 2)) << spot.what << ": " << QColor(seen).name().toStdString() << " on "
                                                  << palette.background.name().toStdString();
            }
        }
    }
}

// The pages bound beside the view are not painted until a turn brings them
// in; their heads and number are lifted while the reader is idle, so that
// the turn's frame only puts them on.
TEST(ReaderFurnitureApp, ThePagesBesideTheViewAreLiftedBeforeATurnBringsThemIn) {
    AssembledApp app(AssembledApp::Options{.windowSize = kSmall});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    reader->chrome().hideBars();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000));
    awaitTask(reader->jumpToPage(200));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->view()->pageShowing(200)); }, 20000));
    const QRect window = app.window().rect();
    auto beside = [&] {
        std::vector<MushafPage*> out;
        for (MushafPage* p : reader->view()->pages()) {
            const QRect placed(p->mapTo(&app.window(), QPoint(0, 0)), p->size());
            if (p->isVisible() && !placed.intersects(window)) out.push_back(p);
        }
        return out;
    };
    ASSERT_FALSE(beside().empty());
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            const std::vector<MushafPage*> pages = beside();
            return std::all_of(pages.begin(), pages.end(), [](MushafPage* p) { return p->liftedFurniture() == 3; });
        },
        5000))
        << "a page beside the view waits for its turn's frame to lift its heads and number";
}
