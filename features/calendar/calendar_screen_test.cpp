#include "features/calendar/calendar_screen.h"

#include "core/l10n/app_language.h"
#include "core/services/registry.h"

#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>

namespace {

QList<CalendarDayData> month(int year, int month) {
    QList<CalendarDayData> days;
    for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
        days.push_back({QDateTime(d, QTime(0, 0)), {}, {}});
    return days;
}

class CalendarBadge : public PrayerTimesFixture {};

TEST(CalendarScreenRules, TodayIsTheThirdRowUnlessTheMonthEndsFirst) {
    const QList<CalendarDayData> may = month(2026, 5);
    struct Case {
        QDate today;
        int viewport, offset;
    };
    const Case cases[] = {
        {{2026, 5, 20}, 460, (19 - 2) * 46},  // below the limit 31 × 46 − 460
        {{2026, 5, 1}, 460, 0},
        {{2026, 5, 3}, 460, 0},
        {{2026, 5, 4}, 460, 46},
        {{2026, 5, 31}, 460, 31 * 46 - 460},
        {{2026, 5, 31}, 2000, 0},
        {{2026, 6, 10}, 460, 0},  // another month
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarScreen::todayOffset(may, c.today, c.viewport), c.offset) << c.today.toString().toStdString();
}

TEST_F(CalendarBadge, DaysLeftAndPastMonthsTakeThePluralRulesForms) {
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    const std::pair<int, QString> cases[] = {
        {0, "اليوم"},          {1, "متبقي يوم واحد"}, {2, "متبقي يومان"},    {3, "متبقي 3 أيام"},
        {10, "متبقي 10 أيام"}, {11, "متبقي 11 يومًا"}, {51, "متبقي 51 يومًا"}, {100, "متبقي 100 يوم"},
        {-1, "مضى يوم واحد"},  {-45, "مضى 45 يومًا"},  {-60, "مضى 60 يومًا"},  {-61, "مضى شهران"},  // 61 / 30 rounds to 2
        {-75, "مضى 3 أشهر"},                                                                      // 2.5 rounds up
        {-400, "مضى 13 شهرًا"},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(CalendarScreen::badgeText(days), text) << days;
    appearance->useEasternNumerals.set(true);
    EXPECT_EQ(CalendarScreen::badgeText(51), QStringLiteral("متبقي ٥١ يومًا"));
    EXPECT_EQ(CalendarScreen::badgeText(-75), QStringLiteral("مضى ٣ أشهر"));
    EXPECT_EQ(CalendarScreen::badgeText(0), QStringLiteral("اليوم"));
}

QList<qreal> occasionFades(const CalendarScreen& screen) {
    QList<qreal> fades;
    for (const QWidget* card : screen.findChildren<QWidget*>(QStringLiteral("calendarOccasion")))
        fades << card->property("fade").toReal();
    return fades;
}

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A card whose occasion crosses today when another year is chosen fades
// between full strength and the past cards' 70 % over 180 ms; the others
// keep theirs. 10 March 2026 falls in Ramadan 1447: the year's first three
// occasions are past, the rest to come.
TEST_F(CalendarBadge, AnOccasionThatCrossesTodayFadesToItsNewOpacity) {
    auto& calendar = Registry::instance().put(std::make_shared<CalendarController>(CalendarController::Source{
        nullptr, nullptr, [](int, int) -> QCoro::Task<QList<PrayerTimeModel>> { co_return {}; }}));
    calendar.onInit();
    CalendarScreen screen(false);
    screen.setTab(CalendarScreen::occasionsTab);
    const QList<qreal> thisYear{0.7, 0.7, 0.7, 1, 1, 1, 1};
    const QList<qreal> nextYear{1, 1, 1, 1, 1, 1, 1};
    const QList<qreal> lastYear{0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7};
    ASSERT_EQ(occasionFades(screen), thisYear);

    calendar.nextOccasionYear();
    EXPECT_EQ(occasionFades(screen), thisYear) << "each crossing card starts where it was";
    waitMs(300);
    EXPECT_EQ(occasionFades(screen), nextYear);

    // Two years back at once: each card fades from what it showed.
    calendar.prevOccasionYear();
    calendar.prevOccasionYear();
    EXPECT_EQ(occasionFades(screen), nextYear);
    waitMs(300);
    EXPECT_EQ(occasionFades(screen), lastYear);
}

// The occasion cards sit where a screen built at the final width puts
// them, however the screen was resized on the way, with the lane count
// kept (1100 and 1400 px both give two columns, in lanes of other widths)
// or changed (800 px gives one).
TEST_F(CalendarBadge, OccasionCardsFollowTheScreensWidth) {
    auto& calendar = Registry::instance().put(std::make_shared<CalendarController>(CalendarController::Source{
        nullptr, nullptr, [](int, int) -> QCoro::Task<QList<PrayerTimeModel>> { co_return {}; }}));
    calendar.onInit();
    const auto cardsOf = [](const CalendarScreen& screen) {
        QList<QRect> rects;
        for (const QWidget* card : screen.findChildren<QWidget*>(QStringLiteral("calendarOccasion")))
            rects << QRect(card->mapTo(&screen, QPoint(0, 0)), card->size());
        return rects;
    };
    const auto shownAt = [](CalendarScreen& screen, int width) {
        screen.resize(width, 700);
        screen.show();
        waitMs(50);
    };
    for (const auto& [first, last] : {std::pair{1100, 1400}, std::pair{1400, 1100}, std::pair{800, 1400}}) {
        CalendarScreen resized(false);
        resized.setTab(CalendarScreen::occasionsTab);
        shownAt(resized, first);
        shownAt(resized, last);
        CalendarScreen fresh(false);
        fresh.setTab(CalendarScreen::occasionsTab);
        shownAt(fresh, last);
        ASSERT_EQ(cardsOf(fresh).size(), 7);
        EXPECT_EQ(cardsOf(resized), cardsOf(fresh)) << first << " to " << last;
    }
}

// The month table, too, is where a screen built at the final
// width puts it, in its centred lane of at most 1000 px.
TEST_F(CalendarBadge, TheMonthTableFollowsTheScreensWidth) {
    auto& calendar = Registry::instance().put(std::make_shared<CalendarController>(CalendarController::Source{
        nullptr, nullptr, [](int month, int year) -> QCoro::Task<QList<PrayerTimeModel>> {
            QList<PrayerTimeModel> rows;
            for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
                PrayerTimeModel p;
                p.month = month;
                p.day = day;
                p.fajr = p.shurouq = p.dhuhr = p.asr = p.maghrib = p.isha = QStringLiteral("05:00");
                rows << p;
            }
            co_return rows;
        }}));
    calendar.onInit();
    const auto panelOf = [](CalendarScreen& screen, int width) {
        screen.resize(width, 700);
        screen.show();
        waitMs(50);
        const QScrollArea* table = screen.monthTable(CalendarScreen::gregorianTab);
        return table ? QRect(table->mapTo(&screen, QPoint(0, 0)), table->size()) : QRect();
    };
    for (const auto& [first, last] : {std::pair{1100, 1600}, std::pair{1600, 1100}}) {
        CalendarScreen resized(false);
        panelOf(resized, first);
        CalendarScreen fresh(false);
        const QRect wanted = panelOf(fresh, last);
        ASSERT_TRUE(wanted.isValid());
        EXPECT_LE(wanted.width(), 1000);
        EXPECT_EQ(panelOf(resized, last), wanted) << first << " to " << last;
    }
}

// The header's title and subtitle are one line each and give way to the
// buttons: their text is cut with "…" rather than widening the header.
TEST_F(CalendarBadge, TheHeaderLinesGiveUpTheirWidthBeforeTheButtons) {
    Registry::instance().put(std::make_shared<CalendarController>(CalendarController::Source{
        nullptr, nullptr, [](int, int) -> QCoro::Task<QList<PrayerTimeModel>> { co_return {}; }}));
    CalendarScreen screen(false);
    for (const char* name : {"calendarTitle", "calendarSubtitle"}) {
        auto* line = screen.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(line, nullptr) << name;
        ASSERT_FALSE(line->text().isEmpty()) << name;
        EXPECT_LT(line->minimumSizeHint().width(), line->fontMetrics().horizontalAdvance(line->text())) << name;
        EXPECT_FALSE(line->wordWrap()) << name;
    }
}

}  // namespace
