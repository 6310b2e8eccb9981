#include "features/quran/view/page/mushaf_recited_layer.h"

#include "features/quran_base/view/regions/ayah_highlight_painters.h"

#include <QEasingCurve>
#include <QSizeF>

MushafRecitedLayer::MushafRecitedLayer(std::function<void()> repaint, QObject* parent)
    : QObject(parent), m_repaint(std::move(repaint)) {
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(kFadeMs);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_t = v.toDouble();
        if (m_repaint) m_repaint();
    });
}

void MushafRecitedLayer::update(const std::optional<RecitedAyah>& recited, const QList<MushafAyahRegionRef>& ayahs,
                                int page) {
    MushafAyahRegionRef lit;
    if (recited)
        for (const MushafAyahRegionRef& region : ayahs)
            if (region && region->surah == recited->surah && region->ayah == recited->ayah) {
                lit = region;
                break;
            }
    const bool playing = recited && recited->playing;
    if (!lit) {
        const bool was = bool(m_lit);
        m_lit = {};
        m_key.clear();
        m_fade.stop();
        if (was && m_repaint) m_repaint();
        return;
    }
    const QString key = QStringLiteral("audio-%1:%2-%3").arg(lit->surah).arg(lit->ayah).arg(page);
    const bool changed = playing != m_playing || lit != m_lit;
    m_lit = lit;
    m_playing = playing;
    // Once per recited ayah: a pause and its resume do not fade it in again.
    if (key != m_key) {
        m_key = key;
        m_t = 0;
        m_fade.stop();
        m_fade.start();
    }
    if (changed && m_repaint) m_repaint();
}

void MushafRecitedLayer::paint(QPainter& painter, const QRectF& imageRect, int page) const {
    if (!m_lit) return;
    AyahHighlightPainter(m_lit, imageRect, page, m_t, m_playing ? kBaseAlpha : kWaitingAlpha, kPeakAlpha)
        .paint(painter, QSizeF());
}
