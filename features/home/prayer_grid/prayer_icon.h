#pragma once

#include "core/constants/prayer_name.h"

#include <QColor>
#include <QWidget>

class QPainter;

// The picture of a prayer's part of the day (the project's own drawing of
// "assets/images/home/prayer_icons/<prayer>.svg"): dawn over the horizon,
// the rising sun, the high sun, the sun by a cloud, the setting sun, the
// crescent with a star. Drawn in one colour.
class PrayerIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDrawnSize = 23;

    PrayerIcon(PrayerName prayer, qreal size = kDrawnSize, QColor color = {}, QWidget* parent = nullptr);

    PrayerName prayer() const { return m_prayer; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    static QString assetPath(PrayerName prayer);
    // Draws the picture filling `box` in `color`.
    static void paint(QPainter& painter, const QRectF& box, PrayerName prayer, const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PrayerName m_prayer;
    QColor m_color;
};
