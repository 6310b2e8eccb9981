#pragma once

#include "core/constants/prayer_name.h"
#include "platform/base/observable.h"
#include <QAbstractScrollArea>  // needed before the sheet header, which uses it incomplete

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/home/layout/home_feed_section.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class HomeLayoutController;
class PrayerTimesController;
class QLabel;
class QVBoxLayout;
class SliverScrollPage;

// The first page of the shell: a pinned header with the chosen city, then
// the home sections in the order and visibility of the home layout
// controller, as one column or, on a wide desktop lane, a dashboard of up to
// three columns. The hero and the prayer grid are built here; every other
// section comes from a builder the application hands in, and a section
// without one is left out of the feed.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    using SectionBuilder = std::function<QWidget*(QWidget* parent)>;

    struct Sections {
        // Builders of the sections not built here, by section.
        QMap<HomeFeedSection, SectionBuilder> builders;
        // The notifications-blocked banner shown first while the system
        // blocks enabled notifications.
        SectionBuilder notificationsBlockedBanner;
        // Openers of what the cards and the header open.
        std::function<void(QWidget* context, int month)> openMonthlySheet;
        std::function<void(QWidget* context, PrayerName prayer)> openPrayerOffsetSheet;
        std::function<void(const QString& route, const QVariantMap& arguments)> pushNamed;
        // Replaces the layout editor sheet (for tests).
        std::function<void(QWidget* context)> openHomeFeedLayout;
        // The prompts after the first frame, awaited in order while the
        // screen lives.
        QList<std::function<QCoro::Task<void>(QWidget* context)>> promptChain;
        // Run again whenever an adhan is missed once the prompts are done.
        std::function<QCoro::Task<void>(QWidget* context)> missedAdhanGuide;
        // Told whether the content under the navigation bar is dark.
        std::function<void(bool dark)> onNavBarBrightness;
    };

    static constexpr int kFeedGap = 12;
    static constexpr qreal kDashboardMinLane = 760;
    static constexpr qreal kDashboardMaxLane = 1400;

    explicit HomeScreen(Sections sections = {}, QWidget* parent = nullptr);
    ~HomeScreen() override;

    // Clears the last brightness of the live home screen and checks again
    // (so it is always reported).
    static void triggerBrightnessCheck();
    static HomeScreen* live();

    // The date settings sheet as the home page opens it: a smooth draggable
    // sheet at 0.88 of the height, draggable between 0.55 and 0.94.
    static SheetRoute* showDateSettingsSheet(QWidget* context, SmoothDraggableSheet::Builder content);

    // What the feed shows now, in order (the loading state shows none).
    QList<HomeFeedSection> shownSections() const { return m_shownOrder; }
    QWidget* sectionWidget(HomeFeedSection section) const;
    bool isDashboard() const { return m_dashboard != nullptr; }
    bool isShowingProgress() const;
    bool promptsDone() const { return m_promptsDone; }
    std::optional<bool> lastBrightness() const { return m_lastBrightness; }
    QString cityLabel() const;
    SliverScrollPage* page() const { return m_page; }

    // Whether a section is in the feed today: not hidden, has content, and
    // Ramadan only in the (corrected) Hijri month 9.
    static bool ramadanShown(const QDateTime& now, int hijriCorrection);

    void checkNavBrightness(int retries = 0);

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void rebuildAll();
    // Header and sections built again in the current language and theme.
    void rebuildInCurrentLook();
    void rebuildFeed();
    void placeFeed();
    QWidget* buildSection(HomeFeedSection section);
    QWidget* buildHeader();
    void updateCityLabel();
    void openHomeFeedLayout();
    void onScroll();
    QCoro::Task<void> runPrompts();
    qreal laneWidth() const;

    Sections m_sections;
    PrayerTimesController* m_controller = nullptr;
    HomeLayoutController* m_layout = nullptr;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_progress = nullptr;
    SliverScrollPage* m_page = nullptr;
    QLabel* m_cityLabel = nullptr;
    QWidget* m_feed = nullptr;
    QVBoxLayout* m_feedColumn = nullptr;
    QWidget* m_banner = nullptr;
    class HomeDashboard* m_dashboard = nullptr;
    QMap<HomeFeedSection, QWidget*> m_sectionWidgets;  // wrapped, kept across rebuilds
    QList<HomeFeedSection> m_shownOrder;
    QPointer<QWidget> m_qibla;
    std::optional<bool> m_lastBrightness;
    QString m_language;   // the interface language the screen was built in
    bool m_dark = false;  // and the theme
    bool m_rebuildInLookPending = false;
    // Sections built while this is set keep still: the feed already entered
    // and only its look changes.
    bool m_restyling = false;
    bool m_brightnessPending = false;
    bool m_firstShow = true;
    bool m_promptsDone = false;
    bool m_usedDashboard = false;
    std::vector<Subscription> m_subscriptions;
};
