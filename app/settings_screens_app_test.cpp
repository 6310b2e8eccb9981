#include "app/doziv_app.h"
#include "app/router.h"
#include "app/test_support/app_scope.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/theme/app_theme.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/settings/blocks/settings_page.h"
#include "features/settings/blocks/settings_row.h"
#include "features/settings/blocks/settings_text.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

SettingsRow* rowTitled(QWidget* page, const QString& title) {
    SettingsRow* found = nullptr;
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->title() == title && !row->isHidden() && !row->parentWidget()->isHidden()) found = row;
    return found;
}

void clickRow(SettingsRow* row) {
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
}

}  // namespace

// The screens as the program shows them: reached from the hub, and a theme
// or digits choice made on them reaching every visible page and the sheets
// over them.
TEST(SettingsScreensApp, ChoicesMadeOnTheScreensReachEveryVisiblePage) {
    AppScope scope;
    scope.prefs.setBool(QStringLiteral("onboarding_complete"), true);
    // A returning user: the home tour was seen.
    scope.prefs.setInt(QStringLiteral("guide_seen.home"), 1);
    auto app = std::make_unique<DozivApp>();
    app->resize(900, 800);
    app->show();
    OverlayHost::attach(app.get());
    auto& settings = Registry::instance().find<SettingsController>();
    ASSERT_TRUE(AppScope::waitFor([&] { return settings.isReady(); }, 4000));
    settings.setThemeMode(QStringLiteral("light"));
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
    clickRow(rowTitled(appearance, QStringLiteral("داكن")));
    AppScope::pump(200);
    EXPECT_EQ(settings.themeMode.value(), QStringLiteral("dark"));
    EXPECT_TRUE(app->darkInForce());
    EXPECT_TRUE(AppTheme::of(appearance).dark);
    oled = rowTitled(appearance, QStringLiteral("وضع OLED"));
    ASSERT_NE(oled, nullptr);
    EXPECT_TRUE(oled->isRowEnabled());
    EXPECT_TRUE(AppTheme::of(oled).dark);
    ASSERT_FALSE(sheetContent.isNull());
    EXPECT_TRUE(AppTheme::of(sheetContent).dark);
    sheet->close();
    AppScope::pump(700);

    // Esc goes back to the hub; its appearance summary already says so.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : appearance, Qt::Key_Escape);
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings"));
    auto* appearanceRow = rowTitled(router.currentPage(), QStringLiteral("المظهر"));
    ASSERT_NE(appearanceRow, nullptr);
    ASSERT_NE(appearanceRow->valueText(), nullptr);
    EXPECT_TRUE(appearanceRow->valueText()->text().startsWith(QStringLiteral("داكن")));

    // Digits chosen on the language page show on the hub underneath.
    clickRow(rowTitled(router.currentPage(), QStringLiteral("اللغة، الأرقام والوقت")));
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/language"));
    QWidget* language = router.currentPage();
    clickRow(rowTitled(language, QStringLiteral("١٢٣٤٥٦٧٨٩٠")));
    AppScope::pump(200);
    EXPECT_TRUE(settings.useEasternNumerals.value());
    // An interface language change retitles the page in place.
    AppLanguage::adopt(QLocale(QLocale::English));
    AppScope::pump(100);
    auto* page = language->findChild<SettingsPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleText()->text(), QStringLiteral("Language, numerals and time"));
    EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight);
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    AppScope::pump(100);
    router.pop();
    AppScope::pump(400);
    auto* languageRow = rowTitled(router.currentPage(), QStringLiteral("اللغة، الأرقام والوقت"));
    ASSERT_NE(languageRow, nullptr);
    EXPECT_EQ(languageRow->valueText()->text(), QStringLiteral("١٢٣٤"));
    app.reset();
}
