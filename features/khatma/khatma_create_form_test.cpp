/*
 * Exercises the create form as a plain object, then the amount stepper as a live widget driven by
 * simulated mouse and key input. The form tests set fields directly or through the choose and step
 * methods, ask plan() for the wards, and hand that result to valid(), preview() or newPlan(). A
 * mushaf has to be assigned before plan() can give anything. Expected figures come from a small
 * test mushaf of 480 ayahs on 120 pages, so they can be worked out by hand.
 */
#include "features/khatma/khatma_create_form.h"

#include "features/khatma/test_support/khatma_test_mushaf.h"

#include <gtest/gtest.h>

namespace {

// Makes a new copy at each call, so no test shares state with another. It is wrapped as a shared
// pointer to const because that is what the form's mushaf field holds.
std::shared_ptr<const KhatmaMushaf> divisions() {
    return std::make_shared<const KhatmaMushaf>(khatmaDivisionsMushaf());
}

// A fixed day keeps the expected dates literal: 30 wards from 10 March end 29 days later, on 8
// April.
const QDate kToday(2026, 3, 10);

TEST(KhatmaCreateFormTest, TheFormAsOpenedCutsOneWardPerJuz) {
    KhatmaCreateForm form(1);
    EXPECT_FALSE(form.plan()) << "no plan before the mushaf is there";
    EXPECT_EQ(form.scopeText(), QStringLiteral("القرآن كاملًا"));
    form.mushaf = divisions();
    const auto plan = form.plan();
    ASSERT_TRUE(KhatmaCreateForm::valid(plan));
    EXPECT_EQ(plan->wardStarts.size(), 30);
    EXPECT_EQ(form.scopeFacts(plan->scopeRange), QStringLiteral("480 آية · 120 صفحة"));
    // 120 pages over 30 wards give the 4 pages a day of the first line. The second line is matched
    // by its ending alone, where U+2069 closes a directional isolate around the date.
    const QStringList preview = form.preview(*plan, kToday);
    EXPECT_EQ(preview.value(0), QStringLiteral("30 وردًا · الورد نحو 4 صفحات"));
    EXPECT_TRUE(preview.value(1).endsWith(QStringLiteral("08-04-2026\u2069"))) << preview.value(1).toStdString();
    // The first ward is positions 0 to 15. Surah 3 starts at position 5, so position 15 is 3:11,
    // and at four ayahs a page the ward fills pages 1 to 4.
    EXPECT_EQ(preview.value(2), QStringLiteral("الورد 1: الفاتحة 1 إلى آل عمران 11 · ص 1 إلى 4"));
    EXPECT_EQ(preview.size(), 6) << "three wards, then the ellipsis";

    // The plan holds no date, so it stays usable after this switch. preview() takes the start day
    // as given, while newPlan() takes today and applies the extra day itself; passing it
    // startDate() would shift twice.
    form.startTomorrow = true;
    EXPECT_TRUE(form.preview(*plan, form.startDate(kToday)).value(1).endsWith(QStringLiteral("09-04-2026\u2069")));
    const KhatmaNewPlan stored = form.newPlan(*plan, QStringLiteral("  "), kToday);
    EXPECT_EQ(stored.title, QStringLiteral("الختمة الأولى"));
    EXPECT_EQ(stored.startDate, QStringLiteral("2026-03-11"));
    EXPECT_EQ(stored.unit, KhatmaUnit::juz);
    EXPECT_EQ(stored.wards.count(), 30);
    EXPECT_EQ(stored.wards.end(), (KhatmaAyah{3, 475}));
    EXPECT_EQ(stored.readThrough, 0);
    EXPECT_EQ(stored.pagesLeft, 120);
    EXPECT_EQ(stored.reminderMode, KhatmaReminderMode::none);
    EXPECT_EQ(stored.reminderOffsetMinutes, -5);
    EXPECT_FALSE(stored.reminderTime);
}

TEST(KhatmaCreateFormTest, TooManyWardsOnlyWarnAndCannotBeCreated) {
    KhatmaCreateForm form(1);
    form.mushaf = divisions();
    form.scope = {KhatmaScopeKind::ayahs, 0, 479};
    form.chooseUnit(KhatmaUnit::ayah);  // 480 wards: allowed
    ASSERT_TRUE(KhatmaCreateForm::valid(form.plan()));
    // Over the same ayahs, a days plan of 1000 days is too long only past
    // the ayah count; a unit plan past 1000 wards needs a longer index, so
    // the limit is checked on the plan itself.
    KhatmaFormPlan longPlan{{0, 479}, {}, KhatmaSnap::none};
    // 1001 is the smallest count over kMaxWards; previewWarns() uses a strict comparison, so 1000
    // would not warn. Comparing the whole list below also proves that no date or ward line follows
    // the warning.
    for (int i = 0; i < 1001; ++i) longPlan.wardStarts.append(i);
    EXPECT_FALSE(KhatmaCreateForm::valid(longPlan));
    EXPECT_EQ(form.preview(longPlan, kToday),
              QStringList{QStringLiteral("الخطة طويلة جدًا (1001 ورد). زد مقدار الورد، أو قلّل الأيام.")});
}

TEST(KhatmaCreateFormTest, StepperLimitsFollowTheUnitAndTheDays) {
    KhatmaCreateForm form(1);
    // 15 is more than the hizb unit permits, so changing the unit cuts the amount to that unit's
    // maximum of 3. The half thumn has a maximum of 1, which leaves no step in either direction.
    form.amount = 15;
    form.chooseUnit(KhatmaUnit::hizb);
    EXPECT_EQ(form.amount, 3);
    EXPECT_FALSE(form.canStepAmount(1));
    form.chooseUnit(KhatmaUnit::halfThumn);
    EXPECT_EQ(form.amount, 1);
    EXPECT_FALSE(form.canStepAmount(1));
    EXPECT_FALSE(form.canStepAmount(-1));

    struct Case {
        int days, delta;
        bool allowed;
    };
    // Days stay within 1 to 1000, and a step that would leave that range is refused, not
    // shortened: 995 + 10 is not allowed although 1000 would be in range, and 10 - 10 would reach
    // 0.
    const Case cases[] = {{1, -1, false},  {1000, 1, false}, {995, 1, true}, {995, 10, false},
                          {11, -10, true}, {10, -10, false}, {990, 10, true}};
    for (const Case& c : cases) {
        form.days = c.days;
        EXPECT_EQ(form.canStepDays(c.delta), c.allowed) << c.days << " by " << c.delta;
    }
    form.days = 11;
    form.stepDays(-10);
    EXPECT_EQ(form.days, 1);
}

TEST(KhatmaCreateFormTest, DaysPlansEndOnTheLargestDivisionADayHolds) {
    KhatmaCreateForm form(1);
    form.mushaf = divisions();
    form.howMuch = KhatmaHowMuch::days;
    const KhatmaIndexRange all{0, 479};
    struct Case {
        int days;
        KhatmaSnap snap;
    };
    // 480 thumns: 30 days give 16 a day, 60 give 8, 240 give 2, 480 give 1.
    const Case cases[] = {{30, KhatmaSnap::juz},    {31, KhatmaSnap::hizb}, {60, KhatmaSnap::hizb},
                          {61, KhatmaSnap::rub},    {240, KhatmaSnap::rub}, {241, KhatmaSnap::thumn},
                          {480, KhatmaSnap::thumn}, {481, KhatmaSnap::none}};
    // At 31 days a day holds about 15.5 thumns, less than a juz of 16, so the snap drops to the
    // hizb of 8. At 481 days it is below one thumn and nothing is left to snap to.
    for (const Case& c : cases) {
        form.days = c.days;
        EXPECT_EQ(form.autoSnap(all), c.snap) << c.days;
    }
    form.days = 30;
    EXPECT_EQ(form.plan()->snap, KhatmaSnap::juz);
    form.snapToDivisions = false;
    EXPECT_EQ(form.plan()->snap, KhatmaSnap::none);
    EXPECT_EQ(KhatmaCreateForm::snapName(KhatmaSnap::hizb), QStringLiteral("الأحزاب"));
}

TEST(KhatmaCreateFormTest, AScopeOtherThanTheQuranLeavesTheSpecialPlansAndNamesThePlan) {
    KhatmaCreateForm form(3);
    form.mushaf = divisions();
    form.howMuch = KhatmaHowMuch::special;
    EXPECT_EQ(form.suggestedName(), QStringLiteral("الختمة الثالثة"));
    form.chooseScope({KhatmaScopeKind::surah, 2, 2});
    EXPECT_EQ(form.howMuch, KhatmaHowMuch::amount);
    EXPECT_FALSE(form.offersSpecial());
    EXPECT_EQ(form.suggestedName(), QStringLiteral("ختمة سورة البقرة"));
    EXPECT_EQ(form.scopeText(), QStringLiteral("سورة البقرة"));
    // Going back to the whole Quran offers the special plans again but does not reselect one: the
    // earlier change to an amount stays.
    form.chooseScope({KhatmaScopeKind::quran, 1, 1});
    EXPECT_TRUE(form.offersSpecial());
    EXPECT_EQ(form.howMuch, KhatmaHowMuch::amount);

    // Juz 30 exists and 31 does not, yet the range is refused as a whole, not cut to its valid
    // part. The scope text then falls back to the whole-Quran wording, as it does before a mushaf
    // is set.
    form.chooseScope({KhatmaScopeKind::juz, 30, 31});
    EXPECT_FALSE(form.plan()) << "a juz that does not exist gives no plan";
    EXPECT_EQ(form.scopeText(), QStringLiteral("القرآن كاملًا"));

    // With four ayahs a page, positions 9 and 10 both lie on page 3. The two pages before it count
    // as read through, and one page is left.
    form.chooseScope({KhatmaScopeKind::ayahs, 9, 10});
    const auto plan = form.plan();
    ASSERT_TRUE(plan);
    const KhatmaNewPlan stored = form.newPlan(*plan, QStringLiteral(" ختمتي "), kToday);
    EXPECT_EQ(stored.title, QStringLiteral("ختمتي"));
    EXPECT_EQ(stored.readThrough, 2) << "ayah position 9 begins on page 3";
    EXPECT_EQ(stored.pagesLeft, 1);
    EXPECT_EQ(khatmaAutoTitle(6), QStringLiteral("الختمة 6"));
}

TEST(KhatmaCreateFormTest, SpecialPlansDescribeTheSurahsTheySpread) {
    const KhatmaMushaf m = khatmaDivisionsMushaf();
    // Position 0 is 1:1, 2 is 2:1, 5 is 3:1, 100 and 300 are inside surah 3.
    EXPECT_EQ(khatmaSpecialDescription(m, {0, 2, 5}, KhatmaSnap::surah), QStringLiteral("سور كاملة كل يوم."));
    EXPECT_EQ(khatmaSpecialDescription(m, {0, 2, 5, 100}, KhatmaSnap::surah),
              QStringLiteral("سور كاملة كل يوم، إلا سورة آل عمران في يومين."));
    EXPECT_EQ(khatmaSpecialDescription(m, {0, 2, 5, 100, 300}, KhatmaSnap::surah),
              QStringLiteral("سور كاملة كل يوم، إلا سورة آل عمران في 3 أيام."));
    // The second ward begins at position 3, which is 2:2. Surah 2 opened at position 2 in the
    // first ward, so it spans two days even though no ward starts at its first ayah.
    EXPECT_EQ(khatmaSpecialDescription(m, {0, 3, 5}, KhatmaSnap::sahaba),
              QStringLiteral("سور كاملة كل يوم، إلا سورة البقرة في يومين."));
}

}  // namespace

namespace {

TEST(KhatmaCreateFormTest, WithoutTheThumnListOnlyAyahsPagesAndDaysPlan) {
    const QList<KhatmaAyah> ayahs{{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    const QList<int> pages{1, 1, 2, 3};
    KhatmaCreateForm form(1);
    // The parentheses in QList<int>(4, 5) make four entries of 5, one for each ayah; braces would
    // make a list of the two numbers 4 and 5.
    form.mushaf = std::make_shared<const KhatmaMushaf>(KhatmaMushaf{
        std::make_shared<const KhatmaAyahIndex>(ayahs, pages, QList<KhatmaAyah>{}, QList<int>(4, 5)), pages, {}});
    EXPECT_FALSE(form.plan()) << "a juz a day needs the thumn list";
    form.chooseUnit(KhatmaUnit::page);
    EXPECT_EQ(form.plan()->wardStarts, (QList<int>{0, 2, 3}));
    // Snapping is still on by default here, so this also shows that a days plan works when there
    // are no divisions to snap to.
    form.howMuch = KhatmaHowMuch::days;
    form.days = 2;
    EXPECT_EQ(form.plan()->wardStarts.size(), 2);
}

}  // namespace

#include "features/khatma/create_khatma_screen.h"

#include <QTest>

namespace {

// A tap steps once; a held press runs the long step alone; a button without
// an action does nothing; Shift with the activation key is the keyboard's
// long press.
TEST(KhatmaAmountStepperTest, TapsLongPressesAndDisabledButtons) {
    int taps = 0, longs = 0, downs = 0;
    // The actions run minus tap, plus tap, minus long press, plus long press; the third is left
    // empty on purpose. The last two strings describe the long presses in the same order.
    KhatmaAmountStepper stepper(QStringLiteral("30 يومًا"), QStringLiteral("أختم في"),
                                {[&] { ++downs; }, [&] { ++taps; }, {}, [&] { ++longs; }}, QStringLiteral("يوم أقل"),
                                QStringLiteral("يوم أكثر"), QString(), QStringLiteral("10 أيام أكثر"));
    stepper.resize(400, 80);
    stepper.show();
    auto* plus = stepper.findChild<QWidget*>(QStringLiteral("khatmaStepperPlus"));
    auto* minus = stepper.findChild<QWidget*>(QStringLiteral("khatmaStepperMinus"));
    ASSERT_TRUE(plus && minus);
    QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
    EXPECT_EQ(taps, 1);
    QTest::mousePress(plus, Qt::LeftButton, {}, plus->rect().center());
    // qWait keeps the event loop running during the hold, so timers can fire; 650 ms has to count
    // as a long press.
    QTest::qWait(650);
    QTest::mouseRelease(plus, Qt::LeftButton, {}, plus->rect().center());
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(taps, 1) << "the long press is not also a tap";
    QTest::mousePress(minus, Qt::LeftButton, {}, minus->rect().center());
    QTest::qWait(650);
    QTest::mouseRelease(minus, Qt::LeftButton, {}, minus->rect().center());
    EXPECT_EQ(downs, 1) << "minus has no long step: a held press is one tap";
    EXPECT_EQ(plus->accessibleDescription(), QStringLiteral("10 أيام أكثر"));
    EXPECT_TRUE(minus->accessibleDescription().isEmpty());
    plus->setFocus();
    QTest::keyClick(plus, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(longs, 2);

    // With both actions empty the buttons have nothing to run, and the plus button must show as
    // disabled.
    KhatmaAmountStepper none(QStringLiteral("جزء"), QStringLiteral("كل يوم"), {{}, {}}, QStringLiteral("جزء أقل"),
                             QStringLiteral("جزء أكثر"));
    none.show();
    auto* off = none.findChild<QWidget*>(QStringLiteral("khatmaStepperPlus"));
    EXPECT_FALSE(off->isEnabled());
}

}  // namespace
