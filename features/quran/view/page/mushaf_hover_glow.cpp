#include "features/quran/view/page/mushaf_hover_glow.h"

MushafHoverGlow::MushafHoverGlow(std::function<void()> repaint) : m_repaint(std::move(repaint)) {
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_fade.set(v.toDouble());
        m_repaint();
    });
}

MushafHoverGlow::~MushafHoverGlow() { m_animation.stop(); }

void MushafHoverGlow::fadeTo(double end, int ms) {
    m_animation.stop();
    m_animation.setDuration(ms);
    m_animation.setStartValue(m_fade.value());
    m_animation.setEndValue(end);
}

void MushafHoverGlow::glowOver(const MushafAyahRegionRef& region, QPointF atRest) {
    const std::optional<AyahHoverTarget> previous = m_target.value();
    m_target.set(AyahHoverTarget{region, atRest});
    const bool fadingIn =
        m_animation.state() == QAbstractAnimation::Running && m_animation.endValue().toDouble() == 1.0;
    // Moving on to another ayah dips the glow a little, so the change reads.
    const bool otherAyah = previous && previous->region != region;
    if (otherAyah && m_fade.value() > 0.6) {
        m_animation.stop();
        m_fade.set(0.6);
    }
    // Fade in unless already fading in or shown (a fade out turns back).
    if ((otherAyah || !fadingIn) && m_fade.value() < 1) {
        fadeTo(1.0, kFadeInMs);
        m_animation.start();
    }
    m_repaint();
}

void MushafHoverGlow::clear() {
    if (!m_target.value()) return;
    if (m_animation.state() == QAbstractAnimation::Running && m_animation.endValue().toDouble() == 0.0) return;
    fadeTo(0.0, kFadeOutMs);
    // The glow fades out over the ayah it was on, then lets go of it.
    connect(
        &m_animation, &QVariantAnimation::finished, this,
        [this] {
            if (m_fade.value() <= 0) m_target.set(std::nullopt);
            m_repaint();
        },
        Qt::SingleShotConnection);
    m_animation.start();
}

void MushafHoverGlow::paint(QPainter& p, const QSizeF& size, int page, const QRectF& imageRect, const QColor& accent) {
    if (m_target.value() && m_fade.value() > 0)
        AyahHoverGlowPainter(m_target, m_fade, page, imageRect, accent).paint(p, size);
}
