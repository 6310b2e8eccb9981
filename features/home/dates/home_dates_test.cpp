/*
 * Exercises the date card, the Hijri calendar card and the date settings sheet mainly through the
 * texts of widgets found by object name. Plain tests pin zone and clock themselves, while the
 * fixture tests mostly begin with start() and then change the settings, the controller or the
 * clock and read the widgets again. Boundary cases sit in tables of rows. The render tests run
 * through both languages and both themes, save each picture and compare only a few pixels,
 * positions and texts.
 */
#include "features/home/dates/date_settings_sheet.h"
#include "features/home/dates/hijri_calendar_card.h"
#include "features/home/dates/home_date_column.h"
#include "features/home/dates/home_date_insight_card.h"
#include "features/home/dates/home_date_names.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/dates/test_support/home_render.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "core/l10n/app_language.h"
#include "platform/prefs/tolerant_read.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QLabel>

namespace {

// Tries a fitted line first, then a styled label. A missing widget gives a text with its name in
// it, so the failed comparison says what was not found instead of crashing on null. Labels are
// read by plainText(), because text() may hold the rich-text markup.
QString textOf(QWidget* root, const char* name) {
    if (auto* line = root->findChild<FittedTextLine*>(QLatin1String(name))) return line->text();
    if (auto* label = root->findChild<StyledLabel*>(QLatin1String(name))) return label->plainText();
    return QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

}  // namespace

// The rows cover the middle of a minute (60 - 42.3 = 17.7 s), an exact minute, which must give the
// full 60 s and not 0, and the last tenth of a second before midnight, where the next minute lies
// on another date.
TEST(HomeDates, UntilNextMinute) {
    struct Row {
        QTime at;
        qint64 ms;
    } rows[] = {{QTime(10, 15, 42, 300), 17700}, {QTime(10, 15, 0), 60000}, {QTime(23, 59, 59, 900), 100}};
    for (const Row& r : rows) EXPECT_EQ(untilNextMinuteMs(QDateTime(QDate(2026, 3, 10), r.at)), r.ms) << r.ms;
}

// The last ten nights begin on the 21st, so 1 Ramadan is 20 days away and the 20th is 1. On the
// day of an event the one after it is named: 10 Dhu al-Hijjah already gives the new year.
TEST(HomeDates, NextGreatDayOfTheYear) {
    struct Row {
        HijriDate today;
        const char* name;
        int days;
    } rows[] = {
        {{1447, 9, 1}, "العشر الأواخر", 20},       {{1447, 12, 9}, "عيد الأضحى", 1},
        {{1447, 9, 20}, "العشر الأواخر", 1},       {{1447, 1, 10}, "رمضان", 0},  // days come from the calendar below
        {{1447, 12, 10}, "بداية العام الهجري", 0},
    };
    for (const Row& r : rows) {
        const auto event = HijriCalendarCard::nextEvent(r.today);
        // Stops the test here if no event was found, before the lines below dereference it.
        ASSERT_TRUE(event);
        EXPECT_EQ(event->name, QString::fromUtf8(r.name));
        // A 0 in the table does not mean zero days; it marks the rows whose count depends on month
        // lengths and is checked after the loop.
        if (r.days > 0) {
            EXPECT_EQ(event->days, r.days);
        }
    }
    // The new year is counted through the Umm al-Qura months: 20 days of
    // Dhu al-Hijjah 1447 remain after the 10th when it has 30, 19 with 29.
    const int left = HijriCalendar::daysInMonth(1447, 12) - 10 + 1;
    // With 30 days in the month the count is 30 - 10 + 1 = 21: the twenty days that remain and the
    // step onto 1 Muharram.
    EXPECT_EQ(HijriCalendarCard::nextEvent({1447, 12, 10})->days, left);
    // Ashura counts for next year on its own day; Ramadan is the next after it.
    const auto afterAshura = HijriCalendarCard::nextEvent({1447, 1, 10});
    // The expected count is the distance between two Gregorian dates, so it takes in the actual 29
    // or 30 days of each month in between.
    EXPECT_EQ(afterAshura->days,
              HijriCalendar::toGregorian({1447, 1, 10}).daysTo(HijriCalendar::toGregorian({1447, 9, 1})));
}

// 1 Ramadan 1447 fell on Wednesday 18 February 2026 in Umm al-Qura.
// The days until the next great day, in each language's grammar: the
// Arabic catalogue picks zero, one, two, few (3-10), many (11-99) and other
// (100) for the count, the English one says "days" for every count.
TEST(HomeDates, HijriCardCountsTheDaysLeftInTheInterfaceLanguage) {
    struct Case {
        int days;
        const char* arabic;
        const char* english;
    };
    // The Arabic form goes by the last two digits: 103 is worded like 3, while 100 leaves none and
    // takes the form for whole hundreds. In English only 1 has the singular.
    const Case cases[] = {{0, "لا أيام", "0 days"},     {1, "يوم واحد", "1 day"},   {2, "يومان", "2 days"},
                          {3, "3 أيام", "3 days"},      {11, "11 يومًا", "11 days"}, {100, "100 يوم", "100 days"},
                          {103, "103 أيام", "103 days"}};
    // The flag next to each language selects the column of expected texts.
    for (const auto& [language, arabic] : {std::pair{QLocale::Arabic, true}, std::pair{QLocale::English, false}}) {
        AppLanguage::adopt(QLocale(language));
        for (const Case& c : cases)
            EXPECT_EQ(HijriCalendarCard::daysLeftText(c.days), QString::fromUtf8(arabic ? c.arabic : c.english))
                << c.days << " " << arabic;
    }
    // The language is shared by the whole process, so it is put back to the Arabic that the other
    // tests expect.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
}

// 20 February 2026 is 3 Ramadan without a correction, so a correction c must show day 3 + c and 21
// - (3 + c) days left: -2 gives 1 and 20, +2 gives 5 and 16. The weekday stays Friday, dot 5 when
// Monday is 1.
TEST(HomeDates, HijriCardFollowsTheCorrectionButNotTheWeekday) {
    ZoneScope zone("Africa/Tripoli");
    FakeClock clock(QDateTime(QDate(2026, 2, 20), QTime(9, 0)));
    Observable<int> correction{0};
    int opened = 0;
    HijriCalendarCard card(correction, [&] { ++opened; });
    struct Row {
        int correction;
        const char* day;
        const char* event;
    } rows[] = {{-2, "1", "متبقي 20 يومًا على العشر الأواخر"},
                {-1, "2", "متبقي 19 يومًا على العشر الأواخر"},
                {0, "3", "متبقي 18 يومًا على العشر الأواخر"},
                {1, "4", "متبقي 17 يومًا على العشر الأواخر"},
                {2, "5", "متبقي 16 يومًا على العشر الأواخر"}};
    // One card lives through all the rows, so what is checked is its reaction to a changed
    // correction and not just its first build.
    for (const Row& r : rows) {
        correction.set(r.correction);
        EXPECT_EQ(textOf(&card, "hijriDay"), QString::fromUtf8(r.day)) << r.correction;
        EXPECT_EQ(textOf(&card, "nextEvent"), QString::fromUtf8(r.event)) << r.correction;
        EXPECT_EQ(textOf(&card, "weekday"), QStringLiteral("الجُمُعَة"));
        EXPECT_EQ(card.findChild<HijriWeekDots*>(QStringLiteral("weekDots"))->today(), 5);
    }
    // The last row's correction of +2 is still in force here: the Hijri part reads 5 Ramadan,
    // while the Gregorian part stays on 20 February.
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("dateBlock"))->accessibleName(),
              QStringLiteral("5 رَمَضان 1447 هجري، 20 فبراير 2026 ميلادي"));
}

TEST(HomeDates, HijriCardRenders) {
    ZoneScope zone("Africa/Tripoli");
    FakeClock clock(QDateTime(QDate(2026, 2, 20), QTime(9, 0)));
    Observable<int> correction{0};
    for (bool english : {false, true}) {
        for (bool dark : {false, true}) {
            // Created before the card, so that the card is built in this language and theme.
            home_render::Look look(english, dark);
            HijriCalendarCard card(correction, {});
            const QImage image = home_render::render(&card, 380);
            home_render::save(image,
                              QStringLiteral("hijri_card_%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light"));
            EXPECT_EQ(textOf(&card, "hijriDay"), QStringLiteral("3"));
            EXPECT_EQ(textOf(&card, "weekday"), english ? QStringLiteral("Friday") : QStringLiteral("الجُمُعَة"));
            EXPECT_EQ(textOf(&card, "nextEvent"), english ? QStringLiteral("18 days until the last ten nights")
                                                          : QStringLiteral("متبقي 18 يومًا على العشر الأواخر"));
            // The card is filled, not left blank: its middle is the card colour.
            EXPECT_NE(image.pixelColor(20, image.height() / 2), image.pixelColor(2, 2));
        }
    }
}

// ----- the date card, over a running prayer-times controller

class DateInsightCardTest : public PrayerTimesFixture {
protected:
    // The hooks read and write the fixture's fields when they are called, so a test may change
    // `reminder` after taking them, and the city picks can be counted without opening a picker.
    HomeDateInsightCard::Hooks hooks() {
        HomeDateInsightCard::Hooks h;
        h.reminder = [this] { return reminder; };
        h.openCityPicker = [this] { ++cityPicks; };
        return h;
    }
    // The source is two blanks on purpose: the card has to treat it as empty and hide its label.
    std::optional<DailyContentItem> reminder =
        DailyContentItem{QStringLiteral("اذكر الله"), QStringLiteral("  "), std::nullopt, std::nullopt, QString()};
    int taps = 0;
    int cityPicks = 0;
};

// The card is created before the correction is set, so the new Hijri line has to arrive through
// the subscriptions. The weekday and the Gregorian date must not move with it.
TEST_F(DateInsightCardTest, ShowsTheViewedDayWithTheCorrection) {
    auto& ptc = start();
    HomeDateInsightCard card(
        ptc, [this] { ++taps; }, hooks());
    EXPECT_EQ(textOf(&card, "weekday"), QStringLiteral("الثلاثاء"));
    const HijriDate plain = HijriCalendar::fromGregorian(kTuesday);
    awaitTask(appearance->setHijriCorrection(1));
    EXPECT_EQ(ptc.hijriCorrection.value(), 1);
    // A correction of +1 shows the Hijri date of the following Gregorian day. The check that it
    // differs from the plain one makes sure that an ignored correction would be noticed.
    const HijriDate next = HijriCalendar::fromGregorian(kTuesday.addDays(1));
    EXPECT_NE(plain, next);
    EXPECT_EQ(textOf(&card, "hijri"), HomeDateInsightCard::hijriLine(next));
    EXPECT_EQ(textOf(&card, "weekday"), QStringLiteral("الثلاثاء"));
    EXPECT_EQ(textOf(&card, "gregorian"), QStringLiteral("10 مارس 2026 م"));
    EXPECT_EQ(textOf(&card, "country"), QStringLiteral("ليبيا"));
    EXPECT_EQ(textOf(&card, "clock"), QStringLiteral("13:00"));
    EXPECT_EQ(textOf(&card, "reminderText"), QStringLiteral("«اذكر الله»"));
    // The card is never shown, so isVisible() would be false for every widget in it; isHidden()
    // tells whether this label itself was hidden.
    EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("reminderSource"))->isHidden());
    EXPECT_EQ(HomeDateInsightCard::weekdayAndHijri(QDate(2026, 2, 18), {1447, 9, 1}),
              QStringLiteral("الأربعاء 1 رمضان 1447 هـ"));
    // Month 4 tells the date card's spelling apart from the one hijriMonth() gives.
    EXPECT_EQ(HomeDateInsightCard::hijriLine({1447, 4, 2}), QStringLiteral("2 ربيع الثاني 1447 هـ"));

    card.findChild<TapArea*>(QStringLiteral("cityRow"))->tap();
    card.findChild<TapArea*>(QStringLiteral("dateColumn"))->tap();
    card.findChild<TapArea*>(QStringLiteral("reminderBlock"))->tap();
    EXPECT_EQ(cityPicks, 1);
    // The date column and the reminder share one action, hence two taps, while the city row has
    // its own.
    EXPECT_EQ(taps, 2);
}

// Covers both sides of the threshold in both directions. A positive speed, to the right, goes back
// a day, and -1500 still moves just one.
TEST_F(DateInsightCardTest, SwipesStepTheDayFromTwoHundredUp) {
    auto& ptc = start();
    HomeDateInsightCard card(ptc, {}, hooks());
    struct Row {
        qreal velocity;
        int days;
    } rows[] = {{199, 0}, {-199, 0}, {0, 0}, {200, -1}, {-200, 1}, {-1500, 1}};
    for (const Row& r : rows) {
        // Starts each row from today again, or the steps of earlier rows would add up.
        ptc.goToToday();
        card.onHorizontalDragEnd(r.velocity);
        EXPECT_EQ(kTuesday.daysTo(ptc.selectedDate.value().date()), r.days) << r.velocity;
    }
    // The link back to today shows only away from today, and works.
    ptc.goToToday();
    // Accepts either way of hiding the link: on its own or through the row around it.
    // isVisibleTo() answers as if the card were shown, which it is not.
    EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("backToToday"))->isHidden() ||
                !card.findChild<QWidget*>(QStringLiteral("backToToday"))->parentWidget()->isVisibleTo(&card));
    card.onHorizontalDragEnd(-300);
    auto* link = card.findChild<TapArea*>(QStringLiteral("backToToday"));
    EXPECT_TRUE(link->parentWidget()->isVisibleTo(&card));
    EXPECT_EQ(textOf(&card, "weekday"), QStringLiteral("الأربعاء"));
    // The pointer found earlier is still good, because the card hides and shows the same row and
    // does not build a new one.
    link->tap();
    EXPECT_TRUE(ptc.isToday());
    EXPECT_FALSE(link->parentWidget()->isVisibleTo(&card));
}

// Drives the column through Qt's accessibility interface, the way a screen reader would, so both
// the action names and the path to the controller are covered.
TEST_F(DateInsightCardTest, AccessibleActionsStepAndAnnounce) {
    auto& ptc = start();
    HomeDateInsightCard card(
        ptc, [this] { ++taps; }, hooks());
    auto* column = card.findChild<HomeDateColumn*>(QStringLiteral("dateColumn"));
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(column);
    // The calls below go through both pointers, so the test ends here if either is missing.
    ASSERT_TRUE(a11y && a11y->actionInterface());
    EXPECT_TRUE(a11y->actionInterface()->actionNames().contains(QStringLiteral("اليوم التالي")));
    a11y->actionInterface()->doAction(QStringLiteral("اليوم التالي"));
    EXPECT_EQ(ptc.selectedDate.value().date(), kTuesday.addDays(1));
    EXPECT_EQ(card.lastAnnouncement(), HomeDateInsightCard::weekdayAndHijri(
                                           kTuesday.addDays(1), HijriCalendar::fromGregorian(kTuesday.addDays(1))));
    a11y->actionInterface()->doAction(QStringLiteral("اليوم السابق"));
    a11y->actionInterface()->doAction(QStringLiteral("اليوم السابق"));
    // One step on and two back leave the day before the starting Tuesday.
    EXPECT_EQ(ptc.selectedDate.value().date(), kTuesday.addDays(-1));
    // The press action has to open the settings like a tap and not step the day.
    a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);
}

TEST_F(DateInsightCardTest, MinuteTickAndTwelveHourClock) {
    auto& ptc = start();
    // Set before the card is created, because the constructor reads the clock and arms the timer:
    // 100 ms remain until midnight.
    clock.set(at(23, 59, 59).addMSecs(900));
    HomeDateInsightCard card(ptc, {}, hooks());
    EXPECT_EQ(card.pendingTickMs(), 100);
    // Two milliseconds into the new day. The tick is called by hand, so nothing waits for the real
    // timer, and the next wait is 60000 - 2 = 59998.
    clock.set(QDateTime(kTuesday.addDays(1), QTime(0, 0, 0, 2)));
    card.tickNow();
    EXPECT_EQ(textOf(&card, "clock"), QStringLiteral("00:00"));
    EXPECT_EQ(card.pendingTickMs(), 59998);
    // The date lines follow the controller's viewed day, not the clock.
    EXPECT_EQ(textOf(&card, "weekday"), QStringLiteral("الثلاثاء"));

    appearance->setUse24HourFormat(false);
    // Five past midnight and half past twelve at noon are the two hours that a 12-hour clock
    // writes as 12; only the suffix tells them apart.
    clock.set(QDateTime(kTuesday, QTime(0, 5)));
    card.tickNow();
    EXPECT_EQ(textOf(&card, "clock"), QStringLiteral("12:05 ص"));
    clock.set(QDateTime(kTuesday, QTime(12, 30)));
    card.tickNow();
    EXPECT_EQ(textOf(&card, "clock"), QStringLiteral("12:30 م"));
    // No tick follows here: the change of numerals alone has to redraw the clock.
    appearance->setUseEasternNumerals(true);
    EXPECT_EQ(textOf(&card, "clock"), QStringLiteral("١٢:٣٠ م"));
}

// While the countdown ticks, the minute timer is put off past each next
// tick, so the thread wakes for the countdown only; the minute still turns.
TEST_F(DateInsightCardTest, TheCountdownTurnsTheMinuteAndThePutOffTimerNeverWakesOnItsOwn) {
    auto& ptc = start();
    clock.set(at(10, 0, 30));
    HomeDateInsightCard card(ptc, {}, hooks());
    // Without a countdown tick the wait runs to the very turn of the minute.
    EXPECT_EQ(card.pendingTickMs(), 30000);
    // Setting the observable by hand stands for a tick of the countdown; the card reacts to the
    // notification and ignores the text.
    ptc.countdown.set(QStringLiteral("tick one"));
    EXPECT_EQ(card.pendingTickMs(), 30000 + 1500);
    // Three milliseconds past the turn. The tick finds a new minute, so the card goes through
    // tickNow(), which arms 60000 - 3 without the 1500 added before.
    clock.set(QDateTime(kTuesday, QTime(10, 1, 0, 3)));
    ptc.countdown.set(QStringLiteral("tick two"));
    EXPECT_EQ(textOf(&card, "clock"), QStringLiteral("10:01"));
    EXPECT_EQ(card.pendingTickMs(), 59997);
}

TEST_F(DateInsightCardTest, Renders) {
    auto& ptc = start();
    reminder = DailyContentItem{QStringLiteral("إن مع العسر يسرا"), QStringLiteral("سورة الشرح"), std::nullopt,
                                std::nullopt, QString()};
    for (bool english : {false, true}) {
        for (bool dark : {false, true}) {
            home_render::Look look(english, dark);
            // The controller is shared by all four passes, and the swipe of the previous one left
            // it on tomorrow.
            ptc.goToToday();
            HomeDateInsightCard card(ptc, {}, hooks());
            card.onHorizontalDragEnd(-400);  // tomorrow, so the link shows
            const QImage image = home_render::render(&card, 420);
            home_render::save(image,
                              QStringLiteral("date_card_%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light"));
            EXPECT_EQ(textOf(&card, "weekday"), english ? QStringLiteral("Wednesday") : QStringLiteral("الأربعاء"));
            EXPECT_EQ(textOf(&card, "reminderSource"), QStringLiteral("سورة الشرح"));
            EXPECT_EQ(textOf(&card, "gregorian"),
                      english ? QStringLiteral("11 March 2026 AD") : QStringLiteral("11 مارس 2026 م"));
            // The clock is gold and sits on the start side.
            auto* clockLabel = card.findChild<QWidget*>(QStringLiteral("clock"));
            const QPoint clockAt = clockLabel->mapTo(&card, QPoint(0, 0));
            // The layout is mirrored for Arabic, so the clock lies in the right half there and in
            // the left half in English.
            EXPECT_EQ(clockAt.x() > card.width() / 2, !english);
        }
    }
}

// ----- the date settings sheet

class DateSettingsSheetTest : public PrayerTimesFixture {
protected:
    struct PickerCall {
        QDate initial, first, last;
        QLocale locale;
    };
    // Stands in for the dialog: it notes what it was asked for and returns `answer` at once. An
    // empty `answer` plays a user who cancels.
    ConverterDatePicker picker() {
        return [this](QWidget*, QDate initial, QDate first, QDate last,
                      QLocale locale) -> QCoro::Task<std::optional<QDate>> {
            calls.push_back({initial, first, last, locale});
            co_return answer;
        };
    }
    QList<PickerCall> calls;
    std::optional<QDate> answer;
};

// Weekday and date are joined by two spaces. In the numeric forms the month is padded to two
// digits but a single-digit day is not, as in 1-09-1447.
TEST_F(DateSettingsSheetTest, FormatExamplesOfAFixedDay) {
    const QStringList options = DateSettingsSheet::buildFormatOptions(QDate(2026, 2, 18), {1447, 9, 1});
    const QStringList expected{
        QStringLiteral("الأربعاء  1 رمضان 1447"),   QStringLiteral("الأربعاء  1 رمضان • 18 فبراير"),
        QStringLiteral("الأربعاء  18 فبراير 2026"), QStringLiteral("الأربعاء  1-09-1447"),
        QStringLiteral("الأربعاء  18-02-2026"),     QStringLiteral("الأربعاء  1 رمضان"),
        QStringLiteral("الأربعاء  18 فبراير"),
    };
    EXPECT_EQ(options, expected);
    appearance->setUseEasternNumerals(true);
    // Index 3 is the numeric Hijri form, where the padding zero has to change its digit shape too.
    EXPECT_EQ(DateSettingsSheet::buildFormatOptions(QDate(2026, 2, 18), {1447, 9, 1}).at(3),
              QStringLiteral("الأربعاء  ١-٠٩-١٤٤٧"));
    // Isolated left to right, so the sign reads first in a right-to-left row.
    const QChar lri(0x2066), pdi(0x2069);
    // The Eastern digits chosen above still apply. A positive correction carries a plus sign, and
    // zero has none.
    EXPECT_EQ(HijriCorrectionChips::label(-2), lri + QStringLiteral("-٢") + pdi);
    EXPECT_EQ(HijriCorrectionChips::label(1), lri + QStringLiteral("+١") + pdi);
    EXPECT_EQ(HijriCorrectionChips::label(0), lri + QStringLiteral("٠") + pdi);
    EXPECT_EQ(DateSettingsSheet::converterText(QDate(2026, 2, 8)), QStringLiteral("٢٠٢٦/٠٢/٠٨"));
}

TEST_F(DateSettingsSheetTest, CorrectionAndFormatGoToTheStore) {
    auto& ptc = start();
    DateSettingsSheet sheet(*appearance, nullptr, picker());
    sheet.resize(420, 900);
    sheet.chips()->resize(400, 38);
    // Tapping the "-2" chip, the last in the row.
    const QRect chip = sheet.chips()->chipRect(4);
    // Only a release is sent, without a press before it, so the chips have to act on the release
    // alone.
    home_render::pump(1);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(chip.center()), QPointF(chip.center()), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet.chips(), &release);
    settle();
    // The chosen value must reach the settings, the running controller, the stored preferences and
    // the chips themselves.
    EXPECT_EQ(appearance->hijriCorrection.value(), -2);
    EXPECT_EQ(ptc.hijriCorrection.value(), -2);
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("hijri_correction")), -2);
    EXPECT_EQ(sheet.chips()->current(), -2);
    // The examples describe today with every Hijri part two days back.
    const QDate today = clock.now().date();
    EXPECT_EQ(sheet.findChild<QWidget*>(QStringLiteral("format0"))->accessibleName(),
              DateSettingsSheet::buildFormatOptions(today, HijriCalendar::fromGregorian(today.addDays(-2))).at(0));

    sheet.formatRow(4)->tap();
    EXPECT_EQ(appearance->dateFormat.value(), 4);
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("date_format")), 4);
    // A second tap on the selected row leaves it selected; it does not switch the format off.
    sheet.formatRow(4)->tap();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("date_format")), 4);
}

// With a correction of +1, 17 February takes the Hijri date of the 18th, which is 1 Ramadan, while
// its weekday stays Tuesday.
TEST_F(DateSettingsSheetTest, ConverterPicksADateAndShiftsOnlyItsHijriPart) {
    start();
    awaitTask(appearance->setHijriCorrection(1));
    DateSettingsSheet sheet(*appearance, nullptr, picker());
    answer = QDate(2026, 2, 17);
    awaitTask(sheet.pickDate());
    ASSERT_EQ(calls.size(), 1);
    // The picker opens on the clock's day, since no other date has been chosen yet.
    EXPECT_EQ(calls[0].initial, kTuesday);
    EXPECT_EQ(calls[0].first, QDate(1900, 1, 1));
    EXPECT_EQ(calls[0].last, QDate(2100, 1, 1));
    // The Arabic interface with Western digits: Arabic names, Western digits.
    EXPECT_EQ(calls[0].locale.language(), QLocale::Arabic);
    EXPECT_EQ(calls[0].locale.zeroDigit(), QStringLiteral("0"));
    EXPECT_EQ(sheet.converterDate(), QDate(2026, 2, 17));
    // Tuesday 17 February with the correction reads as 1 Ramadan.
    EXPECT_EQ(textOf(&sheet, "agreement"), QStringLiteral("يوافق: الثلاثاء، 1 رمضان، 1447 هـ"));
    EXPECT_EQ(textOf(&sheet, "converterText"), QStringLiteral("2026/02/17"));

    // Now the picker returns nothing, as after a cancel, and the converter has to keep the date
    // picked before.
    answer.reset();
    appearance->setUseEasternNumerals(true);
    awaitTask(sheet.pickDate());
    EXPECT_EQ(calls[1].locale.language(), QLocale::Arabic);
    EXPECT_EQ(sheet.converterDate(), QDate(2026, 2, 17));
}

// The last case is the special one: Eastern digits bring Arabic month names even in an English
// interface, because one locale supplies both the names and the digits.
TEST(ConverterPickerLocale, NamesFollowTheInterfaceAndDigitsTheChoice) {
    struct Case {
        bool arabic, eastern;
        const char* month;  // January
        const char* zero;
    };
    for (const Case c : {Case{true, false, "يناير", "0"}, Case{true, true, "يناير", "٠"},
                         Case{false, false, "January", "0"}, Case{false, true, "يناير", "٠"}}) {
        const QLocale locale = converterPickerLocale(c.arabic, c.eastern);
        EXPECT_EQ(locale.monthName(1), QString::fromUtf8(c.month)) << c.arabic << c.eastern;
        EXPECT_EQ(locale.zeroDigit(), QString::fromUtf8(c.zero)) << c.arabic << c.eastern;
    }
}

// The real picker, as a user answers it: OK gives the day chosen in the
// calendar, Cancel gives none, and the wait ends either way (the dialog
// deletes itself as it closes, before it says it finished).
TEST(ConverterDatePickerTest, OkGivesTheChosenDayAndCancelNone) {
    const struct {
        QDialogButtonBox::StandardButton button;
        std::optional<QDate> expected;
    } cases[] = {
        {QDialogButtonBox::Ok, QDate(2026, 3, 20)},
        {QDialogButtonBox::Cancel, std::nullopt},
    };
    for (const auto& c : cases) {
        QWidget host;
        host.show();
        // The dialog is looked up right after this line, so the picker must have created it before
        // it first suspends.
        testing_support::Running<std::optional<QDate>> picking(pickConverterDate(
            &host, QDate(2026, 2, 18), QDate(1900, 1, 1), QDate(2100, 1, 1), QLocale(QLocale::Arabic)));
        QDialog* dialog = host.findChild<QDialog*>();
        ASSERT_NE(dialog, nullptr);
        // The same day is chosen in both cases, so the empty result of Cancel shows that the
        // selection is dropped, not that none was made.
        dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 3, 20));
        // Pressed from the running event loop, as a user's click comes.
        QTimer::singleShot(0, dialog->findChild<QDialogButtonBox*>()->button(c.button), &QPushButton::click);
        // Waits at most 3000 ms, so a picker that never finishes fails the test instead of hanging
        // it.
        EXPECT_EQ(picking.wait(3000), c.expected) << c.button;
        EXPECT_TRUE(picking.done());
    }
}

TEST_F(DateSettingsSheetTest, Renders) {
    start();
    // Selects row 1, which the colour comparison below sets against row 2.
    appearance->setDateFormat(1);
    for (bool english : {false, true}) {
        for (bool dark : {false, true}) {
            home_render::Look look(english, dark);
            DateSettingsSheet sheet(*appearance, nullptr, picker());
            const QImage image = home_render::render(&sheet, 440, 980);
            home_render::save(image,
                              QStringLiteral("date_sheet_%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light"));
            auto* selected = sheet.formatRow(1);
            // The selected row is tinted gold; an unselected one is not.
            const QPoint inSelected = selected->mapTo(&sheet, QPoint(selected->width() / 2, 3)) * 2;
            // The point lies in the middle of the row, 3 below its top edge. It is mapped to the
            // sheet's coordinates and then doubled to reach the matching pixel of the image.
            const QPoint inOther = sheet.formatRow(2)->mapTo(&sheet, QPoint(sheet.formatRow(2)->width() / 2, 3)) * 2;
            EXPECT_NE(image.pixelColor(inSelected), image.pixelColor(inOther));
            // The converter starts on the fixture's current day, written as year, month and day
            // with two-digit padding.
            EXPECT_EQ(textOf(&sheet, "converterText"), QStringLiteral("2026/03/10"));
        }
    }
}
