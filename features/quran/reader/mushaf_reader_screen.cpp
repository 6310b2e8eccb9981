#include "features/quran/reader/mushaf_reader_screen.h"

#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/startup/detached_task.h"
#include "core/widgets/route_navigator.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/settings/settings_page.h"
#include "core/khatma/khatma_progress.h"
#include "data/quran/quran_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/quran/controller/quran_controller.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/frame/print_frame_art.h"
#include "features/quran/view/geometry/print_full_page_art.h"
#include "features/quran/view/palettes/mushaf_chrome.h"
#include "features/quran/view/palettes/mushaf_theme.h"
#include "features/quran/view/pictures/mushaf_page_pictures.h"
#include "features/quran/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/wake_lock/wake_lock.h"

#include <QAbstractButton>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool english() { return AppLanguage::notifier().value() == AppLanguage::english; }

template <typename T>
T* optionalService() {
    return Registry::instance().tryFind<T>();
}

// The index opener of the reader: the book rest drawn in the chrome's text
// colour on a round fill.
class RehalIndexButton : public QAbstractButton {
public:
    static constexpr const char* kAsset = "assets/images/quran/rehal.svg";

    explicit RehalIndexButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(42, 42);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        m_svg.load(AssetBundle::root().load(QString::fromLatin1(kAsset)));
    }
    void setColours(QColor fill, QColor ink) {
        m_fill = fill;
        m_ink = ink;
        update();
    }
    bool drawn() const { return m_svg.isValid(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(m_ink, 1.5) : Qt::NoPen);
        p.setBrush(m_fill);
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        if (!m_svg.isValid()) return;
        const qreal dpr = devicePixelRatioF();
        QImage glyph(QSize(28, 28) * dpr, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        {
            QPainter g(&glyph);
            g.setRenderHint(QPainter::Antialiasing);
            m_svg.render(&g);
            g.setCompositionMode(QPainter::CompositionMode_SourceIn);
            g.fillRect(glyph.rect(), m_ink);
        }
        glyph.setDevicePixelRatio(dpr);
        p.drawImage(QPointF(7, 7), glyph);
    }

private:
    QSvgRenderer m_svg;
    QColor m_fill{255, 255, 255, 26};
    QColor m_ink{Qt::black};
};

}  // namespace

MushafReaderScreen::MushafReaderScreen(std::function<void(const QString&)> pushNamed, QWidget* parent)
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
      m_settle([this](int page) { recordSettledPage(page); }) {
    setObjectName(QStringLiteral("mushafReaderScreen"));
    setFocusPolicy(Qt::StrongFocus);
    new MushafTouchCounter(this, m_touches);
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

    m_continuousMode = m_settings && m_settings->readerSinglePage.value();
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
    m_back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 42, this);
    m_back->setObjectName(QStringLiteral("mushafBack"));
    auto* index = new RehalIndexButton(this);
    index->setObjectName(QStringLiteral("mushafIndex"));
    index->setToolTip(english() ? QStringLiteral("Index") : QStringLiteral("الفهرس"));
    index->setAccessibleName(index->toolTip());
    connect(index, &QAbstractButton::clicked, this, [this] {
        if (m_pushNamed) m_pushNamed(QStringLiteral("/quran/index"));
    });
    m_index = index;
    // The reading plans, whose pages move this reader when a ward is opened.
    m_khatmaPlans = new AdaptiveIconButton(faSolid(0xF5DA), [this] { if (m_pushNamed) m_pushNamed(QStringLiteral("/khatma")); },
                                           english() ? QStringLiteral("Khatma") : QStringLiteral("الختمة"), 16, 42, {},
                                           this);
    m_khatmaPlans->setObjectName(QStringLiteral("mushafKhatma"));
    m_cue = new QLabel(this);
    m_cue->setObjectName(QStringLiteral("mushafPageCue"));
    m_cue->setAlignment(Qt::AlignCenter);
    m_cue->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cue->hide();
    EscapeGoesBack::install(this);

    // Every later move of the position moves the views.
    m_subscriptions.push_back(m_ctrl.currentPage.subscribe([this](const int& page) { syncToPage(page); }));
    m_subscriptions.push_back(pageCue.subscribe([this](const std::optional<PageCue>&) { showCue(); }));
    if (m_theme) m_subscriptions.push_back(m_theme->active.subscribe([this](const MushafPalette* const&) { applyTheme(); }));
    if (m_settings) {
        m_subscriptions.push_back(m_settings->readerFullPageFrame.subscribe([this](const bool& on) {
            if (on && m_services.frameArt) startDetached(m_services.frameArt->warm());
            m_fullPage.setAlways(on);
        }));
        m_subscriptions.push_back(
            m_settings->readerSinglePage.subscribe([this](const bool& on) { handleModePrefChanged(on); }));
        m_subscriptions.push_back(m_settings->readerKeepAwake.subscribe([this](const bool&) { applyKeepAwake(); }));
        m_subscriptions.push_back(m_settings->readerPageChrome.subscribe([this](const bool&) { reconcileLayout(); }));
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_lifecycleConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                        [this](Qt::ApplicationState state) { noteLifecycle(state); });
    applyKeepAwake();

    m_desktopKeys.emplace(DesktopReaderCommands::instance().registerReader(
        {[this] { zoomStep(kZoomInFactor); }, [this] { zoomStep(kZoomOutFactor); }, [this] { zoomReset(); }}));

    applyTheme();
    // The visible page first, then around it once the screen is up.
    precacheAround(m_ctrl.currentPage.value(), 0);
    afterNextFrame([this] {
        syncToPage(m_ctrl.currentPage.value());
        precacheAround(m_ctrl.currentPage.value());
    });
}

MushafReaderScreen::~MushafReaderScreen() {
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
    m_desktopKeys.reset();
    // The pages listen to the reveal and the counter: they go before them,
    // retired views included.
    qDeleteAll(findChildren<ReaderPageView*>(Qt::FindDirectChildrenOnly));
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
    in.onZoomChanged = [self](bool zoomed) { self->m_zoomed = zoomed; };
    in.onFrameNudge = [self](double factor, bool atFit) { return self->fullPageNudge(factor, atFit); };
    in.onFrameNudgeSettle = [self] { self->m_fullPage.settleNudge(); };
    if (m_mode == ReaderLayoutMode::single)
        // A swipe that runs out of a zoomed page turns it; the next page of
        // a right-to-left book lies to the left.
        in.onZoomedEdgeSwipe = [self](double dx) { self->turn(dx > 0 ? 1 : -1); };
    return in;
}

void MushafReaderScreen::replaceView(ReaderLayoutMode mode, int page) {
    m_mode = mode;
    ReaderPageView* old = m_view;
    MushafPage::Inputs in = pageInputs(std::clamp(page, 1, m_total));
    switch (mode) {
    case ReaderLayoutMode::single: m_view = new ReaderSingleView(std::move(in), m_services, m_total, this); break;
    case ReaderLayoutMode::spread: m_view = new ReaderSpreadView(std::move(in), m_services, m_total, this); break;
    case ReaderLayoutMode::continuous:
        m_view = new ReaderContinuousView(std::move(in), m_services, m_total, this);
        break;
    }
    m_view->setObjectName(QStringLiteral("mushafReaderView"));
    m_view->onUserPage = [this](int p) { onPageChanged(p); };
    if (m_theme) m_view->setMushafPalette(m_theme->palette());
    m_view->setGeometry(rect());
    m_view->show();
    m_view->lower();
    m_zoomed = false;
    m_ctrl.setReaderLeafSpan(mode == ReaderLayoutMode::spread ? 2 : 1);
    if (old) {
        // The outgoing view lives to the end of this turn of the loop.
        old->hide();
        old->onUserPage = nullptr;
        old->deleteLater();
    }
    placeChrome();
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
    const bool continuous = m_settings && m_settings->readerSinglePage.value();
    const bool spread =
        !continuous && readerSpreadFits(QSizeF(now), {}, !m_settings || m_settings->readerPageChrome.value());
    const bool spreadChanged = spread != m_spreadMode;
    m_spreadMode = spread;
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
    const int page = m_ctrl.currentPage.value();
    m_syncSuspended = true;
    m_syncHold.start();
    m_continuousMode = continuous;
    replaceView(continuous ? ReaderLayoutMode::continuous
                           : (m_spreadMode ? ReaderLayoutMode::spread : ReaderLayoutMode::single),
                page);
    afterNextFrame([this, page] { syncToPage(page, true); });
}

void MushafReaderScreen::handleModePrefChanged(bool continuous) {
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
    std::exception_ptr failure;
    try {
        precacheAround(target, 0);
        if (m_view) m_view->showPage(target);
        precacheAround(target);
        co_await m_ctrl.navigateToPage(target);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_jumping = false;
        m_settledByJump = true;
        m_settle.notePage(target);
    }
    if (failure) std::rethrow_exception(failure);
}

void MushafReaderScreen::onPageChanged(int page) {
    if (m_jumping || m_viewportLock) return;
    m_ctrl.clearHighlight();
    startDetached(m_ctrl.navigateToPage(page));
    precacheAround(page);
    m_settledByJump = false;
    m_settle.notePage(page);
}

void MushafReaderScreen::turn(int delta) {
    if (!m_view || delta == 0) return;
    const int shown = m_view->shownPage();
    int target = shown + delta;
    if (m_mode == ReaderLayoutMode::spread)
        target = 2 * std::clamp(readerLeafOf(shown) + delta, 0, readerLastLeaf(m_total)) + 1;
    target = std::clamp(target, 1, m_total);
    if (viewHolds(target)) return;
    m_view->showPage(target);
    onPageChanged(target);
    placeChrome();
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
    }
}

void MushafReaderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The back and index buttons swap sides with the language.
    if (event->type() == QEvent::LayoutDirectionChange) placeChrome();
}

// ----- zoom

bool MushafReaderScreen::fullPageNudge(double factor, bool atFit) {
    if (m_fullPage.nudge(factor)) return true;
    // Zooming out of a page at fit brings its printed frame in.
    if (atFit && factor < 1 && !m_fullPage.always() && !m_fullPage.target() && !spreadShown()) {
        m_fullPage.animateTo(true);
        return true;
    }
    return false;
}

void MushafReaderScreen::zoomStep(double factor) {
    if (!m_view) return;
    MushafZoomController* zoom = m_view->zoomFor(currentPage());
    const bool atFit = !zoom || zoom->scale() <= 1.001;
    // At fit the step goes to the printed frame first (out brings it in,
    // in takes it away); a zoomed page zooms.
    if (atFit && fullPageNudge(factor, true)) return;
    if (zoom) MushafZoom::zoomAtCentre(*zoom, factor);
}

void MushafReaderScreen::zoomReset() {
    if (m_view)
        if (MushafZoomController* zoom = m_view->zoomFor(currentPage())) zoom->setValue(QTransform());
    if (m_fullPage.target() && !m_fullPage.always()) m_fullPage.animateTo(false);
}

// ----- input and chrome

void MushafReaderScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageDown: turn(1); break;
    case Qt::Key_Right:
    case Qt::Key_PageUp: turn(-1); break;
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
    // What the pages leave of a wheel turns a page for every notch.
    m_wheel += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    while (m_wheel <= -120) {
        m_wheel += 120;
        turn(1);
    }
    while (m_wheel >= 120) {
        m_wheel -= 120;
        turn(-1);
    }
    event->accept();
}

void MushafReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool tablet = std::min(width(), height()) >= 600;
    if (m_view) {
        if (MushafPage* p = page(); p && p->inputs().isTablet != tablet)
            m_view->updateInputs([&](MushafPage::Inputs& in) { in.isTablet = tablet; });
        m_view->setGeometry(rect());
    }
    reconcileLayout();
    placeChrome();
}

void MushafReaderScreen::applyTheme() {
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    if (m_view) {
        m_view->updateInputs([&](MushafPage::Inputs& in) { in.dark = palette.isDark; });
        m_view->setMushafPalette(palette);
    }
    const MushafChrome& chrome = MushafChrome::from(palette);
    static_cast<RehalIndexButton*>(m_index)->setColours(
        palette.isDark ? QColor(255, 255, 255, 26) : chrome.raised,
        palette.isDark ? QColor(255, 255, 255, 219) : chrome.text);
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

void MushafReaderScreen::placeChrome() {
    if (!m_next) return;
    const QSize button = m_next->sizeHint();
    const int y = (height() - button.height()) / 2;
    m_next->setGeometry(QRect(QPoint(8, y), button));
    m_previous->setGeometry(QRect(QPoint(width() - 8 - button.width(), y), button));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QSize back = m_back->sizeHint();
    m_back->setGeometry(QRect(QPoint(rtl ? width() - 12 - back.width() : 12, 12), back));
    m_back->setVisible(RouteNavigator::canPop(this));
    m_index->move(rtl ? 12 : width() - 12 - m_index->width(), 12);
    // Under the index button, in the margin the index keeps clear of the page.
    const QSize plans = m_khatmaPlans->sizeHint();
    m_khatmaPlans->setGeometry(
        QRect(QPoint(m_index->x() + (m_index->width() - plans.width()) / 2, 12 + m_index->height() + 8), plans));
    if (m_view) {
        m_next->setEnabled(m_mode == ReaderLayoutMode::spread ? readerLeafOf(m_view->shownPage()) < readerLastLeaf(m_total)
                                                              : m_view->shownPage() < m_total);
        m_previous->setEnabled(m_view->shownPage() > 1);
    }
    // Between the back and index buttons, clear of the page's last line.
    m_cue->move((width() - m_cue->width()) / 2, 12 + (m_index->height() - m_cue->height()) / 2);
    for (QWidget* w : {static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_previous),
                       static_cast<QWidget*>(m_back), m_index, static_cast<QWidget*>(m_khatmaPlans),
                       static_cast<QWidget*>(m_cue)})
        w->raise();
}

void MushafReaderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    p.fillRect(rect(), m_theme ? m_theme->chromeColours().page : MushafChrome::from(palette).page);
}
