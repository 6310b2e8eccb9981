#include "app/sabelune_app.h"
#include "core/services/appearance_settings.h"
#include "app/router.h"
#include "app/test_support/app_scope.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "ui/theme/app_fonts.h"
#include "ui/widgets/overlay_host.h"

#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/about/support_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/help/app_help_screen.h"
#include "testing/kept_renders.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/share_sheet.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>

namespace {

constexpr const char* kShots = "settings";

SettingsRow* rowTitled(QWidget* page, const QString& title) {
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->title() == title && row->isVisible()) return row;
    return nullptr;
}

// Scrolls the page until the widget is in view, as a user would.
void bringIntoView(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(widget, 0, 120);
            break;
        }
    AppScope::pump(50);
}

void pressEscape() {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape);
    AppScope::pump(300);
}

// Moves the keyboard focus with Tab until it rests on `target`.
bool tabTo(QWidget* target, int limit = 80) {
    for (int i = 0; i < limit; ++i) {
        if (QApplication::focusWidget() == target) return true;
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : target->window(), Qt::Key_Tab);
        AppScope::pump(5);
    }
    return QApplication::focusWidget() == target;
}

// The root application with its real bindings and routes, shown in a window
// of the test's own.
struct RootApp {
    AppScope scope;
    std::unique_ptr<SabeluneApp> app;
    explicit RootApp(QSize size) {
        scope.prefs.setBool(QStringLiteral("onboarding_complete"), true);
        // A returning user: the home tour was seen.
        scope.prefs.setInt(QStringLiteral("guide_seen.home"), 1);
        // The shipped faces, the icon font among them, as start-up installs them.
        AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + QStringLiteral("/assets"));
        app = std::make_unique<SabeluneApp>();
        app->resize(size);
        app->show();
        OverlayHost::attach(app.get());
    }
    ~RootApp() {
        if (AppLanguage::notifier().value() != AppLanguage::arabic) AppLanguage::adopt(QLocale(QLocale::Arabic));
        app.reset();
    }
    SettingsController& settings() const { return Registry::instance().find<SettingsController>(); }
    AppearanceSettings& appearance() const { return Registry::instance().find<AppearanceSettings>(); }
    Router& router() const { return app->router(); }
    bool untilHome() const {
        return AppScope::waitFor(
            [this] { return settings().isReady() && router().currentPath() == QLatin1String("/home"); }, 8000);
    }
    QImage shot(const QString& name) const {
        const QImage image = app->grab().toImage();
        kept_renders::keep(image, QLatin1String(kShots), name);
        return image;
    }
    // Painted only when the run keeps renders.
    void keep(const QString& name) const {
        if (kept_renders::enabled()) shot(name);
    }
};

}  // namespace

// The hub's last group leads to the about and help pages by mouse and by
// keyboard, Esc brings the hub back, and the help page's tour cards take the
// user back to the shell (and on to the mushaf).
TEST(SettingsAboutHelpApp, HubReachesAboutAndHelpByMouseAndKeysAndEscapeComesBack) {
    RootApp app({1280, 800});
    ASSERT_TRUE(app.untilHome());
    Router& router = app.router();
    router.push(QStringLiteral("/settings"));
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings"));

    // Every row of the group is live (the what's-new archive is checked
    // with the notes; the chat, without a support server, says why there is
    // none); the share row hands the invitation over.
    for (const char* title : {"ما الجديد", "شارك التطبيق", "تواصل معنا"}) {
        SettingsRow* row = rowTitled(router.currentPage(), QString::fromUtf8(title));
        ASSERT_NE(row, nullptr) << title;
        EXPECT_TRUE(row->isRowEnabled()) << title;
    }
    QGuiApplication::clipboard()->clear();
    SettingsRow* share = rowTitled(router.currentPage(), QStringLiteral("شارك التطبيق"));
    bringIntoView(share);
    QTest::mouseClick(share, Qt::LeftButton, {}, share->rect().center());
    AppScope::pump(100);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("Sabelune: رفيق المسلم اليومي للقرآن والأذكار ومواقيت الصلاة.")));
    // And says so.
    ASSERT_TRUE(AppToast::current() && AppToast::current()->isMounted());
    EXPECT_EQ(AppToast::current()->widget()->accessibleName(), ShareSheet::copiedMessage());
    EXPECT_EQ(router.currentPath(), QStringLiteral("/settings"));

    SettingsRow* about = rowTitled(router.currentPage(), QStringLiteral("حول التطبيق"));
    ASSERT_NE(about, nullptr);
    bringIntoView(about);
    QTest::mouseClick(about, Qt::LeftButton, {}, about->rect().center());
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/about"));
    auto* aboutScreen = qobject_cast<AppAboutScreen*>(router.currentPage());
    ASSERT_NE(aboutScreen, nullptr);
    EXPECT_NE(aboutScreen->findChild<SupportPage*>()->header()->leading(), nullptr);
    EXPECT_TRUE(AppScope::waitFor(
        [&] { return aboutScreen->versionText()->text() == QStringLiteral("الإصدار 1.0.0 (1)"); }, 3000));
    pressEscape();
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings"));

    SettingsRow* help = rowTitled(router.currentPage(), QStringLiteral("المساعدة"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(tabTo(help)) << "focus stopped at "
                             << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                             : std::string("nothing"));
    QTest::keyClick(help, Qt::Key_Return);
    AppScope::pump(400);
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings/help"));
    pressEscape();
    ASSERT_EQ(router.currentPath(), QStringLiteral("/settings"));

    // The about row by keys as well.
    about = rowTitled(router.currentPage(), QStringLiteral("حول التطبيق"));
    ASSERT_TRUE(tabTo(about));
    QTest::keyClick(about, Qt::Key_Space);
    AppScope::pump(400);
    EXPECT_EQ(router.currentPath(), QStringLiteral("/settings/about"));
    pressEscape();

    // The mushaf tour leaves the settings pages and opens the mushaf over the shell.
    help = rowTitled(router.currentPage(), QStringLiteral("المساعدة"));
    bringIntoView(help);
    QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
    AppScope::pump(400);
    auto* helpScreen = qobject_cast<AppHelpScreen*>(router.currentPage());
    ASSERT_NE(helpScreen, nullptr);
    SupportCard* mushafTour = helpScreen->cards().at(1);
    QTest::mouseClick(mushafTour, Qt::LeftButton, {}, mushafTour->rect().center());
    AppScope::pump(400);
    EXPECT_EQ(router.stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/quran/mushaf")}));

    router.push(QStringLiteral("/settings"));
    router.push(QStringLiteral("/settings/help"));
    AppScope::pump(300);
    helpScreen = qobject_cast<AppHelpScreen*>(router.currentPage());
    ASSERT_NE(helpScreen, nullptr);
    QTest::mouseClick(helpScreen->cards().at(0), Qt::LeftButton, {}, helpScreen->cards().at(0)->rect().center());
    AppScope::pump(400);
    EXPECT_EQ(router.stackPaths(), QStringList{QStringLiteral("/home")});
}

// Every settings page in both languages and both themes, as the window shows
// it, for a person to look at; no text on them is cut short.
namespace {

// Every settings screen in one language and theme: no text cut short, and
// the rows laid out right to left in both languages. Each of the four looks
// is a test of its own, on a program of its own, so that they run side by
// side; the rows placed are counted per look.
void everySettingsScreenIn(bool english, bool dark) {
    RootApp app({900, 1500});
    ASSERT_TRUE(app.untilHome());
    Router& router = app.router();
    const char* routes[] = {"/settings",
                            "/settings/appearance",
                            "/settings/language",
                            "/settings/date",
                            "/settings/home-layout",
                            "/settings/widgets",
                            "/settings/prayer-times",
                            "/settings/prayer-times/manual",
                            "/settings/about",
                            "/settings/help"};
    int rowsPlaced = 0;
    AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
    AppScope::pump(80);
    app.appearance().setThemeMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    AppScope::pump(80);
    for (const char* route : routes) {
        router.push(QString::fromLatin1(route));
        AppScope::pump(450);
        ASSERT_EQ(router.currentPath(), QString::fromLatin1(route));
        QString name = QString::fromLatin1(route).mid(1).replace(u'/', u'-');
        name += english ? QStringLiteral("-en") : QStringLiteral("-ar");
        name += dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        app.keep(name);
        for (auto* text : router.currentPage()->findChildren<SettingsText*>())
            if (text->isVisible()) {
                EXPECT_FALSE(text->isElided()) << name.toStdString() << ": " << text->text().toStdString();
            }
        if (QString::fromLatin1(route).startsWith(QLatin1String("/settings/about")) ||
            QString::fromLatin1(route).startsWith(QLatin1String("/settings/help"))) {
            EXPECT_EQ(router.currentPage()->findChild<SupportPage*>()->layoutDirection(), Qt::RightToLeft);
        } else {
            // Arabic texts read right to left in English too: a
            // row's icon sits at its right edge, its chevron at the left.
            for (auto* row : router.currentPage()->findChildren<SettingsRow*>()) {
                if (!row->isVisible()) continue;
                const int middle = row->width() / 2;
                if (row->chevron()) {
                    ++rowsPlaced;
                    EXPECT_LT(row->chevron()->mapTo(row, QPoint(0, 0)).x(), middle)
                        << name.toStdString() << ": " << row->title().toStdString();
                }
                if (row->iconBadge()) {
                    ++rowsPlaced;
                    EXPECT_GT(row->iconBadge()->mapTo(row, QPoint(0, 0)).x(), middle)
                        << name.toStdString() << ": " << row->title().toStdString();
                }
            }
        }
        router.pop();
        AppScope::pump(100);
    }
    // A quarter of the hundred rows the four looks place together.
    EXPECT_GT(rowsPlaced, 25);
}

}  // namespace

TEST(SettingsAboutHelpApp, EverySettingsScreenRendersInArabicInTheLightTheme) { everySettingsScreenIn(false, false); }
TEST(SettingsAboutHelpApp, EverySettingsScreenRendersInArabicInTheDarkTheme) { everySettingsScreenIn(false, true); }
TEST(SettingsAboutHelpApp, EverySettingsScreenRendersInEnglishInTheLightTheme) { everySettingsScreenIn(true, false); }
TEST(SettingsAboutHelpApp, EverySettingsScreenRendersInEnglishInTheDarkTheme) { everySettingsScreenIn(true, true); }
