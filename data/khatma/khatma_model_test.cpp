/*
 * Checks how a stored plan row becomes a KhatmaModel and what that model then counts, for ward
 * plans, old page plans and rows with odd or missing values. The tests take a good row from
 * legacyRow or wardRow, change a column or two in the map and hand it to fromMap, so a failure
 * points at the changed column. The fixture fixes the zone and the clock, because the model
 * reckons "today" from the clock at each call. The pace arithmetic is tested apart on plain
 * numbers and needs neither.
 */
#include "data/khatma/khatma_model.h"

#include "platform/base/errors.h"
#include "testing/fake_clock.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

namespace {

// Holds just the nine columns that fromMap requires, so whatever else a model shows comes from its
// defaults. Integers are qint64, as the store gives them back.
QVariantMap legacyRow() {
    return {{"id", qint64(1)},
            {"title", QStringLiteral("t")},
            {"plan_type", QStringLiteral("juz_per_day")},
            {"daily_pages", qint64(20)},
            {"duration_days", qint64(30)},
            {"start_date", QStringLiteral("2026-01-01")},
            {"current_page", qint64(1)},
            {"is_active", qint64(1)},
            {"created_at", QStringLiteral("2026-01-01T08:00:00.000")}};
}

// A ward plan of 30 one-ayah wards over surah 2 with the given wards done.
QVariantMap wardRow(int doneUpTo) {
    // Built on the page plan so that the required columns are there; plan_type is replaced below
    // and the ward columns are added.
    QVariantMap row = legacyRow();
    QStringList starts;
    // Gives "2:1" to "2:30", one start for each ward. The starts alone do not say where the last
    // ward ends, so scope_to closes it.
    for (int a = 1; a <= 30; ++a) starts.append(QStringLiteral("2:%1").arg(a));
    KhatmaDoneSet done(30);
    // Wards are marked from zero: wardRow(10) marks 0 to 9 and leaves ward 10 as the first one not
    // done.
    for (int w = 0; w < doneUpTo; ++w) done.mark(w);
    // Without schema 2 the ward texts would be left undecoded and the row would count as a page
    // plan.
    row.insert("schema", qint64(2));
    row.insert("plan_type", QStringLiteral("scoped"));
    row.insert("ward_starts", starts.join(u','));
    row.insert("scope_to", QStringLiteral("2:30"));
    row.insert("done_wards", done.encode());
    row.insert("unit", QStringLiteral("days"));
    row.insert("pages_left", qint64(12));
    return row;
}

class KhatmaModelTest : public ::testing::Test {
protected:
    // Declared before the clock because members are built in this order, and the QDateTime below
    // is a local time that depends on the zone.
    ZoneScope zone{"Africa/Tripoli"};
    FakeClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0))};  // day 5 of the plans above
};

TEST_F(KhatmaModelTest, WardPlanCounts) {
    const KhatmaModel tenDone = KhatmaModel::fromMap(wardRow(10));
    ASSERT_TRUE(tenDone.isScoped());
    EXPECT_EQ(tenDone.wardCount(), 30);
    EXPECT_EQ(tenDone.wardsDone(), 10);
    // currentWard counts from 0 and wardNumber from 1, so ten done wards give 10 and 11.
    EXPECT_EQ(tenDone.currentWard(), 10);
    EXPECT_EQ(tenDone.wardNumber(), 11);
    EXPECT_DOUBLE_EQ(tenDone.progress(), 10.0 / 30);
    // A ward plan counts the wards left, 30 - 10 = 20, not the calendar; by dates alone 26 days
    // would remain.
    EXPECT_EQ(tenDone.daysRemaining(), 20);
    EXPECT_EQ(tenDone.pagesRemaining(), 12);
    // The plan began on 1 January and today is the 5th, so five wards are due by tonight and 10 -
    // 5 = 5 are ahead.
    EXPECT_EQ(tenDone.pace().ahead(), 5);

    const KhatmaModel allDone = KhatmaModel::fromMap(wardRow(30));
    EXPECT_EQ(allDone.currentWard(), std::nullopt);
    // Stays on the last ward instead of going on to 31.
    EXPECT_EQ(allDone.wardNumber(), 30);
    EXPECT_DOUBLE_EQ(allDone.progress(), 1.0);
    EXPECT_EQ(allDone.daysRemaining(), 0);
}

TEST_F(KhatmaModelTest, LegacyPagePlanCounts) {
    QVariantMap row = legacyRow();
    const KhatmaModel plan = KhatmaModel::fromMap(row);
    EXPECT_FALSE(plan.wards());
    // With no wards to count, the number comes from duration_days.
    EXPECT_EQ(plan.wardCount(), 30);
    EXPECT_EQ(plan.currentWard(), std::nullopt);
    EXPECT_EQ(plan.wardsDone(), 0);
    // The current page counts as read: page 1 gives 1/602 and leaves 601.
    EXPECT_DOUBLE_EQ(plan.progress(), 1.0 / 602);
    EXPECT_EQ(plan.pagesRemaining(), 601);
    // Without wards the number follows the calendar: 5 January is day 5, four days have gone by
    // and 30 - 4 = 26 remain.
    EXPECT_EQ(plan.wardNumber(), 5);
    EXPECT_EQ(plan.daysElapsed(), 4);
    EXPECT_EQ(plan.daysRemaining(), 26);

    // A page beyond the 602 of the legacy count must give full progress and no pages left, not
    // -98.
    row.insert("current_page", qint64(700));
    const KhatmaModel past = KhatmaModel::fromMap(row);
    EXPECT_DOUBLE_EQ(past.progress(), 1.0);
    EXPECT_EQ(past.pagesRemaining(), 0);

    // A plan that starts after today is held at day 1 with nothing elapsed, so the day counts do
    // not go negative.
    row.insert("start_date", QStringLiteral("2026-02-01"));
    const KhatmaModel future = KhatmaModel::fromMap(row);
    EXPECT_EQ(future.wardNumber(), 1);
    EXPECT_EQ(future.daysElapsed(), 0);
    EXPECT_EQ(future.daysRemaining(), 30);

    // Long past its 30 days the plan stays on the last day, with 0 remaining.
    row.insert("start_date", QStringLiteral("2025-01-01"));
    const KhatmaModel over = KhatmaModel::fromMap(row);
    EXPECT_EQ(over.wardNumber(), 30);
    EXPECT_EQ(over.daysRemaining(), 0);

    // A ward row whose texts do not decode behaves as a page plan.
    QVariantMap broken = wardRow(3);
    // The same start twice does not decode. Decoded, it would count 2 wards; the 30 expected below
    // comes from duration_days.
    broken.insert("ward_starts", QStringLiteral("2:1,2:1"));
    EXPECT_FALSE(KhatmaModel::fromMap(broken).isScoped());
    EXPECT_EQ(KhatmaModel::fromMap(broken).wardCount(), 30);
    // A schema 1 row never decodes its texts.
    QVariantMap older = wardRow(3);
    older.insert("schema", qint64(1));
    EXPECT_FALSE(KhatmaModel::fromMap(older).isScoped());
}

TEST_F(KhatmaModelTest, StoredKeysAndTheirFallbacks) {
    struct Case {
        const char* column;
        QVariant value;
        std::function<bool(const KhatmaModel&)> check;
    };
    // Keys match by exact case, so "Prayer" falls back to none. An unknown prayer gives fajr while
    // a null one gives no prayer, and an unknown unit gives no unit. For is_active just 1 means
    // true, so 2 reads as inactive.
    const Case cases[] = {
        {"reminder_mode", QVariant(), [](const KhatmaModel& m) { return m.reminderMode == KhatmaReminderMode::none; }},
        {"reminder_mode", QStringLiteral("Prayer"),
         [](const KhatmaModel& m) { return m.reminderMode == KhatmaReminderMode::none; }},
        {"reminder_mode", QStringLiteral("fixed"),
         [](const KhatmaModel& m) { return m.reminderMode == KhatmaReminderMode::fixed; }},
        {"reminder_prayer", QStringLiteral("jumua"),
         [](const KhatmaModel& m) { return m.reminderPrayer == KhatmaReminderPrayer::fajr; }},
        {"reminder_prayer", QStringLiteral("isha"),
         [](const KhatmaModel& m) { return m.reminderPrayer == KhatmaReminderPrayer::isha; }},
        {"reminder_prayer", QVariant(), [](const KhatmaModel& m) { return !m.reminderPrayer; }},
        {"unit", QStringLiteral("week"), [](const KhatmaModel& m) { return !m.unit; }},
        {"unit", QStringLiteral("half_thumn"), [](const KhatmaModel& m) { return m.unit == KhatmaUnit::halfThumn; }},
        {"scope_kind", QVariant(), [](const KhatmaModel& m) { return m.scopeKind == KhatmaScopeKind::quran; }},
        {"scope_kind", QStringLiteral("ayahs"),
         [](const KhatmaModel& m) { return m.scopeKind == KhatmaScopeKind::ayahs; }},
        {"snap", QStringLiteral("sahaba"), [](const KhatmaModel& m) { return m.snap == KhatmaSnap::sahaba; }},
        {"snap", QStringLiteral("weekly"), [](const KhatmaModel& m) { return m.snap == KhatmaSnap::none; }},
        {"plan_type", QStringLiteral("scoped"),
         [](const KhatmaModel& m) { return khatmaPlanTypeFromKey(m.planType) == KhatmaPlanType::custom; }},
        {"is_active", qint64(2), [](const KhatmaModel& m) { return !m.isActive; }},
        {"is_continuous", qint64(1), [](const KhatmaModel& m) { return m.isContinuous; }},
        {"reminder_offset_minutes", QVariant(), [](const KhatmaModel& m) { return m.reminderOffsetMinutes == -5; }},
    };
    for (const Case& c : cases) {
        QVariantMap row = legacyRow();
        row.insert(QString::fromLatin1(c.column), c.value);
        EXPECT_TRUE(c.check(KhatmaModel::fromMap(row))) << c.column << " = " << c.value.toString().toStdString();
    }
    EXPECT_EQ(khatmaPlanTypeFromKey(QStringLiteral("hizb_and_half_per_day")), KhatmaPlanType::hizbAndHalfPerDay);
    // A hizb is eight thumns, so one and a half make 8 + 4 = 12.
    EXPECT_EQ(khatmaThumnsPerDay(KhatmaPlanType::hizbAndHalfPerDay), 12);
}

TEST_F(KhatmaModelTest, RequiredColumnsMustBeThereWithTheirTypes) {
    for (const char* column : {"id", "title", "plan_type", "daily_pages", "duration_days", "start_date", "current_page",
                               "is_active", "created_at"}) {
        // A fresh row each time, so exactly one column is missing when fromMap throws.
        QVariantMap missing = legacyRow();
        missing.remove(QString::fromLatin1(column));
        EXPECT_THROW(KhatmaModel::fromMap(missing), StateError) << column;
    }
    QVariantMap wrongType = legacyRow();
    // QVariant could turn the text "20" into a number; the column must be refused for its type all
    // the same.
    wrongType.insert("daily_pages", QStringLiteral("20"));
    EXPECT_THROW(KhatmaModel::fromMap(wrongType), StateError);
    QVariantMap nullTitle = legacyRow();
    // A key that is present with a null value has to fail just as an absent one does.
    nullTitle.insert("title", QVariant());
    EXPECT_THROW(KhatmaModel::fromMap(nullTitle), StateError);
}

TEST_F(KhatmaModelTest, CopyWithChangesOnlyTheActiveFlag) {
    const KhatmaModel plan = KhatmaModel::fromMap(wardRow(4));
    const KhatmaModel stopped = plan.copyWith(false);
    EXPECT_FALSE(stopped.isActive);
    EXPECT_EQ(stopped.title, plan.title);
    EXPECT_EQ(stopped.wardsDone(), 4);
    EXPECT_EQ(stopped.copyWith(true).wardCount(), 30);
    // A copy with other ward texts answers with its own wards.
    KhatmaModel fewer = plan;
    // Two starts make two wards up to 2:30, while the plan copied from must still count its own
    // 30.
    fewer.wardStarts = QStringLiteral("2:1,2:5");
    EXPECT_EQ(fewer.wardCount(), 2);
    EXPECT_EQ(plan.wardCount(), 30);
}

TEST(KhatmaPace, AheadAndBehind) {
    struct Case {
        int wardCount, wardsDone, dayNumber, ahead, behind;
    };
    // Wards due are capped at wardCount: on day 40 of 30, thirty done is 0 ahead and ten done is
    // 20 behind. Today's ward counts for ahead() but not yet for behind(), so 4 done on day 5
    // gives 0 for both. Day 0 lies before the start, so one ward done is already 1 ahead.
    const Case cases[] = {
        {30, 5, 5, 0, 0},   {30, 7, 5, 2, 0}, {30, 2, 5, 0, 2}, {30, 1, 0, 1, 0},
        {30, 30, 40, 0, 0}, {30, 4, 5, 0, 0}, {30, 0, 1, 0, 0}, {30, 10, 40, 0, 20},
    };
    for (const Case& c : cases) {
        const KhatmaPace pace{c.wardCount, c.wardsDone, c.dayNumber};
        EXPECT_EQ(pace.ahead(), c.ahead) << c.wardsDone << " on day " << c.dayNumber;
        EXPECT_EQ(pace.behind(), c.behind) << c.wardsDone << " on day " << c.dayNumber;
    }
}

}  // namespace
