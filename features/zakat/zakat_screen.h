#pragma once

#include <QWidget>

#include "platform/base/observable.h"

#include <vector>

class KitCard;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SliverScrollPage;
class ZakatController;

// The page of "/zakat": prices, nisab, assets and the result of the
// registered ZakatController. Every input takes effect as it is typed.
class ZakatScreen : public QWidget {
    Q_OBJECT

public:
    explicit ZakatScreen(QWidget* parent = nullptr);
    ~ZakatScreen() override;

    // The symbol shown next to amounts; an unknown code is shown as it is.
    static QString currencySymbol(const QString& code);
    // What is wrong with a typed amount, if anything.
    enum class AmountProblem { none, notANumber, negative, tooLarge };
    struct Amount {
        double value = 0;  // 0 whenever there is a problem
        AmountProblem problem = AmountProblem::none;
    };
    // The number a typed text stands for: Eastern digits are read as
    // Western ones and the Arabic decimal mark as a point. A text that is
    // not a plain decimal number, a negative one or one above
    // ZakatController::kMaxAmount counts 0 and says why.
    static Amount readAmount(const QString& text);
    static double parseAmount(const QString& text) { return readAmount(text).value; }
    // The words shown under a field whose text has `problem`, in the
    // interface's language; empty for none.
    static QString amountProblemText(AmountProblem problem);
    // Said in place of the verdict when the assets pass the largest total
    // worked out (ZakatController::kMaxTotal).
    static QString totalTooLargeText();

    ZakatController& controller() const { return m_controller; }
    // The seven asset inputs, in screen order (re-created after a reset or a
    // change of currency).
    QList<QLineEdit*> assetInputs() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void buildAssets();
    void refreshCurrency();
    void refreshNisab();
    void refreshResult();
    void applyInsets();

    ZakatController& m_controller;
    SliverScrollPage* m_scroll = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_currencyHost = nullptr;
    QList<QLineEdit*> m_priceInputs;
    QWidget* m_nisab = nullptr;
    QWidget* m_assets = nullptr;
    QList<QLineEdit*> m_assetInputs;
    KitCard* m_result = nullptr;
    std::vector<Subscription> m_subscriptions;
};
