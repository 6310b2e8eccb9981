#pragma once

#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/leaf_overview.h"
#include "features/quran/reader/page_division_cue.h"
#include "features/quran/reader/page_settle_debouncer.h"
#include "features/quran/reader/reader_auto_scroll_controls.h"
#include "features/quran/reader/reader_bar_controls.h"
#include "features/quran/reader/reader_input.h"
#include "features/quran/reader/reader_keep_awake.h"
#include "features/quran/reader/reader_page_chromes.h"
#include "features/quran/reader/reader_return_card_host.h"
#include "features/quran/reader/reader_trays.h"
#include "features/quran/reader/reader_layout_mode.h"
#include "features/quran/reader/reader_paging_rules.h"
#include "features/quran/reader/reader_sheets.h"
#include "features/quran/reader/reader_zoom_overview.h"
#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_touches.h"
#include "features/shell/desktop_reader_commands.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AyahTrayHost;
class GlassBackButton;
class KhatmaPlanService;
class MushafPagePictures;
class MushafPageData;
class MushafTheme;
class QLabel;
class ReaderCueLabel;
class ReaderBarBand;
class ReaderSearchBar;
class ReaderSearchStepper;
class MushafDotPageSlider;
class ReaderChrome;
class PersistentReaderChrome;
class ReaderReturnCard;
class ReaderAutoScrollRow;
class BottomBarIdleAction;
class BottomBarQuranPlayer;
class ReaderRecitation;
class ReflowReaderMount;
class QuranController;
class ReaderPageView;
class ReaderSettings;
class AppearanceSettings;
class SolidChromeIconButton;
struct ReaderMenuActions;

// The mushaf reader: the print around the reading position, one page at a
// time, as a two-page spread where the window holds one, or in one
// continuous scroll when the user asks for it. It follows every change of
// the reading position and takes its own page turns back into it; a page it
// comes to rest on is cued (a division or a prostration that starts there),
// credited to the reading plans when the user turned past the page before,
// and after forty seconds in view credited as read and accepted as the
// reading place. It keeps the screen awake while it is the route in view,
// and takes the desktop zoom keys while it is open. The paged layouts can
// shrink into a leaf overview to leaf through the book at a glance; the
// continuous scroll can move by itself at a steady speed.
class MushafReaderScreen : public QWidget {
public:
    static constexpr int kReadingDwellMs = 40000;
    static constexpr int kViewportLockMs = 250;
    static constexpr double kZoomInFactor = 1.25;
    static constexpr double kZoomOutFactor = 0.8;
    // The longest a jump waits for its pages to be drawn before it turns.
    static constexpr int kJumpWarmMs = 220;

    // `pushNamed` opens another route (the index, with the tab to open);
    // may be empty.
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;
    explicit MushafReaderScreen(PushNamed pushNamed = {}, QWidget* parent = nullptr);
    ~MushafReaderScreen() override;

    // Opens the saved pages ("bookmarks"), the notes ("notes") or the reading
    // statistics ("stats") over the reader; without it the menu leaves them out.
    void setSavedScreenOpener(std::function<void(QWidget* reader, const QString& id)> open) {
        m_openSavedScreen = std::move(open);
    }

    // The reading position, and the page the view holds it on.
    int currentPage() const;
    int lastPage() const { return m_total; }
    ReaderLayoutMode layoutMode() const { return m_mode; }
    ReaderPageView* view() const { return m_view; }
    // The page of the position, as the view shows it.
    MushafPage* page() const;
    PrintFullPageController& fullPage() { return m_fullPage; }
    bool zoomed() const { return m_ctrl.reader.zoomed.value(); }

    // An explicit move (slider, bookmarks, recitation, …): the position
    // moves there and the views follow, turning to it; done once the page
    // view stands on it.
    QCoro::Task<void> jumpToPage(int page, ReaderJumpOrigin origin = ReaderJumpOrigin::other);
    // One page (one leaf in the spread) forward or back, as the keys do.
    void turn(int delta);
    // A zoom command: first the printed frame, then the overview, then the
    // page's own scale (out: frame in, overview; in: overview out, frame
    // out, scale up).
    void zoomStep(double factor) { m_zoom.zoomStep(factor); }
    void zoomReset() { m_zoom.zoomReset(); }
    // The zoomed page ran out under a sideways drag: turn to the neighbour.
    void handleZoomedEdgeSwipe(double fingerTravel) { m_zoom.handleZoomedEdgeSwipe(fingerTravel); }

    // The leaf overview.
    bool overviewAvailable() const { return m_zoom.available(); }
    bool overviewOn() const { return m_zoom.overview().on(); }
    double overviewT() const { return m_zoom.overview().t(); }
    void setOverview(bool on) { m_zoom.setOn(on); }
    void overviewTurn(int direction) { m_zoom.turn(direction); }
    // The back key undoes the topmost layer over the page: a sheet or the
    // menu over the reader, the overview, the tray (a card at a time), a
    // passage being picked, the expanded player, the printed frame, the
    // zoom. False when the page lies bare, and back leaves the reader.
    bool stepBack() { return m_input.stepBack(); }
    // A pinch that may open, follow or close the overview; the start is
    // refused while something holds the page (a zoom, a selection).
    bool overviewPinchStart() { return m_zoom.pinchStart(); }
    void overviewPinchUpdate(double scale) { m_zoom.pinchUpdate(scale); }
    void overviewPinchEnd(double scaleVelocity) { m_zoom.pinchEnd(scaleVelocity); }

    // Auto-scroll of the continuous layout.
    ReaderAutoScroll& autoScroll() { return m_autoScroll.engine(); }
    bool autoScrollControlsAvailable() const { return m_autoScroll.available(); }
    void toggleAutoScroll() { m_autoScroll.toggle(); }
    void handleAutoScrollDoubleTap() { m_autoScroll.handleDoubleTap(); }
    void changeAutoScrollLevel(int step) { m_autoScroll.changeLevel(step); }
    bool autoScrollGlyphVisible() const { return m_autoScroll.glyphVisible(); }
    ReaderAutoScrollRow* autoScrollRow() const { return m_autoScroll.row(); }

    // A page the reflowed text scrolled the position to: once it rests, the
    // page counts as read on for the reading plans.
    void reachPageByReading(int page);

    // Whether a downward pull from the top of the page opens the search.
    bool searchPullEnabled() const { return m_input.searchPullEnabled(); }

    // Where the pager stands, as a fractional 1-based page.
    Observable<std::optional<double>> pagerPosition{std::nullopt};

    // The cue of the settled page, none while it has nothing to tell.
    Observable<std::optional<PageCue>> pageCue{std::nullopt};

    // The pages the views pass while the window resizes are not the user's.
    bool viewportLocked() const { return m_viewportLock; }
    bool routeActive() const { return m_routeActive; }
    bool dwellRunning() const { return m_dwell.isActive(); }
    std::optional<int> pendingSettle() const { return m_settle.pendingPage(); }
    // Tests wait a moment, not forty seconds.
    void setReadingDwellForTesting(int ms) { m_dwell.setInterval(ms); }

    // The application's lifecycle: leaving the foreground settles a
    // waiting page at once, stops the reading dwell and lets the screen dim.
    void noteLifecycle(Qt::ApplicationState state) { m_keepAwake.noteLifecycle(state); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The screen is built in steps, in the order its widgets stack: the page
    // turns, back, the index, the cue, the tray and the reflowed text, then
    // the bars with the recitation in the bottom one; last, what it follows
    // in the controller, the settings and the application.
    void buildControls();
    void buildBars();
    void buildRecitation();
    void wireController();
    MushafPage::Inputs pageInputs(int page) const;
    void replaceView(ReaderLayoutMode mode, int page);
    void reconcileLayout();
    void applyLayoutSwitch(bool continuous);
    void handleModePrefChanged(bool wanted);
    bool effectiveContinuous(bool wanted) const;
    // Puts the view back on the position after its layout changed.
    void syncToPage(int page, bool force = false);
    // The page view's side of a move order: at once for a move made
    // elsewhere, a turn for a jump from the reader's own controls.
    QCoro::Task<void> followMove(ReaderMove move);
    QCoro::Task<void> turnTo(ReaderMove move);
    void onPageChanged(int page);
    // What a page the user turned to sets going besides the position.
    void noteUserPage(int page);
    bool viewHolds(int page) const;
    void applyPagerPhysics();
    void afterNextFrame(std::function<void()> task);

    void recordSettledPage(int page);
    QCoro::Task<void> cueSettledPage(int page);
    void startReadingDwell(int page);
    void precacheAround(int page, int radius = 2);
    QCoro::Task<void> warmForJump(QList<int> pages);
    void creditKhatma(QList<int> pages, bool dwell);

    void applyTheme();
    void showCue();
    void placeChrome();
    void applyChrome();
    void placeStepper();
    // The room the bars take at the top and the foot of the reader, where
    // the pages do not go.
    QMargins barReserve() const;
    QRect viewRect() const;
    // A short wide window (a phone held sideways) carries the slider alone
    // with a row of settings and recitation under it.
    bool spreadShown() const { return m_mode == ReaderLayoutMode::spread; }
    void settleZoomForNewLeaf(int page);
    void turnLeaf(int direction);

public:
    // The ayah tray over the pages, opened by a click on an ayah.
    AyahTrayHost* trayHost() const { return m_trays.host(); }
    ReflowReaderMount* reflow() const { return m_reflow; }
    // The bars and the quiet page chrome that stands in for them.
    ReaderChrome& chrome() const { return *m_chrome; }
    ReaderBarBand* topBar() const { return m_bars.top(); }
    ReaderBarBand* bottomBar() const { return m_bars.bottom(); }
    PersistentReaderChrome* pageChrome() const { return m_pageChromes.right(); }
    ReaderReturnCard* returnCard() const { return m_returnCard.card(); }
    ReaderSearchBar* searchBar() const { return m_bars.searchBar(); }
    ReaderSearchStepper* searchStepper() const { return m_stepper; }
    QWidget* menuButton() const;
    MushafDotPageSlider* slider() const { return m_bars.slider(); }
    // The recitation: the player band, the idle listen and settings
    // buttons, and the reader's side of playback.
    BottomBarQuranPlayer* player() const { return m_bars.player(); }
    BottomBarIdleAction* listenButton() const { return m_bars.listen(); }
    BottomBarIdleAction* settingsButton() const { return m_bars.settingsButton(); }
    ReaderRecitation* recitation() const { return m_recitation; }

    // The reader menu under its button; a chosen entry runs at once.
    void openMenu() { m_sheets.openMenu(); }
    void runMenuAction(const QString& id) { m_sheets.runMenuAction(id); }
    ReaderMenuActions menuActions();
    // The reader's settings in a sheet over the page; the bars step aside
    // while it is open.
    void openSettings() { m_sheets.openSettings(); }
    bool settingsOpen() const { return m_sheets.settingsOpen(); }
    void openIndex(int tab) { m_sheets.openIndex(tab); }
    // Whether the bottom bar has its sideways (short wide window) form.
    bool phoneLandscapeBars() const { return m_bars.phoneLandscape(); }
    // The saved pages: the page chrome's bookmark saves or unsaves its page
    // (with a word to say which), and a long press on it lists them all in
    // a sheet over the reader.
    const QSet<int>& bookmarkedPages() const { return m_sheets.bookmarkedPages(); }
    void togglePageBookmark(int page) { m_sheets.togglePageBookmark(page); }
    void openBookmarksSheet() { m_sheets.openBookmarksSheet(); }
    bool bookmarksOpen() const { return m_sheets.bookmarksOpen(); }
    PersistentReaderChrome* leftPageChrome() const { return m_pageChromes.left(); }
    // The page the slider previews and what the chrome names for it.
    Observable<std::optional<int>> sliderPreviewPage{std::nullopt};
    Observable<std::optional<MushafPageChrome>> sliderPreviewChrome{std::nullopt};

private:
    friend class ReaderAutoScrollControls;
    friend class ReaderBarControls;
    friend class ReaderInput;
    friend class ReaderKeepAwake;
    friend class ReaderPageChromes;
    friend class ReaderReturnCardHost;
    friend class ReaderTrays;
    friend class ReaderSheets;
    friend class ReaderZoomOverview;

    QuranController& m_ctrl;
    AppearanceSettings* m_settings;
    ReaderSettings* m_reader;
    MushafTheme* m_theme;
    MushafPagePictures& m_pictures;
    KhatmaPlanService* m_khatma;
    PushNamed m_pushNamed;
    std::function<void(QWidget* reader, const QString& id)> m_openSavedScreen;
    std::unique_ptr<MushafPageData> m_data;
    PrintFullPageController m_fullPage;
    MushafTouches m_touches;
    MushafPageServices m_services;
    int m_total;

    ReaderPageView* m_view = nullptr;
    ReaderLayoutMode m_mode = ReaderLayoutMode::single;
    bool m_continuousMode = false;
    bool m_spreadMode = false;
    bool m_viewportLock = false;
    std::optional<QSize> m_lastWindowSize;
    QTimer m_viewportTimer;
    // The page view and the slider follow the position's moves.
    ReaderModel::Follower m_viewFollow;
    ReaderModel::Follower m_sliderFollow;

    PageSettleDebouncer m_settle;
    bool m_settledByJump = false;
    std::optional<int> m_lastSettledPage;
    QTimer m_dwell;
    QList<int> m_dwellPages;
    int m_lastCuedPage = 0;
    int m_cueGeneration = 0;
    const void* m_sajdaSource = nullptr;
    QSet<AyahKey> m_sajdaAyahs;

    bool m_routeActive = true;
    std::optional<DesktopCommandRegistration> m_desktopKeys;
    ReaderInput m_input{*this};
    ReaderZoomOverview m_zoom{*this};
    ReaderAutoScrollControls m_autoScroll{*this};
    ReaderSheets m_sheets{*this};
    ReaderBarControls m_bars{*this};
    ReaderPageChromes m_pageChromes{*this};
    ReaderReturnCardHost m_returnCard{*this};
    ReaderKeepAwake m_keepAwake{*this};
    ReaderTrays m_trays{*this};

    ReaderCueLabel* m_cue = nullptr;
    ReaderChrome* m_chrome = nullptr;
    ReaderSearchStepper* m_stepper = nullptr;
    ReaderRecitation* m_recitation = nullptr;
    ReflowReaderMount* m_reflow = nullptr;  // the reflowed text over the pages
    std::vector<Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
