#pragma once

#include <QWidget>

// The moon drawn for a phase: the painted near side of the moon clipped to
// a circle of `diameter`, its unlit part shaded, a thin rim in the light
// theme, and from a diameter of 72 a glow around it. In the dark theme the
// view is 28 wider than the disk to leave room for the glow.
class MoonPhasePhotoDisk : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kDefaultPhotoScale = 1.26;
    static constexpr qreal kGlowFromDiameter = 72;

    MoonPhasePhotoDisk(qreal diameter, qreal illumination, double ageDays, bool isDark,
                       qreal photoScale = kDefaultPhotoScale, QWidget* parent = nullptr);

    void setPhase(qreal illumination, double ageDays);
    void setDark(bool isDark);

    qreal diameter() const { return m_diameter; }
    qreal illumination() const { return m_illumination; }
    double ageDays() const { return m_ageDays; }
    bool isDark() const { return m_isDark; }
    bool hasGlow() const { return m_diameter >= kGlowFromDiameter; }
    // The view's side: the diameter, plus 28 in the dark theme.
    static qreal viewSide(qreal diameter, bool isDark) { return isDark ? diameter + 28 : diameter; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applySize();

    qreal m_diameter;
    qreal m_illumination;
    double m_ageDays;
    bool m_isDark;
    qreal m_photoScale;
};
