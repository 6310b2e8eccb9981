#pragma once

// Opening the ayah tray on a page of the reader from an assembled-program
// test.

#include "app/test_support/mushaf_taps.h"

#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/tafsir/tafsir_tray_card.h"

#include <QTest>

// The n-th ayah that lies wholly on the page, counted from a third of it.
inline MushafAyahRegionRef ayahOnPage(MushafPage* page, int n) {
    const QList<MushafAyahRegionRef>& ayahs = page->pageAyahs();
    int seen = 0;
    for (const MushafAyahRegionRef& a : ayahs)
        if (a->regions.size() == 1 && a->regions.first().page == page->inputs().page && seen++ >= ayahs.size() / 3 + n)
            return a;
    return nullptr;
}

// The reader turned to a page once it is drawn; none when it never came.
inline MushafPage* readyMushafPage(MushafReaderScreen* screen, int number) {
    if (screen->currentPage() != number) awaitTask(screen->jumpToPage(number));
    const bool ready = AssembledApp::waitFor(
        [&] {
            MushafPage* page = screen->page();
            return page && page->vectorPage()->baseSlot().verified() && !page->pageAyahs().isEmpty();
        },
        20000);
    AssembledApp::pump(50);
    return ready ? screen->page() : nullptr;
}

// The tray's tafsir card, as the tafsir room made it; none without a tray.
inline TafsirTrayCard* tafsirCardOf(const AyahActionCarouselOverlay* tray) {
    return tray ? tray->roomCard<TafsirTrayCard>() : nullptr;
}

// Whether the tray's tafsir card has read a text for the ayah.
inline bool tafsirTextRead(const AyahActionCarouselOverlay* tray) {
    const TafsirTrayCard* tafsir = tafsirCardOf(tray);
    return tafsir && tafsir->text().has_value();
}

inline bool trayLoadsDone(AyahActionCarouselOverlay* tray) {
    for (TrayLoader l : trayLoaderOrder())
        if (tray->load(l).loading) return false;
    const TafsirTrayCard* tafsir = tafsirCardOf(tray);
    return !tafsir || !tafsir->loading();
}

// Clicks the ayah and waits for its tray to land with every load answered;
// none when the page or the tray never came.
inline AyahActionCarouselOverlay* openTrayOn(MushafReaderScreen* screen, MushafPage* page,
                                             const MushafAyahRegionRef& ayah) {
    if (!page || !ayah) return nullptr;
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, ayah));
    AyahActionCarouselOverlay* tray = screen->trayHost()->tray();
    if (!tray || !AssembledApp::waitFor([&] { return tray->landed() && trayLoadsDone(tray); }, 15000)) return nullptr;
    AssembledApp::pump(50);
    return tray;
}

// The reader opened from the router, turned to page 50, and the tray opened
// on an ayah of it (`ayah` receives it); none when a step did not come.
inline AyahActionCarouselOverlay* openReaderTrayOnPage50(AssembledApp& app, MushafAyahRegionRef* ayah = nullptr) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    MushafPage* page = screen ? readyMushafPage(screen, 50) : nullptr;
    const MushafAyahRegionRef chosen = page ? ayahOnPage(page, 0) : nullptr;
    if (ayah) *ayah = chosen;
    return chosen ? openTrayOn(screen, page, chosen) : nullptr;
}
