#include "app/test_support/assembled_app.h"
#include "app/test_support/fast_animations.h"
#include "ui/guide/guide_overlay.h"
#include "ui/guide/guide_service.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/settings/help/app_help_screen.h"
#include "features/settings/about/support_page.h"
#include "platform/base/clock.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

GuideOverlay* overlayOf(const AssembledApp& app) { return app.window().findChild<GuideOverlay*>(); }

// Waits until the tour shows a step and is ready for the next input.
bool settledAt(const AssembledApp& app, int index) {
    return AssembledApp::waitFor(
        [&] {
            GuideOverlay* o = overlayOf(app);
            if (!o || o->isBusy() || o->currentIndex() != index) return false;
            // A card-only step has no spotlight, or one that shrank away.
            const auto spot = o->shownSpotlight();
            const bool lit = spot && !spot->isEmpty();
            return lit == (index != 0 && index != 7);
        },
        6000);
}

void key(GuideOverlay* overlay, int k) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : overlay, Qt::Key(k));
}

// Counts the paint events of a widget that cover all of it.
class FullRepaints : public QObject {
public:
    explicit FullRepaints(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    int count = 0;
    int partial = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            if (static_cast<QPaintEvent*>(event)->rect() == m_widget->rect())
                ++count;
            else
                ++partial;
        }
        return false;
    }

private:
    QWidget* m_widget;
};

// An open tour card that nobody touches costs next to nothing: the window
// is not repainted whole, neither for the welcome card alone nor for a
// step whose spotlight pulses (only the ring and the hint are).
TEST(HomeTourApp, AnIdleCardDoesNotRepaintTheWindow) {
    AssembledApp app({.windowSize = {1280, 860}, .activate = true, .homeTourSeen = false});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const int step : {0, 1}) {
        SCOPED_TRACE(step);
        if (step > 0) key(overlayOf(app), Qt::Key_Left);
        ASSERT_TRUE(settledAt(app, step));
        AssembledApp::pump(1200);  // the card's entrance and the glide end
        FullRepaints overlay(overlayOf(app));
        FullRepaints home(app.home());
        AssembledApp::pump(3000);
        EXPECT_LT(overlay.count, 6) << "full repaints of the overlay in 3 s";
        EXPECT_LT(home.count, 6) << "full repaints of the home screen in 3 s";
        if (step == 1) {
            EXPECT_GT(overlay.partial, 10) << "the pulse goes on";
            // Resting, the band around the spotlight is repainted from a
            // picture of what lies below it.
            int pictured = 0;
            for (QWidget* piece : app.window().findChildren<QWidget*>(QStringLiteral("guideStill")))
                pictured += piece->isVisible() ? 1 : 0;
            EXPECT_GT(pictured, 0);
            app.keep(QStringLiteral("home_tour"), QStringLiteral("tour_layout_resting_ar_light"));
        }
    }
}

// The home tour in the program a user starts: it plays once after the first
// frame, walks the home screen's own controls, passes over the sections bar
// the desktop has not got (both ways), resets the day it let the user
// change, is remembered, and plays again from the help page.
TEST(HomeTourApp, PlaysOnceWalksTheHomeScreenAndReturnsFromHelp) {
    const FastAnimations fast;
    AssembledApp app({.windowSize = {1280, 860}, .activate = true, .homeTourSeen = false});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(settledAt(app, 0));
    GuideOverlay* overlay = overlayOf(app);
    EXPECT_EQ(GuideService::running().value(), QStringLiteral("home"));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("guideTitle"))->text(), QStringLiteral("أهلًا بك في Sabelune"));
    app.keep(QStringLiteral("home_tour"), QStringLiteral("tour_welcome_ar_light"));

    // Each pointing step lights the control it names.
    const char* targets[] = {nullptr, "home.layout", "home.city", "home.settings"};
    for (int step = 1; step <= 3; ++step) {
        key(overlay, Qt::Key_Left);
        ASSERT_TRUE(settledAt(app, step)) << step;
        auto* target = app.home()->findChild<QWidget*>(QString::fromLatin1(targets[step]));
        ASSERT_NE(target, nullptr);
        const QRect onWindow(target->mapTo(&app.window(), QPoint(0, 0)), target->size());
        AssembledApp::waitFor([&] { return overlay->shownSpotlight()->contains(QRectF(onWindow)); }, 1500);
        EXPECT_TRUE(overlay->shownSpotlight()->contains(QRectF(onWindow))) << targets[step];
        EXPECT_FALSE(overlay->holeOpen()) << targets[step];
    }
    const QImage settingsShot = app.shot(QStringLiteral("home_tour"), QStringLiteral("tour_settings_ar_light"));
    // The window is dimmed around the spotlight.
    EXPECT_LT(qGray(settingsShot.pixel(600, 760)), 140);

    // The date card is live: the user's drag through the hole changes the
    // day, and the tour moves on by itself once the new day held.
    key(overlay, Qt::Key_Left);
    ASSERT_TRUE(settledAt(app, 4));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return overlay->holeOpen(); }, 2000));
    app.keep(QStringLiteral("home_tour"), QStringLiteral("tour_today_ar_light"));
    auto& controller = Registry::instance().find<PrayerTimesController>();
    QWidget* card = app.home()->sectionWidget(HomeFeedSection::dateRow);
    const QPoint inCard = card->rect().center();
    QWidget* under = card->childAt(inCard) ? card->childAt(inCard) : card;
    // A swipe towards the start: the next day (a press and release in place
    // would be a tap, which opens the date sheet instead).
    const QPoint from = under->mapFrom(card, inCard);
    const QPoint to = from - QPoint(60, 0);
    const QDate today = controller.selectedDate.value().date();
    QTest::mousePress(under, Qt::LeftButton, {}, from);
    QTest::mouseMove(under, to, 20);
    QTest::mouseRelease(under, Qt::LeftButton, {}, to, 20);
    EXPECT_EQ(controller.selectedDate.value().date(), today.addDays(1));
    ASSERT_TRUE(settledAt(app, 5));
    EXPECT_EQ(app.window().findChild<SheetRoute*>(), nullptr);
    // Leaving the step brought the prayer times back to today.
    EXPECT_EQ(controller.selectedDate.value().date(), Clock::get().now().date());

    // No sections bar on the desktop: passed over forward and back.
    key(overlay, Qt::Key_Left);
    ASSERT_TRUE(settledAt(app, 7));
    EXPECT_EQ(overlay->findChild<QPushButton*>(QStringLiteral("guidePrimary"))->text(), QStringLiteral("تم"));
    app.keep(QStringLiteral("home_tour"), QStringLiteral("tour_done_ar_light"));
    key(overlay, Qt::Key_Right);
    ASSERT_TRUE(settledAt(app, 5));

    // Escape ends it; it is remembered.
    key(overlay, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !overlayOf(app) && !GuideService::running().value(); }, 3000));
    EXPECT_EQ(prefs::readInt(app.scope.prefs, QStringLiteral("guide_seen.home")), 1);

    // The help page's home tour card plays it again from its first step.
    app.chooseLanguage(QLocale(QLocale::English));
    app.chooseTheme(QStringLiteral("dark"));
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/settings/help"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<AppHelpScreen*>(app.router().currentPage()); }, 3000));
    AssembledApp::pump(400);
    SupportCard* homeTour = qobject_cast<AppHelpScreen*>(app.router().currentPage())->cards().at(0);
    QTest::mouseClick(homeTour, Qt::LeftButton, {}, homeTour->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
    ASSERT_TRUE(settledAt(app, 0));
    overlay = overlayOf(app);
    key(overlay, Qt::Key_Left);
    ASSERT_TRUE(settledAt(app, 1));
    app.keep(QStringLiteral("home_tour"), QStringLiteral("tour_layout_en_dark"));
    app.keep(QStringLiteral("tourfix"), QStringLiteral("tour_layout_en_dark"));
    key(overlay, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !overlayOf(app); }, 3000));
}

// The day card's step lets the pointer through, and a click on the card
// opens the date sheet over the tour. Behind the sheet's barrier the tour
// rests (no frames, no hint drawn over the sheet) while the sheet rises,
// settles and closes, and goes on at the same step once the sheet has gone.
TEST(HomeTourApp, ASheetOpenedThroughTheDayStepRestsTheTourUntilItHasGone) {
    AssembledApp app({.windowSize = {1280, 860}, .activate = true, .homeTourSeen = false});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(settledAt(app, 0));
    GuideOverlay* overlay = overlayOf(app);
    for (int step = 1; step <= 4; ++step) {
        key(overlay, Qt::Key_Left);
        ASSERT_TRUE(settledAt(app, step)) << step;
    }
    ASSERT_TRUE(AssembledApp::waitFor([&] { return overlay->holeOpen(); }, 2000));
    auto* hint = app.window().findChild<QWidget*>(QStringLiteral("guideHintLayer"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return hint->isVisible(); }, 1000));

    ASSERT_TRUE(app.click(QStringLiteral("reminderBlock")));
    QPointer<SheetRoute> sheet;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            sheet = app.window().findChild<SheetRoute*>();
            return sheet && !sheet->motion().isAnimating() &&
                   sheet->motion().status() == AnimationController::Status::completed;
        },
        3000));
    EXPECT_FALSE(overlay->isAnimating());
    EXPECT_FALSE(hint->isVisible());
    FullRepaints overlayPaints(overlay);
    AssembledApp::pump(1000);
    EXPECT_LT(overlayPaints.count + overlayPaints.partial, 10) << "paints of the resting tour in 1 s";
    app.keep(QStringLiteral("home_tour"), QStringLiteral("tour_today_date_sheet_ar_light"));

    sheet->close();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sheet.isNull(); }, 3000));
    EXPECT_TRUE(overlay->isAnimating());
    EXPECT_EQ(overlay->currentIndex(), 4);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return hint->isVisible(); }, 1000));
    key(overlay, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !overlayOf(app); }, 3000));
}

// A tour asked for while a sheet is open closes the sheet first and only
// then shows its card, so its spotlights fall on the home screen itself.
TEST(HomeTourApp, ClosesAnOpenSheetBeforeItsFirstStep) {
    AssembledApp app({.windowSize = {1280, 860}, .activate = true});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(app.click(QStringLiteral("reminderBlock")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.window().findChild<SheetRoute*>() != nullptr; }, 3000));
    AssembledApp::pump(600);  // the date sheet has risen

    GuideService::request(QStringLiteral("home"));
    bool overSheet = false;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            if (!overlayOf(app)) return false;
            overSheet = overSheet || app.window().findChild<SheetRoute*>() != nullptr;
            return true;
        },
        6000));
    EXPECT_FALSE(overSheet) << "the tour's card came up over the sheet";
    ASSERT_TRUE(settledAt(app, 0));
    EXPECT_EQ(app.window().findChild<SheetRoute*>(), nullptr);

    GuideOverlay* overlay = overlayOf(app);
    key(overlay, Qt::Key_Left);
    ASSERT_TRUE(settledAt(app, 1));
    auto* target = app.home()->findChild<QWidget*>(QStringLiteral("home.layout"));
    ASSERT_NE(target, nullptr);
    const QRectF onWindow(QRect(target->mapTo(&app.window(), QPoint(0, 0)), target->size()));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return overlay->shownSpotlight()->contains(onWindow); }, 1500));
    app.keep(QStringLiteral("tourfix"), QStringLiteral("tour_layout_ar_light"));
    key(overlay, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !overlayOf(app); }, 3000));
}

}  // namespace
