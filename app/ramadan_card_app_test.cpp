/*
 * Runs the assembled program at a fixed moment in Ramadan and follows the card from the home feed
 * to its detail page and back. The expected countdown is worked out from the controller's own
 * prayer times and the fake clock, so no city's times are written here. A second pass repeats the
 * visit in English and the dark theme, keeping pictures of both.
 */
#include "app/test_support/assembled_app.h"
#include "features/home/ramadan/ramadan_card.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QTest>

// The Ramadan card in the program a user starts, on an afternoon in
// Ramadan: in the feed, counting down to iftar, and opening the day's times.
TEST(RamadanCardApp, ShowsInRamadanAndOpensTheDaysTimes) {
    // Set up before the app, so that startup already sees this date; being declared first, it is
    // also destroyed last.
    FakeClock clock(QDateTime(QDate(2027, 2, 20), QTime(14, 0), Qt::UTC));
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.home()->shownSections().contains(HomeFeedSection::ramadan); }, 5000));
    auto* card = qobject_cast<RamadanCard*>(app.home()->sectionWidget(HomeFeedSection::ramadan));
    ASSERT_TRUE(card && card->hasContent());
    auto& controller = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(controller.todayPrayers.value());
    const RamadanDay day = RamadanDay::of(*controller.todayPrayers.value(), clock.now());
    ASSERT_TRUE(day.fasting);
    EXPECT_EQ(card->countdownText(), ramadanDurationText(day.secondsLeft));
    // The countdown moves on by itself.
    clock.advanceSecs(65);
    // The fake clock jumps at once, but the card needs real event loop time to redraw, here just
    // over a second.
    AssembledApp::pump(1100);
    // Reuses the day computed before the jump: 10000 seconds left then would have to read as 9935
    // now.
    EXPECT_EQ(card->countdownText(), ramadanDurationText(day.secondsLeft - 65));
    app.home()->page()->ensureWidgetVisible(card);
    AssembledApp::pump(200);
    app.keep(QStringLiteral("ramadan"), QStringLiteral("ramadan_card_ar_light"));

    ASSERT_TRUE(app.click(QStringLiteral("home.ramadan")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/ramadan"); }, 3000));
    AssembledApp::pump(400);
    auto* screen = qobject_cast<RamadanDetailScreen*>(app.router().currentPage());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("ramadanTileTime")).size(), 6);
    app.keep(QStringLiteral("ramadan"), QStringLiteral("ramadan_screen_ar_light"));
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Escape);
    // Escape has to lead back home, since the second pass looks for the card there.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));

    app.chooseLanguage(QLocale(QLocale::English));
    app.chooseTheme(QStringLiteral("dark"));
    ASSERT_TRUE(app.untilHome());
    AssembledApp::pump(300);
    // Looked up afresh, because the earlier pointer may not outlive a change of language and
    // theme.
    auto* english = qobject_cast<RamadanCard*>(app.home()->sectionWidget(HomeFeedSection::ramadan));
    ASSERT_TRUE(english && english->hasContent());
    app.home()->page()->ensureWidgetVisible(english);
    AssembledApp::pump(200);
    app.keep(QStringLiteral("ramadan"), QStringLiteral("ramadan_card_en_dark"));
    ASSERT_TRUE(app.click(QStringLiteral("home.ramadan")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/ramadan"); }, 3000));
    AssembledApp::pump(400);
    app.keep(QStringLiteral("ramadan"), QStringLiteral("ramadan_screen_en_dark"));
}
