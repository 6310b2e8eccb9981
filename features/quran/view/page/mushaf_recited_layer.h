#pragma once

#include "features/quran_base/controller/recited_ayah.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QPainter;

// The wash of the ayah being recited on one page, in a layer of its own
// under the navigation highlight: it fades in once when the recitation
// reaches an ayah with ink on the page, and stays while that ayah sounds,
// paler while the recitation waits. A click on the wash taps it away until
// the recitation moves on to another ayah.
class MushafRecitedLayer : public QObject {
public:
    static constexpr int kFadeMs = 220;
    static constexpr double kBaseAlpha = 0.12;
    static constexpr double kPeakAlpha = 0.18;
    static constexpr double kWaitingAlpha = 0.10;

    // `repaint` is called whenever what the layer draws changes.
    MushafRecitedLayer(std::function<void()> repaint, QObject* parent);

    // The recited ayah (none when nothing is recited) against the ayahs with
    // ink on `page`.
    void update(const std::optional<RecitedAyah>& recited, const QList<MushafAyahRegionRef>& ayahs, int page);
    void paint(QPainter& painter, const QRectF& imageRect, int page) const;
    // A click on `clicked`: on the lit ayah it puts the wash out, with the
    // reader's highlight, and is taken (true); the ayah's tray then opens on
    // the next click. While a passage is being picked the click is left to
    // end it.
    bool tapAway(const MushafAyahRegionRef& clicked);

    // The ayah lit on this page, if any.
    const MushafAyahRegionRef& lit() const { return m_lit; }
    double progress() const { return m_t; }

private:
    // True when something was lit.
    bool putOut();

    std::function<void()> m_repaint;
    MushafAyahRegionRef m_lit;
    bool m_playing = false;
    QString m_key;
    // "surah:ayah" of the ayah tapped away, which stays dark while it is
    // the one recited.
    QString m_dismissed;
    double m_t = 0;
    QVariantAnimation m_fade;
};
