/*
 * Runs the permission prompt over a temporary store and checks which steps it took and whether it
 * stored its flag, then checks the order in which the desktop settings pages are tried. PromptRun
 * supplies callbacks that note their names in a list, so the expected lists prove both the choice
 * and the sequence of steps.
 */
#include "core/notifications/permission_prompt.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kKey = QLatin1String(kNotificationPermissionPromptedKey);

// One run of the prompt over a fresh store, recording what it asked.
struct PromptRun {
    // Declared before the store, so the directory exists when the store opens its file and is
    // removed only after the store is gone.
    TempDir dir;
    Preferences store{dir.file("prefs.json")};
    QStringList asked;

    void run(std::optional<bool> enabled, std::function<std::optional<bool>()> answer) {
        PermissionPromptSteps steps;
        // Without a value the callback stays empty, which stands for settings that are not loaded.
        if (enabled) steps.notificationsEnabled = [on = *enabled] { return on; };
        steps.probe = [this, answer]() -> QCoro::Task<std::optional<bool>> {
            asked << QStringLiteral("probe");
            co_return answer();
        };
        // The list has just gained an entry, so this always throws; the caller meets the exception
        // at its co_await.
        steps.request = [this]() -> QCoro::Task<bool> {
            asked << QStringLiteral("request");
            // Ignored: the blocked state is read again all the same.
            if (!asked.isEmpty()) throw std::runtime_error("the dialog failed");
            co_return false;
        };
        steps.refreshBlocked = [this]() -> QCoro::Task<void> {
            asked << QStringLiteral("refresh");
            co_return;
        };
        awaitTask(maybeRequestNotificationPermission(store, steps));
    }
};

TEST(PermissionPrompt, AsksTheSystemOnlyWhenItSaysNoAndOnlyOnce) {
    const auto answers = [](std::optional<bool> a) { return [a] { return a; }; };
    // Throws inside the probe, which must leave the flag unstored.
    const auto fails = []() -> std::optional<bool> { throw std::runtime_error("no notification layer"); };
    struct Case {
        const char* name;
        std::optional<bool> enabled;  // none: the settings are not loaded
        std::function<std::optional<bool>()> answer;
        QStringList asked;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"settings not loaded", std::nullopt, answers(false), {}, false},
        {"notifications off", false, answers(false), {}, false},
        {"probe fails", true, fails, {"probe"}, false},
        {"not allowed", true, answers(false), {"probe", "request", "refresh"}, true},
        {"allowed", true, answers(true), {"probe"}, true},
        {"no answer (this desktop)", true, answers(std::nullopt), {"probe"}, true},
    };
    for (const Case& c : cases) {
        PromptRun first;
        first.run(c.enabled, c.answer);
        EXPECT_EQ(first.asked, c.asked) << c.name;
        // An unstored flag has to read as absent, not as false.
        EXPECT_EQ(prefs::readBool(first.store, kKey), c.stored ? std::optional<bool>(true) : std::nullopt) << c.name;
        // A second start of home asks nothing once the flag is stored.
        first.asked.clear();
        // The same store is used again, so the flag from the first run decides.
        first.run(c.enabled, c.answer);
        if (c.stored) {
            EXPECT_TRUE(first.asked.isEmpty()) << c.name;
        }
    }
}

TEST(PermissionPrompt, TheBannerOpensTheFirstDesktopPageThatStarts) {
    QStringList tried;
    const auto only = [&tried](const QString& installed) {
        return [&tried, installed](const DesktopSettingsPage& page) {
            tried << page.program + QLatin1Char(' ') + page.arguments.join(QLatin1Char(' '));
            return page.program == installed;
        };
    };
    EXPECT_TRUE(openOsNotificationSettings(only(QStringLiteral("systemsettings"))));
    // The second page starts, so the three after it are not tried.
    EXPECT_EQ(tried, (QStringList{"gnome-control-center notifications", "systemsettings kcm_notifications"}));
    tried.clear();
    // No page's program matches here, so each launch reports failure.
    EXPECT_FALSE(openOsNotificationSettings(only(QString())));
    EXPECT_EQ(tried.size(), desktopNotificationSettingsPages().size()) << "every page is tried before giving up";
}

}  // namespace
