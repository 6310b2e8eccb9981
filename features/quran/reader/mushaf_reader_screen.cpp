#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_reader_screen_internal.h"

#include "core/navigation/app_orientation.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_auto_scroll_marks.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/reader/reader_tour.h"
#include "features/quran/reader/spread_touch_pinch.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/prefs/preferences.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

// ----- construction

MushafReaderScreen::MushafReaderScreen(PushNamed pushNamed, QWidget* parent)
    : QWidget(parent), m_ctrl(Registry::instance().find<QuranController>()),
      m_settings(mushaf_reader::optionalService<AppearanceSettings>()),
      m_reader(mushaf_reader::optionalService<ReaderSettings>()),
      m_theme(mushaf_reader::optionalService<MushafTheme>()),
      m_pictures(Registry::instance().find<MushafPagePictures>()),
      m_khatma(mushaf_reader::optionalService<KhatmaPlanService>()), m_pushNamed(std::move(pushNamed)),
      m_data(std::make_unique<MushafRegionPageData>(Registry::instance().find<MushafGeometryRepository>())),
      m_fullPage(m_reader && m_reader->readerFullPageFrame.value()), m_services{m_pictures},
      m_total(std::max(1, m_ctrl.totalPages.value())), m_settle([this](int page) { recordSettledPage(page); }) {
    setObjectName(QStringLiteral("mushafReaderScreen"));
    AppOrientation::allowAll();
    setFocusPolicy(Qt::StrongFocus);
    new MushafTouchCounter(this, m_touches);
    // Two fingers on a spread pinch it as one, whichever page each lies on.
    new SpreadTouchPinch(
        SpreadTouchPinch::Hooks{
            .area = [this]() -> QWidget* { return spreadShown() ? static_cast<QWidget*>(m_view) : nullptr; },
            .begin = [this] { m_zoom.spreadPinchBegin(); },
            .update = [this](double scale, double step,
                             QPointF global) { m_zoom.spreadPinchUpdate(scale, step, mapFromGlobal(global)); },
            .end = [this] { m_zoom.spreadPinchEnd(); },
        },
        this);
    Registry& registry = Registry::instance();
    if (registry.isRegistered<PrintFullPageArt>() && registry.isRegistered<PrintFrameArt>()) {
        m_services.placements = &registry.find<PrintFullPageArt>();
        m_services.frameArt = &registry.find<PrintFrameArt>();
    }
    m_services.settings = m_reader;

    // The page the reader opens on is not cued, whatever it holds. It has
    // come to rest, though: the first turn forward credits it to the plans
    // as every later turn credits the page it leaves; else reading from the
    // page a plan is due on would never credit the plan.
    m_lastCuedPage = m_ctrl.currentPage.value();
    m_lastSettledPage = m_ctrl.currentPage.value();
    m_dwell.setSingleShot(true);
    m_dwell.setInterval(kReadingDwellMs);
    connect(&m_dwell, &QTimer::timeout, this, [this] {
        creditKhatma(m_dwellPages, true);
        m_ctrl.settleReading();
    });
    m_viewportTimer.setSingleShot(true);
    m_viewportTimer.setInterval(kViewportLockMs);
    connect(&m_viewportTimer, &QTimer::timeout, this, [this] {
        syncToPage(m_ctrl.currentPage.value(), true);
        m_viewportLock = false;
    });

    m_zoom.buildGround();
    m_autoScroll.build();
    // The pull from the top of the page is watched, never taken: the page
    // and the pager beneath still see every pointer.
    QCoreApplication::instance()->installEventFilter(this);

    ReflowPrefs::instance().load();
    m_continuousMode = effectiveContinuous(m_reader && m_reader->readerSinglePage.value());
    m_mode = m_continuousMode ? ReaderLayoutMode::continuous : ReaderLayoutMode::single;
    replaceView(m_mode, m_ctrl.currentPage.value());

    buildControls();
    buildBars();
    m_stepper = new ReaderSearchStepper(m_ctrl, this);
    // The quiet page chrome: one over a single page, or one over each half
    // of a spread (the left-hand one only then), or one header over the
    // continuous scroll.
    m_pageChromes.build();
    m_sheets.loadPageBookmarks();
    m_subscriptions.push_back(
        mushafPageBookmarksRevision().subscribe([this](const int&) { m_sheets.loadPageBookmarks(); }));

    wireController();
    m_keepAwake.apply();

    m_desktopKeys.emplace(DesktopReaderCommands::instance().registerReader(
        {[this] { zoomStep(kZoomInFactor); }, [this] { zoomStep(kZoomOutFactor); }, [this] { zoomReset(); }}));

    applyTheme();
    m_chrome->restartAutoHide();
    applyChrome();
    // The visible page first, then around it once the screen is up.
    precacheAround(m_ctrl.currentPage.value(), 0);
    afterNextFrame([this] {
        syncToPage(m_ctrl.currentPage.value());
        precacheAround(m_ctrl.currentPage.value());
        startDetached(m_bars.markSurahStarts());
    });
    // The tour: its targets, its first start and the help page's requests.
    new ReaderGuide(this);
}

void MushafReaderScreen::wireController() {
    // Every later move of the position moves the views, except the one whose
    // own turn made it.
    m_viewFollow = m_ctrl.reader.follow([this](const ReaderMove& move) { return followMove(move); });
    m_sliderFollow = m_ctrl.reader.follow([this](const ReaderMove& move) -> QCoro::Task<void> {
        m_bars.slider()->setPage(move.page);
        co_return;
    });
    m_subscriptions.push_back(m_ctrl.currentPage.subscribe([this](const int& page) {
        // A cue tells of the page it was worked out for: a move elsewhere
        // (the index, a search, a recitation) takes it down at once, before
        // the new page settles and is cued itself.
        if (const auto& cue = pageCue.value(); cue && !pagesInView(page, spreadShown()).contains(cue->page))
            pageCue.set(std::nullopt);
        m_returnCard.place();
        applyChrome();
    }));
    m_subscriptions.push_back(
        m_ctrl.returnAnchorPage.subscribe([this](const std::optional<int>&) { m_returnCard.place(); }));
    m_subscriptions.push_back(m_ctrl.rangeSelection.changed.subscribe([this](const int&) { m_returnCard.place(); }));
    // A search cursor's stepper takes the bars' place.
    m_subscriptions.push_back(m_ctrl.searchCursor.subscribe([this](const auto& cursor) {
        if (cursor) m_chrome->hideBars();
        placeStepper();
    }));
    m_subscriptions.push_back(sliderPreviewPage.subscribe([this](const std::optional<int>& preview) {
        // The slider previews while it is dragged: the bars under the
        // pointer do not time out in the middle of it.
        if (preview)
            m_chrome->cancelAutoHide();
        else if (m_chrome->barsVisible())
            m_chrome->restartAutoHide();
        m_bars.syncSliderPreview();
    }));
    m_subscriptions.push_back(pageCue.subscribe([this](const std::optional<PageCue>&) { showCue(); }));
    m_subscriptions.push_back(m_touches.pinching.subscribe([this](const bool&) { applyPagerPhysics(); }));
    if (m_theme)
        m_subscriptions.push_back(m_theme->active.subscribe([this](const MushafPalette* const&) { applyTheme(); }));
    if (m_reader) {
        m_subscriptions.push_back(m_reader->readerFullPageFrame.subscribe([this](const bool& on) {
            if (on && m_services.frameArt) startDetached(m_services.frameArt->warm());
            m_fullPage.setAlways(on);
        }));
        m_subscriptions.push_back(
            m_reader->readerSinglePage.subscribe([this](const bool& on) { handleModePrefChanged(on); }));
        // Reflowing turns the continuous layout on, and back to the chosen
        // layout when the text is printed again.
        m_subscriptions.push_back(ReflowPrefs::instance().zoom.subscribe(
            [this](const double&) { handleModePrefChanged(m_reader->readerSinglePage.value()); }));
        m_subscriptions.push_back(m_reader->readerKeepAwake.subscribe([this](const bool&) { m_keepAwake.apply(); }));
        m_subscriptions.push_back(m_reader->readerPageChrome.subscribe([this](const bool&) {
            reconcileLayout();
            m_chrome->refreshPageChrome();
        }));
        m_subscriptions.push_back(m_reader->readerReturnCard.subscribe([this](const bool&) { m_returnCard.place(); }));
        m_subscriptions.push_back(m_reader->readerAutoHideControls.subscribe([this](const bool&) {
            if (m_chrome->barsVisible()) m_chrome->restartAutoHide();
        }));
    }
    m_keepAwake.follow();
}

MushafReaderScreen::~MushafReaderScreen() {
    AppOrientation::restoreDefault();
    // The tour's hooks reach into the members below: they go first.
    delete findChild<ReaderGuide*>(QString(), Qt::FindDirectChildrenOnly);
    QCoreApplication::instance()->removeEventFilter(this);
    *m_alive = false;
    m_viewFollow = {};
    m_sliderFollow = {};
    m_subscriptions.clear();
    m_keepAwake.release();
    m_ctrl.dismissSearchCursor();
    // A page still waiting to settle is recorded first; only then does the
    // dwell stop, so that no dwell outlives the screen.
    m_settle.dispose();
    m_dwell.stop();
    m_viewportTimer.stop();
    m_autoScroll.stop();
    m_zoom.overview().stop();
    m_desktopKeys.reset();
    // The pages listen to the reveal and the counter: they go before them,
    // retired views included.
    std::vector<ReaderPageView*> views;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* v = dynamic_cast<ReaderPageView*>(child)) views.push_back(v);
    for (ReaderPageView* v : views) {
        v->onUserPage = nullptr;
        v->stopMoving();
    }
    qDeleteAll(views);
    m_view = nullptr;
    m_fullPage.dispose();
    // The other children report back as they go (the tray's end, the player
    // band's last height) and read the flag above: they go while it is still
    // there, not after the members, as the base class would take them.
    while (QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

int MushafReaderScreen::currentPage() const { return m_ctrl.currentPage.value(); }

MushafPage* MushafReaderScreen::page() const {
    if (!m_view) return nullptr;
    if (MushafPage* p = m_view->pageShowing(currentPage())) return p;
    return m_view->pageShowing(m_view->shownPage());
}

void MushafReaderScreen::afterNextFrame(std::function<void()> task) {
    QPointer<MushafReaderScreen> self(this);
    QTimer::singleShot(0, this, [self, task = std::move(task)] {
        if (self) task();
    });
}

// ----- shown and hidden

void MushafReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_routeActive) {
        m_routeActive = true;
        m_keepAwake.apply();
        // Back from the index or another route: the bars count their time again.
        if (m_chrome->barsVisible()) m_chrome->restartAutoHide();
    }
    placeChrome();
    setFocus(Qt::OtherFocusReason);
}

void MushafReaderScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Another route covers the reader: the screen may dim again.
    if (m_routeActive) {
        m_routeActive = false;
        m_keepAwake.apply();
        m_chrome->cancelAutoHide();
    }
}

void MushafReaderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The back and index buttons swap sides with the language.
    if (event->type() == QEvent::LayoutDirectionChange) placeChrome();
}
