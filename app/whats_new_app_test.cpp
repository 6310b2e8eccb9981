/*
 * Runs the assembled application and follows the what's-new sheet through three paths: shown by
 * itself on the first start of a version, held back on the start that onboards, and opened as an
 * archive from the settings. The helpers poll the live widgets, and the tests hand them to waitFor
 * because the sheet opens and closes over time. A test waits for sheetSettled before it renders or
 * presses Esc, and for noSheet before it checks what lies beneath. What the application remembers
 * between starts is the seen version in its preferences, which the first test carries from one run
 * to the next.
 */
#include "app/test_support/assembled_app.h"

#include "ui/notices/notice_sheets.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_sheet.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>

namespace {

constexpr const char* kShots = "whats_new";

// The what's-new sheet on screen, once it has opened fully.
WhatsNewSheet* openSheet(const AssembledApp& app) {
    for (auto* sheet : app.window().findChildren<WhatsNewSheet*>()) {
        // A sheet that is on its way out can still be visible, so its route is asked as well;
        // without that a test could act on a sheet already being dismissed.
        SheetRoute* route = SheetRoute::of(sheet);
        if (sheet->isVisible() && route && !route->isClosing()) return sheet;
    }
    return nullptr;
}

bool sheetSettled(const AssembledApp& app) {
    WhatsNewSheet* sheet = openSheet(app);
    if (!sheet) return false;
    SheetRoute* route = SheetRoute::of(sheet);
    // Three things must be at rest: the route fully open, its motion stopped, and, below, each
    // item of the sheet risen to 1. A render taken earlier would catch the sheet half way.
    if (route->progress() < 1 || route->motion().isAnimating()) return false;
    for (const WhatsNewRise* item : sheet->items())
        if (item->progress() < 1) return false;
    return true;
}

// Stricter than openSheet returning null, which already happens while a sheet is closing: this
// holds only once no SheetRoute object of any kind is left under the window.
bool noSheet(const AssembledApp& app) { return app.window().findChildren<SheetRoute*>().isEmpty(); }

void escape(AssembledApp& app) {
    // The key goes to the focused widget, as a real key press would, and to the window when
    // nothing has the focus.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &app.window(), Qt::Key_Escape);
    app.pump(100);
}

// The sheet as it looks in each language and theme, kept as renders.
void shootEveryLook(AssembledApp& app, const QString& name) {
    struct Look {
        const char* theme;
        bool english;
    };
    // Neighbouring looks differ in one thing only. Starting from Arabic and light, the theme
    // changes, then the language, then the theme again, so the language is switched once in the
    // whole loop.
    for (const Look look : {Look{"light", false}, Look{"dark", false}, Look{"dark", true}, Look{"light", true}}) {
        if (look.english != !AppLanguage::isArabic())
            app.chooseLanguage(look.english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        app.chooseTheme(QString::fromLatin1(look.theme));
        ASSERT_TRUE(app.waitFor([&] { return sheetSettled(app); }, 10000)) << look.theme;
        // Lightness runs from 0 to 255, so 128 splits the dark window colours from the light ones.
        const bool dark = QString::fromLatin1(look.theme) == QLatin1String("dark");
        // The sheet takes the look of the page under it.
        EXPECT_EQ(openSheet(app)->palette().color(QPalette::Window).lightness() < 128, dark);
        // The dark English look of "sheet" is kept as "sheet_en_dark".
        app.keep(QString::fromLatin1(kShots), name + QLatin1Char('_') + (look.english ? "en_" : "ar_") + look.theme);
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

SettingsRow* rowTitled(QWidget* page, const QString& title) {
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->title() == title && row->isVisible()) return row;
    return nullptr;
}

class WhatsNewApp : public ::testing::Test {
protected:
    // The forced setting is static and outlives a test, so TearDown withdraws it with nullopt.
    void SetUp() override { WhatsNewSheet::setReducedMotionForTesting(true); }
    void TearDown() override { WhatsNewSheet::setReducedMotionForTesting(std::nullopt); }
};

}  // namespace

// A returning user's first start of a new version shows the notes once,
// after the home page is up, and the home page's own prompts wait for it;
// the next start shows nothing.
TEST_F(WhatsNewApp, ANewVersionShowsItsNotesOnceAfterTheHomeAppears) {
    const QString installed = AppScope::installedVersion();
    ASSERT_FALSE(installed.isEmpty());
    QString seen;
    {
        AssembledApp::Options options;
        // With the key removed, no version counts as seen. The onboarding option keeps its default
        // here, unlike in the next test, which clears it.
        options.preferences = [](Preferences& p) { p.remove(AppScope::kWhatsNewSeenKey); };
        AssembledApp app(options);
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());
        ASSERT_TRUE(app.waitFor([&] { return openSheet(app) != nullptr; }, 15000)) << "no what's-new sheet";
        WhatsNewSheet* sheet = openSheet(app);
        // findChildren also returns hidden widgets, so this rules out a second sheet built behind
        // the visible one.
        EXPECT_EQ(app.window().findChildren<WhatsNewSheet*>().size(), 1);
        EXPECT_FALSE(sheet->archiveShown());
        ASSERT_TRUE(sheet->release().has_value());
        EXPECT_EQ(compareWhatsNewVersions(sheet->release()->version, installed), 0);
        // The version is recorded while the sheet is still open, not when it closes.
        EXPECT_EQ(prefs::readString(app.scope.prefs, WhatsNewGate::kSeenKey), std::optional<QString>(installed));
        EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(true));
        EXPECT_EQ(NoticeSheets::openCount().value(), 1);
        EXPECT_FALSE(app.home()->promptsDone()) << "the home prompts wait until the notes close";

        shootEveryLook(app, QStringLiteral("sheet"));

        ASSERT_TRUE(app.waitFor([&] { return sheetSettled(app); }, 10000));
        escape(app);
        ASSERT_TRUE(app.waitFor([&] { return noSheet(app); }, 5000)) << "Esc closes the sheet";
        EXPECT_TRUE(app.waitFor([&] { return app.home() && app.home()->promptsDone(); }, 5000));
        EXPECT_EQ(NoticeSheets::openCount().value(), 0);
        EXPECT_EQ(app.router().currentPath(), QStringLiteral("/home"));
        // Taken before the block ends and destroys this application; the second block writes it
        // into the preferences of a new one.
        seen = prefs::readString(app.scope.prefs, WhatsNewGate::kSeenKey).value_or(QString());
    }
    {
        AssembledApp::Options options;
        options.preferences = [seen](Preferences& p) { p.setString(AppScope::kWhatsNewSeenKey, seen); };
        AssembledApp app(options);
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());
        // launchShown has no value until the gate has decided. Checking for a missing sheet before
        // that would pass without proving anything.
        ASSERT_TRUE(app.waitFor([] { return WhatsNewGate::launchShown().has_value(); }, 10000));
        EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(false));
        app.pump(1500);  // three quiet checks and more
        EXPECT_EQ(openSheet(app), nullptr);
        EXPECT_TRUE(app.home()->promptsDone());
    }
}

// The start that completes onboarding shows no notes, though nothing was
// seen yet.
TEST_F(WhatsNewApp, TheLaunchThatOnboardsShowsNoNotes) {
    AssembledApp::Options options;
    options.onboardingDone = std::nullopt;
    options.preferences = [](Preferences& p) { p.remove(AppScope::kWhatsNewSeenKey); };
    AssembledApp app(options);
    app.firstFrame();
    ASSERT_TRUE(app.waitFor([&] { return app.router().currentPath() == QLatin1String("/onboarding"); }, 15000));
    app.router().replaceAll(QStringLiteral("/home"));  // as the flow's last step does
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.waitFor([] { return WhatsNewGate::launchShown().has_value(); }, 10000));
    EXPECT_EQ(WhatsNewGate::launchShown(), std::optional<bool>(false));
    // Holding the notes back does not mark the version as seen.
    EXPECT_FALSE(app.scope.prefs.contains(WhatsNewGate::kSeenKey));
    EXPECT_EQ(openSheet(app), nullptr);
}

// The settings hub's row opens the archive of every release, by mouse and
// by keyboard; Esc closes it and leaves the hub where it was.
TEST_F(WhatsNewApp, TheSettingsRowOpensTheArchive) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.router().push(QStringLiteral("/settings")));
    app.pump(400);
    // The row is found by its Arabic title, so the interface must be in Arabic at this point.
    SettingsRow* row = rowTitled(app.router().currentPage(), QStringLiteral("ما الجديد"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isRowEnabled());
    // Climbs from the row to the nearest scroll area around it and scrolls that one, leaving 120
    // pixels above or below the row; the break keeps outer areas untouched.
    for (QWidget* w = row->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(row, 0, 120);
            break;
        }
    app.pump(50);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(app.waitFor([&] { return sheetSettled(app); }, 10000)) << "no archive";
    WhatsNewSheet* sheet = openSheet(app);
    EXPECT_TRUE(sheet->archiveShown());
    // The archive is not about one version, so release() is empty and the notes are found in
    // earlier().
    EXPECT_FALSE(sheet->release().has_value());
    EXPECT_FALSE(sheet->earlier().isEmpty()) << "the shipped notes";
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("رجوع"));

    shootEveryLook(app, QStringLiteral("archive"));

    escape(app);
    ASSERT_TRUE(app.waitFor([&] { return noSheet(app); }, 5000)) << "Esc closes the archive";
    EXPECT_EQ(app.router().currentPath(), QStringLiteral("/settings"));

    // From the keyboard: the row takes the focus and Enter opens it; the
    // sheet's primary button closes it.
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] { return sheetSettled(app); }, 10000)) << "Enter on the row";
    // The sheet is looked up afresh, since the one opened by mouse has been closed.
    QTest::mouseClick(openSheet(app)->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(app.waitFor([&] { return noSheet(app); }, 5000)) << "back closes the archive";
    EXPECT_EQ(app.router().currentPath(), QStringLiteral("/settings"));
}
