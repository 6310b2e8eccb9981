#include "features/calendar/moon/moon_detail_screen.h"

#include "core/l10n/app_language.h"
#include "testing/fake_clock.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(MoonDetailTest, UpcomingPhasesByAge) {
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    struct Row {
        double age;
        // Names and days in the order shown, soonest first.
        QList<std::pair<QString, int>> expected;
    };
    const Row rows[] = {
        {3.0,
         {{QStringLiteral("تربيع أول"), 4},
          {QStringLiteral("بدر"), 12},
          {QStringLiteral("تربيع أخير"), 19},
          {QStringLiteral("محاق"), 27}}},
        // A phase reached right now is a whole cycle ahead.
        {7.38,
         {{QStringLiteral("بدر"), 7},
          {QStringLiteral("تربيع أخير"), 15},
          {QStringLiteral("محاق"), 22},
          {QStringLiteral("تربيع أول"), 30}}},
        {0.0,
         {{QStringLiteral("تربيع أول"), 7},
          {QStringLiteral("بدر"), 15},
          {QStringLiteral("تربيع أخير"), 22},
          {QStringLiteral("محاق"), 30}}},
        // 14.77 - 14.27 = 0.5 rounds away from zero.
        {14.27,
         {{QStringLiteral("بدر"), 1},
          {QStringLiteral("تربيع أخير"), 8},
          {QStringLiteral("محاق"), 15},
          {QStringLiteral("تربيع أول"), 23}}},
    };
    for (const Row& row : rows) {
        const auto phases = upcomingMoonPhases(row.age, now);
        ASSERT_EQ(phases.size(), 4) << row.age;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(phases[i].nameAr, row.expected[i].first) << row.age << " row " << i;
            EXPECT_EQ(phases[i].inDays, row.expected[i].second) << row.age << " row " << i;
            EXPECT_EQ(phases[i].date, now.addDays(row.expected[i].second)) << row.age << " row " << i;
        }
    }
}

// The moon's age and the days to each coming phase are counted nouns: 4
// days, 12 days and one day read «٤ أيام», «١٢ يومًا», «يوم واحد», not «يوم»
// after every number.
TEST(MoonDetailTest, DaysAreCountedByThePluralRules) {
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    // 3 days after the mean new moon of 6 January 2000, 18:14 UTC.
    FakeClock clock(QDateTime(QDate(2000, 1, 9), QTime(18, 14), Qt::UTC));
    MoonDetailScreen screen;
    const auto textOf = [&](const char* name) {
        auto* row = screen.findChild<QWidget*>(QString::fromLatin1(name));
        QStringList texts;
        if (row)
            for (auto* l : row->findChildren<QLabel*>()) texts.append(l->text());
        return texts;
    };
    EXPECT_TRUE(textOf("moonAge").contains(QStringLiteral("3 أيام"))) << textOf("moonAge").join(u'|').toStdString();
    QStringList when;
    for (auto* l : screen.findChildren<QLabel*>(QStringLiteral("inDays"))) when.append(l->text());
    EXPECT_EQ(when, (QStringList{QStringLiteral("بعد 4 أيام"), QStringLiteral("بعد 12 يومًا"),
                                 QStringLiteral("بعد 19 يومًا"), QStringLiteral("بعد 27 يومًا")}));
}

}  // namespace
