// A zoomed spread is one picture: both pages grow about the same point, so
// each keeps its edge at the gutter rather than slipping under the other.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "testing/await_task.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Where a page's drawing stands, in the spread's coordinates.
QRectF shownInSpread(MushafPage* page, QWidget* spread) {
    const auto& placed = page->vectorPage()->placement();
    if (!placed) return {};
    const QRectF local = placed->transform.mapRect(page->imageRect());
    return local.translated(QPointF(page->body()->mapTo(spread, QPoint(0, 0))));
}

TEST(SpreadZoomApp, AZoomedSpreadKeepsBothPagesWholeAtTheGutter) {
    AssembledApp app(AssembledApp::Options{.windowSize = QSize(1440, 900)});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);
    awaitTask(reader->jumpToPage(101));
    auto* right = reader->view()->pageShowing(101);
    auto* left = reader->view()->pageShowing(102);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(right) && mushafPageDrawn(left); }, 20000));
    auto* leaf = static_cast<ReaderPagedView*>(reader->view())->spreadLeaf(50);
    ASSERT_TRUE(leaf);
    const QRectF rightAtFit = shownInSpread(right, leaf), leftAtFit = shownInSpread(left, leaf);
    const double gutter = leaf->width() / 2.0;
    ASSERT_LE(leftAtFit.right(), gutter + 1);
    ASSERT_GE(rightAtFit.left(), gutter - 1);

    // Three steps in (about 2×) about the middle of the spread.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&app.window(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    AssembledApp::pump(100);
    ASSERT_GT(leaf->zoom().scale(), 1.9);
    const QRectF rightZoomed = shownInSpread(right, leaf), leftZoomed = shownInSpread(left, leaf);
    // Each page's gutter edge stands where the spread's zoom takes it: the
    // two move together and stay on their own side, where each page draws.
    const QTransform zoom = leaf->zoom().value();
    EXPECT_NEAR(rightZoomed.left(), zoom.map(rightAtFit.topLeft()).x(), 1);
    EXPECT_NEAR(leftZoomed.right(), zoom.map(leftAtFit.topRight()).x(), 1);
    EXPECT_GE(rightZoomed.left(), gutter - 1) << "the right page slips under the left one";
    EXPECT_LE(leftZoomed.right(), gutter + 1) << "the left page slips under the right one";
    app.keep(QStringLiteral("spread_zoom"), QStringLiteral("zoomed_2x_1440x900"));
}

}  // namespace
