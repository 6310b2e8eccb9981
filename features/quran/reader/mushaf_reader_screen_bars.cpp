#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_reader_screen_internal.h"

#include "ui/guide/guide_service.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/settings/settings_page.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/reader/rehal_index_button.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_audio/bottom_bar_quran_player.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

// ----- the controls and the bars

void MushafReaderScreen::buildControls() {
    m_next = new AdaptiveIconButton(
        faSolid(0xF053), [this] { turn(1); }, QCoreApplication::translate("MushafReaderScreen", "الصفحة التالية"), 18,
        42, {}, this);
    m_next->setObjectName(QStringLiteral("mushafNextPage"));
    m_previous = new AdaptiveIconButton(
        faSolid(0xF054), [this] { turn(-1); }, QCoreApplication::translate("MushafReaderScreen", "الصفحة السابقة"), 18,
        42, {}, this);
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
    index->setToolTip(QCoreApplication::translate("MushafReaderScreen", "الفهرس"));
    index->setAccessibleName(index->toolTip());
    connect(index, &QAbstractButton::clicked, this, [this] { openQuranIndexSheet(this, 0); });
    m_index = index;
    // The reading plans, whose pages move this reader when a ward is opened.
    m_khatmaPlans = new AdaptiveIconButton(
        faSolid(0xF5DA),
        [this] {
            if (m_pushNamed) m_pushNamed(QStringLiteral("/khatma"), {});
        },
        QCoreApplication::translate("MushafReaderScreen", "الختمة"), 16, 42, {}, this);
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
}

void MushafReaderScreen::buildBars() {
    // The bars: back, the reading plans and the index above; the page turns
    // and where the reader stands below. A search result opens on the quiet
    // page so that its stepper has the room.
    m_chrome = new ReaderChrome(
        ReaderChrome::Gates{
            .pageChromeEnabled = [this] { return !m_reader || m_reader->readerPageChrome.value(); },
            .autoHideEnabled = [this] { return !m_reader || m_reader->readerAutoHideControls.value(); },
            .overviewOn = [this] { return m_overview.on(); },
            .tourRunning = [] { return GuideService::running().value().has_value(); },
        },
        !m_ctrl.searchCursor.value().has_value(), this);
    connect(m_chrome, &ReaderChrome::changed, this, [this] { applyChrome(); });
    m_topBar = new ReaderBarBand(ReaderBarBand::Edge::top, this);
    m_menuButton = new SolidChromeIconButton(
        faSolid(0xF141), [this] { openMenu(); }, 42, 21, m_topBar);
    m_menuButton->setObjectName(QStringLiteral("readerMenuButton"));
    m_menuButton->setToolTip(QCoreApplication::translate("MushafReaderScreen", "القائمة"));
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
        m_ctrl.currentPage.value(), m_total,
        [this](int page) { startDetached(jumpToPage(page, ReaderJumpOrigin::slider)); },
        MushafDotPageSlider::Observables{&sliderPreviewPage, &sliderPreviewChrome, &pageCue, &pagerPosition},
        m_bottomBar);
    buildRecitation();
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
        m_landscapeSettings = new SolidChromeIconButton(
            faSolid(0xF013), [this] { openSettings(); }, 44, 19, m_landscapeControls);
        m_landscapeSettings->setObjectName(QStringLiteral("readerLandscapeSettings"));
        m_landscapeSettings->setToolTip(QCoreApplication::translate("MushafReaderScreen", "إعدادات القرآن"));
        m_landscapeSettings->setAccessibleName(m_landscapeSettings->toolTip());
        m_landscapeRecitation = new SolidChromeIconButton(
            faRegular(0xF025), [this] { startDetached(m_recitation->openAudioDownloadsSheet()); }, 44, 19,
            m_landscapeControls);
        m_landscapeRecitation->setObjectName(QStringLiteral("readerLandscapeRecitation"));
        m_landscapeRecitation->setToolTip(QCoreApplication::translate("MushafReaderScreen", "قائمة التلاوة"));
        m_landscapeRecitation->setAccessibleName(m_landscapeRecitation->toolTip());
        row->addWidget(m_landscapeSettings);
        row->addStretch(1);
        row->addWidget(m_landscapeRecitation);
    }
    m_bottomBar->column()->addWidget(m_landscapeControls);
    // Where the player waits while the phone-landscape bar has none.
    m_parking = new QWidget(this);
    m_parking->hide();
}

void MushafReaderScreen::buildRecitation() {
    // The recitation: the listen and settings buttons stand at the ends of
    // the row while nothing plays; the player band under the row takes over
    // once listening is on or the engine holds a recitation.
    m_recitation = new ReaderRecitation(
        m_ctrl, m_reader,
        ReaderRecitation::Host{
            .screen = this,
            .currentPage = [this] { return currentPage(); },
            .spreadShown = [this] { return spreadShown(); },
            .continuous = [this] { return m_mode == ReaderLayoutMode::continuous; },
            .jumpToPage = [this](int page) { return jumpToPage(page, ReaderJumpOrigin::recitation); },
            .autoScrollRunning = [this] { return m_autoScroll.running(); },
            .pauseAutoScroll = [this] { m_autoScroll.pause(); },
            .trayOpen = [this] { return m_tray && m_tray->tray() && !m_tray->leaving(); },
            .trayPage = [this]() -> std::optional<int> {
                if (!m_tray || !m_tray->tray() || m_tray->leaving()) return std::nullopt;
                return m_tray->page();
            },
            .closeTrays =
                [this] {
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
    m_tray->setTopReserve([this] { return readerChromeTopReserve(this); });
    m_listen = new BottomBarIdleAction(
        BottomBarIdleAction::Inputs{
            .controller = &m_ctrl,
            .icon = faRegular(0xF025),
            .symbol = QStringLiteral("headphones"),
            .label = QCoreApplication::translate("MushafReaderScreen", "استمع إلى السورة"),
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
            .label = QCoreApplication::translate("MushafReaderScreen", "إعدادات القرآن"),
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
