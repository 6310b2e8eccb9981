/*
 * Drives the zakat page by simulated key presses and checks what reaches the controller and what
 * the labels then say. The fixture registers a fresh ZakatController before a test builds its
 * screen, so both work on the same state: typing goes from input to controller, while currency
 * changes and loaded prices come back the other way. The plain text tests need neither and call
 * the static helpers directly.
 */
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
        // Must come before a ZakatScreen is constructed, since the screen works on the registered
        // controller and keeps a reference to it.
        Registry::instance().put<ZakatController>(zakat);
    }
    // A label that does not exist reads as empty text, so callers need no null check.
    QString label(QWidget& w, const char* name) {
        auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    std::shared_ptr<ZakatController> zakat;
};

TEST(ZakatScreenText, TypedAmountsAndSymbols) {
    // "1e3" and "inf" are numbers to a general parser but count 0 here, as does "1,000": no
    // exponents or grouping. A bare leading or trailing point is accepted.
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
    // Fetched again after the change, because the currency change re-creates the inputs and
    // earlier pointers must not be used.
    const QList<QLineEdit*> inputs = screen.assetInputs();
    ASSERT_EQ(inputs.size(), 7);
    EXPECT_EQ(inputs[0]->objectName(), QStringLiteral("cash-0-$"));
    // The new input is filled from the controller's number, hence two decimals instead of the
    // typed "50"; a zero amount leaves its input empty.
    EXPECT_EQ(inputs[1]->text(), QStringLiteral("50.00"));
    EXPECT_TRUE(inputs[0]->text().isEmpty());
    EXPECT_DOUBLE_EQ(zakat->goldGrams.value(), 50);

    // An unknown stored code is shown as it is.
    QCoro::waitFor(zakat->setCurrency(QStringLiteral("EUR")));
    // The nisab follows from 85 grams of gold: 85 * 100 = 8500.00.
    QCoro::waitFor(zakat->setGoldPrice(100));
    EXPECT_TRUE(label(screen, "zakatNisabValue").contains(QStringLiteral("EUR 8500.00")));
    EXPECT_TRUE(label(screen, "zakatNisabHint").isEmpty());
}

TEST_F(ZakatScreenTest, APriceStoredLateFillsAnUntouchedInputOnly) {
    ZakatScreen screen;
    auto* gold = screen.findChild<QLineEdit*>(QStringLiteral("zakatGoldPrice"));
    auto* silver = screen.findChild<QLineEdit*>(QStringLiteral("zakatSilverPrice"));
    QTest::keyClicks(gold, QStringLiteral("120"));
    // Stored after the typing, so 90 is the value waiting when the prices load and only the typed
    // 120 can keep it out.
    prefs->setDouble(ZakatController::kGoldPriceKey, 90);
    prefs->setDouble(ZakatController::kSilverPriceKey, 1.5);
    QCoro::waitFor(zakat->loadSavedPrices());
    EXPECT_EQ(gold->text(), QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(zakat->goldPrice.value(), 120);
    EXPECT_EQ(silver->text(), QStringLiteral("1.50"));
}

// What is typed reaches the result as money: in cents, never with digits a
// total cannot hold; a total past the largest worked out is refused in
// words, and a field that is not an amount says so under it and counts 0.
TEST_F(ZakatScreenTest, TypedAmountsReachTheResultInCentsOrAreRefused) {
    const struct Case {
        const char* name;
        QString goldPrice;
        QList<std::pair<int, QString>> typed;  // asset input (0 cash, 1 gold grams, 3 stocks), text
        double total;
        QString totalLine;  // part of the total's line; empty: none shown
        bool fieldProblem;
        bool refused;
    } cases[] = {
        {"a trillion grams at a trillion", "1000000000000", {{1, "1000000000000"}}, 0, {}, false, true},
        {"0.1 + 0.2", {}, {{0, "0.1"}, {3, "0.2"}}, 0.3, QStringLiteral("0.30 "), false, false},
        {"negative", {}, {{0, "-5"}}, 0, {}, true, false},
        {"text", {}, {{0, "abc"}}, 0, {}, true, false},
        {"empty", {}, {{0, " "}}, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller outlives the screen of each pass, so the previous case's amounts and gold
        // price are cleared before the next screen is built.
        zakat->reset();
        QCoro::waitFor(zakat->setGoldPrice(0));
        ZakatScreen screen;
        QTest::keyClicks(screen.findChild<QLineEdit*>(QStringLiteral("zakatGoldPrice")), c.goldPrice);
        for (const auto& [input, typed] : c.typed) QTest::keyClicks(screen.assetInputs().value(input), typed);
        // Exact on purpose: 0.1 + 0.2 in doubles is 0.30000000000000004, which equals 0.3 only
        // after rounding to cents.
        EXPECT_EQ(zakat->totalWealth.value(), c.total);
        auto* total = screen.findChild<QLabel*>(QStringLiteral("zakatTotal"));
        EXPECT_EQ(total != nullptr, !c.totalLine.isEmpty());
        if (total) {
            EXPECT_TRUE(total->text().contains(c.totalLine)) << total->text().toStdString();
        }
        bool problem = false;
        // The screen is never shown, so isVisible() would be false for every label; isHidden()
        // tells whether the label itself was hidden.
        for (QLabel* l : screen.findChildren<QLabel*>(QStringLiteral("zakatFieldProblem")))
            problem = problem || !l->isHidden();
        EXPECT_EQ(problem, c.fieldProblem);
        EXPECT_EQ(label(screen, "zakatVerdict") == ZakatScreen::totalTooLargeText(), c.refused)
            << label(screen, "zakatVerdict").toStdString();
        EXPECT_EQ(zakat->zakatDue.value(), 0);
    }
}

}  // namespace
