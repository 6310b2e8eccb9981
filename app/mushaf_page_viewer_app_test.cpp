// The mushaf route in the assembled program: the shipped pages in the
// reader, one at a time in a window too narrow for two, turned by keys,
// buttons and the wheel, zoomed and framed, and in both languages, both
// themes and two window sizes (two facing pages in the wide one).

#include "app/test_support/assembled_app.h"

#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "testing/kept_renders.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

MushafReaderScreen* shownScreen(AssembledApp& app) {
    MushafReaderScreen* screen = nullptr;
    AssembledApp::waitFor([&] { return (screen = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); },
                          5000);
    return screen;
}

MushafReaderScreen* openMushaf(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    return shownScreen(app);
}

// The page in view painted from its snapshot, with its regions loaded.
bool pageReady(MushafReaderScreen* screen) {
    MushafPage* page = screen->page();
    return page && page->vectorPage()->baseSlot().verified() && !page->pageAyahs().isEmpty();
}

// Pixels of the page rectangle far from the paper: the page's ink.
int inkIn(const QImage& image, const QRect& rect, QColor paper) {
    int inked = 0;
    for (int y = rect.top(); y < rect.bottom(); y += 3)
        for (int x = rect.left(); x < rect.right(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            inked += std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) +
                         std::abs(c.blue() - paper.blue()) >
                     150;
        }
    return inked;
}

// Pixels of the rectangle in a strong colour: the printed frame's gold and
// green, where the page's own text and paper are near grey.
int colouredIn(const QImage& image, const QRect& rect) {
    int coloured = 0;
    for (int y = rect.top(); y < rect.bottom(); y += 3)
        for (int x = rect.left(); x < rect.right(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    return coloured;
}

// A notch of a mouse wheel (120 up or down) over the middle of `target`, as
// the window system delivers it: only such a wheel goes on to the parents
// when the widget under the pointer leaves it.
void wheelNotch(QWidget* target, int angle, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, keys, Qt::NoScrollPhase,
                  false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(target, &e);  // sendEvent would clear the mark
}
void ctrlWheel(QWidget* target, int angle) { wheelNotch(target, angle, Qt::ControlModifier); }

TEST(MushafPageViewerApp, TheMushafRouteShowsTheShippedPagesAndTurnsThemByKeyButtonAndWheel) {
    // Square: a tablet window that holds one page at a time.
    AssembledApp app(AssembledApp::Options{.windowSize = {900, 900}});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* screen = openMushaf(app);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->lastPage(), 604);
    EXPECT_EQ(screen->layoutMode(), ReaderLayoutMode::single);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pageReady(screen); }, 20000));

    // The reading direction is right to left: the next page is to the left.
    struct Step {
        Qt::Key key;
        int page;
    };
    for (const Step s : {Step{Qt::Key_Left, 2}, Step{Qt::Key_PageDown, 3}, Step{Qt::Key_PageUp, 2},
                         Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 1}}) {
        QTest::keyClick(screen, s.key);
        EXPECT_EQ(screen->currentPage(), s.page);
    }
    ASSERT_TRUE(app.click(QStringLiteral("mushafNextPage")));
    ASSERT_TRUE(app.click(QStringLiteral("mushafNextPage")));
    EXPECT_EQ(screen->currentPage(), 3);
    ASSERT_TRUE(app.click(QStringLiteral("mushafPreviousPage")));
    EXPECT_EQ(screen->currentPage(), 2);
    // A plain wheel over a page at fit turns it, a notch at a time.
    wheelNotch(screen->page()->viewer(), -120);
    EXPECT_EQ(screen->currentPage(), 3);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pageReady(screen); }, 20000));

    // Control with the wheel zooms the page in view, and a double click
    // brings it back to fit.
    MushafPage* page = screen->page();
    ctrlWheel(page->viewer(), 120);
    EXPECT_NEAR(page->pageZoom().scale(), std::exp(0.3), 1e-9);
    QTest::mouseDClick(page->body(), Qt::LeftButton, {}, QPoint(700, 450));
    EXPECT_TRUE(page->pageZoom().value().isIdentity());

    // Zooming out at fit brings the printed frame in: the page steps back
    // into its coloured border and ornaments.
    QImage bare = app.shot(QStringLiteral("mushaf_viewer"), QStringLiteral("page_003_bare"));
    ctrlWheel(page->viewer(), -120);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return screen->fullPage().value() >= 1 && !screen->fullPage().isAnimating(); }, 5000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return page->frameLayer() && page->frameLayer()->picture(); }, 20000));
    AssembledApp::pump(100);
    const QImage framed = app.shot(QStringLiteral("mushaf_viewer"), QStringLiteral("page_003_framed"));
    const int bareColour = colouredIn(bare, bare.rect());
    EXPECT_GT(colouredIn(framed, framed.rect()), bareColour + 300) << "the frame's art shows; bare: " << bareColour;
    EXPECT_FALSE(app.logged(QStringLiteral("drawing the full printed page of")));
    // A double click takes the frame back.
    QTest::mouseDClick(page->body(), Qt::LeftButton, {}, QPoint(700, 450));
    EXPECT_FALSE(screen->fullPage().target());
}

TEST(MushafPageViewerApp, PagesRenderInBothLanguagesBothThemesAndTwoWindowSizes) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(openMushaf(app));
    for (const char* language : {"ar", "en"}) {
        app.chooseLanguage(QLocale(QString::fromLatin1(language)));
        for (const char* mode : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(mode));
            const MushafPalette& palette = Registry::instance().find<MushafTheme>().palette();
            for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
                // A rebuilt window builds the screen again.
                MushafReaderScreen* screen = shownScreen(app);
                ASSERT_TRUE(screen);
                if (screen->currentPage() != 50) awaitTask(screen->jumpToPage(50));
                app.resize(size.width(), size.height());
                // The screens kept beneath the route may hold the window
                // wider than asked; the page answers the window it has.
                const QSize shown = app.window().size();
                SCOPED_TRACE(std::string(language) + mode + std::to_string(shown.width()));
                ASSERT_TRUE(AssembledApp::waitFor([&] { return pageReady(screen); }, 20000));
                // The bars lie over the page's edges: the page alone is looked at.
                screen->chrome().hideBars();
                ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->chrome().fadeRunning(); }, 2000));
                AssembledApp::pump(50);
                MushafPage* page = screen->page();
                EXPECT_EQ(page->mushafPalette().id, palette.id);
                // The wide window shows the leaf of pages 49 and 50; page 50
                // is its left half.
                EXPECT_EQ(screen->layoutMode(),
                          shown.width() >= 1440 ? ReaderLayoutMode::spread : ReaderLayoutMode::single);
                EXPECT_EQ(screen->currentPage(), 50);
                EXPECT_EQ(page->inputs().isTablet, std::min(shown.width(), shown.height()) >= 600);
                const QImage shot =
                    app.shot(QStringLiteral("mushaf_viewer"), QStringLiteral("page_050_%1_%2_%3x%4")
                                                                  .arg(QLatin1String(language), QLatin1String(mode))
                                                                  .arg(shown.width())
                                                                  .arg(shown.height()));
                const QRect text = page->imageRect().toAlignedRect().intersected(shot.rect());
                ASSERT_FALSE(text.isEmpty());
                EXPECT_EQ(QColor(shot.pixel(text.left() + 3, text.top() + 3)), palette.background);
                EXPECT_GT(inkIn(shot, text, palette.background), 1000) << "the page's text is drawn";
                // The installed page carries the print's furniture: its
                // running heads above the text and its number below it, in
                // the margins (under a fiftieth of its height) the text leaves.
                const int margin = std::max(3, text.height() / 60);
                EXPECT_GT(inkIn(shot, QRect(text.left(), text.top(), text.width(), margin), palette.background), 3)
                    << "running heads";
                EXPECT_GT(
                    inkIn(shot, QRect(text.left(), text.bottom() - margin, text.width(), margin), palette.background),
                    1)
                    << "page number";
                // The page fits the window: its text block is inside it.
                EXPECT_TRUE(QRectF(QPointF(), QSizeF(shown)).adjusted(-0.5, -0.5, 0.5, 0.5).contains(page->imageRect()))
                    << page->imageRect().width() << "x" << page->imageRect().height() << " at "
                    << page->imageRect().left() << "," << page->imageRect().top();
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

}  // namespace
