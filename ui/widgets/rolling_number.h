#pragma once

#include "ui/theme/app_text_style.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QFont>
#include <QWidget>

#include <chrono>
#include <optional>

// The tuning of one use of a rolling number.
struct RollingNumberMotion {
    qreal edgeBlur = 0;         // blur (sigma) a digit gets near the edge of its slot
    qreal motionBlur = 0;       // extra blur mid-roll, weighted by sin(π × progress)
    qreal boxHeightFactor = 1;  // visible box = slot height × this
    qreal scaleIntensity = 0;   // strength of the scale wobble; 0 disables it
    std::chrono::milliseconds duration{160};
    qreal minHeightFactor = 1;  // slot height ≥ font size × this
    qreal travelFactor = 0.45;  // a digit travels slot height × this
    qreal overlap = 0;          // each character shifts towards the start by this × its index
    bool proportional = false;  // measured widths instead of one slot width
    // Zero: the roll is drawn on every frame of the animation clock. Above
    // zero: one step every so often, for a number that rolls every second on
    // a screen left open all day, where each frame wakes the process.
    std::chrono::milliseconds frameInterval{0};

    // The hero countdown: quick and plain, short travel, natural widths.
    static RollingNumberMotion heroCountdown();
    // The tasbih counter: blur and wobble over a full slot, fixed widths.
    static RollingNumberMotion tasbihCounter();

    // Progress of a roll after `seconds`: ease-in-out over the duration.
    qreal controllerValue(qreal seconds) const;
};

// The pure parts of a roll, with h the slot height.
namespace RollingNumberCurves {
// Offset of a layer at progress t: the incoming one rises from `travel`
// below to the centre, the outgoing one from the centre to `travel` above.
qreal trackOffset(bool incoming, qreal t, qreal travel);
qreal edgeOpacity(qreal y, qreal h);
qreal rollBlur(qreal y, qreal t, qreal h, const RollingNumberMotion& motion);
qreal rollScale(bool incoming, qreal t, const RollingNumberMotion& motion);
bool isSeparator(const QString& c);
bool usesEasternDigits(const QString& text);
// The text split into user-perceived characters.
QStringList characters(const QString& text);
// The key of the character at `index` of `count`: its place from the right.
QString placeKey(int index, int count);
}  // namespace RollingNumberCurves

// A short text of digits and separators (a countdown 01:23:45, a counter 33)
// whose changed digits roll vertically: the old digit leaves upwards as the
// new one comes in from below. Separators change at once. Each character
// keeps its state by its place counted from the right, so the units digit
// rolls on when the number gains a digit on the left.
class RollingNumber : public QWidget {
    Q_OBJECT

public:
    RollingNumber(const QString& text, const AppTextStyle& style, Qt::LayoutDirection direction,
                  const RollingNumberMotion& motion, QWidget* parent = nullptr);
    ~RollingNumber() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    const RollingNumberMotion& motion() const { return m_motion; }

    // The style the digits are drawn in: the given one with tabular figures.
    AppTextStyle digitStyle() const;
    qreal measureCharWidth(const QString& c) const;
    // (slot width, slot height) of the Western or Eastern digit set.
    QSizeF slotMetrics(bool eastern) const;
    qreal slotWidthFor(const QString& c, qreal slotWidth) const;

    // What one place shows, for inspection.
    struct Place {
        QString current;
        std::optional<QString> previous;
        int generation = 0;
        qreal progress = 1;
        bool rolls = true;
        qreal width = 0;
    };
    std::optional<Place> place(const QString& key) const;
    // The row size the widget is heading to.
    QSizeF targetSize() const { return m_targetSize; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Digit;
    void rebuild();
    void paintLayer(class QPainter& p, const Digit& d, const QString& c, bool incoming, const QRectF& box) const;

    QString m_text;
    AppTextStyle m_style;
    Qt::LayoutDirection m_direction;
    RollingNumberMotion m_motion;
    // Made once and kept: with a font made afresh at every change of the
    // countdown, Qt's font cache built its engine data again after each of
    // its ageing passes.
    QFont m_digitFont;
    QStringList m_chars;
    QHash<QString, Digit*> m_digits;
    // Each glyph drawn once into a picture of its slot, then only copied:
    // drawing text with an opacity or a scale goes through the painter's
    // span filler, which shares large glyphs out to helper threads and makes
    // the interface thread wait for them at every step of a roll.
    mutable QHash<QString, QImage> m_glyphs;
    qreal m_slotHeight = 0;
    QSizeF m_targetSize;
    QSizeF m_shownSize;
    QVariantAnimation m_sizeAnimation;
};
