/*
 * Switches a running program to Eastern digits and the 12-hour clock, then reads back the text it
 * shows. The sidebar rows are first checked to hold Western digits, so the later checks prove a
 * change. After one flush the rows, the info line, the date cards on the home page and the PDF
 * date text are searched for leftover Western digits.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"

#include "features/adhkar_export/adhkar_reader_pdf_service.h"
#include "features/home/dates/hijri_calendar_card.h"
#include "features/home/dates/home_date_insight_card.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/shell/desktop_sidebar.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

const QRegularExpression kWestern(QStringLiteral("[0-9]"));
// Covers the Arabic-Indic digits U+0660 to U+0669 only; the Persian forms from U+06F0 would not
// match.
const QRegularExpression kEastern(QStringLiteral("[\\x{0660}-\\x{0669}]"));

// Every text shown under `root`: labels (their words, not their markup)
// and the fitted lines of the cards.
QStringList shownTexts(QWidget* root) {
    // Labels may hold rich text, whose markup can contain digits of its own, such as a font size.
    // Reducing it to plain text keeps those from counting as shown digits.
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            out << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    for (FittedTextLine* line : root->findChildren<FittedTextLine*>())
        if (line->isVisible() && !line->text().isEmpty()) out << line->text();
    return out;
}

}  // namespace

// Eastern digits and the 12-hour clock, chosen on a running program, reach
// the sidebar's prayer times, the Hijri card and the date card at once,
// and the date in the footer of an adhkar PDF.
TEST(DigitsEverywhereApp, EasternDigitsAndTheTwelveHourClockReachEveryDateAndTime) {
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 15), Qt::UTC));
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto* prayers = app.shell()->findChild<DesktopSidebarPrayers*>();
    ASSERT_NE(prayers, nullptr);
    // The rows fill in after the home page appears, so the test waits for all six before reading
    // them.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers->rowTexts().size() == 6; }, 8000));
    ASSERT_TRUE(prayers->rowTexts().join(u' ').contains(kWestern)) << "Western digits at first";

    app.settings<AppearanceSettings>().setUseEasternNumerals(true);
    app.settings<AppearanceSettings>().setUse24HourFormat(false);
    AssembledApp::flush();

    const QStringList rows = prayers->rowTexts();
    ASSERT_EQ(rows.size(), 6);
    for (QString row : rows) {
        // The mark follows the time, so "٥:٠٠ ص *" becomes "٥:٠٠ ص" and the check on the row's
        // ending works for the next prayer too.
        if (row.endsWith(QStringLiteral(" *"))) row.chop(2);  // the next prayer's mark
        EXPECT_FALSE(row.contains(kWestern)) << row.toStdString();
        EXPECT_TRUE(row.contains(kEastern)) << row.toStdString();
        EXPECT_TRUE(row.endsWith(QStringLiteral("ص")) || row.endsWith(QStringLiteral("م"))) << row.toStdString();
    }
    EXPECT_FALSE(prayers->infoLine().contains(kWestern)) << prayers->infoLine().toStdString();

    QWidget* home = app.home();
    ASSERT_NE(home, nullptr);
    // Counts the cards found, since the loop would pass without checking anything if neither card
    // type were on the page.
    int cards = 0;
    for (QWidget* card : home->findChildren<QWidget*>()) {
        if (!dynamic_cast<HijriCalendarCard*>(card) && !dynamic_cast<HomeDateInsightCard*>(card)) continue;
        ++cards;
        for (const QString& text : shownTexts(card))
            EXPECT_FALSE(text.contains(kWestern)) << card->metaObject()->className() << ": " << text.toStdString();
    }
    EXPECT_GT(cards, 0) << "no date card on the home page";
    EXPECT_FALSE(adhkarPdfDateText().contains(kWestern)) << adhkarPdfDateText().toStdString();
    // An empty text would satisfy the check above; this one requires that a date is really there.
    EXPECT_TRUE(adhkarPdfDateText().contains(kEastern));
    app.keep(QStringLiteral("h127"), QStringLiteral("home_eastern_12h"));
}
