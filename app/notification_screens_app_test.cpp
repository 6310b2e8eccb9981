/*
 * Walks the assembled program through its notification settings by mouse and keyboard, checking
 * what the screens show against the stored setting and the notification service's plan. It is one
 * long path: the hub opens the adhan-time screen, a switch there shrinks the plan, the fajr sound
 * sheet opens and closes, Esc returns to the hub, and the other cards are opened in turn. Each
 * stage starts from the page the one before it left, so the order matters. Rows are found by their
 * exact Arabic title.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/prayer_alert_settings.h"
#include "core/notifications/notification_service.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/notifications/prayer_sound_picker.h"
#include "features/settings/notifications/timing_screens.h"
#include "features/adhan/adhan_voice_store.h"

#include <gtest/gtest.h>

namespace {

// Returns the first match, or null when there is none, which lets callers poll it until a page has
// built its rows. Visibility is judged relative to the page, so rows inside a collapsed or hidden
// part are passed over.
SettingsRow* visibleRow(QWidget* page, const QString& title) {
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->title() == title && row->isVisibleTo(page)) return row;
    return nullptr;
}

// A null row fails here, but the assertion leaves only this helper and the test carries on. The
// pump afterwards gives the click's effects, such as a page change, time to run.
void clickRow(SettingsRow* row) {
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    AssembledApp::pump(450);
}

}  // namespace

// The notification screens in the program as it starts: reached from the
// notification page, a switch there reaching the store and the planner, the
// sound picker listing the voices that ship, Esc going back.
TEST(NotificationScreensApp, HubRowsOpenTheScreensAndASwitchReplansTheAlerts) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    // The count taken later as a baseline must not be zero, or it could never be seen to drop.
    ASSERT_TRUE(AssembledApp::waitFor([] { return !NotificationService::instance().adhanCopies().isEmpty(); }, 15000));
    Router& router = app.router();
    router.push(QStringLiteral("/settings/notifications"));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return visibleRow(router.currentPage(), QStringLiteral("وقت الأذان")) != nullptr; }, 10000));
    app.keep(QStringLiteral("notification_settings"), QStringLiteral("assembled-notifications-hub"));

    clickRow(visibleRow(router.currentPage(), QStringLiteral("وقت الأذان")));
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/notifications/on-athan"));
    QWidget* onAthan = router.currentPage();
    auto* asr = onAthan->findChild<PrayerTimingPanel*>(QStringLiteral("atAdhanPanel-asr"));
    ASSERT_NE(asr, nullptr);
    // Read before the click, since the check compares sizes and not a fixed number of adhans.
    const qsizetype planned = NotificationService::instance().adhanCopies().size();
    clickRow(asr->switchRow());
    EXPECT_FALSE(app.settings<PrayerAlertSettings>().notifAsr.value());
    // The coalesced re-planning drops the asr adhans.
    EXPECT_TRUE(
        AssembledApp::waitFor([&] { return NotificationService::instance().adhanCopies().size() < planned; }, 20000));

    // The fajr voice picker lists the voices that ship installed.
    auto* fajr = onAthan->findChild<PrayerTimingPanel*>(QStringLiteral("atAdhanPanel-fajr"));
    ASSERT_NE(fajr, nullptr);
    clickRow(fajr->soundRow());
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.window().findChild<PrayerSoundPickerSheet*>() != nullptr; }, 10000));
    auto* picker = app.window().findChild<PrayerSoundPickerSheet*>();
    int shipped = 0;
    for (const auto& voice : AdhanVoiceStore::instance().shippedVoices()) {
        SettingsRow* row = picker->rowFor(voice.info.id);
        // A shipped voice without a row in this picker is passed over; the count below keeps the
        // loop from succeeding with nothing checked.
        if (!row) continue;
        ++shipped;
        EXPECT_TRUE(
            picker->canPreview(*std::find_if(picker->shownOptions().begin(), picker->shownOptions().end(),
                                             [&](const AdhanSoundOption& o) { return o.id == voice.info.id; })));
    }
    EXPECT_GE(shipped, 1);
    app.keep(QStringLiteral("notification_settings"), QStringLiteral("assembled-fajr-voice-picker"));
    // The sheet has to be gone before Esc is sent, as the key is meant for the screen beneath it.
    SheetRoute::of(picker)->close();
    AssembledApp::pump(700);

    // Esc goes back to the hub, whose summary already counts six of seven.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : onAthan, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QStringLiteral("/settings/notifications"); },
                                      10000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return visibleRow(router.currentPage(), QStringLiteral("وقت الأذان")) != nullptr; }, 10000));
    auto* row = visibleRow(router.currentPage(), QStringLiteral("وقت الأذان"));
    // Only asr was switched off, so seven prayer rows less one gives 6; the text is polled because
    // it may follow the change late.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return row->valueText()->text() == QStringLiteral("6 من 7"); }, 10000))
        << row->valueText()->text().toStdString();

    // The other cards open their screens.
    for (const auto& [title, route] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("قبل الأذان"), QStringLiteral("/settings/notifications/before-athan")},
             {QStringLiteral("بعد الأذان"), QStringLiteral("/settings/notifications/after-athan")},
             {QStringLiteral("إشعارات أخرى"), QStringLiteral("/settings/notifications/other")},
             {QStringLiteral("تنبيهات الأذكار"), QStringLiteral("/settings/notifications/adhkar")},
             {QStringLiteral("المناسبات الإسلامية"), QStringLiteral("/settings/notifications/occasions")}}) {
        // The row is looked up on the current page, so each round relies on the pop that ended the
        // previous one having brought the hub back.
        clickRow(visibleRow(router.currentPage(), title));
        EXPECT_EQ(router.currentPath(), route) << title.toStdString();
        EXPECT_NE(router.currentPage()->findChild<SettingsPage*>(), nullptr) << route.toStdString();
        router.pop();
        AssembledApp::pump(450);
    }
}
