#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"

#include "ui/layout/adaptive_lane.h"
#include "core/notifications/alarm_service.h"
#include "core/notifications/notification_service.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/home/layout/home_feed_layout_panel.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/home/screen/home_dashboard.h"
#include "features/home/screen/staggered_entry.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/desktop_sidebar.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>

namespace {

constexpr const char* kShots = "assembled";

// The layout editor has no meta-object of its own, so it is told apart by
// its C++ type.
HomeFeedLayoutPanel* layoutPanelIn(QWidget& window) {
    for (QWidget* w : window.findChildren<QWidget*>())
        if (auto* panel = dynamic_cast<HomeFeedLayoutPanel*>(w)) return panel;
    return nullptr;
}

bool isDarkColour(const QColor& c) { return c.lightness() < 90; }

bool hasArabicLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

DesktopSidebarBrowser* sidebarBrowser(const AssembledApp& app) {
    DesktopSidebar* sidebar = app.shell() ? app.shell()->sidebar() : nullptr;
    return sidebar ? qobject_cast<DesktopSidebarBrowser*>(sidebar->browser()) : nullptr;
}

// What the expanded sidebar shows, but its collapse row: every row label,
// section header and line of the prayer card.
QStringList sidebarTexts(const AssembledApp& app) {
    QStringList out;
    DesktopSidebar* sidebar = app.shell()->sidebar();
    for (DesktopSidebarRow* row : sidebar->findChildren<DesktopSidebarRow*>())
        if (row != sidebar->toggleRow() && row->isVisible()) out << row->destination().label;
    for (QLabel* label : sidebar->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !sidebar->toggleRow()->isAncestorOf(label))
            out << label->text();
    if (DesktopSidebarBrowser* browser = sidebarBrowser(app)) {
        out << browser->prayers()->countdownText() << browser->prayers()->infoLine();
        for (const QString& row : browser->prayers()->rowTexts()) out << row.section(u' ', 0, 0);
    }
    return out;
}

QColor pixelAt(const QImage& shot, const QWidget& window, const QWidget* widget, QPoint local) {
    return shot.pixelColor(widget->mapTo(&window, local) * shot.devicePixelRatio());
}

// Start-up runs every step it has, names each one it lacks, and the steps
// after the first frame run only once the host reports it.
TEST(AssembledAppTest, StartUpRunsEveryStepOrNamesItAndReachesTheHomePage) {
    AssembledApp app;
    ASSERT_NE(app.root(), nullptr);
    for (const char* step : {"date-formatting data"})
        EXPECT_TRUE(app.logged(QStringLiteral("[startup] not in this build: ") + QLatin1String(step))) << step;
    for (const char* step : {"crash reporter", "account sync", "print labels", "recitation services"})
        EXPECT_FALSE(app.logged(QStringLiteral("[startup] not in this build: ") + QLatin1String(step))) << step;
    EXPECT_FALSE(AlarmService::isInitialized());

    app.firstFrame();
    EXPECT_TRUE(AlarmService::isInitialized());
    for (const char* step : {"account sync"})
        EXPECT_TRUE(app.logged(QStringLiteral("[startup] not in this build: ") + QLatin1String(step))) << step;
    for (const char* step : {"support warm-up", "note image prefetch"})
        EXPECT_FALSE(app.logged(QStringLiteral("[startup] not in this build: ") + QLatin1String(step))) << step;
    // The steps that are there are not named as missing.
    for (const char* step : {"settings store", "root application", "alarm service", "interface language"})
        EXPECT_FALSE(app.logged(QStringLiteral("[startup] not in this build: ") + QLatin1String(step))) << step;
    ASSERT_TRUE(app.untilHome()) << app.router().currentPath().toStdString();
    EXPECT_EQ(app.router().stackPaths(), QStringList{QStringLiteral("/home")});

    // Alt with an arrow in a right-to-left field goes to the line's edge in
    // the arrow's direction on screen: left is the text's end.
    auto* field = new QLineEdit(QStringLiteral("بسم الله"), app.home());
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(&app.window());
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    QTest::keyClick(field, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(field->cursorPosition(), 0);
}

// The notification upkeep of a first start cancels everything only when
// the prayer-times controller has loaded and no planning pass is writing.
TEST(AssembledAppTest, TheUpkeepCancelsOnlyWhileNoPlanningPassRuns) {
    AssembledApp app;
    struct Moment {
        bool ready;
        bool passRunning;
    };
    QList<Moment> cancels;
    app.whenLogged(QStringLiteral("[ReminderSettings] notification upkeep for build"), [&] {
        auto* prayer = Registry::instance().tryFind<PrayerTimesController>();
        cancels.append({prayer && prayer->isReady(), prayer && prayer->isScheduleInFlight()});
    });
    app.firstFrame();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return prefs::readString(app.scope.prefs, QStringLiteral("notification_schedule_build")).has_value(); },
        15000));
    ASSERT_FALSE(cancels.isEmpty()) << "the upkeep did not cancel";
    for (const Moment& m : cancels) {
        EXPECT_TRUE(m.ready);
        EXPECT_FALSE(m.passRunning);
    }
    // The re-planning after the cancel planned the prayer alerts again.
    EXPECT_TRUE(NotificationService::instance().hasPlanned());
}

// A wide window shows the dashboard across the lane, a narrow one a single
// column; in the dark theme sheets, toasts and tooltips are dark too.
TEST(AssembledAppTest, DashboardFillsTheLaneAndOverlaysFollowTheDarkTheme) {
    AssembledApp app({.windowSize = {1280, 820}});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    AssembledApp::pump(300);

    for (const int width : {1100, 1280, 1400}) {
        SCOPED_TRACE(width);
        app.resize(width, 820);
        auto* dashboard = app.home()->findChild<HomeDashboard*>();
        ASSERT_NE(dashboard, nullptr);
        const int lane = dashboard->parentWidget()->width() - 32;
        EXPECT_EQ(dashboard->width(), lane);
        EXPECT_GT(dashboard->width(), width / 2);
        EXPECT_EQ(dashboard->columns(), homeDashboardColumns(dashboard->width()));
        // Full-width cards span the dashboard; the cards of a run share it
        // in equal columns.
        QWidget* hero = app.home()->sectionWidget(HomeFeedSection::hero);
        QWidget* grid = app.home()->sectionWidget(HomeFeedSection::prayerGrid);
        ASSERT_TRUE(hero && grid);
        EXPECT_GE(hero->width(), lane - 2);
        const int columns = dashboard->columns();
        const int column = (lane - 12 * (columns - 1)) / columns;
        EXPECT_NEAR(grid->width(), column, 2);
    }
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_wide_light"));
    app.resize(700, 820);
    EXPECT_EQ(app.home()->findChild<HomeDashboard*>(), nullptr);
    EXPECT_FALSE(app.home()->isDashboard());
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_narrow_light"));

    app.resize(1280, 820);
    app.chooseTheme(QStringLiteral("dark"));
    EXPECT_TRUE(app.root()->darkInForce());
    EXPECT_TRUE(isDarkColour(app.window().palette().color(QPalette::Window)));
    EXPECT_TRUE(isDarkColour(QToolTip::palette().color(QPalette::ToolTipBase)));
    // Scrolled under the pinned header, the cards do not show through it.
    auto* bar = app.home()->page()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    AssembledApp::pump(900);  // the cards rebuilt in the dark theme have entered
    const QImage scrolled = app.shot(QString::fromLatin1(kShots), QStringLiteral("home_scrolled_dark"));
    const QColor page = AppTheme::of(app.home()).scaffoldBackground;
    // Across the title row and the toolbar's lower edge, away from the
    // buttons and the city name.
    const int w = app.home()->width();
    for (const int y : {28, 50}) {
        for (int x = 80; x < w / 2 - 140; x += 30) {
            for (const int at : {x, w - x}) {
                const QColor under = pixelAt(scrolled, app.window(), app.home(), QPoint(at, y));
                EXPECT_LE(std::abs(under.lightness() - page.lightness()), 3) << at << "," << y;
            }
        }
    }
    bar->setValue(0);
    AssembledApp::pump(50);

    // The layout sheet and its toast, opened as the user does.
    ASSERT_TRUE(app.click(QStringLiteral("home.layout")));
    HomeFeedLayoutPanel* panel = layoutPanelIn(app.window());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return panel->isVisible() && panel->mapTo(&app.window(), QPoint()).y() < 400; }, 3000));
    AssembledApp::pump(400);
    QImage shot = app.shot(QString::fromLatin1(kShots), QStringLiteral("layout_sheet_dark"));
    EXPECT_TRUE(isDarkColour(pixelAt(shot, app.window(), panel, QPoint(4, 4))))
        << pixelAt(shot, app.window(), panel, QPoint(4, 4)).name().toStdString();
    // The visible count is what the home page shows.
    auto* visible = panel->findChild<QWidget*>(QStringLiteral("visiblePill"));
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->accessibleName(),
              QString::number(app.home()->shownSections().size()) + QStringLiteral(" ظاهرة"));

    QAbstractButton* reset = nullptr;
    for (auto* b : panel->findChildren<QAbstractButton*>())
        if (b->accessibleName() == QStringLiteral("إعادة الترتيب الافتراضي")) reset = b;
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton, {}, reset->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([] { return AppToast::current() && AppToast::current()->isMounted(); }, 3000));
    QWidget* toast = AppToast::current()->widget();
    EXPECT_EQ(toast->accessibleName(), QStringLiteral("تمت إعادة الترتيب والظهور الافتراضي"));
    EXPECT_EQ(toast->window(), &app.window());
    AssembledApp::pump(350);
    shot = app.shot(QString::fromLatin1(kShots), QStringLiteral("layout_reset_toast_dark"));
    EXPECT_TRUE(AppTheme::of(toast).dark);
}

// A language switch reaches the pages on screen, the direction, and every
// planned notification text.
TEST(AssembledAppTest, ALanguageSwitchRebuildsThePagesAndThePlannedTexts) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(AssembledApp::waitFor([] { return !NotificationService::instance().adhanCopies().isEmpty(); }, 15000));
    const auto arabicTitles = NotificationService::instance().adhanCopies();

    app.chooseLanguage(QLocale(QLocale::English));
    EXPECT_EQ(app.root()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(app.home()->layoutDirection(), Qt::LeftToRight);
    ASSERT_NE(app.shell()->sidebar(), nullptr);
    EXPECT_EQ(app.shell()->sidebar()->destinationRows()[0]->destination().label, QStringLiteral("Home"));
    auto* layoutButton = app.window().findChild<QWidget*>(QStringLiteral("home.layout"));
    ASSERT_NE(layoutButton, nullptr);
    EXPECT_EQ(layoutButton->accessibleName(), QStringLiteral("Home layout"));
    // The planning pass ran again with the English strings.
    const auto englishTitles = NotificationService::instance().adhanCopies();
    ASSERT_FALSE(englishTitles.isEmpty());
    EXPECT_NE(englishTitles.first().title, arabicTitles.first().title);
    EXPECT_FALSE(englishTitles.first().title.contains(QChar(0x0627)))  // no Arabic alif
        << englishTitles.first().title.toStdString();
    // Every interface text of the sidebar and the header's city follow; only
    // the collapse row keeps its Arabic label in every language.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sidebarBrowser(app) != nullptr; }, 3000));
    const QStringList sidebar = sidebarTexts(app);
    ASSERT_GE(sidebar.size(), 20) << sidebar.join(u'|').toStdString();
    for (const QString& text : sidebar) EXPECT_FALSE(hasArabicLetter(text)) << text.toStdString();
    for (const char* expected : {"Prayer", "Tools", "Qibla", "Fajr", "Sunrise", "Isha"})
        EXPECT_TRUE(sidebar.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(sidebarBrowser(app)->prayers()->infoLine().startsWith(QStringLiteral("Tripoli")))
        << sidebarBrowser(app)->prayers()->infoLine().toStdString();
    EXPECT_TRUE(sidebarBrowser(app)->prayers()->countdownText().startsWith(QStringLiteral("Until ")));
    EXPECT_EQ(app.home()->cityLabel(), QStringLiteral("Tripoli"));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_wide_english"));

    app.chooseLanguage(QLocale(QLocale::Arabic));
    EXPECT_EQ(app.home()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(app.shell()->sidebar()->destinationRows()[0]->destination().label, QStringLiteral("الرئيسية"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sidebarBrowser(app) != nullptr; }, 3000));
    EXPECT_TRUE(sidebarTexts(app).contains(QStringLiteral("أدوات")));
    EXPECT_EQ(app.home()->cityLabel(), QStringLiteral("طرابلس"));
}

// The sections enter once when home appears; a new theme or language
// restyles them where they stand.
TEST(AssembledAppTest, TheEntranceDoesNotReplayOnARestyle) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    const auto entries = [&] { return app.home()->findChildren<StaggeredEntry*>(); };
    const auto allSettled = [&] {
        const auto list = entries();
        return !list.isEmpty() && std::all_of(list.begin(), list.end(), [](auto* e) { return e->isSettled(); });
    };
    ASSERT_TRUE(AssembledApp::waitFor(allSettled, 5000));

    for (const auto& restyle : std::initializer_list<std::function<void()>>{
             [&] { app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("dark")); },
             [&] { app.chooseLanguage(QLocale(QLocale::English)); }}) {
        QPointer<QWidget> hero = app.home()->sectionWidget(HomeFeedSection::hero);
        restyle();
        // The sections are built again in the new look...
        ASSERT_TRUE(AssembledApp::waitFor([&] { return hero.isNull() && !entries().isEmpty(); }, 3000));
        // ...and stand still at once.
        for (StaggeredEntry* e : entries()) EXPECT_TRUE(e->isSettled()) << e->value();
    }
}

}  // namespace
