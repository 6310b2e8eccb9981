/*
 * Brings the return card in line with the screen's present state whenever place() is called: it
 * removes the card, builds it for another page, or just moves it. Nothing here subscribes to
 * changes, so place() has to run again after the page, anchor, tray, selection, setting or bars
 * change. The card is a child of the screen, and m_for remembers which page it was built for.
 */
#include "features/quran/reader/reader_return_card_host.h"

#include "core/startup/detached_task.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_return_card.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_base/reader_settings.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

void ReaderReturnCardHost::place() {
    MushafReaderScreen* s = &m_screen;
    if (!s->m_chrome) return;
    QuranController& ctrl = s->m_ctrl;
    AyahTrayHost* tray = s->m_trays.host();
    const std::optional<int> anchor = ctrl.returnAnchorPage.value();
    // A tray on its way out no longer counts as choosing, so the card may come back while the tray
    // is still leaving.
    const bool selecting = (tray && tray->tray() && !tray->leaving()) || ctrl.rangeSelection.isArming();
    const bool wanted =
        s->m_reader && s->m_reader->readerReturnCard.value() && anchor && *anchor != s->currentPage() && !selecting;
    if (!wanted) {
        delete m_card;
        m_card = nullptr;
        m_for = 0;
        return;
    }
    // A card's page is fixed when it is built, so a new anchor needs a new card. With the same
    // anchor the card is kept, along with its picture and any drag in progress.
    if (!m_card || m_for != *anchor) {
        delete m_card;
        const int page = *anchor;
        // The page is captured by value, so a click goes to the page on the label even if the
        // anchor has changed since.
        m_card = new ReaderReturnCard(
            page, 64, [s, page] { startDetached(s->jumpToPage(page, ReaderJumpOrigin::returnCard)); },
            [s] { s->m_ctrl.settleReading(); }, s);
        m_for = page;
        if (s->m_theme)
            m_card->setPalette(s->m_theme->palette(), &s->m_pictures);
        else
            m_card->setPalette(MushafPalettes::defaultLight(), &s->m_pictures);
        m_card->show();
    }
    const double barHeight = s->m_bars.bottom()->isVisible() ? s->m_bars.bottom()->height() : 0;
    // Above a visible 60 px bar the card's lower edge sits 70 px from the bottom. With no bar
    // shown, the edge padding plus 44 is used instead.
    const double fromBottom = s->m_chrome->barsVisible() && barHeight > 0
                                  ? barHeight + 10
                                  : ReaderChromeMetrics::edgePadding(QSizeF(s->size())) + 44;
    // On the side the return page lies: to the left when it is ahead.
    const QSize card = m_card->sizeHint();
    // With page 40 shown on a 400 px wide screen, an anchor of 50 gives x = 12, and an anchor of
    // 30 gives 400 - 12 - 72 = 316.
    const int x = s->currentPage() < *anchor ? 12 : s->width() - 12 - card.width();
    m_card->resize(card);
    m_card->setHome(QPoint(x, int(s->height() - fromBottom - card.height())));
    m_card->raise();
}

void ReaderReturnCardHost::setPalette(const MushafPalette& palette) {
    if (m_card) m_card->setPalette(palette, &m_screen.m_pictures);
}
