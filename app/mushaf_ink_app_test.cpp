#include "app/test_support/assembled_app.h"

#include "features/quran_base/services/ink/mushaf_ink_repository.h"
#include "features/quran_base/services/ink/mushaf_ink_workers.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/services/words/mushaf_word_index.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "testing/kept_renders.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

QRgb paperAndInk(QRgb c) {
    switch (c) {
    case MushafInkSentinels::bg:
        return 0xFFFBF6E9;
    case MushafInkSentinels::gold:
        return 0xFFB8912F;
    default:
        return 0xFF101010;
    }
}

QRectF onImage(const QRectF& fraction, const QSize& size) {
    return QRectF(fraction.left() * size.width(), fraction.top() * size.height(), fraction.width() * size.width(),
                  fraction.height() * size.height());
}

// The page drawn with each word's box (coloured by ayah), the line bands
// and the ayah ink profile down its left edge; every box holds drawn ink.
void keepWithWordsAndLines(const MushafPageInkMap& map, const MushafPageWords& words, const QString& name) {
    auto& pages = Registry::instance().find<MushafSvg>();
    QFuture<QByteArray> compiling = pages.compiledPage(MushafSvg::pageAsset(map.page));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return compiling.isFinished(); }, 20000));
    const MushafPicture picture = MushafPictureBytes::decode(compiling.result(), &paperAndInk);
    QImage page(QSize(960, qRound(960 * map.size.height() / map.size.width())), QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        picture.paint(p, QRectF(QPointF(0, 0), QSizeF(page.size())));
    }
    // A box on a word holds some of the page's dark ink.
    auto inkedIn = [&](const QRectF& box) {
        int dark = 0;
        const QRect r = box.toAlignedRect().intersected(page.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) dark += qGray(page.pixel(x, y)) < 90;
        return dark;
    };
    QImage shown = page;
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t l = 0; l < map.lines.size(); ++l) {
        const double y = map.lines[l] * shown.height();
        const double half = map.pitch / 2 * shown.height();
        painter.fillRect(QRectF(0, y - half, shown.width(), 2 * half), QColor(40, 120, 220, l % 2 ? 18 : 34));
        painter.setPen(QPen(QColor(40, 120, 220, 140), 1, Qt::DashLine));
        painter.drawLine(QPointF(0, y), QPointF(shown.width(), y));
    }
    // The ayah ink profile down the left edge: the bins the line cores come from.
    std::vector<double> bins(2000, 0.0);
    double peak = 0;
    for (const MushafInkContour& c : map.contours) {
        if (c.kind != MushafInkKind::ayah) continue;
        for (int b = std::max(0, int(c.top * 2000)); b <= std::min(1999, int(c.bottom * 2000)); ++b)
            peak = std::max(peak, bins[size_t(b)] += c.right - c.left);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 60, 40, 150));
    for (int b = 0; b < 2000; ++b)
        if (bins[size_t(b)] > 0)
            painter.drawRect(
                QRectF(0, b * shown.height() / 2000.0, 60 * bins[size_t(b)] / peak, shown.height() / 2000.0 + 0.5));
    int hue = 0;
    for (const MushafWord& w : words.words) {
        QRectF box;
        for (int c : w.contours) box = box.united(onImage(map.contours[size_t(c)].rect(), shown.size()));
        EXPECT_GT(inkedIn(box), 10) << w.key.toString().toStdString();
        const int ayah = int(map.keys.indexOf(QStringLiteral("%1:%2").arg(w.key.surah).arg(w.key.ayah)));
        hue = (ayah * 53) % 360;
        painter.setPen(QPen(QColor::fromHsv(hue, 255, 190), 1.5));
        painter.setBrush(QColor::fromHsv(hue, 160, 255, 50));
        painter.drawRect(box);
    }
    painter.end();
    kept_renders::keep(shown, QStringLiteral("mushaf_ink"), name);
}

// The installed word table is found through the registry and fits the
// installed drawings: page 1's ink map, built on the shared pool through the
// registry's repository, comes back refined by its words, and each word's
// box sits on ink of the drawn page.
TEST(MushafInkApp, PageOnesInkMapIsBuiltOnThePoolAndRefinedByTheInstalledWords) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<MushafWordRepository>());
    ASSERT_TRUE(registry.isRegistered<MushafInkRepository>());

    const MushafWordAssetRef table = awaitTask(registry.find<MushafWordRepository>().load(), 20000);
    ASSERT_TRUE(table) << app.log().join('\n').toStdString();
    EXPECT_EQ(table->format(), 2);
    EXPECT_EQ(table->pages().size(), 604);
    const MushafPageWordsRef words = table->page(1);
    ASSERT_TRUE(words);
    ASSERT_FALSE(words->words.empty());
    EXPECT_EQ(words->words.front().key, (MushafWordKey{1, 1, 1}));

    const QList<MushafAyahRegionRef> regions = awaitTask(registry.find<MushafGeometryRepository>().listAyahsOnPage(1));
    ASSERT_EQ(regions.size(), 7);
    const int startedBefore = MushafInkWorkers::shared().workersStarted();
    auto& ink = registry.find<MushafInkRepository>();
    const MushafInkMapRef map = awaitTask(ink.mapFor(1, regions), 20000);
    ASSERT_TRUE(map);
    EXPECT_GT(MushafInkWorkers::shared().workersStarted(), startedBefore);
    EXPECT_EQ(ink.peek(1), map);
    EXPECT_EQ(map->keys.size(), 7);
    EXPECT_EQ(int(map->contours.size()), words->contourCount);
    EXPECT_EQ(mushafInkFingerprint(*map), words->fingerprint);
    ASSERT_FALSE(map->lines.empty());

    // Every word's contours: ayah ink of the word's own ayah on one line.
    // The builder alone, from the region boxes, agrees on almost all.
    MushafInkRuns runs = inkRunsFor(1, regions);
    const QByteArray stored = AssetBundle::root().load(MushafInkRepository::assetFor(1));
    const MushafPageInkMap plain = buildInkPayload({1, {}, stored, runs.runs, runs.keys})->toMap();
    int owned = 0, agreed = 0;
    for (const MushafWord& w : words->words) {
        const int ayah = int(map->keys.indexOf(QStringLiteral("%1:%2").arg(w.key.surah).arg(w.key.ayah)));
        ASSERT_GE(ayah, 0) << w.key.toString().toStdString();
        std::set<int> lines;
        for (int c : w.contours) {
            const MushafInkContour& contour = map->contours[size_t(c)];
            EXPECT_EQ(contour.kind, MushafInkKind::ayah);
            EXPECT_EQ(contour.ayah, ayah);
            lines.insert(contour.line);
            ++owned;
            agreed += plain.contours[size_t(c)].ayah == ayah && plain.contours[size_t(c)].line == contour.line;
        }
        EXPECT_EQ(lines.size(), 1u) << w.key.toString().toStdString();
        EXPECT_GE(*lines.begin(), 0);
    }
    EXPECT_GT(owned, 100);
    EXPECT_GE(agreed, owned * 95 / 100) << agreed << " of " << owned;

    // Page 1, and a body page, drawn with each word's box and the line
    // bands over them: the boxes sit on the drawn words.
    keepWithWordsAndLines(*map, *words, QStringLiteral("page_001_words_and_lines"));
    const QList<MushafAyahRegionRef> onFifty = awaitTask(registry.find<MushafGeometryRepository>().listAyahsOnPage(50));
    const MushafInkMapRef fifty = awaitTask(ink.mapFor(50, onFifty), 20000);
    ASSERT_TRUE(fifty);
    EXPECT_EQ(fifty->lines.size(), 13u);  // the surah header and basmala take two of its 15
    keepWithWordsAndLines(*fifty, *table->page(50), QStringLiteral("page_050_words_and_lines"));
}

}  // namespace
