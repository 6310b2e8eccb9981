/*
 * Runs the assembled program and checks how parts of it look: the moon in the Hijri card, the
 * language of the date picker and the colours of the collapsed sidebar's tooltip. Each test starts
 * its own AssembledApp, shows the first frame and waits for home before it searches for widgets.
 * It then goes through languages or themes on that one app, pumping the event loop after a change
 * so that layout and animation settle. The expectations read geometry, text and palettes; the
 * grabbed images are handed to kept_renders and not compared.
 */
#include "app/test_support/assembled_app.h"

#include "ui/moon/moon_phase_photo_disk.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/dates/date_settings_sheet.h"
#include "features/home/dates/hijri_calendar_card.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/shell/desktop_sidebar.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

namespace {

const QString kShots = QStringLiteral("home");

void save(const QImage& image, const QString& name) { kept_renders::keep(image, kShots, name); }

// One character from the Arabic block is enough, so mixed text counts as Arabic, and so does an
// Arabic-Indic digit such as U+0663. Empty text gives false.
bool hasArabicLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// Recognises the picker by the calendar inside it, so another open dialog is not mistaken for it.
// Null means not open yet, which lets waitFor ask again.
QDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QCalendarWidget*>()) return d;
    return nullptr;
}

// QTipLabel is a private class of Qt, so it can only be matched by name. The visibility check
// passes over a label that is hidden but not yet deleted.
QWidget* shownTooltip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

// The Hijri card keeps its moon inside its own edge, at the end of its top
// row, in both languages and themes, in a dashboard column and alone.
TEST(HomeRendersInTheProgram, TheHijriCardsMoonSitsInsideTheCard) {
    AssembledApp app({.windowSize = {1280, 900}});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    struct Look {
        bool arabic;
        bool dark;
        int width;
        const char* name;
    };
    // The four looks cover both languages in both themes. They share one app, so language, theme
    // and width are all set in each pass and nothing is left over from the one before.
    for (const Look& look :
         {Look{true, false, 1280, "hijri_card_ar_light"}, Look{true, true, 1100, "hijri_card_ar_dark"},
          Look{false, true, 700, "hijri_card_en_dark_narrow"}, Look{false, false, 1280, "hijri_card_en_light"}}) {
        SCOPED_TRACE(look.name);
        app.chooseLanguage(look.arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.width, 900);
        AssembledApp::pump(700);
        // Looked up afresh in each pass, so no pointer from before a language or theme change is
        // used.
        QWidget* section = app.home()->sectionWidget(HomeFeedSection::hijriCalendar);
        ASSERT_NE(section, nullptr);
        auto* card = section->findChild<HomeCard*>();
        auto* moon = section->findChild<MoonPhasePhotoDisk*>();
        auto* title = section->findChild<QWidget*>(QStringLiteral("hijriTitle"));
        ASSERT_TRUE(card && moon && title);
        // The card's 18 inset lies between its edge and the moon.
        const QRect inCard(moon->mapTo(card, QPoint()), moon->size());
        // Insetting by 17 instead of 18 leaves one pixel for rounding. In a card 400 wide the
        // allowed columns are 17 to 382, so a moon starting at 18 passes and one starting at 16
        // fails.
        EXPECT_TRUE(card->rect().adjusted(17, 17, -17, -17).contains(inCard))
            << inCard.x() << "," << inCard.y() << " " << inCard.width() << " in " << card->width() << "x"
            << card->height();
        // The moon is at the row's end: the side opposite the title.
        const int titleX = title->mapTo(card, title->rect().center()).x();
        // Arabic lays the row out from right to left, so its end is on the left and the moon's
        // centre must have the smaller x.
        if (look.arabic)
            EXPECT_LT(inCard.center().x(), titleX);
        else
            EXPECT_GT(inCard.center().x(), titleX);
        save(section->grab().toImage(), QString::fromLatin1(look.name));
    }
}

// The date sheet's picker speaks the interface language: Arabic month and
// weekday names in Arabic, English ones in English.
TEST(HomeRendersInTheProgram, TheDatePickerSpeaksTheInterfaceLanguage) {
    AssembledApp app({.windowSize = {1280, 900}});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    for (const bool arabic : {true, false}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        // The Arabic pass sets no language: it relies on the app starting in Arabic, and so has to
        // come first.
        if (!arabic) app.chooseLanguage(QLocale(QLocale::English));
        AssembledApp::pump(600);
        // This click opens the date sheet, and a click on the converter box inside it opens the
        // picker.
        ASSERT_TRUE(app.click(QStringLiteral("reminderBlock")));
        QWidget* box = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                box = app.window().findChild<QWidget*>(QStringLiteral("converterBox"));
                return box && box->isVisible();
            },
            3000));
        AssembledApp::pump(500);  // the sheet has risen
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QDialog* dialog = nullptr;
        // The assignment inside the condition keeps the dialog found by the last poll for the
        // lines below.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return (dialog = openDialog()) != nullptr; }, 3000));
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        // This is the object name Qt itself gives the month button in the calendar's navigation
        // bar, hence the null check before its text is read.
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(hasArabicLetter(month->text()), arabic) << month->text().toStdString();
        EXPECT_EQ(dialog->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // The week the user lives by: from Saturday, with Friday, and only
        // Friday, set apart; no week numbers.
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Saturday);
        EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        // Monday stands for an ordinary day. Qt colours Saturday and Sunday red by default, so the
        // two equalities fail if the picker leaves that default in place.
        const auto ink = [&](Qt::DayOfWeek d) { return calendar->weekdayTextFormat(d).foreground().color(); };
        EXPECT_EQ(ink(Qt::Saturday), ink(Qt::Monday));
        EXPECT_EQ(ink(Qt::Sunday), ink(Qt::Monday));
        EXPECT_NE(ink(Qt::Friday), ink(Qt::Monday));
        AssembledApp::pump(100);
        save(dialog->grab().toImage(), arabic ? QStringLiteral("date_picker_ar") : QStringLiteral("date_picker_en"));
        if (arabic) {
            // Rejecting leaves the Arabic pass without a chosen date; only the English pass goes
            // on to confirm one.
            dialog->reject();
        } else {
            // A day chosen and confirmed, pressed from the running event
            // loop as a user's click comes, reaches the converter's line.
            const QDate chosen(2026, 3, 20);
            calendar->setSelectedDate(chosen);
            // The click is only queued here and runs once waitFor turns the event loop. The button
            // is the timer's context object, so the click is dropped if the button is destroyed
            // first.
            QTimer::singleShot(0, dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                               &QPushButton::click);
            // The expected line comes from the sheet's own converterText, so this proves that the
            // chosen date arrived, not that its wording is right.
            EXPECT_TRUE(AssembledApp::waitFor(
                [&] {
                    auto* line = app.window().findChild<StyledLabel*>(QStringLiteral("converterText"));
                    return line && line->plainText() == DateSettingsSheet::converterText(chosen);
                },
                3000));
            app.keep(QStringLiteral("home"), QStringLiteral("date_sheet_after_pick_en"));
        }
        AssembledApp::pump(100);
        // The sheet has to be gone before the next pass, which clicks reminderBlock on the home
        // page again.
        if (auto* sheet = app.window().findChild<SheetRoute*>()) sheet->close();
        AssembledApp::pump(600);
    }
}

// Collapsed, the sidebar names a destination in a tooltip of the theme's
// colours after the pointer rests on it.
TEST(HomeRendersInTheProgram, TheCollapsedSidebarsTooltipFollowsTheTheme) {
    // The size of the test screen, so the tooltip stands where it would.
    AssembledApp app({.windowSize = {800, 600}});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    DesktopSidebar* sidebar = app.shell()->sidebar();
    ASSERT_NE(sidebar, nullptr);
    // The row is a toggle, so clicking it when the sidebar is already collapsed would open it
    // again.
    if (!sidebar->isCollapsed())
        QTest::mouseClick(sidebar->toggleRow(), Qt::LeftButton, {}, sidebar->toggleRow()->rect().center());
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.shell()->sidebar() && app.shell()->sidebar()->isCollapsed(); }, 3000));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        AssembledApp::pump(400);
        // Asked of the shell again after the theme change instead of trusting the earlier pointer.
        sidebar = app.shell()->sidebar();
        ASSERT_TRUE(sidebar && sidebar->isCollapsed());
        DesktopSidebarRow* row = sidebar->destinationRows().at(1);
        // The pointer is first put elsewhere, so that the next move is a real arrival on the row.
        // The wait after it leaves time for the delay before a tooltip shows.
        QTest::mouseMove(&app.window(), QPoint(5, 5));
        AssembledApp::pump(50);
        QTest::mouseMove(row, row->rect().center());
        QWidget* tip = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor([&] { return (tip = shownTooltip()) != nullptr; }, 2000));
        const QColor base = tip->palette().color(QPalette::ToolTipBase);
        const QColor ink = tip->palette().color(QPalette::ToolTipText);
        // Lightness runs from 0 to 255. A base of #202020 has 32 and counts as dark, one of
        // #f0f0f0 has 240 and counts as light; between them as base and text, the difference of
        // 208 passes the contrast check below.
        EXPECT_EQ(base.lightness() < 90, dark) << base.name().toStdString();
        EXPECT_GT(std::abs(base.lightness() - ink.lightness()), 100);
        // The window with the tooltip where it stands.
        QImage shot = app.window().grab().toImage();
        {
            // A tooltip is a window of its own and is missing from the main window's grab, so it
            // is painted in at its global position mapped into the window. The inner scope ends
            // the painter before the image is saved.
            QPainter p(&shot);
            p.drawImage(app.window().mapFromGlobal(tip->pos()), tip->grab().toImage());
        }
        save(shot, dark ? QStringLiteral("sidebar_tooltip_dark") : QStringLiteral("sidebar_tooltip_light"));
        // Without this the next pass could find the old tooltip, still in the previous theme's
        // colours.
        QToolTip::hideText();
        QTest::mouseMove(&app.window(), QPoint(600, 400));
        AssembledApp::pump(100);
    }
}
