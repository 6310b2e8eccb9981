#include "app/doziv_app.h"
#include "app/router.h"
#include "app/startup_steps.h"
#include "app/test_support/app_scope.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/adjustments/prayer_offset_sheet.h"
#include "features/prayer_times/adjustments/prayer_times_settings_screens.h"
#include "features/prayer_times/city_picker/city_picker_parts.h"
#include "features/prayer_times/city_picker/city_picker_screen.h"
#include "features/settings/blocks/settings_row.h"
#include "features/shell/shell_screen.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/engine/engine.h"
#include "testing/await_task.h"
#include "testing/zone_scope.h"

#include <QAbstractScrollArea>

#include "core/widgets/sheets/smooth_draggable_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 8000) { return AppScope::waitFor(done, ms); }

// The program as the host starts it: the header's city opens the picker,
// a city chosen there changes the home screen's times, a long press on a
// prayer opens its offset sheet, and the prayer-times pages are reachable.
TEST(PrayerScreensInTheProgram, CityPickerOffsetSheetAndCorrectionPages) {
    ZoneScope zone("UTC");
    AppScope scope;
    scope.prefs.setBool(QStringLiteral("onboarding_complete"), true);
    MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    ASSERT_FALSE(data.isEmpty());
    AssetBundle::setRootFolder(data);
    {
        HostEngine engine(EngineProject{data + QStringLiteral("/assets"), QString(), {}});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        engine.onRootWidget([layout](QWidget* root) { layout->addWidget(root); });
        window.resize(1200, 900);
        window.show();
        StartupSteps steps = desktopStartupSteps(engine);
        steps.installAppPaths = [] {};
        testing_support::Running<void> startUp(runStartup(steps));
        startUp.wait(10000);
        auto* app = window.findChild<DozivApp*>();
        ASSERT_NE(app, nullptr);
        Router& router = app->router();
        ASSERT_TRUE(waitFor([&] { return qobject_cast<ShellScreen*>(router.currentPage()) != nullptr; }));
        auto* home = router.currentPage()->findChild<HomeScreen*>();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(waitFor([&] {
            auto* grid = home->findChild<PrayerGridCard*>();
            return grid && grid->cellText(PrayerName::fajr) && home->findChild<QWidget*>(QStringLiteral("cityRow"));
        }));
        auto* grid = home->findChild<PrayerGridCard*>();
        const QString fajrBefore = grid->cellText(PrayerName::fajr)->time;

        // The header's city opens the picker.
        QWidget* cityRow = home->findChild<QWidget*>(QStringLiteral("cityRow"));
        QTest::mouseClick(cityRow, Qt::LeftButton, {}, cityRow->rect().center());
        ASSERT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/city-picker"); }));
        auto* picker = qobject_cast<CityPickerScreen*>(router.currentPage());
        ASSERT_NE(picker, nullptr);

        // A city found by typing its name, chosen with a click.
        picker->modeCard(CitySelectionMode::internationalManual)->press();
        picker->intlField()->setFocus();
        QTest::keyClicks(picker->intlField(), QStringLiteral("Jakarta"));
        city_picker::PressableCard* jakarta = nullptr;
        ASSERT_TRUE(waitFor([&] {
            jakarta = picker->findChild<city_picker::PressableCard*>(QStringLiteral("city:ID.JAKARTA"));
            return jakarta != nullptr;
        }));
        QTest::mouseClick(jakarta, Qt::LeftButton, {}, jakarta->rect().center());
        ASSERT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/home"); }));
        ASSERT_TRUE(waitFor([&] {
            auto* g = home->findChild<PrayerGridCard*>();
            return g && g->cellText(PrayerName::fajr) && g->cellText(PrayerName::fajr)->time != fajrBefore;
        })) << "fajr stayed " << fajrBefore.toStdString();
        EXPECT_EQ(scope.prefs.getString(QStringLiteral("selected_city_code")).value_or(QString()),
                  QStringLiteral("ID.JAKARTA"));

        // A long press on a prayer opens its offset sheet.
        grid = home->findChild<PrayerGridCard*>();
        auto* cell = grid->findChild<QWidget*>(QStringLiteral("cell.asr"));
        ASSERT_NE(cell, nullptr);
        QWidget* card = cell->parentWidget();
        while (card && !card->inherits("HomeCard")) card = card->parentWidget();
        ASSERT_NE(card, nullptr);
        const QPoint inCard = cell->mapTo(card, cell->rect().center());
        // What the press-and-hold timer runs once it fires.
        grid->longPressAt(inCard);
        ASSERT_TRUE(waitFor([&] { return window.findChild<PrayerOffsetPanel*>() != nullptr; }, 3000));
        EXPECT_EQ(window.findChild<PrayerOffsetPanel*>()->prayer(), PrayerName::asr);
        auto* sheet = window.findChild<SheetRoute*>();
        ASSERT_NE(sheet, nullptr);
        sheet->close();
        AppScope::pump(600);

        // The prayer-times page leads to the manual page; Esc goes back.
        router.push(QStringLiteral("/settings/prayer-times"));
        AppScope::pump(50);
        auto* times = qobject_cast<SettingsPrayerTimesScreen*>(router.currentPage());
        ASSERT_NE(times, nullptr);
        times->findChild<SettingsRow*>(QStringLiteral("manualCorrectionRow"))->activate();
        ASSERT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/settings/prayer-times/manual"); }));
        ASSERT_NE(qobject_cast<SettingsManualCorrectionScreen*>(router.currentPage()), nullptr);
        AppScope::pump(400);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : router.currentPage();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/settings/prayer-times"); }, 2000));
        delete app;
    }
    AssetBundle::setRootFolder(QString());
    MpvAudioPlayer::setAudioOutput(QString());
}

}  // namespace
