/*
 * Checks the calculator without its screen: the arithmetic, the storing and loading of prices, the
 * reset and the number format. Tasks are waited for before anything is read, and the fixture's
 * preferences are the store that the controllers write to and load from. A new controller stands
 * for a new start of the app, since its flags and amounts begin empty while the preferences
 * remain.
 */
#include "features/zakat/zakat_controller.h"

#include "core/services/appearance_settings.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

namespace {

class ZakatControllerTest : public PrayerTimesFixture {};

// Each case gives prices, typed fields and the expected results. With gold at 100 and silver at 1
// the nisab values are 8500 and 595; 600 in cash reaches the smaller one, and 600 * 0.025 = 15 is
// due. Reaching the nisab exactly counts as well, as the case with 8000 + 500 shows.
TEST_F(ZakatControllerTest, NisabTotalAndDue) {
    struct Case {
        const char* name;
        double goldPrice, silverPrice;
        QList<std::pair<const char*, double>> fields;
        double goldNisab, silverNisab, total;
        bool meets;
        double due;
    };
    const QList<Case> cases{
        {"gold price only", 100, 0, {{"cash", 10000}}, 8500, 0, 10000, true, 250},
        {"the smaller nisab counts", 100, 1, {{"cash", 600}}, 8500, 595, 600, true, 15},
        {"silver price only", 0, 2, {{"cash", 1000}}, 0, 1190, 1000, false, 0},
        {"no price, no nisab", 0, 0, {{"cash", 1e6}}, 0, 0, 1e6, false, 0},
        {"exactly the nisab", 100, 0, {{"cash", 8000}, {"stocks", 500}}, 8500, 0, 8500, true, 212.5},
        {"debts above assets", 100, 0, {{"cash", 9000}, {"liabilities", 20000}}, 8500, 0, 0, false, 0},
        {"gold by weight", 200, 0, {{"gold", 50}}, 17000, 0, 10000, false, 0},
        {"every asset",
         10,
         1,
         {{"cash", 100},
          {"gold", 2},
          {"silver", 3},
          {"stocks", 4},
          {"inventory", 5},
          {"receivables", 6},
          {"liabilities", 7}},
         850,
         595,
         100 + 20 + 3 + 4 + 5 + 6 - 7,
         false,
         0},
        {"an unknown key sets nothing", 100, 0, {{"cash", 9000}, {"house", 1e6}}, 8500, 0, 9000, true, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case, so no amount or price carries over from the one
        // before.
        ZakatController z;
        QCoro::waitFor(z.setGoldPrice(c.goldPrice));
        QCoro::waitFor(z.setSilverPrice(c.silverPrice));
        for (const auto& [key, value] : c.fields) z.setField(QString::fromLatin1(key), value);
        EXPECT_DOUBLE_EQ(z.goldNisab.value(), c.goldNisab);
        EXPECT_DOUBLE_EQ(z.silverNisab.value(), c.silverNisab);
        EXPECT_DOUBLE_EQ(z.totalWealth.value(), c.total);
        EXPECT_EQ(z.meetsNisab.value(), c.meets);
        EXPECT_DOUBLE_EQ(z.zakatDue.value(), c.due);
    }
}

// The inner scope ends the first controller, so the second can have its values only from the
// preferences.
TEST_F(ZakatControllerTest, PricesAndCurrencyAreStoredAndLoadedBack) {
    {
        ZakatController z;
        z.onInit();
        EXPECT_EQ(z.currency.value(), QStringLiteral("LD"));
        QCoro::waitFor(z.setGoldPrice(310.5));
        QCoro::waitFor(z.setSilverPrice(3.25));
        QCoro::waitFor(z.setCurrency(QStringLiteral("USD")));
    }
    ZakatController z;
    // The checks follow without waiting, which works only while loadSavedPrices runs through
    // without suspending.
    z.onInit();
    EXPECT_DOUBLE_EQ(z.goldPrice.value(), 310.5);
    EXPECT_DOUBLE_EQ(z.silverPrice.value(), 3.25);
    EXPECT_EQ(z.currency.value(), QStringLiteral("USD"));
    // The load ends with a calculation.
    EXPECT_DOUBLE_EQ(z.goldNisab.value(), 310.5 * 85);
    EXPECT_DOUBLE_EQ(z.silverNisab.value(), 3.25 * 595);
}

// Gold is typed and silver is not, so the load must skip the stored 90 but take the 1.5. The typed
// 120 has also replaced the 90 in the preferences.
TEST_F(ZakatControllerTest, ALoadAfterTypingKeepsTheTypedPrice) {
    prefs->setDouble(ZakatController::kGoldPriceKey, 90);
    prefs->setDouble(ZakatController::kSilverPriceKey, 1.5);
    ZakatController z;
    QCoro::waitFor(z.setGoldPrice(120));
    QCoro::waitFor(z.loadSavedPrices());
    EXPECT_DOUBLE_EQ(z.goldPrice.value(), 120);
    EXPECT_DOUBLE_EQ(z.silverPrice.value(), 1.5);
    EXPECT_EQ(prefs::readDouble(*prefs, ZakatController::kGoldPriceKey), 120.0);
}

TEST_F(ZakatControllerTest, ResetClearsAssetsOnly) {
    ZakatController z;
    QCoro::waitFor(z.setGoldPrice(100));
    QCoro::waitFor(z.setCurrency(QStringLiteral("SAR")));
    for (const char* key : {"cash", "gold", "silver", "stocks", "inventory", "receivables", "liabilities"})
        z.setField(QString::fromLatin1(key), 5000);
    // Makes sure there is something to clear: 5000 g of gold at 100 is 500000, far above the nisab
    // of 8500. Silver has no price and adds nothing.
    ASSERT_TRUE(z.meetsNisab.value());
    const int before = z.resetCount.value();
    z.reset();
    for (Observable<double>* f :
         {&z.cash, &z.goldGrams, &z.silverGrams, &z.stocks, &z.inventory, &z.receivables, &z.liabilities})
        EXPECT_EQ(f->value(), 0);
    EXPECT_EQ(z.totalWealth.value(), 0);
    EXPECT_FALSE(z.meetsNisab.value());
    EXPECT_EQ(z.resetCount.value(), before + 1);
    EXPECT_DOUBLE_EQ(z.goldPrice.value(), 100);
    EXPECT_EQ(z.currency.value(), QStringLiteral("SAR"));
}

// The digits follow the setting at the time of the call, while the decimal point stays a point and
// no thousands are grouped.
TEST_F(ZakatControllerTest, FormatHasTwoDecimalsInTheChosenDigits) {
    EXPECT_EQ(ZakatController::format(0), QStringLiteral("0.00"));
    EXPECT_EQ(ZakatController::format(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(ZakatController::format(1234567.891), QStringLiteral("1234567.89"));
    appearance->useEasternNumerals.set(true);
    EXPECT_EQ(ZakatController::format(0), QStringLiteral("٠.٠٠"));
    EXPECT_EQ(ZakatController::format(1234.5), QStringLiteral("١٢٣٤.٥٠"));
}

}  // namespace
