/*
 * Builds the home page: a pinned header with the city, and under it either a progress ring or the
 * feed of sections. Changes in the layout, the prayer data and the alert settings arrive through
 * subscriptions and end in rebuildFeed, which picks the sections to show and reuses widgets it
 * already has. It then calls placeFeed, which arranges them in a single column or, on a wide lane,
 * in a HomeDashboard. A change of theme or language discards the section widgets and builds them
 * anew. The dashboard must release the sections before it is deleted, on each of these paths.
 */
#include "features/home/screen/home_screen.h"

#include "core/l10n/app_language.h"
#include "core/notifications/missed_adhan_guide.h"
#include "ui/layout/adaptive_lane.h"
#include "core/l10n/city_name.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/home/hero/hero_banner.h"
#include "core/startup/detached_task.h"
#include "features/home/layout/home_feed_layout_panel.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/home/screen/home_arrow_keys.h"
#include "features/home/screen/home_dashboard.h"
#include "features/home/screen/home_progress_ring.h"
#include "features/home/screen/home_text.h"
#include "features/home/screen/staggered_entry.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/hijri/hijri_calendar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// The screen built last. A newer one may be created before the old one is destroyed, so the
// destructor clears this only if it still points to itself.
HomeScreen* g_live = nullptr;

// A row that acts as one button, whichever of its children is pressed.
class TapRow : public QWidget {
public:
    explicit TapRow(std::function<void()> onTap) : m_onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    // Accepting the press keeps it from passing on to the parent and makes this row receive the
    // release.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Letting go outside the row cancels the tap.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

HomeScreen::HomeScreen(Sections sections, QWidget* parent) : QWidget(parent), m_sections(std::move(sections)) {
    g_live = this;
    // The language and theme the page is built in are recorded, so that changeEvent can tell a
    // real change from a repeated event.
    m_language = AppLanguage::notifier().value();
    m_dark = AppTheme::of(this).dark;
    setLayoutDirection(AppLanguage::uiDirection());
    // May be null; the page then works without the hero and the prayer grid, and the header asks
    // for a city.
    m_controller = Registry::instance().tryFind<PrayerTimesController>();
    m_layout = &HomeLayoutController::ensureRegistered();

    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The ring and the page both stay in the root layout for the life of the screen; rebuildAll
    // decides which one is visible.
    m_progress = new QWidget;
    auto* center = new QVBoxLayout(m_progress);
    center->addWidget(new HomeProgressRing(QColor::fromRgba(AppColors::kAccentGold)), 0, Qt::AlignCenter);
    m_root->addWidget(m_progress);

    m_page = new SliverScrollPage;
    m_page->setObjectName(QStringLiteral("homeFeedPage"));
    m_page->setHeader(static_cast<PinnedHeader*>(buildHeader()));
    m_feed = new QWidget;
    m_feedColumn = new QVBoxLayout(m_feed);
    m_feedColumn->setContentsMargins(16, 4, 16, 0);
    m_feedColumn->setSpacing(0);
    m_page->contentLayout()->addWidget(m_feed);
    m_page->contentLayout()->addStretch();
    m_root->addWidget(m_page);
    connect(m_page->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // The keyboard: a ring shows where it is, arrows move it between cards.
    FocusRing::install(this);
    new HomeArrowKeys(this, m_page);

    // These changes affect which sections or banner appear, so rebuilding the feed is enough. The
    // loading flag below needs rebuildAll, because it also switches between the ring and the page.
    const auto feedAgain = [this](const auto&) { rebuildFeed(); };
    m_subscriptions.push_back(m_layout->order.subscribe(feedAgain));
    m_subscriptions.push_back(m_layout->hidden.subscribe(feedAgain));
    if (m_controller) {
        m_subscriptions.push_back(m_controller->isLoading.subscribe([this](const bool&) { rebuildAll(); }));
        m_subscriptions.push_back(m_controller->hijriCorrection.subscribe(feedAgain));
        m_subscriptions.push_back(m_controller->selectedCity.subscribe([this](const auto&) { updateCityLabel(); }));
    }
    if (auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>())
        m_subscriptions.push_back(alerts->notificationsEnabled.subscribe(feedAgain));
    if (auto* settings = Registry::instance().tryFind<ReminderSettings>())
        m_subscriptions.push_back(settings->osNotificationsDenied.subscribe(feedAgain));
    // The guide waits until runPrompts has been through its chain, so that it does not open on top
    // of a prompt.
    m_subscriptions.push_back(OemBackgroundGuide::missedAdhan().subscribe([this](const bool& missed) {
        if (missed && m_promptsDone && m_sections.missedAdhanGuide) startDetached(m_sections.missedAdhanGuide(this));
    }));
    rebuildAll();
}

// The subscriptions go first, since their callbacks capture this screen. The shown order is
// withdrawn only when no other screen is live; otherwise the newer screen's order would be wiped.
HomeScreen::~HomeScreen() {
    m_subscriptions.clear();
    if (g_live == this) g_live = nullptr;
    // The layout controller may have gone first (tests replace it).
    if (Registry::instance().tryFind<HomeLayoutController>() == m_layout && !g_live)
        m_layout->shownOnHome.set(std::nullopt);
}

HomeScreen* HomeScreen::live() { return g_live; }

// Forgetting the last reported value makes the check report again even if the brightness has not
// changed.
void HomeScreen::triggerBrightnessCheck() {
    if (!g_live) return;
    g_live->m_lastBrightness.reset();
    g_live->checkNavBrightness();
}

SheetRoute* HomeScreen::showDateSettingsSheet(QWidget* context, SmoothDraggableSheet::Builder content) {
    return SmoothDraggableSheet::open(context, std::move(content), 0.88, 0.94, 0.55);
}

// The correction moves the Gregorian date before it is converted, so month lengths need no special
// care: 17 February 2026 with a correction of 1 is read as the 18th, the first of Ramadan, the
// ninth month.
bool HomeScreen::ramadanShown(const QDateTime& now, int hijriCorrection) {
    return HijriCalendar::fromGregorian(now.date().addDays(hijriCorrection)).month == 9;
}

// Also runs again on a change of look. It points m_cityLabel at the new label before filling it,
// so later city changes reach the header in use.
QWidget* HomeScreen::buildHeader() {
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    // The callback is looked up at the moment of the tap and may be empty, in which case the tap
    // does nothing.
    auto* title = new TapRow([this] {
        if (m_sections.pushNamed) m_sections.pushNamed(QStringLiteral("/city-picker"), {});
    });
    title->setObjectName(QStringLiteral("home.city"));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // This stretch and the one after the last icon keep the pin, city and arrow together in the
    // middle.
    row->addStretch();
    row->addWidget(new FaIcon(faSolid(0xF3C5), 14, gold));
    m_cityLabel = new QLabel;
    QFont f = m_cityLabel->font();
    f.setPixelSize(17);
    f.setWeight(QFont::Bold);
    m_cityLabel->setFont(f);
    row->addWidget(m_cityLabel);
    row->addWidget(new FaIcon(faSolid(0xF078), 11, AppColors::mutedText(this)));
    row->addStretch();
    updateCityLabel();

    auto* layoutButton = new AdaptiveIconButton(
        faSolid(0xF0C9), [this] { openHomeFeedLayout(); }, HomeText::tr("تخطيط الصفحة الرئيسية"), 24, 46);
    layoutButton->setObjectName(QStringLiteral("home.layout"));
    auto* leading = new QWidget;
    auto* lead = new QHBoxLayout(leading);
    lead->setContentsMargins(16, 0, 0, 0);
    lead->addWidget(layoutButton);
    auto* settingsButton = new AdaptiveIconButton(
        faSolid(0xF013),
        [this] {
            if (m_sections.pushNamed) m_sections.pushNamed(QStringLiteral("/settings"), {});
        },
        HomeText::tr("الإعدادات"), 22, 46);
    settingsButton->setObjectName(QStringLiteral("home.settings"));

    GradientSliverAppBar::Options options;
    options.titleView = title;
    options.leading = leading;
    options.actions = {settingsButton};
    options.centerTitle = true;
    options.leadingWidth = 62;
    options.actionsPadding = QMargins(0, 0, 16, 0);
    // The city stays readable over the cards scrolling under it.
    options.opaqueToolbar = true;
    options.bottomHeight = 16;
    return new GradientSliverAppBar(options);
}

void HomeScreen::updateCityLabel() {
    if (!m_cityLabel) return;
    // Without a controller or a chosen city the label invites the user to pick one.
    const auto city = m_controller ? m_controller->selectedCity.value() : std::nullopt;
    m_cityLabel->setText(city ? cityNameInInterfaceLanguage(*city) : HomeText::tr("اختر المدينة"));
}

QString HomeScreen::cityLabel() const { return m_cityLabel->text(); }

// Asks for the explicit hidden flag rather than actual visibility, so the answer also holds before
// the screen itself is shown.
bool HomeScreen::isShowingProgress() const { return !m_progress->isHidden(); }

// Sections are stored inside their entrance wrapper; callers get the content. A section that is
// not in the feed gives null.
QWidget* HomeScreen::sectionWidget(HomeFeedSection section) const {
    auto* wrapped = m_sectionWidgets.value(section);
    auto* entry = qobject_cast<StaggeredEntry*>(wrapped);
    return entry ? entry->child() : wrapped;
}

// Entry point whenever the loading state may have changed: it shows either the ring or the page,
// and builds the feed only when nothing is loading.
void HomeScreen::rebuildAll() {
    const bool loading = m_controller && m_controller->isLoading.value();
    m_progress->setVisible(loading);
    m_page->setVisible(!loading);
    if (loading) {
        // The sections are built again once the load has ended.
        if (m_dashboard) m_dashboard->releaseEntries(m_feed);
        // Released just before, the sections no longer belong to the dashboard. Otherwise they
        // would be deleted with it and then again through m_sectionWidgets.
        delete m_dashboard;
        m_dashboard = nullptr;
        qDeleteAll(m_sectionWidgets);
        m_sectionWidgets.clear();
        m_shownOrder.clear();
        // An empty list says that a home page exists and shows nothing, unlike the null value the
        // destructor sets.
        m_layout->shownOnHome.set(m_shownOrder);
        return;
    }
    rebuildFeed();
}

// Returns null when a section cannot be built: the controller is absent, no builder is set, or the
// builder itself returns null. rebuildFeed then leaves the section out.
QWidget* HomeScreen::buildSection(HomeFeedSection section) {
    switch (section) {
    case HomeFeedSection::hero:
        if (!m_controller) return nullptr;
        {
            auto* hero = new HeroBanner(*m_controller);
            hero->setObjectName(QStringLiteral("home.nextPrayer"));
            return hero;
        }
    case HomeFeedSection::prayerGrid:
        if (!m_controller) return nullptr;
        return new PrayerGridCard(*m_controller, {m_sections.openMonthlySheet, m_sections.openPrayerOffsetSheet});
    default:
        break;
    }
    // A section without an entry in the map gives an empty function, which the next line catches.
    const auto builder = m_sections.builders.value(section);
    if (!builder) return nullptr;
    QWidget* content = builder(m_feed);
    if (content && section == HomeFeedSection::dateRow) content->setObjectName(QStringLiteral("home.today"));
    // Remembered for checkNavBrightness, which compares this card's position with the bottom of
    // the window.
    if (content && section == HomeFeedSection::qibla) m_qibla = content;
    return content;
}

// Does nothing during a load, when there are no sections to update; the end of the load brings
// rebuildAll and with it a full feed.
void HomeScreen::rebuildFeed() {
    if (m_controller && m_controller->isLoading.value()) return;
    const int correction = m_controller ? m_controller->hijriCorrection.value() : 0;
    const QDateTime now = Clock::get().now();

    QList<HomeFeedSection> order;
    // Keeps the user's order, minus hidden sections and, outside the corrected month, the Ramadan
    // one.
    for (HomeFeedSection section : m_layout->order.value()) {
        if (m_layout->isHidden(section)) continue;
        if (section == HomeFeedSection::ramadan && !ramadanShown(now, correction)) continue;
        order.append(section);
    }

    // Sections keep their widgets (and their finished entrance) across
    // rebuilds; new ones enter at their place among those shown.
    if (m_dashboard) m_dashboard->releaseEntries(m_feed);
    delete m_dashboard;
    m_dashboard = nullptr;
    QMap<HomeFeedSection, QWidget*> kept;
    QList<HomeFeedSection> shown;
    for (HomeFeedSection section : order) {
        // Taking a widget out leaves only unwanted ones in the old map. With A and B shown and B
        // and C wanted, B is taken over, C is built, and A remains to be deleted after the loop.
        QWidget* wrapped = m_sectionWidgets.take(section);
        if (!wrapped) {
            QWidget* content = buildSection(section);
            // A section that gives no widget takes no place either, so the entrance positions of
            // those after it have no gap.
            if (!content) continue;
            wrapped =
                new StaggeredEntry(content, int(shown.size()), m_feed,
                                   m_restyling ? StaggeredEntry::Start::settled : StaggeredEntry::Start::entering);
        }
        kept.insert(section, wrapped);
        shown.append(section);
    }
    qDeleteAll(m_sectionWidgets);
    m_sectionWidgets = kept;
    m_shownOrder = shown;
    // Publishes what is really on the page, which can be less than the chosen order.
    m_layout->shownOnHome.set(shown);

    // The banner is not kept like the sections: it is deleted and, if still called for, made anew
    // on each rebuild.
    delete m_banner;
    m_banner = nullptr;
    auto* settings = Registry::instance().tryFind<ReminderSettings>();
    auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>();
    // The banner needs notifications that are switched on in the app but denied by the system;
    // with the app's own switch off there is nothing to warn about.
    if (settings && alerts && alerts->notificationsEnabled.value() && settings->osNotificationsDenied.value() == true &&
        m_sections.notificationsBlockedBanner) {
        m_banner = m_sections.notificationsBlockedBanner(m_feed);
    }
    placeFeed();
}

qreal HomeScreen::laneWidth() const { return ContentLane::widthOf(this); }

// Expects any earlier dashboard to be released and deleted already. Emptying the column deletes
// only the layout items; the widgets they held live on and are added again below.
void HomeScreen::placeFeed() {
    while (QLayoutItem* item = m_feedColumn->takeAt(0)) delete item;
    if (m_banner) {
        m_feedColumn->addWidget(m_banner);
        m_feedColumn->addSpacing(kFeedGap);
    }
    const qreal lane = laneWidth();
    // With fewer than three sections even a wide lane keeps the single column. resizeEvent tests
    // the same condition and must stay in step with it.
    m_usedDashboard = lane >= kDashboardMinLane && m_shownOrder.size() > 2;
    if (m_usedDashboard) {
        QList<HomeDashboard::Entry> entries;
        for (HomeFeedSection section : m_shownOrder) entries.append({section, m_sectionWidgets.value(section)});
        // The 32 is the sum of the left and right margins of 16 set on the feed column, so the
        // dashboard starts with the column count that fits its real width.
        const qreal inner = std::min(lane, kDashboardMaxLane) - 32;
        m_dashboard = new HomeDashboard(entries, inner, kFeedGap, m_feed);
        m_dashboard->setMaximumWidth(int(kDashboardMaxLane));
        // No alignment: the dashboard stretches across the lane and is
        // centred only where the lane is wider than its maximum.
        m_feedColumn->addWidget(m_dashboard);
        m_dashboard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_dashboard->show();
    } else {
        for (int i = 0; i < m_shownOrder.size(); ++i) {
            // The column has no spacing of its own, so gaps are added between sections and none
            // comes before the first.
            if (i > 0) m_feedColumn->addSpacing(kFeedGap);
            QWidget* w = m_sectionWidgets.value(m_shownOrder[i]);
            m_feedColumn->addWidget(w);
            // Sections coming back from a dashboard were hidden by releaseEntries.
            w->show();
        }
    }
    m_feedColumn->addSpacing(96);
}

// A palette event that leaves the theme's darkness as it was, or a locale event without a new app
// language, is ignored. Several real changes before the next event loop pass share one rebuild,
// which reads the look in force by then.
void HomeScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    const bool newLanguage = e->type() == QEvent::LocaleChange && m_language != AppLanguage::notifier().value();
    const bool newTheme = e->type() == QEvent::PaletteChange && m_dark != AppTheme::of(this).dark;
    if (!newLanguage && !newTheme) return;
    m_language = AppLanguage::notifier().value();
    m_dark = AppTheme::of(this).dark;
    if (m_rebuildInLookPending) return;
    m_rebuildInLookPending = true;
    // Once the new palette has reached every child: the cards take their
    // colours and texts when they are built.
    QPointer<HomeScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->rebuildInCurrentLook();
    });
}

namespace {

// Where the keyboard was inside a section, as a path of child indexes from
// the section's widget: the rebuilt section has the same shape, so the same
// path leads to the control in its new look.
QList<int> childPath(const QWidget* section, const QWidget* focused) {
    // A control that is the second child of the section's first child gives 0, 1. The indexes
    // count all child objects, layouts included, just as followPath does. The path is empty if the
    // section itself has the focus or if the walk upwards never meets it.
    QList<int> path;
    for (const QWidget* w = focused; w && w != section; w = w->parentWidget()) {
        if (!w->parentWidget()) return {};
        path.prepend(int(w->parentWidget()->children().indexOf(const_cast<QWidget*>(w))));
    }
    return path;
}

// An empty path leads back to the section itself. The result is null if an index does not exist in
// the new tree or the path ends at an object that is not a widget.
QWidget* followPath(QWidget* section, const QList<int>& path) {
    QObject* at = section;
    for (int index : path) {
        if (index < 0 || index >= at->children().size()) return nullptr;
        at = at->children().at(index);
    }
    return qobject_cast<QWidget*>(at);
}

}  // namespace

void HomeScreen::rebuildInCurrentLook() {
    // Cleared first, so a change that arrives during the rebuild can schedule another one.
    m_rebuildInLookPending = false;
    // A new look rebuilds every card: the keyboard goes back to the control
    // it was on, not to whatever the window picks when that one is deleted.
    QWidget* focused = QApplication::focusWidget();
    std::optional<HomeFeedSection> focusSection;
    QList<int> focusPath;
    // Focus outside this screen is left alone; inside it, the section is noted along with the
    // path, since every section widget is about to be deleted.
    if (focused && isAncestorOf(focused)) {
        for (auto it = m_sectionWidgets.cbegin(); it != m_sectionWidgets.cend(); ++it) {
            if (it.value() && it.value()->isAncestorOf(focused)) {
                focusSection = it.key();
                focusPath = childPath(it.value(), focused);
                break;
            }
        }
    }
    setLayoutDirection(AppLanguage::uiDirection());
    m_page->setHeader(static_cast<PinnedHeader*>(buildHeader()));
    if (m_dashboard) m_dashboard->releaseEntries(m_feed);
    delete m_dashboard;
    m_dashboard = nullptr;
    // Only sections that had entered are restyled; a feed still loading
    // enters once it is built.
    m_restyling = !m_sectionWidgets.isEmpty();
    // Emptying the map is what forces new widgets: rebuildFeed would otherwise keep the old ones
    // with their old colours and texts.
    qDeleteAll(m_sectionWidgets);
    m_sectionWidgets.clear();
    rebuildAll();
    // The flag covers just this rebuild, in which sections start settled instead of playing their
    // entrance again. Sections added later enter as usual.
    m_restyling = false;
    if (focusSection) {
        if (QWidget* section = m_sectionWidgets.value(*focusSection)) {
            QWidget* again = followPath(section, focusPath);
            // If the path leads nowhere or to a control that takes no focus, the next widget in
            // the focus chain is tried. The check that follows keeps the focus from jumping out of
            // the section.
            if (!again || again->focusPolicy() == Qt::NoFocus) again = section->nextInFocusChain();
            if (again && section->isAncestorOf(again)) {
                again->setFocus(Qt::OtherFocusReason);
                // Once the new cards are laid out, so that their places are
                // known.
                QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(again)] {
                    // The user may have moved on, or the control may be gone, by the time this
                    // runs; then the page does not scroll.
                    if (target && target->hasFocus()) m_page->ensureWidgetVisible(target, 0, 96);
                });
            }
        }
    }
}

void HomeScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const qreal lane = laneWidth();
    const bool wantDashboard = lane >= kDashboardMinLane && m_shownOrder.size() > 2;
    // Acts only when the page must switch between column and dashboard; a change in the number of
    // dashboard columns is handled by the dashboard itself. While the ring is showing there are no
    // sections to place.
    if (wantDashboard != m_usedDashboard && !isShowingProgress()) {
        if (m_dashboard) m_dashboard->releaseEntries(m_feed);
        delete m_dashboard;
        m_dashboard = nullptr;
        placeFeed();
    }
}

void HomeScreen::openHomeFeedLayout() {
    // A handler supplied with the sections replaces the built-in sheet.
    if (m_sections.openHomeFeedLayout) return m_sections.openHomeFeedLayout(this);
    AppModalBottomSheet::open([](QWidget*) -> QWidget* { return new HomeFeedLayoutPanel; }, this,
                              [](const QWidget*) { return 0.84; });
}

void HomeScreen::showEvent(QShowEvent*) {
    // Later shows, such as a return to this page, must not run the prompts again.
    if (!m_firstShow) return;
    m_firstShow = false;
    QPointer<HomeScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Five retries 16 ms apart give the layout about 80 ms to settle.
        self->checkNavBrightness(5);
        startDetached(self->runPrompts());
    });
}

QCoro::Task<void> HomeScreen::runPrompts() {
    QPointer<HomeScreen> self(this);
    // The coroutine can outlive the screen, so it walks its own copy of the chain and looks at the
    // guarded pointer before each step.
    const auto steps = m_sections.promptChain;
    for (const auto& step : steps) {
        if (!self) co_return;
        co_await step(self.data());
    }
    // Reached only after the last step; from here on the missed-adhan guide may open.
    if (self) self->m_promptsDone = true;
}

void HomeScreen::onScroll() {
    // One scroll movement can send many values; those before the next event loop pass share a
    // single check.
    if (m_brightnessPending) return;
    m_brightnessPending = true;
    QPointer<HomeScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_brightnessPending = false;
        self->checkNavBrightness();
    });
}

// Reports whether the navigation bar should be dark, and only when the answer differs from the
// last one. Until the qibla card is visible and has a size, the check is repeated as long as
// retries remain.
void HomeScreen::checkNavBrightness(int retries) {
    QWidget* box = m_qibla.data();
    if (box && box->isVisibleTo(this) && !box->size().isEmpty()) {
        QWidget* top = window();
        const qreal h = top->height();
        const qreal t = box->mapTo(top, QPoint(0, 0)).y();
        const qreal e = t + box->height();
        // The card counts while it reaches into the bottom 84 pixels of the window. In a window
        // 800 high that strip begins at 716: a card from 650 to 750 gives dark, one from 600 to
        // 700 does not, unless the theme itself is dark.
        const bool dark = (e > h - 84 && t < h) || AppColors::isDark(this);
        // An unset last value differs from both answers, so the first check after a reset is
        // reported.
        if (m_lastBrightness != dark) {
            m_lastBrightness = dark;
            if (m_sections.onNavBarBrightness) m_sections.onNavBarBrightness(dark);
        }
        return;
    }
    if (retries > 0) {
        QPointer<HomeScreen> self(this);
        QTimer::singleShot(16, this, [self, retries] {
            if (self) self->checkNavBrightness(retries - 1);
        });
    }
}
