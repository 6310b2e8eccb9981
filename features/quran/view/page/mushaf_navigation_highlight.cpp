/*
 * Keeps one page's highlight and the progress of its fade, asking for a repaint at each step. An
 * update starts the fade over only when its key of ayah, page and generation differs from the
 * last, and painting draws the matching region at the current progress.
 */
#include "features/quran/view/page/mushaf_navigation_highlight.h"

#include "features/quran/view/page/mushaf_page_internal.h"
#include "features/quran_base/view/regions/ayah_highlight_painters.h"

MushafNavigationHighlight::MushafNavigationHighlight(std::function<void()> repaint) : m_repaint(std::move(repaint)) {
    mushaf_page_parts::easeOutFade(m_fade, kFadeMs, this, [this](double t) {
        m_t = t;
        m_repaint();
    });
}

MushafNavigationHighlight::~MushafNavigationHighlight() { m_fade.stop(); }

void MushafNavigationHighlight::update(const std::optional<MushafPageHighlight>& h, int page) {
    if (!h) {
        m_highlight.reset();
        // Forgetting the key lets the same highlight play again if it returns after being cleared.
        m_key.clear();
        m_fade.stop();
        m_repaint();
        return;
    }
    // Every new highlight, even of the same ayah, plays again.
    const QString key = QStringLiteral("%1:%2-%3-%4").arg(h->surah).arg(h->ayah).arg(page).arg(h->generation);
    m_highlight = h;
    // Surah 2, ayah 255, page 42, generation 3 gives "2:255-42-3"; a repeat of it leaves the fade
    // undisturbed.
    if (key == m_key) return;
    m_key = key;
    m_t = 0;
    m_fade.stop();
    m_fade.start();
}

void MushafNavigationHighlight::paint(QPainter& p, const QSizeF& size, const QList<MushafAyahRegionRef>& ayahs,
                                      const QRectF& imageRect, int page) const {
    if (!m_highlight) return;
    for (const MushafAyahRegionRef& region : ayahs)
        if (region->surah == m_highlight->surah && region->ayah == m_highlight->ayah) {
            AyahHighlightPainter(region, imageRect, page, m_t).paint(p, size);
            return;
        }
}
