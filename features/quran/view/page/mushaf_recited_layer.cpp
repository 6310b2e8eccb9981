/*
 * Keeps the lit ayah of one page and its fade progress. update matches the recited ayah against
 * the page's regions and starts the fade, each tick of which stores m_t and asks for a repaint;
 * paint then draws from that state without changing it. tapAway records the ayah as dismissed,
 * which the next update checks before lighting anything.
 */
#include "features/quran/view/page/mushaf_recited_layer.h"

#include "features/quran/view/page/mushaf_page_internal.h"

#include "features/quran_base/view/regions/ayah_highlight_painters.h"

#include <QSizeF>

MushafRecitedLayer::MushafRecitedLayer(std::function<void()> repaint, QObject* parent)
    : QObject(parent), m_repaint(std::move(repaint)) {
    mushaf_page_parts::easeOutFade(m_fade, kFadeMs, this, [this](double t) {
        m_t = t;
        if (m_repaint) m_repaint();
    });
}

// A call with nothing recited keeps the dismissal, so if 2:255 is tapped away, stops and starts
// again, it stays dark.
void MushafRecitedLayer::update(const std::optional<RecitedAyah>& recited, const QList<MushafAyahRegionRef>& ayahs,
                                int page) {
    // The ayah tapped away stays dark until another one is heard.
    if (recited && QStringLiteral("%1:%2").arg(recited->surah).arg(recited->ayah) != m_dismissed) m_dismissed.clear();
    MushafAyahRegionRef lit;
    if (recited && m_dismissed.isEmpty())
        for (const MushafAyahRegionRef& region : ayahs)
            if (region && region->surah == recited->surah && region->ayah == recited->ayah) {
                lit = region;
                break;
            }
    const bool playing = recited && recited->playing;
    if (!lit) {
        if (putOut() && m_repaint) m_repaint();
        return;
    }
    const QString key = QStringLiteral("audio-%1:%2-%3").arg(lit->surah).arg(lit->ayah).arg(page);
    // A pause leaves the key as it is, so nothing fades, but it still counts as a change and
    // repaints with the waiting alpha.
    const bool changed = playing != m_playing || lit != m_lit;
    m_lit = lit;
    m_playing = playing;
    // Once per recited ayah: a pause and its resume do not fade it in again.
    if (key != m_key) {
        m_key = key;
        m_t = 0;
        // Qt ignores start() on a running animation, so a fade still under way is stopped first to
        // begin again from 0.
        m_fade.stop();
        m_fade.start();
    }
    if (changed && m_repaint) m_repaint();
}

bool MushafRecitedLayer::tapAway(const MushafAyahRegionRef& clicked) {
    if (!m_lit || !clicked || clicked->surah != m_lit->surah || clicked->ayah != m_lit->ayah) return false;
    QuranController* controller = mushaf_page_parts::quranController();
    if (controller && controller->rangeSelection.isArming()) return false;
    // Stored before putOut, which empties m_lit.
    m_dismissed = QStringLiteral("%1:%2").arg(m_lit->surah).arg(m_lit->ayah);
    putOut();
    if (controller) controller->clearHighlight();
    if (m_repaint) m_repaint();
    return true;
}

bool MushafRecitedLayer::putOut() {
    const bool was = bool(m_lit);
    m_lit = {};
    // With the key cleared, the same ayah fades in afresh if it is lit again.
    m_key.clear();
    m_fade.stop();
    return was;
}

void MushafRecitedLayer::paint(QPainter& painter, const QRectF& imageRect, int page) const {
    if (!m_lit) return;
    AyahHighlightPainter(m_lit, imageRect, page, m_t, m_playing ? kBaseAlpha : kWaitingAlpha, kPeakAlpha)
        .paint(painter, QSizeF());
}
