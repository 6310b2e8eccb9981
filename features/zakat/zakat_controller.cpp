/*
 * Turns typed amounts, weights and metal prices into the two nisab values, the total and the zakat
 * due. Amounts pass through sane on their way into the observables, and calculate then derives
 * every result from these, so it has to run after any change of an input. Prices and currency also
 * go to the preferences, with a flag for each that keeps a load from replacing what was set.
 */
#include "features/zakat/zakat_controller.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <algorithm>
#include <cmath>

// The finite check also catches NaN and infinity. The limit itself is accepted, and a rejected
// value becomes 0 rather than the nearest limit.
double ZakatController::sane(double value) {
    return std::isfinite(value) && value >= 0 && value <= kMaxAmount ? value : 0;
}

// Halves round away from zero: 0.125 becomes 12.5, then 13, then 0.13.
double ZakatController::toCents(double amount) { return std::round(amount * 100) / 100; }

void ZakatController::onInit() { startDetached(loadSavedPrices()); }

// Nothing is awaited, so the whole load runs within the call. Stored prices pass through sane as
// typed ones do, and a missing one counts 0.
QCoro::Task<void> ZakatController::loadSavedPrices() {
    Preferences& prefs = Preferences::instance();
    if (!m_goldPriceSet) goldPrice.set(sane(prefs::readDouble(prefs, kGoldPriceKey).value_or(0)));
    if (!m_silverPriceSet) silverPrice.set(sane(prefs::readDouble(prefs, kSilverPriceKey).value_or(0)));
    if (!m_currencySet) currency.set(prefs::readString(prefs, kCurrencyKey).value_or(kDefaultCurrency));
    calculate();
    co_return;
}

void ZakatController::setField(const QString& key, double value) {
    Observable<double>* field = key == QLatin1String("cash")          ? &cash
                                : key == QLatin1String("gold")        ? &goldGrams
                                : key == QLatin1String("silver")      ? &silverGrams
                                : key == QLatin1String("stocks")      ? &stocks
                                : key == QLatin1String("inventory")   ? &inventory
                                : key == QLatin1String("receivables") ? &receivables
                                : key == QLatin1String("liabilities") ? &liabilities
                                                                      : nullptr;
    if (field) field->set(sane(value));
    calculate();
}

// The flag is set first, so a load that comes later skips this price. The cleaned value is what is
// stored, so a refused price is saved as 0.
QCoro::Task<void> ZakatController::setPrice(Observable<double>& price, bool& typed, const QString& key, double value) {
    typed = true;
    value = sane(value);
    price.set(value);
    Preferences::instance().setDouble(key, value);
    calculate();
    co_return;
}

QCoro::Task<void> ZakatController::setGoldPrice(double value) {
    return setPrice(goldPrice, m_goldPriceSet, kGoldPriceKey, value);
}

QCoro::Task<void> ZakatController::setSilverPrice(double value) {
    return setPrice(silverPrice, m_silverPriceSet, kSilverPriceKey, value);
}

// No calculation follows: amounts are not converted, only their unit changes.
QCoro::Task<void> ZakatController::setCurrency(QString code) {
    m_currencySet = true;
    currency.set(code);
    Preferences::instance().setString(kCurrencyKey, code);
    co_return;
}

void ZakatController::reset() {
    for (Observable<double>* field : {&cash, &goldGrams, &silverGrams, &stocks, &inventory, &receivables, &liabilities})
        field->set(0);
    calculate();
    // Raised last, because the screen rebuilds its inputs from the fields when this changes and
    // has to find them cleared.
    resetCount.set(resetCount.value() + 1);
}

void ZakatController::calculate() {
    const double gold = goldPrice.value() * kGoldNisabGrams;
    const double silver = silverPrice.value() * kSilverNisabGrams;
    goldNisab.set(gold);
    silverNisab.set(silver);
    // The smaller nisab that a known price gives: reaching either suffices.
    const double nisab = silver > 0 && gold > 0 ? std::min(gold, silver) : silver > 0 ? silver : gold;
    // Weights become money here: 50 g at 200 adds 10000. Two values at their limit give 1e12 *
    // 1e12 = 1e24, which is finite but far above kMaxTotal.
    double total = cash.value() + goldGrams.value() * goldPrice.value() + silverGrams.value() * silverPrice.value() +
                   stocks.value() + inventory.value() + receivables.value() - liabilities.value();
    const bool tooLarge = total > kMaxTotal;
    // 0.1 + 0.2 is 0.30, not 0.30000000000000004: money is counted in cents.
    total = tooLarge || total < 0 ? 0 : toCents(total);
    totalTooLarge.set(tooLarge);
    totalWealth.set(total);
    // Without a price the nisab is 0, and any total, even 0, would reach it; hence the check for a
    // positive nisab.
    const bool meets = !tooLarge && nisab > 0 && total >= nisab;
    meetsNisab.set(meets);
    zakatDue.set(meets ? toCents(total * kZakatRate) : 0);
}

QString ZakatController::format(double amount) {
    return formatNumerals(amount == 0 ? QStringLiteral("0.00") : QString::number(amount, 'f', 2));
}
