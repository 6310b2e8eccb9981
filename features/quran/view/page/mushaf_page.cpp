#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

#include "core/services/settings_controller.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/view/frame/mushaf_crease.h"
#include "features/quran_base/view/frame/mushaf_spread_crease.h"
#include "features/quran_base/view/frame/print_frame_painter.h"
#include "features/quran_base/view/frame/print_framed_layer.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/geometry/print_full_page_box.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/quran/view/page/mushaf_highlight_follower.h"
#include "features/quran/view/page/mushaf_page_cards.h"
#include "features/quran/view/page/mushaf_page_guide.h"
#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran/reader/reader_share.h"
#include "features/share/mushaf_export_service.h"
#include "core/services/registry.h"
#include "core/widgets/app_toast.h"
#include "data/quran/quran_repository.h"
#include "data/quran/thumun_repository.h"
#include "features/quran_audio/quran_audio_service.h"

#include <QAccessible>

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

QString MushafPage::assetPath(int page) { return MushafPageSource::assetPath(page); }

double MushafPage::zoomMargin(const QSizeF& body) {
    return std::max(72.0, 0.18 * std::min(body.width(), body.height()));
}

MushafPage::MushafPage(Inputs inputs, MushafPageServices services, QWidget* parent)
    : QWidget(parent),
      m_inputs(std::move(inputs)),
      m_pictures(services.pictures),
      m_placements(services.frameArt ? services.placements : nullptr),
      m_frameArt(services.frameArt),
      m_settings(services.settings),
      m_palette(&MushafPalettes::defaultLight()) {
    setAttribute(Qt::WA_NoSystemBackground);
    static const bool accessible = (QAccessible::installFactory(mushafPageAccessibleFactory), true);
    Q_UNUSED(accessible);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSettleMs);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        // Nothing while a gesture runs, nor when nothing moved since the
        // last settle.
        if (m_interacting) return;
        const QTransform now = zoomCtrl().value();
        if (m_lastSettled && *m_lastSettled == now) return;
        m_lastSettled = now;
        m_settled.set(m_settled.value().settle(std::max(std::abs(now.m11()), std::abs(now.m22()))));
    });

    // Start-up, in order: the zoom is registered with the reader, then the
    // shared reveal, touches and highlight are listened to, then the page's
    // own zoom, then its data is loaded.
    if (m_inputs.onZoomControllerChanged) m_inputs.onZoomControllerChanged(m_inputs.page, &m_zoom, true);
    follow();
    new MushafPageGuide(this);
    new MushafHighlightFollower(this);
    m_hoverAnimation.setStartValue(0.0);
    m_hoverAnimation.setEndValue(1.0);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) {
                m_hoverFade.set(v.toDouble());
                if (m_overlay) m_overlay->update();
            });
    m_highlightAnimation.setStartValue(0.0);
    m_highlightAnimation.setEndValue(1.0);
    m_highlightAnimation.setDuration(kHighlightMs);
    m_highlightAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_highlightAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlightT = v.toDouble();
        if (m_overlay) m_overlay->update();
    });
    m_zoomConnection = connect(&m_zoom, &MushafZoomController::changed, this, [this] {
        if (!m_inputs.sharedZoom) onTransformChanged();
    });
    if (m_placements) {
        m_placementListener = m_placements->revision.subscribe([this](const int&) { relayout(); });
        // The first question starts the placements' one load.
        (void)m_placements->data();
    }
    if (m_settings)
        m_foldListener = m_settings->readerPageFold.subscribe([this](const bool&) {
            if (m_overlay) m_overlay->update();
        });
    buildBody();
    startDetached(loadPageData());
    highlightChanged();
}

MushafPage::~MushafPage() {
    *m_alive = false;
    // Disposal, in order: the reader forgets the zoom, the shared objects
    // are let go, then the page's own timers and animations.
    if (m_inputs.onZoomControllerChanged) m_inputs.onZoomControllerChanged(m_inputs.page, &m_zoom, false);
    m_revealListener.cancel();
    m_restListener.cancel();
    m_touchListener.cancel();
    m_highlightListener.cancel();
    m_walkListener.cancel();
    m_walkSelectionListener.cancel();
    m_rangeListener.cancel();
    m_hoverAnimation.stop();
    m_highlightAnimation.stop();
    disconnect(m_zoomConnection);
    disconnect(m_sharedConnection);
    m_settleTimer.stop();
}

void MushafPage::follow() {
    m_revealListener = m_inputs.fullPage ? m_inputs.fullPage->listen([this](double) { refreshLayers(); })
                                         : Subscription();
    m_restListener = m_inputs.fullPage
                         ? m_inputs.fullPage->settleCount.subscribe([this](const int&) { relayout(); })
                         : Subscription();
    m_touchListener = m_inputs.touches ? m_inputs.touches->pinching.subscribe([this](const bool&) { update(); })
                                       : Subscription();
    m_highlightListener = m_inputs.data ? m_inputs.data->highlight.subscribe(
                                              [this](const std::optional<MushafPageHighlight>&) { highlightChanged(); })
                                        : Subscription();
    // The tray's walk: a hand-over may name this page, and no ayah glows
    // while a tray is open on one.
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    if (!m_walkListener.active()) m_walkListener = walk.count.subscribe([this](const int&) { takeHandedTray(); });
    if (!m_walkSelectionListener.active())
        m_walkSelectionListener = walk.selected.subscribe([this](const std::optional<MushafHandOver>& open) {
            if (open) clearHover();
            // A scroll from here on moves the tray by what it adds.
            if (open && open->page == m_inputs.page) m_trayOffset = m_landscapeOffset;
            else m_trayOffset.reset();
        });
    if (!m_rangeListener.active())
        if (QuranController* controller = mushaf_page_parts::quranController())
            m_rangeListener = controller->rangeSelection.changed.subscribe([this](const int&) {
                QuranController* c = mushaf_page_parts::quranController();
                if (c && c->rangeSelection.isArming()) clearHover();
                if (m_overlay) m_overlay->update();
            });
    disconnect(m_sharedConnection);
    if (m_inputs.sharedZoom)
        m_sharedConnection = connect(m_inputs.sharedZoom, &MushafZoomController::changed, this,
                                     [this] { refreshLayers(); });
}

void MushafPage::buildBody() {
    m_body = new MushafPageBody(this);
    m_vector = new MushafVectorPage(m_pictures, assetPath(m_inputs.page), *m_palette, m_body);
    m_vector->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay = new MushafPageOverlay(this, m_body);
    // The page drawing takes its snapshots at the settled zoom.
    m_settledListener = m_settled.subscribe([this](const MushafSettledView& view) {
        if (m_vector) m_vector->setSettledView(view);
    });
    if (!m_inputs.sharedZoom) {
        m_viewer = new MushafZoomViewer(m_zoom, m_body, this);
        m_viewer->setWheelPans(!m_inputs.continuous);
        m_viewer->setHorizontalPanOnly(m_inputs.continuous);
        m_viewer->callbacks.onInteractionStart = [this](QPointF focal, QPointF) { handleInteractionStart(focal); };
        m_viewer->callbacks.onInteractionUpdate = [this](QPointF focal, QPointF, double scale, int pointers) {
            handleInteractionUpdate(focal, scale, pointers);
        };
        m_viewer->callbacks.onInteractionEnd = [this](double v) { handleInteractionEnd(v); };
        m_viewer->callbacks.zoomNudge = [this](double factor) {
            if (!fullGestures() || !m_inputs.onFrameNudge) return false;
            return m_inputs.onFrameNudge(factor, m_zoom.scale() <= 1.01);
        };
        m_viewer->callbacks.onPanZoomEnd = [this] {
            if (m_inputs.onFrameNudgeSettle) m_inputs.onFrameNudgeSettle();
        };
    } else {
        m_body->setParent(this);
        m_body->show();
    }
}

QWidget* MushafPage::body() const { return m_body; }

void MushafPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeViewer();
}

bool MushafPage::landscapeScroll() const {
    return m_viewer && !m_inputs.continuous && !m_inputs.inSpread && !m_inputs.sharedZoom && !m_inputs.inOverview &&
           MushafLandscapeScroll::applies(QSizeF(size()), m_inputs.isTablet);
}

double MushafPage::pageAspect() const {
    return m_metrics && m_metrics->width > 0 && m_metrics->height > 0 ? double(m_metrics->width) / m_metrics->height
                                                                      : mushafPrintAspect(m_inputs.page);
}

double MushafPage::landscapeHeaderReserve() const {
    if (!m_inputs.pageChromeEnabled) return 0;
    const QWidget* top = window();
    return ReaderChromeMetrics::landscapeOverlayHeaderReserve(QSizeF(top ? top->size() : size()), QMarginsF());
}

void MushafPage::dropLandscapeFooter() {
    if (!m_landscapeFooter) return;
    m_landscapeFooter->deleteLater();
    m_landscapeFooter = nullptr;
}

double MushafPage::landscapeFooterHeight() const {
    return m_landscapeFooter ? m_landscapeFooter->sizeHint().height() : 0;
}

double MushafPage::landscapeMaxOffset() const {
    if (!landscapeScroll()) return 0;
    // The foot under the page scrolls with it.
    return MushafLandscapeScroll::of(QSizeF(size()), QMarginsF(), pageAspect(), landscapeHeaderReserve())
        .maxOffset(height() - landscapeFooterHeight());
}

void MushafPage::setLandscapeOffset(double offset) {
    const double target = landscapeScroll() ? std::clamp(offset, 0.0, landscapeMaxOffset()) : 0.0;
    if (target == m_landscapeOffset) return;
    m_landscapeOffset = target;
    placeViewer();
    // The tray over this page follows its ayah up and down.
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    const std::optional<MushafHandOver>& open = walk.selected.value();
    if (open && open->page == m_inputs.page) {
        if (!m_trayOffset) m_trayOffset = 0.0;
        walk.noteScroll(m_inputs.page, m_landscapeOffset - *m_trayOffset);
    }
}

void MushafPage::placeViewer() {
    QWidget* outer = m_viewer ? static_cast<QWidget*>(m_viewer) : m_body;
    if (!outer) return;
    const bool footed = landscapeScroll() && m_inputs.pageChromeEnabled && m_inputs.landscapeFooter;
    if (!footed) dropLandscapeFooter();
    if (!landscapeScroll()) {
        m_landscapeOffset = 0;
        outer->setGeometry(rect());
        return;
    }
    if (footed && !m_landscapeFooter) {
        m_landscapeFooter = m_inputs.landscapeFooter(this, m_inputs.page);
        if (m_landscapeFooter) m_landscapeFooter->show();
    }
    const MushafLandscapeScroll l =
        MushafLandscapeScroll::of(QSizeF(size()), QMarginsF(), pageAspect(), landscapeHeaderReserve());
    const double footer = landscapeFooterHeight();
    m_landscapeOffset = std::clamp(m_landscapeOffset, 0.0, l.maxOffset(height() - footer));
    const int top = qRound(l.headerReserve - m_landscapeOffset);
    outer->setGeometry(QRect(0, top, width(), qCeil(l.content.height())));
    if (m_landscapeFooter) {
        m_landscapeFooter->setGeometry(QRect(0, top + qCeil(l.content.height()), width(), qCeil(footer)));
        m_landscapeFooter->raise();
    }
}

void MushafPage::wheelEvent(QWheelEvent* event) {
    // The zoom viewer pans a zoomed page and zooms with Control; what it
    // leaves scrolls a landscape page, and what runs past its ends goes on
    // to the pager.
    const bool pinching = m_inputs.touches && m_inputs.touches->isPinching();
    if (!landscapeScroll() || zoomCtrl().scale() > 1.01 || pinching) {
        event->ignore();
        return;
    }
    const double dy = !event->pixelDelta().isNull() ? -event->pixelDelta().y() : -event->angleDelta().y() / 120.0 * 60;
    const double before = m_landscapeOffset;
    setLandscapeOffset(before + dy);
    if (m_landscapeOffset == before) event->ignore();
    else event->accept();
}

void MushafPage::setInputs(Inputs inputs) {
    const Inputs old = std::move(m_inputs);
    m_inputs = std::move(inputs);
    const bool pageChanged = old.page != m_inputs.page;
    if (pageChanged) {
        if (old.onZoomControllerChanged) old.onZoomControllerChanged(old.page, &m_zoom, false);
        if (m_inputs.onZoomControllerChanged) m_inputs.onZoomControllerChanged(m_inputs.page, &m_zoom, true);
    }
    if (old.fullPage != m_inputs.fullPage || old.touches != m_inputs.touches || old.data != m_inputs.data ||
        old.sharedZoom != m_inputs.sharedZoom)
        follow();
    if (m_viewer) {
        m_viewer->setWheelPans(!m_inputs.continuous);
        m_viewer->setHorizontalPanOnly(m_inputs.continuous);
    }
    // The foot is made anew for another page, look or chrome setting.
    if (pageChanged || old.dark != m_inputs.dark || old.pageChromeEnabled != m_inputs.pageChromeEnabled)
        dropLandscapeFooter();
    if (pageChanged) {
        clearHover();
        // Another page starts at its top.
        m_landscapeOffset = 0;
        m_trayOffset.reset();
        m_vector->display(assetPath(m_inputs.page), *m_palette);
        startDetached(loadPageData());
        highlightChanged();
    }
    placeViewer();
    relayout();
}

void MushafPage::setMushafPalette(const MushafPalette& palette) {
    if (palette == *m_palette) return;
    m_palette = &palette;
    m_vector->display(assetPath(m_inputs.page), palette);
    relayout();
}

QCoro::Task<void> MushafPage::loadPageData() {
    // A failure of either request reaches the caller's error handler as
    // handled, and the page keeps what it had.
    MushafPageData* data = m_inputs.data;
    if (!data) co_return;
    const int page = m_inputs.page;
    const int generation = ++m_loadGeneration;
    std::weak_ptr<bool> alive = m_alive;
    auto metricsTask = data->pageMetrics(page);
    auto ayahsTask = data->ayahsOnPage(page);
    std::optional<MushafPageMetrics> metrics = co_await std::move(metricsTask);
    QList<MushafAyahRegionRef> ayahs = co_await std::move(ayahsTask);
    // A page gone, or turned to another page meanwhile, drops the answer.
    if (alive.expired() || generation != m_loadGeneration || page != m_inputs.page) co_return;
    m_metrics = metrics;
    m_ayahs = std::move(ayahs);
    placeViewer();
    relayout();
    highlightChanged();
    refreshSemantics();
    takeHandedTray();
}

double MushafPage::reveal() const { return m_inputs.fullPage ? m_inputs.fullPage->value() : 0; }

bool MushafPage::pageFoldShown() const { return !m_settings || m_settings->readerPageFold.value(); }

bool MushafPage::fullGestures() const {
    if (!m_geometry || m_inputs.sharedZoom || m_inputs.inOverview || !m_placements) return false;
    const auto data = m_placements->loaded();
    return data && data->hasFrame(m_inputs.page);
}

std::shared_ptr<const PrintFullPageGeometry> MushafPage::computeFullGeometry(const MushafPageSituation& s,
                                                                            const QMarginsF& insets,
                                                                            const QRectF& rect) {
    const auto data = m_placements ? m_placements->loaded() : nullptr;
    if (!data) return nullptr;
    const std::optional<PrintPagePlacement> placement = data->placementOf(m_inputs.page);
    if (!placement || rect.left() >= rect.right() || rect.top() >= rect.bottom()) return nullptr;
    // The opening pages take the frame box of an ordinary page.
    const QRectF resting = placement->fromPrint ? rect : mushafImageRect(s, insets, kMushafPageAspect);
    const bool odd = m_inputs.page % 2 == 1;
    const double width = s.body.width();
    const double spineX = odd ? 0 : width;
    const PrintFrameLayout layout =
        placement->fromPrint ? PrintFrameLayout::of(placement->odd, m_inputs.inSpread) : PrintFrameLayout{};
    double room = 0;
    if (s.tablet && layout.mirrorX) {
        const double leftEdge = std::min(insets.left(), s.safe.left() + s.tabletMargin);
        const double rightEdge = std::min(insets.right(), s.safe.right() + s.tabletMargin);
        room = std::max(0.0, std::min(resting.left() - leftEdge, width - rightEdge - resting.right()));
    }
    QRectF box = printFullPageBox(resting, layout.size(), odd,
                                  m_inputs.inSpread ? std::optional<double>(spineX) : std::nullopt, room);
    // A single page whose full page nearly fills the width is pinned to its
    // spine side rather than left with slivers on both.
    if (!m_inputs.continuous && !s.landscapeScroll && !layout.mirrorX && !m_inputs.inSpread &&
        width - box.width() <= 0.06 * width)
        box = printFullPageBox(resting, layout.size(), odd, spineX, room);
    if (m_inputs.inSpread) {
        const double m = s.tabletMargin;
        const double h = s.body.height();
        const double outerEdge = odd ? width - std::min(insets.right(), s.safe.right() + m)
                                     : std::min(insets.left(), s.safe.left() + m);
        const double outerInset = odd ? width - insets.right() : insets.left();
        const double reach = data->textReach(odd) - (odd ? layout.left : data->canvas.width() - layout.right);
        box = printSpreadFullPageBox(box, layout.size(), {h - s.safe.bottom(), s.safe.top()}, odd,
                                     {h - insets.bottom() - s.bands.bottom, insets.top() + s.bands.top},
                                     data->textSpan(), resting.width(), outerEdge, spineX, outerInset, reach);
    }
    if (m_geometry && m_geometry->placement() == *placement && m_geometry->layout() == layout &&
        m_geometry->bodyRect() == rect && m_geometry->frameRect() == box)
        return m_geometry;
    if (m_inputs.inSpread) {
        const std::optional<PrintPagePlacement> facing = data->placementOf(odd ? m_inputs.page + 1 : m_inputs.page - 1);
        return std::make_shared<PrintFullPageGeometry>(*placement, rect, box, layout, spineX,
                                                       printSpreadStart(*placement, facing, rect));
    }
    return std::make_shared<PrintFullPageGeometry>(*placement, rect, box, layout);
}

QRectF MushafPage::paperRect() const {
    if (!m_geometry) return m_imageRect;
    const double t = reveal();
    if (t > 0) return m_geometry->pageBoundsAt(t).intersected(m_geometry->paintBounds());
    return m_imageRect;
}

void MushafPage::relayout() {
    if (!m_body) return;
    const QSizeF size(m_body->size());
    if (size.isEmpty()) return;
    MushafPageSituation s;
    s.body = size;
    s.tablet = m_inputs.isTablet;
    const QWidget* top = window();
    s.screen = top ? QSizeF(top->size()) : size;
    s.inSpread = m_inputs.inSpread;
    s.oddPage = m_inputs.page % 2 == 1;
    // The margin and gutter of a tablet page scale with the window.
    const double scale = s.tablet ? 1.28 : 1.0;
    s.tabletMargin = std::clamp(std::min(s.screen.width(), s.screen.height()) * 0.016, 10.0, 20.0) * scale;
    s.tabletGutter = s.tabletMargin / 2;
    s.slotWidth = m_inputs.slotWidth;
    s.slotHeightScale = m_inputs.slotHeightScale;
    s.slotTopGap = m_inputs.slotTopGap;
    s.landscapeScroll = landscapeScroll();
    const double aspect = pageAspect();
    const QMarginsF insets = s.landscapeScroll ? MushafLandscapeScroll::of(size, s.safe, aspect, 0).insets
                                               : mushafPageInsets(s);
    m_imageRect = mushafImageRect(s, insets, aspect);
    m_geometry = computeFullGeometry(s, insets, m_imageRect);
    m_bodySize = size;
    m_bodyInsets = insets;
    if (m_viewer) m_viewer->setMargin(zoomMargin(size));
    if (m_geometry) {
        if (!m_frame) {
            m_frame = new PrintFullPageFrame(m_inputs.page, m_inputs.fullPage, *m_geometry, *m_palette, m_frameArt, m_body);
            m_frame->lower();
            m_frame->show();
        } else {
            m_frame->rebuild(m_inputs.page, m_inputs.fullPage, *m_geometry, *m_palette);
        }
    } else if (m_frame) {
        delete m_frame;
        m_frame = nullptr;
    }
    for (QWidget* layer : {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_vector),
                           static_cast<QWidget*>(m_overlay)})
        if (layer) layer->setGeometry(QRect(QPoint(0, 0), m_body->size()));
    // The scrolled landscape page keeps its paper to itself.
    if (m_inputs.onPaperRect && !s.landscapeScroll) m_inputs.onPaperRect(paperRect());
    refreshLayers();
}

void MushafPage::refreshLayers() {
    if (!m_vector) return;
    const QTransform zoom = zoomCtrl().value();
    const PrintFraming framing = PrintFraming::at(m_geometry.get(), reveal(), true);
    m_vector->setPlacement(MushafVectorPage::Placement{m_imageRect, framing.transform * zoom, framing.clip});
    if (m_frame) m_frame->setViewTransform(zoom);
    if (m_overlay) m_overlay->update();
}

void MushafPage::onTransformChanged() {
    const bool zoomed = m_zoom.scale() > 1.01;
    if (m_viewer) m_viewer->setPanEnabled(zoomed);
    if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(zoomed);
    settleRasterZoom();
    refreshLayers();
}

void MushafPage::settleRasterZoom() { m_settleTimer.start(); }

void MushafPage::resetZoom() { zoomCtrl().setValue(QTransform()); }

void MushafPage::handleInteractionStart(QPointF focal) {
    m_interacting = true;
    const double s = m_zoom.scale();
    m_framePinch = false;
    m_framePinchCandidate = fullGestures() && s <= 1.01;
    m_overviewPinch = false;
    m_overviewPinchRefused = s > 1.01;
    m_gestureStartX = m_gestureLastX = focal.x();
    m_gestureStartTranslationX = m_zoom.value().dx();
    m_gestureStartScale = s;
}

void MushafPage::handleInteractionUpdate(QPointF focal, double scale, int pointers) {
    m_gestureLastX = focal.x();
    PrintFullPageController* full = m_inputs.fullPage;
    if (m_framePinchCandidate && !m_framePinch && pointers >= 2 && full) {
        if (std::abs(scale - 1) > 0.01 && full->pinchWants(scale)) {
            m_framePinch = true;
            full->pinchBegin();
        } else if (scale > 1.02 || scale < 0.98) {
            m_framePinchCandidate = false;
        }
    }
    if (m_framePinch && full) {
        resetZoom();
        full->pinchUpdate(scale);
        return;
    }
    // Pinched in from fit, past what the frame takes: the overview follows
    // the fingers from here to the end of the gesture.
    if (!m_overviewPinch && !m_overviewPinchRefused && !m_framePinchCandidate && pointers >= 2 && scale < 0.98 &&
        m_inputs.onOverviewPinchStart) {
        m_overviewPinch = m_inputs.onOverviewPinchStart();
        m_overviewPinchRefused = !m_overviewPinch;
    }
    if (m_overviewPinch) {
        resetZoom();
        if (m_inputs.onOverviewPinchUpdate) m_inputs.onOverviewPinchUpdate(scale);
    }
}

void MushafPage::handleInteractionEnd(double scaleVelocity) {
    m_interacting = false;
    if (m_overviewPinch) {
        m_overviewPinch = false;
        resetZoom();
        if (m_inputs.onOverviewPinchEnd) m_inputs.onOverviewPinchEnd(scaleVelocity);
        return;
    }
    if (m_framePinch) {
        m_framePinch = m_framePinchCandidate = false;
        resetZoom();
        if (m_inputs.fullPage) m_inputs.fullPage->pinchEnd(scaleVelocity);
        return;
    }
    settleRasterZoom();
    const double s = m_zoom.scale();
    if (s > 1.02) {
        maybeHandOffAtEdge(s);
    } else {
        // A zoom that ends next to fit snaps back to it.
        if (!m_zoom.value().isIdentity()) m_zoom.setValue(QTransform());
        if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(false);
    }
}

void MushafPage::maybeHandOffAtEdge(double scale) {
    if (!m_inputs.onZoomedEdgeSwipe) return;
    const double dx = m_gestureLastX - m_gestureStartX;
    const double moved = m_zoom.value().dx() - m_gestureStartTranslationX;
    // The finger travelled on while the page stood at its edge, unscaled.
    if (std::abs(scale - m_gestureStartScale) <= 0.01 && std::abs(dx) >= 64 && std::abs(moved) <= 2) {
        m_zoom.setValue(QTransform());
        if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(false);
        m_inputs.onZoomedEdgeSwipe(dx);
    }
}

MushafDoubleTapAction MushafPage::doubleTapAction() const {
    if (zoomCtrl().scale() > 1.01) return MushafDoubleTapAction::returnToFit;
    if (m_inputs.onAutoScrollDoubleTap) return MushafDoubleTapAction::toggleAutoScroll;
    return MushafDoubleTapAction::none;
}

void MushafPage::handleDoubleTap() {
    PrintFullPageController* full = m_inputs.fullPage;
    if (m_geometry && full && !full->always() && full->target()) {
        full->animateTo(false);
        return;
    }
    switch (doubleTapAction()) {
    case MushafDoubleTapAction::returnToFit:
        zoomCtrl().setValue(QTransform());
        if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(false);
        break;
    case MushafDoubleTapAction::toggleAutoScroll: m_inputs.onAutoScrollDoubleTap(); break;
    case MushafDoubleTapAction::none: break;
    }
}

bool MushafPage::hoverAllowed() const {
    // No glow while a tray is open on an ayah or a range waits for its end.
    if (MushafTrayWalk::shared().selected.value()) return false;
    QuranController* c = mushaf_page_parts::quranController();
    if (c && c->rangeSelection.isArming()) return false;
    return !m_ayahs.isEmpty() && !m_inputs.inOverview;
}

void MushafPage::hoverAt(QPointF position) {
    if (!hoverAllowed()) return clearHover();
    bool invertible = false;
    const QPointF local = zoomCtrl().value().inverted(&invertible).map(position);
    if (!invertible || m_imageRect.isEmpty()) return clearHover();
    const QPointF atRest = m_geometry ? m_geometry->toBody(local, reveal()) : local;
    const QPointF fraction((atRest.x() - m_imageRect.left()) / m_imageRect.width(),
                           (atRest.y() - m_imageRect.top()) / m_imageRect.height());
    const MushafAyahRegionRef region = hitTestMushafAyahs(m_ayahs, fraction, m_inputs.page);
    if (!region) return clearHover();
    const std::optional<AyahHoverTarget> previous = m_hoverTarget.value();
    m_hoverTarget.set(AyahHoverTarget{region, atRest});
    const bool fadingIn = m_hoverAnimation.state() == QAbstractAnimation::Running &&
                          m_hoverAnimation.endValue().toDouble() == 1.0;
    // Moving on to another ayah dips the glow a little, so the change reads.
    const bool otherAyah = previous && previous->region != region;
    if (otherAyah && m_hoverFade.value() > 0.6) {
        m_hoverAnimation.stop();
        m_hoverFade.set(0.6);
    }
    // Fade in unless already fading in or shown (a fade out turns back).
    if ((otherAyah || !fadingIn) && m_hoverFade.value() < 1) {
        m_hoverAnimation.stop();
        m_hoverAnimation.setDuration(120);
        m_hoverAnimation.setStartValue(m_hoverFade.value());
        m_hoverAnimation.setEndValue(1.0);
        m_hoverAnimation.start();
    }
    if (m_overlay) m_overlay->update();
}

void MushafPage::tapAt(QPointF position, QPointF globalPosition) {
    if (!m_inputs.onAyahTap) return;
    MushafAyahTap tap{m_inputs.page, nullptr, globalPosition, {}, m_inputs.inSpread};
    bool invertible = false;
    const QTransform zoom = zoomCtrl().value();
    const QPointF local = zoom.inverted(&invertible).map(position);
    if (invertible && !m_imageRect.isEmpty() && m_body) {
        const double t = reveal();
        const QPointF atRest = m_geometry ? m_geometry->toBody(local, t) : local;
        const QPointF fraction((atRest.x() - m_imageRect.left()) / m_imageRect.width(),
                               (atRest.y() - m_imageRect.top()) / m_imageRect.height());
        if (const MushafAyahRegionRef region = hitTestMushafAyahs(m_ayahs, fraction, m_inputs.page))
            tap = tapFor(region, globalPosition);
    }
    m_inputs.onAyahTap(tap);
}

MushafAyahTap MushafPage::tapFor(const MushafAyahRegionRef& region, QPointF globalPosition) const {
    MushafAyahTap tap{m_inputs.page, region, globalPosition, {}, m_inputs.inSpread};
    if (!region || !m_body || m_imageRect.isEmpty()) return tap;
    const QTransform zoom = zoomCtrl().value();
    bool invertible = false;
    const QTransform unzoom = zoom.inverted(&invertible);
    if (!invertible) return tap;
    const double t = reveal();
    // The tray points at the line of the ayah nearest the selection point,
    // a little taller than its ink, within the page body.
    const QPointF shownPoint = unzoom.map(QPointF(m_body->mapFromGlobal(globalPosition.toPoint())));
    const QPointF restPoint = m_geometry ? m_geometry->toBody(shownPoint, t) : shownPoint;
    QRectF box;
    const std::optional<QRectF> line =
        mushafSelectionLine(mergedInkLineRectsForMushafAyah(*region, m_imageRect, m_inputs.page), restPoint.y());
    if (line) {
        const QRectF grown = line->adjusted(-10, -10, 10, 10);
        box = mushafStretchedVertically(m_geometry ? m_geometry->rectFromBody(grown, t) : grown, 1.6)
                  .intersected(QRectF(QPointF(0, 0), m_bodySize));
    }
    if (box.width() <= 0 || box.height() <= 0) box = QRectF(shownPoint - QPointF(26, 26), QSizeF(52, 52));
    const QRectF onScreen = zoom.mapRect(box);
    tap.globalAyahRect = QRectF(QPointF(m_body->mapToGlobal(onScreen.topLeft().toPoint())), onScreen.size());
    return tap;
}

void MushafPage::clearHover() {
    if (!m_hoverTarget.value()) return;
    if (m_hoverAnimation.state() == QAbstractAnimation::Running && m_hoverAnimation.endValue().toDouble() == 0.0) return;
    m_hoverAnimation.stop();
    m_hoverAnimation.setDuration(160);
    m_hoverAnimation.setStartValue(m_hoverFade.value());
    m_hoverAnimation.setEndValue(0.0);
    // The glow fades out over the ayah it was on, then lets go of it.
    connect(&m_hoverAnimation, &QVariantAnimation::finished, this, [this] {
        if (m_hoverFade.value() <= 0) m_hoverTarget.set(std::nullopt);
        if (m_overlay) m_overlay->update();
    }, Qt::SingleShotConnection);
    m_hoverAnimation.start();
}

void MushafPage::highlightChanged() {
    const std::optional<MushafPageHighlight> h = m_inputs.data ? m_inputs.data->highlight.value() : std::nullopt;
    if (!h) {
        m_highlight.reset();
        m_highlightKey.clear();
        m_highlightAnimation.stop();
        if (m_overlay) m_overlay->update();
        return;
    }
    // Every new highlight, even of the same ayah, plays again.
    const QString key = QStringLiteral("%1:%2-%3-%4").arg(h->surah).arg(h->ayah).arg(m_inputs.page).arg(h->generation);
    m_highlight = h;
    if (key == m_highlightKey) return;
    m_highlightKey = key;
    m_highlightT = 0;
    m_highlightAnimation.stop();
    m_highlightAnimation.start();
}

void MushafPage::paintOverlay(QPainter& p, const QSizeF& size) {
    p.setTransform(zoomCtrl().value());
    const double t = reveal();
    if (pageFoldShown()) {
        if (m_inputs.inSpread || !m_inputs.continuous) {
            const MushafSpreadCrease crease{m_inputs.page, m_inputs.page % 2 == 1, m_imageRect, m_palette,
                                            m_geometry.get(), m_inputs.fullPage, 0};
            crease.painter(devicePixelRatioF()).paint(p, size);
        }
        // The binding edge line gives way to the frame as it comes in.
        const double fade = m_geometry ? 1 - printFrameOpacity(t) : 1;
        if (fade > 0) {
            p.save();
            p.setOpacity(fade);
            const MushafEdgeLinePainter edge{m_imageRect, m_inputs.page % 2 == 1,
                                             mushafEdgeLineColour(MushafChrome::from(*m_palette).accent, m_inputs.dark),
                                             1 / devicePixelRatioF()};
            edge.paint(p, size);
            p.restore();
        }
    }
    const PrintFraming framing = PrintFraming::at(m_geometry.get(), t, false);
    p.save();
    framing.apply(p);
    const QColor accent = MushafChrome::from(*m_palette).accent;
    if (m_hoverTarget.value() && m_hoverFade.value() > 0)
        AyahHoverGlowPainter(m_hoverTarget, m_hoverFade, m_inputs.page, m_imageRect, accent).paint(p, size);
    if (m_highlight) {
        for (const MushafAyahRegionRef& region : m_ayahs)
            if (region->surah == m_highlight->surah && region->ayah == m_highlight->ayah) {
                AyahHighlightPainter(region, m_imageRect, m_inputs.page, m_highlightT).paint(p, size);
                break;
            }
    }
    if (const QList<MushafAyahRegionRef> range = rangeRegionsOnPage(); !range.isEmpty())
        AyahRangeHighlightPainter(m_imageRect, m_inputs.page, range).paint(p, size);
    p.restore();
}

// ----- selection, cards and named actions

void MushafPage::longPressAt(QPointF position, QPointF globalPosition) {
    if (m_inputs.inOverview || m_imageRect.isEmpty()) return;
    // The press means the unzoomed page under the finger.
    bool invertible = false;
    const QPointF local = zoomCtrl().value().inverted(&invertible).map(position);
    if (!invertible) return;
    const double t = reveal();
    if (m_geometry && t >= 0.5)
        if (const std::optional<int> medallion = medallionAt(local)) return showMedallionCard(*medallion);
    const QPointF atRest = m_geometry ? m_geometry->toBody(local, t) : local;
    // The left and top edges are inside the page, the right and bottom not.
    if (atRest.x() < m_imageRect.left() || atRest.y() < m_imageRect.top() || atRest.x() >= m_imageRect.right() ||
        atRest.y() >= m_imageRect.bottom())
        return;
    const QPointF fraction(std::clamp((atRest.x() - m_imageRect.left()) / m_imageRect.width(), 0.0, 1.0),
                           std::clamp((atRest.y() - m_imageRect.top()) / m_imageRect.height(), 0.0, 1.0));
    if (const MushafAyahRegionRef region = hitTestMushafAyahs(m_ayahs, fraction, m_inputs.page)) {
        clearHover();
        if (m_inputs.onAyahTap) m_inputs.onAyahTap(tapFor(region, globalPosition));
        return;
    }
    if (const std::optional<int> surah = mushafSurahHeaderAt(m_ayahs, m_inputs.page, fraction.y()))
        return showSurahCardFor(*surah);
    AppToast::show(this, QStringLiteral("سيتم تفعيل تحديد الآيات بعد اعتماد خريطة المصحف."), faSolid(0xF071));
}

void MushafPage::selectAyahByKey(MushafAyahRegionRef region, bool carryCard, int attempt) {
    if (!region) return;
    if (!m_body || m_bodySize.isEmpty() || m_imageRect.isEmpty() || !m_body->isVisible()) {
        // Not laid out yet: the next frames may bring the layout.
        if (attempt < 3) {
            QPointer<MushafPage> self(this);
            QTimer::singleShot(0, this, [self, region, carryCard, attempt] {
                if (self) self->selectAyahByKey(region, carryCard, attempt + 1);
            });
        }
        return;
    }
    // The tray points at the middle of the ayah's first line.
    const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*region, m_imageRect, m_inputs.page);
    const QRectF anchor = lines.isEmpty() ? m_imageRect : lines.first();
    const QPointF rest = anchor.center();
    const QPointF shown = zoomCtrl().value().map(m_geometry ? m_geometry->fromBody(rest, reveal()) : rest);
    clearHover();
    MushafAyahTap tap = tapFor(region, QPointF(m_body->mapToGlobal(shown.toPoint())));
    tap.byKey = true;
    tap.carryCard = carryCard;
    if (m_inputs.onAyahTap) m_inputs.onAyahTap(tap);
}

void MushafPage::takeHandedTray() {
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    const std::optional<MushafHandOver>& pending = walk.pending();
    // Another page's, or this page's ayahs are not in yet: its load asks again.
    if (!pending || pending->page != m_inputs.page || m_ayahs.isEmpty() || !isVisible()) return;
    const MushafHandOver record = *walk.takeFor(m_inputs.page);
    MushafAyahRegionRef region;
    for (const MushafAyahRegionRef& a : m_ayahs)
        if (a->surah == record.surah && a->ayah == record.ayah) region = a;
    if (!region) return;
    // After the next frame, when a page just moved to has its layout.
    QPointer<MushafPage> self(this);
    QTimer::singleShot(0, this, [self, region] {
        if (self) self->selectAyahByKey(region);
    });
}

QList<MushafAyahRegionRef> MushafPage::rangeRegionsOnPage() const {
    QList<MushafAyahRegionRef> regions;
    QuranController* controller = mushaf_page_parts::quranController();
    if (!controller) return regions;
    const AyahRangeSelection& selection = controller->rangeSelection;
    if (const std::optional<AyahRange> range = selection.range()) {
        for (const MushafAyahRegionRef& a : m_ayahs)
            if (a->surah == range->surah && a->ayah >= range->first && a->ayah <= range->last) regions << a;
    } else if (const std::optional<AyahRef> anchor = selection.anchor()) {
        for (const MushafAyahRegionRef& a : m_ayahs)
            if (a->surah == anchor->surah && a->ayah == anchor->ayah) regions << a;
    }
    return regions;
}

const std::vector<PrintMedallion>* MushafPage::medallions() const {
    return m_geometry ? &m_geometry->placement().medallions : nullptr;
}

std::optional<int> MushafPage::medallionAt(QPointF position) const {
    const std::vector<PrintMedallion>* all = medallions();
    if (!all || all->empty()) return std::nullopt;
    const QPointF canvas = m_geometry->canvasToPage(reveal()).inverse().apply(position);
    std::optional<int> best;
    double bestDistance = 0;
    for (size_t i = 0; i < all->size(); ++i) {
        const PrintMedallion& m = (*all)[i];
        if (!m.bounds.contains(canvas)) continue;
        // Of two overlapping boxes, the mark nearer the point wins.
        const QPointF d = (m.mark.isNull() ? m.bounds : m.mark).center() - canvas;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (!best || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

QString MushafPage::pageSemanticsLabel() const {
    QString surah;
    if (QuranController* controller = mushaf_page_parts::quranController())
        if (const std::optional<MushafPageChrome> chrome = controller->peekChromeForLibyanPage(m_inputs.page))
            surah = chrome->surahName;
    return mushafPageSemanticsLabel(m_inputs.page, surah);
}

QList<MushafPageAction> MushafPage::pageSemanticsActions() const {
    if (m_inputs.inOverview) return {};
    // Medallions only once the printed frame's data is in.
    return mushafPageActions(m_ayahs, m_placements && m_placements->loaded() ? medallions() : nullptr);
}

void MushafPage::runPageAction(const MushafPageAction& action) {
    switch (action.kind) {
    case MushafPageAction::Kind::surahCard: return showSurahCardFor(action.surah);
    case MushafPageAction::Kind::medallionCard: return showMedallionCard(action.medallion);
    case MushafPageAction::Kind::ayahTools:
        for (const MushafAyahRegionRef& a : m_ayahs)
            if (a->surah == action.surah && a->ayah == action.ayah) return selectAyahByKey(a, false);
        return;
    }
}

void MushafPage::refreshSemantics() {
    if (!m_body) return;
    m_body->setAccessibleName(pageSemanticsLabel());
    m_body->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void MushafPage::showSurahCardFor(int surah) { startDetached(openSurahCard(surah)); }

void MushafPage::showMedallionCard(int index) {
    const std::vector<PrintMedallion>* all = medallions();
    if (!all || index < 0 || size_t(index) >= all->size()) return;
    startDetached(openMedallionCard((*all)[size_t(index)]));
}

QCoro::Task<void> MushafPage::openSurahCard(int surah) {
    QuranRepository* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return;
    QPointer<MushafPage> self(this);
    const std::optional<SurahModel> row = co_await quran->getSurah(surah);
    if (!self || !row) co_return;
    // Without the juz table the page's own juz stands in: a surah card
    // opens on the page where the surah starts. None known shows none.
    int juz = 0;
    if (QuranController* controller = mushaf_page_parts::quranController()) {
        const QMap<int, int> starts = co_await controller->getSurahStartJuzMap();
        if (!self) co_return;
        juz = starts.value(surah, 0);
        if (juz <= 0) {
            const MushafPageChrome chrome = co_await controller->resolveChromeForLibyanPage(m_inputs.page);
            if (!self) co_return;
            juz = chrome.juz;
        }
    }
    SurahCardActions actions;
    if (Registry::instance().isRegistered<QuranAudioService>())
        actions.play = [self, surah] {
            if (self) startDetached(mushaf_ayah_actions::playWholeSurah(self.data(), surah));
        };
    actions.tafsir = [self] {
        if (self) mushaf_ayah_actions::openTafsirChoices(self);
    };
    if (Registry::instance().isRegistered<MushafExportService>())
        actions.exportSurah = [self, surah, name = row->nameAr] {
            if (self) startDetached(exportReaderSurah(self.data(), surah, name));
        };
    showSurahCard(this, SurahCardData{*row, m_inputs.page, juz}, std::move(actions));
}

QCoro::Task<void> MushafPage::openMedallionCard(PrintMedallion medallion) {
    QPointer<MushafPage> self(this);
    const int page = m_inputs.page;
    ThumunRepository* thumuns = Registry::instance().tryFind<ThumunRepository>();
    QList<ThumunModel> list;
    if (thumuns) {
        // A missing thumn list leaves the card without its divisions.
        try {
            co_await thumuns->init();
        } catch (const std::exception&) {
        }
        if (!self) co_return;
        list = thumuns->allThumuns();
    }
    std::optional<ThumunModel> thumn;
    if (medallion.thumn)
        for (const ThumunModel& t : list)
            if (t.id == *medallion.thumn) thumn = t;
    ThumnCardData data;
    data.mark = mushafMedallionMark(medallion, thumn, page);
    data.divisions = mushafHizbDivisions(data.mark.hizb, list, page);
    if (thumn) {
        data.juz = thumn->juz;
        data.title = thumn->name;
    }
    if (data.mark.surah)
        if (QuranRepository* quran = Registry::instance().tryFind<QuranRepository>()) {
            const std::optional<SurahModel> row = co_await quran->getSurah(*data.mark.surah);
            if (!self) co_return;
            if (row) data.surahName = row->nameAr;
        }
    ThumnCardActions actions;
    if (data.mark.surah && data.mark.ayah) {
        const int surah = *data.mark.surah;
        const int ayah = *data.mark.ayah;
        actions.listen = [self, surah, ayah] {
            if (self) startDetached(mushaf_ayah_actions::playFromVerse(self.data(), surah, ayah));
        };
        actions.tafsir = [self] {
            if (self) mushaf_ayah_actions::openTafsirChoices(self);
        };
        if (!Registry::instance().isRegistered<QuranAudioService>()) actions.listen = nullptr;
    }
    if (thumuns && !list.isEmpty()) {
        actions.hasThumn = [list](int id) {
            return std::any_of(list.begin(), list.end(), [id](const ThumunModel& t) { return t.id == id; });
        };
        actions.step = [list](int id) {
            QuranController* controller = mushaf_page_parts::quranController();
            if (!controller) return;
            for (const ThumunModel& t : list)
                if (t.id == id) return startDetached([](QuranController* c, ThumunModel m) -> QCoro::Task<void> {
                    co_await c->navigateToThumnEntry(std::move(m));
                }(controller, t));
        };
    }
    showThumnCard(this, std::move(data), std::move(actions));
}
