/*
 * Builds the top and bottom bars of a mushaf reader and keeps their form, colours and slider
 * preview in step with the screen they belong to. build() has to run before applyPalette() and
 * markSurahStarts(), which use the widgets it creates; applyLayout() later moves a few of them
 * between two arrangements instead of making new ones. Taps go through lambdas to the screen, its
 * recitation or the route navigator. The previewed page travels the other way: syncSliderPreview()
 * reads it from the screen and writes back the chrome to show for it.
 */
#include "features/quran/reader/reader_bar_controls.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/reader/rehal_index_button.h"
#include "features/quran/reader/reader_solid_chrome_palette.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

// syncSliderPreview() restarts this timer whenever it handles a page, so pages passed less than
// 140 ms apart are not precached. The callback reads the page when it fires and does nothing if
// the preview has ended by then.
ReaderBarControls::ReaderBarControls(MushafReaderScreen& screen) : m_screen(screen) {
    m_previewPrecache.setSingleShot(true);
    m_previewPrecache.setInterval(140);
    QObject::connect(&m_previewPrecache, &QTimer::timeout, &screen, [this] {
        if (const std::optional<int> page = m_screen.sliderPreviewPage.value()) m_screen.precacheAround(*page, 0);
    });
}

// The buttons start as children of the screen because the bars do not exist yet; adding them to a
// bar's row in build() gives them that bar as parent.
void ReaderBarControls::buildButtons() {
    MushafReaderScreen* s = &m_screen;
    m_next = new AdaptiveIconButton(
        faSolid(0xF053), [s] { s->turn(1); }, QCoreApplication::translate("MushafReaderScreen", "الصفحة التالية"), 18,
        42, {}, s);
    m_next->setObjectName(QStringLiteral("mushafNextPage"));
    m_previous = new AdaptiveIconButton(
        faSolid(0xF054), [s] { s->turn(-1); }, QCoreApplication::translate("MushafReaderScreen", "الصفحة السابقة"), 18,
        42, {}, s);
    m_previous->setObjectName(QStringLiteral("mushafPreviousPage"));
    // Back closes the overview first, then the reader.
    m_back = new GlassBackButton(
        [s] {
            if (s->overviewOn())
                s->setOverview(false);
            else
                RouteNavigator::maybePop(s);
        },
        42, s);
    m_back->setObjectName(QStringLiteral("mushafBack"));
    m_back->setToolTip(m_back->accessibleName());
    auto* index = new RehalIndexButton(s);
    index->setObjectName(QStringLiteral("mushafIndex"));
    index->setToolTip(QCoreApplication::translate("MushafReaderScreen", "الفهرس"));
    index->setAccessibleName(index->toolTip());
    QObject::connect(index, &QAbstractButton::clicked, s, [s] { s->openIndex(0); });
    m_index = index;
    // The reading plans, whose pages move this reader when a ward is opened.
    m_khatmaPlans = new AdaptiveIconButton(
        faSolid(0xF5DA),
        [s] {
            if (s->m_pushNamed) s->m_pushNamed(QStringLiteral("/khatma"), {});
        },
        QCoreApplication::translate("MushafReaderScreen", "الختمة"), 16, 42, {}, s);
    m_khatmaPlans->setObjectName(QStringLiteral("mushafKhatma"));
}

// The order matters: the buttons exist before the rows take them, the bottom bar before the
// controls that name it as parent, and the recitation before the controls that hold pointers into
// it.
void ReaderBarControls::build() {
    MushafReaderScreen* s = &m_screen;
    buildButtons();
    m_topBar = new ReaderBarBand(ReaderBarBand::Edge::top, s);
    m_menuButton = new SolidChromeIconButton(
        faSolid(0xF141), [s] { s->openMenu(); }, 42, 21, m_topBar);
    m_menuButton->setObjectName(QStringLiteral("readerMenuButton"));
    m_menuButton->setToolTip(QCoreApplication::translate("MushafReaderScreen", "القائمة"));
    m_menuButton->setAccessibleName(m_menuButton->toolTip());
    m_menuButton->setFocusPolicy(Qt::TabFocus);
    m_searchBar = new ReaderSearchBar(
        s->m_ctrl,
        [s] {
            if (s->m_pushNamed)
                s->m_pushNamed(QStringLiteral("/quran/search"), {{QStringLiteral("returnToReader"), true}});
        },
        m_topBar);
    m_topBar->row()->addWidget(m_back);
    m_topBar->row()->addWidget(m_menuButton);
    m_topBar->row()->addWidget(m_searchBar, 1);
    m_topBar->row()->addWidget(m_khatmaPlans);
    m_topBar->row()->addWidget(m_index);
    m_bottomBar = new ReaderBarBand(ReaderBarBand::Edge::bottom, s);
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
        s->m_ctrl.currentPage.value(), s->lastPage(),
        [s](int page) { startDetached(s->jumpToPage(page, ReaderJumpOrigin::slider)); },
        MushafDotPageSlider::Observables{&s->sliderPreviewPage, &s->sliderPreviewChrome, &s->pageCue,
                                         &s->pagerPosition},
        m_bottomBar);
    s->buildRecitation();
    buildRecitationControls();
    // With the direction set right to left, the first widget added sits at the right edge: listen,
    // previous, slider, next and settings follow from right to left.
    m_bottomBar->row()->addWidget(m_listen);
    m_bottomBar->row()->addWidget(m_previous);
    m_bottomBar->row()->addWidget(m_slider, 1);
    m_bottomBar->row()->addWidget(m_next);
    m_bottomBar->row()->addWidget(m_settingsButton);
    // Under the row: the steady scroll's row where it is offered, then the
    // recitation's band.
    m_bottomBar->column()->addSpacing(6);
    m_bottomBar->column()->addWidget(s->autoScrollRow());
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
            faSolid(0xF013), [s] { s->openSettings(); }, 44, 19, m_landscapeControls);
        m_landscapeSettings->setObjectName(QStringLiteral("readerLandscapeSettings"));
        m_landscapeSettings->setToolTip(QCoreApplication::translate("MushafReaderScreen", "إعدادات القرآن"));
        m_landscapeSettings->setAccessibleName(m_landscapeSettings->toolTip());
        m_landscapeRecitation = new SolidChromeIconButton(
            faRegular(0xF025), [s] { startDetached(s->recitation()->openAudioDownloadsSheet()); }, 44, 19,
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
    m_parking = new QWidget(s);
    m_parking->hide();
}

// Needs the bottom bar and the recitation to exist. The two idle actions and the player get the
// address of the same listening observable, which the tap on listen sets, so they share one state.
void ReaderBarControls::buildRecitationControls() {
    MushafReaderScreen* s = &m_screen;
    ReaderRecitation* recitation = s->recitation();
    m_listen = new BottomBarIdleAction(
        BottomBarIdleAction::Inputs{
            .controller = &s->m_ctrl,
            .icon = faRegular(0xF025),
            .symbol = QStringLiteral("headphones"),
            .label = QCoreApplication::translate("MushafReaderScreen", "استمع إلى السورة"),
            .onTap =
                [s, recitation] {
                    recitation->listening.set(true);
                    s->chrome().restartAutoHide();
                },
            .leading = true,
            .listening = &recitation->listening,
        },
        m_bottomBar);
    m_listen->button()->setObjectName(QStringLiteral("readerListenButton"));
    m_settingsButton = new BottomBarIdleAction(
        BottomBarIdleAction::Inputs{
            .controller = &s->m_ctrl,
            .icon = faSolid(0xF013),
            .symbol = QStringLiteral("gearshape"),
            .label = QCoreApplication::translate("MushafReaderScreen", "إعدادات القرآن"),
            .onTap = [s] { s->openSettings(); },
            .leading = false,
            .listening = &recitation->listening,
        },
        m_bottomBar);
    m_settingsButton->button()->setObjectName(QStringLiteral("readerSettingsButton"));
    m_player = new BottomBarQuranPlayer(
        BottomBarQuranPlayer::Inputs{
            .controller = &s->m_ctrl,
            .onStepAyah = [recitation](int step) { startDetached(recitation->stepRecitation(step)); },
            .onPlay = [recitation] { startDetached(recitation->playCurrentSurah()); },
            .onOpenDownloads = [recitation] { startDetached(recitation->openAudioDownloadsSheet()); },
            .onOpenSettings = [s] { s->openSettings(); },
            .listening = &recitation->listening,
            .expanded = &recitation->expanded,
        },
        m_bottomBar);
    // The band grows and shrinks a frame at a time: the bar follows each
    // frame, the pages take the new room once the band rests.
    m_playerSettle.setSingleShot(true);
    // A height change restarts these 30 ms, so frames 16 ms apart keep pushing placeChrome() back
    // and it runs once, about 30 ms after the last one.
    m_playerSettle.setInterval(30);
    QObject::connect(&m_playerSettle, &QTimer::timeout, s, [s] { s->placeChrome(); });
    m_player->onHeightChanged = [this, s] {
        if (!*s->m_alive || !m_bottomBar) return;
        // The margins are set before the size hint is read, because the hint includes them.
        m_bottomBar->applyMetrics(QSizeF(s->size()));
        const int bottom = m_bottomBar->sizeHint().height();
        // Anchored to the lower edge, the bar grows upwards: on a screen 900 high, a hint of 120
        // puts its top at 780, a hint of 180 at 720.
        m_bottomBar->setGeometry(0, s->height() - bottom, s->width(), bottom);
        m_playerSettle.start();
    };
}

// Switches the bottom bar's form by moving existing widgets, and only when the form changes. The
// flag starts false, which matches what build() lays out, so a first call in portrait returns at
// once.
void ReaderBarControls::applyLayout() {
    const MushafReaderScreen& s = m_screen;
    // 844 by 390 counts as a phone held sideways. 390 by 844 is not wider than tall, and 1024 by
    // 768 fails because its shorter side is not under 600.
    const bool phone = s.width() > s.height() && std::min(s.width(), s.height()) < 600;
    if (phone == m_phoneLandscapeBars || !m_landscapeControls) return;
    m_phoneLandscapeBars = phone;
    auto* landscapeRow = static_cast<QHBoxLayout*>(m_landscapeControls->layout());
    if (phone) {
        // The slider alone on its row; the steady scroll's row goes between
        // the two round actions, and the player band waits out of sight.
        m_bottomBar->column()->removeWidget(s.autoScrollRow());
        landscapeRow->insertWidget(1, s.autoScrollRow(), 1);
        m_bottomBar->column()->removeWidget(m_player);
        m_player->setParent(m_parking);
    } else {
        landscapeRow->removeWidget(s.autoScrollRow());
        m_bottomBar->column()->insertWidget(1, s.autoScrollRow());
        m_player->setParent(m_bottomBar);
        m_bottomBar->column()->insertWidget(2, m_player);
        // setParent() hides a widget, so the player has to be shown again explicitly.
        m_player->show();
    }
    for (QWidget* w : {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next),
                       static_cast<QWidget*>(m_settingsButton), static_cast<QWidget*>(m_listen)})
        w->setVisible(!phone);
    m_landscapeControls->setVisible(phone);
}

// Pushes the colours into the finished widgets without null checks, so build() must have run
// before it.
void ReaderBarControls::applyPalette(const MushafPalette& palette, const MushafChrome& chrome) {
    m_topBar->setColours(chrome.surface, chrome.hairline);
    // The bottom hairline is a translucent line, not the chrome's own: white at 31/255, about 12
    // %, on dark and black at 20/255, about 8 %, on light.
    m_bottomBar->setColours(chrome.surface, palette.isDark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 20));
    m_pageReadout->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: 600; }").arg(chrome.textSoft.name()));
    m_searchBar->setChrome(chrome);
    m_listen->setAccent(chrome.tint(chrome.accent));
    m_settingsButton->setAccent(chrome.tint(chrome.accent));
    m_player->setColours(PlayerBarColours::current());
    m_slider->setColours(chrome);
    m_menuButton->setGlyphColor(palette.isDark ? QColor(255, 255, 255, 219) : chrome.text);
    {
        QColor accent = chrome.tint(chrome.accent);
        // Scales the alpha the tint already has: an opaque accent ends at 0.92, one at 0.5 ends at
        // 0.46.
        accent.setAlphaF(accent.alphaF() * 0.92f);
        m_landscapeSettings->setGlyphColor(accent);
        m_landscapeRecitation->setGlyphColor(accent);
    }
    // The round top-bar buttons: white on a dark page, the solid chrome's
    // ink on its action fill otherwise.
    for (SolidChromeIconButton* b : {static_cast<SolidChromeIconButton*>(m_back), m_menuButton}) {
        b->setGlyphColor(palette.isDark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::topIcon());
        b->setProperty("fillColor",
                       palette.isDark ? QColor(255, 255, 255, 26) : ReaderSolidChromePalette::topActionFill());
        b->update();
    }
    static_cast<RehalIndexButton*>(m_index)->setColours(
        palette.isDark ? QColor(255, 255, 255, 26) : ReaderSolidChromePalette::topIndexFill(),
        palette.isDark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::topIcon());
}

// Stopping the timer first means that an ended preview precaches nothing and a moving one starts
// its wait afresh. A page whose chrome is cached is named at once; otherwise the old name is
// cleared and a coroutine fills in the new one later.
void ReaderBarControls::syncSliderPreview() {
    MushafReaderScreen* s = &m_screen;
    m_previewPrecache.stop();
    const std::optional<int> page = s->sliderPreviewPage.value();
    if (!page) {
        s->sliderPreviewChrome.set(std::nullopt);
        return;
    }
    const std::optional<MushafPageChrome> cached = s->m_ctrl.peekChromeForLibyanPage(*page);
    s->sliderPreviewChrome.set(cached);
    if (!cached) {
        // Numbers the request so that an older answer can be told from the latest. Dragging
        // quickly over uncached pages 50, 51 and 50 again makes three requests; the first has the
        // right page but an old number, so if it answers late it is dropped and the third one
        // counts.
        const int generation = ++m_previewGeneration;
        // The lambda takes what it needs as parameters, which the coroutine copies into its own
        // frame. Captures would live in the lambda object, which is gone by the time the coroutine
        // resumes after a wait.
        auto resolve = [](QPointer<MushafReaderScreen> self, QuranController* ctrl, int page,
                          int generation) -> QCoro::Task<void> {
            const MushafPageChrome chrome = co_await ctrl->resolveChromeForLibyanPage(page);
            // The screen is tested first, since the other two checks read through it. An ended
            // preview holds no page, which also compares as different and drops the answer.
            if (!self || generation != self->m_bars.m_previewGeneration || self->sliderPreviewPage.value() != page)
                co_return;
            self->sliderPreviewChrome.set(chrome);
        };
        startDetached(resolve(QPointer<MushafReaderScreen>(s), &s->m_ctrl, *page, generation));
    }
    m_previewPrecache.start();
}

// The slider's taller ticks stand on the pages where a surah opens in the
// print the program ships.
QCoro::Task<void> ReaderBarControls::markSurahStarts() {
    // This object is a member of the screen, so the pointer is checked after each wait before
    // anything of the screen is used again.
    QPointer<MushafReaderScreen> self(&m_screen);
    QuranController* ctrl = &m_screen.m_ctrl;
    QSet<int> pages;
    for (int surah = 1; surah <= 114; ++surah) {
        const MushafAyahRegionRef first = co_await ctrl->ayahRegion(surah, 1);
        if (!self) co_return;
        // Being a set, it keeps one entry for surahs that open on the same page. A missing region
        // is skipped.
        if (first) pages.insert(first->startPage());
    }
    m_slider->setSurahStarts(std::move(pages));
}
