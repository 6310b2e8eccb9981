#include "app/test_support/adhkar_steps.h"

#include "features/home/cards/deeds/day_night_deeds_section.h"
#include "features/home/cards/travel/travel_adhkar_home.h"
#include "features/home/cards/travel/travel_adhkar_prompt.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "testing/fake_clock.h"
#include "ui/widgets/cards/home_card.h"

#include <QTest>

#include <gtest/gtest.h>

// The classic categories page over the shipped adhkar, opened at dawn and at
// asr by a user who has read nothing today: the daily card offers the
// morning wird in the morning and the evening wird in the afternoon.
TEST(AdhkarDailyCardApp, TheCardOffersTheMorningAt7AndTheEveningAt17) {
    const std::pair<int, const char*> cases[] = {{7, "أذكار الصباح"}, {17, "أذكار المساء"}};
    for (const auto& [hour, expected] : cases) {
        FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(hour, 0), Qt::UTC));
        AssembledApp app({.windowSize = {1280, 860}});
        ASSERT_TRUE(app.untilHome());
        app.firstFrame();
        awaitTask(Registry::instance().find<AdhkarController>().ready(), 10000);
        AdhkarCategoriesScreen* page = openAdhkarCategories(app);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return page->hero() && page->hero()->summary().has_value(); }, 5000));
        const auto& summary = *page->hero()->summary();
        EXPECT_EQ(summary.category.nameAr, QString::fromUtf8(expected)) << hour;
        EXPECT_EQ(summary.leadLine, QStringLiteral("الورد المقترح الآن")) << hour;
        AssembledApp::settleForShot(400);
        app.keep(QStringLiteral("h140"), QStringLiteral("daily_card_at_%1").arg(hour));
    }
}

// The route the home's travel card opens reads the travel duas that ship,
// not an empty page.
TEST(AdhkarDailyCardApp, TheTravelCardsRouteOpensTheTravelDuas) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    AdhkarV2ReaderScreen* reader =
        openAdhkarV2Category(app, QStringLiteral("cat_travel"), QStringLiteral("أذكار السفر"));
    ASSERT_NE(reader, nullptr) << "the travel category opens empty";
    EXPECT_EQ(reader->count(), 8);
    EXPECT_TRUE(reader->emptyText().isEmpty());
    AssembledApp::settleForShot(400);
    app.keep(QStringLiteral("h140"), QStringLiteral("travel_duas"));
}

// Far from home by day, the program shows the travel card (its category is
// filled in the shipped database) and a click on it opens the eight duas.
TEST(AdhkarDailyCardApp, TheTravelCardShowsAwayFromHomeAndOpensTheDuas) {
    FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC));
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto* deeds = qobject_cast<DayNightDeedsSection*>(app.home()->sectionWidget(HomeFeedSection::dayNightDeeds));
    ASSERT_TRUE(deeds && deeds->travelPrompt());
    auto city = [](qint64 id, const char* name, double lat, double lng) {
        CityModel c;
        c.id = id;
        c.countryCode = QStringLiteral("LY");
        c.nameAr = QString::fromUtf8(name);
        c.lat = lat;
        c.lng = lng;
        return c;
    };
    TravelAdhkarHome::setHome(city(7, "طرابلس", 32.9, 13.18));
    Registry::instance().find<PrayerTimesController>().selectedCity.set(city(9, "بنغازي", 32.12, 20.07));
    TravelAdhkarPrompt* prompt = deeds->travelPrompt();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prompt->view() && prompt->view()->isVisible(); }, 5000));
    AssembledApp::settleForShot(400);
    app.keep(QStringLiteral("h140"), QStringLiteral("travel_card"));
    QTest::mouseClick(prompt->view()->card(), Qt::LeftButton, {}, QPoint(40, 20));
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
            reader = page ? page->reader() : nullptr;
            return reader && reader->count() > 0;
        },
        10000));
    EXPECT_EQ(reader->count(), 8);
}

// With Eastern digits chosen, the classic page counts the morning wird's
// thirty-one adhkar in the noun's form for that number and in those digits.
TEST(AdhkarDailyCardApp, CategoryCountsAgreeWithTheirNumberInTheChosenDigits) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Registry::instance().find<AppearanceSettings>().setUseEasternNumerals(true);
    awaitTask(Registry::instance().find<AdhkarController>().ready(), 10000);
    AdhkarCategoriesScreen* page = openAdhkarCategories(app);
    ASSERT_NE(page, nullptr);
    AdhkarCategoryCard* morning = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (auto* card : page->findChildren<AdhkarCategoryCard*>())
                if (card->isVisible() && card->category().slug == QLatin1String("sabah")) morning = card;
            return morning != nullptr;
        },
        5000));
    EXPECT_EQ(morning->countText(), QStringLiteral("٣١ ذكرًا"));
    auto* more = page->findChild<AdhkarMoreCategoriesEntryCard*>();
    ASSERT_NE(more, nullptr);
    // Every chapter that is not a main wird is one of them: none is left
    // where the page shows nothing.
    EXPECT_EQ(more->countText(), QStringLiteral("١٣٠ فئةً إضافيةً"));
    AssembledApp::settleForShot(400);
    app.keep(QStringLiteral("h140"), QStringLiteral("category_counts_eastern"));
}
