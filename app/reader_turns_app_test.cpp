// Page turns in the reading state, bars hidden, as a reader makes them: the
// pages beside the view are drawn ahead on workers, and every turn, forward
// or back, must show the page turned to from a snapshot of its own picture,
// never one left from the page a view showed before.

#include "app/test_support/mushaf_reader_app.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran_base/reader_settings.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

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

// The reader open on page 201 drawn, its bars hidden (the reading state);
// none when it did not get there.
MushafReaderScreen* readingOnPage201(AssembledApp& app) {
    if (!app.untilHome()) return nullptr;
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader) return nullptr;
    awaitTask(reader->jumpToPage(201));
    if (!AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000)) return nullptr;
    reader->chrome().hideBars();
    if (!AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 3000)) return nullptr;
    return reader;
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
        MushafReaderScreen* reader = readingOnPage201(app);
        ASSERT_TRUE(reader);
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

// The snapshot a page held beside the view is the one it shows once a turn
// brings it in, not drawn again: what was drawn ahead (on a worker, for a
// leaf out of sight) fits the page in view, in every layout, with the bars
// hidden and shown. One that does not fit is drawn again on the interface
// thread while the turn waits, its outlines first.
TEST(ReaderTurnsApp, ATurnShowsTheSnapshotDrawnAheadInEveryLayout) {
    AssembledApp app(AssembledApp::Options{.windowSize = QSize(1100, 800)});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    struct Layout {
        const char* name;
        QSize size;
        bool continuous;
        ReaderLayoutMode mode;
    };
    const Layout layouts[] = {
        {"spread", QSize(1100, 800), false, ReaderLayoutMode::spread},
        {"wide spread", QSize(1600, 1000), false, ReaderLayoutMode::spread},
        {"tablet page", QSize(800, 1000), false, ReaderLayoutMode::single},
        {"phone page", QSize(480, 860), false, ReaderLayoutMode::single},
        {"phone landscape", QSize(1000, 560), false, ReaderLayoutMode::single},
        {"continuous", QSize(1100, 800), true, ReaderLayoutMode::continuous},
    };
    int start = 101;
    for (const Layout& layout : layouts)
        for (const bool barsHidden : {true, false}) {
            SCOPED_TRACE(std::string(layout.name) + (barsHidden ? ", bars hidden" : ", bars shown"));
            app.resize(layout.size.width(), layout.size.height());
            app.settings<ReaderSettings>().setReaderSinglePage(layout.continuous);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->layoutMode() == layout.mode; }, 3000));
            awaitTask(reader->jumpToPage(start));
            start += 20;
            ASSERT_TRUE(AssembledApp::waitFor([&] { return viewOnPosition(reader) && mushafPageDrawn(reader->page()); },
                                              20000));
            if (barsHidden)
                reader->chrome().hideBars();
            else
                reader->chrome().showBars();
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 3000));
            ASSERT_EQ(reader->chrome().barsVisible(), !barsHidden);
            AssembledApp::pump(600);  // the pages laid out for the bars drawn again
            // Every page the view holds, in view or beside it, has its snapshot.
            auto held = [&] {
                std::vector<MushafPage*> out;
                for (MushafPage* p : reader->view()->pages())
                    if (p->isVisibleTo(reader->view())) out.push_back(p);
                return out;
            };
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] {
                    return std::ranges::all_of(held(), [](MushafPage* p) {
                        const MushafPageRasterSlot& slot = p->vectorPage()->baseSlot();
                        return slot.verified() && !slot.filling();
                    });
                },
                10000));
            struct Before {
                int page;
                qint64 image;
                bool drawnAhead;
            };
            std::map<MushafPage*, Before> before;
            for (MushafPage* p : held()) {
                const MushafPageRasterSlot& slot = p->vectorPage()->baseSlot();
                before[p] = {p->inputs().page, slot.image().cacheKey(), slot.drawnAhead()};
            }
            const int from = reader->currentPage();
            QTest::keyClick(reader, Qt::Key_Left);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
            AssembledApp::pump(100);
            const int now = reader->currentPage();
            ASSERT_GT(now, from);
            const bool spread = layout.mode == ReaderLayoutMode::spread;
            for (const int page : spread ? std::vector<int>{now, now % 2 ? now + 1 : now - 1} : std::vector<int>{now}) {
                SCOPED_TRACE(page);
                MushafPage* shown = reader->view()->pageShowing(page);
                ASSERT_TRUE(shown);
                const auto was = before.find(shown);
                ASSERT_NE(was, before.end()) << "the page was not held beside the view";
                ASSERT_EQ(was->second.page, page);
                // Beside a paged view the leaf is out of sight: only a worker
                // draws it. The list shows part of the next page already.
                if (!layout.continuous) {
                    EXPECT_TRUE(was->second.drawnAhead) << "the page beside the view was drawn for the screen";
                }
                const MushafPageRasterSlot& slot = shown->vectorPage()->baseSlot();
                EXPECT_EQ(slot.image().cacheKey(), was->second.image) << "the snapshot was drawn again for the view";
                EXPECT_EQ(shown->vectorPage()->lastShown(), MushafVectorPage::Shown::snapshot);
            }
        }
}

namespace {

// What each paint of a page view showed once its page's zoom had settled
// anew, read when the paint is done.
class SettledFrames : public QObject {
public:
    SettledFrames(MushafPage* page) : m_page(page), m_generation(page->settledView().generation) {
        page->vectorPage()->installEventFilter(this);
    }
    const std::vector<MushafVectorPage::Shown>& frames() const { return m_frames; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_page->settledView().generation != m_generation)
            QMetaObject::invokeMethod(
                this, [this] { m_frames.push_back(m_page->vectorPage()->lastShown()); }, Qt::QueuedConnection);
        return false;
    }

private:
    MushafPage* m_page;
    int m_generation;
    std::vector<MushafVectorPage::Shown> m_frames;
};

}  // namespace

// The page in view zoomed to 2 in the reading state: once the zoom settles
// the page shows its snapshot at fit stretched until the sharp one, drawn on
// a worker, takes its place; no frame draws the outlines on the interface
// thread, and the sharp page is the page's own drawing.
TEST(ReaderZoomApp, AZoomToTwoSettlesOnASharpSnapshotDrawnOnAWorker) {
    AssembledApp app(AssembledApp::Options{.windowSize = QSize(800, 1000)});
    MushafReaderScreen* reader = readingOnPage201(app);
    ASSERT_TRUE(reader);
    AssembledApp::pump(400);
    MushafPage* page = reader->page();
    ASSERT_TRUE(page && !page->inputs().sharedZoom) << "a single page at this size";
    MushafVectorPage* view = page->vectorPage();
    const MushafPageRasterSlot& base = view->baseSlot();
    const double sharp = view->devicePixelRatioF() * 2;
    ASSERT_NE(base.scale(), sharp);
    SettledFrames frames(page);
    MushafZoom::zoomAtCentre(page->zoomCtrl(), 2);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return base.verified() && base.scale() == sharp && !frames.frames().empty() && view->paints() > 0 &&
                   view->lastShown() == MushafVectorPage::Shown::snapshot;
        },
        5000));
    AssembledApp::pump(100);
    EXPECT_TRUE(base.drawnAhead()) << "the sharp snapshot was drawn on the interface thread";
    EXPECT_TRUE(std::ranges::none_of(frames.frames(), [](MushafVectorPage::Shown s) {
        return s != MushafVectorPage::Shown::snapshot;
    })) << "a frame after the settle drew the outlines";
    ASSERT_TRUE(view->reference());
    EXPECT_LT(offFrom(view, *view->reference()->picture(), page->mushafPalette().background), 8.0);
    app.keep(QStringLiteral("reader_zoom"), QStringLiteral("zoom_2_page_201"));
}
