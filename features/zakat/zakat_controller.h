#pragma once

#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QString>

// The zakat calculator's state: metal prices and currency (kept in the
// preferences), the assets and debts typed in (kept only here) and the
// results derived from them. Every field is observable; the screen rebuilds
// from them.
class ZakatController {
public:
    static constexpr double kGoldNisabGrams = 85;
    static constexpr double kSilverNisabGrams = 595;
    static constexpr double kZakatRate = 0.025;
    // The largest amount, price or weight taken; anything above it, below
    // zero or not a number counts 0, so no sum can overflow.
    static constexpr double kMaxAmount = 1e12;
    // The largest total worked out. A weight times its price can pass any
    // field's limit; beyond this one a double no longer holds the cents, so
    // such a total is refused (totalTooLarge) rather than shown with digits
    // it does not have.
    static constexpr double kMaxTotal = 1e13;
    static double sane(double value);
    // To the cent, the currency's smallest unit.
    static double toCents(double amount);

    static inline const QString kGoldPriceKey = QStringLiteral("zakat_gold_price");
    static inline const QString kSilverPriceKey = QStringLiteral("zakat_silver_price");
    static inline const QString kCurrencyKey = QStringLiteral("zakat_currency");
    static inline const QString kDefaultCurrency = QStringLiteral("LD");

    Observable<double> goldPrice{0};
    Observable<double> silverPrice{0};
    Observable<QString> currency{kDefaultCurrency};
    Observable<double> cash{0};
    Observable<double> goldGrams{0};
    Observable<double> silverGrams{0};
    Observable<double> stocks{0};
    Observable<double> inventory{0};
    Observable<double> receivables{0};
    Observable<double> liabilities{0};
    Observable<double> goldNisab{0};
    Observable<double> silverNisab{0};
    Observable<double> totalWealth{0};
    Observable<double> zakatDue{0};
    Observable<bool> meetsNisab{false};
    // The assets pass kMaxTotal: no total, no zakat, and the screen says why.
    Observable<bool> totalTooLarge{false};
    Observable<int> resetCount{0};

    // Starts loading the stored prices and currency without waiting.
    void onInit();

    // "cash", "gold", "silver", "stocks", "inventory", "receivables" or
    // "liabilities"; any other key sets nothing. Recalculates either way.
    void setField(const QString& key, double value);
    QCoro::Task<void> setGoldPrice(double value);
    QCoro::Task<void> setSilverPrice(double value);
    QCoro::Task<void> setCurrency(QString code);
    // Clears the assets and debts; prices and currency stay.
    void reset();
    void calculate();

    // The amount with two decimals, digits as the settings choose.
    static QString format(double amount);

    // The stored values, read into the fields that the user has not set
    // meanwhile: a price typed before the load ends is never overwritten.
    QCoro::Task<void> loadSavedPrices();

private:
    QCoro::Task<void> setPrice(Observable<double>& price, bool& typed, const QString& key, double value);

    bool m_goldPriceSet = false;
    bool m_silverPriceSet = false;
    bool m_currencySet = false;
};
