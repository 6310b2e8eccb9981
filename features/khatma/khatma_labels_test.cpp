/*
 * Checks the labels and colours against literal expected values, mostly as tables of cases run in
 * a loop. The labels read the numeral setting through the registry, so the fixture installs an
 * AppearanceSettings there before each test, with eastern numerals off. A test that wants the
 * other numerals calls digits(true) and sees the change in every later label. The registry and the
 * true-black switch are shared by the whole process, so both are reset after each test.
 */
#include "features/khatma/khatma_labels.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class KhatmaLabelsTest : public ::testing::Test {
protected:
    void SetUp() override { digits(false); }
    void TearDown() override {
        Registry::instance().clear();
        AppColors::setTrueBlack(false);
    }
    // Replaces the whole registry content with fresh settings, so it can be called again in the
    // middle of a test and the last call decides.
    void digits(bool eastern) {
        Registry::instance().clear();
        auto settings = std::make_shared<AppearanceSettings>();
        settings->useEasternNumerals.set(eastern);
        Registry::instance().put(settings);
    }
    // Sets just the three fields that choose the wording; a test that depends on the plan type,
    // the dates or the wards fills those in itself.
    static KhatmaModel plan(std::optional<KhatmaUnit> unit, int amount, KhatmaSnap snap = KhatmaSnap::none) {
        KhatmaModel m;
        m.unit = unit;
        m.amount = amount;
        m.snap = snap;
        return m;
    }
};

TEST_F(KhatmaLabelsTest, CountedNouns) {
    struct Case {
        int n;
        const char* days;
        const char* wards;
    };
    // The values sit on both sides of each change of form: 2 and 3, 10 and 11, 99 and 100. Those
    // from 100 to 111 show that the last two digits decide, except that 101 and 102 do not take
    // the bare forms of 1 and 2.
    const Case cases[] = {
        {1, "يوم واحد", "ورد واحد"},    {2, "يومان", "وردان"},         {3, "3 أيام", "3 أوراد"},
        {10, "10 أيام", "10 أوراد"},    {11, "11 يومًا", "11 وردًا"},    {99, "99 يومًا", "99 وردًا"},
        {100, "100 يوم", "100 ورد"},    {101, "101 يوم", "101 ورد"},   {102, "102 يوم", "102 ورد"},
        {103, "103 أيام", "103 أوراد"}, {111, "111 يومًا", "111 وردًا"}, {0, "0 يوم", "0 ورد"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(khatmaDaysLabel(c.n), QString::fromUtf8(c.days)) << c.n;
        EXPECT_EQ(khatmaWardsLabel(c.n), QString::fromUtf8(c.wards)) << c.n;
    }
    digits(true);
    EXPECT_EQ(khatmaDaysLabel(15), QStringLiteral("١٥ يومًا"));
}

TEST_F(KhatmaLabelsTest, AmountsOfEachUnit) {
    struct Case {
        KhatmaUnit unit;
        int amount;
        const char* label;
    };
    // Covers units with and without an accusative form: 11 or 20 of a page or ayah keep the
    // singular, while 12 thumn and 30 juz change it.
    const Case cases[] = {
        {KhatmaUnit::page, 11, "11 صفحة"},  // no accusative form for pages
        {KhatmaUnit::page, 1, "صفحة واحدة"}, {KhatmaUnit::page, 4, "4 صفحات"},      {KhatmaUnit::ayah, 2, "آيتان"},
        {KhatmaUnit::ayah, 20, "20 آية"},    {KhatmaUnit::thumn, 1, "ثمن"},         {KhatmaUnit::thumn, 12, "12 ثمنًا"},
        {KhatmaUnit::rub, 2, "ربعان"},       {KhatmaUnit::hizb, 5, "5 أحزاب"},      {KhatmaUnit::juz, 1, "جزء"},
        {KhatmaUnit::juz, 30, "30 جزءًا"},    {KhatmaUnit::halfThumn, 3, "نصف ثمن"},  // whatever the amount
        {KhatmaUnit::days, 7, "7 أيام"},
    };
    for (const Case& c : cases) EXPECT_EQ(khatmaAmountLabel(c.unit, c.amount), QString::fromUtf8(c.label)) << c.label;
}

TEST_F(KhatmaLabelsTest, PlanDescriptions) {
    struct Case {
        KhatmaModel plan;
        const char* label;
    };
    // Without a unit the label comes from the plan type key. The first expected text holds an
    // eastern digit although eastern numerals are off, because that label is returned without
    // passing through formatNumerals here.
    KhatmaModel legacy = plan(std::nullopt, 0);
    legacy.planType = QStringLiteral("three_quarters_per_day");
    KhatmaModel unknown = plan(std::nullopt, 0);
    unknown.planType = QStringLiteral("scoped");
    // Among plans measured in days, sahaba has its own wording at exactly 7 days and another at
    // 14, surah has one of its own, and juz shares the plain wording with no snap at all.
    const Case cases[] = {
        {legacy, "٣ أرباع حزب يوميًا"},
        {unknown, "مخصص"},
        {plan(KhatmaUnit::page, 2), "صفحتان يوميًا"},
        {plan(KhatmaUnit::days, 7, KhatmaSnap::sahaba), "ختمة الصحابة في 7 أيام"},
        {plan(KhatmaUnit::days, 14, KhatmaSnap::sahaba), "تحزيب الصحابة في 14 يومًا"},
        {plan(KhatmaUnit::days, 30, KhatmaSnap::surah), "سور كاملة في 30 يومًا"},
        {plan(KhatmaUnit::days, 30, KhatmaSnap::juz), "في 30 يومًا"},
        {plan(KhatmaUnit::days, 1), "في يوم واحد"},
    };
    for (const Case& c : cases) EXPECT_EQ(khatmaPlanLabel(c.plan), QString::fromUtf8(c.label)) << c.label;
    digits(true);
    EXPECT_EQ(khatmaPlanLabel(plan(KhatmaUnit::days, 7, KhatmaSnap::sahaba)), QStringLiteral("ختمة الصحابة في ٧ أيام"));
}

TEST_F(KhatmaLabelsTest, PaceFromTheDayNumber) {
    struct Case {
        KhatmaPace pace;
        std::optional<QString> label;
    };
    // Each pace lists the ward count, the wards done and the day number. Being late is counted
    // against the days before today and being ahead against today as well, so 3 wards done on day
    // 3 is neither. With none done on day 14, 13 are late.
    const Case cases[] = {
        {{30, 0, 3}, QStringLiteral("متأخر بوردين")},
        {{30, 2, 1}, QStringLiteral("متقدم بورد")},
        {{30, 0, 2}, QStringLiteral("متأخر بورد")},
        {{30, 0, 1}, std::nullopt},  // today's ward not read yet is not late
        {{30, 3, 3}, std::nullopt},
        {{30, 0, 14}, QStringLiteral("متأخر ب13 وردًا")},
        {{30, 9, 4}, QStringLiteral("متقدم ب5 أوراد")},
        {{5, 0, 40}, QStringLiteral("متأخر ب5 أوراد")},  // never more than the plan has
    };
    for (const Case& c : cases)
        EXPECT_EQ(khatmaPaceLabel(c.pace), c.label) << c.pace.wardsDone << " on day " << c.pace.dayNumber;

    // From a stored plan: day 3 of a plan with no ward done.
    const FakeClock clock(QDateTime(QDate(2025, 3, 9), QTime(9, 0)));
    // Starting on 7 March, the clock's 9 March is day 3. Three ward starts and none done leave 2
    // wards due, so the label must equal the first case of the table.
    KhatmaModel stored = plan(KhatmaUnit::days, 3);
    stored.schema = 2;
    stored.startDate = QStringLiteral("2025-03-07");
    stored.wardStarts = QStringLiteral("1:1,2:1,3:1");
    stored.scopeTo = QStringLiteral("3:200");
    EXPECT_EQ(khatmaPaceLabel(stored), QStringLiteral("متأخر بوردين"));
}

TEST_F(KhatmaLabelsTest, Dates) {
    EXPECT_EQ(khatmaDateKey(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    EXPECT_EQ(khatmaParseDate(QStringLiteral("2025-12-01")), QDate(2025, 12, 1));
    EXPECT_EQ(khatmaShortDate(QDate(2025, 3, 7)), QStringLiteral("07-03-2025"));
    // 7 March 2025 was a Friday; the week's names start on Sunday.
    EXPECT_EQ(khatmaArabicDate(QDate(2025, 3, 7)), QStringLiteral("الجمعة \u206607-03-2025\u2069"));
    // Sunday is day 7 in Qt and wraps to the first name, while Saturday, day 6, takes the last;
    // these are the two ends of the name table.
    EXPECT_EQ(khatmaArabicDate(QDate(2025, 3, 9)), QStringLiteral("الأحد \u206609-03-2025\u2069"));
    EXPECT_EQ(khatmaArabicDate(QDate(2025, 3, 8)), QStringLiteral("السبت \u206608-03-2025\u2069"));
    digits(true);
    EXPECT_EQ(khatmaShortDate(QDate(2025, 3, 7)), QStringLiteral("٠٧-٠٣-٢٠٢٥"));
}

TEST_F(KhatmaLabelsTest, ScreenColoursFollowTheThemeAndTrueBlack) {
    QWidget light;
    light.setPalette(lightTheme().palette());
    QWidget dark;
    dark.setPalette(buildAppDarkTheme(false).palette());
    EXPECT_FALSE(khatmaIsDark(&light));
    EXPECT_TRUE(khatmaIsDark(&dark));
    struct Row {
        QColor (*role)(const QWidget*);
        quint32 light, dark, black;
    };
    // The foreground has the same value in both dark columns, since it alone ignores true black.
    const Row rows[] = {
        {khatmaBackground, 0xF4EFE5, 0x15130F, 0x000000},
        {khatmaSurface, 0xFFFFFF, 0x1E1C18, 0x0A0A0A},
        {khatmaFg, 0x1A2C2E, 0xF0EDE6, 0xF0EDE6},
        {khatmaSubtle, 0x5C7A7E, 0xA29E94, 0xA3A3A3},
    };
    for (const Row& r : rows) {
        // The previous round left the switch on, so it has to be turned off before the ordinary
        // dark colours are compared.
        AppColors::setTrueBlack(false);
        EXPECT_EQ(r.role(&light), QColor(r.light));
        EXPECT_EQ(r.role(&dark), QColor(r.dark));
        // The table values carry no alpha bits, so this confirms that the colours still come out
        // opaque.
        EXPECT_EQ(r.role(&dark).alpha(), 255);
        AppColors::setTrueBlack(true);
        QWidget black;
        black.setPalette(buildAppDarkTheme(true).palette());
        EXPECT_EQ(r.role(&black), QColor(r.black));
        // Checked again with true black on, to show that a light widget keeps its colours.
        EXPECT_EQ(r.role(&light), QColor(r.light));
    }
}

}  // namespace
