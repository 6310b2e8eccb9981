/*
 * Drives the assembled program from a stored reminder time to the settings row, through the picker
 * sheet and back. The settings are written first, then the page is opened by its route, and the
 * widgets are found by object name and clicked as a user would. Each step that may finish later is
 * polled with a time limit.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"
#include "core/services/reminder_settings.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSpinBox>

namespace {

// Several rows may carry this name, so the first one not hidden within the page is taken; null
// when there is none, which lets callers poll.
SettingsRow* shownReminderTimeRow(QWidget* page) {
    for (auto* row : page->findChildren<SettingsRow*>(QStringLiteral("adhkarTimeRow")))
        if (row->isVisibleTo(page)) return row;
    return nullptr;
}

}  // namespace

// The morning reminder's time, with Eastern digits chosen: the row and the
// picker sheet it opens show the same digits, and the sheet's done sets the
// time the row then shows.
TEST(ReminderTimePickerApp, TheMorningReminderTimeIsPickedInASheetInTheChosenDigits) {
    AssembledApp app({.windowSize = {1280, 820}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.settings<AppearanceSettings>().setUseEasternNumerals(true);
    auto& reminders = app.settings<ReminderSettings>();
    // Each change is awaited before the page opens, so the row starts from 07:00.
    awaitTask(reminders.setAdhkarRemindersFollowPrayers(false), 5000);
    awaitTask(reminders.setMorningAdhkarTime(QStringLiteral("07:00")), 5000);
    awaitTask(reminders.setMorningAdhkarEnabled(true), 5000);
    ASSERT_TRUE(app.router().push(QStringLiteral("/settings/notifications/other")));
    QWidget* page = app.router().currentPage();
    SettingsRow* row = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (row = shownReminderTimeRow(page)) != nullptr; }, 5000));
    EXPECT_TRUE(row->valueText()->text().contains(QStringLiteral("٧:٠٠"))) << row->valueText()->text().toStdString();

    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    QWidget* picker = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (picker = app.window().findChild<QWidget*>(QStringLiteral("timePicker"))) != nullptr; }, 5000));
    auto* hour = picker->findChild<QSpinBox*>(QStringLiteral("timePickerHour"));
    auto* minute = picker->findChild<QSpinBox*>(QStringLiteral("timePickerMinute"));
    ASSERT_TRUE(hour && minute);
    // The spin boxes pad to two digits, so hour 7 reads ٠٧ here but may stand as ٧ in the row.
    EXPECT_EQ(hour->text(), QStringLiteral("٠٧"));
    EXPECT_EQ(minute->text(), QStringLiteral("٠٠"));
    EXPECT_EQ(picker->layoutDirection(), Qt::RightToLeft);
    AssembledApp::settleForShot(600);
    app.keep(QStringLiteral("reminder_time_picker"), QStringLiteral("morning_picker_ar_eastern"));
    // Fifteen single steps take the minute from 0 to 15.
    for (int i = 0; i < 15; ++i) minute->stepUp();
    auto* done = picker->findChild<QAbstractButton*>(QStringLiteral("timePickerDone"));
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
    // The stored time keeps Latin digits and the padded hour, whatever digits are shown.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return reminders.morningAdhkarTime.value() == QLatin1String("07:15"); }, 5000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Found afresh on each poll, so a row replaced after the change is not read through
            // the old pointer.
            row = shownReminderTimeRow(page);
            return row && row->valueText()->text().contains(QStringLiteral("٧:١٥"));
        },
        5000));
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}
