// The mushaf route in the assembled program: the shipped pages one at a
// time in the page viewer, turned by keys, buttons and the wheel, zoomed and
// framed, in both languages and both themes.

#include "app/test_support/assembled_app.h"

#include "features/quran/view/frame/print_full_page_controller.h"
#include "features/quran/view/frame/print_full_page_frame.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_pages_screen.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran/view/palettes/mushaf_theme.h"
#include "features/quran/view/pictures/mushaf_vector_page.h"
#include "testing/kept_renders.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

MushafPagesScreen* shownScreen(AssembledApp& app) {
    MushafPagesScreen* screen = nullptr;
    AssembledApp::waitFor([&] { return (screen = dynamic_cast<MushafPagesScreen*>(app.router().currentPage())); }, 5000);
    return screen;
}

MushafPagesScreen* openMushaf(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    return shownScreen(app);
}

// The page in view painted from its snapshot, with its regions loaded.
bool pageReady(MushafPagesScreen* screen) {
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
                         std::abs(c.blue() - paper.blue()) > 150;
        }
    return inked;
}

// A notch of a mouse wheel (120 up or down) with Control held.
void ctrlWheel(QWidget* target, int angle) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

TEST(MushafPageViewerApp, TheMushafRouteShowsTheShippedPagesAndTurnsThemByKeyButtonAndWheel) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    MushafPagesScreen* screen = openMushaf(app);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->lastPage(), 604);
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
    QWheelEvent down(QPointF(700, 450), screen->mapToGlobal(QPointF(700, 450)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(screen->page()->viewer(), &down);
    EXPECT_EQ(screen->currentPage(), 3);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pageReady(screen); }, 20000));

    // Control with the wheel zooms the page in view, and a double click
    // brings it back to fit.
    MushafPage* page = screen->page();
    ctrlWheel(page->viewer(), 120);
    EXPECT_NEAR(page->pageZoom().scale(), std::exp(0.3), 1e-9);
    QTest::mouseDClick(page->body(), Qt::LeftButton, {}, QPoint(700, 450));
    EXPECT_TRUE(page->pageZoom().value().isIdentity());

    // Zooming out at fit brings the printed frame in, with its ornaments
    // beside the text block.
    const MushafPalette& palette = Registry::instance().find<MushafTheme>().palette();
    const QRect text = page->imageRect().toAlignedRect();
    QImage bare = app.shot(QStringLiteral("mushaf_viewer"), QStringLiteral("page_003_bare"));
    ctrlWheel(page->viewer(), -120);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->fullPage().value() >= 1 && !screen->fullPage().isAnimating(); }, 5000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return page->frameLayer() && page->frameLayer()->picture(); }, 20000));
    AssembledApp::pump(100);
    const QImage framed = app.shot(QStringLiteral("mushaf_viewer"), QStringLiteral("page_003_framed"));
    const QRect margin(text.right() + 4, text.top(), std::max(1, screen->width() - text.right() - 8), text.height());
    EXPECT_GT(inkIn(framed, margin, palette.background), inkIn(bare, margin, palette.background) + 50)
        << "the frame's art shows in the margin";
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
                MushafPagesScreen* screen = shownScreen(app);
                ASSERT_TRUE(screen);
                if (screen->currentPage() != 50) screen->showPage(50);
                SCOPED_TRACE(std::string(language) + mode + std::to_string(size.width()));
                app.resize(size.width(), size.height());
                ASSERT_TRUE(AssembledApp::waitFor([&] { return pageReady(screen); }, 20000));
                AssembledApp::pump(50);
                MushafPage* page = screen->page();
                EXPECT_EQ(page->mushafPalette().id, palette.id);
                EXPECT_EQ(page->inputs().isTablet, size.width() >= 600);
                const QImage shot = app.shot(QStringLiteral("mushaf_viewer"),
                                             QStringLiteral("page_050_%1_%2_%3x%4")
                                                 .arg(QLatin1String(language), QLatin1String(mode))
                                                 .arg(size.width())
                                                 .arg(size.height()));
                const QRect text = page->imageRect().toAlignedRect().intersected(shot.rect());
                ASSERT_FALSE(text.isEmpty());
                EXPECT_EQ(QColor(shot.pixel(text.left() + 3, text.top() + 3)), palette.background);
                EXPECT_GT(inkIn(shot, text, palette.background), 1000) << "the page's text is drawn";
                // The page fits the window: its text block is inside it.
                EXPECT_GE(text.left(), 0);
                EXPECT_LE(page->imageRect().right(), size.width() + 0.5);
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

}  // namespace
