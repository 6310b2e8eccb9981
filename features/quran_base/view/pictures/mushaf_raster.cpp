#include "features/quran_base/view/pictures/mushaf_raster.h"

#include "core/startup/error_hooks.h"
#include "features/quran_base/view/pictures/mushaf_fill_raster.h"
#include "platform/base/error_text.h"
#include "platform/frame_scheduler/frame_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

using namespace MushafRasterLimits;

namespace {

bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

double mushafRasterScale(const QSizeF& layout, double ratio, double zoom) {
    const double w = layout.width(), h = layout.height();
    if (!(w > 0) || !(h > 0) || !finitePositive(ratio) || !std::isfinite(zoom)) return 0;
    const double longest = std::max(w, h);
    if (zoom <= 1) return longest * ratio > kMaxSide ? kMaxSide / longest : ratio;
    if (zoom > 2) return 0;
    const double s = zoom * ratio;
    if (longest * s > kMaxSide) return 0;
    const double zoomOneBytes = w * ratio * h * ratio * 4;
    if (w * s * h * s * 4 > std::max(double(kDetailBytes), zoomOneBytes)) return 0;
    return s;
}

std::optional<QRectF> mushafRasterCrop(const QSizeF& layout, const QRectF& visible, double scale) {
    if (!finitePositive(scale)) return std::nullopt;
    const QRectF page(QPointF(0, 0), layout);
    const double left = std::max(visible.left(), page.left()), top = std::max(visible.top(), page.top());
    const double right = std::min(visible.right(), page.right()), bottom = std::min(visible.bottom(), page.bottom());
    if (!(right > left) || !(bottom > top)) return std::nullopt;
    const double a = right - left, b = bottom - top;
    const double bytes = a * scale * b * scale * 4;
    const double side = std::max(a, b) * scale;
    if (bytes > kDetailBytes || side > kMaxSide) return std::nullopt;
    const double e = std::min(std::min(std::sqrt(kDetailBytes / bytes), kMaxSide / side) * 0.995, 1.5);
    const double nw = std::min(layout.width(), a * e), nh = std::min(layout.height(), b * e);
    const QPointF centre((left + right) / 2, (top + bottom) / 2);
    const double x = std::clamp(centre.x() - nw / 2, 0.0, layout.width() - nw);
    const double y = std::clamp(centre.y() - nh / 2, 0.0, layout.height() - nh);
    return QRectF(x, y, nw, nh);
}

bool mushafRasterLooksFailed(const QImage& image) {
    try {
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) return true;
        // A 6 × 6 drawing of single source pixels, unfiltered, read back as
        // RGBA: all a failed texture needs to show itself.
        QImage samples(6, 6, QImage::Format_RGBA8888);
        samples.fill(Qt::transparent);
        {
            QPainter p(&samples);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) {
                    const int x = int(std::floor((j + 0.5) * image.width() / 6));
                    const int y = int(std::floor((i + 0.5) * image.height() / 6));
                    p.drawImage(QRect(j, i, 1, 1), image, QRect(x, y, 1, 1));
                }
        }
        int magenta = 0, count = 0;
        for (int i = 0; i < 6; ++i) {
            const uchar* row = samples.constScanLine(i);
            for (int j = 0; j < 6; ++j) {
                const uchar* px = row + j * 4;
                ++count;
                if (px[0] >= 208 && px[1] <= 80 && px[2] >= 208 && px[3] >= 240) ++magenta;
            }
        }
        if (count == 0) return true;
        return 10 * magenta >= 9 * count;
    } catch (...) {
        return true;
    }
}

// ---- clock ---------------------------------------------------------------

namespace {

std::function<qint64()>& clockOverride() {
    static std::function<qint64()> fn;
    return fn;
}

}  // namespace

qint64 MushafRasterClock::nowMs() {
    if (clockOverride()) return clockOverride()();
    static QElapsedTimer stopwatch = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return stopwatch.elapsed();
}

void MushafRasterClock::setForTesting(std::function<qint64()> now) { clockOverride() = std::move(now); }

// ---- invalidation ----------------------------------------------------------

MushafRasterInvalidation& MushafRasterInvalidation::instance() {
    static MushafRasterInvalidation signal;
    return signal;
}

void MushafRasterInvalidation::bump() {
    if (m_scheduled) return;
    m_scheduled = true;
    FrameScheduler::instance().scheduleEndOfTurn([this] {
        m_scheduled = false;
        revision.set(revision.value() + 1);
    });
}

// ---- budget ----------------------------------------------------------------

namespace {

struct BudgetState {
    std::list<MushafPageRasterSlot*> live;
    qint64 bytes = 0;
    quint64 sweeps = 0;
};

BudgetState& budget() {
    static BudgetState state;
    return state;
}

// Pixel buffers of dropped snapshots that nothing else holds, newest last,
// for the next snapshot of the same size: on a loaded machine the first
// writes to freshly mapped pages cost more than painting the page. They count
// against the snapshot budget together with the live snapshots.
struct SpareBuffers {
    std::vector<QImage> images;
    qint64 bytes = 0;

    static qint64 sizeOf(const QImage& image) { return qint64(image.width()) * image.height() * 4; }

    void trimTo(qint64 room) {
        while (bytes > room && !images.empty()) {
            bytes -= sizeOf(images.front());
            images.erase(images.begin());
        }
    }
    // A turn drops one snapshot for the one it makes: a few spares serve it,
    // and more would only hold memory a reader no longer needs.
    static constexpr qint64 kSpareBytes = 16 * 1024 * 1024;

    void give(QImage&& image) {
        if (image.isNull() || !image.isDetached() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
        const qint64 size = sizeOf(image);
        if (budget().bytes + size > kBudgetBytes || bytes + size > kSpareBytes) return;
        images.push_back(std::move(image));
        bytes += size;
        trimTo(kBudgetBytes - budget().bytes);
    }
    QImage takeIfAny(int w, int h) {
        for (auto it = images.rbegin(); it != images.rend(); ++it)
            if (it->width() == w && it->height() == h) {
                QImage image = std::move(*it);
                images.erase(std::next(it).base());
                bytes -= sizeOf(image);
                return image;
            }
        return {};
    }
    // Filled once, when made: the paper drawn over it may leave its edge
    // pixels partly covered, and those must blend with clear, not with
    // whatever the allocation held. Touches nothing shared.
    static QImage cleared(int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
    QImage take(int w, int h) {
        QImage image = takeIfAny(w, h);
        return image.isNull() ? cleared(w, h) : image;
    }
    void clear() {
        images.clear();
        bytes = 0;
    }
};

SpareBuffers& spares() {
    static SpareBuffers state;
    return state;
}

}  // namespace

void MushafRasterBudget::admit(MushafPageRasterSlot* slot) {
    BudgetState& b = budget();
    b.live.remove(slot);
    b.live.push_back(slot);
    b.bytes += slot->bytes();
    spares().trimTo(kBudgetBytes - b.bytes);
    while (b.bytes > kBudgetBytes && int(b.live.size()) > kMinLive) {
        MushafPageRasterSlot* oldest = b.live.front();
        if (oldest == slot) break;
        oldest->drop();  // forgets itself
    }
}

void MushafRasterBudget::touch(MushafPageRasterSlot* slot) {
    BudgetState& b = budget();
    const auto it = std::find(b.live.begin(), b.live.end(), slot);
    if (it != b.live.end()) b.live.splice(b.live.end(), b.live, it);
}

void MushafRasterBudget::forget(MushafPageRasterSlot* slot) {
    BudgetState& b = budget();
    const auto it = std::find(b.live.begin(), b.live.end(), slot);
    if (it == b.live.end()) return;
    b.live.erase(it);
    b.bytes -= slot->bytes();
}

void MushafRasterBudget::dropAll() {
    ++budget().sweeps;
    const std::list<MushafPageRasterSlot*> snapshot = budget().live;
    for (MushafPageRasterSlot* slot : snapshot) slot->drop();
    spares().clear();
}

quint64 MushafRasterBudget::sweeps() { return budget().sweeps; }
qint64 MushafRasterBudget::bytes() { return budget().bytes; }
int MushafRasterBudget::liveCount() { return int(budget().live.size()); }
std::list<MushafPageRasterSlot*> MushafRasterBudget::live() { return budget().live; }

// ---- slot ------------------------------------------------------------------

namespace {

bool failureReported = false;

void reportRasterError(const std::exception_ptr& error) {
    ErrorHooks::reportFrameworkError(
        {errorText(error), QString(), QStringLiteral("snapshotting a mushaf page to a texture"), false});
}

}  // namespace

MushafPageRasterSlot::MushafPageRasterSlot() : m_alive(std::make_shared<MushafPageRasterSlot*>(this)) {}

MushafPageRasterSlot::~MushafPageRasterSlot() { dispose(); }

bool MushafPageRasterSlot::holdsPicture(const void* picture) const {
    return holds() && picture && m_pictureId == picture && !m_picture.expired();
}

void MushafPageRasterSlot::dispose() {
    m_disposed = true;
    drop();
}

void MushafPageRasterSlot::drop() {
    m_ahead.reset();
    if (m_image.isNull()) return;
    MushafRasterBudget::forget(this);
    spares().give(std::exchange(m_image, QImage()));
    m_width = m_height = 0;
    m_picture.reset();
    m_pictureId = nullptr;
    m_scale = 0;
    m_crop.reset();
    m_bytes = 0;
    m_verified = false;
}

std::optional<MushafPageRasterSlot::Target> MushafPageRasterSlot::targetFor(const QSizeF& layout, double scale,
                                                                            const std::optional<QRectF>& crop) const {
    const QRectF region = crop ? *crop : QRectF(QPointF(0, 0), layout);
    const double w = region.width() * scale, h = region.height() * scale;
    if (!std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
    const int W = int(std::lround(w)), H = int(std::lround(h));
    if (W < 1 || H < 1) return std::nullopt;
    return Target{region, W, H};
}

bool MushafPageRasterSlot::holdsTarget(const void* source, const Target& target,
                                       const std::optional<QRectF>& crop) const {
    return holdsPicture(source) && m_width == target.width && m_height == target.height && m_crop == crop;
}

namespace {

// Draws the `region` of a drawing laid out at `layout` into `image` (of the
// target's pixel size) through `fill`. Touches nothing shared: a worker runs
// it.
QImage drawSnapshot(const std::function<void(QImage&, const QTransform&)>& fill, const QSizeF& pictureSize,
                    const QSizeF& layout, const QRectF& region, QImage image) {
    if (!(region.width() > 0) || !(region.height() > 0) || !(pictureSize.width() > 0) || !(pictureSize.height() > 0))
        return {};
    if (image.isNull()) throw std::bad_alloc();
    const int W = image.width(), H = image.height();
    QTransform toImage;
    toImage.translate(-region.left() * W / region.width(), -region.top() * H / region.height());
    toImage.scale(layout.width() * (W / region.width()) / pictureSize.width(),
                  layout.height() * (H / region.height()) / pictureSize.height());
    fill(image, toImage);
    return image;
}

void fillPicture(const MushafPicture& page, const QSizeF& pictureSize, QImage& image, const QTransform& toPictureSize) {
    QTransform toImage = toPictureSize;
    // The picture drawn into `pictureSize`, as its own painting does.
    if (!page.size.isEmpty())
        toImage.scale(pictureSize.width() / page.size.width(), pictureSize.height() / page.size.height());
    // A reused buffer holds an old page, which the paper hides.
    if (!mushafPictureCoversImage(page, image.size(), toImage)) image.fill(Qt::transparent);
    fillMushafPicture(page, image, toImage);
}

}  // namespace

QImage MushafPageRasterSlot::imageFor(const MushafPictureHandle& picture, const QSizeF& pictureSize,
                                      const QSizeF& layout, double scale, std::optional<QRectF> crop) {
    if (!picture) return snapshot(nullptr, {}, pictureSize, layout, scale, crop);
    const MushafPicture& page = *picture;
    const Fill fill = [&page, pictureSize](QImage& image, const QTransform& toPictureSize) {
        fillPicture(page, pictureSize, image, toPictureSize);
    };
    return snapshot(picture, fill, pictureSize, layout, scale, crop);
}

QImage MushafPageRasterSlot::imageFor(const Drawing& drawing, const QSizeF& pictureSize, const QSizeF& layout,
                                      double scale, std::optional<QRectF> crop) {
    if (!drawing.source || !drawing.paint) return snapshot(nullptr, {}, pictureSize, layout, scale, crop);
    const Fill fill = [&drawing](QImage& image, const QTransform& toImage) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toImage);
        drawing.paint(p);
    };
    return snapshot(drawing.source, fill, pictureSize, layout, scale, crop);
}

QImage MushafPageRasterSlot::snapshot(const std::shared_ptr<const void>& source, const Fill& fill,
                                      const QSizeF& pictureSize, const QSizeF& layout, double scale,
                                      std::optional<QRectF> crop) {
    if (m_disposed || !(scale > 0) || !source) {
        drop();
        return {};
    }
    const std::optional<Target> target = targetFor(layout, scale, crop);
    if (!target) {
        drop();
        return {};
    }
    if (holdsTarget(source.get(), *target, crop)) {
        MushafRasterBudget::touch(this);
        return m_verified ? m_image : QImage();
    }
    // Needed now: drawn here, whatever a worker is doing for the slot.
    drop();
    if (m_failures > 0 && MushafRasterClock::nowMs() < m_retryAt) return {};

    QImage image;
    try {
        image = drawSnapshot(fill, pictureSize, layout, target->region, spares().take(target->width, target->height));
    } catch (...) {
        reportRasterError(std::current_exception());
        image = QImage();
    }
    if (image.isNull()) return {};
    take(std::move(image), source, *target, scale, crop, false);
    return {};
}

void MushafPageRasterSlot::fillAhead(const MushafPictureHandle& picture, const QSizeF& pictureSize,
                                     const QSizeF& layout, double scale) {
    if (m_disposed || !(scale > 0) || !picture) return;
    const std::optional<Target> target = targetFor(layout, scale, std::nullopt);
    if (!target) return;
    if (holdsTarget(picture.get(), *target, std::nullopt) || fillingTarget(picture, *target, std::nullopt)) return;
    drop();
    fillOnWorker(picture, pictureSize, layout, scale, *target, std::nullopt, false);
}

MushafPageRasterSlot::Held MushafPageRasterSlot::refine(const MushafPictureHandle& picture, const QSizeF& pictureSize,
                                                        const QSizeF& layout, double scale,
                                                        std::optional<QRectF> crop) {
    const std::optional<Target> target =
        m_disposed || !(scale > 0) || !picture ? std::nullopt : targetFor(layout, scale, crop);
    if (!target) {
        drop();
        return {};
    }
    const bool same = holdsPicture(picture.get());
    if (same && holdsTarget(picture.get(), *target, crop)) {
        MushafRasterBudget::touch(this);
        return {m_verified ? m_image : QImage(), m_crop};
    }
    if (!fillingTarget(picture, *target, crop)) {
        // What is held of another picture is nothing to show meanwhile.
        if (!same) drop();
        fillOnWorker(picture, pictureSize, layout, scale, *target, crop, true);
    }
    if (!holdsPicture(picture.get()) || !m_verified) return {};
    MushafRasterBudget::touch(this);
    return {m_image, m_crop};
}

bool MushafPageRasterSlot::fillingTarget(const MushafPictureHandle& picture, const Target& target,
                                         const std::optional<QRectF>& crop) const {
    return m_ahead && m_ahead->picture.lock() == picture && m_ahead->width == target.width &&
           m_ahead->height == target.height && m_ahead->crop == crop;
}

void MushafPageRasterSlot::fillOnWorker(const MushafPictureHandle& picture, const QSizeF& pictureSize,
                                        const QSizeF& layout, double scale, const Target& target,
                                        const std::optional<QRectF>& crop, bool inView) {
    m_ahead.reset();
    if (m_failures > 0 && MushafRasterClock::nowMs() < m_retryAt) return;
    const quint64 ticket = ++m_tickets;
    m_ahead = Ahead{picture, target.width, target.height, crop, ticket, MushafRasterBudget::sweeps()};
    // A spare buffer is taken here, where the spare buffers live; a new one
    // is made and cleared on the worker, off the frames.
    QImage buffer = spares().takeIfAny(target.width, target.height);
    std::weak_ptr<MushafPageRasterSlot*> alive = m_alive;
    QtConcurrent::run([picture, pictureSize, layout, t = target, buffer = std::move(buffer)]() mutable {
        if (buffer.isNull()) buffer = SpareBuffers::cleared(t.width, t.height);
        const auto fill = [&page = *picture, pictureSize](QImage& image, const QTransform& toPictureSize) {
            fillPicture(page, pictureSize, image, toPictureSize);
        };
        QImage image = drawSnapshot(fill, pictureSize, layout, t.region, std::move(buffer));
        // The pool's threads outlive the reader by half a minute: what one
        // needed for a page goes back now.
        releaseMushafFillScratch();
        return image;
    })
        .then(qApp, [alive, ticket, weak = std::weak_ptr<const MushafPicture>(picture), t = target, scale, crop,
                     inView](QFuture<QImage> done) {
            QImage image;
            try {
                // Taken out of the future, so the slot alone holds the pixels
                // and they can go back to the spare buffers when dropped.
                image = done.takeResult();
            } catch (...) {
                reportRasterError(std::current_exception());
            }
            auto self = alive.lock();
            if (!self) return;
            MushafPageRasterSlot* slot = *self;
            if (!slot->m_ahead || slot->m_ahead->ticket != ticket) return;  // asked for another meanwhile
            // Memory ran short meanwhile: everything was given back, this too.
            const bool swept = slot->m_ahead->sweeps != MushafRasterBudget::sweeps();
            slot->m_ahead.reset();
            if (swept) return;
            // The answer pins nothing: a picture let go meanwhile is not taken.
            const MushafPictureHandle picture = weak.lock();
            if (slot->m_disposed || image.isNull() || !picture) return;
            // The snapshot shown meanwhile goes in the turn the new one comes.
            slot->drop();
            slot->take(std::move(image), picture, t, scale, crop, true);
            // A view shows it in its next frame: verified now, not a turn later
            // with nothing to show between.
            if (inView) slot->probeAnswered(slot->m_image.cacheKey());
        });
}

void MushafPageRasterSlot::take(QImage image, const std::shared_ptr<const void>& source, const Target& target,
                                double scale, std::optional<QRectF> crop, bool ahead) {
    m_image = std::move(image);
    m_drawnAhead = ahead;
    m_width = target.width;
    m_height = target.height;
    m_picture = source;
    m_pictureId = source.get();
    m_scale = scale;
    m_crop = crop;
    m_bytes = qint64(target.width) * target.height * 4;
    m_verified = false;
    MushafRasterBudget::admit(this);
    probe();
}

void MushafPageRasterSlot::probe() {
    // The answer comes on a later turn, as a device read-back would, so it is
    // checked against whatever the slot holds by then.
    // The pending probe names the snapshot by its key rather than holding its
    // pixels, so a snapshot replaced before the answer is freed (or reused) at
    // once; an image keeps its key only while its pixels stay unchanged.
    std::weak_ptr<MushafPageRasterSlot*> alive = m_alive;
    const qint64 imageKey = m_image.cacheKey();
    FrameScheduler::instance().scheduleEndOfTurn([alive, imageKey] {
        if (auto self = alive.lock()) (*self)->probeAnswered(imageKey);
    });
}

void MushafPageRasterSlot::probeAnswered(qint64 imageKey) {
    if (m_disposed || m_image.isNull() || m_image.cacheKey() != imageKey) return;
    const bool failed = mushafRasterLooksFailed(m_image);
    if (!failed) {
        m_failures = 0;
        m_verified = true;
        MushafRasterInvalidation::instance().bump();
        return;
    }
    ++m_failures;
    const qint64 waitS = std::min<qint64>(qint64(1) << std::min(m_failures, 6), 60);
    m_retryAt = MushafRasterClock::nowMs() + waitS * 1000;
    drop();
    if (!failureReported) {
        failureReported = true;
        ErrorHooks::reportFrameworkError(
            {QStringLiteral("a mushaf page snapshot came back as a failed texture"), QString(),
             QStringLiteral("verifying a mushaf page snapshot; drawing its paths instead"), true});
    }
}

// ---- painter ---------------------------------------------------------------

MushafPageSnapshotPainter::Prepared MushafPageSnapshotPainter::prepare(const QSizeF& layout) const {
    Prepared out;
    if (!base || !detail) return out;
    const double s = mushafRasterScale(layout, devicePixelRatio, view.zoom);
    if (ahead) {
        // A page beside the view shows at fit when it comes in.
        detail->drop();
        const double fit = s > 0 ? s : mushafRasterScale(layout, devicePixelRatio, 1);
        base->fillAhead(picture, pictureSize, layout, fit);
        if (base->holds() && base->verified()) out.base = base->image();
        return out;
    }
    // A page already drawn keeps its snapshot, stretched, while the one for
    // a new settle or size is drawn on a worker: the frames meanwhile are not
    // held up. Only a page with nothing to show yet is drawn here.
    const auto baseAt = [&](double scale) {
        if (base->holdsPicture(picture.get()) || base->filling())
            return base->refine(picture, pictureSize, layout, scale).image;
        return base->imageFor(picture, pictureSize, layout, scale);
    };
    if (s > 0) {
        detail->drop();
        out.base = baseAt(s);
        return out;
    }
    // A zoom-1 snapshot stays under the zoomed view.
    out.base = baseAt(mushafRasterScale(layout, devicePixelRatio, 1));
    const std::optional<QRectF> visible = visibleRect ? visibleRect() : std::nullopt;
    if (!visible || visible->left() >= visible->right() || visible->top() >= visible->bottom()) {
        detail->drop();
        return out;
    }
    const double ds = devicePixelRatio * view.zoom;
    if (detail->holdsPicture(picture.get()) && detail->scale() == ds) {
        const std::optional<QRectF>& c = detail->crop();
        const double eps = 1e-6;
        if (!c || (c->left() <= visible->left() + eps && c->top() <= visible->top() + eps &&
                   c->right() >= visible->right() - eps && c->bottom() >= visible->bottom() - eps)) {
            if (detail->verified()) out.detail = detail->image();
            out.crop = c;
            return out;
        }
    }
    const std::optional<QRectF> crop = mushafRasterCrop(layout, *visible, ds);
    if (!crop) {
        detail->drop();
        return out;
    }
    // The base shows under it until the worker's detail comes.
    const MushafPageRasterSlot::Held held = detail->refine(picture, pictureSize, layout, ds, crop);
    out.detail = held.image;
    if (!out.detail.isNull()) out.crop = held.crop;
    return out;
}

bool MushafPageSnapshotPainter::paint(QPainter& painter, const QSizeF& layout) const {
    const Prepared ready = prepare(layout);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);  // bilinear, cheap
    if (ready.base.isNull()) {
        if (picture) {
            painter.setRenderHint(QPainter::Antialiasing);
            picture->paint(painter, QRectF(QPointF(0, 0), layout));
        }
    } else {
        painter.drawImage(QRectF(QPointF(0, 0), layout), ready.base);
    }
    if (!ready.detail.isNull() && ready.crop) painter.drawImage(*ready.crop, ready.detail);
    painter.restore();
    return !ready.base.isNull();
}

bool MushafPageSnapshotPainter::shouldRepaint(const MushafPageSnapshotPainter& previous) const {
    if (picture != previous.picture || pictureSize != previous.pictureSize ||
        devicePixelRatio != previous.devicePixelRatio)
        return true;
    if (std::isnan(view.zoom) || std::isnan(previous.view.zoom) || view.zoom != previous.view.zoom) return true;
    return view.generation != previous.view.generation || base != previous.base || detail != previous.detail;
}
