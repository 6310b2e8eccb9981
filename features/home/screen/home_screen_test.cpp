/*
 * Drives a HomeScreen through its public state and the widgets found beneath it, with the clock,
 * the controller and the registered layout controller coming from the fixture. Each test calls
 * start() before open(), because the screen is built on controllers that already exist, and a test
 * needing a particular time sets the clock ahead of both. The checks then change the clock, the
 * width, the layout or a controller value and read the hero, the grid and the feed again. Widget
 * pointers are looked up afresh wherever a rebuild may have replaced them.
 */
#include "core/l10n/app_language.h"
#include "testing/home_render.h"
#include "features/home/forbidden/forbidden_times_row.h"
#include "features/home/hero/hero_banner.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include <QLabel>
#include <QTest>

namespace {

class HomeScreenTest : public PrayerTimesFixture {
protected:
    // Theme and language outlive a single screen, so each test starts from the light theme. The
    // layout load is a coroutine and is awaited here, so that no screen is built against a
    // half-loaded section order.
    void SetUp() override {
        PrayerTimesFixture::SetUp();
        home_render::useTheme(false);
        HomeLayoutController::ensureRegistered();
        awaitTask(Registry::instance().find<HomeLayoutController>().load());
    }
    void TearDown() override {
        // The screen goes first: it holds plain pointers to controllers and subscriptions to them,
        // which must not outlive what the fixture tears down next.
        screen.reset();
        AppLanguage::adopt(QLocale(QStringLiteral("ar")));
        home_render::useTheme(false);
        PrayerTimesFixture::TearDown();
    }

    // Theme and language have to be chosen before this call to be part of the first build. The
    // assignment constructs the new screen before it destroys an old one, so a test opening
    // several in turn resets the pointer between them.
    HomeScreen& open(int width, int height = 1500, HomeScreen::Sections sections = {}) {
        screen = std::make_unique<HomeScreen>(std::move(sections));
        screen->resize(width, height);
        screen->show();
        home_render::settle(700);  // the entrances run their course
        return *screen;
    }
    HeroBanner* hero() const { return screen->findChild<HeroBanner*>(); }
    PrayerGridCard* grid() const { return screen->findChild<PrayerGridCard*>(); }

    std::unique_ptr<HomeScreen> screen;
};

TEST_F(HomeScreenTest, RendersHeroAndGridInBothLanguagesThemesAndWidths) {
    start();
    struct Case {
        const char* name;
        bool english, dark;
        int width;
        const char* headline;
        const char* asrName;
        bool dashboard;
    };
    // Six of the eight combinations of language, theme and width. The 1200 pixel cases are well
    // above the 760 pixel dashboard minimum, so it is the number of sections, not the width, that
    // keeps them in one column.
    const Case cases[] = {
        {"home_ar_light_wide", false, false, 1200, "بقي على العصر", "العصر", false},
        {"home_ar_dark_narrow", false, true, 380, "بقي على العصر", "العصر", false},
        {"home_en_light_narrow", true, false, 380, "Until Asr", "Asr", false},
        {"home_en_dark_wide", true, true, 1200, "Until Asr", "Asr", false},
        {"home_ar_dark_wide", false, true, 1200, "بقي على العصر", "العصر", false},
        {"home_ar_light_narrow", false, false, 380, "بقي على العصر", "العصر", false},
    };
    for (const auto& c : cases) {
        AppLanguage::adopt(QLocale(QString::fromLatin1(c.english ? "en" : "ar")));
        home_render::useTheme(c.dark);
        open(c.width);
        ASSERT_FALSE(screen->isShowingProgress()) << c.name;
        // Only the hero and the grid are built here; the rest wait for builders.
        EXPECT_EQ(screen->shownSections(),
                  (QList<HomeFeedSection>{HomeFeedSection::hero, HomeFeedSection::prayerGrid}));
        EXPECT_FALSE(screen->isDashboard()) << "two sections stay in one column";
        EXPECT_EQ(screen->cityLabel(), c.english ? QStringLiteral("Tripoli") : QStringLiteral("طرابلس")) << c.name;
        ASSERT_TRUE(hero());
        EXPECT_EQ(hero()->mode(), HeroBanner::Mode::showing);
        EXPECT_EQ(hero()->headline(), QString::fromUtf8(c.headline)) << c.name;
        // Asr is at 15:45, so 2:45:00 remaining means the clock stands at 13:00.
        EXPECT_EQ(hero()->countdown(), QStringLiteral("2:45:00"));
        // Only the last word of the text is compared, which keeps the check independent of the
        // language of the words before the time.
        EXPECT_EQ(hero()->endText().section(QLatin1Char(' '), -1), QStringLiteral("15:45"));
        EXPECT_EQ(grid()->cellText(PrayerName::asr)->name, QString::fromUtf8(c.asrName));
        EXPECT_TRUE(grid()->cellText(PrayerName::asr)->next);
        EXPECT_EQ(grid()->cellText(PrayerName::fajr)->time, QStringLiteral("05:10"));
        EXPECT_EQ(grid()->cellText(PrayerName::isha)->time, QStringLiteral("19:40"));
        EXPECT_EQ(grid()->nightTexts().size(), 4);
        EXPECT_FALSE(home_render::save(screen.get(), QString::fromLatin1(c.name)).isNull());
        screen.reset();
    }
}

TEST_F(HomeScreenTest, ThreeSectionsOnAWideLaneMakeADashboard) {
    start();
    HomeScreen::Sections sections;
    // The builder supplies a section the screen cannot build itself. With qibla below, the feed
    // holds four sections: these two plus the hero and the grid.
    sections.builders.insert(HomeFeedSection::quickTools, [](QWidget*) {
        auto* l = new QLabel(QStringLiteral("tools"));
        l->setMinimumHeight(80);
        return l;
    });
    sections.builders.insert(HomeFeedSection::qibla, [](QWidget*) { return new QLabel(QStringLiteral("qibla")); });
    open(1200, 1500, sections);
    EXPECT_TRUE(screen->isDashboard());
    EXPECT_EQ(screen->shownSections().size(), 4);
    home_render::save(screen.get(), QStringLiteral("home_dashboard_wide"));
    // 700 is below kDashboardMinLane (760), so the same four sections must fall back to one
    // column.
    screen->resize(700, 1500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isDashboard());

    // Hiding a section takes it out at once; the others keep their widgets.
    QWidget* heroBefore = hero();
    Registry::instance().find<HomeLayoutController>().setHidden(HomeFeedSection::quickTools, true);
    // No events are processed after setHidden, so the feed has to react within that call: four
    // sections become three.
    EXPECT_EQ(screen->shownSections().size(), 3);
    EXPECT_EQ(hero(), heroBefore);
}

TEST_F(HomeScreenTest, HeroFollowsIqamahElapsedViewAndRetry) {
    // One minute after the 12:30 adhan the hero counts to the iqamah. The 19:00 in the accessible
    // label is minutes and seconds, which puts the iqamah at 12:50.
    clock.set(at(12, 31));
    start();
    open(420);
    EXPECT_EQ(hero()->headline(), QStringLiteral("بقي على الإقامة"));
    EXPECT_EQ(hero()->startText(), QStringLiteral("أذان الظهر 12:30"));
    EXPECT_EQ(hero()->tapHint(), QStringLiteral("عرض ما مضى من الوقت"));
    EXPECT_TRUE(hero()->accessibleLabel().startsWith(QStringLiteral("بقي على الإقامة 19:00، أذان الظهر 12:30")));
    // The tap switches from time left to time passed, and the hint then offers the way back. At
    // 12:40 the elapsed view reads 10:00, counted from 12:30.
    hero()->tapColumn();
    EXPECT_EQ(hero()->headline(), QStringLiteral("مضى على الظهر"));
    EXPECT_EQ(hero()->tapHint(), QStringLiteral("عرض ما بقي من الوقت"));
    tickAt(at(12, 40));
    EXPECT_EQ(hero()->countdown(), QStringLiteral("10:00"));
    EXPECT_EQ(hero()->picture(), HeroBanner::pictureFor(PrayerName::dhuhr));

    appearance->heroBackgroundMode.set(QStringLiteral("solid"));
    EXPECT_TRUE(hero()->picture().isEmpty());

    // Missing data: the retry card.
    controller->todayPrayers.set(std::nullopt);
    EXPECT_EQ(hero()->mode(), HeroBanner::Mode::failed);
    home_render::save(hero(), QStringLiteral("home_hero_failed"));
}

TEST_F(HomeScreenTest, GridNamesFridayAfterThursdayIshaAndOpensSheets) {
    const QDate thursday = kFriday.addDays(-1);
    // Isha has passed by 20:30, so the next prayer is Friday's fajr and the grid already names
    // dhuhr for Friday although the clock still says Thursday.
    clock.set(at(thursday, 20, 30));
    start();
    QList<int> months;
    QList<PrayerName> offsets;
    HomeScreen::Sections sections;
    sections.openMonthlySheet = [&](QWidget*, int month) { months.append(month); };
    sections.openPrayerOffsetSheet = [&](QWidget*, PrayerName p) { offsets.append(p); };
    open(420, 1500, sections);
    auto fajr = grid()->cellText(PrayerName::fajr);
    ASSERT_TRUE(fajr);
    EXPECT_TRUE(fajr->next);
    EXPECT_EQ(grid()->cellText(PrayerName::dhuhr)->name, QStringLiteral("الجمعة"));
    EXPECT_FALSE(grid()->cellText(PrayerName::dhuhr)->next);

    // Tap on the card opens the viewed month; a long press on a cell opens its offsets.
    auto* card = grid()->findChild<QWidget*>(QStringLiteral("cell.asr"));
    ASSERT_TRUE(card);
    // The ancestor is matched by its meta-object class name, so the card's own type is not needed
    // here.
    QWidget* homeCard = card->parentWidget();
    while (homeCard && !homeCard->inherits("HomeCard")) homeCard = homeCard->parentWidget();
    ASSERT_TRUE(homeCard);
    // Mouse events go to the card, not the cell, so the cell's centre is translated into card
    // coordinates and the card has to work out which cell was hit.
    const QPoint inCard = card->mapTo(homeCard, card->rect().center());
    QTest::mouseClick(homeCard, Qt::LeftButton, {}, inCard);
    EXPECT_EQ(months, QList<int>{3});
    QTest::mousePress(homeCard, Qt::LeftButton, {}, inCard);
    // The long press fires from the event loop while the button is still down. The loop stops at
    // the first callback, or after three seconds so a missing one fails the test instead of
    // hanging it.
    const QDeadlineTimer deadline(3000);
    while (offsets.isEmpty() && !deadline.hasExpired()) QCoreApplication::processEvents();
    QTest::mouseRelease(homeCard, Qt::LeftButton, {}, inCard);
    EXPECT_EQ(offsets, QList<PrayerName>{PrayerName::asr});
    EXPECT_EQ(months, QList<int>{3}) << "the long press is no tap";

    // Another day: nothing marked, names follow that day.
    controller->goToNextDay();
    home_render::settle(50);
    EXPECT_FALSE(grid()->cellText(PrayerName::fajr)->next);
    EXPECT_FALSE(grid()->cellText(PrayerName::fajr)->hasDot);
    EXPECT_EQ(grid()->cellText(PrayerName::dhuhr)->name, QStringLiteral("الجمعة"));
}

TEST_F(HomeScreenTest, ForbiddenRowFollowsTheTickAlone) {
    clock.set(at(17, 0));
    start();
    open(420);
    auto* row = screen->findChild<ForbiddenTimesRow*>();
    ASSERT_TRUE(row);
    // The third cell covers the stretch that ends at maghrib, 18:20:00; one second earlier it is
    // still current.
    EXPECT_TRUE(row->cells()[2].current);
    tickAt(at(18, 19, 59));
    EXPECT_TRUE(row->cells()[2].current);
    // At maghrib the next prayer changes too, and the grid builds a new row.
    tickAt(at(18, 20, 0));
    row = screen->findChild<ForbiddenTimesRow*>();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->cells()[2].current);

    // Between two grid rebuilds the row re-marks on the tick alone.
    clock.set(at(12, 19, 59));
    // Moving the clock back to midday changes the next prayer, so the countdown is updated first
    // and the row looked up again before the tick under test.
    controller->updateCountdown();
    row = screen->findChild<ForbiddenTimesRow*>();
    EXPECT_FALSE(row->cells()[1].current);
    tickAt(at(12, 20, 0));
    // Dhuhr is next both at 12:19:59 and at 12:20:00, so the grid has no cause to rebuild. The
    // same pointer proves that the existing row changed its own mark, ten minutes before the 12:30
    // adhan.
    EXPECT_EQ(screen->findChild<ForbiddenTimesRow*>(), row);
    EXPECT_TRUE(row->cells()[1].current);
}

TEST_F(HomeScreenTest, LoadingShowsOnlyTheProgress) {
    start();
    open(420);
    controller->isLoading.set(true);
    EXPECT_TRUE(screen->isShowingProgress());
    // findChild also returns hidden widgets, so a null result means the hero is gone from the
    // screen while loading, not merely covered.
    EXPECT_FALSE(hero());
    controller->isLoading.set(false);
    EXPECT_FALSE(screen->isShowingProgress());
    EXPECT_TRUE(hero());
}

}  // namespace
