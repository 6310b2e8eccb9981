/*
 * Drives the notification settings screens as a user would: it shows a screen in one window, taps
 * rows found by title or object name, and compares the visible texts with the settings and the
 * preferences on disk. The fixture supplies the stores and the window; observers rebuild the
 * widgets after a change, so tests settle the event loop and look widgets up again rather than
 * keep pointers. Sheets, toasts, sounds, downloads and permissions are reached through fakes or
 * waited for with a limit. Many tests also save pictures of the screen in both languages and both
 * themes.
 */
#include "features/settings/notifications/custom_notifications_screen.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"
#include "features/settings/notifications/on_athan_screen.h"
#include "features/settings/notifications/prayer_silence_screen.h"
#include "features/settings/notifications/prayer_sound_picker.h"
#include "features/settings/notifications/reminder_screens.h"
#include "features/settings/notifications/settings_notifications_screen.h"
#include "features/settings/notifications/timing_screens.h"
#include "features/settings/notifications/alarm_screen.h"
#include "features/settings/notifications/alarm_supported_body.h"
#include "features/settings/notifications/missed_adhan_guide_sheet.h"

#include "core/constants/adhan_sounds.h"
#include "core/l10n/numerals.h"
#include "ui/widgets/app_toast.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/prayer_times/adjustments/pre_fajr_minutes_sheet.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "ui/widgets/settings/settings_time_chips.h"
#include "features/settings/test_support/settings_render.h"
#include "platform/audio/session_safe_audio_player.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "testing/kept_renders.h"
#include "testing/local_http_server.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/assets/asset_bundle.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QAbstractButton>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using settings_render::settle;

namespace {

// Where the renders of these screens are kept for a person to look at.
void keepShot(const QString& name) {
    // The picture must already have been saved under the same name in the settings folder; this
    // copies it on to a second folder.
    const QString from = QDir(kept_renders::folder(QStringLiteral("settings"))).filePath(name + QStringLiteral(".png"));
    const QString dir = kept_renders::folder(QStringLiteral("notification_settings"));
    if (dir.isEmpty()) return;
    // QFile::copy does not overwrite, so without this removal an old picture from an earlier run
    // would stay in place.
    QFile::remove(QDir(dir).filePath(name + QStringLiteral(".png")));
    QFile::copy(from, QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Counts laps of settle(20) rather than clock time: the default of 2000 allows 100 laps. The
// condition is tested before each lap and once more at the end, so a change during the last lap
// still counts.
bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        settle(20);
    }
    return done();
}

// Gives the first row with that title, or null when there is none, which tests use to assert that
// a row is absent. Pass a narrower Row type to reach members that SettingsRow lacks, as the alarm
// test does for switch values.
template <typename Row = SettingsRow>
Row* rowTitled(QWidget* root, const QString& title) {
    for (auto* row : root->findChildren<Row*>())
        if (row->title() == title) return row;
    return nullptr;
}

// Widgets a rebuild replaced go now, so that lookups see only what shows.
void dropReplaced() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Collects the value texts of all rows with one object name, in the order findChildren gives them.
// A row without a value text adds an empty string, so the list keeps one entry per row and a
// missing value shows up in the comparison.
QStringList values(QWidget* root, const QString& objectName) {
    dropReplaced();
    QStringList out;
    for (auto* row : root->findChildren<SettingsRow*>(objectName))
        out << (row->valueText() ? row->valueText()->text() : QString());
    return out;
}

// The voices that ship with the program, in the process-wide store, as the
// program's start-up loads them: a new profile's adhan is one of them.
// Forgotten again afterwards, for the tests that follow in this process.
class ShippedVoicesLoaded {
public:
    // The root is set before the load, so the store works with the test's own support folder. The
    // load is waited for here, and a screen built on the next line already sees the voices.
    explicit ShippedVoicesLoaded(const QString& support) {
        AppPaths::setRoot(support);
        QCoro::waitFor(AdhanVoiceStore::instance().load());
    }
    ~ShippedVoicesLoaded() {
        // The store is shared by the whole process, so it is emptied by loading it again from an
        // asset folder without files. The order matters: the bundle's root and the paths are reset
        // only after that load. The temporary folder is a member and so outlives this body.
        AssetBundle::setRootFolder(m_noAssets.path());
        QCoro::waitFor(AdhanVoiceStore::instance().load());
        AssetBundle::setRootFolder({});
        AdhanSounds::setCatalogAdhanVoices({});
        AppPaths::reset();
    }

private:
    // Nothing is written into this folder; it stands in for an asset bundle without voices during
    // the destructor's reload.
    TempDir m_noAssets;
};

// Adds a window with an overlay host to the prayer-times fixture. Settings, preferences, clock and
// temporary folder come from the base; screens given to show() belong to the window and die with
// it.
class NotificationScreens : public PrayerTimesFixture {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown. Screens are therefore destroyed with the
        // window while the settings they observe are still in place.
        PrayerTimesFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(700, 1200);
        // Needed before a test opens a sheet or a toast; sheets are later looked up as children of
        // this window.
        OverlayHost::attach(window.get());
    }
    void TearDown() override {
        window.reset();
        PrayerTimesFixture::TearDown();
    }

    // Shows a screen in the window and lets its observers build.
    template <typename Screen>
    Screen* show(Screen* screen) {
        // The window takes ownership here, so tests do not delete the screen. setParent also hides
        // a widget, which is why it is shown explicitly below.
        screen->setParent(window.get());
        screen->resize(window->size());
        window->show();
        screen->show();
        settle(60);
        return screen;
    }

    // What is on disk now.
    Preferences reread() {
        // A separate object on the same path loads the file itself, so a value that reached only
        // the memory of the fixture's preferences is not found.
        Preferences fresh(dir.file(QStringLiteral("preferences.json")));
        fresh.load();
        return fresh;
    }

    // Groups that read `prefs` afresh, as the next start does.
    void reloadSettings() {
        // Replaces the fixture's groups and their registry entries together, so tests and screens
        // read the same new objects. Call it before building a screen, as its callers do: a screen
        // built earlier would still be tied to the old groups.
        auto appearance = std::make_shared<AppearanceSettings>();
        // A fixed answer keeps the look from depending on the desktop the tests run on.
        appearance->setPlatformBrightnessSource([] { return false; });
        appearance->load(Preferences::instance());
        Registry::instance().put<AppearanceSettings>(appearance);
        alerts = std::make_shared<PrayerAlertSettings>();
        alerts->load(Preferences::instance());
        Registry::instance().put<PrayerAlertSettings>(alerts);
        reminders = std::make_shared<ReminderSettings>();
        reminders->load(Preferences::instance());
        Registry::instance().put<ReminderSettings>(reminders);
        settings = std::make_shared<SettingsController>();
        Registry::instance().put<SettingsController>(settings);
        // The controller starts last, when the three groups it can look up are already registered,
        // and the wait below ensures that its start-up work has ended before a test goes on.
        settings->onInit();
        QCoro::waitFor(settings->ready());
    }

    // Saves four pictures, one for each pair of language and theme: "hub" gives hub-ar-light,
    // hub-ar-dark, hub-en-light and hub-en-dark. Changing the look rebuilds the screen, so row
    // pointers taken before this call must not be used after it.
    void render(QWidget* screen, const QString& name, int height = 1400) {
        for (const bool english : {false, true})
            for (const bool dark : {false, true}) {
                settings_render::Look look(english, dark);
                settle(30);
                const QString file =
                    QStringLiteral("%1-%2-%3").arg(name, english ? "en" : "ar", dark ? "dark" : "light");
                EXPECT_FALSE(settings_render::save(screen, file, 560, height).isNull());
                keepShot(file);
            }
        // The screen follows the interface back to Arabic before it is read:
        // each observer's old build is hidden at once but only deleted
        // later, and a lookup by name would still find its words first.
        const QDeadlineTimer limit(5000);
        // The loop settles once before its first test, since the last change of look may not have
        // reached the observers yet. After five seconds it gives up, and the expectation below
        // reports the failure instead of hanging.
        do settle(30);
        while (!limit.hasExpired() && !onlyFreshBuilds(screen));
        EXPECT_TRUE(onlyFreshBuilds(screen));
    }

    // An observer holds its current build as a direct child; a second direct child means that a
    // replaced build still waits for deletion.
    static bool onlyFreshBuilds(QWidget* screen) {
        // The observer has no meta-object of its own: found by its name.
        for (const QWidget* observer : screen->findChildren<QWidget*>(QStringLiteral("settingsObserver")))
            if (observer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() > 1) return false;
        // A screen without observers also ends up here and counts as fresh.
        return true;
    }

    std::unique_ptr<QWidget> window;
    QStringList pushed;
    // Stands in for navigation. An argument that reads as non-empty text is appended after a
    // question mark, as in the adhkar frequency route with "?astaghfirullah"; for any other
    // argument the route is recorded alone.
    NotificationPushNamed push = [this](QWidget*, const QString& route, const QVariant& argument) {
        pushed << route + (argument.isValid() && argument.canConvert<QString>() && !argument.toString().isEmpty()
                               ? QStringLiteral("?") + argument.toString()
                               : QString());
    };
};

TEST_F(NotificationScreens, HubCardsShowStatusesOpenTheirPagesAndDimWithTheMasterSwitch) {
    QStringList routes;
    auto* hub = show(new SettingsNotificationsScreen([&routes](QWidget*, const QString& r) { routes << r; }));
    const auto cards = hub->findChildren<SettingsRow*>(QStringLiteral("notificationRouteCard"));
    // The checks below index into the list, so a different number of cards must end the test here.
    ASSERT_EQ(cards.size(), 6);
    QStringList titles;
    for (auto* c : cards) titles << c->title();
    EXPECT_EQ(titles, (QStringList{"قبل الأذان", "وقت الأذان", "بعد الأذان", "إشعارات أخرى", "تنبيهات الأذكار",
                                   "المناسبات الإسلامية"}));
    EXPECT_EQ(values(hub, QStringLiteral("notificationRouteCard")),
              (QStringList{"7 تنبيهات", "7 من 7", "7 تنبيهات", "مفعّلة", "متوقفة", "مفعّلة"}));
    render(hub, QStringLiteral("hub"), 1150);

    // Fetched again because render() has rebuilt the cards. Index 1 is the at-adhan card and index
    // 4 the adhkar card, as in the titles above.
    const auto shown = hub->findChildren<SettingsRow*>(QStringLiteral("notificationRouteCard"));
    shown[1]->activate();
    shown[4]->activate();
    EXPECT_EQ(routes, (QStringList{"/settings/notifications/on-athan", "/settings/notifications/adhkar"}));

    QTest::mouseClick(rowTitled(hub, QStringLiteral("تفعيل الإشعارات")), Qt::LeftButton);
    settle(120);
    EXPECT_FALSE(alerts->notificationsEnabled.value());
    // The cards stay on the screen but are disabled. Activating each of them must add no route, so
    // the count below is still the 2 from before.
    for (auto* c : hub->findChildren<SettingsRow*>(QStringLiteral("notificationRouteCard"))) {
        EXPECT_FALSE(c->isRowEnabled()) << c->title().toStdString();
        c->activate();
    }
    EXPECT_EQ(routes.size(), 2);
    // The row is looked up anew, since its subtitle depends on the switch that has just changed.
    auto* master = rowTitled(hub, QStringLiteral("تفعيل الإشعارات"));
    ASSERT_NE(master->subtitleText(), nullptr);
    EXPECT_EQ(master->subtitleText()->text(), QStringLiteral("التنبيهات متوقفة حالياً"));

    // Switching on asks the system; this build's answer is no, so the user
    // is told and the switch stays on.
    QTest::mouseClick(master, Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return AppToast::current() != nullptr; }));
    EXPECT_TRUE(alerts->notificationsEnabled.value());
}

// The banner stands on the hub only while the system blocks notifications;
// its tap opens the desktop's settings or says in words that it cannot.
TEST_F(NotificationScreens, TheBlockedBannerShowsWhileBlockedAndItsTapNeverDoesNothing) {
    auto* hub = show(new SettingsNotificationsScreen([](QWidget*, const QString&) {}));
    EXPECT_EQ(hub->findChild<NotificationsBlockedBanner*>(), nullptr);
    // Sets the stored flag directly, in place of an answer from the system; the hub must follow it
    // without being rebuilt by the test.
    reminders->osNotificationsDenied.set(true);
    settle(60);
    auto* onHub = hub->findChild<NotificationsBlockedBanner*>();
    ASSERT_NE(onHub, nullptr);
    EXPECT_TRUE(onHub->isVisible());
    EXPECT_NE(rowTitled(onHub, QStringLiteral("الإشعارات محجوبة من النظام")), nullptr);
    render(hub, QStringLiteral("hub-blocked"), 1250);
    reminders->osNotificationsDenied.set(false);
    settle(60);
    // The old build with the banner is only scheduled for deletion, and findChild would still
    // return it.
    dropReplaced();
    EXPECT_EQ(hub->findChild<NotificationsBlockedBanner*>(), nullptr);

    // The case where the page opens goes first. It expects no toast, and one raised by the other
    // case could still be there if the order were reversed.
    for (const bool opens : {true, false}) {
        int asked = 0;
        // The injected opener counts its calls and gives the answer of this case, so no desktop
        // settings are really opened.
        auto* banner = show(new NotificationsBlockedBanner(nullptr, [&asked, opens] {
            ++asked;
            return opens;
        }));
        QTest::mouseClick(banner->findChild<SettingsRow*>(), Qt::LeftButton);
        settle(40);
        EXPECT_EQ(asked, 1);
        if (opens) {
            EXPECT_EQ(AppToast::current(), nullptr) << "the desktop's page opened; nothing to say";
        } else {
            ASSERT_NE(AppToast::current(), nullptr);
            EXPECT_EQ(AppToast::current()->widget()->accessibleName(), NotificationsBlockedBanner::cannotOpenText());
        }
        // Removes the banner before the next lap adds another to the same window.
        delete banner;
    }
}

// What home runs after a missed adhan, with the sheet the program presents;
// `closed` is set once it has closed.
QCoro::Task<void> showGuideAfterMiss(QWidget* window, bool* closed) {
    // The coroutine is suspended while the sheet is up, so it holds the window through a guarded
    // pointer; mounted then reports false once the window is gone.
    QPointer<QWidget> context(window);
    // Named, not temporaries of the awaited call: the compiler destroys
    // those twice inside a coroutine.
    std::function<bool()> mounted = [context] { return !context.isNull(); };
    // The guide arrives by reference, but the sheet's coroutine takes it by value and so keeps its
    // own copy while it waits.
    std::function<QCoro::Task<void>(const OemGuide&)> present = [context](const OemGuide& guide) {
        return presentMissedAdhanGuideSheet(context, guide);
    };
    // Returns after the sheet has closed. The flag behind the closed pointer must live until then,
    // which is why the test waits for it before it ends.
    co_await maybeShowOemGuideAfterMissedAdhan(Preferences::instance(), mounted, present);
    *closed = true;
}

// Reachable only with a maker's guide, which this desktop build lacks: one is
// handed in, as a phone build would read it.
TEST_F(NotificationScreens, TheMissedAdhanSheetNumbersTheStepsInTheUsersDigitsAndCanBeSwitchedOff) {
    // The digits setting must come before the sheet is built, for the step numbers to be ١, ٢ and
    // ٣ rather than 1, 2 and 3.
    appearance->useEasternNumerals.set(true);
    QStringList opened;
    // Two fakes are installed: the first supplies a guide with three steps, the second records
    // which family's settings were asked for instead of opening them.
    OemBackgroundGuide::resetForTesting(
        []() -> QCoro::Task<std::optional<OemGuide>> {
            co_return OemGuide{QStringLiteral("maker"),
                               QStringLiteral("المصنّع"),
                               {QStringLiteral("افتح البطارية"), QStringLiteral("اختر التطبيق"),
                                QStringLiteral("اسمح بالعمل في الخلفية")}};
        },
        [&opened](const QString& family) -> QCoro::Task<void> {
            opened << family;
            co_return;
        });
    // Restores the real guide on every way out, a failed ASSERT included. It is declared after the
    // list the fake opener refers to, so the fake is removed before that list is destroyed.
    struct GuideBack {
        ~GuideBack() { OemBackgroundGuide::resetForTesting(); }
    } guideBack;
    window->show();
    // Marks an adhan as missed before the function that looks for one is started.
    OemBackgroundGuide::missedAdhan().set(true);
    bool closed = false;
    // Started detached because it finishes only when the sheet closes; waiting for it here would
    // leave nobody to press the buttons.
    startDetached(showGuideAfterMiss(window.get(), &closed));
    ASSERT_TRUE(waitFor([this] { return window->findChild<SheetRoute*>() != nullptr; }));
    // Leaves time for the sheet to settle in place before its contents are read and photographed.
    settle(600);
    QStringList numbers;
    // The numbers are read through the accessible name, so the test does not depend on how the
    // digits are drawn.
    for (auto* n : window->findChildren<QWidget*>(QStringLiteral("guideStepNumber"))) numbers << n->accessibleName();
    EXPECT_EQ(numbers, (QStringList{"١", "٢", "٣"}));
    auto* guide = window->findChild<QWidget*>(QStringLiteral("missedAdhanGuide"));
    ASSERT_NE(guide, nullptr);
    QStringList texts;
    for (auto* label : guide->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("يبدو أن أذانًا فاتك")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("هاتف المصنّع أوقف التطبيق في الخلفية فلم يصل التنبيه في وقته. اسمح له مرة واحدة:")));
    kept_renders::keep(window->grab().toImage(), QStringLiteral("notification_settings"),
                       QStringLiteral("missed-adhan-guide"));

    window->findChild<QAbstractButton*>(QStringLiteral("guideOpenSettings"))->click();
    settle(40);
    // The opener receives the guide's first field, "maker", and not the display name shown in the
    // text.
    EXPECT_EQ(opened, QStringList{"maker"});
    EXPECT_FALSE(closed) << "opening the settings leaves the sheet open";
    window->findChild<QAbstractButton*>(QStringLiteral("guideNeverAgain"))->click();
    // Two separate waits: the coroutine must have finished, since it writes to a local of this
    // test, and the sheet's route must have left the window.
    ASSERT_TRUE(waitFor([&closed] { return closed; }, 3000));
    ASSERT_TRUE(waitFor([this] { return window->findChild<SheetRoute*>() == nullptr; }, 3000));
    // Both the refusal and the time of showing must be in the preferences; the second is checked
    // for presence only.
    EXPECT_EQ(prefs::readBool(*prefs, QLatin1String(OemBackgroundGuide::kOffKey)), true);
    EXPECT_TRUE(prefs::readInt(*prefs, QLatin1String(OemBackgroundGuide::kShownAtKey)).has_value());
}

TEST_F(NotificationScreens, TimingPanelsWriteDefaultsShowHintsAndOpenTheRightPicker) {
    // These two at-adhan alerts are off so that the panels for asr and sunrise have a reason to
    // show their hints further down.
    alerts->notifAsr.set(false);
    alerts->notifShurouq.set(false);
    auto* before = show(new SettingsBeforeAthanScreen(push));
    // Finds a panel by its slot name at each use. Activating a switch may rebuild the panels, and
    // a stored pointer could then be stale.
    auto panel = [&](const char* slot) {
        return before->findChild<PrayerTimingPanel*>(QStringLiteral("timingPanel-") + QLatin1String(slot));
    };
    ASSERT_NE(panel("maghrib"), nullptr);
    render(before, QStringLiteral("before-athan"), 2300);

    // Off writes 0 and hides the rows; on writes the slot's default.
    panel("maghrib")->switchRow()->activate();
    settle(60);
    // Zero minutes is how "off" is stored here, so the switch needs no flag of its own. Switching
    // on again writes the default of 10 for maghrib.
    EXPECT_EQ(alerts->preAdhanMinutesForPrayer(PrayerName::maghrib), 0);
    EXPECT_EQ(panel("maghrib")->minutesRow(), nullptr);
    panel("maghrib")->switchRow()->activate();
    settle(60);
    EXPECT_EQ(alerts->preAdhanMinutesForPrayer(PrayerName::maghrib), 10);
    ASSERT_NE(panel("maghrib")->minutesRow(), nullptr);
    EXPECT_EQ(panel("maghrib")->minutesRow()->valueText()->text(), QStringLiteral("10 د"));

    struct Hint {
        const char* slot;
        std::optional<QString> text;
    };
    // Asr and sunrise are switched off and each has its own wording. Isha is on and has no hint,
    // while dhuhr has one although its alert was left alone, because it explains the Friday rule.
    const Hint hints[] = {
        {"asr", QStringLiteral("فعّل تنبيه الأذان لهذه الصلاة من «وقت الأذان» ليصلك هذا التنبيه.")},
        {"isha", std::nullopt},
        {"shurouq", QStringLiteral("فعّل «الشروق» من «وقت الأذان» ليصلك هذا التنبيه.")},
        {"dhuhr", QStringLiteral("يوم الجمعة تُستخدم دقائق «الجمعة» ويُشترط تفعيل أذان الجمعة من «وقت الأذان».")},
    };
    for (const Hint& h : hints) {
        SettingsText* hint = panel(h.slot)->hintText();
        // A missing hint is turned into an empty optional, so absence and a wrong text are checked
        // by one comparison.
        EXPECT_EQ(hint ? std::optional<QString>(hint->text()) : std::nullopt, h.text) << h.slot;
    }
    // The Friday panel shows the Friday sound while dhuhr keeps its default.
    EXPECT_EQ(panel("jumuah")->soundRow()->valueText()->text(), AdhanSounds::defaultJumuahPreAthanSound().label);

    // Fajr's minutes open the pre-fajr sheet, never the wheel; others push it.
    panel("fajr")->minutesRow()->activate();
    // Gives the sheet time to open before it is looked up in the window; the same wait follows the
    // choice, which closes it.
    settle(700);
    auto* sheet = window->findChild<PreFajrMinutesChoices*>();
    ASSERT_NE(sheet, nullptr);
    sheet->choosePreset(90);
    settle(700);
    EXPECT_EQ(alerts->preAdhanMinutesForPrayer(PrayerName::fajr), 90);
    panel("jumuah")->minutesRow()->activate();
    // Exactly one route has been recorded, which also proves that the fajr row above pushed
    // nothing.
    EXPECT_EQ(pushed, QStringList{kTimingWheelRoute});

    EXPECT_EQ(timing_screens::wheelOptions("pre", "jumuah").last(), 180);
    EXPECT_EQ(timing_screens::wheelOptions("iqamah", "jumuah").last(), 60);
    // Zero is a choice on the iqama wheel, where it means no iqama. The wheel for minutes before
    // the adhan starts at 1, as the wheel test below shows.
    EXPECT_EQ(timing_screens::wheelOptions("iqama", "dhuhr").first(), 0);

    // Clear-all and the defaults act at once on all seven.
    before->findChild<QAbstractButton*>(QStringLiteral("timingClearAll"))->click();
    settle(60);
    // The count covers seven slots: the five prayers, sunrise and Friday. Clearing takes it to 0
    // and the defaults bring it back to 7, with 120 minutes for Friday.
    EXPECT_EQ(NotificationStatus::activePreAdhanSlotCount(*alerts), 0);
    before->findChild<QAbstractButton*>(QStringLiteral("timingApplyDefaults"))->click();
    settle(60);
    EXPECT_EQ(alerts->preAdhanMinutesJumuah.value(), 120);
    EXPECT_EQ(NotificationStatus::activePreAdhanSlotCount(*alerts), 7);
}

TEST_F(NotificationScreens, WheelStoresEveryValueThatPassesTheCentre) {
    // The page is built from route arguments, as navigation would do it, and is never shown. It
    // has no parent, so the test owns it.
    std::unique_ptr<QWidget> page(TimingWheelPickerPage::fromArguments(
        timing_screens::wheelArguments("iqama", "jumuah", QStringLiteral("وقت إقامة الجمعة"), 20)));
    auto* wheelPage = static_cast<TimingWheelPickerPage*>(page.get());
    EXPECT_EQ(wheelPage->wheel()->selected(), 20);
    EXPECT_EQ(wheelPage->headingText(), QStringLiteral("الإقامة بعد الأذان بـ 20 د"));
    // Collects each value as it is stored, to tell a write at every step from a single write at
    // the end.
    QList<int> stored;
    auto sub = alerts->iqamaTimeMinutesJumuah.subscribe([&stored](const int& v) { stored << v; });
    // From 20, three steps back pass 19, 18 and 17, and each of them is stored. A reader of this
    // setting therefore sees intermediate values while the wheel turns.
    wheelPage->wheel()->moveBy(-3);
    EXPECT_EQ(stored, (QList<int>{19, 18, 17}));
    // Zero has a heading of its own instead of "0 minutes after the adhan".
    wheelPage->wheel()->moveTo(0);
    EXPECT_EQ(alerts->iqamaTimeMinutesJumuah.value(), 0);
    EXPECT_EQ(wheelPage->headingText(), QStringLiteral("بدون إقامة"));

    // A stored value outside the options opens at the first one and changes
    // nothing until turned.
    alerts->preAdhanMinutesByPrayer.update([](auto& m) { m[PrayerName::asr] = 200; });
    std::unique_ptr<QWidget> other(TimingWheelPickerPage::fromArguments(
        timing_screens::wheelArguments("pre", "asr", QStringLiteral("العصر"), 200)));
    EXPECT_EQ(static_cast<TimingWheelPickerPage*>(other.get())->wheel()->selected(), 1);
    // Opening the page moved the wheel to 1 but wrote nothing, so the user's 200 survives a visit
    // without a turn.
    EXPECT_EQ(alerts->preAdhanMinutesForPrayer(PrayerName::asr), 200);
}

TEST_F(NotificationScreens, IqamaScreenShowsNoneAndClearsFiveAndFriday) {
    auto* iqama = show(new SettingsIqamaTimeScreen(push));
    EXPECT_EQ(values(iqama, QStringLiteral("iqamaRow-dhuhr")), QStringList{"بعد الأذان بـ 20 د"});
    // Counts by prefix, since each row is named after its slot. The six are the five prayers and
    // Friday; sunrise has no iqama.
    int iqamaRows = 0;
    for (auto* r : iqama->findChildren<SettingsRow*>())
        iqamaRows += r->objectName().startsWith(QStringLiteral("iqamaRow-"));
    EXPECT_EQ(iqamaRows, 6);
    render(iqama, QStringLiteral("iqama-time"), 1100);
    iqama->findChild<QAbstractButton*>(QStringLiteral("timingClearAll"))->click();
    settle(60);
    // Friday is stored apart from the five prayers, so clearing has to reach both places and both
    // are checked.
    for (PrayerName p : kFivePrayerNames) EXPECT_EQ(alerts->iqamaTimeMinutesForPrayer(p), 0);
    EXPECT_EQ(alerts->iqamaTimeMinutesJumuah.value(), 0);
    EXPECT_EQ(values(iqama, QStringLiteral("iqamaRow-jumuah")), QStringList{"بدون"});
}

TEST_F(NotificationScreens, AtAdhanSwitchesHintsAndFirstFajr) {
    // Loads the shipped voices before the screen is built and forgets them when the test ends.
    ShippedVoicesLoaded shipped(dir.file(QStringLiteral("support")));
    // Guards the rest of the test: with no shipped voices the panels would be judged against a
    // profile the program does not start with.
    ASSERT_FALSE(AdhanVoiceStore::instance().shippedVoices().isEmpty());
    auto* screen = show(new SettingsOnAthanScreen);
    render(screen, QStringLiteral("on-athan"), 2300);
    auto panel = [&](const char* slot) {
        return screen->findChild<PrayerTimingPanel*>(QStringLiteral("atAdhanPanel-") + QLatin1String(slot));
    };
    EXPECT_EQ(panel("dhuhr")->hintText()->text(), QStringLiteral("يوم الجمعة يُستخدم إعداد «الجمعة» أدناه."));
    EXPECT_TRUE(panel("jumuah")->hintText()->text().startsWith(QStringLiteral("يُطبَّق يوم الجمعة عند أذان الظهر فقط.")));
    // Sunrise has a sound but no minutes here; once cleared, it loses the sound row too.
    EXPECT_EQ(panel("shurouq")->minutesRow(), nullptr);

    screen->findChild<QAbstractButton*>(QStringLiteral("timingClearAll"))->click();
    settle(60);
    EXPECT_EQ(alerts->activeAtAdhanSlotCount(), 0);
    EXPECT_EQ(panel("shurouq")->soundRow(), nullptr);
    screen->findChild<QAbstractButton*>(QStringLiteral("timingApplyDefaults"))->click();
    settle(60);
    EXPECT_EQ(alerts->activeAtAdhanSlotCount(), 7);

    // Outside a second-fajr city the first adhan is off and, once on, shows
    // its minutes (20 by default).
    EXPECT_EQ(screen->findChild<SettingsRow*>(QStringLiteral("firstFajrMinutesRow")), nullptr);
    rowTitled(screen, QStringLiteral("الأذان الأول للفجر"))->activate();
    settle(80);
    auto* minutes = screen->findChild<SettingsRow*>(QStringLiteral("firstFajrMinutesRow"));
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->valueText()->text(), formatArabicMinutes(20));

    // A voice that is not installed is said to be missing on its panel.
    AdhanVoiceStore store;
    // The store just made has loaded nothing, so a downloadable voice with this id cannot be
    // installed in it. Silence is checked beside it because it needs no file and must give no
    // hint.
    AdhanSoundOption voice;
    voice.id = QStringLiteral("not_here");
    voice.isDownloadableVoice = true;
    EXPECT_TRUE(voiceNotHereHint(voice, store).has_value());
    EXPECT_FALSE(voiceNotHereHint(AdhanSounds::silent(), store).has_value());
}

TEST_F(NotificationScreens, SoundPickerPreviewsSaysWhenAFileIsMissingAndChoosesAtOnce) {
    // Plain pointers to players owned by the sheet, through the wrapper that holds them. They are
    // kept to steer playback from outside and are valid only while the sheet lives.
    std::vector<FakeAudioPlayer*> fakes;
    const auto players = [&fakes] {
        auto fake = std::make_unique<FakeAudioPlayer>();
        // The pointer is taken before the move on the next line, which leaves the local empty.
        fakes.push_back(fake.get());
        return std::unique_ptr<AudioPlayer>(std::make_unique<SessionSafeAudioPlayer>(std::move(fake)));
    };
    AdhanVoiceStore store;
    QList<AdhanSoundOption> chosen;
    PrayerSoundPickerRequest request;
    request.title = QStringLiteral("صوت قبل الظهر");
    request.subtitle = QStringLiteral("اختر الصوت الذي يسبق التنبيه.");
    request.options = AdhanSounds::reminderSoundsForPrayer(PrayerName::dhuhr);
    request.current = request.options.at(1);
    request.onSelected = [&chosen](const AdhanSoundOption& o) { chosen << o; };
    auto* sheet = new PrayerSoundPickerSheet(request, store, players);
    sheet->setParent(window.get());
    sheet->resize(560, 900);
    window->show();
    sheet->show();
    settle(60);
    // One player serves the whole sheet, so a second preview has to stop the first.
    ASSERT_EQ(fakes.size(), 1u);
    const int n = static_cast<int>(request.options.size());
    EXPECT_EQ(sheet->countText(), NotificationStatus::voicesAvailable(n) + " اسحب القائمة لرؤية المزيد.");
    for (const bool dark : {false, true}) {
        settings_render::Look look(false, dark);
        settle(20);
        const QString name = QStringLiteral("sound-picker-ar-%1").arg(dark ? "dark" : "light");
        settings_render::save(sheet, name, 560);
        keepShot(name);
    }

    // The system sound and silence have no play control.
    for (const AdhanSoundOption& option : request.options) {
        const bool silentOrSystem = option.isSilent() || option.usesSystemNotificationSound();
        // Previewing needs both an asset path and a sound resource, on top of being neither silent
        // nor the system sound.
        EXPECT_EQ(sheet->canPreview(option), !silentOrSystem && option.assetPath && option.soundResource)
            << option.id.toStdString();
    }

    // Picks two options by what the sheet says it can play, not by position, so the test survives
    // a change in the list's order.
    QList<AdhanSoundOption> playable;
    for (const auto& option : request.options)
        if (sheet->canPreview(option)) playable << option;
    ASSERT_GE(playable.size(), 2);
    const AdhanSoundOption a = playable.at(0);
    const AdhanSoundOption b = playable.at(1);
    // Started detached so that the test can go on and publish the end of playback itself.
    auto preview = [&](const AdhanSoundOption& o) {
        startDetached(sheet->togglePreview(o));
        settle(80);
    };
    preview(a);
    EXPECT_EQ(sheet->previewingId(), a.id);
    ASSERT_EQ(fakes[0]->loadedSources.size(), 1u);
    EXPECT_EQ(fakes[0]->loadedSources[0], AudioSource::asset(*a.assetPath));
    // Another option stops the first; only it shows as playing.
    preview(b);
    EXPECT_EQ(sheet->previewingId(), b.id);
    // Each tap stops the player before anything else, so two taps give at least two stops, even
    // though nothing was playing at the first.
    EXPECT_GE(fakes[0]->stopCalls, 2);
    // Plays the part of a sound reaching its end: not playing, completed. The wait that follows is
    // longer than two of the 60 ms laps of untilPlaybackEnds, and the mark must then be gone.
    fakes[0]->publish(false, AudioProcessingState::completed);
    settle(150);
    EXPECT_EQ(sheet->previewingId(), std::nullopt);

    // A file that cannot be opened is said, not left silent.
    fakes[0]->nextLoadFailure = std::make_exception_ptr(AudioPlayerException(0, QStringLiteral("Cannot open file")));
    preview(a);
    EXPECT_EQ(sheet->previewingId(), std::nullopt);
    ASSERT_NE(AppToast::current(), nullptr);

    // The choice is reported through onSelected at once, with no separate confirmation.
    startDetached(sheet->select(b));
    settle(50);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].id, b.id);
}

// A voice to download in the three states of its server: none named (the
// row says so and does nothing), one refusing the connection (the failure
// note after a real attempt), one answering (the voice installs and is chosen).
TEST_F(NotificationScreens, ADownloadableVoiceIsOfferedOnlyWhileAServerIsNamed) {
    // Downloads go under the test's temporary folder. The guard below resets the path even when an
    // ASSERT leaves the test early.
    AppPaths::setRoot(dir.file(QStringLiteral("root")));
    struct PathsBack {
        ~PathsBack() { AppPaths::reset(); }
    } pathsBack;
    LocalHttpServer server;
    const QByteArray audio(1572864, 'a');  // 1.5 MiB
    const QString voiceId = QStringLiteral("far_voice");
    // Size and hash are computed from the very bytes the server hands out, so the catalog entry
    // matches the download.
    const QJsonObject voiceJson{
        {"id", voiceId},
        {"name", "صوت بعيد"},
        {"seconds", 120},
        {"audio", QJsonObject{{"file", "far_voice/adhan.mp3"},
                              {"bytes", audio.size()},
                              {"sha256", QString::fromLatin1(
                                             QCryptographicHash::hash(audio, QCryptographicHash::Sha256).toHex())}}}};
    server.on(QStringLiteral("/duviz/v1/catalog.json"), 200,
              QJsonDocument(QJsonObject{{"version", 1}, {"voices", QJsonArray{voiceJson}}}).toJson());
    server.on(QStringLiteral("/duviz/v1/far_voice/adhan.mp3"), 200, audio);
    const QString answering = server.url(QString()).toString();
    AdhanVoiceStoreOptions options;
    // Shortens the pauses between attempts, so that the refusing case reaches its failure well
    // within the wait below.
    options.retryDelayUnit = std::chrono::milliseconds(10);
    AdhanVoiceStore store(options);
    store.setServerAddress(answering);
    // The catalog is fetched once, while the answering server is set. The store keeps it across
    // the later changes of address, which is how the refusing case can still show the size of 1.5
    // MiB.
    ASSERT_TRUE(QCoro::waitFor(store.refreshCatalog()));
    AdhanSoundOption voice;
    voice.id = voiceId;
    voice.label = QStringLiteral("صوت بعيد");
    voice.isDownloadableVoice = true;
    const auto players = [] {
        return std::unique_ptr<AudioPlayer>(
            std::make_unique<SessionSafeAudioPlayer>(std::make_unique<FakeAudioPlayer>()));
    };

    struct Case {
        const char* name;
        QString server;
        QString offered;  // the note before any download
        QString note;
        bool enabled;
        bool chosen;
    };
    const QString once = QStringLiteral("يُنزَّل مرة واحدة · 1.5 م.ب");
    // The order matters because all cases share one store. The answering server comes last: it
    // installs the voice, and an installed voice would break the checks of the other two.
    const std::vector<Case> cases = {
        {"no server", QString(), PrayerSoundPickerSheet::noVoiceServerText(),
         PrayerSoundPickerSheet::noVoiceServerText(), false, false},
        // Port 9 on this computer: nothing listens there.
        {"refusing server", QStringLiteral("http://127.0.0.1:9"), once,
         QStringLiteral("تعذّر التنزيل. اضغط لإعادة المحاولة."), true, false},
        {"answering server", answering, once, QString(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setServerAddress(c.server);
        // The server's request log runs through all cases, so the number before the tap is kept
        // for comparison.
        const qsizetype before = server.requests().size();
        QList<QString> chosen;
        PrayerSoundPickerRequest request;
        request.title = QStringLiteral("صوت الأذان");
        request.options = {AdhanSounds::silent(), voice};
        request.current = request.options.at(0);
        request.onSelected = [&chosen](const AdhanSoundOption& o) { chosen << o.id; };
        auto* sheet = new PrayerSoundPickerSheet(request, store, players);
        sheet->setParent(window.get());
        sheet->resize(560, 900);
        window->show();
        sheet->show();
        settle(40);
        // The row is found by voice id, and a voice without a server must still have one: it is
        // disabled, not left out.
        SettingsRow* row = sheet->rowFor(voiceId);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isRowEnabled(), c.enabled);
        auto* marks = qobject_cast<SoundOptionMarks*>(row->trailing());
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->state().downloadable, c.enabled) << "a download mark only where a server can bring it";
        EXPECT_EQ(marks->state().canPreview, c.enabled);
        ASSERT_NE(row->subtitleText(), nullptr);
        EXPECT_EQ(row->subtitleText()->text(), c.offered);
        EXPECT_TRUE(row->subtitleText()->isVisible()) << "the note is shown, not only set";

        startDetached(sheet->select(voice));
        // Each case waits for its own ending: a choice when the download works, an entry among the
        // failed ids when it does not. Without a server nothing is started, so there is nothing to
        // wait for.
        if (c.chosen)
            ASSERT_TRUE(waitFor([&] { return chosen.size() == 1; }, 8000));
        else if (c.enabled) {
            ASSERT_TRUE(waitFor([&] { return sheet->failedIds().contains(voiceId); }, 8000));
        }
        settle(40);
        // A failed download must not choose the voice, or the setting would point at a file that
        // is not there.
        EXPECT_EQ(chosen.size(), c.chosen ? 1 : 0);
        EXPECT_EQ(store.isInstalled(voiceId), c.chosen);
        if (c.server.isEmpty()) {
            EXPECT_EQ(server.requests().size(), before) << "nothing is asked without a server";
        }
        if (c.enabled && !c.chosen) {
            // The failure changes the row's note, so the replaced row is dropped first and the
            // current one is looked up again.
            dropReplaced();
            SettingsRow* failed = sheet->rowFor(voiceId);
            ASSERT_NE(failed, nullptr);
            EXPECT_TRUE(failed->subtitleText()->text().contains(c.note));
        }
        // A sheet that chose nothing is removed before the next case puts its own into the window.
        if (!c.chosen) delete sheet;
    }
}

TEST_F(NotificationScreens, CustomNotificationsAreWrittenInSelectionOrderAndNothingStoredIsLost) {
    // What an older or damaged profile may hold: one entry that cannot be
    // read among good ones.
    const CustomNotificationModel kept{"1", "قيام", "قم الليل", "03:30", {5}};
    prefs->setStringList("custom_notifications", {kept.toJson(), "{broken"});
    // Reading the profile afresh yields one model from the two stored entries; the other cannot be
    // parsed and is set aside rather than dropped.
    reloadSettings();
    ASSERT_EQ(reminders->customNotifications.value(), QList<CustomNotificationModel>{kept});

    auto* screen = show(new SettingsCustomNotificationsScreen);
    EXPECT_EQ(screen->findChildren<NotificationPanel*>(QStringLiteral("customCard")).size(), 1);

    // The clock is fixed because a new entry takes two things from it: the proposed time, 19:05,
    // and the id, which is the current time in milliseconds.
    clock.set(QDateTime(kTuesday, QTime(19, 5)));
    CustomNotificationEditor editor(*reminders, std::nullopt);
    EXPECT_EQ(editor.time(), QTime(19, 5));
    editor.titleField()->setText(QStringLiteral("   "));
    editor.bodyField()->setPlainText(QStringLiteral("صم غدًا"));
    EXPECT_FALSE(editor.save());  // a title of spaces cannot be saved
    editor.titleField()->setText(QStringLiteral(" تذكير الصيام "));
    // Day 5 is toggled three times and ends up on; day 1 is toggled once. The outcome is 1 and 5,
    // without a duplicate.
    editor.toggleDay(5);
    editor.toggleDay(1);
    editor.toggleDay(5);
    editor.toggleDay(5);
    EXPECT_EQ(editor.days(), (QList<int>{1, 5}));
    ASSERT_TRUE(editor.save());
    settle(60);

    // The title's outer spaces are gone in the expected entry, although they were typed into the
    // field.
    const CustomNotificationModel added{
        QString::number(clock.now().toMSecsSinceEpoch()), "تذكير الصيام", "صم غدًا", "19:05", {1, 5}};
    EXPECT_EQ(reminders->customNotifications.value(), (QList<CustomNotificationModel>{kept, added}));
    // The unreadable entry is written back beside the others.
    EXPECT_EQ(prefs::readStringList(reread(), "custom_notifications"),
              (QStringList{kept.toJson(), added.toJson(), "{broken"}));
    const auto cards = screen->findChildren<NotificationPanel*>(QStringLiteral("customCard"));
    ASSERT_EQ(cards.size(), 2);
    render(screen, QStringLiteral("custom"), 700);

    // Editing keeps the id, time and days; deleting both brings back the
    // empty panel.
    CustomNotificationEditor edit(*reminders, added);
    EXPECT_EQ(edit.time(), QTime(19, 5));
    edit.titleField()->setText(QStringLiteral("صيام الإثنين"));
    ASSERT_TRUE(edit.save());
    settle(30);
    // The id must not change on an edit, since removal and later edits find the entry by it.
    EXPECT_EQ(reminders->customNotifications.value().last().id, added.id);
    EXPECT_EQ(reminders->customNotifications.value().last().daysOfWeek, (QList<int>{1, 5}));
    // A copy is taken because each removal changes the list that would otherwise be walked.
    const QList<CustomNotificationModel> all = reminders->customNotifications.value();
    for (const auto& m : all) QCoro::waitFor(reminders->removeCustomNotification(m.id));
    settle(60);
    EXPECT_NE(screen->findChild<NotificationPanel*>(QStringLiteral("customEmpty")), nullptr);
    // Even with all readable entries deleted, the unreadable one is still on disk.
    EXPECT_EQ(prefs::readStringList(reread(), "custom_notifications"), QStringList{"{broken"});

    struct Time {
        const char* stored;
        QTime time;
    };
    // Hour and minute fall back separately: "x:30" gives 8:30, keeping its minutes, and "21" gives
    // 21:00.
    for (const Time& t :
         {Time{"07:05", QTime(7, 5)}, Time{"x:30", QTime(8, 30)}, Time{"21", QTime(21, 0)}, Time{"", QTime(8, 0)}})
        EXPECT_EQ(CustomNotificationEditor::timeOf(QString::fromLatin1(t.stored)), t.time) << t.stored;
}

TEST_F(NotificationScreens, CustomNotificationsOfAnotherTypeAsAWholeSurviveASave) {
    // A number where a list is expected, so the whole value is unreadable and not just one entry.
    prefs->setInt("custom_notifications", 5);
    reloadSettings();
    CustomNotificationEditor editor(*reminders, std::nullopt);
    editor.titleField()->setText(QStringLiteral("ورد"));
    editor.bodyField()->setPlainText(QStringLiteral("اقرأ وردك"));
    ASSERT_TRUE(editor.save());
    settle(60);
    const QStringList stored = prefs::readStringList(reread(), "custom_notifications").value_or(QStringList{});
    // Two entries: the new notification first, then the old number kept as the text "5".
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.last(), QStringLiteral("5"));
}

TEST_F(NotificationScreens, ReminderScreensFollowTheStore) {
    auto* adhkar = show(new SettingsAdhkarNotificationsScreen(push));
    const auto cards = adhkar->findChildren<SettingsGroup*>();
    int dhikrCards = 0;
    // Adhkar cards are told from the screen's other groups by the prefix of their names.
    for (auto* g : cards) dhikrCards += g->objectName().startsWith(QStringLiteral("dhikrCard-")) ? 1 : 0;
    EXPECT_EQ(dhikrCards, 8);
    // A dhikr shows its frequency row only while it is on, so the row must be missing before the
    // switch.
    EXPECT_EQ(rowTitled(adhkar, QStringLiteral("التكرار")), nullptr);
    rowTitled(adhkar, QStringLiteral("أستغفر الله"))->activate();
    settle(60);
    auto* frequency = rowTitled(adhkar, QStringLiteral("التكرار"));
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->valueText()->text(), QStringLiteral("كل ساعة"));
    frequency->activate();
    EXPECT_EQ(pushed, QStringList{"/settings/notifications/adhkar/frequency?astaghfirullah"});
    render(adhkar, QStringLiteral("adhkar"), 1500);

    // Neither a number nor an unknown id may reach the screen as an option; both fall back to the
    // same dhikr.
    EXPECT_EQ(SettingsDhikrReminderFrequencyScreen::optionIdFromArgument(QVariant(3)), QStringLiteral("subhan_allah"));
    EXPECT_EQ(SettingsDhikrReminderFrequencyScreen::optionIdFromArgument(QStringLiteral("nope")),
              QStringLiteral("subhan_allah"));
    auto* freq = show(new SettingsDhikrReminderFrequencyScreen(QStringLiteral("astaghfirullah")));
    auto ticked = [&] {
        // dynamic_cast is used because the check row is a class template. Qt's meta-object system
        // does not support those, so qobject_cast could not tell the type.
        for (auto* row : freq->findChildren<SettingsRow*>())
            if (auto* check = dynamic_cast<SettingsCheckRow<DhikrReminderFrequency>*>(row); check && check->isTicked())
                return check->title();
        return QString();
    };
    EXPECT_EQ(ticked(), QStringLiteral("كل ساعة"));
    rowTitled(freq, QStringLiteral("مرتين في اليوم"))->activate();
    settle(60);
    // The choice is stored per dhikr, with its id at the end of the key, so one dhikr's frequency
    // does not alter another's.
    EXPECT_EQ(prefs::readString(*prefs, "doziv_reminder_frequency_astaghfirullah"), QStringLiteral("twice_daily"));
    EXPECT_EQ(ticked(), QStringLiteral("مرتين في اليوم"));
    render(freq, QStringLiteral("adhkar-frequency"), 900);

    auto* other = show(new SettingsOtherNotificationsScreen(push));
    render(other, QStringLiteral("other"), 2000);
    // The time belongs to the fasting reminder and appears once that is switched on, with 20:00 as
    // its default.
    EXPECT_EQ(other->findChild<SettingsRow*>(QStringLiteral("fastingTimeRow")), nullptr);
    rowTitled(other, QStringLiteral("صيام الأيام البيض"))->activate();
    settle(60);
    auto* fastingTime = other->findChild<SettingsRow*>(QStringLiteral("fastingTimeRow"));
    ASSERT_NE(fastingTime, nullptr);
    EXPECT_EQ(fastingTime->valueText()->text(), QStringLiteral("20:00"));
    ASSERT_NE(other->findChild<SettingsRow*>(QStringLiteral("fridayMinutesRow")), nullptr);
    EXPECT_EQ(values(other, QStringLiteral("fridayMinutesRow")), QStringList{"60 د"});
    // Anchored to the prayers, both adhkar rows show fixed labels and open
    // no picker.
    rowTitled(other, QStringLiteral("ربطها بأوقات الصلاة"))->activate();
    settle(60);
    EXPECT_EQ(values(other, QStringLiteral("adhkarTimeRow")), (QStringList{"بعد الفجر بـ30 د", "بعد العصر بـ30 د"}));
    for (auto* row : other->findChildren<SettingsRow*>(QStringLiteral("adhkarTimeRow")))
        EXPECT_FALSE(row->isPressable());
    rowTitled(other, QStringLiteral("إدارة الإشعارات المخصصة"))->activate();
    // Only the last route is compared, since the list still holds the one pushed from the adhkar
    // screen.
    EXPECT_EQ(pushed.last(), QStringLiteral("/settings/notifications/custom"));

    auto* rawatib = show(new SettingsRawatibScreen);
    EXPECT_EQ(rowTitled(rawatib, QStringLiteral("سنة الفجر (قبل)")), nullptr);
    rowTitled(rawatib, QStringLiteral("تنبيهات الرواتب"))->activate();
    settle(60);
    EXPECT_NE(rowTitled(rawatib, QStringLiteral("سنة الفجر (قبل)")), nullptr);
    render(rawatib, QStringLiteral("rawatib"), 1000);

    // The store lists what is switched off, not what is on. It is set before the screen is built,
    // so the first build must already show ashura as off.
    reminders->disabledOccasionIds.set({QStringLiteral("ashura")});
    auto* occasions = show(new SettingsIslamicOccasionsScreen);
    dropReplaced();
    int on = 0, off = 0;
    for (auto* row : occasions->findChildren<SettingsSwitchRow*>()) {
        // The master switch is a switch row too and would spoil the count. The remaining 13 split
        // into 12 on and 1 off.
        if (row->title() == QStringLiteral("تنبيهات المناسبات")) continue;
        (row->value() ? on : off)++;
        if (row->title() == QStringLiteral("عاشوراء")) {
            EXPECT_FALSE(row->value());
        }
    }
    EXPECT_EQ(on, 12);
    EXPECT_EQ(off, 1);
    render(occasions, QStringLiteral("occasions"), 1500);
}

TEST_F(NotificationScreens, SilenceExplainsThePermissionAndNeverTurnsOnHere) {
    auto* silence = show(new SettingsPrayerSilenceScreen);
    settle(60);
    // This build has no such permission, so the screen's question is answered with false before
    // the switch is tapped.
    EXPECT_EQ(silence->accessGranted(), std::optional<bool>(false));
    rowTitled(silence, QStringLiteral("إسكات الهاتف عند الصلاة"))->activate();
    settle(700);
    auto* explainer = window->findChild<QWidget*>(QStringLiteral("silenceExplainer"));
    ASSERT_NE(explainer, nullptr);
    explainer->findChild<QAbstractButton*>(QStringLiteral("silenceOpenSettings"))->click();
    settle(700);
    // Agreeing to the explainer does not store the setting: without the permission it stays off,
    // and the screen only remembers that the user wanted it.
    EXPECT_FALSE(alerts->prayerSilenceEnabled.value());
    EXPECT_TRUE(silence->pendingEnable());

    // A stored "on" still shows the details, with the missing permission.
    alerts->prayerSilenceEnabled.set(true);
    settle(60);
    EXPECT_NE(rowTitled(silence, QStringLiteral("الإذن غير مفعّل")), nullptr);
    EXPECT_EQ(values(silence, QStringLiteral("silenceMinutesRow")),
              (QStringList{"20 دقيقة", "20 دقيقة", "20 دقيقة", "20 دقيقة", "20 دقيقة", "60 دقيقة"}));
    rowTitled(silence, QStringLiteral("اهتزاز"))->activate();
    settle(60);
    EXPECT_TRUE(alerts->prayerSilenceVibrate.value());
    render(silence, QStringLiteral("prayer-silence"), 1300);

    auto* alarm = show(new SettingsAlarmScreen);
    // Whether alarms exist is asked asynchronously, so the rows may be read only after the answer
    // has arrived.
    ASSERT_TRUE(waitFor([&] { return alarm->answered(); }));
    settle(40);
    EXPECT_NE(rowTitled(alarm, QStringLiteral("غير مدعوم على هذا الجهاز")), nullptr);
    render(alarm, QStringLiteral("alarms"), 700);
}

// Where the platform has full-screen alarms: the switches, the snooze chips,
// the sound choice with its tone row, and a preview that follows them.
TEST_F(NotificationScreens, AlarmSettingsWhereAlarmsExistFollowTheStore) {
    // The injected answer says that alarms exist, which opens the part of the screen that this
    // platform does not show by itself.
    auto* alarm = show(new SettingsAlarmScreen([]() -> QCoro::Task<bool> { co_return true; }));
    ASSERT_TRUE(waitFor([&] { return alarm->answered(); }));
    settle(60);
    dropReplaced();
    auto* fajr = rowTitled<SettingsSwitchRow>(alarm, QStringLiteral("منبّه الفجر"));
    ASSERT_NE(fajr, nullptr);
    EXPECT_TRUE(fajr->value());
    for (const char* other : {"الظهر", "العصر", "المغرب", "العشاء"}) {
        auto* row = rowTitled<SettingsSwitchRow>(alarm, QString::fromUtf8(other));
        ASSERT_NE(row, nullptr) << other;
        EXPECT_FALSE(row->value()) << other;
    }
    // Reads the tone row anew at each call, and gives an empty text while the row is absent.
    const auto toneValue = [&] {
        auto* row = alarm->findChild<SettingsRow*>(QStringLiteral("alarmToneRow"));
        return row && row->valueText() ? row->valueText()->text() : QString();
    };
    EXPECT_EQ(toneValue(), QStringLiteral("نغمة ١"));
    auto* time = alarm->findChild<SettingsText*>(QStringLiteral("alarmPreviewTime"));
    ASSERT_NE(time, nullptr);
    // The preview's time passes through the same digit formatting as other numbers, so the
    // expected text is formatted too.
    EXPECT_EQ(time->text(), formatNumerals(QStringLiteral("05:00")));
    EXPECT_NE(alarm->findChild<QWidget*>(QStringLiteral("alarmPreviewSnooze")), nullptr);
    render(alarm, QStringLiteral("alarms-supported"), 1700);

    // Snooze off: the preview keeps only the stop button, "بدون" is chosen.
    auto* chips = alarm->findChild<SettingsTimeChips*>(QStringLiteral("alarmSnoozeChips"));
    ASSERT_NE(chips, nullptr);
    // The first chip means no snooze and stores 0, which removes the snooze button from the
    // preview but not the stop button.
    chips->chips().first()->tap();
    settle(60);
    dropReplaced();
    EXPECT_EQ(alerts->prayerAlarmSnoozeMinutes.value(), 0);
    EXPECT_EQ(alarm->findChild<QWidget*>(QStringLiteral("alarmPreviewSnooze")), nullptr);
    EXPECT_NE(alarm->findChild<QWidget*>(QStringLiteral("alarmPreviewStop")), nullptr);
    // The chips found earlier belonged to the replaced build, so the pointer is renewed before it
    // is used again.
    chips = alarm->findChild<SettingsTimeChips*>(QStringLiteral("alarmSnoozeChips"));
    EXPECT_TRUE(chips->chips().first()->isSelected());
    EXPECT_EQ(chips->chips().first()->label(), QStringLiteral("بدون"));

    // The adhan voice as the sound hides the tone row; back, it shows the
    // stored tone, the first tone's label for a name no tone has.
    rowTitled(alarm, QStringLiteral("صوت أذان الصلاة"))->activate();
    settle(60);
    dropReplaced();
    EXPECT_EQ(alerts->prayerAlarmSoundSource.value(), QStringLiteral("duviz"));
    EXPECT_EQ(alarm->findChild<SettingsRow*>(QStringLiteral("alarmToneRow")), nullptr);
    // Set while the tone row is hidden, so the row has to cope with the unknown name when it comes
    // back.
    alerts->prayerAlarmDedicatedTone.set(QStringLiteral("no_such_tone"));
    rowTitled(alarm, QStringLiteral("نغمة منبّه قصيرة"))->activate();
    settle(60);
    dropReplaced();
    EXPECT_EQ(toneValue(), QStringLiteral("تنبيه فجر قصير"));

    // The tone picker: no row ticked for that name, a row chooses its tone.
    alarm->findChild<SettingsRow*>(QStringLiteral("alarmToneRow"))->activate();
    settle(700);
    dropReplaced();
    auto* picker = window->findChild<AlarmTonePicker*>();
    ASSERT_NE(picker, nullptr);
    QList<SettingsRow*> tones;
    // The picker's tone rows carry a toneId property, which separates them from any other row.
    for (auto* row : picker->findChildren<SettingsRow*>())
        if (row->property("toneId").isValid()) tones << row;
    ASSERT_EQ(tones.size(), 16);
    EXPECT_EQ(tones.first()->property("toneId").toString(), QStringLiteral("fajr_alarm"));
    for (auto* row : tones) EXPECT_FALSE(row->property("ticked").toBool());
    // Row 0 is the fajr tone, so index 3 is the one stored as "ring3". The settings screen behind
    // the sheet must show its label afterwards.
    tones.at(3)->activate();
    settle(700);
    dropReplaced();
    EXPECT_EQ(alerts->prayerAlarmDedicatedTone.value(), QStringLiteral("ring3"));
    EXPECT_EQ(toneValue(), QStringLiteral("نغمة ٣"));
}

// Switching an alarm on asks through the explainer until it is accepted
// once, and is stored only with the platform's permission.
TEST_F(NotificationScreens, AnAlarmTurnsOnOnlyAfterTheExplainerAndThePermission) {
    Preferences& store = Preferences::instance();
    int explained = 0;
    QStringList told;
    // Builds the three steps for one case: an explainer that counts its showings and gives a fixed
    // reply, a permission request with a fixed answer, and a recorder of what the user is told.
    const auto steps = [&](std::optional<bool> accept, QString answer) {
        AlarmToggleSteps s;
        // A coroutine lambda reads its captures from the lambda object, not from its own frame, so
        // the steps must outlive the toggle. Waiting for the toggle to finish in the same
        // statement sees to that.
        s.explain = [&explained, accept]() -> QCoro::Task<std::optional<bool>> {
            ++explained;
            co_return accept;
        };
        s.requestPermission = [answer]() -> QCoro::Task<QString> { co_return answer; };
        s.tell = [&told](const QString& title, const QString& message) { told << title + QLatin1Char('|') + message; };
        return s;
    };
    // The numbers are running totals over all the cases, not counts for one case, because the
    // store and counters are shared.
    struct Case {
        std::optional<bool> accept;
        QString answer;
        bool enabled;
        int explained;
        bool asked;
        int told;
    };
    // Dismissed, declined, accepted but refused, then granted without the
    // explainer again.
    const Case cases[] = {{std::nullopt, "authorized", false, 1, false, 0},
                          {false, "authorized", false, 2, false, 0},
                          {true, "denied", false, 3, true, 1},
                          {false, "authorized", true, 3, true, 1}};
    for (const Case& c : cases) {
        QCoro::waitFor(toggleAlarm(store, *alerts, PrayerName::asr, true, steps(c.accept, c.answer)));
        EXPECT_EQ(alerts->prayerAlarmEnabled(PrayerName::asr), c.enabled) << c.explained;
        EXPECT_EQ(explained, c.explained);
        // The remembered flag follows the acceptance of the explainer, not the permission: it is
        // already true when the system has answered "denied".
        EXPECT_EQ(prefs::readBool(store, kPrayerAlarmAuthRequestedKey).value_or(false), c.asked);
        EXPECT_EQ(told.size(), c.told);
    }
    EXPECT_EQ(told.first(), QStringLiteral("منبّه الصلاة|لتفعيل المنبّه اسمح بصلاحية المنبّهات من إعدادات النظام."));
    // Off needs neither.
    QCoro::waitFor(toggleAlarm(store, *alerts, PrayerName::asr, false, steps(false, "denied")));
    EXPECT_FALSE(alerts->prayerAlarmEnabled(PrayerName::asr));
    EXPECT_EQ(explained, 3);
}

}  // namespace

// The reminder's time row shows the time in the digits chosen, as the time
// picker it opens does.
TEST(AdhkarReminderRows, TheTimeRowFollowsTheDigitsSetting) {
    for (const bool eastern : {false, true}) {
        SCOPED_TRACE(eastern ? "Eastern" : "Western");
        // This test runs without the fixture, so it clears the registry itself and puts in the one
        // group that the rows need for the digits.
        Registry::instance().clear();
        auto appearance = std::make_shared<AppearanceSettings>();
        appearance->useEasternNumerals.set(eastern);
        // With the 24-hour format the text is the stored 07:30 without a day-half marker, so that
        // the digits alone differ between the two laps.
        appearance->use24HourFormat.set(true);
        Registry::instance().put(appearance);
        AdhkarReminderRowOptions options;
        options.title = QStringLiteral("أذكار الصباح");
        options.enabled = true;
        options.time = QStringLiteral("07:30");
        const QList<QWidget*> rows = adhkarReminderRows(options);
        // An enabled reminder gives two rows, with the time in the second; the check comes before
        // the index is used.
        ASSERT_EQ(rows.size(), 2);
        auto* time = qobject_cast<SettingsRow*>(rows[1]);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->valueText()->text(), eastern ? QStringLiteral("٠٧:٣٠") : QStringLiteral("07:30"));
        // The rows were never given a parent, so the test has to delete them.
        qDeleteAll(rows);
    }
    // Leaves no appearance settings behind for tests that run later in the same process.
    Registry::instance().clear();
}
