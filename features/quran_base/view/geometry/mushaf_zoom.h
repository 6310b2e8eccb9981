#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

// The zoom of one page: a uniform scale s (1 … 5) and a translation, so a
// content point p shows at s·p + (tx, ty). Listeners hear every change.
class MushafZoomController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QTransform& value() const { return m_value; }
    void setValue(const QTransform& value);
    // The larger of the two axis scales.
    double scale() const;

signals:
    void changed();

private:
    QTransform m_value;
};

// The arithmetic every zoom source shares: wheel, pinch, keys.
class MushafZoom {
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 5.0;
    static constexpr double kDefaultMargin = 72;

    // Zooms by `factor` about `focal` (viewport coordinates), keeping the page
    // within `margin` of the viewport's edges. Back at 1.001 or below the
    // zoom is the identity: a zoom-out to fit also drops any pan.
    static void zoomBy(MushafZoomController& controller, const QPointF& focal, const QSizeF& viewport, double factor,
                       double margin = kDefaultMargin);
    // Moves a zoomed page by `delta` within the same limits; nothing at fit.
    static void panBy(MushafZoomController& controller, const QPointF& delta, const QSizeF& viewport,
                      double margin = kDefaultMargin);
    // Scale s after translation (tx, ty), the translation held so the page is
    // pulled at most `margin` past any edge.
    static QTransform clamped(const QSizeF& viewport, double tx, double ty, double s, double margin = kDefaultMargin);
    // Zooms about the centre of the viewport the controller's viewer was last
    // laid out in; nothing when it has none or an empty one.
    static void zoomAtCentre(MushafZoomController& controller, double factor);

    // The "mushaf zoom viewport" registry. Entries go with their controller.
    static void registerViewport(MushafZoomController& controller, const QSizeF& size);
    static QSizeF viewportOf(const MushafZoomController& controller);
};

// The zoom at which the view last came to rest; raster caches redraw at it.
struct MushafSettledView {
    double zoom = 1.0;
    int generation = 0;

    MushafSettledView settled(double newZoom) const { return {newZoom, generation + 1}; }
    // A settle at axis scale `scale`: 1.02 or less counts as 1, and the zoom
    // moves only by 0.05 or more, while the generation rises every time.
    MushafSettledView settle(double scale) const;

    bool operator==(const MushafSettledView& o) const { return zoom == o.zoom && generation == o.generation; }
    bool operator!=(const MushafSettledView& o) const { return !(*this == o); }
    QString toString() const;
};
