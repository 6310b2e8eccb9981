#pragma once

#include "features/quran_base/view/regions/ayah_highlight_painters.h"
#include "platform/base/observable.h"

#include <QColor>
#include <QObject>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QPainter;

// The glow over the ayah under the pointer on one page (mouse and
// trackpad): it fades in over the ayah, dips a little when the pointer
// moves on to another, and fades out over the ayah it was on before it lets
// go of it.
class MushafHoverGlow : public QObject {
public:
    static constexpr int kFadeInMs = 120;
    static constexpr int kFadeOutMs = 160;

    // `repaint` is called whenever what the glow draws changes.
    explicit MushafHoverGlow(std::function<void()> repaint);
    ~MushafHoverGlow() override;

    // The pointer is over `region`, at `atRest` on the page body at rest.
    void glowOver(const MushafAyahRegionRef& region, QPointF atRest);
    void clear();
    void paint(QPainter& painter, const QSizeF& size, int page, const QRectF& imageRect, const QColor& accent);

    Observable<std::optional<AyahHoverTarget>>& target() { return m_target; }
    double fade() const { return m_fade.value(); }

private:
    void fadeTo(double end, int ms);

    std::function<void()> m_repaint;
    Observable<std::optional<AyahHoverTarget>> m_target{std::nullopt};
    Observable<double> m_fade{0};
    QVariantAnimation m_animation;
};
