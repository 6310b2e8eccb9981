#include "app/test_support/assembled_app.h"
#include "testing/kept_renders.h"
#include "core/l10n/calendar_names.h"
#include "features/calendar/calendar_screen.h"
#include "features/home/cards/quick_tools/quick_tools_section.h"
#include "features/zakat/zakat_controller.h"
#include "features/zakat/zakat_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

#include <limits>

namespace {

QString textOf(QWidget* page, const char* name) {
    auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// How far the ink of a day row's other-calendar date («٩ رجب») ends from
// the start of its cell, the side of the day number: the cell is the 132 px
// after the 96 px weekday, the 44 px day and an 8 px gap, read from the
// right. Ink is any pixel unlike the gap's at the same height.
int otherDateGapFromDayNumber(QWidget& window, QWidget* row) {
    const QImage shot = window.grab().toImage();
    const QPoint origin = row->mapTo(&window, QPoint(0, 0));
    const int cellStart = origin.x() + row->width() - 148;  // its right edge
    const int cellEnd = cellStart - 132;
    const int gapX = cellStart + 4;
    int nearest = -1;
    for (int y = origin.y() + 12; y < origin.y() + row->height() - 12; ++y) {
        const QColor ground = shot.pixelColor(gapX, y);
        for (int x = cellStart - 1; x > cellEnd; --x) {
            const QColor c = shot.pixelColor(x, y);
            const int diff = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                             std::abs(c.blue() - ground.blue());
            if (diff > 90) {
                if (nearest < 0 || cellStart - x < nearest) nearest = cellStart - x;
                break;
            }
        }
    }
    return nearest;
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
    EXPECT_EQ(page->subtitle(), CalendarNames::gregorianMonthArabic(QDate::currentDate().month()));
    auto& calendar = Registry::instance().find<CalendarController>();
    EXPECT_EQ(calendar.gregDays.value().size(), QDate::currentDate().daysInMonth());
    EXPECT_FALSE(calendar.gregDays.value().first().prayer.fajr.isEmpty());
    // Each row's other-calendar date sits against its day number, on both
    // prayer tabs.
    for (const CalendarScreen::Tab tab : {CalendarScreen::gregorianTab, CalendarScreen::hijriTab}) {
        page->setTab(tab);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return page->monthTable(tab); }, 8000));
        AssembledApp::pump(100);
        const auto rows = page->monthTable(tab)->widget()->findChildren<QWidget*>(QStringLiteral("calendarDay"));
        ASSERT_GE(rows.size(), 28);
        const QWidget* shown = page->monthTable(tab)->viewport();
        int checked = 0;
        for (QWidget* row : rows) {
            // Whole rows below the pages' top fade.
            const int top = row->mapTo(shown, QPoint(0, 0)).y();
            if (top < 18 || top + row->height() > shown->height()) continue;
            const int gap = otherDateGapFromDayNumber(app.window(), row);
            EXPECT_GE(gap, 0) << tab;
            EXPECT_LE(gap, 12) << tab;
            if (++checked == 3) break;
        }
        EXPECT_EQ(checked, 3);
    }
    page->setTab(CalendarScreen::gregorianTab);
    for (const auto& [mode, name] :
         {std::pair{"light", "gregorian_ar_light"}, std::pair{"dark", "gregorian_ar_dark"}}) {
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
    // The result card lies below the fold of the window's picture.
    kept_renders::keep(screen->findChild<QWidget*>(QStringLiteral("zakatResult"))->grab().toImage(),
                       QStringLiteral("calendar_zakat"), QStringLiteral("zakat_due_result_ar_light"));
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

// Zakat fields in the assembled program: letters, negatives and huge
// amounts are said wrong right under the field, in the interface's
// language, and count nothing; a stored price that is not finite is not
// taken; no amount on the screen is ever infinite or not a number.
TEST(CalendarZakatApp, WrongAmountsAreSaidUnderTheFieldAndNeverShowInfinity) {
    AssembledApp app({.windowSize = {1280, 900}, .preferences = [](Preferences& prefs) {
                          prefs.setDouble(ZakatController::kSilverPriceKey, std::numeric_limits<double>::infinity());
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.router().push(QStringLiteral("/zakat"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<ZakatScreen*>(app.router().currentPage()); }, 3000));
    auto* screen = qobject_cast<ZakatScreen*>(app.router().currentPage());
    ZakatController& zakat = screen->controller();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !textOf(screen, "zakatNisabHint").isEmpty(); }, 3000));
    EXPECT_EQ(zakat.silverPrice.value(), 0) << "an infinite stored price was taken";

    const auto problemOf = [](QLineEdit* edit) -> QString {
        for (QWidget* w = edit; w; w = w->parentWidget())
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("zakatFieldProblem")))
                return label->isVisibleTo(w->window()) ? label->text() : QString();
        return QStringLiteral("<no problem label>");
    };
    const auto shownAmounts = [&] {
        QStringList texts;
        for (const QLabel* label : screen->findChildren<QLabel*>())
            if (label->isVisibleTo(screen)) texts << label->text();
        return texts.join(u'\n');
    };
    struct Case {
        const char* field;  // object name, or "cash" for the first asset
        QString typed;
        QString arabic;  // a part of the words shown
        QString english;
    };
    const QString huge = QString(400, QLatin1Char('9'));
    const Case cases[] = {
        {"cash", QStringLiteral("12ab"), QStringLiteral("أدخل رقمًا فقط"), QStringLiteral("Enter a number only")},
        {"cash", QStringLiteral("-٥٠"), QStringLiteral("سالبًا"), QStringLiteral("cannot be negative")},
        {"cash", QStringLiteral("2000000000000"), QStringLiteral("أكبر من"), QStringLiteral("above 1,000,000,000,000")},
        {"zakatGoldPrice", huge, QStringLiteral("أكبر من"), QStringLiteral("above 1,000,000,000,000")},
        {"zakatGoldPrice", QStringLiteral("1e3"), QStringLiteral("أدخل رقمًا فقط"),
         QStringLiteral("Enter a number only")},
    };
    for (const bool english : {false, true}) {
        app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        AssembledApp::pump(100);
        screen = qobject_cast<ZakatScreen*>(app.router().currentPage());
        ASSERT_NE(screen, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.left(20).toStdString() + (english ? " en" : " ar"));
            const bool cash = QLatin1String(c.field) == QLatin1String("cash");
            QLineEdit* edit =
                cash ? screen->assetInputs().value(0) : screen->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            ASSERT_NE(edit, nullptr);
            edit->clear();
            edit->setFocus();
            edit->insert(c.typed);
            AssembledApp::pump(30);
            EXPECT_TRUE(problemOf(edit).contains(english ? c.english : c.arabic)) << problemOf(edit).toStdString();
            EXPECT_EQ(edit->text(), c.typed) << "the typed text was not kept for mending";
            EXPECT_EQ(cash ? zakat.cash.value() : zakat.goldPrice.value(), 0);
            const QString shown = shownAmounts();
            static const QRegularExpression notFinite(QStringLiteral("\\b(inf|nan)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
            EXPECT_FALSE(shown.contains(notFinite)) << shown.toStdString();
            // Mended, the words go and the amount counts.
            edit->clear();
            edit->insert(QStringLiteral("١٢٫٥"));
            AssembledApp::pump(30);
            EXPECT_TRUE(problemOf(edit).isEmpty()) << problemOf(edit).toStdString();
            EXPECT_DOUBLE_EQ(cash ? zakat.cash.value() : zakat.goldPrice.value(), 12.5);
        }
    }
    app.keep(QStringLiteral("calendar_zakat"), QStringLiteral("zakat_problem_en_light"));
}
