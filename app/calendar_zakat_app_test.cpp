#include "app/test_support/assembled_app.h"
#include "features/calendar/calendar_screen.h"
#include "features/home/cards/quick_tools/quick_tools_section.h"
#include "features/zakat/zakat_controller.h"
#include "features/zakat/zakat_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

namespace {

QString textOf(QWidget* page, const char* name) {
    auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

}  // namespace

// The calendar as the user reaches it: the sidebar's fourth page (no back
// button) and the home card's route (with one), both on the real prayer
// times of the chosen city.
TEST(CalendarZakatApp, TheCalendarIsAShellPageAndARoute) {
    AssembledApp app({.windowSize = {1280, 820}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    DesktopSidebar* sidebar = app.shell()->sidebar();
    ASSERT_NE(sidebar, nullptr);
    DesktopSidebarRow* row = sidebar->destinationRows().value(3);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->page(3)->findChild<CalendarScreen*>(); }, 3000));
    auto* page = app.shell()->page(3)->findChild<CalendarScreen*>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return page->monthTable(CalendarScreen::gregorianTab); }, 8000));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("calendarBack")), nullptr);
    EXPECT_EQ(page->tab(), CalendarScreen::gregorianTab);
    EXPECT_EQ(page->subtitle(), gregMonthNames[QDate::currentDate().month()]);
    auto& calendar = Registry::instance().find<CalendarController>();
    EXPECT_EQ(calendar.gregDays.value().size(), QDate::currentDate().daysInMonth());
    EXPECT_FALSE(calendar.gregDays.value().first().prayer.fajr.isEmpty());
    for (const auto& [mode, name] : {std::pair{"light", "gregorian_ar_light"}, std::pair{"dark", "gregorian_ar_dark"}}) {
        app.chooseTheme(QString::fromLatin1(mode));
        app.keep(QStringLiteral("calendar_zakat"), QString::fromLatin1(name));
    }
    page->setTab(CalendarScreen::occasionsTab);
    AssembledApp::pump(100);
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("calendarOccasion")).size(), 7);
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("occasions_ar_dark"));
    page->setTab(CalendarScreen::hijriTab);
    AssembledApp::pump(300);
    app.chooseTheme(QStringLiteral("light"));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("hijri_ar_light"));

    // The route, with a back button and Esc back to the shell.
    app.router().push(QStringLiteral("/calendar"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/calendar"); }, 3000));
    AssembledApp::pump(400);
    QWidget* route = app.router().currentPage();
    ASSERT_NE(qobject_cast<CalendarScreen*>(route), nullptr);
    EXPECT_NE(route->findChild<QWidget*>(QStringLiteral("calendarBack")), nullptr);
    app.chooseLanguage(QLocale(QLocale::English));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("route_en_light"));
    app.chooseTheme(QStringLiteral("dark"));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("route_en_dark"));
    QTest::keyClick(app.router().currentPage(), Qt::Key_Escape);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
}

// Zakat from the home screen's quick tool: amounts typed in Eastern digits
// count, the result follows as it is typed, and a reset empties the inputs
// but keeps the prices.
TEST(CalendarZakatApp, ZakatOpensFromTheQuickToolsAndCalculatesAsTyped) {
    AssembledApp app({.windowSize = {1280, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    QuickToolSurface* tile = nullptr;
    for (auto* t : app.home()->findChildren<QuickToolSurface*>())
        if (t->route() == QLatin1String("/zakat")) tile = t;
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/zakat"); }, 3000));
    AssembledApp::pump(400);
    auto* screen = qobject_cast<ZakatScreen*>(app.router().currentPage());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(textOf(screen, "zakatNisabHint").isEmpty());
    EXPECT_EQ(textOf(screen, "zakatVerdict"), QStringLiteral("لم يبلغ المال النصاب"));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("zakat_empty_ar_light"));

    auto* gold = screen->findChild<QLineEdit*>(QStringLiteral("zakatGoldPrice"));
    ASSERT_NE(gold, nullptr);
    QTest::keyClicks(gold, QStringLiteral("100"));
    QLineEdit* cash = screen->assetInputs().value(0);
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->objectName(), QStringLiteral("cash-0-د.ل"));
    // Eastern digits come as text from the input method, not as key codes.
    cash->setFocus();
    cash->insert(QStringLiteral("١٠٠٠٠"));
    ZakatController& zakat = screen->controller();
    EXPECT_DOUBLE_EQ(zakat.cash.value(), 10000);
    EXPECT_TRUE(zakat.meetsNisab.value());
    AssembledApp::pump(50);
    EXPECT_TRUE(textOf(screen, "zakatDue").contains(QStringLiteral("250.00 د.ل")));
    EXPECT_TRUE(textOf(screen, "zakatTotal").contains(QStringLiteral("10000.00")));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("zakat_due_ar_light"));
    app.chooseTheme(QStringLiteral("dark"));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("zakat_due_ar_dark"));

    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("zakatReset")), Qt::LeftButton);
    AssembledApp::pump(50);
    ASSERT_EQ(screen->assetInputs().size(), 7);
    for (QLineEdit* e : screen->assetInputs()) EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(screen->assetInputs().first()->objectName(), QStringLiteral("cash-1-د.ل"));
    EXPECT_EQ(gold->text(), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(zakat.goldPrice.value(), 100);
    app.chooseLanguage(QLocale(QLocale::English));
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("zakat_reset_en_dark"));
}
