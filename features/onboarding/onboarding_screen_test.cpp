/*
 * Checks the onboarding screen as a user meets it, and the size rules beneath it as plain
 * arithmetic. The layout test needs no widget: it feeds sizes to the functions of
 * onboarding_layout and compares numbers. The screen tests share a fixture that opens a real
 * OnboardingScreen over stub services, moves through its flow by calls, clicks or keys, and reads
 * the result back from the widgets. Because pages slide and fade in over time, the fixture waits
 * for a state before a check reads it. Language and theme are set before a screen is built and put
 * back after the test.
 */
#include "core/l10n/app_language.h"
#include "testing/home_render.h"
#include "testing/kept_renders.h"
#include "features/onboarding/onboarding_layout.h"
#include "features/onboarding/onboarding_screen.h"
#include "features/onboarding/onboarding_widgets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsEffect>
#include <QTest>

#include <cmath>

namespace {

using namespace onboarding_layout;

// Services that answer at once: no position source, notifications refused.
OnboardingServices quietServices(int* homes) {
    OnboardingServices s;
    // This answer is what turns a click on the location button into PermissionState::disabled in
    // the permission test.
    s.locationServiceEnabled = []() -> QCoro::Task<bool> { co_return false; };
    s.detectNearestCity = []() -> QCoro::Task<std::optional<CityModel>> { co_return std::nullopt; };
    s.locationPermission = []() -> QCoro::Task<LocationPermission> { co_return LocationPermission::denied; };
    // The picker gives back the city the user chose there.
    s.chooseCity = []() -> QCoro::Task<std::optional<CityModel>> {
        // Arabic is the only name filled in, so the chip shows it in the English run too: "City
        // set: طرابلس".
        CityModel city;
        city.id = 7;
        city.countryCode = QStringLiteral("LY");
        city.cityCode = QStringLiteral("LY.TRIPOLI");
        city.nameAr = QStringLiteral("طرابلس");
        co_return city;
    };
    // A refusal here brings up the status line about the missing notification service, yet still
    // counts as an answer: the forward button becomes enabled.
    s.requestNotifications = []() -> QCoro::Task<bool> { co_return false; };
    s.requestAlarm = []() -> QCoro::Task<QString> { co_return QStringLiteral("unsupported"); };
    s.enableFajrAlarm = []() -> QCoro::Task<void> { co_return; };
    s.persistCompletion = []() -> QCoro::Task<void> { co_return; };
    // The pointer is kept inside the screen's services, so the counter has to outlive the screen.
    s.openHome = [homes] { ++*homes; };
    // Returning without a wait keeps the flow's own delays from adding real time to a test.
    s.delay = [](int) -> QCoro::Task<void> { co_return; };
    return s;
}

// The first table sits on both sides of the thresholds: a width of 719 is narrow and 720 is wide,
// and the margin goes from 24 to 48 with it. Being wide is not enough for two columns: 900 by 1142
// stays stacked, while 1000 by 600 is split. A page can be compact for its height, as 1000 by 600,
// or for its width, as 359 by 800.
TEST(OnboardingLayoutTest, ThresholdsAndPreviewSizes) {
    const struct {
        QSizeF page;
        bool wide, twoColumn, compact;
        qreal margin;
    } pages[] = {
        {{1440, 842}, true, true, false, 48},  {{900, 1142}, true, false, false, 48},
        {{719, 900}, false, false, false, 24}, {{720, 720}, true, false, false, 48},
        {{1000, 600}, true, true, true, 48},   {{359, 800}, false, false, true, 24},
    };
    for (const auto& c : pages) {
        const PageMetrics m = pageMetrics(c.page);
        EXPECT_EQ(m.wide, c.wide) << c.page.width();
        EXPECT_EQ(m.twoColumn, c.twoColumn) << c.page.width();
        EXPECT_EQ(m.compact, c.compact) << c.page.width();
        EXPECT_EQ(m.margin, c.margin) << c.page.width();
    }
    EXPECT_EQ(pageMetrics({1600, 900}).contentWidth, 1120);
    // The content stops growing at 1120, so a 1440 page gives 1024 * 0.44 = 450.56. A 900 page is
    // under that cap and gives 804 * 0.44 = 353.76.
    EXPECT_DOUBLE_EQ(twoColumnCopyWidth(pageMetrics({1440, 900})), (1120 - 96) * 0.44);  // capped content
    EXPECT_DOUBLE_EQ(twoColumnCopyWidth(pageMetrics({900, 600})), (900 - 96) * 0.44);

    // A height of 800 allows a preview 776 high and about 436 wide, which fits in 1000 but not in
    // 300. There the width decides instead: 300 * 0.92 = 276 wide and about 491 high. The two long
    // factors are reciprocals, so both routes keep the same shape.
    const struct {
        QSizeF available;
        bool compact, twoColumn;
        qreal width, height;
    } previews[] = {
        {{1000, 800}, false, false, 800 * 0.97 * 0.5623333333333334, 800 * 0.97},  // height decides
        {{1000, 400}, true, false, 400 * 0.98 * 0.5623333333333334, 400 * 0.98},
        {{300, 800}, false, false, 300 * 0.92, 300 * 0.92 * 1.7783046828689981},  // width limits
        {{300, 800}, false, true, 300 * 0.98, 300 * 0.98 * 1.7783046828689981},
    };
    for (const auto& c : previews) {
        const QSizeF s = previewSize(c.available, c.compact, c.twoColumn);
        EXPECT_NEAR(s.width(), c.width, 1e-9) << c.available.width() << "x" << c.available.height();
        EXPECT_NEAR(s.height(), c.height, 1e-9);
    }
    // Three sizes stand for the three sets of text sizes: 700 by 600 is compact, 1440 by 900 is
    // large, and 700 by 900 is neither compact nor wide and so gets the middle set.
    const TextSizes compact = textSizes(pageMetrics({700, 600}));
    const TextSizes large = textSizes(pageMetrics({1440, 900}));
    const TextSizes middle = textSizes(pageMetrics({700, 900}));
    EXPECT_EQ(std::make_tuple(compact.kicker, compact.title, compact.body), std::make_tuple(13.0, 25.0, 14.5));
    EXPECT_EQ(std::make_tuple(large.kicker, large.title, large.body, large.titleLines, large.bodyLines),
              std::make_tuple(15.0, 34.0, 17.0, 6, 8));
    EXPECT_EQ(std::make_tuple(middle.kicker, middle.title, middle.body, middle.titleLines),
              std::make_tuple(14.0, 30.0, 16.0, 4));
    EXPECT_EQ(pillSize(pageMetrics({700, 600})).height, 34);
    EXPECT_EQ(pillSize(pageMetrics({1440, 900})).maxTextWidth, 320);
}

// Holds one screen at a time and the count of its calls to openHome. A test calls open first,
// because the other helpers use `screen` without a null check.
class OnboardingScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The screen holds a language subscription, so it goes before the language changes back.
        // Language and theme are set through global calls and would otherwise carry over into the
        // next test.
        screen.reset();
        AppLanguage::adopt(QLocale(QStringLiteral("ar")));
        home_render::useTheme(false);
    }

    // Language and theme come before the constructor, so that the screen is built with the right
    // words and colours from the start. Calling it again replaces the earlier screen but leaves
    // `homes` as it was.
    OnboardingScreen& open(QSize size, bool english, bool dark, const QVariant& argument = QVariant(false)) {
        AppLanguage::adopt(QLocale(QString::fromLatin1(english ? "en" : "ar")));
        home_render::useTheme(dark);
        screen = std::make_unique<OnboardingScreen>(quietServices(&homes), argument);
        screen->resize(size);
        screen->show();
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns a reference. A failed wait is therefore recorded and the test goes on.
        EXPECT_TRUE(until([&] { return atRest(screen->flow().index()); })) << "the entrance runs its course";
        return *screen;
    }
    // Moves forward only; an index at or behind the current one does nothing. Declining first
    // gives a permission step the answer without which its Next stays locked.
    void goToStep(int index) {
        while (screen->flow().index() < index) {
            const int from = screen->flow().index();
            screen->flow().decline(screen->flow().current().action);
            screen->flow().next();
            // Comparing with `from` makes the wait end only after the flow has really moved. A
            // failed ASSERT leaves just this helper, so callers wrap the call in
            // ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(until([&] { return screen->flow().index() > from && settledForShot(screen->flow().index()); }))
                << "from step " << from;
        }
    }
    // Runs the event loop until `done` holds, for at most `ms`.
    static bool until(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
    // The step's page has slid into the window and played its entrance: it
    // lies at the strip's start, its preview and copy at their places and no
    // longer faded.
    bool atRest(int index) const {
        OnboardingSetupPage* p = screen->page(index);
        if (!p || p->x() != 0) return false;
        const QGraphicsEffect* previewFade = p->preview()->graphicsEffect();
        const QGraphicsEffect* copyFade = p->copy()->graphicsEffect();
        // The two rects leave out the entrance offsets, so an equal y means the offset has run
        // down to zero. An effect that is absent passes just as a disabled one does.
        return p->preview()->y() == p->previewRect().y() && p->copy()->y() == p->copyRect().y() &&
               !(previewFade && previewFade->isEnabled()) && !(copyFade && copyFade->isEnabled());
    }
    // A kept picture shows the page at rest; the checks of the controls'
    // state need only the page to be there.
    bool settledForShot(int index) const {
        return kept_renders::enabled() ? atRest(index) : screen->page(index) != nullptr;
    }
    // What a kept picture waits for besides: the controls' own fades.
    static void settleForShot(int ms) {
        if (kept_renders::enabled()) home_render::settle(ms);
    }
    // Gives nullptr while the page of the current step has not been made; after goToStep has
    // succeeded the page exists.
    OnboardingSetupPage* current() const { return screen->page(screen->flow().index()); }
    // Hands the window to home_render::save, then writes a second copy as PNG when
    // SABELUNE_SHOTS_DIR names a folder. The folder is created if needed; an unset or empty
    // variable means no second copy.
    void shoot(const QString& name) {
        const QImage image = home_render::save(screen.get(), name);
        const QString shots = qEnvironmentVariable("SABELUNE_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            image.save(QDir(shots).filePath(name + QStringLiteral(".png")));
        }
    }

    // Declared before `screen` so that it is destroyed after it: the stub openHome inside the
    // screen points here.
    int homes = 0;
    std::unique_ptr<OnboardingScreen> screen;
};

TEST_F(OnboardingScreenTest, PagesFollowTheWindowInBothLanguagesAndThemes) {
    const struct Case {
        const char* name;
        QSize size;
        bool english, dark;
        bool twoColumn, wide, footer, compact;
    } cases[] = {
        {"onboarding_ar_light_1440x900", {1440, 900}, false, false, true, true, false, false},
        {"onboarding_en_dark_1440x900", {1440, 900}, true, true, true, true, false, false},
        {"onboarding_ar_dark_900x1200", {900, 1200}, false, true, false, true, false, false},
        {"onboarding_en_light_900x1200", {900, 1200}, true, false, false, true, false, false},
        {"onboarding_ar_light_700x900", {700, 900}, false, false, false, false, true, false},
        {"onboarding_en_dark_700x900", {700, 900}, true, true, false, false, true, false},
        {"onboarding_ar_dark_700x600", {700, 600}, false, true, false, false, true, true},
        {"onboarding_en_light_1000x600", {1000, 600}, true, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        open(c.size, c.english, c.dark);
        OnboardingSetupPage* page = current();
        ASSERT_NE(page, nullptr);
        const PageMetrics& m = page->metrics();
        EXPECT_EQ(m.twoColumn, c.twoColumn) << c.name;
        EXPECT_EQ(m.wide, c.wide) << c.name;
        EXPECT_EQ(m.compact, c.compact) << c.name;
        EXPECT_EQ(screen->footerShown(), c.footer) << c.name;
        // The footer's button and the page's own button take turns: where one is shown the other
        // must be hidden, or the user would see two ways forward.
        EXPECT_EQ(page->forward()->isVisible(), !c.footer) << c.name;
        OnboardingButton* forward = screen->visibleForward();
        ASSERT_TRUE(forward && forward->isVisible()) << c.name;
        EXPECT_EQ(forward->label(), QString::fromUtf8(c.english ? "Next" : "التالي")) << c.name;
        EXPECT_TRUE(screen->skipButton()->isVisible()) << c.name;
        EXPECT_EQ(page->copy()->title()->text(),
                  QString::fromUtf8(c.english ? "The time and the next prayer" : "الوقت والصلاة القادمة"));
        EXPECT_FALSE(page->copy()->title()->elided()) << c.name;

        // These are live positions, which the entrance shifts while it runs. They can be compared
        // here because open has waited for the page to come to rest.
        const QRect copy = page->copy()->geometry();
        const QRect preview = page->preview()->geometry();
        EXPECT_FALSE(copy.intersects(preview)) << c.name;
        EXPECT_TRUE(page->rect().contains(preview)) << c.name;
        // Widget sizes are whole pixels, so the ratio is only near the exact one: 300 by 533, for
        // instance, gives 0.5629.
        EXPECT_NEAR(qreal(preview.width()) / preview.height(), 0.5623, 0.01) << c.name;
        if (c.twoColumn) {
            // The copy sits on the start side: right of the preview in Arabic.
            EXPECT_EQ(copy.center().x() > preview.center().x(), !c.english) << c.name;
            EXPECT_LE(copy.width(), 500) << c.name;
        } else {
            EXPECT_GE(copy.top(), preview.bottom()) << c.name;
            if (c.wide) {
                EXPECT_LE(copy.width(), 620) << c.name;
            }
        }
        shoot(QString::fromLatin1(c.name));
    }
}

TEST_F(OnboardingScreenTest, PermissionStepsShowTheirChoicesAndAnswers) {
    const struct Case {
        bool english, dark;
        QSize size;
    } cases[] = {
        {false, false, {1440, 900}}, {true, true, {700, 900}}, {false, true, {700, 900}}, {true, false, {1440, 900}}};
    for (const Case& c : cases) {
        open(c.size, c.english, c.dark);
        // Index 3 is the location step, after the three steps that ask for nothing.
        ASSERT_NO_FATAL_FAILURE(goToStep(3));
        OnboardingCopyPanel* copy = current()->copy();
        ASSERT_TRUE(copy->primary());
        EXPECT_TRUE(copy->primary()->isVisible());
        EXPECT_EQ(copy->secondary()->label(), QString::fromUtf8(c.english ? "Choose myself" : "أختار المدينة بنفسي"));
        EXPECT_FALSE(screen->visibleForward()->isEnabled()) << "Next waits for an answer";
        const QString lang = QString::fromLatin1(c.english ? "en" : "ar") +
                             QString::fromLatin1(c.dark ? "_dark" : "_light") +
                             QStringLiteral("_%1").arg(c.size.width());
        shoot(QStringLiteral("onboarding_location_idle_") + lang);

        QTest::mouseClick(copy->primary(), Qt::LeftButton);
        // No position source: the step asks for the service and stays locked.
        until([&] { return screen->flow().state(OnboardingAction::location) == PermissionState::disabled; });
        settleForShot(100);
        EXPECT_EQ(screen->flow().state(OnboardingAction::location), PermissionState::disabled);
        EXPECT_TRUE(copy->status()->isVisible());
        EXPECT_EQ(copy->status()->text(),
                  QString::fromUtf8(
                      c.english
                          ? "This computer has no location source, or it is turned off. Choose your city yourself."
                          : "لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك."));
        EXPECT_FALSE(screen->visibleForward()->isEnabled());
        shoot(QStringLiteral("onboarding_location_off_") + lang);

        QTest::mouseClick(copy->secondary(), Qt::LeftButton);
        // The three conditions are awaited together because the checks below read all of them, and
        // the chip may appear before the choices have gone.
        until([&] { return copy->chip()->isVisible() && copy->chip()->success() && !copy->primary()->isVisible(); });
        EXPECT_FALSE(copy->primary()->isVisible());
        ASSERT_TRUE(copy->chip()->isVisible());
        EXPECT_TRUE(copy->chip()->success()) << "the city picked in the picker answers the step";
        EXPECT_EQ(copy->chip()->text(), QString::fromUtf8(c.english ? "City set: طرابلس" : "تم ضبط المدينة: طرابلس"));
        EXPECT_TRUE(screen->visibleForward()->isEnabled());

        const int from = screen->flow().index();
        screen->flow().next();
        EXPECT_TRUE(until([&] { return screen->flow().index() > from && settledForShot(screen->flow().index()); }));
        ASSERT_EQ(screen->flow().current().action, OnboardingAction::notifications);
        // The last step: no skip, and the forward button starts the program.
        EXPECT_FALSE(screen->skipButton()->isVisible());
        EXPECT_EQ(screen->visibleForward()->label(), QString::fromUtf8(c.english ? "Start" : "ابدأ"));
        // The pointer still refers to the panel of the location page, so it has to be fetched
        // again after the step changes.
        copy = current()->copy();
        QTest::mouseClick(copy->primary(), Qt::LeftButton);
        // Unlike a location service that is off, refused notifications do not hold the user back,
        // so the wait covers both the message and the enabled button.
        until([&] { return !copy->status()->text().isEmpty() && screen->visibleForward()->isEnabled(); });
        settleForShot(300);
        EXPECT_EQ(copy->status()->text(),
                  QString::fromUtf8(c.english
                                        ? "No notification service shows on this computer; the adhan will sound in the "
                                          "program."
                                        : "لا تظهر على هذا الحاسوب خدمة للإشعارات؛ سيُسمع الأذان داخل البرنامج."));
        EXPECT_TRUE(screen->visibleForward()->isEnabled());
        shoot(QStringLiteral("onboarding_notifications_denied_") + lang);
        QTest::mouseClick(screen->visibleForward(), Qt::LeftButton);
        until([&] { return homes == 1; }, 2000);
        EXPECT_EQ(homes, 1);
        // The fixture lives through the whole loop, so without this the next case would count to
        // 2.
        homes = 0;
    }
}

TEST_F(OnboardingScreenTest, EscSkipsAndEnterPressesTheFocusedButton) {
    open({700, 900}, true, false);
    // focusWidget on the window names the child that has or would get the focus, so the check does
    // not depend on the window being active.
    ASSERT_EQ(screen->window()->focusWidget(), screen->visibleForward());
    QTest::keyClick(screen->visibleForward(), Qt::Key_Return);
    // Longer than the page slide of 380 ms (kPageMs), so the next key meets a page that has
    // finished moving.
    home_render::settle(500);
    EXPECT_EQ(screen->flow().index(), 1);
    // The key goes to whatever holds the focus, so reaching step 2 also shows that the focus was
    // on a working forward button after the page change.
    QTest::keyClick(screen->window()->focusWidget(), Qt::Key_Space);
    home_render::settle(500);
    EXPECT_EQ(screen->flow().index(), 2);
    // Sent to the focused child, not to the screen: a key the child does not accept travels up to
    // its parents, which is how Esc gets to OnboardingScreen.
    QTest::keyClick(screen->window()->focusWidget(), Qt::Key_Escape);
    home_render::settle(50);
    EXPECT_EQ(homes, 1);
}

}  // namespace
