/*
 * Sets up one page of the reader, ties it to the objects the reader shares with it, and keeps it
 * in step as inputs, zoom and data change. The constructor subscribes, builds the body and starts
 * the load; setInputs repeats the parts of that work which a changed input calls for. Page metrics
 * and ayahs arrive later from a coroutine, so whatever runs before then has to cope without them.
 * Changes to the shared objects end in a relayout, a layer refresh or a repaint.
 */
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "features/quran/view/page/mushaf_highlight_follower.h"
#include "features/quran/view/page/mushaf_page_guide.h"
#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include <QAccessible>

#include <algorithm>
#include <cmath>

// ----- construction and the reader's inputs

QString MushafPage::assetPath(int page) { return MushafPageSource::assetPath(page); }

// The margin is 18% of the body's shorter side, but at least 72: a body of 800 by 600 gives 108,
// while 300 by 500 would give 54 and gets 72.
double MushafPage::zoomMargin(const QSizeF& body) {
    return std::max(72.0, 0.18 * std::min(body.width(), body.height()));
}

// Placements are kept only when frame art came with them, so a test of m_placements elsewhere
// answers for both.
MushafPage::MushafPage(Inputs inputs, MushafPageServices services, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_pictures(services.pictures),
      m_placements(services.frameArt ? services.placements : nullptr), m_frameArt(services.frameArt),
      m_settings(services.settings), m_palette(&MushafPalettes::defaultLight()) {
    setAttribute(Qt::WA_NoSystemBackground);
    // A static local is initialised once, so the first page installs the factory and later pages
    // skip it. The comma expression only gives the call a value to store.
    static const bool accessible = (QAccessible::installFactory(mushafPageAccessibleFactory), true);
    Q_UNUSED(accessible);
    // Start-up, in order: the zoom is registered with the reader, then the
    // shared reveal, touches and highlight are listened to, then the page's
    // own zoom, then its data is loaded.
    if (m_inputs.onZoomControllerChanged) m_inputs.onZoomControllerChanged(m_inputs.page, &m_zoom, true);
    // recitedLayer() dereferences this pointer without a check, so the layer is made before any
    // listener can fire.
    m_recited = new MushafRecitedLayer([this] { repaintOverlay(); }, this);
    follow();
    new MushafPageGuide(this);
    new MushafHighlightFollower(this);
    // The shared zoom is tested at each signal, not once here, because setInputs may bring one in
    // or take it away later.
    m_zoomConnection = connect(&m_zoom, &MushafZoomController::changed, this, [this] {
        if (!m_inputs.sharedZoom) onTransformChanged();
    });
    // The listener is in place before data() starts the load, so no revision raised on the way is
    // missed.
    if (m_placements) {
        m_placementListener = m_placements->revision.subscribe([this](const int&) { relayout(); });
        // The first question starts the placements' one load.
        (void)m_placements->data();
    }
    if (m_settings) m_foldListener = m_settings->readerPageFold.subscribe([this](const bool&) { repaintOverlay(); });
    buildBody();
    startDetached(loadPageData());
    // These two run now for what is already marked or recited, and again when the load brings the
    // ayahs in.
    highlightChanged();
    recitedChanged();
}

MushafPage::~MushafPage() {
    *m_alive = false;
    // Disposal, in order: the reader forgets the zoom, then the shared
    // objects are let go.
    if (m_inputs.onZoomControllerChanged) m_inputs.onZoomControllerChanged(m_inputs.page, &m_zoom, false);
    m_revealListener.cancel();
    m_restListener.cancel();
    m_touchListener.cancel();
    m_highlightListener.cancel();
    m_recitedListener.cancel();
    m_walkListener.cancel();
    m_walkSelectionListener.cancel();
    m_rangeListener.cancel();
    // Qt would drop these connections only in ~QObject, after this class's members are gone. The
    // shared zoom belongs to the spread and could still emit in between.
    disconnect(m_zoomConnection);
    disconnect(m_sharedConnection);
}

// Runs at construction and again from setInputs. Listeners on inputs are replaced each time, with
// an empty Subscription where the input is null. The walk and range listeners do not depend on the
// inputs, so they are kept once active; if no controller was there for the range, the next call
// tries again.
void MushafPage::follow() {
    m_revealListener =
        m_inputs.fullPage ? m_inputs.fullPage->listen([this](double) { refreshLayers(); }) : Subscription();
    // Steps of the reveal only refresh the layers; the full relayout waits until the reveal
    // settles.
    m_restListener = m_inputs.fullPage ? m_inputs.fullPage->settleCount.subscribe([this](const int&) { relayout(); })
                                       : Subscription();
    m_touchListener =
        m_inputs.touches ? m_inputs.touches->pinching.subscribe([this](const bool&) { update(); }) : Subscription();
    m_highlightListener = m_inputs.data ? m_inputs.data->highlight.subscribe(
                                              [this](const std::optional<MushafPageHighlight>&) { highlightChanged(); })
                                        : Subscription();
    m_recitedListener =
        m_inputs.data
            ? m_inputs.data->recited.subscribe([this](const std::optional<RecitedAyah>&) { recitedChanged(); })
            : Subscription();
    // The tray's walk: a hand-over may name this page, and no ayah glows
    // while a tray is open on one.
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    if (!m_walkListener.active()) m_walkListener = walk.count.subscribe([this](const int&) { takeHandedTray(); });
    if (!m_walkSelectionListener.active())
        m_walkSelectionListener = walk.selected.subscribe([this](const std::optional<MushafHandOver>& open) {
            // A tray open on any page clears the glow here, but the scroller is told true only
            // when the tray is on this page. Closing it passes false.
            if (open) clearHover();
            m_landscape.trayOpened(open && open->page == m_inputs.page);
        });
    if (!m_rangeListener.active())
        if (QuranController* controller = mushaf_page_parts::quranController())
            m_rangeListener = controller->rangeSelection.changed.subscribe([this](const int&) {
                QuranController* c = mushaf_page_parts::quranController();
                if (c && c->rangeSelection.isArming()) clearHover();
                repaintOverlay();
            });
    // Dropped first, so that a replaced zoom no longer refreshes this page and the same zoom is
    // not connected twice.
    disconnect(m_sharedConnection);
    if (m_inputs.sharedZoom)
        m_sharedConnection =
            connect(m_inputs.sharedZoom, &MushafZoomController::changed, this, [this] { refreshLayers(); });
}

void MushafPage::buildBody() {
    m_body = new MushafPageBody(this);
    m_vector = new MushafVectorPage(m_pictures, assetPath(m_inputs.page), *m_palette, m_body);
    // Mouse events pass through the drawing to what lies beneath it, so it never takes a press
    // meant for the page.
    m_vector->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay = new MushafPageOverlay(this, m_body);
    // The page drawing takes its snapshots at the settled zoom.
    m_settledListener = m_settle.view().subscribe([this](const MushafSettledView& view) {
        if (m_vector) m_vector->setSettledView(view);
    });
    if (!m_inputs.sharedZoom) {
        m_viewer = new MushafZoomViewer(m_zoom, m_body, this);
        m_viewer->setWheelPans(!m_inputs.continuous);
        m_viewer->setHorizontalPanOnly(m_inputs.continuous);
        m_viewer->callbacks.onInteractionStart = [this](QPointF focal, QPointF) { m_gestures.start(focal); };
        m_viewer->callbacks.onInteractionUpdate = [this](QPointF focal, QPointF, double scale, int pointers) {
            m_gestures.update(focal, scale, pointers);
        };
        m_viewer->callbacks.onInteractionEnd = [this](double v) { m_gestures.end(v); };
        // Returning false leaves the step to the viewer. The frame is offered it only when
        // fullGestures() holds, and a scale of 1.005 still counts as fit while 1.02 does not.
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

// This can turn true without any input changing, once the geometry is there and the placements
// have loaded, so it is asked at each gesture and not remembered.
bool MushafPage::fullGestures() const {
    if (!m_geometry || m_inputs.sharedZoom || m_inputs.inOverview || !m_placements) return false;
    const auto data = m_placements->loaded();
    return data && data->hasFrame(m_inputs.page);
}

// Runs on every change of the page's own zoom, so onZoomChanged may hear the same value many times
// in a row. The 1.01 threshold keeps rounding near fit from counting as zoomed.
void MushafPage::onTransformChanged() {
    const bool zoomed = m_zoom.scale() > 1.01;
    if (m_viewer) m_viewer->setPanEnabled(zoomed);
    if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(zoomed);
    m_settle.start();
    refreshLayers();
}

void MushafPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_landscape.place();
}

void MushafPage::setInputs(Inputs inputs) {
    const Inputs old = std::move(m_inputs);
    m_inputs = std::move(inputs);
    const bool pageChanged = old.page != m_inputs.page;
    if (pageChanged) {
        // The zoom is released through the old callback under the old number before it is
        // registered under the new one. Going from page 7 to 8 sends (7, false), then (8, true),
        // with the same zoom object.
        if (old.onZoomControllerChanged) old.onZoomControllerChanged(old.page, &m_zoom, false);
        if (m_inputs.onZoomControllerChanged) m_inputs.onZoomControllerChanged(m_inputs.page, &m_zoom, true);
    }
    // These are the four inputs that follow() subscribes to; a change in any other needs no new
    // listeners.
    if (old.fullPage != m_inputs.fullPage || old.touches != m_inputs.touches || old.data != m_inputs.data ||
        old.sharedZoom != m_inputs.sharedZoom)
        follow();
    if (m_viewer) {
        m_viewer->setWheelPans(!m_inputs.continuous);
        m_viewer->setHorizontalPanOnly(m_inputs.continuous);
    }
    // The foot is made anew for another page, look or chrome setting.
    if (pageChanged || old.dark != m_inputs.dark || old.pageChromeEnabled != m_inputs.pageChromeEnabled)
        m_landscape.dropFooter();
    // Metrics and ayahs remain those of the previous page until the load answers, which is when
    // the highlight and recitation are worked out again.
    if (pageChanged) {
        clearHover();
        m_landscape.toTop();
        m_vector->display(assetPath(m_inputs.page), *m_palette);
        startDetached(loadPageData());
        highlightChanged();
        recitedChanged();
    }
    // Done for every new set of inputs, since insets, slot sizes and the like are not compared
    // above.
    m_landscape.place();
    relayout();
}

// The palette is held by address, so it must outlive its use here. An equal palette at another
// address is ignored and the old pointer stays.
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
    // The number catches what the page test cannot: turning from 7 to 8 and back to 7 makes loads
    // 1, 2 and 3, and load 1 is dropped although its page matches again.
    const int generation = ++m_loadGeneration;
    std::weak_ptr<bool> alive = m_alive;
    // Both requests are started before either is awaited, so the second does not wait for the
    // first.
    auto metricsTask = data->pageMetrics(page);
    auto ayahsTask = data->ayahsOnPage(page);
    std::optional<MushafPageMetrics> metrics = co_await std::move(metricsTask);
    QList<MushafAyahRegionRef> ayahs = co_await std::move(ayahsTask);
    // A page gone, or turned to another page meanwhile, drops the answer.
    if (alive.expired() || generation != m_loadGeneration || page != m_inputs.page) co_return;
    // Both answers are stored together, after the last await, so the layout never sees the metrics
    // of one page with the ayahs of another.
    m_metrics = metrics;
    m_ayahs = std::move(ayahs);
    m_landscape.place();
    relayout();
    highlightChanged();
    recitedChanged();
    refreshSemantics();
    // Comes last because a tray handed over earlier can only be taken once the ayahs are in.
    takeHandedTray();
}
