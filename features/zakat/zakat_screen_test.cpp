#include "features/zakat/zakat_screen.h"

#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "features/zakat/zakat_controller.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class ZakatScreenTest : public PrayerTimesFixture {
protected:
    void SetUp() override {
        PrayerTimesFixture::SetUp();
        zakat = std::make_shared<ZakatController>();
        Registry::instance().put<ZakatController>(zakat);
    }
    QString label(QWidget& w, const char* name) {
        auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    std::shared_ptr<ZakatController> zakat;
};

TEST(ZakatScreenText, TypedAmountsAndSymbols) {
    const std::pair<QString, double> amounts[] = {
        {"1000", 1000}, {"١٠٠٠", 1000}, {"۱۲.۵", 12.5}, {"12.", 12},  {".5", 0.5}, {"12a", 0},  {"", 0},
        {"-5", 0},      {"1e3", 0},     {"inf", 0},     {"1,000", 0}, {" 7 ", 7},  {"0.00", 0}, {"١٢a", 0},
    };
    for (const auto& [text, value] : amounts) EXPECT_EQ(ZakatScreen::parseAmount(text), value) << text.toStdString();
    EXPECT_EQ(ZakatScreen::currencySymbol("LD"), QStringLiteral("د.ل"));
    EXPECT_EQ(ZakatScreen::currencySymbol("USD"), QStringLiteral("$"));
    EXPECT_EQ(ZakatScreen::currencySymbol("SAR"), QStringLiteral("﷼"));
    EXPECT_EQ(ZakatScreen::currencySymbol("EUR"), QStringLiteral("EUR"));
}

TEST_F(ZakatScreenTest, ACurrencyChangeMakesNewInputsWithTheirValues) {
    ZakatScreen screen;
    QTest::keyClicks(screen.assetInputs().value(1), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(zakat->goldGrams.value(), 50);
    QCoro::waitFor(zakat->setCurrency(QStringLiteral("USD")));
    const QList<QLineEdit*> inputs = screen.assetInputs();
    ASSERT_EQ(inputs.size(), 7);
    EXPECT_EQ(inputs[0]->objectName(), QStringLiteral("cash-0-$"));
    EXPECT_EQ(inputs[1]->text(), QStringLiteral("50.00"));
    EXPECT_TRUE(inputs[0]->text().isEmpty());
    EXPECT_DOUBLE_EQ(zakat->goldGrams.value(), 50);

    // An unknown stored code is shown as it is.
    QCoro::waitFor(zakat->setCurrency(QStringLiteral("EUR")));
    QCoro::waitFor(zakat->setGoldPrice(100));
    EXPECT_TRUE(label(screen, "zakatNisabValue").contains(QStringLiteral("EUR 8500.00")));
    EXPECT_TRUE(label(screen, "zakatNisabHint").isEmpty());
}

TEST_F(ZakatScreenTest, APriceStoredLateFillsAnUntouchedInputOnly) {
    ZakatScreen screen;
    auto* gold = screen.findChild<QLineEdit*>(QStringLiteral("zakatGoldPrice"));
    auto* silver = screen.findChild<QLineEdit*>(QStringLiteral("zakatSilverPrice"));
    QTest::keyClicks(gold, QStringLiteral("120"));
    prefs->setDouble(ZakatController::kGoldPriceKey, 90);
    prefs->setDouble(ZakatController::kSilverPriceKey, 1.5);
    QCoro::waitFor(zakat->loadSavedPrices());
    EXPECT_EQ(gold->text(), QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(zakat->goldPrice.value(), 120);
    EXPECT_EQ(silver->text(), QStringLiteral("1.50"));
}

}  // namespace
