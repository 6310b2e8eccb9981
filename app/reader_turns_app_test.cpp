// Page turns in the reading state, bars hidden, as a reader makes them: the
// pages beside the view are drawn ahead on workers, and every turn, forward
// or back, must show the page turned to from a snapshot of its own picture,
// never one left from the page a view showed before.

#include "app/test_support/mushaf_reader_app.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// How far, on average over every channel of the page's rectangle, the page
// view's paint lies from `picture` drawn afresh from its outlines in the
// same place.
double offFrom(MushafVectorPage* view, const MushafPicture& picture, const QColor& paper) {
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage fresh(shown.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.setDevicePixelRatio(shown.devicePixelRatio());
    fresh.fill(paper);
    QRectF rect(QPointF(0, 0), QSizeF(view->size()));
    {
        QPainter p(&fresh);
        p.setRenderHint(QPainter::Antialiasing);
        if (view->placement()) {
            p.setTransform(view->placement()->transform);
            rect = view->placement()->rect;
        }
        picture.paint(p, rect);
    }
    const QTransform toView = view->placement() ? view->placement()->transform : QTransform();
    const QRect area = QTransform::fromScale(shown.devicePixelRatio(), shown.devicePixelRatio())
                           .mapRect(toView.mapRect(rect))
                           .toAlignedRect()
                           .intersected(shown.rect());
    if (area.isEmpty()) return 255;
    qint64 total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            total += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                     std::abs(qBlue(a[x]) - qBlue(b[x]));
    }
    return double(total) / (3.0 * double(area.width()) * double(area.height()));
}

}  // namespace

// Forward three pages and back two, at the size that opens a spread and the
// one that opens a single page: after each turn every page of the leaf in
// view holds its own page's picture, was painted from its verified snapshot,
// and that paint is its own picture (within the resampling of a snapshot),
// far from the picture of the page turned from.
TEST(ReaderTurnsApp, EachTurnShowsItsOwnPageForwardAndBackWithTheBarsHidden) {
    for (const QSize size : {QSize(1100, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        AssembledApp app(AssembledApp::Options{.windowSize = size});
        ASSERT_TRUE(app.untilHome());
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        awaitTask(reader->jumpToPage(201));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
        reader->chrome().hideBars();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 3000));
        ASSERT_FALSE(reader->chrome().barsVisible());
        AssembledApp::pump(600);  // the neighbours drawn ahead at the new size
        int turn = 0;
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}) {
            SCOPED_TRACE(++turn);
            const int before = reader->currentPage();
            MushafPage* left = reader->page();
            ASSERT_TRUE(left && left->vectorPage()->reference());
            const MushafPictureHandle turnedFrom = left->vectorPage()->reference()->picture();
            QTest::keyClick(reader, key);
            ASSERT_NE(reader->currentPage(), before);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
            const int now = reader->currentPage();
            // The leaf in view: the page, and its partner in a spread (beside a
            // single page, the neighbour drawn ahead).
            for (const int page : {now, now % 2 ? now + 1 : now - 1}) {
                SCOPED_TRACE(page);
                MushafPage* shown = reader->view()->pageShowing(page);
                if (!shown && page != now) continue;  // beside a single page: checked when held
                ASSERT_TRUE(shown);
                MushafVectorPage* view = shown->vectorPage();
                ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(shown); }, 5000));
                ASSERT_TRUE(view->reference());
                EXPECT_TRUE(view->reference()->key().startsWith(MushafSvg::pageAsset(page) + QLatin1Char('|')));
                EXPECT_TRUE(view->baseSlot().holdsPicture(view->reference()->picture().get()));
                const QColor paper = shown->mushafPalette().background;
                const double own = offFrom(view, *view->reference()->picture(), paper);
                EXPECT_EQ(view->lastShown(), MushafVectorPage::Shown::snapshot);
                // A snapshot placed at a fraction of a pixel parts from the
                // outlines by 2 to 5 levels on average; another page, by 20.
                EXPECT_LT(own, 8.0) << "the page shows another drawing than its own";
                if (page == now) {
                    EXPECT_GT(offFrom(view, *turnedFrom, paper), 3 * own) << "the page turned from still shows";
                }
            }
            app.keep(QStringLiteral("reader_turns"),
                     QStringLiteral("turn_%1_%2_page_%3").arg(size.width()).arg(turn).arg(now));
        }
    }
}
