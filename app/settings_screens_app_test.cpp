/*
 * Drives the whole window with clicks and key presses and checks that a change made on one
 * settings screen is seen on the others. Both tests store the first-run flags, build the window,
 * wait until the settings are ready and the router has landed on /home, then walk from /settings
 * into a subpage and back. Rows are found by their Arabic titles and pills by their feature id, so
 * a lookup depends on the language in force and on the page the router currently shows. Fixed
 * pumps give the event loop time after a navigation, and waitFor covers results that arrive later.
 */
#include "app/sabelune_app.h"
#include "core/services/appearance_settings.h"
#include "app/router.h"
#include "app/test_support/app_scope.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/settings_controller.h"
#include "ui/widgets/new_badge.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "testing/fake_clock.h"

#include "ui/widgets/settings/settings_group.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

// Goes on after a match, so the last row that is not hidden wins when several share a title. Only
// the row and its direct parent are asked whether they are hidden; a row scrolled out of view is
// still found. Returns null when nothing matches.
SettingsRow* rowTitled(QWidget* page, const QString& title) {
    SettingsRow* found = nullptr;
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->title() == title && !row->isHidden() && !row->parentWidget()->isHidden()) found = row;
    return found;
}

// ASSERT_NE leaves only this helper: a missing row marks the test as failed, but the caller
// carries on with its next line.
void clickRow(SettingsRow* row) {
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
}

// The window of a returning user, who has seen the first-run flow and the
// home tour.
std::unique_ptr<SabeluneApp> returningUsersApp(AppScope& scope) {
    // Both flags are stored before the window is constructed, so they are there whenever start-up
    // reads them.
    scope.prefs.setBool(QStringLiteral("onboarding_complete"), true);
    scope.prefs.setInt(QStringLiteral("guide_seen.home"), 1);
    auto app = std::make_unique<SabeluneApp>();
    app->resize(900, 800);
    app->show();
    OverlayHost::attach(app.get());
    return app;
}

}  // namespace

// The screens as the program shows them: reached from the hub, and a theme
// or digits choice made on them reaching every visible page and the sheets
// over them.
TEST(SettingsScreensApp, ChoicesMadeOnTheScreensReachEveryVisiblePage) {
    // Declared before the window, so that it also outlives it when an ASSERT leaves the test
    // early.
    AppScope scope;
    auto app = returningUsersApp(scope);
    auto& settings = Registry::instance().find<SettingsController>();
    ASSERT_TRUE(AppScope::waitFor([&] { return settings.isReady(); }, 4000));
    auto& look = Registry::instance().find<AppearanceSettings>();
    // Starting from light makes the later choice of dark a real change, and gives the OLED row its
    // disabled state to leave.
    look.setThemeMode(QStringLiteral("light"));
    AppScope::pump(50);

    Router& router = app->router();
    ASSERT_TRUE(AppScope::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 8000));
    router.push(QStringLiteral("/settings"));
    AppScope::pump(400);
    clickRow(rowTitled(router.currentPage(), QStringLiteral("المظهر")));
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/appearance"));
    QWidget* appearance = router.currentPage();
    auto* oled = rowTitled(appearance, QStringLiteral("وضع OLED"));
    ASSERT_NE(oled, nullptr);
    EXPECT_FALSE(oled->isRowEnabled());

    // The daily change of scene speaks of the drawn scenes the option offers,
    // and is switched off, saying why, under the plain colour.
    const auto rotation = [appearance] { return rowTitled(appearance, QStringLiteral("صورة جديدة كل يوم")); };
    // Gathers the footers of all groups not hidden, so the check does not depend on which group
    // carries the explanation. Groups without a footer are skipped.
    const auto rotationFooter = [appearance] {
        QStringList footers;
        for (auto* group : appearance->findChildren<SettingsGroup*>())
            if (group->footerText() && !group->isHidden()) footers << group->footerText()->text();
        return footers;
    };
    const QString needsScenes = QStringLiteral("يُفعَّل عند اختيار «مشاهد مرسومة».");
    ASSERT_NE(rotation(), nullptr);
    ASSERT_NE(rotation()->subtitleText(), nullptr);
    // Only the subtitle is held to this, as the row's own title contains the same letters.
    EXPECT_FALSE(rotation()->subtitleText()->text().contains(QStringLiteral("صور")))
        << rotation()->subtitleText()->text().toStdString();
    // The plain colour comes first and expects a disabled row with the footer present; the drawn
    // scenes then expect the reverse. The row is looked up again after each click, so a rebuilt
    // page does not leave a stale pointer.
    for (const auto& [option, enabled] : {std::pair{"لون هادئ", false}, std::pair{"مشاهد مرسومة", true}}) {
        clickRow(rowTitled(appearance, QString::fromUtf8(option)));
        AppScope::pump(200);
        ASSERT_NE(rotation(), nullptr) << option;
        EXPECT_EQ(rotation()->isRowEnabled(), enabled) << option;
        EXPECT_EQ(rotationFooter().contains(needsScenes), !enabled) << option;
    }

    // A sheet over the page follows the theme chosen under it.
    QPointer<QWidget> sheetContent;
    AdaptiveSheetOptions options;
    options.builder = [&sheetContent](QWidget*) -> QWidget* {
        sheetContent = new QWidget;
        return sheetContent.data();
    };
    SheetRoute* sheet = openAdaptiveSheet(appearance, 0.5, std::move(options));
    AppScope::pump(600);
    ASSERT_NE(sheet, nullptr);
    // The click is sent straight to the row widget, so the sheet lying over the page does not
    // catch it.
    clickRow(rowTitled(appearance, QStringLiteral("داكن")));
    AppScope::pump(200);
    // The choice is followed from the stored value to the window, the page, a row on it and the
    // sheet's content.
    EXPECT_EQ(look.themeMode.value(), QStringLiteral("dark"));
    EXPECT_TRUE(app->darkInForce());
    EXPECT_TRUE(AppTheme::of(appearance).dark);
    oled = rowTitled(appearance, QStringLiteral("وضع OLED"));
    ASSERT_NE(oled, nullptr);
    EXPECT_TRUE(oled->isRowEnabled());
    EXPECT_TRUE(AppTheme::of(oled).dark);
    ASSERT_FALSE(sheetContent.isNull());
    EXPECT_TRUE(AppTheme::of(sheetContent).dark);
    // The sheet has to be gone before Esc is sent, so that the key closes the page and not the
    // sheet.
    sheet->close();
    AppScope::pump(700);

    // Esc goes back to the hub; its appearance summary already says so.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : appearance, Qt::Key_Escape);
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings"));
    auto* appearanceRow = rowTitled(router.currentPage(), QStringLiteral("المظهر"));
    ASSERT_NE(appearanceRow, nullptr);
    ASSERT_NE(appearanceRow->valueText(), nullptr);
    // Only the beginning is compared, which leaves room for more in the summary after the theme's
    // name.
    EXPECT_TRUE(appearanceRow->valueText()->text().startsWith(QStringLiteral("داكن")));

    // Digits chosen on the language page show on the hub underneath.
    clickRow(rowTitled(router.currentPage(), QStringLiteral("اللغة، الأرقام والوقت")));
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/language"));
    QWidget* language = router.currentPage();
    clickRow(rowTitled(language, QStringLiteral("١٢٣٤٥٦٧٨٩٠")));
    AppScope::pump(200);
    EXPECT_TRUE(look.useEasternNumerals.value());
    // An interface language change retitles the page in place.
    AppLanguage::adopt(QLocale(QLocale::English));
    AppScope::pump(100);
    auto* page = language->findChild<SettingsPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleText()->text(), QStringLiteral("Language, numerals and time"));
    EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
    // Arabic has to be back before the hub is searched, because the title looked up below is
    // Arabic.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    AppScope::pump(100);
    router.pop();
    AppScope::pump(400);
    auto* languageRow = rowTitled(router.currentPage(), QStringLiteral("اللغة، الأرقام والوقت"));
    ASSERT_NE(languageRow, nullptr);
    EXPECT_EQ(languageRow->valueText()->text(), QStringLiteral("١٢٣٤"));
    app.reset();
}

namespace {

// Returns the first badge with this id whether it is visible or not, so callers check its state
// themselves.
NewBadge* badgeOf(QWidget* page, const QString& featureId) {
    for (auto* badge : page->findChildren<NewBadge*>())
        if (badge->featureId() == featureId) return badge;
    return nullptr;
}

}  // namespace

// The "new" pill of a settings row goes once its feature is used, on the
// screen where it was used and on the hub behind it, and stays gone.
TEST(SettingsScreensApp, TheNewPillGoesOnceItsFeatureIsUsed) {
    // The clock is fixed before the window is built, so start-up already runs under this date.
    FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    AppScope scope;
    auto app = returningUsersApp(scope);
    auto& settings = Registry::instance().find<SettingsController>();
    ASSERT_TRUE(AppScope::waitFor([&] { return settings.isReady(); }, 4000));
    Router& router = app->router();
    ASSERT_TRUE(AppScope::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 8000));

    router.push(QStringLiteral("/settings"));
    AppScope::pump(400);
    QWidget* hub = router.currentPage();
    ASSERT_TRUE(AppScope::waitFor(
        [&] {
            auto* badge = badgeOf(hub, QStringLiteral("prayer.firstFajr"));
            return badge && badge->isShown() && badge->isVisible();
        },
        4000));
    clickRow(rowTitled(hub, QStringLiteral("وقت الأذان")));
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/notifications/on-athan"));
    QWidget* onAthan = router.currentPage();
    ASSERT_NE(badgeOf(onAthan, QStringLiteral("prayer.firstFajr")), nullptr);
    // The value is optional, so an unset setting counts as a state of its own and a change from
    // unset to true or false ends the wait.
    const std::optional<bool> before = Registry::instance().find<PrayerAlertSettings>().firstFajrEnabled.value();
    clickRow(rowTitled(onAthan, QStringLiteral("الأذان الأول للفجر")));
    ASSERT_TRUE(AppScope::waitFor(
        [&] { return Registry::instance().find<PrayerAlertSettings>().firstFajrEnabled.value() != before; }, 4000));
    ASSERT_TRUE(AppScope::waitFor(
        [&] {
            // Searched anew on each attempt. A badge that was removed and one that is still there
            // but no longer shown both count as gone.
            auto* badge = badgeOf(router.currentPage(), QStringLiteral("prayer.firstFajr"));
            return !badge || !badge->isShown();
        },
        4000));
    router.pop();
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings"));
    auto* hubBadge = badgeOf(router.currentPage(), QStringLiteral("prayer.firstFajr"));
    ASSERT_NE(hubBadge, nullptr);
    EXPECT_FALSE(hubBadge->isShown());
    // isHidden tells that the badge itself was hidden, where isVisible would also be false because
    // of a hidden parent.
    EXPECT_TRUE(hubBadge->isHidden());
    // The other pill is untouched.
    auto* other = badgeOf(router.currentPage(), QStringLiteral("prayer.preFajrMinutes"));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isShown());
}
