#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

// The compass dial of the qibla screen: a north-up dial with 32 ticks and
// the four cardinal names, and a needle along the qibla bearing with the
// Kaaba at its hub. With a heading the whole dial turns so the needle keeps
// pointing at the qibla in the world; without one (this desktop) only the
// needle turns. Both turns animate linearly in turns from the old number to
// the new one, so 350° → 10° runs back through 180°. Takes no input.
class CompassVisual : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 276;
    static constexpr int kNeedleSide = 120;
    static constexpr int kTurnMs = 260;

    explicit CompassVisual(double bearing = 0, std::optional<double> heading = std::nullopt, bool aligned = false,
                           QWidget* parent = nullptr);

    void setBearing(double bearing);
    void setHeading(std::optional<double> heading);
    void setAligned(bool aligned);

    // The turns drawn now (a whole turn is 1), animation included.
    double needleTurns() const { return m_needle.value; }
    double dialTurns() const { return m_dial.value; }
    bool isAligned() const { return m_aligned; }

    QSize sizeHint() const override { return {kSide, kSide}; }

    // Where the dial's pieces lie on a square of side 2r centred at c: the
    // ends of a tick at `degrees` (none at a cardinal point or off the
    // 10° grid), and whether it is a major tick.
    struct Tick {
        QPointF inner, outer;
        bool major = false;
    };
    static std::optional<Tick> tickAt(int degrees, QPointF centre, double radius);
    // The Kaaba drawing at a pixel size, tinted gold; null when the asset is
    // missing.
    static QImage kaabaImage(int pixels);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Turn {
        double value = 0;
        QVariantAnimation* animation = nullptr;
    };
    void animate(Turn& turn, double target);
    void paintDial(QPainter& painter, QPointF centre, double radius) const;
    void paintLabels(QPainter& painter, QPointF centre, double radius) const;
    void paintNeedle(QPainter& painter) const;

    double m_bearing = 0;
    std::optional<double> m_heading;
    bool m_aligned = false;
    Turn m_needle;
    Turn m_dial;
};
