#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/overview_tap_catcher.h"
#include "features/quran/reader/reader_auto_scroll_marks.h"
#include "features/quran/reader/rehal_index_button.h"
#include "features/quran/reader/spread_touch_pinch.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"

#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"

#include "core/khatma/khatma_progress.h"
#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/startup/detached_task.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/route_navigator.h"
#include "core/widgets/settings/settings_page.h"
#include "core/widgets/snapping_pager.h"
#include "data/quran/quran_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/hub/today_sheet.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/page_bookmarks_sheet.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/reader/reader_solid_chrome_palette.h"
#include "features/quran_audio/recitation_command_centre.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_return_card.h"
#include "features/quran/reader/reader_tour.h"
#include "core/guide/guide_service.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/prefs/preferences.h"
#include "platform/wake_lock/wake_lock.h"

#include <qcoro/qcorosignal.h>

#include <QAbstractButton>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

bool english() { return AppLanguage::notifier().value() == AppLanguage::english; }

// A service that is registered lazily but cannot be built (the recitation
// engine without its sources, say) leaves the reader without it, as if it
// were not registered: the page still reads.
template <typename T>
T* optionalService() {
    try {
        return Registry::instance().tryFind<T>();
    } catch (const std::exception& e) {
        qDebug().noquote() << "reader: a service is unavailable —" << e.what();
        return nullptr;
    }
}

// The top chrome over the page (the back and index buttons and their margins).
constexpr double kTopChromeHeight = 66;
constexpr int kOverviewTurnMs = 300;

}  // namespace

MushafReaderScreen::MushafReaderScreen(PushNamed pushNamed, QWidget* parent)
    : QWidget(parent),
      m_ctrl(Registry::instance().find<QuranController>()),
      m_settings(optionalService<SettingsController>()),
      m_theme(optionalService<MushafTheme>()),
      m_pictures(Registry::instance().find<MushafPagePictures>()),
      m_khatma(optionalService<KhatmaPlanService>()),
      m_pushNamed(std::move(pushNamed)),
      m_data(std::make_unique<MushafRegionPageData>(Registry::instance().find<MushafGeometryRepository>())),
      m_fullPage(m_settings && m_settings->readerFullPageFrame.value()),
      m_services{m_pictures},
      m_total(std::max(1, m_ctrl.totalPages.value())),
      m_settle([this](int page) { recordSettledPage(page); }),
      m_overview([this] { overviewTick(); }),
      m_autoScroll(this,
                   ReaderAutoScroll::Surface{
                       .offset = [this]() -> std::optional<double> {
                           auto* list = dynamic_cast<ReaderContinuousView*>(m_view);
                           return list ? std::optional<double>(list->offset()) : std::nullopt;
                       },
                       .maxOffset = [this] {
                           auto* list = dynamic_cast<ReaderContinuousView*>(m_view);
                           return list ? list->maxOffset() : 0.0;
                       },
                       .jumpTo =
                           [this](double offset) {
                               if (auto* list = dynamic_cast<ReaderContinuousView*>(m_view)) list->setOffset(offset);
                           },
                       .reflowZoom = [this] { return m_reflow ? m_reflow->zoom() : std::nullopt; },
                       .reflowAdvance = [this](double px) { return m_reflow && m_reflow->advance(px); },
                       .canMove = [this] { return (m_continuousMode || (m_reflow && m_reflow->zoom())) && !m_zoomed; },
                   },
                   [this](bool endReached) { autoScrollStopped(endReached); }) {
    setObjectName(QStringLiteral("mushafReaderScreen"));
    setFocusPolicy(Qt::StrongFocus);
    new MushafTouchCounter(this, m_touches);
    // Two fingers on a spread pinch it as one, whichever page each lies on.
    new SpreadTouchPinch(
        SpreadTouchPinch::Hooks{
            .area = [this]() -> QWidget* { return spreadShown() ? static_cast<QWidget*>(m_view) : nullptr; },
            .begin = [this] { spreadPinchBegin(); },
            .update = [this](double scale, double step,
                             QPointF global) { spreadPinchUpdate(scale, step, mapFromGlobal(global)); },
            .end = [this] { spreadPinchEnd(); },
        },
        this);
    Registry& registry = Registry::instance();
    if (registry.isRegistered<PrintFullPageArt>() && registry.isRegistered<PrintFrameArt>()) {
        m_services.placements = &registry.find<PrintFullPageArt>();
        m_services.frameArt = &registry.find<PrintFrameArt>();
    }
    m_services.settings = m_settings;

    // The page the reader opens on is not cued, whatever it holds.
    m_lastCuedPage = m_ctrl.currentPage.value();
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
    m_syncHold.setSingleShot(true);
    m_syncHold.setInterval(kSyncHoldMs);
    connect(&m_syncHold, &QTimer::timeout, this, [this] {
        m_syncSuspended = false;
        if (!m_syncDeferred) return;
        m_syncDeferred = false;
        syncToPage(m_ctrl.currentPage.value());
    });

    if (const std::optional<int> level = ReaderAutoScroll::loadLevel(Preferences::instance()))
        m_autoScroll.setLevel(*level);
    m_glyphTimer.setSingleShot(true);
    m_glyphTimer.setInterval(420);
    connect(&m_glyphTimer, &QTimer::timeout, this, [this] {
        m_glyphVisible = false;
        m_glyph->hide();
        placeAutoScrollChrome();
    });
    m_overviewGround = new OverviewTapCatcher(
        [this](QPointF at) { overviewTap(at); },
        {[this] { return overviewPinchStart(); }, [this](double scale) { overviewPinchUpdate(scale); },
         [this](double velocity) { overviewPinchEnd(velocity); }},
        this);
    m_glyph = new AutoScrollGlyph(this);
    m_pulse = new AutoScrollEdgePulse(this);
    m_autoScrollRow = new ReaderAutoScrollRow(
        {[this] { toggleAutoScroll(); }, [this] { changeAutoScrollLevel(-1); }, [this] { changeAutoScrollLevel(1); }},
        this);
    m_autoScrollRow->hide();
    // The pull from the top of the page is watched, never taken: the page
    // and the pager beneath still see every pointer.
    QCoreApplication::instance()->installEventFilter(this);
    m_wheelClock.start();

    ReflowPrefs::instance().load();
    m_continuousMode = effectiveContinuous(m_settings && m_settings->readerSinglePage.value());
    m_mode = m_continuousMode ? ReaderLayoutMode::continuous : ReaderLayoutMode::single;
    replaceView(m_mode, m_ctrl.currentPage.value());

    m_next = new AdaptiveIconButton(faSolid(0xF053), [this] { turn(1); },
                                    english() ? QStringLiteral("Next page") : QStringLiteral("الصفحة التالية"), 18, 42,
                                    {}, this);
    m_next->setObjectName(QStringLiteral("mushafNextPage"));
    m_previous = new AdaptiveIconButton(faSolid(0xF054), [this] { turn(-1); },
                                        english() ? QStringLiteral("Previous page") : QStringLiteral("الصفحة السابقة"),
                                        18, 42, {}, this);
    m_previous->setObjectName(QStringLiteral("mushafPreviousPage"));
    // Back closes the overview first, then the reader.
    m_back = new GlassBackButton(
        [this] {
            if (m_overview.on())
                setOverview(false);
            else
                RouteNavigator::maybePop(this);
        },
        42, this);
    m_back->setObjectName(QStringLiteral("mushafBack"));
    auto* index = new RehalIndexButton(this);
    index->setObjectName(QStringLiteral("mushafIndex"));
    index->setToolTip(english() ? QStringLiteral("Index") : QStringLiteral("الفهرس"));
    index->setAccessibleName(index->toolTip());
    connect(index, &QAbstractButton::clicked, this, [this] {
        openQuranIndexSheet(this, 0);
    });
    m_index = index;
    // The reading plans, whose pages move this reader when a ward is opened.
    m_khatmaPlans = new AdaptiveIconButton(faSolid(0xF5DA), [this] { if (m_pushNamed) m_pushNamed(QStringLiteral("/khatma"), {}); },
                                           english() ? QStringLiteral("Khatma") : QStringLiteral("الختمة"), 16, 42, {},
                                           this);
    m_khatmaPlans->setObjectName(QStringLiteral("mushafKhatma"));
    m_cue = new QLabel(this);
    m_cue->setObjectName(QStringLiteral("mushafPageCue"));
    m_cue->setAlignment(Qt::AlignCenter);
    m_cue->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cue->hide();
    EscapeGoesBack::install(this);
    m_tray = new AyahTrayHost(this);
    // The continuous list rises under a docked tray and settles back after.
    m_tray->trayLift().onChanged = [this](double) {
        if (m_view) m_view->setGeometry(viewRect());
    };
    m_reflow = new ReflowReaderMount(*this, m_ctrl, m_theme);

    // The bars: back, the reading plans and the index above; the page turns
    // and where the reader stands below. A search result opens on the quiet
    // page so that its stepper has the room.
    m_chrome = new ReaderChrome(
        ReaderChrome::Gates{
            .pageChromeEnabled = [this] { return !m_settings || m_settings->readerPageChrome.value(); },
            .autoHideEnabled = [this] { return !m_settings || m_settings->readerAutoHideControls.value(); },
            .overviewOn = [this] { return m_overview.on(); },
            .tourRunning = [] { return GuideService::running().value().has_value(); },
        },
        !m_ctrl.searchCursor.value().has_value(), this);
    connect(m_chrome, &ReaderChrome::changed, this, [this] { applyChrome(); });
    m_topBar = new ReaderBarBand(ReaderBarBand::Edge::top, this);
    m_menuButton = new SolidChromeIconButton(faSolid(0xF141), [this] { openMenu(); }, 42, 21, m_topBar);
    m_menuButton->setObjectName(QStringLiteral("readerMenuButton"));
    m_menuButton->setToolTip(QStringLiteral("القائمة"));
    m_menuButton->setAccessibleName(m_menuButton->toolTip());
    m_menuButton->setFocusPolicy(Qt::TabFocus);
    m_searchBar = new ReaderSearchBar(
        m_ctrl,
        [this] {
            if (m_pushNamed) m_pushNamed(QStringLiteral("/quran/search"), {{QStringLiteral("returnToReader"), true}});
        },
        m_topBar);
    m_topBar->row()->addWidget(m_back);
    m_topBar->row()->addWidget(m_menuButton);
    m_topBar->row()->addWidget(m_searchBar, 1);
    m_topBar->row()->addWidget(m_khatmaPlans);
    m_topBar->row()->addWidget(m_index);
    m_bottomBar = new ReaderBarBand(ReaderBarBand::Edge::bottom, this);
    // The book turns right to left whatever the interface's direction: the
    // previous page is on the right, the next on the left.
    m_bottomBar->setLayoutDirection(Qt::RightToLeft);
    m_pageReadout = new QLabel(m_bottomBar);
    m_pageReadout->setObjectName(QStringLiteral("readerPageReadout"));
    m_pageReadout->setAlignment(Qt::AlignCenter);
    // The slider stands where the page number stood; the number stays for
    // the screen reader.
    m_pageReadout->hide();
    m_slider = new MushafDotPageSlider(
        m_ctrl.currentPage.value(), m_total, [this](int page) { startDetached(jumpToPage(page)); },
        MushafDotPageSlider::Observables{&sliderPreviewPage, &sliderPreviewChrome, &pageCue, &pagerPosition},
        m_bottomBar);
    // The recitation: the listen and settings buttons stand at the ends of
    // the row while nothing plays; the player band under the row takes over
    // once listening is on or the engine holds a recitation.
    m_recitation = new ReaderRecitation(
        m_ctrl, m_settings,
        ReaderRecitation::Host{
            .screen = this,
            .currentPage = [this] { return currentPage(); },
            .spreadShown = [this] { return spreadShown(); },
            .continuous = [this] { return m_mode == ReaderLayoutMode::continuous; },
            .jumpToPage = [this](int page) { return jumpToPage(page); },
            .autoScrollRunning = [this] { return m_autoScroll.running(); },
            .pauseAutoScroll = [this] { m_autoScroll.pause(); },
            .trayOpen = [this] { return m_tray && m_tray->tray() && !m_tray->leaving(); },
            .trayPage = [this]() -> std::optional<int> {
                if (!m_tray || !m_tray->tray() || m_tray->leaving()) return std::nullopt;
                return m_tray->page();
            },
            .closeTrays = [this] {
                if (m_tray) m_tray->dismiss();
            },
            .handTrayTo =
                [this](int surah, int ayah, int page) {
                    if (!m_tray) return;
                    m_tray->carryCard();
                    m_chrome->hideBars();
                    m_tray->selectAyah(surah, ayah, page, true);
                },
            .sheetOpened = [this] { m_chrome->sheetOpened(); },
            .sheetClosed = [this] { m_chrome->sheetClosed(); },
            .routeCurrent = [this] { return m_routeActive; },
        },
        this);
    m_tray->setRecitationStep([this](int step) { startDetached(m_recitation->stepRecitation(step, true)); });
    m_tray->setOpenAudioDownloads([this] { startDetached(m_recitation->openAudioDownloadsSheet()); });
    m_listen = new BottomBarIdleAction(
        BottomBarIdleAction::Inputs{
            .controller = &m_ctrl,
            .icon = faRegular(0xF025),
            .symbol = QStringLiteral("headphones"),
            .label = QStringLiteral("استمع إلى السورة"),
            .onTap =
                [this] {
                    m_recitation->listening.set(true);
                    m_chrome->restartAutoHide();
                },
            .leading = true,
            .listening = &m_recitation->listening,
        },
        m_bottomBar);
    m_listen->button()->setObjectName(QStringLiteral("readerListenButton"));
    m_settingsButton = new BottomBarIdleAction(
        BottomBarIdleAction::Inputs{
            .controller = &m_ctrl,
            .icon = faSolid(0xF013),
            .symbol = QStringLiteral("gearshape"),
            .label = QStringLiteral("إعدادات القرآن"),
            .onTap = [this] { openSettings(); },
            .leading = false,
            .listening = &m_recitation->listening,
        },
        m_bottomBar);
    m_settingsButton->button()->setObjectName(QStringLiteral("readerSettingsButton"));
    m_player = new BottomBarQuranPlayer(
        BottomBarQuranPlayer::Inputs{
            .controller = &m_ctrl,
            .onStepAyah = [this](int step) { startDetached(m_recitation->stepRecitation(step)); },
            .onPlay = [this] { startDetached(m_recitation->playCurrentSurah()); },
            .onOpenDownloads = [this] { startDetached(m_recitation->openAudioDownloadsSheet()); },
            .onOpenSettings = [this] { openSettings(); },
            .listening = &m_recitation->listening,
            .expanded = &m_recitation->expanded,
        },
        m_bottomBar);
    // The band grows and shrinks a frame at a time: the bar follows each
    // frame, the pages take the new room once the band rests.
    m_playerSettle.setSingleShot(true);
    m_playerSettle.setInterval(30);
    connect(&m_playerSettle, &QTimer::timeout, this, [this] { placeChrome(); });
    m_player->onHeightChanged = [this] {
        if (!*m_alive || !m_bottomBar) return;
        m_bottomBar->applyMetrics(QSizeF(size()));
        const int bottom = m_bottomBar->sizeHint().height();
        m_bottomBar->setGeometry(0, height() - bottom, width(), bottom);
        m_playerSettle.start();
    };
    m_bottomBar->row()->addWidget(m_listen);
    m_bottomBar->row()->addWidget(m_previous);
    m_bottomBar->row()->addWidget(m_slider, 1);
    m_bottomBar->row()->addWidget(m_next);
    m_bottomBar->row()->addWidget(m_settingsButton);
    // Under the row: the steady scroll's row where it is offered, then the
    // recitation's band.
    m_bottomBar->column()->addSpacing(6);
    m_bottomBar->column()->addWidget(m_autoScrollRow);
    m_bottomBar->column()->addWidget(m_player);
    // The phone-landscape row under the slider: settings, the steady
    // scroll's row when it is offered, and the recitation list.
    m_landscapeControls = new QWidget(m_bottomBar);
    m_landscapeControls->setObjectName(QStringLiteral("readerLandscapeControls"));
    m_landscapeControls->hide();
    {
        auto* row = new QHBoxLayout(m_landscapeControls);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        m_landscapeSettings =
            new SolidChromeIconButton(faSolid(0xF013), [this] { openSettings(); }, 44, 19, m_landscapeControls);
        m_landscapeSettings->setObjectName(QStringLiteral("readerLandscapeSettings"));
        m_landscapeSettings->setToolTip(QStringLiteral("إعدادات القرآن"));
        m_landscapeSettings->setAccessibleName(m_landscapeSettings->toolTip());
        m_landscapeRecitation =
            new SolidChromeIconButton(faRegular(0xF025), [this] { startDetached(m_recitation->openAudioDownloadsSheet()); },
                                      44, 19, m_landscapeControls);
        m_landscapeRecitation->setObjectName(QStringLiteral("readerLandscapeRecitation"));
        m_landscapeRecitation->setToolTip(QStringLiteral("قائمة التلاوة"));
        m_landscapeRecitation->setAccessibleName(m_landscapeRecitation->toolTip());
        row->addWidget(m_landscapeSettings);
        row->addStretch(1);
        row->addWidget(m_landscapeRecitation);
    }
    m_bottomBar->column()->addWidget(m_landscapeControls);
    // Where the player waits while the phone-landscape bar has none.
    m_parking = new QWidget(this);
    m_parking->hide();
    m_stepper = new ReaderSearchStepper(m_ctrl, this);
    m_previewPrecache.setSingleShot(true);
    m_previewPrecache.setInterval(140);
    connect(&m_previewPrecache, &QTimer::timeout, this, [this] {
        if (const std::optional<int> page = sliderPreviewPage.value()) precacheAround(*page, 0);
    });
    // The quiet page chrome: one over a single page, or one over each half
    // of a spread (the left-hand one only then), or one header over the
    // continuous scroll.
    m_pageChrome = newPageChrome(this);
    m_pageChromeLeft = newPageChrome(this);
    m_pageChrome->hide();
    m_pageChromeLeft->hide();
    loadPageBookmarks();
    m_subscriptions.push_back(mushafPageBookmarksRevision().subscribe([this](const int&) { loadPageBookmarks(); }));

    // Every later move of the position moves the views.
    m_subscriptions.push_back(m_ctrl.currentPage.subscribe([this](const int& page) {
        syncToPage(page);
        m_slider->setPage(page);
        placeReturnCard();
        applyChrome();
    }));
    m_subscriptions.push_back(
        m_ctrl.returnAnchorPage.subscribe([this](const std::optional<int>&) { placeReturnCard(); }));
    m_subscriptions.push_back(m_ctrl.rangeSelection.changed.subscribe([this](const int&) { placeReturnCard(); }));
    // A search cursor's stepper takes the bars' place.
    m_subscriptions.push_back(m_ctrl.searchCursor.subscribe([this](const auto& cursor) {
        if (cursor) m_chrome->hideBars();
        placeStepper();
    }));
    m_subscriptions.push_back(
        sliderPreviewPage.subscribe([this](const std::optional<int>&) { syncSliderPreviewChrome(); }));
    m_subscriptions.push_back(pageCue.subscribe([this](const std::optional<PageCue>&) { showCue(); }));
    m_subscriptions.push_back(m_touches.pinching.subscribe([this](const bool&) { applyPagerPhysics(); }));
    if (m_theme) m_subscriptions.push_back(m_theme->active.subscribe([this](const MushafPalette* const&) { applyTheme(); }));
    if (m_settings) {
        m_subscriptions.push_back(m_settings->readerFullPageFrame.subscribe([this](const bool& on) {
            if (on && m_services.frameArt) startDetached(m_services.frameArt->warm());
            m_fullPage.setAlways(on);
        }));
        m_subscriptions.push_back(
            m_settings->readerSinglePage.subscribe([this](const bool& on) { handleModePrefChanged(on); }));
        // Reflowing turns the continuous layout on, and back to the chosen
        // layout when the text is printed again.
        m_subscriptions.push_back(ReflowPrefs::instance().zoom.subscribe(
            [this](const double&) { handleModePrefChanged(m_settings->readerSinglePage.value()); }));
        m_subscriptions.push_back(m_settings->readerKeepAwake.subscribe([this](const bool&) { applyKeepAwake(); }));
        m_subscriptions.push_back(m_settings->readerPageChrome.subscribe([this](const bool&) {
            reconcileLayout();
            m_chrome->refreshPageChrome();
        }));
        m_subscriptions.push_back(
            m_settings->readerReturnCard.subscribe([this](const bool&) { placeReturnCard(); }));
        m_subscriptions.push_back(m_settings->readerAutoHideControls.subscribe([this](const bool&) {
            if (m_chrome->barsVisible()) m_chrome->restartAutoHide();
        }));
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_lifecycleConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                        [this](Qt::ApplicationState state) { noteLifecycle(state); });
    applyKeepAwake();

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
        startDetached(markSurahStarts());
    });
    // The tour: its targets, its first start and the help page's requests.
    new ReaderGuide(this);
}

// The slider's taller ticks stand on the pages where a surah opens in the
// print the program ships.
QCoro::Task<void> MushafReaderScreen::markSurahStarts() {
    QPointer<MushafReaderScreen> self(this);
    QuranController* ctrl = &m_ctrl;
    QSet<int> pages;
    for (int surah = 1; surah <= 114; ++surah) {
        const MushafAyahRegionRef first = co_await ctrl->ayahRegion(surah, 1);
        if (!self) co_return;
        if (first) pages.insert(first->startPage());
    }
    m_slider->setSurahStarts(std::move(pages));
}

MushafReaderScreen::~MushafReaderScreen() {
    // The tour's hooks reach into the members below: they go first.
    delete findChild<ReaderGuide*>(QString(), Qt::FindDirectChildrenOnly);
    QCoreApplication::instance()->removeEventFilter(this);
    *m_alive = false;
    m_subscriptions.clear();
    disconnect(m_lifecycleConnection);
    setWakeLock(false);
    m_ctrl.dismissSearchCursor();
    // A page still waiting to settle is recorded first; only then does the
    // dwell stop, so that no dwell outlives the screen.
    m_settle.dispose();
    m_dwell.stop();
    m_syncHold.stop();
    m_viewportTimer.stop();
    m_glyphTimer.stop();
    m_autoScroll.ticker().stop();
    m_overview.stop();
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

// ----- the pages

PersistentReaderChrome* MushafReaderScreen::newPageChrome(QWidget* parent) {
    auto* chrome = new PersistentReaderChrome(
        m_ctrl,
        PersistentReaderChrome::Actions{
            .openIndexTab = [this](int tab) { openQuranIndexSheet(this, tab); },
            .toggleBookmark = [this](int page) { togglePageBookmark(page); },
            .openPrayerTimes = [this] { startDetached(showTodaySheet(this)); },
        },
        parent);
    chrome->onOpenSavedPages = [this] { openBookmarksSheet(); };
    return chrome;
}

MushafPage::Inputs MushafReaderScreen::pageInputs(int page) const {
    MushafPage::Inputs in;
    in.page = page;
    in.data = m_data.get();
    in.dark = m_theme && m_theme->palette().isDark;
    in.isTablet = std::min(width(), height()) >= 600;
    in.pageChromeEnabled = !m_settings || m_settings->readerPageChrome.value();
    in.fullPage = const_cast<PrintFullPageController*>(&m_fullPage);
    in.touches = const_cast<MushafTouches*>(&m_touches);
    auto* self = const_cast<MushafReaderScreen*>(this);
    in.onZoomChanged = [self](bool zoomed) {
        // Anything that zooms the page holds the scroll still.
        if (zoomed && !self->m_zoomed) self->m_autoScroll.pause();
        self->m_zoomed = zoomed;
        self->applyPagerPhysics();
    };
    in.onFrameNudge = [self](double factor, bool atFit) { return self->fullPageNudge(factor, atFit); };
    in.onFrameNudgeSettle = [self] { self->m_fullPage.settleNudge(); };
    in.onAyahTap = [self](const MushafAyahTap& tap) { self->readerClick(tap); };
    // Under a page scrolled sideways, its printed foot with the plate,
    // lined up with the page's sides.
    in.landscapeFooter = [self](QWidget* parent, int number) -> QWidget* {
        PersistentReaderChrome* foot = self->newPageChrome(parent);
        const MushafPalette& palette = self->m_theme ? self->m_theme->palette() : MushafPalettes::defaultLight();
        foot->setObjectName(QStringLiteral("readerLandscapeFoot"));
        foot->setLayout(PersistentReaderChrome::Layout::footer);
        const QMarginsF sides = MushafLandscapeScroll::of(QSizeF(parent->size()), QMarginsF(), 1, 0).insets;
        foot->setSidePadding(sides.left(), sides.right());
        foot->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold));
        foot->setPage(number, QRectF());
        return foot;
    };
    if (m_mode == ReaderLayoutMode::single) {
        // A swipe that runs out of a zoomed page turns it; the next page of
        // a right-to-left book lies to the left.
        in.onZoomedEdgeSwipe = [self](double dx) { self->handleZoomedEdgeSwipe(dx); };
        in.onOverviewPinchStart = [self] { return self->overviewPinchStart(); };
        in.onOverviewPinchUpdate = [self](double scale) { self->overviewPinchUpdate(scale); };
        in.onOverviewPinchEnd = [self](double velocity) { self->overviewPinchEnd(velocity); };
    }
    if (m_mode == ReaderLayoutMode::continuous || autoScrollControlsAvailable())
        in.onAutoScrollDoubleTap = [self] { self->handleAutoScrollDoubleTap(); };
    return in;
}

void MushafReaderScreen::replaceView(ReaderLayoutMode mode, int page) {
    // A tray open over the outgoing view opens again over the new one, on
    // the same ayah and card: its place and shape follow the layout.
    std::optional<std::tuple<int, int, int>> reopen;
    if (m_tray && m_tray->tray() && !m_tray->leaving() && m_view && mode != m_mode) {
        const AyahTrayConfig& c = m_tray->tray()->config();
        reopen = std::tuple{c.surah, c.ayah, m_tray->page()};
    }
    m_mode = mode;
    ReaderPageView* old = m_view;
    MushafPage::Inputs in = pageInputs(std::clamp(page, 1, m_total));
    if (mode == ReaderLayoutMode::continuous) {
        auto* list = new ReaderContinuousView(std::move(in), m_services, m_total, this);
        // A drag of the user's own stops the steady scroll.
        list->onUserScroll = [this] { m_autoScroll.pause(); };
        m_view = list;
        pagerPosition.set(std::nullopt);
    } else {
        const bool spread = mode == ReaderLayoutMode::spread;
        auto* paged = new ReaderPagedView(spread, std::move(in), m_services, m_total, this);
        paged->setOverview(&m_overview);
        SnappingPager* pager = paged->pager();
        connect(pager, &SnappingPager::positionChanged, this, [this, spread](double position) {
            pagerPosition.set(spread ? position * 2 + 1 : position + 1);
        });
        m_view = paged;
        applyPagerPhysics();
        pagerPosition.set(spread ? paged->pager()->position() * 2 + 1 : paged->pager()->position() + 1);
    }
    m_view->setObjectName(QStringLiteral("mushafReaderView"));
    m_view->onUserPage = [this](int p) { onPageChanged(p); };
    if (m_theme) m_view->setMushafPalette(m_theme->palette());
    m_view->setGeometry(viewRect());
    m_view->show();
    m_view->lower();
    m_zoomed = false;
    m_ctrl.setReaderLeafSpan(mode == ReaderLayoutMode::spread ? 2 : 1);
    if (old) {
        // The outgoing view lives to the end of this turn of the loop; a
        // jump waiting on its move goes on without it.
        old->onUserPage = nullptr;
        old->stopMoving();
        old->hide();
        old->onUserPage = nullptr;
        old->deleteLater();
    }
    placeChrome();
    if (reopen) {
        const auto [surah, ayah, trayPage] = *reopen;
        m_tray->carryCard();
        m_tray->selectAyah(surah, ayah, trayPage, true);
    }
}

void MushafReaderScreen::applyPagerPhysics() {
    // A zoomed page pans under the finger, and two fingers pinch: the pager
    // stands still meanwhile.
    if (auto* paged = dynamic_cast<ReaderPagedView*>(m_view))
        paged->pager()->setInteractive(!m_zoomed && !m_touches.isPinching());
}

bool MushafReaderScreen::viewHolds(int page) const {
    if (!m_view) return true;
    switch (m_mode) {
    case ReaderLayoutMode::spread: return readerLeafOf(m_view->shownPage()) == readerLeafOf(page);
    default: return m_view->shownPage() == page;
    }
}

// ----- layout

void MushafReaderScreen::reconcileLayout() {
    if (!m_view || size().isEmpty()) return;
    const QSize now = size();
    const bool widthChanged = m_lastWindowSize && m_lastWindowSize->width() != now.width();
    m_lastWindowSize = now;
    const bool continuous = effectiveContinuous(m_settings && m_settings->readerSinglePage.value());
    const bool spread =
        !continuous && readerSpreadFits(QSizeF(now), {}, !m_settings || m_settings->readerPageChrome.value());
    const bool spreadChanged = spread != m_spreadMode;
    m_spreadMode = spread;
    // A new width or a layout without an overview drops it at once.
    if (widthChanged || (m_overview.on() && !overviewAvailable())) dropOverview();
    if (continuous != m_continuousMode) {
        applyLayoutSwitch(continuous);
        return;
    }
    const int page = m_ctrl.currentPage.value();
    if (continuous) {
        if (widthChanged) {
            m_viewportLock = true;
            afterNextFrame([this, page] {
                syncToPage(page, true);
                m_viewportLock = false;
            });
        } else {
            afterNextFrame([this, page] { syncToPage(page); });
        }
        return;
    }
    if (spreadChanged) replaceView(spread ? ReaderLayoutMode::spread : ReaderLayoutMode::single, page);
    if (widthChanged) {
        // Pages the views pass while the window resizes are not the user's.
        m_viewportLock = true;
        m_viewportTimer.stop();
        afterNextFrame([this] {
            syncToPage(m_ctrl.currentPage.value(), true);
            m_viewportTimer.start();
        });
    } else if (spreadChanged) {
        afterNextFrame([this] { syncToPage(m_ctrl.currentPage.value()); });
    }
}

void MushafReaderScreen::applyLayoutSwitch(bool continuous) {
    if (!continuous) {
        m_autoScroll.pause();
        m_autoScrollAfterSwitch = false;
    }
    dropOverview();
    const int page = m_ctrl.currentPage.value();
    m_syncSuspended = true;
    m_syncHold.start();
    m_continuousMode = continuous;
    replaceView(continuous ? ReaderLayoutMode::continuous
                           : (m_spreadMode ? ReaderLayoutMode::spread : ReaderLayoutMode::single),
                page);
    afterNextFrame([this, page] {
        syncToPage(page, true);
        if (!m_autoScrollAfterSwitch) return;
        m_autoScrollAfterSwitch = false;
        if (m_continuousMode) startAutoScrollNow();
    });
}

bool MushafReaderScreen::effectiveContinuous(bool wanted) const {
    // The reflowed text stands in the continuous layout's place: it scrolls
    // as one column whatever the page layout chosen.
    return wanted || ReflowPrefs::instance().on();
}

void MushafReaderScreen::reachPageByReading(int page) {
    if (page < 1 || page > m_total || page == m_ctrl.currentPage.value()) return;
    startDetached(m_ctrl.navigateToPage(page));
    precacheAround(page);
    m_settledByJump = false;
    m_settle.notePage(page);
}

void MushafReaderScreen::handleModePrefChanged(bool wanted) {
    const bool continuous = effectiveContinuous(wanted);
    if (continuous == m_continuousMode) return;
    if (!continuous && m_lastWindowSize)
        m_spreadMode = readerSpreadFits(QSizeF(*m_lastWindowSize), {},
                                        !m_settings || m_settings->readerPageChrome.value());
    applyLayoutSwitch(continuous);
}

// ----- following the position

void MushafReaderScreen::syncToPage(int page, bool force) {
    if (m_jumping || !m_view) return;
    if (!force && m_syncSuspended) {
        m_syncDeferred = true;
        return;
    }
    // The steady scroll drives the position: it is not pulled back to it.
    if (!force && m_autoScroll.running() && m_continuousMode) return;
    precacheAround(page);
    page = std::clamp(page, 1, m_total);
    if (viewHolds(page) && m_mode != ReaderLayoutMode::continuous) return;
    m_jumping = true;
    m_view->showPage(page);
    m_jumping = false;
}

QCoro::Task<void> MushafReaderScreen::jumpToPage(int page) {
    m_jumping = true;
    const int target = std::clamp(page, 1, m_total);
    if (target == m_ctrl.currentPage.value()) {
        m_jumping = false;
        co_return;
    }
    QPointer<MushafReaderScreen> self(this);
    // Gone, or on its way out (its views stop their moves as it closes).
    const std::shared_ptr<bool> alive = m_alive;
    const auto mounted = [&] { return self && *alive; };
    std::exception_ptr failure;
    try {
        precacheAround(target, 0);
        if (ReaderPageView* view = m_view) {
            // One page (one leaf) away animates the turn; farther shows the
            // neighbour on the near side at once and animates the last turn.
            // The continuous list moves a far jump at once.
            const int current = m_ctrl.currentPage.value();
            if (auto* paged = dynamic_cast<ReaderPagedView*>(view)) {
                const int toLeaf = paged->leafOf(target);
                const int fromLeaf = int(std::lround(paged->pager()->position()));
                if (toLeaf != fromLeaf) {
                    const bool spread = paged->spread();
                    auto pagesOf = [&](int leaf) {
                        return spread ? QList<int>{2 * leaf + 1, 2 * leaf + 2} : QList<int>{leaf + 1};
                    };
                    const bool far = std::abs(toLeaf - fromLeaf) > 1;
                    const int nearLeaf = toLeaf + (toLeaf > fromLeaf ? -1 : 1);
                    // The pages the turn shows are drawn first, for a moment
                    // at most, so that the turn does not slide in blank paper.
                    // Built apart from the await: temporaries inside a
                    // co_await expression are not safe with this compiler.
                    QList<int> warmPages = far ? pagesOf(nearLeaf) + pagesOf(toLeaf) : pagesOf(toLeaf);
                    QCoro::Task<void> warming = warmForJump(std::move(warmPages));
                    co_await std::move(warming);
                    if (!mounted() || m_view != view) {
                        view = nullptr;
                    } else {
                        if (far) paged->showPage(spread ? 2 * nearLeaf + 1 : nearLeaf + 1);
                        co_await view->moveToPage(target);
                    }
                }
            } else if (std::abs(target - current) == 1) {
                co_await view->moveToPage(target);
            } else {
                view->showPage(target);
            }
        }
        if (mounted()) {
            precacheAround(target);
            co_await m_ctrl.navigateToPage(target);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (mounted()) {
        m_jumping = false;
        m_settledByJump = true;
        m_settle.notePage(target);
        if (m_chrome->barsVisible()) m_chrome->restartAutoHide();
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> MushafReaderScreen::warmForJump(QList<int> pages) {
    QList<int> wanted;
    for (int p : pages)
        if (p >= 1 && p <= m_total) wanted.append(p);
    if (wanted.isEmpty()) co_return;
    m_pictures.focusOn(wanted.last());
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    // One timer ends the wait: at the deadline, or at once when the last
    // page is in. Late pages still finish and stay cached.
    auto done = std::make_shared<QTimer>();
    done->setSingleShot(true);
    auto pending = std::make_shared<int>(int(wanted.size()));
    auto warm = [](MushafPagePictures* pictures, QString asset, const MushafPalette* palette,
                   std::shared_ptr<int> pending, std::weak_ptr<QTimer> done) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> precache = precacheMushafPage(*pictures, std::move(asset), *palette);
            co_await std::move(precache);
        } catch (...) {
            // A page that cannot be drawn ahead is drawn when shown.
        }
        if (--*pending == 0)
            if (auto timer = done.lock(); timer && timer->isActive()) timer->start(0);
    };
    done->start(kJumpWarmMs);
    for (int p : wanted) startDetached(warm(&m_pictures, MushafPage::assetPath(p), &palette, pending, done));
    if (*pending > 0) co_await qCoro(done.get(), &QTimer::timeout);
}

void MushafReaderScreen::onPageChanged(int page) {
    settleZoomForNewLeaf(page);
    if (m_jumping || m_viewportLock) return;
    if (m_tray) m_tray->dismiss();
    m_ctrl.clearHighlight();
    startDetached(m_ctrl.navigateToPage(page));
    precacheAround(page);
    // Leafing through the overview is browsing, not reading: nothing is
    // credited when it settles.
    m_settledByJump = m_overview.on();
    m_settle.notePage(page);
    placeChrome();
}

void MushafReaderScreen::turn(int delta) {
    if (!m_view || delta == 0) return;
    const int shown = m_view->shownPage();
    int target = shown + delta;
    if (m_mode == ReaderLayoutMode::spread)
        target = 2 * std::clamp(readerLeafOf(shown) + delta, 0, readerLastLeaf(m_total)) + 1;
    target = std::clamp(target, 1, m_total);
    if (viewHolds(target)) return;
    m_jumping = true;
    m_view->showPage(target);
    m_jumping = false;
    onPageChanged(target);
}

void MushafReaderScreen::turnLeaf(int direction) {
    if (m_overview.on()) {
        overviewTurn(direction);
        return;
    }
    turn(direction);
}

void MushafReaderScreen::settleZoomForNewLeaf(int page) {
    if (!m_view) return;
    MushafZoomController* zoom = m_view->zoomFor(page);
    if (spreadShown()) {
        if (zoom && zoom->scale() > 1.001) zoom->setValue(QTransform());
        return;
    }
    const bool zoomed = zoom && zoom->scale() > 1.01;
    if (zoomed != m_zoomed) m_zoomed = zoomed;
}

// ----- settling

void MushafReaderScreen::recordSettledPage(int page) {
    startDetached(cueSettledPage(page));
    const std::optional<int> previous = m_lastSettledPage;
    const bool byJump = m_settledByJump;
    m_lastSettledPage = page;
    m_dwell.stop();
    const bool spread = spreadShown();
    const QList<int> turned =
        khatmaPagesTurnedPast(byJump, page, previous, [spread](int p) { return pagesInView(p, spread); });
    creditKhatma(turned, false);
    startReadingDwell(page);
}

void MushafReaderScreen::startReadingDwell(int page) {
    m_dwell.stop();
    m_dwellPages = pagesInViewSorted(page, spreadShown());
    m_dwell.start();
}

void MushafReaderScreen::creditKhatma(QList<int> pages, bool dwell) {
    if (pages.isEmpty() || !m_khatma) return;
    startDetached(m_khatma->creditPages(std::move(pages), dwell));
}

QCoro::Task<void> MushafReaderScreen::cueSettledPage(int page) {
    if (page == m_lastCuedPage) co_return;
    m_lastCuedPage = page;
    const int generation = ++m_cueGeneration;
    pageCue.set(std::nullopt);
    const bool sajda = !m_settings || m_settings->readerSajdaCue.value();
    const bool division = m_settings && m_settings->readerDivisionCue.value();
    if (!sajda && !division) co_return;
    if (m_lifecycle && *m_lifecycle != Qt::ApplicationActive) co_return;
    QPointer<MushafReaderScreen> self(this);
    std::shared_ptr<bool> alive = m_alive;
    QuranController* ctrl = &m_ctrl;
    const bool spread = spreadShown();
    try {
        QSet<AyahKey> starting;
        for (int p : pagesInViewSorted(page, spread)) {
            const QList<MushafAyahRegionRef> ayahs = co_await ctrl->listAyahsOnPage(p);
            if (!*alive) co_return;
            for (const MushafAyahRegionRef& a : ayahs)
                if (a->startPage() == p) starting.insert({a->surah, a->ayah});
        }
        QSet<AyahKey> sajdaAyahs;
        if (sajda) {
            auto* quran = optionalService<QuranRepository>();
            if (!quran) co_return;
            const VerseList verses = co_await quran->getAllVerses();
            if (!*alive) co_return;
            if (m_sajdaSource != verses.get()) {
                m_sajdaAyahs = sajdaAyahsOf(*verses);
                m_sajdaSource = verses.get();
            }
            sajdaAyahs = m_sajdaAyahs;
        }
        const QList<PageCueEvent> events = pageCueEvents(division, sajda, sajdaAyahs, starting, ctrl->allThumuns());
        if (events.isEmpty()) co_return;
        const MushafPageChrome chrome = co_await ctrl->resolveChromeForLibyanPage(page);
        if (!self || generation != m_cueGeneration || m_ctrl.currentPage.value() != page) co_return;
        pageCue.set(PageCue{page, events, chrome.surahName});
    } catch (...) {
        // A cue that cannot be worked out is simply not shown.
    }
}

void MushafReaderScreen::precacheAround(int page, int radius) {
    m_pictures.focusOn(std::clamp(page, 1, m_total));
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    for (int p : mushafPrecacheOrder(page, radius))
        if (p >= 1 && p <= m_total) startDetached(precacheMushafPage(m_pictures, MushafPage::assetPath(p), palette));
}

// ----- keep-awake and lifecycle

void MushafReaderScreen::setWakeLock(bool on) {
    try {
        WakeLock::toggle(on);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[MushafReader] wakelock %1 failed: %2")
                                  .arg(on ? QStringLiteral("enable") : QStringLiteral("disable"),
                                       QString::fromUtf8(e.what()));
    }
}

void MushafReaderScreen::applyKeepAwake() {
    setWakeLock(m_routeActive && m_settings && m_settings->readerKeepAwake.value() &&
                (!m_lifecycle || *m_lifecycle == Qt::ApplicationActive));
}

void MushafReaderScreen::noteLifecycle(Qt::ApplicationState state) {
    m_lifecycle = state;
    if (state == Qt::ApplicationActive) {
        applyKeepAwake();
        return;
    }
    setWakeLock(false);
    m_settle.flush();
    m_dwell.stop();
    m_ctrl.flushLastReadWidget();
}

void MushafReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_routeActive) {
        m_routeActive = true;
        applyKeepAwake();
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
        applyKeepAwake();
        m_chrome->cancelAutoHide();
    }
}

void MushafReaderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The back and index buttons swap sides with the language.
    if (event->type() == QEvent::LayoutDirectionChange) placeChrome();
}

// ----- zoom

bool MushafReaderScreen::fullPageNudge(double factor, bool atFit) {
    // A pinch over the overview: spreading closes it, and nothing zooms
    // the shrunken leaves.
    if (m_overview.on()) {
        if (factor > 1) setOverview(false);
        return true;
    }
    if (m_fullPage.nudge(factor)) return true;
    // Zooming out of a page at fit brings its printed frame in, and once
    // the whole printed page shows, the overview.
    if (atFit && factor < 1 && !m_fullPage.always() && !m_fullPage.target() && fullPageHere()) {
        m_fullPage.animateTo(true);
        return true;
    }
    if (atFit && factor < 1 && !m_zoomed && overviewAvailable() && (!fullPageHere() || m_fullPage.value() >= 0.999)) {
        setOverview(true);
        return true;
    }
    return false;
}

bool MushafReaderScreen::fullPageHere() const {
    if (m_fullPage.always() || !m_view) return false;
    const int page = currentPage();
    for (int p : spreadShown() ? std::vector<int>{2 * readerLeafOf(page) + 1, 2 * readerLeafOf(page) + 2}
                               : std::vector<int>{page})
        if (MushafPage* shown = m_view->pageShowing(p); shown && shown->fullGeometry()) return true;
    return false;
}

MushafZoomController* MushafReaderScreen::activeZoom() const {
    return m_view ? m_view->zoomFor(currentPage()) : nullptr;
}

void MushafReaderScreen::zoomStep(double factor) {
    if (!m_view) return;
    if (m_overview.on()) {
        if (factor > 1) setOverview(false);
        return;
    }
    if (!m_zoomed && fullPageHere()) {
        if (factor < 1 && !m_fullPage.target()) {
            m_fullPage.animateTo(true);
            return;
        }
        if (factor > 1 && m_fullPage.target()) {
            m_fullPage.animateTo(false);
            return;
        }
    }
    if (factor < 1 && !m_zoomed && overviewAvailable()) {
        setOverview(true);
        return;
    }
    if (MushafZoomController* zoom = activeZoom()) MushafZoom::zoomAtCentre(*zoom, factor);
}

void MushafReaderScreen::zoomReset() {
    if (m_overview.on()) {
        setOverview(false);
        return;
    }
    if (m_fullPage.target() && !m_fullPage.always()) m_fullPage.animateTo(false);
    MushafZoomController* zoom = activeZoom();
    if (!zoom) return;
    zoom->setValue(QTransform());
    m_zoomed = false;
}

void MushafReaderScreen::handleZoomedEdgeSwipe(double fingerTravel) {
    // The finger moved right: on to the next page, which lies to the left.
    const int target = currentPage() + (fingerTravel > 0 ? 1 : -1);
    if (target >= 1 && target <= m_total) startDetached(jumpToPage(target));
}

// ----- the leaf overview

bool MushafReaderScreen::overviewAvailable() const {
    if (m_continuousMode) return false;
    const bool landscape = width() > height();
    const bool tablet = std::min(width(), height()) >= 600;
    return !landscape || tablet;
}

void MushafReaderScreen::setOverview(bool on) {
    if (on == m_overview.on() || (on && !overviewAvailable())) return;
    if (on) {
        // Leafing through takes the page out of the user's hands: an open
        // tray and a range being picked go first.
        if (m_tray && m_tray->tray()) m_tray->dismiss();
        if (m_ctrl.rangeSelection.isActive()) m_ctrl.rangeSelection.clear();
        m_autoScroll.pause();
        if (m_zoomed) zoomReset();
        if (m_overview.t() == 0) fixOverviewShift();
    }
    m_overview.setOn(on);
    m_ctrl.setReaderBrowsing(on);
    // The overview keeps the bars up until it closes.
    if (on) {
        m_chrome->showBars();
        m_chrome->cancelAutoHide();
    } else {
        m_chrome->restartAutoHide();
    }
    if (on)
        m_dwell.stop();
    else
        startReadingDwell(currentPage());
    m_overview.animateTo(on);
    overviewTick();
}

void MushafReaderScreen::fixOverviewShift() {
    MushafPage* shown = page();
    if (!shown || size().isEmpty() || !shown->body() || shown->paperRect().isEmpty()) {
        m_overview.setShifts(0, 0);
        return;
    }
    // The paper in the reader's own coordinates, at rest.
    const QRectF paper = shown->paperRect().translated(shown->body()->mapTo(this, QPoint(0, 0)));
    const double pair =
        spreadShown() ? 0 : LeafOverview::pairShift(width(), paper, shown->inputs().page % 2 == 1);
    // The view already stands in the band between the bars, which the
    // overview keeps up: its middle is the band's.
    const double down = LeafOverview::shiftY(m_view ? m_view->height() : height(), 0, 0, 0, 0);
    m_overview.setShifts(pair, down);
}

void MushafReaderScreen::dropOverview() {
    if (!m_overview.on() && m_overview.t() == 0) return;
    m_overview.setOn(false);
    m_overview.setT(0);
    m_ctrl.setReaderBrowsing(false);
}

void MushafReaderScreen::overviewTick() {
    if (auto* paged = dynamic_cast<ReaderPagedView*>(m_view)) paged->relayoutLeaves();
    // The leaves take taps of their own again only once the overview is gone.
    m_overviewGround->setVisible(m_overview.on());
    if (m_overview.on()) {
        m_overviewGround->setGeometry(rect());
        m_overviewGround->raise();
        placeChrome();
    }
    update();
}

void MushafReaderScreen::overviewTap(QPointF at) {
    const double fromCentre = at.x() - width() / 2.0;
    if (std::abs(fromCentre) > LeafOverview::kViewportFraction * width() / 2) {
        // The right half leads back, the left half on, as the book turns.
        overviewTurn(fromCentre > 0 ? -1 : 1);
        return;
    }
    setOverview(false);
}

void MushafReaderScreen::overviewTurn(int direction) {
    auto* paged = dynamic_cast<ReaderPagedView*>(m_view);
    if (!paged) return;
    SnappingPager* pager = paged->pager();
    const int leaf = int(std::lround(pager->position())) + direction;
    if (leaf < 0 || leaf >= pager->count()) return;
    startDetached(pager->animateTo(leaf, kOverviewTurnMs, QEasingCurve::OutCubic));
}

bool MushafReaderScreen::overviewPinchStart() {
    // A closed overview is not pinched open over a chosen ayah or a range
    // being picked.
    const bool holding = (m_tray && m_tray->tray() && !m_tray->leaving()) || m_ctrl.rangeSelection.isActive();
    if (!m_overview.on() && (!overviewAvailable() || m_zoomed || holding)) return false;
    if (m_overview.t() == 0) fixOverviewShift();
    m_overview.beginPinch();
    return true;
}

void MushafReaderScreen::overviewPinchUpdate(double scale) { m_overview.updatePinch(scale); }

void MushafReaderScreen::overviewPinchEnd(double scaleVelocity) {
    const std::optional<bool> open = m_overview.endPinch(scaleVelocity);
    if (!open) return;
    if (*open == m_overview.on()) {
        m_overview.animateTo(*open);
        return;
    }
    setOverview(*open);
    // A refused switch springs back to where the flag stands.
    if (m_overview.on() != *open) m_overview.animateTo(m_overview.on());
}

// ----- auto-scroll

bool MushafReaderScreen::autoScrollControlsAvailable() const {
    const bool phoneLandscape = width() > height() && std::min(width(), height()) < 600;
    return m_continuousMode || phoneLandscape;
}

void MushafReaderScreen::toggleAutoScroll() {
    if (m_autoScroll.running()) {
        m_autoScroll.pause();
        return;
    }
    if (m_zoomed) return;
    if (m_continuousMode) {
        startAutoScrollNow();
    } else if (autoScrollControlsAvailable() && m_settings) {
        // A paged phone-landscape window first becomes the continuous list.
        m_autoScrollAfterSwitch = true;
        m_settings->setReaderSinglePage(true);
    }
}

void MushafReaderScreen::startAutoScrollNow() {
    if (m_autoScroll.running() || !m_continuousMode || m_zoomed) return;
    m_autoScroll.start();
    placeAutoScrollChrome();
}

void MushafReaderScreen::autoScrollStopped(bool endReached) {
    if (!*m_alive) return;
    placeAutoScrollChrome();
    if (endReached)
        AppToast::show(this, english() ? QStringLiteral("End of the mushaf") : QStringLiteral("نهاية المصحف"),
                       faSolid(0xF518));
}

void MushafReaderScreen::changeAutoScrollLevel(int step) {
    if (m_autoScroll.changeLevel(step, Preferences::instance())) placeAutoScrollChrome();
}

void MushafReaderScreen::handleAutoScrollDoubleTap() {
    if (m_zoomed) return;
    const bool wasStopped = !m_autoScroll.running();
    toggleAutoScroll();
    flashAutoScrollGlyph(wasStopped);
}

void MushafReaderScreen::flashAutoScrollGlyph(bool showsPlay) {
    m_glyphTimer.stop();
    m_glyphShowsPlay = showsPlay;
    m_glyphVisible = true;
    static_cast<AutoScrollGlyph*>(m_glyph)->setState(showsPlay, m_theme && m_theme->palette().isDark);
    m_glyph->move((width() - m_glyph->width()) / 2, (height() - m_glyph->height()) / 2);
    m_glyph->show();
    m_glyph->raise();
    m_glyphTimer.start();
    placeAutoScrollChrome();
}

void MushafReaderScreen::placeAutoScrollChrome() {
    auto* pulse = static_cast<AutoScrollEdgePulse*>(m_pulse);
    const bool dark = m_theme && m_theme->palette().isDark;
    pulse->setState(m_glyphVisible && m_autoScroll.running() ? AutoScrollEdgePulse::State::flashing
                    : m_autoScroll.running()                 ? AutoScrollEdgePulse::State::running
                                                             : AutoScrollEdgePulse::State::off,
                    dark);
    pulse->setGeometry(pulse->barIn(size(), layoutDirection() == Qt::RightToLeft));
    pulse->setVisible(pulse->state() != AutoScrollEdgePulse::State::off);
    pulse->raise();
    const int page = currentPage();
    const bool shown = autoScrollControlsAvailable() && page >= 1 && page <= m_total;
    const bool compact = width() > height() && std::min(width(), height()) < 600;
    if (shown) {
        const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
        const MushafChrome& chrome = MushafChrome::from(palette);
        m_autoScrollRow->show(palette.isDark, m_autoScroll.running(), m_autoScroll.level(), chrome.accentOnPage,
                              QColor(), english(), compact);
    }
    // The row rides in the bottom bar, which grows or shrinks with it.
    if (shown != !m_autoScrollRow->isHidden()) {
        m_autoScrollRow->setVisible(shown);
        placeChrome();
    }
}

// ----- the search pull

bool MushafReaderScreen::searchPullEnabled() const {
    const bool phoneLandscape = width() > height() && std::min(width(), height()) < 600;
    return !m_continuousMode && !phoneLandscape && !m_overview.on();
}

QRect MushafReaderScreen::searchPullStrip() const { return QRect(0, 0, width(), int(kTopChromeHeight + 90)); }

bool MushafReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && m_overview.on() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && (target == this || isAncestorOf(target))) {
            setOverview(false);
            return true;
        }
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // A pointer event reaches the filter on its way to the window and again
    // for each widget it is handed to; it counts once.
    if (!isVisible()) return false;
    QWindow* handle = window()->windowHandle();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (watched != handle && !(widget && widget->window() == window())) return false;
    const auto* pointer = static_cast<QMouseEvent*>(event);
    const PointerSeen seen{type, pointer->timestamp(), pointer->globalPosition()};
    if (m_lastPointer && *m_lastPointer == seen) return false;
    m_lastPointer = seen;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mapFromGlobal(mouse->globalPosition());
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && searchPullEnabled() && searchPullStrip().contains(at.toPoint()))
            m_searchPull.down(at);
    } else if (type == QEvent::MouseMove) {
        if (m_searchPull.pointers() > 0 && searchPullEnabled() && m_searchPull.move(at) && m_pushNamed)
            m_pushNamed(QStringLiteral("/quran/search"), {});
    } else if (m_searchPull.pointers() > 0) {
        m_searchPull.up();
    }
    return false;
}

// ----- pinches on the spread

bool MushafReaderScreen::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture || !spreadShown()) return QWidget::event(event);
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture: spreadPinchBegin(); break;
    case Qt::ZoomNativeGesture:
        // Each step reports how much it adds to the gesture's scale.
        spreadPinchUpdate(m_spreadPinchScale * (1 + gesture->value()), 1 + gesture->value(),
                          mapFromGlobal(gesture->globalPosition()));
        break;
    case Qt::EndNativeGesture: spreadPinchEnd(); break;
    default: return QWidget::event(event);
    }
    event->accept();
    return true;
}

void MushafReaderScreen::spreadPinchBegin() {
    MushafZoomController* zoom = activeZoom();
    m_spreadPinchScale = 1;
    m_spreadOverviewPinch = false;
    m_spreadFramePinch = false;
    m_spreadPinchCandidate = !zoom || zoom->scale() <= 1.01;
}

void MushafReaderScreen::spreadPinchUpdate(double scale, double step, QPointF at) {
    MushafZoomController* zoom = activeZoom();
    m_spreadPinchScale = scale;
    if (m_spreadFramePinch) {
        m_fullPage.pinchUpdate(m_spreadPinchScale);
    } else if (m_spreadOverviewPinch) {
        overviewPinchUpdate(m_spreadPinchScale);
    } else if (m_spreadPinchCandidate && !m_overview.on() && fullPageHere() && std::abs(m_spreadPinchScale - 1) > 0.01 &&
               m_fullPage.pinchWants(m_spreadPinchScale)) {
        // The printed frame shown: the pinch moves it, not the spread.
        m_spreadFramePinch = true;
        if (zoom) zoom->setValue(QTransform());
        m_fullPage.pinchBegin();
        m_fullPage.pinchUpdate(m_spreadPinchScale);
    } else if (!m_spreadPinchCandidate || (!m_overview.on() && m_spreadPinchScale > 1.02)) {
        // A zoom of the spread itself.
        m_spreadPinchCandidate = false;
        if (zoom) MushafZoom::zoomBy(*zoom, at, QSizeF(size()), step);
    } else if (m_overview.on() || m_spreadPinchScale < 1) {
        if (overviewPinchStart()) {
            m_spreadOverviewPinch = true;
            overviewPinchUpdate(m_spreadPinchScale);
        } else {
            m_spreadPinchCandidate = false;
        }
    }
}

void MushafReaderScreen::spreadPinchEnd() {
    if (m_spreadFramePinch) m_fullPage.pinchEnd(0);
    if (m_spreadOverviewPinch) overviewPinchEnd(0);
    m_spreadOverviewPinch = m_spreadFramePinch = false;
}

// ----- input and chrome

void MushafReaderScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageDown: turnLeaf(1); break;
    case Qt::Key_Right:
    case Qt::Key_PageUp: turnLeaf(-1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void MushafReaderScreen::wheelEvent(QWheelEvent* event) {
    // A spread has no viewer of its own: Control with the wheel zooms it.
    if (event->modifiers() & Qt::ControlModifier) {
        const int dy = event->angleDelta().y();
        if (dy != 0) zoomStep(dy > 0 ? kZoomInFactor : kZoomOutFactor);
        event->accept();
        return;
    }
    // The continuous list scrolls itself; a zoomed page pans.
    if (m_continuousMode || m_zoomed) {
        event->accept();
        return;
    }
    if (event->phase() != Qt::NoScrollPhase) {
        // A two-finger swipe on a trackpad: one leaf for the gesture.
        if (event->phase() == Qt::ScrollBegin) {
            m_trackpad.begin();
            m_trackpadPan = {};
        }
        m_trackpadPan += QPointF(event->pixelDelta());
        if (const int direction = m_trackpad.onUpdate(m_trackpadPan, 1)) turnLeaf(direction);
        event->accept();
        return;
    }
    // A wheel notch counts 60 pixels; rolling toward the reader goes on.
    const double dy = event->pixelDelta().y() != 0 ? -event->pixelDelta().y()
                                                   : -event->angleDelta().y() / 120.0 * MushafZoomViewer::kWheelNotch;
    // The platform stamps its events; one made up without a time counts now.
    const qint64 at = event->timestamp() ? qint64(event->timestamp()) : m_wheelClock.elapsed();
    if (const int direction = m_leafWheel.onScroll(dy, at)) turnLeaf(direction);
    event->accept();
}

void MushafReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool tablet = std::min(width(), height()) >= 600;
    if (m_view) {
        if (MushafPage* p = page(); p && p->inputs().isTablet != tablet)
            m_view->updateInputs([&](MushafPage::Inputs& in) { in.isTablet = tablet; });
        m_view->setGeometry(viewRect());
    }
    reconcileLayout();
    m_overviewGround->setGeometry(rect());
    placeChrome();
}

void MushafReaderScreen::applyTheme() {
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    if (m_view) {
        m_view->updateInputs([&](MushafPage::Inputs& in) { in.dark = palette.isDark; });
        m_view->setMushafPalette(palette);
    }
    const MushafChrome& chrome = MushafChrome::from(palette);
    m_topBar->setColours(chrome.surface, chrome.hairline);
    m_bottomBar->setColours(chrome.surface, palette.isDark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 20));
    m_pageReadout->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: 600; }")
                                     .arg(chrome.textSoft.name()));
    for (PersistentReaderChrome* c : {m_pageChrome, m_pageChromeLeft}) {
        c->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold));
        c->setGround(m_theme ? m_theme->chromeColours().page : chrome.page, palette.isDark);
    }
    m_searchBar->setChrome(chrome);
    m_listen->setAccent(chrome.tint(chrome.accent));
    m_settingsButton->setAccent(chrome.tint(chrome.accent));
    m_player->setColours(PlayerBarColours::current());
    m_slider->setColours(chrome);
    m_stepper->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold),
                      ReaderChromeMetrics::tabletScale(QSizeF(size())));
    m_menuButton->setGlyphColor(palette.isDark ? QColor(255, 255, 255, 219) : chrome.text);
    {
        QColor accent = chrome.tint(chrome.accent);
        accent.setAlphaF(accent.alphaF() * 0.92f);
        m_landscapeSettings->setGlyphColor(accent);
        m_landscapeRecitation->setGlyphColor(accent);
    }
    // The round top-bar buttons: white on a dark page, the solid chrome's
    // ink on its action fill otherwise.
    for (SolidChromeIconButton* b : {static_cast<SolidChromeIconButton*>(m_back), m_menuButton}) {
        b->setGlyphColor(palette.isDark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::topIcon());
        b->setProperty("fillColor", palette.isDark ? QColor(255, 255, 255, 26) : ReaderSolidChromePalette::topActionFill());
        b->update();
    }
    if (m_returnCard) m_returnCard->setPalette(palette, &m_pictures);
    static_cast<RehalIndexButton*>(m_index)->setColours(
        palette.isDark ? QColor(255, 255, 255, 26) : ReaderSolidChromePalette::topIndexFill(),
        palette.isDark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::topIcon());
    m_cue->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                        " padding: 4px 14px; font-size: 14px; }")
                             .arg(chrome.surface.name(), chrome.accentOnPage.name(), chrome.hairline.name()));
    update();
}

void MushafReaderScreen::showCue() {
    const auto& cue = pageCue.value();
    if (!cue) {
        m_cue->hide();
        return;
    }
    QStringList labels;
    for (const PageCueEvent& e : cue->events) labels << e.label;
    m_cue->setText(labels.join(QStringLiteral(" · ")));
    m_cue->adjustSize();
    m_cue->show();
    placeChrome();
}

void MushafReaderScreen::applyBottomBarLayout() {
    const bool phone = width() > height() && std::min(width(), height()) < 600;
    if (phone == m_phoneLandscapeBars || !m_landscapeControls) return;
    m_phoneLandscapeBars = phone;
    auto* landscapeRow = static_cast<QHBoxLayout*>(m_landscapeControls->layout());
    if (phone) {
        // The slider alone on its row; the steady scroll's row goes between
        // the two round actions, and the player band waits out of sight.
        m_bottomBar->column()->removeWidget(m_autoScrollRow);
        landscapeRow->insertWidget(1, m_autoScrollRow, 1);
        m_bottomBar->column()->removeWidget(m_player);
        m_player->setParent(m_parking);
    } else {
        landscapeRow->removeWidget(m_autoScrollRow);
        m_bottomBar->column()->insertWidget(1, m_autoScrollRow);
        m_player->setParent(m_bottomBar);
        m_bottomBar->column()->insertWidget(2, m_player);
        m_player->show();
    }
    for (QWidget* w : {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next),
                       static_cast<QWidget*>(m_settingsButton), static_cast<QWidget*>(m_listen)})
        w->setVisible(!phone);
    m_landscapeControls->setVisible(phone);
}

void MushafReaderScreen::placeChrome() {
    if (!m_next || !m_chrome) return;
    applyBottomBarLayout();
    const QSizeF window(size());
    m_back->setVisible(RouteNavigator::canPop(this));
    m_topBar->applyMetrics(window);
    m_bottomBar->applyMetrics(window);
    const int top = m_topBar->sizeHint().height();
    const int bottom = m_bottomBar->sizeHint().height();
    m_topBar->setGeometry(0, 0, width(), top);
    m_bottomBar->setGeometry(0, height() - bottom, width(), bottom);
    if (m_view) m_view->setGeometry(viewRect());
    if (m_view) {
        m_next->setEnabled(m_mode == ReaderLayoutMode::spread ? readerLeafOf(m_view->shownPage()) < readerLastLeaf(m_total)
                                                              : m_view->shownPage() < m_total);
        m_previous->setEnabled(m_view->shownPage() > 1);
        const int shown = m_view->shownPage();
        m_pageReadout->setText(formatNumerals((english() ? QStringLiteral("Page %1") : QStringLiteral("صفحة %1"))
                                                  .arg(shown)));
    }
    // Under the top bar, clear of the page's first line.
    m_cue->move((width() - m_cue->width()) / 2, top + 8);
    placePageChrome();
    if (m_overviewGround->isVisible()) m_overviewGround->raise();
    for (QWidget* w : {static_cast<QWidget*>(m_pageChrome), static_cast<QWidget*>(m_pageChromeLeft),
                       static_cast<QWidget*>(m_topBar),
                       static_cast<QWidget*>(m_bottomBar), static_cast<QWidget*>(m_cue)})
        w->raise();
    placeReturnCard();
    placeAutoScrollChrome();
    placeStepper();
    if (m_glyphVisible) m_glyph->raise();
}

QMargins MushafReaderScreen::barReserve() const {
    if (!m_chrome || !m_topBar || !m_bottomBar) return {};
    const int page = currentPage();
    if (page < 1 || page > m_total) return {};
    // The bars are up on their own, not for an ayah's tray; the continuous
    // list keeps their room at all times, so that showing them never moves
    // the text under the reader's eyes.
    const bool selecting = m_tray && m_tray->tray() && !m_tray->leaving();
    if (!m_continuousMode && (!m_chrome->barsVisible() || selecting)) return {};
    return QMargins(0, m_topBar->sizeHint().height(), 0, m_bottomBar->sizeHint().height());
}

QRect MushafReaderScreen::viewRect() const {
    const QRect band = rect().marginsRemoved(barReserve());
    const int lift = m_tray ? qRound(m_tray->trayLift().value()) : 0;
    return (band.height() > 0 ? band : rect()).translated(0, -lift);
}

void MushafReaderScreen::placeStepper() {
    // A tray going with the screen reports its end after the stepper went.
    if (!*m_alive || !m_stepper || !m_chrome) return;
    // The walk through the results stands in for the bars: it steps aside
    // while they are up or an ayah is chosen.
    const bool selecting = (m_tray && m_tray->tray()) || m_ctrl.rangeSelection.isActive();
    m_stepper->setActive(!m_chrome->barsVisible() && !selecting);
    const QSizeF window(size());
    const int bottom = qRound(ReaderChromeMetrics::edgePadding(window));
    m_stepper->move((width() - m_stepper->width()) / 2, height() - bottom - m_stepper->height());
    m_stepper->raise();
}

void MushafReaderScreen::syncSliderPreviewChrome() {
    m_previewPrecache.stop();
    const std::optional<int> page = sliderPreviewPage.value();
    if (!page) {
        sliderPreviewChrome.set(std::nullopt);
        return;
    }
    const std::optional<MushafPageChrome> cached = m_ctrl.peekChromeForLibyanPage(*page);
    sliderPreviewChrome.set(cached);
    if (!cached) {
        const int generation = ++m_previewGeneration;
        auto resolve = [](QPointer<MushafReaderScreen> self, QuranController* ctrl, int page,
                          int generation) -> QCoro::Task<void> {
            const MushafPageChrome chrome = co_await ctrl->resolveChromeForLibyanPage(page);
            if (!self || generation != self->m_previewGeneration || self->sliderPreviewPage.value() != page) co_return;
            self->sliderPreviewChrome.set(chrome);
        };
        startDetached(resolve(QPointer<MushafReaderScreen>(this), &m_ctrl, *page, generation));
    }
    m_previewPrecache.start();
}

QWidget* MushafReaderScreen::menuButton() const { return m_menuButton; }

void MushafReaderScreen::openMenu() {
    // A second click while the menu is up does not stack another.
    if (m_menuPanel) return;
    const QRectF anchor(m_menuButton->mapTo(window(), QPoint(0, 0)), QSizeF(m_menuButton->size()));
    const ReaderMenuActions actions = menuActions();
    QPointer<MushafReaderScreen> self(this);
    m_menuPanel = ReaderMenuPanel::open(this, anchor, offeredReaderMenuSections(overviewAvailable(), actions.offered()),
                                        [self](std::optional<QString> id) {
                                            if (self && id) self->runMenuAction(*id);
                                        });
}

void MushafReaderScreen::runMenuAction(const QString& id) {
    if (id == QLatin1String("overview")) {
        setOverview(true);
        return;
    }
    m_chrome->cancelAutoHide();
    const ReaderMenuActions actions = menuActions();
    actions.run(this, id);
    m_chrome->restartAutoHide();
}

ReaderMenuActions MushafReaderScreen::menuActions() {
    ReaderMenuActions actions;
    QPointer<MushafReaderScreen> self(this);
    if (overviewAvailable()) actions.openOverview = [self] {
            if (self) self->setOverview(true);
        };
    if (!m_pushNamed) return actions;
    actions.openSearch = [self] {
        if (self) self->m_pushNamed(QStringLiteral("/quran/search"), {});
    };
    actions.pushRoute = [self](const QString& route) {
        if (self) self->m_pushNamed(route, {});
    };
    actions.browseFeature = [self](const QString& feature) {
        if (self) self->m_pushNamed(QStringLiteral("/quran/browse"), {{QStringLiteral("feature"), feature}});
    };
    if (m_openSavedScreen) actions.openSavedScreen = [self](const QString& id) {
            if (self && self->m_openSavedScreen) self->m_openSavedScreen(self, id);
        };
    return actions;
}

void MushafReaderScreen::openSettings() {
    if (!m_settings || m_settingsOpen) return;
    if (m_autoScroll.running()) m_autoScroll.pause();
    m_chrome->sheetOpened();
    m_settingsOpen = true;
    AdaptiveSheetOptions options;
    SettingsController* settings = m_settings;
    options.builder = [settings, push = m_pushNamed](QWidget*) -> QWidget* {
        auto* panel = new QuranReaderSettingsPanel(*settings, true);
        if (push) panel->setPushNamed(push);
        return panel;
    };
    options.minSize = 0.4;
    options.maxSize = 0.94;
    auto run = [](QPointer<MushafReaderScreen> self, AdaptiveSheetOptions options) -> QCoro::Task<void> {
        co_await showAdaptiveSheet(self, 0.86, std::move(options));
        if (!self) co_return;
        self->m_settingsOpen = false;
        self->applyKeepAwake();
        self->m_chrome->sheetClosed();
    };
    startDetached(run(QPointer<MushafReaderScreen>(this), std::move(options)));
}

void MushafReaderScreen::placePageChrome() {
    if (!m_pageChrome) return;
    const int shown = m_view ? m_view->shownPage() : currentPage();
    auto paperOf = [this](int p) {
        MushafPage* page = m_view && p >= 1 ? m_view->pageShowing(p) : nullptr;
        if (!page || !page->body() || page->paperRect().isEmpty() || !page->isVisible()) return QRectF();
        return page->paperRect().translated(page->body()->mapTo(this, QPoint(0, 0)));
    };
    m_pageChrome->setGeometry(rect());
    m_pageChromeLeft->setGeometry(rect());
    // The left-hand chrome serves a spread only.
    if (m_mode != ReaderLayoutMode::spread) m_pageChromeLeft->hide();
    const bool phoneLandscape = width() > height() && std::min(width(), height()) < 600;
    if (m_mode == ReaderLayoutMode::single && phoneLandscape) {
        // Pinned over a page that scrolls under it, lined up with its sides.
        const QMarginsF sides = MushafLandscapeScroll::of(QSizeF(size()), QMarginsF(), 1, 0).insets;
        m_pageChrome->setLayout(PersistentReaderChrome::Layout::landscapeHeader);
        m_pageChrome->setSidePadding(sides.left(), sides.right());
        m_pageChrome->setPage(shown, QRectF());
        return;
    }
    if (m_mode == ReaderLayoutMode::continuous) {
        // One header over the whole column, for the page being read.
        m_pageChrome->setLayout(PersistentReaderChrome::Layout::header);
        m_pageChrome->setPage(shown, QRectF());
        return;
    }
    if (m_mode == ReaderLayoutMode::spread) {
        const int odd = shown % 2 ? shown : shown - 1;
        m_pageChrome->setLayout(PersistentReaderChrome::Layout::spreadRight);
        m_pageChrome->setPage(odd, paperOf(odd));
        m_pageChromeLeft->setVisible(m_pageChrome->isVisible());
        m_pageChromeLeft->setLayout(PersistentReaderChrome::Layout::spreadLeft);
        m_pageChromeLeft->setPage(odd + 1 <= m_total ? odd + 1 : 0, paperOf(odd + 1));
        return;
    }
    m_pageChrome->setLayout(PersistentReaderChrome::Layout::single);
    m_pageChrome->setPage(shown, paperOf(shown));
}

void MushafReaderScreen::applyChrome() {
    if (!m_chrome || !m_topBar) return;
    const bool content = currentPage() >= 1 && currentPage() <= m_total;
    const double fade = content ? m_chrome->fade() : 0.0;
    m_topBar->setOpacity(fade);
    m_bottomBar->setOpacity(fade);
    const bool quiet = content && m_chrome->pageChromeVisible();
    const bool left = quiet && m_mode == ReaderLayoutMode::spread;
    if (quiet != m_pageChrome->isVisible() || left != m_pageChromeLeft->isVisible()) {
        m_pageChrome->setVisible(quiet);
        m_pageChromeLeft->setVisible(left);
        if (quiet) placePageChrome();
    }
    placeChrome();
}

void MushafReaderScreen::readerClick(const MushafAyahTap& tap) {
    if (!m_tray) return;
    if (tap.region) {
        // A tray the user opens after a recitation began holds the page.
        if (m_recitation && !(m_tray->tray() && !m_tray->leaving())) m_recitation->noteTrayOpened();
        // The tray takes the place of the bars while an ayah is chosen.
        m_chrome->hideBars();
        m_tray->select(tap, m_mode != ReaderLayoutMode::single);
        // The results' stepper steps aside while the tray is up.
        // The pages take back the bars' room once the tray is gone.
        if (QWidget* tray = m_tray->tray())
            connect(tray, &QObject::destroyed, this, [this] {
                if (*m_alive) placeChrome();
            });
        placeChrome();
        return;
    }
    if (m_tray->tray() && !m_tray->leaving()) {
        m_tray->select(tap);
        return;
    }
    m_chrome->toggle();
}

// ----- page bookmarks

void MushafReaderScreen::loadPageBookmarks() {
    m_bookmarkedPages = MushafPageBookmarks::stored();
    for (PersistentReaderChrome* c : {m_pageChrome, m_pageChromeLeft})
        if (c) c->refresh();
}

void MushafReaderScreen::togglePageBookmark(int page) {
    // Whether to add follows what this reader shows; the write is made on
    // what is stored now, so another writer's pages stay.
    const bool add = !m_bookmarkedPages.contains(page);
    MushafPageBookmarks::toggle(page, add);
    loadPageBookmarks();
    AppToast::show(this, add ? QStringLiteral("تم حفظ الصفحة") : QStringLiteral("تم إزالة حفظ الصفحة"),
                   add ? faSolid(0xF02E) : faRegular(0xF02E));
}

void MushafReaderScreen::openBookmarksSheet() {
    if (m_bookmarksOpen) return;
    m_autoScroll.pause();
    m_chrome->cancelAutoHide();
    QList<int> pages = m_bookmarkedPages.values();
    std::sort(pages.begin(), pages.end());
    m_chrome->sheetOpened();
    m_bookmarksOpen = true;
    QPointer<MushafReaderScreen> self(this);
    QuranController* quran = &m_ctrl;
    auto build = [self, quran, pages](QWidget*) -> QWidget* {
        return new PageBookmarksSheet(
            pages, *quran,
            [self](int page) {
                if (self) startDetached(self->jumpToPage(page));
            },
            [self] {
                if (self) self->loadPageBookmarks();
            });
    };
    auto run = [](QPointer<MushafReaderScreen> self, AppModalBottomSheet::Builder build) -> QCoro::Task<void> {
        try {
            AppModalBottomSheet::HeightFactor height = [](const QWidget* context) {
                const int h = context && context->window() ? context->window()->height() : 800;
                return h < 700 ? 0.82 : (h >= 860 ? 0.64 : 0.72);
            };
            QCoro::Task<QVariant> shown = AppModalBottomSheet::show(std::move(build), self.data(), std::move(height));
            co_await std::move(shown);
        } catch (...) {
            // The chrome comes back below whatever the sheet did.
        }
        if (!self) co_return;
        self->m_bookmarksOpen = false;
        self->m_chrome->sheetClosed();
    };
    startDetached(run(self, std::move(build)));
}

void MushafReaderScreen::placeReturnCard() {
    if (!m_chrome) return;
    const std::optional<int> anchor = m_ctrl.returnAnchorPage.value();
    const bool selecting = (m_tray && m_tray->tray() && !m_tray->leaving()) || m_ctrl.rangeSelection.isArming();
    const bool wanted = m_settings && m_settings->readerReturnCard.value() && anchor && *anchor != currentPage() &&
                        !selecting;
    if (!wanted) {
        delete m_returnCard;
        m_returnCard = nullptr;
        m_returnCardFor = 0;
        return;
    }
    if (!m_returnCard || m_returnCardFor != *anchor) {
        delete m_returnCard;
        const int page = *anchor;
        m_returnCard = new ReaderReturnCard(
            page, 64, [this, page] { startDetached(jumpToPage(page)); }, [this] { m_ctrl.settleReading(); }, this);
        m_returnCardFor = page;
        if (m_theme) m_returnCard->setPalette(m_theme->palette(), &m_pictures);
        else m_returnCard->setPalette(MushafPalettes::defaultLight(), &m_pictures);
        m_returnCard->show();
    }
    const double barHeight = m_bottomBar->isVisible() ? m_bottomBar->height() : 0;
    const double fromBottom = m_chrome->barsVisible() && barHeight > 0
                                  ? barHeight + 10
                                  : ReaderChromeMetrics::edgePadding(QSizeF(size())) + 44;
    // On the side the return page lies: to the left when it is ahead.
    const QSize card = m_returnCard->sizeHint();
    const int x = currentPage() < *anchor ? 12 : width() - 12 - card.width();
    m_returnCard->resize(card);
    m_returnCard->setHome(QPoint(x, int(height() - fromBottom - card.height())));
    m_returnCard->raise();
}

void MushafReaderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    p.fillRect(rect(), m_theme ? m_theme->chromeColours().page : MushafChrome::from(palette).page);
    // The ground of the overview darkens as the leaves shrink.
    if (const double t = m_overview.t(); t > 0) {
        QColor ground = LeafOverview::dim(palette.isDark);
        ground.setAlphaF(ground.alphaF() * t);
        p.fillRect(rect(), ground);
    }
}
