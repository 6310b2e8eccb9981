#include "core/prayer/first_fajr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QDateTime kFajr(QDate(2024, 6, 21), QTime(4, 10));

TEST(FirstFajrTest, CitiesAndSwitch) {
    EXPECT_TRUE(FirstFajr::isSecondFajrCity(QStringLiteral("LY.Benghazi")));
    EXPECT_TRUE(FirstFajr::isSecondFajrCity(QStringLiteral("LY.M.wadiutba")));
    EXPECT_FALSE(FirstFajr::isSecondFajrCity(QStringLiteral("LY.BENGHAZI")));  // case matters
    EXPECT_FALSE(FirstFajr::isSecondFajrCity(QStringLiteral("LY.TRIPOLI")));
    EXPECT_FALSE(FirstFajr::isSecondFajrCity(std::nullopt));
    EXPECT_TRUE(FirstFajr::enabledFor(std::nullopt, QStringLiteral("LY.Tobruk")));
    EXPECT_FALSE(FirstFajr::enabledFor(false, QStringLiteral("LY.Tobruk")));
    EXPECT_TRUE(FirstFajr::enabledFor(true, QStringLiteral("LY.TRIPOLI")));
    EXPECT_FALSE(FirstFajr::enabledFor(std::nullopt, std::nullopt));
    for (int m : {10, 15, 20, 30, 45, 60}) EXPECT_EQ(FirstFajr::validMinutes(m), m);
    for (std::optional<int> m : {std::optional<int>(25), std::optional<int>(0), std::optional<int>()})
        EXPECT_EQ(FirstFajr::validMinutes(m), 20);
}

TEST(FirstFajrTest, TwilightGapWorkedValues) {
    // At 32.1167 degrees (Benghazi): 21.89 minutes on 21 June 2024 and
    // 16.84 on 21 December 2024.
    EXPECT_NEAR(*FirstFajr::twilightGapMinutes(QDateTime(QDate(2024, 6, 21), QTime(3, 0)), 32.1167), 21.89, 0.005);
    EXPECT_NEAR(*FirstFajr::twilightGapMinutes(QDateTime(QDate(2024, 12, 21), QTime(23, 59)), 32.1167), 16.84, 0.005);
    // Spencer's series near the solstices.
    EXPECT_NEAR(FirstFajr::declination(QDateTime(QDate(2024, 6, 21), QTime())), 23.44, 0.1);
    EXPECT_NEAR(FirstFajr::declination(QDateTime(QDate(2024, 12, 21), QTime())), -23.44, 0.15);
    // At 50 degrees in late June the sun stays within 18.4 degrees all night.
    EXPECT_FALSE(FirstFajr::twilightGapMinutes(kFajr, 50.0));
}

TEST(FirstFajrTest, LeadAndInstant) {
    const QString benghazi = QStringLiteral("LY.Benghazi");
    EXPECT_EQ(FirstFajr::leadMinutes(benghazi, kFajr, true, 45, 32.1167), 22);
    EXPECT_EQ(FirstFajr::time(benghazi, true, kFajr, 45, 32.1167), kFajr.addSecs(-22 * 60));
    EXPECT_FALSE(FirstFajr::time(benghazi, false, kFajr, 45, 32.1167));
    // Without a latitude a listed city leads by the stored minutes.
    EXPECT_EQ(FirstFajr::leadMinutes(benghazi, kFajr, true, 45, std::nullopt), 45);
    // Outside the list: the stored minutes, 20 for a value that is no choice.
    EXPECT_EQ(FirstFajr::leadMinutes(QStringLiteral("LY.TRIPOLI"), kFajr, true, 30, 32.9), 30);
    EXPECT_EQ(FirstFajr::leadMinutes(QStringLiteral("LY.TRIPOLI"), kFajr, true, 25, 32.9), 20);
    // A listed city where the twilight never ends that night: no first fajr.
    EXPECT_FALSE(FirstFajr::time(benghazi, true, kFajr, 45, 50.0));
}

TEST(PreFajrMinutesTest, PresetsParsingAndClamp) {
    for (int m : {10, 15, 20, 30, 45, 60, 90, 120}) EXPECT_TRUE(PreFajrMinutes::isPreset(m));
    EXPECT_FALSE(PreFajrMinutes::isPreset(25));
    struct Row {
        const char* text;
        std::optional<int> value;
    };
    for (const Row r : {Row{" ٤٥ ", 45}, Row{"۹۰", 90}, Row{"240", 240}, Row{"1", 1}, Row{"007", 7}, Row{"0", {}},
                        Row{"241", {}}, Row{"1000", {}}, Row{"12a", {}}, Row{"", {}}, Row{"12\n", 12}, Row{"1 2", {}},
                        Row{"-5", {}}, Row{"+5", {}}}) {
        EXPECT_EQ(PreFajrMinutes::parse(QString::fromUtf8(r.text)), r.value) << r.text;
    }
    EXPECT_EQ(PreFajrMinutes::clamp(-5), 0);
    EXPECT_EQ(PreFajrMinutes::clamp(0), 0);
    EXPECT_EQ(PreFajrMinutes::clamp(300), 240);
    EXPECT_EQ(PreFajrMinutes::clamp(240), 240);
    EXPECT_EQ(PreFajrMinutes::clamp(37), 37);
}

}  // namespace
