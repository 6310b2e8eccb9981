#pragma once

#include "features/quran_base/view/geometry/mushaf_zoom.h"
#include "features/quran_base/view/pictures/mushaf_page_inks.h"
#include "platform/base/observable.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class QPainter;

namespace MushafRasterLimits {
constexpr int kMaxSide = 4096;
constexpr qint64 kDetailBytes = 25165824;  // 24 MiB
constexpr qint64 kBudgetBytes = 67108864;  // 64 MiB for every snapshot together
constexpr int kMinLive = 3;
}  // namespace MushafRasterLimits

// Pixels per layout unit for a whole-page snapshot, or 0 when none should be
// made (bad sizes, beyond zoom 2, or over the side and byte limits).
double mushafRasterScale(const QSizeF& layout, double devicePixelRatio, double zoom);
// The page region for a detail snapshot: the visible part grown by up to 1.5
// times within the limits and kept on the page; none when it cannot be made.
std::optional<QRectF> mushafRasterCrop(const QSizeF& layout, const QRectF& visible, double scale);
// Whether a snapshot came back as a failed texture: no pixels, or at least
// 90 % of 36 evenly spread samples strong magenta.
bool mushafRasterLooksFailed(const QImage& image);

// The monotonic clock the snapshot back-off is measured on (milliseconds).
namespace MushafRasterClock {
qint64 nowMs();
// Tests move it by hand; an empty function restores the stopwatch.
void setForTesting(std::function<qint64()> now);
}  // namespace MushafRasterClock

// Asks every snapshot painter to repaint, at most once per turn of the event
// loop.
class MushafRasterInvalidation {
public:
    static MushafRasterInvalidation& instance();
    void bump();
    Observable<int> revision{0};

private:
    bool m_scheduled = false;
};

// One raster snapshot of a page picture and what it was made from. The
// owner keeps it for its own lifetime; a destroyed or disposed slot never
// holds a snapshot again.
class MushafPageRasterSlot {
public:
    MushafPageRasterSlot();
    ~MushafPageRasterSlot();
    MushafPageRasterSlot(const MushafPageRasterSlot&) = delete;
    MushafPageRasterSlot& operator=(const MushafPageRasterSlot&) = delete;

    // Any drawing the slot can snapshot: the object it comes from, held
    // weakly and compared by identity, and how it draws itself in its own
    // units (origin to the picture size) through a painter.
    struct Drawing {
        std::shared_ptr<const void> source;
        std::function<void(QPainter&)> paint;
    };

    // The verified snapshot of `picture` for these arguments, or a null image
    // (draw the vectors; a snapshot may be on its way).
    QImage imageFor(const MushafPictureHandle& picture, const QSizeF& pictureSize, const QSizeF& layout, double scale,
                    std::optional<QRectF> crop = std::nullopt);
    QImage imageFor(const Drawing& drawing, const QSizeF& pictureSize, const QSizeF& layout, double scale,
                    std::optional<QRectF> crop = std::nullopt);
    // The same snapshot of `picture` drawn on a worker thread, for a page not
    // in view yet: nothing now, and the slot takes the snapshot (to be
    // verified as any other) when it comes back, unless it was asked for
    // another meanwhile. A snapshot held or under way for these arguments is
    // kept.
    void fillAhead(const MushafPictureHandle& picture, const QSizeF& pictureSize, const QSizeF& layout, double scale);
    // What a view zoomed to a new settle shows: the verified snapshot for
    // these arguments when the slot holds it; otherwise a worker draws it
    // while the verified snapshot held of the same picture (at another
    // scale, or of another part) is handed out to be stretched over its own
    // place, and swapped for the new one, verified, in the turn it comes
    // back. Null image: nothing of this picture is held yet.
    struct Held {
        QImage image;
        std::optional<QRectF> crop;
    };
    Held refine(const MushafPictureHandle& picture, const QSizeF& pictureSize, const QSizeF& layout, double scale,
                std::optional<QRectF> crop = std::nullopt);
    // A worker is drawing a snapshot for this slot.
    bool filling() const { return m_ahead.has_value(); }
    // The snapshot held was drawn on a worker.
    bool drawnAhead() const { return holds() && m_drawnAhead; }
    void drop();
    void dispose();

    bool holds() const { return !m_image.isNull(); }
    bool holdsPicture(const void* picture) const;
    const QImage& image() const { return m_image; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    double scale() const { return m_scale; }
    const std::optional<QRectF>& crop() const { return m_crop; }
    qint64 bytes() const { return m_bytes; }
    bool verified() const { return m_verified; }
    bool disposed() const { return m_disposed; }
    int failures() const { return m_failures; }
    qint64 retryAtMs() const { return m_retryAt; }

private:
    struct Target {
        QRectF region;
        int width = 0;
        int height = 0;
    };
    std::optional<Target> targetFor(const QSizeF& layout, double scale, const std::optional<QRectF>& crop) const;
    bool holdsTarget(const void* source, const Target& target, const std::optional<QRectF>& crop) const;
    // What both kinds of drawing share; `fill` draws into the image through
    // the transform from picture-size units to pixels.
    using Fill = std::function<void(QImage&, const QTransform&)>;
    QImage snapshot(const std::shared_ptr<const void>& source, const Fill& fill, const QSizeF& pictureSize,
                    const QSizeF& layout, double scale, std::optional<QRectF> crop);
    void take(QImage image, const std::shared_ptr<const void>& source, const Target& target, double scale,
              std::optional<QRectF> crop, bool ahead);
    // Sends `target` of `picture` to a worker; what the slot holds stays
    // until the answer comes. `inView`: the answer is verified as it comes,
    // for the frame after it to show.
    void fillOnWorker(const MushafPictureHandle& picture, const QSizeF& pictureSize, const QSizeF& layout, double scale,
                      const Target& target, const std::optional<QRectF>& crop, bool inView);
    bool fillingTarget(const MushafPictureHandle& picture, const Target& target,
                       const std::optional<QRectF>& crop) const;
    void probe();
    void probeAnswered(qint64 imageKey);

    // The snapshot a worker is drawing, by what it is drawn from. The
    // picture is known by its owner, not its address: the worker lets go of
    // it before its answer comes, and a new picture may take the address.
    struct Ahead {
        std::weak_ptr<const MushafPicture> picture;
        int width = 0;
        int height = 0;
        std::optional<QRectF> crop;
        quint64 ticket = 0;
        quint64 sweeps = 0;  // MushafRasterBudget::sweeps() when asked
    };
    std::optional<Ahead> m_ahead;
    quint64 m_tickets = 0;
    bool m_drawnAhead = false;

    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    std::weak_ptr<const void> m_picture;
    const void* m_pictureId = nullptr;
    double m_scale = 0;
    std::optional<QRectF> m_crop;
    qint64 m_bytes = 0;
    bool m_disposed = false;
    bool m_verified = false;
    int m_failures = 0;
    qint64 m_retryAt = 0;
    std::shared_ptr<MushafPageRasterSlot*> m_alive;  // probe answers check it
};

// Every live snapshot, least recently used first, within 64 MiB but never
// fewer than 3.
class MushafRasterBudget {
public:
    static void admit(MushafPageRasterSlot* slot);
    static void touch(MushafPageRasterSlot* slot);
    static void forget(MushafPageRasterSlot* slot);
    static void dropAll();
    // How often everything was dropped: a snapshot asked for before the last
    // time is not taken when it comes back.
    static quint64 sweeps();
    static qint64 bytes();
    static int liveCount();
    static std::list<MushafPageRasterSlot*> live();
};

// Paints one page view: a whole-page base snapshot, and when zoomed beyond
// what a whole-page snapshot allows a sharper detail snapshot of the visible
// part over it; the vector picture while no snapshot is ready.
class MushafPageSnapshotPainter {
public:
    struct Prepared {
        QImage detail;
        std::optional<QRectF> crop;
        QImage base;
    };

    MushafPictureHandle picture;
    QSizeF pictureSize;
    // Drawing ahead for a page not in view: the whole-page snapshot is made
    // on a worker (see MushafPageRasterSlot::fillAhead), the detail none.
    bool ahead = false;
    MushafPageRasterSlot* base = nullptr;
    MushafPageRasterSlot* detail = nullptr;
    double devicePixelRatio = 1;
    MushafSettledView view;
    std::function<std::optional<QRectF>()> visibleRect;

    Prepared prepare(const QSizeF& layout) const;
    // True when the page came from its base snapshot, false when its vectors
    // were drawn (or nothing, without a picture).
    bool paint(QPainter& painter, const QSizeF& layout) const;
    bool shouldRepaint(const MushafPageSnapshotPainter& previous) const;
};
