#include "features/quran/reader/reader_page_views.h"

#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/pictures/test_support/mushaf_pictures_fixture.h"
#include "testing/assert_soon.h"
#include "ui/widgets/snapping_pager.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictures_fixture;

namespace {

class ReaderPagedViewTest : public ::testing::Test {
protected:
    Compiler compiler;
    std::shared_ptr<MushafSvg> service = compiler.service();
    MushafPagePictures store{service};
    QWidget window;
    ReaderPagedView* view = nullptr;

    void open(int page, QSize size) {
        MushafPage::Inputs in;
        in.page = page;
        view = new ReaderPagedView(false, in, MushafPageServices{store}, 604, &window);
        window.resize(size);
        view->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
    }

    MushafVectorPage* vectorOf(int page) const {
        auto* p = static_cast<MushafPage*>(view->pager()->leafAt(page - 1));
        return p && p->inputs().page == page ? p->vectorPage() : nullptr;
    }

    // The page's snapshot is verified at the size its view lays it out at.
    bool readyAtItsSize(int page) const {
        MushafVectorPage* v = vectorOf(page);
        if (!v) return false;
        const QSizeF layout = v->placement() ? v->placement()->rect.size() : QSizeF(v->size());
        const double ratio = v->devicePixelRatioF();
        MushafPageRasterSlot& slot = v->baseSlot();
        return slot.verified() && slot.width() == int(std::lround(layout.width() * ratio)) &&
               slot.height() == int(std::lround(layout.height() * ratio));
    }

    // Waits for the page in view and both neighbours; says whether a worker
    // drew the neighbours' snapshots.
    bool neighboursDrawnByAWorker(int page) {
        const bool ready = waitSoon(
            [&] { return readyAtItsSize(page - 1) && readyAtItsSize(page) && readyAtItsSize(page + 1); }, 10000);
        return ready && vectorOf(page - 1)->baseSlot().drawnAhead() && vectorOf(page + 1)->baseSlot().drawnAhead();
    }

    static bool waitSoon(const std::function<bool()>& done, int limitMs) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
};

// The leaves beside the view are drawn ahead on a worker at the size they
// will show at, and drawn again when the leaf's size changes (the bars shown
// or hidden, the window resized), so a turn finds its page ready.
TEST_F(ReaderPagedViewTest, TheNeighboursAreDrawnAheadOffTheInterfaceThreadAtEitherSize) {
    open(100, QSize(700, 900));
    EXPECT_TRUE(neighboursDrawnByAWorker(100)) << "first size";
    for (int p : {99, 101}) EXPECT_EQ(vectorOf(p)->paints(), 0) << "page " << p << " was never painted";

    const QSize before = vectorOf(101)->size();
    window.resize(700, 760);
    view->setGeometry(0, 0, 700, 760);
    ASSERT_NE(vectorOf(101)->size(), before);
    EXPECT_TRUE(neighboursDrawnByAWorker(100)) << "second size";
}

// A turn onto a neighbour drawn ahead shows it from its snapshot in the
// first paint, and paints it once.
TEST_F(ReaderPagedViewTest, ATurnOntoAPageDrawnAheadPaintsItOnceFromItsSnapshot) {
    open(200, QSize(700, 900));
    ASSERT_TRUE(waitSoon([&] { return readyAtItsSize(199) && readyAtItsSize(200) && readyAtItsSize(201); }, 10000));
    MushafVectorPage* next = vectorOf(201);
    ASSERT_EQ(next->paints(), 0);
    view->showPage(201);
    ASSERT_EQ(vectorOf(201), next) << "the same leaf comes into view";
    waitSoon([&] { return next->paints() > 0; }, 2000);
    QTest::qWait(100);
    EXPECT_EQ(next->paints(), 1);
    EXPECT_EQ(next->lastShown(), MushafVectorPage::Shown::snapshot);
}

}  // namespace
