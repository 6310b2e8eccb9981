/*
 * Checks the rules behind the home page: progress and picture choice, day marks of the prayer
 * grid, clock texts, forbidden periods, card colours, dashboard blocks and arrow-key targets. Most
 * tests feed fixed dates or sizes to static or free functions and compare the results with a table
 * of cases. Tests that depend on the settings store share a fixture which registers a fresh store
 * and removes it afterwards. The few that need live widgets build them directly and drive the
 * layout or the event loop themselves.
 */
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/first_fajr/first_fajr_thread.h"
#include "features/home/forbidden/forbidden_times_row.h"
#include "features/home/forbidden/forbidden_times_sheet.h"
#include "features/home/hero/hero_banner.h"
#include "features/home/hero/prayer_visual_assets.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/home/screen/home_arrow_keys.h"
#include "features/home/screen/home_clock_format.h"
#include "features/home/screen/home_dashboard.h"
#include "features/home/screen/home_screen.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QTextDocument>

namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// The stretch lasts 3600 seconds, so 900 seconds give 0.25. The 1800.999 seconds of the last case
// count as 1800 and give exactly 0.5. The empty stretch is full even a minute before its start, so
// that rule goes ahead of the one for times before the start.
TEST(HeroProgress, FillsBySecondsAndClamps) {
    const QDateTime start = at(2026, 3, 10, 12, 0), end = at(2026, 3, 10, 13, 0);
    struct Case {
        QDateTime start, end, now;
        double expected;
    };
    const Case cases[] = {
        {start, start, start.addSecs(-60), 1.0},  // empty stretch: full
        {end, start, start, 1.0},                 // reversed: full
        {start, end, start.addSecs(-1), 0.0},     // before the start: empty
        {start, end, end.addSecs(5), 1.0},        // after the end: full
        {start, end, start.addSecs(900), 0.25},
        {start, end, start.addMSecs(1800999), 0.5},  // whole seconds
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(heroProgress(c.start, c.end, c.now), c.expected) << c.now.toString().toStdString();
}

// The day index counts from midnight of 1 January 2020 and wraps round the prayer's list. Fajr is
// back at its first picture on 3 January (index 2), dhuhr on 6 January (index 5). Noon on 30
// December 2019 lies a day and a half before the start, which truncates to -1 and wraps to the
// fifth dhuhr picture. Without rotation the first picture is expected whatever the date.
TEST(PrayerVisualAssets, RotatesDailyFromTheFirstOf2020) {
    struct Case {
        PrayerName prayer;
        bool rotate;
        QDateTime now;
        const char* file;
    };
    const Case cases[] = {
        {PrayerName::fajr, true, at(2020, 1, 1, 12, 0), "fajr_1"},
        {PrayerName::dhuhr, true, at(2020, 1, 1, 12, 0), "dhuhr_1"},
        {PrayerName::fajr, true, at(2020, 1, 2, 0, 0), "fajr_2"},
        {PrayerName::fajr, true, at(2020, 1, 3, 9, 0), "fajr_1"},
        {PrayerName::dhuhr, true, at(2020, 1, 5, 9, 0), "dhuhr_5"},
        {PrayerName::dhuhr, true, at(2020, 1, 6, 9, 0), "dhuhr_1"},
        {PrayerName::isha, false, at(2026, 3, 10, 21, 0), "isha_1"},
        {PrayerName::shurouq, false, at(2026, 7, 1, 6, 0), "shurouq_1"},
        // A clock before 2020 still picks a picture of the list.
        {PrayerName::dhuhr, true, at(2019, 12, 30, 12, 0), "dhuhr_5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrayerVisualAssets::hero(c.prayer, c.rotate, c.now),
                  QStringLiteral("assets/images/home/prayer_hero/%1.jpg").arg(QLatin1String(c.file)))
            << c.now.toString().toStdString();
    }
    // The index changes at midnight, not 24 hours after some other moment, so 23:59 still belongs
    // to day 0.
    EXPECT_EQ(PrayerVisualAssets::dayIndex(at(2020, 1, 1, 23, 59)), 0);
    EXPECT_EQ(PrayerVisualAssets::dayIndex(at(2019, 12, 31, 12, 0)), 0);  // truncated toward zero
}

TEST(PrayerGridMarks, EachPrayerIsNamedAndMarkedForTheDayItsInstantFallsOn) {
    const QDate wednesday(2026, 3, 11), thursday(2026, 3, 12), friday(2026, 3, 13);
    // Builds a day from the four times the cases vary; shurouq and maghrib get ordinary values,
    // which a caller must overwrite when they don't fit its day.
    const auto record = [](const char* fajr, const char* dhuhr, const char* asr, const char* isha) {
        PrayerTimeModel d;
        d.month = 3;
        d.day = 12;
        d.fajr = QString::fromLatin1(fajr);
        d.shurouq = QStringLiteral("06:30");
        d.dhuhr = QString::fromLatin1(dhuhr);
        d.asr = QString::fromLatin1(asr);
        d.maghrib = QStringLiteral("18:20");
        d.isha = QString::fromLatin1(isha);
        return d;
    };
    // An ordinary day, and a city whose noon falls near midnight here: its
    // dhuhr is Thursday 23:44 and its asr Friday 03:51.
    const PrayerTimeModel plain = record("05:10", "12:30", "15:45", "19:40");
    // Read in order, this day runs 16:40, 18:10, 23:44 and then 03:51, 06:30, 07:50. The clock
    // falls back between dhuhr and asr, so asr and what follows belong to the next date.
    PrayerTimeModel straddling = record("16:40", "23:44", "03:51", "07:50");
    straddling.shurouq = QStringLiteral("18:10");
    straddling.maghrib = QStringLiteral("06:30");
    struct Case {
        const char* name;
        const PrayerTimeModel* day;
        QDate viewed;
        bool today;
        QDateTime nextTime;
        QDate dhuhrNamedFor;
        int asrShift;
    };
    // In the second row the next prayer falls on Friday while the day viewed is still Thursday,
    // which moves the dhuhr label on to Friday. In the fourth row the next time is also a Friday,
    // but it is the asr of Thursday's own record, so the label must stay.
    const Case cases[] = {
        {"during the day", &plain, thursday, true, QDateTime(thursday, QTime(15, 45)), thursday, 0},
        {"after isha on Thursday: Friday's fajr is next and dhuhr already reads Friday", &plain, thursday, true,
         QDateTime(friday, QTime(5, 10)), friday, 0},
        {"another day: named for that day", &plain, friday, false, QDateTime(thursday, QTime(15, 45)), friday, 0},
        {"a straddling day before its asr: dhuhr stays Thursday's", &straddling, thursday, true,
         QDateTime(friday, QTime(3, 51)), thursday, 1},
        {"the same city viewed on Wednesday", &straddling, wednesday, false, QDateTime(friday, QTime(3, 51)), wednesday,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asr and 0.4 are passed in each row, even where the time is a fajr: the loop checks that
        // they come back for today and are dropped for another day.
        const PrayerGridMarks marks = prayerGridMarks(*c.day, c.viewed, c.today, PrayerName::asr, c.nextTime, 0.4);
        EXPECT_EQ(marks.next, c.today ? std::optional(PrayerName::asr) : std::nullopt);
        EXPECT_EQ(marks.firstFajrProgress, c.today ? std::optional(0.4) : std::nullopt);
        EXPECT_EQ(marks.labelDates.value(PrayerName::dhuhr), c.dhuhrNamedFor);
        EXPECT_EQ(marks.dayShifts.value(PrayerName::dhuhr), 0);
        EXPECT_EQ(marks.dayShifts.value(PrayerName::asr), c.asrShift);
    }
    // The same straddling day again, now for the visible name: dhuhr labelled for a Thursday keeps
    // its ordinary name even though the next prayer falls on Friday.
    const PrayerGridMarks straddled =
        prayerGridMarks(straddling, thursday, true, PrayerName::asr, QDateTime(friday, QTime(3, 51)), {});
    EXPECT_EQ(homePrayerName(PrayerName::dhuhr, straddled.labelDates.value(PrayerName::dhuhr)),
              QStringLiteral("الظهر"));
    // Isha at 07:50 follows the 03:51 asr and so lies on the next date, while the 16:40 fajr opens
    // the day and stays unshifted.
    EXPECT_EQ(straddled.dayShifts.value(PrayerName::isha), 1);
    EXPECT_EQ(straddled.dayShifts.value(PrayerName::fajr), 0);

    // The wording depends on the day viewed: a shift from today reads as tomorrow or yesterday, a
    // shift from another day as the following or previous day. No shift gives no mark.
    const struct {
        int shift;
        bool today;
        const char* mark;
    } dayMarks[] = {
        {1, true, "غدًا"}, {-1, true, "أمس"}, {1, false, "اليوم التالي"}, {-1, false, "اليوم السابق"}, {0, true, ""}};
    for (const auto& m : dayMarks)
        EXPECT_EQ(prayerDayMark(m.shift, m.today), QString::fromUtf8(m.mark)) << m.shift << m.today;
    // On a Friday dhuhr takes the name of the Friday prayer; asr has the same name on each day.
    EXPECT_EQ(homePrayerName(PrayerName::dhuhr, friday), QStringLiteral("الجمعة"));
    EXPECT_EQ(homePrayerName(PrayerName::asr, friday), QStringLiteral("العصر"));
}

// Gives each test its own preferences file and settings store. The registry and the fixture share
// ownership of the store, so a test can clear the registry and still hold the settings.
class HomeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Services left in the process-wide registry by an earlier test would otherwise be found
        // by this one.
        Registry::instance().clear();
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(prefs.get());
        settings = std::make_shared<AppearanceSettings>();
        // A fixed answer keeps the brightness of the machine running the tests out of the results.
        settings->setPlatformBrightnessSource([] { return false; });
        Registry::instance().put<AppearanceSettings>(settings);
    }
    void TearDown() override {
        Registry::instance().clear();
        // The fixture's reference goes after the registry's and before the preferences instance is
        // withdrawn, the reverse of the order in SetUp.
        settings.reset();
        Preferences::setInstance(nullptr);
    }
    // Members are destroyed in reverse order, so the store and the preferences go before the
    // directory that holds their file.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AppearanceSettings> settings;
};

// The first check relies on the store starting with the 24-hour dial. Seven minutes past midnight
// covers the hour 0, which the 12-hour dial shows as 12.
TEST_F(HomeSettingsTest, ClockFormatsFollowDialAndDigits) {
    const QDateTime t = at(2026, 3, 10, 16, 5);
    EXPECT_EQ(fmtHHMM(t), QStringLiteral("16:05"));
    settings->use24HourFormat.set(false);
    EXPECT_EQ(fmtHHMM(t), QStringLiteral("04:05 م"));
    EXPECT_EQ(fmtHHMM(at(2026, 3, 10, 0, 7)), QStringLiteral("12:07 ص"));
    EXPECT_EQ(fmtClockShort(t), QStringLiteral("04:05"));
    settings->useEasternNumerals.set(true);
    EXPECT_EQ(fmtHHMM(t), QStringLiteral("٠٤:٠٥ م"));
    // The fixture's settings still ask for the 12-hour dial and Eastern digits, so the plain
    // result shows that the store is looked up in the registry at each call.
    Registry::instance().clear();  // without a store: 24 hours, Western digits
    EXPECT_EQ(fmtHHMM(t), QStringLiteral("16:05"));
}

// The first period ends at 06:55, twenty minutes after shurouq, the second covers the ten minutes
// before dhuhr, and the third runs from asr to maghrib.
TEST_F(HomeSettingsTest, ForbiddenCellsMarkTheCurrentPeriod) {
    PrayerTimeModel day =
        makeDay(QDate(2026, 3, 10), QStringLiteral("05:10"), QStringLiteral("06:35"), QStringLiteral("12:30"),
                QStringLiteral("15:45"), QStringLiteral("18:20"), QStringLiteral("19:40"));
    const QDate date(2026, 3, 10);
    const auto periods = ForbiddenPrayerTimes::of(day, date);
    struct Case {
        QTime now;
        bool live;
        int current;  // -1: none
    };
    // Starts are inclusive and ends exclusive: 12:20 and 15:45 are inside, 06:55, 12:30 and 18:20
    // are outside. In the last row 16:00 falls into the third period, but nothing is marked
    // because the cells are not live.
    const Case cases[] = {
        {QTime(6, 54), true, 0},  {QTime(6, 55), true, -1},  {QTime(12, 20), true, 1}, {QTime(12, 30), true, -1},
        {QTime(15, 45), true, 2}, {QTime(18, 20), true, -1}, {QTime(13, 0), true, -1}, {QTime(16, 0), false, -1},
    };
    for (const auto& c : cases) {
        const auto cells = forbiddenTimesCells(periods, QDateTime(date, c.now), c.live, fmtHHMM);
        ASSERT_EQ(cells.size(), 3);
        // Checking all three cells also catches a second one marked by mistake; with -1 no index
        // matches and each cell must be unmarked.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cells[i].current, i == c.current) << c.now.toString().toStdString() << " cell " << i;
    }
    auto cells = forbiddenTimesCells(periods, QDateTime(date, QTime(9, 0)), true, fmtHHMM);
    EXPECT_EQ(cells[0].label, QStringLiteral("من الفجر"));
    EXPECT_EQ(cells[0].value, QStringLiteral("حتى 06:55"));
    EXPECT_EQ(cells[1].value, QStringLiteral("من 12:20"));
    EXPECT_EQ(cells[2].value, QStringLiteral("حتى المغرب"));
    // The formatter is passed in as a function, so changing the dial shows up in the cell texts
    // without new periods.
    settings->use24HourFormat.set(false);
    cells = forbiddenTimesCells(periods, QDateTime(date, QTime(9, 0)), true, fmtHHMM);
    EXPECT_EQ(cells[0].value, QStringLiteral("حتى 06:55 ص"));
    EXPECT_EQ(forbiddenTimesSummary().split(QLatin1Char('\n')).size(), 3);
}

// The thread is read from right to left: progress 0 puts the marker 3 from the right edge and 1
// puts it 3 from the left. Values outside 0 to 1 are held at those ends. Halfway is w - 3 - 0.5 *
// (w - 6), which is w / 2.
TEST(FirstFajrThread, MarkerRunsFromTheFirstAdhanToFajr) {
    const qreal w = FirstFajrThread::kThreadWidth;
    EXPECT_DOUBLE_EQ(FirstFajrThread::markerX(w, 0), w - 3);  // on the night dot
    EXPECT_DOUBLE_EQ(FirstFajrThread::markerX(w, 1), 3);      // on the gold dot
    EXPECT_DOUBLE_EQ(FirstFajrThread::markerX(w, 1.3), 3);
    EXPECT_DOUBLE_EQ(FirstFajrThread::markerX(w, -0.5), w - 3);
    EXPECT_DOUBLE_EQ(FirstFajrThread::markerX(w, 0.5), w / 2);
    EXPECT_NE(FirstFajrThread::nightColor(true), FirstFajrThread::nightColor(false));
}

TEST(FirstFajrThread, CaptionShrinksIntoANarrowCellOnOneLine) {
    FirstFajrThread thread(QStringLiteral("03:41"), std::nullopt);
    auto* caption = thread.findChild<QLabel*>(QStringLiteral("firstFajrCaption"));
    ASSERT_NE(caption, nullptr);
    // The caption holds rich text, so plain font metrics would measure its markup as well. A
    // document without margins gives the width of the drawn text.
    const auto drawnWidth = [caption] {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(caption->font());
        doc.setHtml(caption->text());
        return doc.idealWidth();
    };
    const int natural = thread.sizeHint().width();
    thread.show();
    // One width leaves room to spare and the other is half of what the caption asks for, so only
    // the second one forces it to shrink.
    for (const int width : {natural + 20, natural / 2}) {
        SCOPED_TRACE(width);
        thread.resize(width, thread.sizeHint().height());
        // Applies the geometry at once instead of waiting for the event loop to deliver a layout
        // request.
        thread.layout()->setGeometry(thread.rect());
        EXPECT_LE(caption->geometry().right(), thread.width());
        // The ideal width is fractional and the label's width a whole number, hence the tolerance
        // of one pixel.
        EXPECT_LE(drawnWidth(), caption->width() + 1);
        EXPECT_FALSE(caption->wordWrap());
    }
}

// Featured changes the fill in the light theme and in the ordinary dark one. With OLED on, both
// kinds of card share one fill and one border.
TEST(HomeCardColours, FollowThemeFeaturedAndOled) {
    struct Case {
        bool dark, oled, featured;
        QRgb fill;
        QRgb border;
    };
    const Case cases[] = {
        {false, false, false, 0xFFFFFFFF, qRgba(0, 0, 0, 15)},
        {false, false, true, 0xFFFCFAF5, qRgba(0, 0, 0, 15)},
        {true, true, false, 0xFF121212, qRgba(0x1F, 0x1F, 0x1F, 166)},
        {true, true, true, 0xFF121212, qRgba(0x1F, 0x1F, 0x1F, 166)},
        {true, false, false, 0xFF25221E, qRgba(255, 255, 255, 18)},
        {true, false, true, 0xFF1E1C18, qRgba(0x36, 0x34, 0x2E, 140)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeCard::fillFor(c.dark, c.oled, c.featured).rgba(), c.fill);
        EXPECT_EQ(HomeCard::borderColorFor(c.dark, c.oled, c.featured).rgba(), c.border)
            << c.dark << c.oled << c.featured;
    }
}

TEST(HomeDashboardBlocks, DateAndHeroStandAloneBetweenRuns) {
    using S = HomeFeedSection;
    // The numbers are positions in the list passed below: the date is at 2 and the hero at 4,
    // which leaves runs of two, one and two sections around them.
    const QList<HomeDashboardBlock> expected = {
        {false, {0, 1}}, {true, {2}}, {false, {3}}, {true, {4}}, {false, {5, 6}},
    };
    EXPECT_EQ(
        homeDashboardBlocks({S::qibla, S::hijama, S::dateRow, S::prayerGrid, S::hero, S::duaOfDay, S::quickTools}),
        expected);
    // No sections must give no blocks at all, not one empty run.
    EXPECT_TRUE(homeDashboardBlocks({}).isEmpty());
}

TEST(HomeScreenRules, RamadanFollowsTheCorrectedHijriMonth) {
    // 18 February 2026 is 1 Ramadan 1447 (Umm al-Qura); the 17th is 29 Sha'ban.
    EXPECT_FALSE(HomeScreen::ramadanShown(at(2026, 2, 17, 12, 0), 0));
    // A correction of one day reads the 17th as the 18th, which already counts as Ramadan.
    EXPECT_TRUE(HomeScreen::ramadanShown(at(2026, 2, 17, 12, 0), 1));
    EXPECT_TRUE(HomeScreen::ramadanShown(at(2026, 2, 18, 12, 0), 0));
    EXPECT_FALSE(HomeScreen::ramadanShown(at(2026, 5, 1, 12, 0), 0));
}

// The last constructor argument sets whether the section starts open.
TEST(ExpandableHomeSection, DividesRowsAndTogglesBackSmoothly) {
    QList<QWidget*> rows;
    for (int i = 0; i < 3; ++i) rows.append(new QLabel(QStringLiteral("row %1").arg(i)));
    ExpandableHomeSection three(faSolid(0xF005), QColor::fromRgba(0xFFC5A059), QStringLiteral("t"), QStringLiteral("s"),
                                rows, true);
    EXPECT_EQ(three.dividerCount(), 3);
    ExpandableHomeSection none(faSolid(0xF005), QColor::fromRgba(0xFFC5A059), QStringLiteral("t"), QStringLiteral("s"),
                               {}, false);
    // Even without rows one divider remains, and a section that starts closed has an openness of 0
    // from the outset.
    EXPECT_EQ(none.dividerCount(), 1);
    EXPECT_EQ(none.openness(), 0);

    three.toggle();
    // The state flips at once while openness follows over time, which is why the two are checked
    // separately.
    EXPECT_FALSE(three.isExpanded());
    // Animations advance only while events are processed, so the loop keeps the event queue
    // running for 120 ms to stop partway through the closing motion.
    const QDeadlineTimer halfway(120);
    while (!halfway.hasExpired()) QCoreApplication::processEvents();
    const qreal mid = three.openness();
    three.toggle();  // back before the motion ends: it turns from where it is
    EXPECT_TRUE(three.isExpanded());
    QCoreApplication::processEvents();
    // The margin of 0.2 allows for the little the motion advances while events are processed; a
    // jump to either end from the middle would exceed it.
    EXPECT_LE(std::abs(three.openness() - mid), 0.2);
    // The deadline turns a motion that never finishes into a failed check instead of an endless
    // loop.
    const QDeadlineTimer done(2000);
    while (three.openness() < 1.0 && !done.hasExpired()) QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(three.openness(), 1.0);
}

}  // namespace

// Two dashboard columns: the focused card on the right with the card above
// it, and on the left a small button of a taller card whose centre lies
// slightly higher than the focused card's. Up and Down go to the row above
// and below, not to the button beside.
TEST(HomeArrowKeys, MoveToTheRowBeyondBeforeAControlBeside) {
    // The focused card spans 579 to 763 in height with its centre at 671. The button's centre is
    // at 639, so it counts as above by its centre, yet its span of 624 to 655 overlaps the card's.
    // The card above ends at 565 and is wholly beyond, so it wins although its centre is much
    // farther away.
    const QRect focused(490, 579, 454, 185);
    const QList<QRect> candidates{
        QRect(436, 624, 32, 32),    // 0: beside, centre a little higher
        QRect(490, 230, 454, 336),  // 1: the card above, far in straight line
        QRect(490, 780, 454, 180),  // 2: the card below
        QRect(24, 250, 454, 90),    // 3: up and to the left
    };
    struct Case {
        int key;
        int expected;
    } cases[] = {
        {Qt::Key_Up, 1}, {Qt::Key_Down, 2}, {Qt::Key_Left, 0},  // the button is the nearest to the left
    };
    for (const Case& c : cases) EXPECT_EQ(HomeArrowKeys::nearest(focused, candidates, c.key), c.expected) << c.key;
    // With nothing wholly above, the control beside is still reachable.
    EXPECT_EQ(HomeArrowKeys::nearest(focused, {candidates[0], candidates[2]}, Qt::Key_Up), 0);
    // The centre of the lower card is under the focused one, so Up has nowhere to go.
    EXPECT_EQ(HomeArrowKeys::nearest(focused, {candidates[2]}, Qt::Key_Up), -1);
}
