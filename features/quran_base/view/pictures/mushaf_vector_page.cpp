#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include "core/startup/detached_task.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "platform/frame_scheduler/frame_scheduler.h"

#include <QPainter>

MushafVectorPage::MushafVectorPage(MushafPagePictures& pictures, QString asset, const MushafPalette& palette,
                                   QWidget* parent)
    : QWidget(parent), m_pictures(pictures), m_asset(std::move(asset)), m_palette(&palette) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_retryTimer.setSingleShot(true);
    m_warmTimer.setSingleShot(true);
    // Every snapshot verified anywhere raises the signal: only a page whose
    // own snapshots changed since it painted has anything new to show.
    m_repaint = MushafRasterInvalidation::instance().revision.subscribe([this](const int&) {
        if (shownSnapshots() != m_paintedSnapshots) update();
    });
    resolve(true);
}

MushafVectorPage::~MushafVectorPage() {
    m_retryTimer.stop();
    m_warmTimer.stop();
    m_residency.cancel();
    m_base.dispose();
    m_detail.dispose();
    if (m_ref) m_ref->release();
}

void MushafVectorPage::display(const QString& asset, const MushafPalette& palette) {
    if (asset == m_asset && palette == *m_palette) return;
    const bool newAsset = asset != m_asset;
    m_asset = asset;
    m_palette = &palette;
    if (newAsset) {
        adopt(std::nullopt);
        m_retryCount = 0;
    }
    resolve(true);
    update();
}

void MushafVectorPage::setSettledView(const MushafSettledView& view) {
    if (view == m_view) return;
    m_view = view;
    // The sharp snapshot for the new settle is asked for now, not at the
    // next paint: its worker starts a frame earlier.
    const QSizeF layout = layoutSize();
    if (m_ref && m_ref->picture() && isVisible() && layout.width() > 0 && layout.height() > 0)
        painter().prepare(layout);
    update();
}

void MushafVectorPage::setPlacement(std::optional<Placement> placement) {
    const bool wasPlaced = m_placement.has_value();
    const QSizeF before = layoutSize();
    m_placement = std::move(placement);
    // Over a larger area the view no longer covers every pixel it owns.
    if (wasPlaced != m_placement.has_value()) setAttribute(Qt::WA_OpaquePaintEvent, !m_placement);
    if (m_ref && layoutSize() != before) warmSnapshotWhenIdle();
    update();
}

QSizeF MushafVectorPage::layoutSize() const { return m_placement ? m_placement->rect.size() : QSizeF(size()); }

void MushafVectorPage::resolve(bool duringBuild) {
    const MushafPageInks inks = mushafInks(*m_palette);
    const int g = ++m_generation;
    if (auto ref = m_pictures.acquireNow(m_asset, inks)) {
        adopt(std::move(ref));
        m_retryCount = 0;
        if (!duringBuild) update();
        return;
    }
    startDetached(acquireLater(inks, g));
}

QCoro::Task<void> MushafVectorPage::acquireLater(MushafPageInks inks, int g) {
    QPointer<MushafVectorPage> self(this);
    MushafPagePictures& pictures = m_pictures;
    const QString asset = m_asset;
    std::optional<MushafPageRef> ref;
    bool dropped = false;
    bool failed = false;
    try {
        ref = co_await pictures.acquire(asset, inks);
    } catch (const MushafCompileDropped&) {
        failed = dropped = true;
    } catch (...) {
        // A page view shows no errors: it stays blank and tries again.
        failed = true;
    }
    if (!self || self->m_generation != g) {
        if (ref) ref->release();  // a late answer pins nothing
        co_return;
    }
    if (!failed) {
        self->adopt(std::move(ref));
        self->m_retryCount = 0;
        self->update();
        co_return;
    }
    self->listenForResidency();
    if (dropped) co_return;
    ++self->m_retryCount;
    if (self->m_retryCount >= kMaxFailures) co_return;
    self->m_retryTimer.stop();
    self->m_retryTimer.disconnect();
    self->m_retryTimer.setInterval(self->m_retryCount * kRetryStepMs);
    QObject::connect(&self->m_retryTimer, &QTimer::timeout, self.data(), [page = self.data(), g] {
        if (page->m_generation == g) page->resolve(false);
    });
    self->m_retryTimer.start();
}

void MushafVectorPage::adopt(std::optional<MushafPageRef> ref) {
    std::optional<MushafPageRef> old = std::move(m_ref);
    m_ref = std::move(ref);
    // Snapshots of the picture given up go with it, and so does one a worker
    // is drawing of it (a new palette mid-way, another page): a slot holds
    // only what its page can show, and its memory goes back at once.
    const MushafPictureHandle before = old ? old->picture() : nullptr;
    if (before != (m_ref ? m_ref->picture() : nullptr)) {
        m_base.drop();
        m_detail.drop();
    }
    if (old) old->release();
    if (m_ref) {
        m_residency.cancel();
        warmSnapshotWhenIdle();
    }
}

void MushafVectorPage::listenForResidency() {
    if (m_residency.active()) return;
    m_residency = m_pictures.residency.subscribe([this](const int&) {
        if (m_ref) return;
        if (auto ref = m_pictures.acquireNow(m_asset, mushafInks(*m_palette))) {
            adopt(std::move(ref));
            m_retryCount = 0;
            update();
        }
    });
}

void MushafVectorPage::warmSnapshotWhenIdle() {
    const int w = ++m_warmGeneration;
    auto run = [this, w] {
        if (m_warmGeneration != w) return;
        m_warmTimer.stop();
        const QSizeF layout = layoutSize();
        if (!m_ref || !m_ref->picture() || devicePixelRatioF() <= 0 || !(layout.width() > 0) || !(layout.height() > 0))
            return;
        // Drawn on a worker: a page beside the view is ready when a turn
        // brings it in, and the frames meanwhile are not held up.
        MushafPageSnapshotPainter ahead = painter();
        ahead.ahead = true;
        ahead.prepare(layout);
    };
    FrameScheduler::instance().scheduleIdle(run, this);
    m_warmTimer.stop();
    m_warmTimer.disconnect();
    QObject::connect(&m_warmTimer, &QTimer::timeout, this, run);
    m_warmTimer.start(kWarmTimeoutMs);
}

MushafPageSnapshotPainter MushafVectorPage::painter() const {
    MushafPageSnapshotPainter p;
    p.picture = m_ref ? m_ref->picture() : nullptr;
    p.pictureSize = m_ref ? m_ref->size() : QSizeF();
    p.base = const_cast<MushafPageRasterSlot*>(&m_base);
    p.detail = const_cast<MushafPageRasterSlot*>(&m_detail);
    p.devicePixelRatio = devicePixelRatioF();
    p.view = m_view;
    p.visibleRect = [this] { return visibleLocalRect(); };
    return p;
}

std::optional<QRectF> MushafVectorPage::visibleLocalRect() const {
    const QWidget* top = window();
    if (!top || !isVisible() || width() <= 0 || height() <= 0 || top->width() <= 0 || top->height() <= 0)
        return std::nullopt;
    QRectF screen(QPointF(mapFrom(top, QPoint(0, 0))), QSizeF(top->size()));
    if (m_placement) {
        // Back through the placement to the page's own coordinates.
        screen = screen.intersected(QRectF(rect()));
        bool invertible = false;
        const QTransform back = m_placement->transform.inverted(&invertible);
        if (!invertible) return std::nullopt;
        screen = back.mapRect(screen).translated(-m_placement->rect.topLeft());
    }
    const QRectF shown = screen.intersected(QRectF(QPointF(0, 0), layoutSize()));
    if (shown.isEmpty()) return std::nullopt;
    return shown;
}

std::pair<qint64, qint64> MushafVectorPage::shownSnapshots() const {
    auto key = [](const MushafPageRasterSlot& slot) { return slot.verified() ? slot.image().cacheKey() : 0; };
    return {key(m_base), key(m_detail)};
}

void MushafVectorPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ++m_paints;
    // Read once the paint is done: it may take snapshots on the way.
    struct Note {
        MushafVectorPage* page;
        ~Note() { page->m_paintedSnapshots = page->shownSnapshots(); }
    } note{this};
    m_lastShown = Shown::paper;
    if (m_placement) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(m_placement->transform);
        if (!m_placement->clip.isEmpty()) p.setClipPath(m_placement->clip);
        p.fillRect(m_placement->rect, m_palette->background);
        if (!m_ref || !m_ref->picture()) return;
        p.translate(m_placement->rect.topLeft());
        m_lastShown = painter().paint(p, m_placement->rect.size()) ? Shown::snapshot : Shown::vectors;
        return;
    }
    p.fillRect(rect(), m_palette->background);
    if (!m_ref || !m_ref->picture()) return;
    m_lastShown = painter().paint(p, QSizeF(size())) ? Shown::snapshot : Shown::vectors;
}

void MushafVectorPage::hideEvent(QHideEvent* event) {
    // A pending warm-up of a page no longer shown does nothing.
    ++m_warmGeneration;
    m_warmTimer.stop();
    QWidget::hideEvent(event);
}

void MushafVectorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_ref) warmSnapshotWhenIdle();
}

void MushafVectorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_ref) warmSnapshotWhenIdle();
}
