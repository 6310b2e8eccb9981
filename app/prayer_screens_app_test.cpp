#include "app/test_support/assembled_app.h"

#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/prayer_times/adjustments/prayer_offset_sheet.h"
#include "features/prayer_times/adjustments/prayer_times_settings_screens.h"
#include "features/prayer_times/city_picker/city_picker_parts.h"
#include "features/prayer_times/city_picker/city_picker_screen.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 8000) { return AssembledApp::waitFor(done, ms); }

// The program as the host starts it: the header's city opens the picker,
// a city chosen there changes the home screen's times, a long press on a
// prayer opens its offset sheet, and the prayer-times pages are reachable.
TEST(PrayerScreensInTheProgram, CityPickerOffsetSheetAndCorrectionPages) {
    AssembledApp program({.windowSize = {1200, 900}});
    program.firstFrame();
    ASSERT_TRUE(program.untilHome());
    QWidget& window = program.window();
    Router& router = program.router();
    AppScope& scope = program.scope;
    {
        HomeScreen* home = program.home();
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
        if (kept_renders::enabled()) AssembledApp::pump(400);  // the page's fade
        program.keep(QStringLiteral("prayer_screens"), QStringLiteral("city_picker_opened"));

        // A city found by typing its name, chosen with a click.
        picker->modeCard(CitySelectionMode::internationalManual)->press();
        picker->intlField()->setFocus();
        QTest::keyClicks(picker->intlField(), QStringLiteral("Jakarta"));
        city_picker::PressableCard* jakarta = nullptr;
        ASSERT_TRUE(waitFor([&] {
            jakarta = picker->findChild<city_picker::PressableCard*>(QStringLiteral("city:ID.JAKARTA"));
            return jakarta != nullptr;
        }));
        program.keep(QStringLiteral("prayer_screens"), QStringLiteral("city_picker_international"));
        QTest::mouseClick(jakarta, Qt::LeftButton, {}, jakarta->rect().center());
        ASSERT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/home"); }));
        ASSERT_TRUE(waitFor([&] {
            auto* g = home->findChild<PrayerGridCard*>();
            return g && g->cellText(PrayerName::fajr) && g->cellText(PrayerName::fajr)->time != fajrBefore;
        })) << "fajr stayed "
            << fajrBefore.toStdString();
        EXPECT_EQ(prefs::readString(scope.prefs, QStringLiteral("selected_city_code")).value_or(QString()),
                  QStringLiteral("ID.JAKARTA"));

        // A press held on a prayer's time opens its offset sheet, and its
        // release is no tap: the month's sheet stays shut.
        // The new city's times rebuild the grid more than once; press the
        // grid that stays, once its cells are laid out.
        AssembledApp::pump(500);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        grid = home->findChild<PrayerGridCard*>();
        auto* cell = grid->findChild<QWidget*>(QStringLiteral("cell.asr"));
        ASSERT_NE(cell, nullptr);
        auto* time = cell->findChild<QWidget*>(QStringLiteral("time"));
        ASSERT_NE(time, nullptr);
        ASSERT_TRUE(time->isVisible());
        // Held until the sheet opens (a loaded machine can run the press
        // timer late), then released.
        QTest::mousePress(time, Qt::LeftButton, {}, time->rect().center());
        AssembledApp::pump(PrayerGridCard::kLongPressMs);
        ASSERT_TRUE(waitFor([&] { return window.findChild<PrayerOffsetPanel*>() != nullptr; }, 15000));
        QTest::mouseRelease(time, Qt::LeftButton, {}, time->rect().center());
        AssembledApp::pump(100);
        EXPECT_EQ(window.findChildren<SheetRoute*>().size(), 1) << "the release also opened the month's sheet";
        EXPECT_EQ(window.findChild<PrayerOffsetPanel*>()->prayer(), PrayerName::asr);
        if (kept_renders::enabled()) AssembledApp::pump(600);  // the sheet's rise
        program.keep(QStringLiteral("prayer_screens"), QStringLiteral("offset_sheet"));
        auto* sheet = window.findChild<SheetRoute*>();
        ASSERT_NE(sheet, nullptr);
        sheet->close();
        AssembledApp::pump(600);

        // The prayer-times page leads to the manual page; Esc goes back.
        router.push(QStringLiteral("/settings/prayer-times"));
        AssembledApp::pump(50);
        auto* times = qobject_cast<SettingsPrayerTimesScreen*>(router.currentPage());
        ASSERT_NE(times, nullptr);
        times->findChild<SettingsRow*>(QStringLiteral("manualCorrectionRow"))->activate();
        ASSERT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/settings/prayer-times/manual"); }));
        ASSERT_NE(qobject_cast<SettingsManualCorrectionScreen*>(router.currentPage()), nullptr);
        AssembledApp::pump(400);
        program.keep(QStringLiteral("prayer_screens"), QStringLiteral("manual_correction"));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : router.currentPage();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return router.currentPath() == QLatin1String("/settings/prayer-times"); }, 2000));
    }
}

}  // namespace
