/*
 * Takes the application's root widget through its start, its theme and language changes and its
 * text scaling. Preferences that matter are set before the root is built, because its constructor
 * binds the services and pushes "/" before it returns. The splash moves on later, in the event
 * loop, so the tests wait for a route instead of reading it at once. Settings and language changes
 * also need the loop to run, while a new text scale is in force when its setter returns.
 */
#include "app/sabelune_app.h"
#include "core/services/appearance_settings.h"
#include "app/router.h"
#include "app/test_support/app_scope.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/shell_screen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace {

// Leaves the root unbuilt, so that a test can fill the preferences before the constructor runs.
class SabeluneAppTest : public ::testing::Test {
protected:
    // The root goes while the scope still stands, because its destructor looks itself and its
    // navigator up in the registry to remove them.
    void TearDown() override { app.reset(); }
    static void pump(int ms) { AppScope::pump(ms); }
    static bool waitFor(const std::function<bool()>& done, int limitMs) { return AppScope::waitFor(done, limitMs); }

    AppScope scope;
    Preferences* prefs = &scope.prefs;
    std::unique_ptr<SabeluneApp> app;
};

TEST_F(SabeluneAppTest, StartsOnTheSplashAndReachesHomeAfterOnboarding) {
    // With this set the splash goes on to "/home"; without it, as in the next test, to
    // "/onboarding".
    prefs->setBool(QStringLiteral("onboarding_complete"), true);
    app = std::make_unique<SabeluneApp>();
    app->resize(800, 600);
    app->show();
    EXPECT_EQ(app->router().currentPath(), QStringLiteral("/"));
    EXPECT_EQ(app->layoutDirection(), Qt::RightToLeft);
    // The binding ran before the first route: the controller the splash waits
    // for is registered, the home layout too, the repository only lazily.
    EXPECT_TRUE(Registry::instance().isRegistered<PrayerTimesController>());
    EXPECT_TRUE(Registry::instance().isRegistered<HomeLayoutController>());
    EXPECT_TRUE(Registry::instance().isRegistered<PrayerTimesRepository>());

    ASSERT_TRUE(waitFor([&] { return app->router().currentPath() == QLatin1String("/home"); }, 8000));
    // A stack of one shows that the splash was replaced and not covered, so there is nothing to
    // pop back to.
    EXPECT_EQ(app->router().stackPaths(), QStringList{QStringLiteral("/home")});
    auto* shell = qobject_cast<ShellScreen*>(app->router().currentPage());
    ASSERT_NE(shell, nullptr);
    // Its first page is the home screen with the date card put in.
    auto* home = qobject_cast<HomeScreen*>(shell->page(0));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitFor([&] { return home->shownSections().contains(HomeFeedSection::dateRow); }, 8000));
    EXPECT_TRUE(home->shownSections().contains(HomeFeedSection::prayerGrid));

    // The shell opens its routes on the application's navigator.
    QTest::keyClick(shell, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(app->router().stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/settings")}));
}

TEST_F(SabeluneAppTest, FirstLaunchOpensOnboarding) {
    app = std::make_unique<SabeluneApp>();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->router().currentPath() == QLatin1String("/onboarding"); }, 4000));
}

TEST_F(SabeluneAppTest, SettingsAndLanguageRebuildTheRootInPlace) {
    app = std::make_unique<SabeluneApp>();
    auto& settings = Registry::instance().find<SettingsController>();
    ASSERT_TRUE(waitFor([&] { return settings.isReady(); }, 4000));
    auto& appearance = Registry::instance().find<AppearanceSettings>();
    // The splash replaces every route once it is done; push after that.
    ASSERT_TRUE(waitFor([&] { return app->router().currentPath() == QLatin1String("/onboarding"); }, 4000));
    app->router().push(QStringLiteral("/settings"));

    appearance.setThemeMode(QStringLiteral("dark"));
    appearance.setDarkOled(false);
    // A change only schedules a rebuild on a zero timer, and changes made before it fires share
    // that one rebuild. Without a turn of the loop the checks would read the old theme.
    pump(50);
    EXPECT_TRUE(app->darkInForce());
    // Asks the open page and not the root, to show that the theme reaches a page built before the
    // change.
    EXPECT_TRUE(AppTheme::of(app->router().currentPage()).dark);
    EXPECT_FALSE(AppColors::trueBlack());
    appearance.setDarkOled(true);
    pump(50);
    EXPECT_TRUE(AppColors::trueBlack());

    appearance.setThemeMode(QStringLiteral("light"));
    pump(50);
    EXPECT_FALSE(app->darkInForce());
    EXPECT_FALSE(AppTheme::of(app->router().currentPage()).dark);

    AppLanguage::adopt(QLocale(QLocale::English));
    pump(50);
    EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    pump(50);
    EXPECT_EQ(app->layoutDirection(), Qt::RightToLeft);
    // The navigation stack survives every rebuild.
    EXPECT_EQ(app->router().currentPath(), QStringLiteral("/settings"));
}

TEST_F(SabeluneAppTest, TextScaleIsCappedAt1Point3) {
    struct Case {
        double system, expected;
    };
    // 2.0 is cut to 1.3, 1.3 sits exactly on the cap, and 0.85 passes unchanged because there is
    // no lower limit.
    for (const Case c : {Case{2.0, 1.3}, Case{1.3, 1.3}, Case{1.0, 1.0}, Case{0.85, 0.85}}) {
        EXPECT_DOUBLE_EQ(SabeluneApp::cappedTextScale(c.system), c.expected) << c.system;
    }
    // The theme sizes its text in pixels or points; either is scaled.
    auto size = [](const QFont& f) { return f.pixelSize() > 0 ? qreal(f.pixelSize()) : f.pointSizeF(); };
    app = std::make_unique<SabeluneApp>();
    const qreal normal = size(app->font());
    ASSERT_GT(normal, 0);
    app->setSystemTextScale(2.0);
    // The half unit of tolerance covers pixel sizes, which are rounded to whole numbers: 14 pixels
    // at 1.3 give 18.2, set as 18.
    EXPECT_NEAR(size(app->font()), normal * 1.3, 0.5);
    app->setSystemTextScale(2.0);  // applying again does not compound
    EXPECT_NEAR(size(app->font()), normal * 1.3, 0.5);
    app->setSystemTextScale(0.8);
    // Measured against the first size, not the enlarged one: from 14 the aim is 11.2, where
    // scaling the capped 18.2 again would give 14.56.
    EXPECT_NEAR(size(app->font()), normal * 0.8, 0.5);
}

}  // namespace
