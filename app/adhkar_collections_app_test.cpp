/*
 * Runs the whole program and checks that the morning row in the sidebar follows the collections
 * controller. Counts are made on the controller directly, and the row's mark is expected to go
 * from none to a ring to a check. The finished state is then checked again and captured in each
 * pairing of theme and language, so the last part depends on the counting done before it.
 */
#include "app/test_support/assembled_app.h"

#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/shell/desktop_sidebar.h"
#include "features/shell/shell_screen.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>

namespace {

// Gives null when the shell, the sidebar or a browser of the expected type is absent, so callers
// assert on the result before using it.
DesktopSidebarDailyAdhkar* dailyAdhkar(const AssembledApp& app) {
    DesktopSidebar* sidebar = app.shell() ? app.shell()->sidebar() : nullptr;
    auto* browser = sidebar ? qobject_cast<DesktopSidebarBrowser*>(sidebar->browser()) : nullptr;
    return browser ? browser->dailyAdhkar() : nullptr;
}

// The program's sidebar reads the day's adhkar from the collections
// controller it finds in the registry: the controller loads the shipped
// collections, the section shows, and a finished morning routine shows its
// check there.
TEST(AdhkarCollectionsApp, TheSidebarFollowsTheCollectionsController) {
    AssembledApp app({.windowSize = {1280, 820}});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    auto* progress = registry.tryFind<DailyAdhkarProgress>();
    auto* controller = registry.tryFind<AdhkarV2Controller>();
    ASSERT_NE(controller, nullptr);
    // Both registry keys must lead to one object; with two, counts made on the controller would
    // not reach whoever reads the progress interface.
    ASSERT_EQ(progress, static_cast<DailyAdhkarProgress*>(controller));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !controller->isLoading.value(); }, 20000));
    EXPECT_FALSE(controller->categories.value().isEmpty());
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
    EXPECT_EQ(controller->sessionState().dayKey, AdhkarV2UserStateRepository::localDayKey());

    DesktopSidebarDailyAdhkar* section = dailyAdhkar(app);
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return section->isVisible(); }, 5000));
    ASSERT_EQ(section->rows().size(), 5);
    EXPECT_EQ(section->rows()[0]->destination().icon, faSolid(0xF6C4));
    EXPECT_EQ(section->rows()[1]->destination().icon, faRegular(0xF186));

    using K = AdhkarProgressMark::Kind;
    const auto morningMark = [&] {
        // The row is looked up after the rebuild, so the mark read belongs to the current rows and
        // not to replaced ones.
        section->rebuild();
        return qobject_cast<AdhkarProgressMark*>(section->rows()[0]->trailing())->kind();
    };
    EXPECT_EQ(morningMark(), K::none);
    const auto morning = awaitTask(controller->loadCategoryEntries(QStringLiteral("cat_sabah")), 15000);
    ASSERT_FALSE(morning.isEmpty());
    awaitTask(controller->incrementDoneForEntry(morning[0], 0, QStringLiteral("cat_sabah"), morning));
    EXPECT_EQ(morningMark(), K::ring);
    // Each entry is topped up from the count it already has. The first one was counted once above,
    // so with a target of 3 it would start at 1 and get two more, and with a target of 1 it would
    // get none.
    for (const auto& entry : morning)
        for (int done = controller->sessionState().doneCountForEntry(entry, QStringLiteral("cat_sabah"));
             done < adhkarV2EntryTarget(entry); ++done)
            awaitTask(controller->incrementDoneForEntry(entry, 0, QStringLiteral("cat_sabah"), morning));
    EXPECT_EQ(morningMark(), K::check);

    // The same rows in both languages and themes.
    for (const char* theme : {"light", "dark"}) {
        app.chooseTheme(QString::fromLatin1(theme));
        for (const bool arabic : {true, false}) {
            app.chooseLanguage(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
            // Fetched again on every pass, so the test does not rely on the old section surviving
            // a change of theme or language.
            section = dailyAdhkar(app);
            ASSERT_NE(section, nullptr);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return section->isVisible(); }, 5000));
            EXPECT_EQ(qobject_cast<AdhkarProgressMark*>(section->rows()[0]->trailing())->kind(), K::check);
            app.keep(
                QStringLiteral("i53"),
                QStringLiteral("sidebar_daily_adhkar_%1_%2").arg(arabic ? "ar" : "en", QString::fromLatin1(theme)));
        }
    }
    // The last pass ends in English, so Arabic is chosen again before the program closes.
    app.chooseLanguage(QLocale(QLocale::Arabic));
}

}  // namespace
