#include "app/test_support/assembled_app.h"

#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "testing/kept_renders.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace {

// The rows from the top of a surah as a reflowed column shows them: each
// row painted at the column's pixels per unit on the palette's paper.
QImage column(const std::vector<ReflowRow>& rows, const ReflowLayoutParams& params, QSize size,
              const MushafPalette& palette) {
    const MushafInks inks = reflowInks(palette);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(inks.background);
    QPainter painter(&image);
    const double scale = size.width() / params.width;
    double y = 0;
    for (const ReflowRow& row : rows) {
        if (y > size.height()) break;
        painter.save();
        painter.translate(0, y);
        paintReflowRow(painter, row, inks, scale);
        painter.restore();
        y += row.height * scale;
    }
    return image;
}

// Pixels far from the paper colour: the painted ink.
int inked(const QImage& image, const QColor& paper) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) +
                     std::abs(c.blue() - paper.blue()) >
                 120;
        }
    return n;
}

std::map<ReflowUnitKind, int> kindsOf(const ReflowPageGeom& page) {
    std::map<ReflowUnitKind, int> out;
    for (const ReflowUnitGeom& u : page.units) ++out[u.kind];
    return out;
}

// The shipped pages are cut through the source the start-up registers: page
// 1 gives every word of its table with an outline, its seven roundels in
// reading order behind their ayahs, and its header; page 2 opens surah 2.
TEST(ReflowPagesApp, ShippedPagesAreCutThroughTheRegisteredSource) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<ReflowSource>());
    ReflowSource& source = registry.find<ReflowSource>();

    const MushafWordAssetRef table = awaitTask(registry.find<MushafWordRepository>().load(), 20000);
    ASSERT_TRUE(table);
    const ReflowPageGeomRef first = awaitTask(source.page(1), 20000);
    ASSERT_TRUE(first) << app.log().join('\n').toStdString();
    const std::map<ReflowUnitKind, int> kinds = kindsOf(*first);
    const MushafPageWordsRef words = table->page(1);
    EXPECT_EQ(kinds.at(ReflowUnitKind::word), int(words->words.size()));
    EXPECT_EQ(kinds.at(ReflowUnitKind::roundel), 7);
    EXPECT_EQ(kinds.at(ReflowUnitKind::header), 1);

    // Reading order: ayahs ascending, each roundel right behind its ayah's
    // last word, words of an ayah in order, all on a line with a profile.
    int ayah = 0, word = 0;
    for (const ReflowUnitGeom& u : first->units) {
        if (u.kind == ReflowUnitKind::word) {
            EXPECT_TRUE(u.ayah > ayah || (u.ayah == ayah && u.wordNumber > word)) << u.ayah << ":" << u.wordNumber;
            ayah = u.ayah;
            word = u.wordNumber;
            EXPECT_GE(u.line, 0);
            EXPECT_FALSE(u.profile.empty());
        } else if (u.kind == ReflowUnitKind::roundel) {
            EXPECT_EQ(u.ayah, ayah);
            word = 1000;
        }
    }
    EXPECT_EQ(ayah, 7);

    // A second request is the cached page.
    EXPECT_EQ(awaitTask(source.page(1)), first);
    const ReflowPageGeomRef second = awaitTask(source.page(2), 20000);
    ASSERT_TRUE(second);
    EXPECT_GE(kindsOf(*second)[ReflowUnitKind::header], 1);
}

// A surah's sequence comes from the source and lays out at any zoom: the
// header row first, rows within the width, and the rows painted in the
// palette's inks, light and dark, in a wide and a narrow column.
TEST(ReflowPagesApp, SurahSequenceLaysOutAndPaintsInThePalettes) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ReflowSource& source = Registry::instance().find<ReflowSource>();
    const std::vector<ReflowItem> fatiha = awaitTask(source.surah(1), 30000);
    ASSERT_FALSE(fatiha.empty()) << app.log().join('\n').toStdString();
    std::vector<ReflowPageGeomRef> opening;
    for (int p = 1; p <= 3; ++p) opening.push_back(awaitTask(source.page(p), 20000));
    ASSERT_TRUE(opening[0] && opening[1] && opening[2]);
    const std::vector<ReflowItem> baqara = reflowSequence(2, opening, {});
    // The last page holds three surahs, each under its header and basmala.
    const std::optional<ReflowSurahPages> falaqPages = awaitTask(source.pagesOf(113), 20000);
    ASSERT_TRUE(falaqPages);
    std::vector<ReflowPageGeomRef> closing;
    for (int p = falaqPages->start; p <= falaqPages->last; ++p) closing.push_back(awaitTask(source.page(p), 20000));
    const std::vector<ReflowItem> falaq = reflowSequence(113, closing, {});
    ASSERT_GE(falaq.size(), 3u);
    EXPECT_EQ(falaq[0].unit->kind, ReflowUnitKind::header);
    EXPECT_EQ(falaq[1].unit->kind, ReflowUnitKind::basmala);
    EXPECT_TRUE(std::all_of(falaq.begin() + 2, falaq.end(), [](const ReflowItem& i) {
        return i.unit->surah == 113 &&
               (i.unit->kind == ReflowUnitKind::word || i.unit->kind == ReflowUnitKind::roundel);
    }));

    const MushafPalette& light = MushafPalettes::defaultLight();
    const MushafPalette& dark = *MushafThemes::all().front().dark;
    struct Shot {
        const char* name;
        const std::vector<ReflowItem>* items;
        double zoom;
        QSize size;
    };
    const Shot shots[] = {
        {"surah_001_wide", &fatiha, 1.0, {1440, 900}},
        {"surah_002_wide", &baqara, 1.6, {1440, 900}},
        {"surah_002_narrow", &baqara, 2.4, {420, 900}},
        {"surah_113_narrow", &falaq, 1.4, {420, 900}},
    };
    for (const Shot& shot : shots) {
        const ReflowLayoutParams params = ReflowLayoutParams::forZoom(shot.zoom);
        const std::vector<ReflowRow> rows = layoutReflow(*shot.items, params);
        ASSERT_GT(rows.size(), 2u) << shot.name;
        EXPECT_EQ(rows.front().kind, ReflowRowKind::header) << shot.name;
        for (const ReflowRow& row : rows)
            for (const ReflowBox& box : row.boxes()) {
                EXPECT_GE(box.left, -1e-6) << shot.name;
                EXPECT_LE(box.right, params.width + 1e-6) << shot.name;
            }
        for (const MushafPalette* palette : {&light, &dark}) {
            const QImage image = column(rows, params, shot.size, *palette);
            EXPECT_GT(inked(image, palette->background), shot.size.width() * 20) << shot.name;
            kept_renders::keep(
                image, QStringLiteral("reflow_pages"),
                QStringLiteral("%1_%2").arg(QLatin1String(shot.name), palette->isDark ? "dark" : "light"));
        }
    }
}

// A long shipped surah opens from a part around the page asked for, which
// begins at a part boundary with a new row; the whole surah, once built,
// lays out with every boundary starting a row of its own.
TEST(ReflowPagesApp, LongSurahOpensFromAPartAndLaysOutWhole) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ReflowSource& source = Registry::instance().find<ReflowSource>();
    const std::optional<ReflowSurahPages> pages = awaitTask(source.pagesOf(2), 20000);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->start, 1);
    ASSERT_GE(pages->marks.size(), 10u);

    // A word on page 20: the run starts at the boundary at or before it.
    const ReflowPageGeomRef twenty = awaitTask(source.page(20), 20000);
    ASSERT_TRUE(twenty);
    const auto word = std::find_if(twenty->units.begin(), twenty->units.end(), [](const ReflowUnitGeom& u) {
        return u.kind == ReflowUnitKind::word && u.surah == 2;
    });
    ASSERT_NE(word, twenty->units.end());
    const ReflowPart part = awaitTask(source.part(2, 20, {word->ayah, word->wordNumber}), 30000);
    ASSERT_FALSE(part.items.empty());
    EXPECT_FALSE(part.whole);
    EXPECT_TRUE(part.items.front().split);
    EXPECT_LE(part.items.front().page->page, 20);
    // It ends just before the boundary at least two pages on (page 22).
    EXPECT_GE(part.items.back().page->page, 21);
    EXPECT_LE(part.items.back().page->page, 22);

    const std::vector<ReflowItem> whole = awaitTask(source.surah(2), 60000);
    ASSERT_GT(whole.size(), part.items.size());
    const std::vector<ReflowRow> rows = layoutReflow(whole, ReflowLayoutParams::forZoom(1.5));
    int splits = 0;
    for (const ReflowRow& row : rows)
        for (size_t i = 0; i < row.placements.size(); ++i)
            if (row.placements[i].item.split) {
                EXPECT_EQ(i, 0u);
                ++splits;
            }
    EXPECT_GE(splits, int(pages->marks.size()) - 1);
    EXPECT_TRUE(awaitTask(source.part(2, 20, {word->ayah, word->wordNumber})).whole);
}

// The ink gap between two neighbours on a text row (`right` read first):
// the least horizontal distance between their ink anywhere within a fifth
// of the line pitch in height, in row units; none when their ink never
// comes that near in height. Ink nearer than that in height and closer
// than a gap across reads as one word.
std::optional<double> inkGap(const ReflowPlaced& right, const ReflowPlaced& left) {
    const ReflowUnitGeom& a = *right.item.unit;
    const ReflowUnitGeom& b = *left.item.unit;
    const int bands = int(reflow::pitch(0.2) / 8);
    std::optional<double> least;
    for (int i = 0; i < a.profileRows(); ++i) {
        const float l = a.profile[size_t(2 * i)];
        if (std::isnan(l)) continue;
        for (int d = -bands; d <= bands; ++d) {
            const int j = i + a.profileTop - b.profileTop + d;
            if (j < 0 || j >= b.profileRows()) continue;
            const float r = b.profile[size_t(2 * j + 1)];
            if (std::isnan(r)) continue;
            const double gap = (right.x + l * right.scale) - (left.x + r * left.scale);
            if (!least || gap < *least) least = gap;
        }
    }
    return least;
}

// The last two surahs at every size the reader offers: two words side by
// side on a row never touch ("ومن شر" 113:5, "الذي يوسوس" 114:5 ran
// together at ×1.8), whether the print set them apart on one line or
// the row brings them together.
TEST(ReflowPagesApp, NeighbouringWordsKeepAGapAtEverySize) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ReflowSource& source = Registry::instance().find<ReflowSource>();
    for (int surah : {113, 114}) {
        const std::vector<ReflowItem> items = awaitTask(source.surah(surah), 30000);
        ASSERT_FALSE(items.empty()) << surah;
        for (double zoom : {1.2, 1.5, 1.8, 2.4, 3.0}) {
            const ReflowLayoutParams params = ReflowLayoutParams::forZoom(zoom);
            int pairs = 0;
            for (const ReflowRow& row : layoutReflow(items, params))
                for (size_t i = 0; i + 1 < row.placements.size(); ++i) {
                    const ReflowPlaced& a = row.placements[i];
                    const ReflowPlaced& b = row.placements[i + 1];
                    if (a.item.unit->kind != ReflowUnitKind::word || b.item.unit->kind != ReflowUnitKind::word ||
                        b.item.glued)
                        continue;
                    const std::optional<double> gap = inkGap(a, b);
                    if (!gap) continue;
                    ++pairs;
                    // Words the print set on one line keep its spacing, which may be
                    // a little under the gap the row packs others with.
                    const bool printed =
                        b.item.sameLine && a.item.page == b.item.page && a.item.unit->line == b.item.unit->line;
                    EXPECT_GE(*gap, (printed ? 0.5 : 1.0) * params.gap * a.scale - 1e-6)
                        << surah << ":" << a.item.unit->ayah << " words " << a.item.unit->wordNumber << "–"
                        << b.item.unit->wordNumber << " at ×" << zoom;
                }
            EXPECT_GT(pairs, 3) << surah << " at ×" << zoom;
            if (zoom == 1.8)
                kept_renders::keep(
                    column(layoutReflow(items, params), params, {820, 1400}, MushafPalettes::defaultLight()),
                    QStringLiteral("reflow_pages"), QStringLiteral("surah_%1_x18").arg(surah));
        }
    }
}

// The last page's roundels hold their own ring and numeral only: grown over
// the lines above and below, they took the basmala's kasras (drawn as a
// stray mark under the basmala, missing from it) and the page number
// under the last ayah ("♦ ٦" after 114:6).
TEST(ReflowPagesApp, RoundelsOfTheLastPageHoldOnlyTheirOwnInk) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    const ReflowPageGeomRef page = awaitTask(Registry::instance().find<ReflowSource>().page(604), 20000);
    ASSERT_TRUE(page);
    int roundels = 0;
    for (const ReflowUnitGeom& u : page->units) {
        if (u.kind != ReflowUnitKind::roundel) continue;
        ++roundels;
        EXPECT_LE(u.right - u.left, reflow::pitch(0.7)) << u.surah << ":" << u.ayah;
        EXPECT_LE(u.bottom - u.top, reflow::pitch(0.7)) << u.surah << ":" << u.ayah;
    }
    EXPECT_EQ(roundels, 4 + 5 + 6) << "al-Ikhlas, al-Falaq and an-Nas";
    // Each basmala keeps the kasras under it (al-Falaq's lay within reach
    // of its first roundel and were left out of both): the page's three
    // basmalas, one text in one hand, are drawn in as many pieces.
    std::vector<size_t> pieces;
    for (const ReflowUnitGeom& u : page->units)
        if (u.kind == ReflowUnitKind::basmala) pieces.push_back(u.contours.size());
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], pieces[1]);
    EXPECT_EQ(pieces[1], pieces[2]);
}

// The longest run of a word's ink that is only a thin stroke along its
// baseline (a printed kashida), in page units: the word painted at half
// scale and read column by column.
double longestBaselineStroke(const ReflowPageGeom& page, const ReflowUnitGeom& u) {
    constexpr double kPx = 0.5;
    const QSize size(int(std::ceil((u.right - u.left) * kPx)) + 2, int(std::ceil((u.bottom - u.top) * kPx)) + 2);
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.scale(kPx, kPx);
        for (const ReflowUnitPath& path : reflowUnitPaths(page, u)) painter.fillPath(path.path, Qt::white);
    }
    const int baseline = int(std::lround((u.baseline - u.top) * kPx));
    const int thin = int(reflow::pitch(0.1) * kPx);
    int run = 0, longest = 0;
    for (int x = 0; x < image.width(); ++x) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).value() > 127) {
                if (first < 0) first = y;
                last = y;
            }
        const bool stroke =
            first >= 0 && last - first <= thin && first >= baseline - 2 * thin && last <= baseline + thin;
        run = stroke ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest / kPx;
}

// A word the print stretched with a kashida to fill its line («صـــــدور»
// 114:5) is not carried stretched into the reflowed rows, where it stood
// alone over a whole row at ×1.8: its long strokes come back to a short
// joining stroke, and it shares its row with the word after it.
TEST(ReflowPagesApp, APrintedKashidaIsShortenedInTheRows) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ReflowSource& source = Registry::instance().find<ReflowSource>();
    const std::vector<ReflowItem> items = awaitTask(source.surah(114), 30000);
    ASSERT_FALSE(items.empty());
    for (const ReflowItem& item : items)
        if (item.unit->kind == ReflowUnitKind::word) {
            EXPECT_LE(longestBaselineStroke(*item.page, *item.unit), reflow::kKashidaLong)
                << "114:" << item.unit->ayah << " word " << item.unit->wordNumber;
        }
    const ReflowLayoutParams params = ReflowLayoutParams::forZoom(1.8);
    for (const ReflowRow& row : layoutReflow(items, params))
        for (const ReflowPlaced& pl : row.placements)
            if (pl.item.unit->ayah == 5 && pl.item.unit->wordNumber == 4 &&
                pl.item.unit->kind == ReflowUnitKind::word) {
                EXPECT_GT(row.placements.size(), 1u) << "«صدور» has a row of its own at ×1.8";
            }
}

}  // namespace
