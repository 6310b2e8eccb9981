#include "app/test_support/adhkar_steps.h"

#include "testing/fake_clock.h"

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
