// The reader in a desktop window with its bars away, the normal reading
// state, spread and single page: the page chrome's top row keeps off the
// tray, and the tray keeps its cards in the window and its rail off its
// cards' headers.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_reader_app.h"

#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_tools.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/reader_settings.h"

#include <gtest/gtest.h>

namespace {

// The quiet chromes of the reader: the class declares no meta-object of
// its own, so they are told from the other widgets by their type.
QList<PersistentReaderChrome*> chromesOf(MushafReaderScreen* screen) {
    QList<PersistentReaderChrome*> chromes;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (auto* chrome = dynamic_cast<PersistentReaderChrome*>(w)) chromes << chrome;
    return chromes;
}

QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The quiet chrome's chips, bookmark and pill that stand in the window.
QList<QWidget*> topRow(MushafReaderScreen* screen) {
    QList<QWidget*> row;
    const QRect window = screen->window()->rect();
    for (PersistentReaderChrome* chrome : chromesOf(screen)) {
        if (!chrome->isVisible()) continue;
        for (QWidget* w : {static_cast<QWidget*>(chrome->surahChip()), static_cast<QWidget*>(chrome->juzChip()),
                           static_cast<QWidget*>(chrome->prayerPill()), static_cast<QWidget*>(chrome->bookmark())})
            if (w->isVisible() && w->width() > 0 && window.contains(inWindow(w))) row << w;
    }
    return row;
}

// The tray's visible parts in the window: its cards' headers and its rail.
QList<QWidget*> trayParts(AyahActionCarouselOverlay* tray, const QString& name) {
    QList<QWidget*> parts;
    const QRect window = tray->window()->rect();
    for (QWidget* w : tray->findChildren<QWidget*>(name))
        if (w->isVisible() && window.intersects(inWindow(w))) parts << w;
    return parts;
}

struct Case {
    QSize size;
    bool single;
};

class ReaderBareWindowApp : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderBareWindowApp, TheChromeKeepsOffTheTrayAndTheTrayKeepsItsPartsApart) {
    const Case c = GetParam();
    AssembledApp app(AssembledApp::Options{.windowSize = c.size});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.settings<ReaderSettings>().setReaderSinglePage(c.single);
    MushafReaderScreen* screen = openMushafReader(app);
    ASSERT_TRUE(screen);
    MushafPage* page = readyMushafPage(screen, 50);
    ASSERT_TRUE(page);
    screen->chrome().hideBars();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->chrome().fadeRunning(); }, 2000));
    AssembledApp::pump(300);
    const QString dims =
        QStringLiteral("%1x%2_%3").arg(c.size.width()).arg(c.size.height()).arg(c.single ? "single" : "spread");
    app.keep(QStringLiteral("reader_bare_window"), QStringLiteral("page_") + dims);
    const QList<QWidget*> row = topRow(screen);
    ASSERT_FALSE(row.isEmpty());
    QWidget* pill = screen->pageChrome()->prayerPill();
    bool pillShown = false;
    for (QWidget* w : row) pillShown |= w->objectName() == pill->objectName();
    ASSERT_TRUE(pillShown) << "the pill stands in the quiet page's top row";
    // The tray on an ayah in the middle, at the top and at the foot of the
    // page, on its tafsir card.
    const QList<MushafAyahRegionRef> ayahs = page->pageAyahs();
    const std::pair<const char*, MushafAyahRegionRef> chosen[] = {
        {"middle", ayahOnPage(page, 0)}, {"top", ayahs.first()}, {"foot", ayahs.last()}};
    for (const auto& [where, ayah] : chosen) {
        SCOPED_TRACE(where);
        AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayah);
        ASSERT_TRUE(tray);
        tray->jumpToCard(int(tray->cardTools().indexOf(TrayTool::tafsir)) + 1);
        AssembledApp::pump(600);
        app.keep(QStringLiteral("reader_bare_window"), QStringLiteral("tray_%1_").arg(where) + dims);
        const QList<QWidget*> headers = trayParts(tray, QStringLiteral("tray-card-header"));
        const QList<QWidget*> rails = trayParts(tray, QStringLiteral("tray-rail"));
        ASSERT_FALSE(headers.isEmpty());
        for (QWidget* w : topRow(screen))
            for (QWidget* part : headers + rails)
                EXPECT_FALSE(inWindow(w).intersects(inWindow(part)))
                    << w->objectName().toStdString() << " over the tray's " << part->objectName().toStdString();
        const QRect window = screen->window()->rect();
        for (QWidget* header : headers) {
            EXPECT_TRUE(window.contains(inWindow(header))) << "a card's header cut by the window's edge";
            for (QWidget* rail : rails)
                EXPECT_FALSE(inWindow(rail).intersects(inWindow(header))) << "the rail over a card's header";
        }
        screen->trayHost()->dismiss();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->trayHost()->tray(); }, 2000));
        AssembledApp::pump(300);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReaderBareWindowApp,
                         ::testing::Values(Case{{1100, 800}, false}, Case{{1100, 800}, true}, Case{{1600, 1000}, false},
                                           Case{{1600, 1000}, true}),
                         [](const auto& info) {
                             return QStringLiteral("W%1x%2%3")
                                 .arg(info.param.size.width())
                                 .arg(info.param.size.height())
                                 .arg(info.param.single ? "Single" : "Spread")
                                 .toStdString();
                         });

}  // namespace
