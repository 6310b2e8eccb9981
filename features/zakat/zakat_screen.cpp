/*
 * Builds the zakat page once and then redraws parts of it from the controller's observables. Typed
 * text goes through readAmount to the controller's setters; the controller recalculates, and the
 * subscriptions redraw the nisab and result cards. The price inputs live as long as the page,
 * while the currency control, the asset inputs and the contents of both cards are cleared and made
 * again. The refresh methods fill host widgets that the constructor makes, so they must not run
 * before these exist.
 */
#include "features/zakat/zakat_screen.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/settings/settings_page.h"
#include "features/zakat/zakat_controller.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kAccent = QColor::fromRgba(AppColors::kAccentGold);

// One asset input: the label is the source text, translated only when the row is built, and the
// key has to be one that ZakatController::setField knows.
struct AssetRow {
    const char* label;
    const char* key;
    FaGlyph icon;
    quint32 colour;
};

// The order has to match the array of observables in buildAssets, which pairs the two by index.
const AssetRow kAssets[] = {
    {QT_TRANSLATE_NOOP("ZakatScreen", "نقود وأرصدة"), "cash", faSolid(0xF555), 0xFFC5A059},
    {QT_TRANSLATE_NOOP("ZakatScreen", "ذهب (بالجرام)"), "gold", faSolid(0xF51E), 0xFFD4AF37},
    {QT_TRANSLATE_NOOP("ZakatScreen", "فضة (بالجرام)"), "silver", faRegular(0xF111), 0xFFB8B8B8},
    {QT_TRANSLATE_NOOP("ZakatScreen", "أسهم واستثمارات"), "stocks", faSolid(0xF201), 0xFFC5A059},
    {QT_TRANSLATE_NOOP("ZakatScreen", "بضاعة تجارية"), "inventory", faSolid(0xF468), 0xFFC5A059},
    {QT_TRANSLATE_NOOP("ZakatScreen", "ديون لي على الناس"), "receivables", faSolid(0xF570), 0xFFC5A059},
    {QT_TRANSLATE_NOOP("ZakatScreen", "ديون عليّ (يُطرح)"), "liabilities", faSolid(0xF53A), 0xFFC5A059},
};

// Always Western digits with a point. Inputs take the text as it is, and the cards pass it through
// formatNumerals.
QString twoDecimals(double amount) { return QString::number(amount, 'f', 2); }

// The calculator's fixed rules (the two nisab weights and the rate), their
// figures in the chosen digits.
QString infoCardText() {
    // The three figures are written out here, not taken from the constants in ZakatController, so
    // a change to those has to be repeated in this text.
    return QCoreApplication::translate("ZakatScreen",
                                       "نصاب الذهب: %1 جرام\nنصاب الفضة: %2 جرام\nمقدار الزكاة: %3٪ من المال الزكوي")
        .arg(formatNumerals(QStringLiteral("85.0")), formatNumerals(QStringLiteral("595.0")),
             formatNumerals(QStringLiteral("2.5")));
}

// Without a valid colour the label keeps the palette's, so it follows the theme. Wrapping is on by
// default, and callers turn it off for short labels that must stay on one line.
QLabel* text(const QString& content, qreal size, int weight, const QColor& colour = {}, QWidget* parent = nullptr) {
    auto* label = new QLabel(content, parent);
    QFont f = label->font();
    f.setPixelSize(qRound(size));
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    if (colour.isValid()) {
        setTextColour(label, colour);
    }
    label->setWordWrap(true);
    return label;
}

// A titled section card with its child below the title.
QWidget* section(const QString& title, QWidget* child) {
    auto* card = new KitCard(QStringLiteral("zakatPlain"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    column->addWidget(text(title, 13, 500, kAccent));
    column->addWidget(child);
    return card;
}

// The layout reparents the widgets to the returned host, which owns them from then on. Callers
// cast its layout to QHBoxLayout to add stretches, so it has to stay one.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 8) {
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) layout->addWidget(w);
    return host;
}

// A number input: label row, then a filled field with the currency suffix.
QWidget* numberField(const QString& label, const FaGlyph& icon, const QColor& colour, qreal iconSize,
                     const QString& initial, const QString& placeholder, bool placeholderRtl, const QString& symbol,
                     std::function<void(double)> onChanged, QLineEdit** made) {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = row({new FaIcon(icon, iconSize, colour), text(label, 14, 600)});
    static_cast<QHBoxLayout*>(head->layout())->addStretch();
    column->addWidget(head);

    // The initial text is set before textChanged is connected, so making a field does not write
    // its value back to the controller.
    auto* edit = new QLineEdit(initial);
    edit->setPlaceholderText(placeholder);
    edit->setLayoutDirection(Qt::LeftToRight);
    // Right in either direction: an Arabic placeholder turns the field right
    // to left, where a plain right alignment would be mirrored to the left.
    edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setMinimumHeight(44);
    // The placeholder is Arabic and reads from the right, while numbers read from the left. The
    // direction therefore depends on whether the field is empty, here at the start and below after
    // each change.
    if (placeholderRtl && initial.isEmpty()) edit->setLayoutDirection(Qt::RightToLeft);
    // What is wrong with the text is said right under it; the text itself
    // stays for the user to mend, and counts nothing meanwhile.
    auto* problem = text(QString(), 12, 500, QColor(0xD9, 0x3F, 0x3F));
    problem->setObjectName(QStringLiteral("zakatFieldProblem"));
    problem->hide();
    // Runs on every change of the text. Typing "12a" shows the message and hands 0 to onChanged;
    // deleting the "a" hides it and hands over 12. An emptied field also counts 0, but without a
    // message.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, problem, placeholderRtl, onChanged](const QString& t) {
        if (placeholderRtl) edit->setLayoutDirection(t.isEmpty() ? Qt::RightToLeft : Qt::LeftToRight);
        const ZakatScreen::Amount amount = ZakatScreen::readAmount(t);
        problem->setText(ZakatScreen::amountProblemText(amount.problem));
        problem->setVisible(amount.problem != ZakatScreen::AmountProblem::none);
        onChanged(amount.value);
    });
    auto* suffix = text(symbol, 15, 700, kAccent);
    suffix->setWordWrap(false);
    // The input and its suffix get a parent of their own, apart from the problem label.
    // refreshCurrency relies on this when it rewrites every label beside a price input.
    auto* field = new QWidget;
    field->setObjectName(QStringLiteral("zakatField"));
    auto* line = new QHBoxLayout(field);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(edit, 1);
    line->addWidget(suffix);
    column->addWidget(field);
    column->addWidget(problem);
    // Hands the input itself to callers that need to name it or fill it later; the return value is
    // only the host around it.
    if (made) *made = edit;
    return host;
}

// The amount 250.00 with $ gives "$ 250.00" or "250.00 $", depending on the last argument. The
// nisab card puts the symbol first, the result card puts it last.
QString withSymbol(const QString& amount, const QString& symbol, bool symbolFirst) {
    // Isolated left to right so the digits and the symbol keep their order
    // inside the Arabic line.
    const QString inner = symbolFirst ? symbol + QLatin1Char(' ') + amount : amount + QLatin1Char(' ') + symbol;
    return QChar(0x2066) + inner + QChar(0x2069);
}

}  // namespace

// A code without a symbol here is shown as it is.
QString ZakatScreen::currencySymbol(const QString& code) {
    if (code == QLatin1String("LD")) return QStringLiteral("د.ل");
    if (code == QLatin1String("USD")) return QStringLiteral("$");
    if (code == QLatin1String("SAR")) return QStringLiteral("﷼");
    return code;
}

// Steps: Western digits, trimming, the Arabic decimal separator to a point, then the sign, the
// pattern and the range. "12٫5" becomes "12.5" and gives 12.5, while "1,000" and "1e5" do not fit
// the pattern. Every refused text gives the value 0 along with its problem.
ZakatScreen::Amount ZakatScreen::readAmount(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)\\z"));
    QString western = toWesternNumerals(text).trimmed();
    western.replace(QChar(0x066B), QLatin1Char('.'));
    // Blank text is not an error; it gives the default Amount before the pattern can refuse it.
    if (western.isEmpty()) return {};
    // Takes the hyphen and the typographic minus sign. The sign is cut off before matching, so
    // "-5" is reported as negative rather than as no number, while "--5" still fails the pattern.
    const bool minus = western.startsWith(QLatin1Char('-')) || western.startsWith(QChar(0x2212));
    const QString digits = minus ? western.mid(1).trimmed() : western;
    if (!decimal.match(digits).hasMatch()) return {0, AmountProblem::notANumber};
    const double value = digits.toDouble();
    // "-0" passes as 0, since there is nothing negative to refuse.
    if (minus && value != 0) return {0, AmountProblem::negative};
    // A long enough run of digits reads as infinity.
    if (!std::isfinite(value) || value > ZakatController::kMaxAmount) return {0, AmountProblem::tooLarge};
    return {value, AmountProblem::none};
}

// The limit is written out in both forms and has to agree with ZakatController::kMaxAmount. Arabic
// gets it ungrouped in the chosen digits, other languages with commas.
QString ZakatScreen::amountProblemText(AmountProblem problem) {
    const bool ar = AppLanguage::isArabic();
    switch (problem) {
    case AmountProblem::none:
        return {};
    case AmountProblem::notANumber:
        return QCoreApplication::translate("ZakatScreen", "أدخل رقمًا فقط، مثل 1250.5؛ لم يُحتسب هذا الحقل.");
    case AmountProblem::negative:
        return QCoreApplication::translate("ZakatScreen", "لا يكون المبلغ سالبًا؛ لم يُحتسب هذا الحقل.");
    case AmountProblem::tooLarge:
        // The limit is written as each language writes a large number.
        return QCoreApplication::translate("ZakatScreen", "المبلغ أكبر من %1؛ لم يُحتسب هذا الحقل.")
            .arg(ar ? formatNumerals(QStringLiteral("1000000000000")) : QStringLiteral("1,000,000,000,000"));
    }
    return {};
}

// Here too the number is written out; it has to agree with ZakatController::kMaxTotal.
QString ZakatScreen::totalTooLargeText() {
    return QCoreApplication::translate("ZakatScreen", "مجموع المال أكبر من %1، فلم يُحسب؛ راجع المبالغ والأوزان.")
        .arg(AppLanguage::isArabic() ? formatNumerals(QStringLiteral("10000000000000"))
                                     : QStringLiteral("10,000,000,000,000"));
}

// The page is put together from top to bottom, then filled by the refresh methods, and only then
// subscribed to the controller. The controller has to be registered beforehand, as it is looked up
// in the initialiser list.
ZakatScreen::ZakatScreen(QWidget* parent)
    : QWidget(parent), m_controller(Registry::instance().find<ZakatController>()) {
    setObjectName(QStringLiteral("zakatScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    // The title is the screen's own so that it follows a change of theme.
    m_title = new QLabel(tr("حاسبة الزكاة"));
    m_title->setObjectName(QStringLiteral("zakatTitle"));
    m_title->setFont(AppTheme::of(this).appBarTitle.font());
    m_scroll->setHeader(
        new GradientSliverAppBar(GradientSliverAppBar::Options{.titleView = m_title, .implyLeading = true}));

    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setSpacing(16);

    // 1. What the calculator counts, and the reset.
    auto* info = new QWidget;
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(12);
    auto* infoText = text(infoCardText(), 13, 400);
    infoText->setObjectName(QStringLiteral("zakatInfo"));
    auto* infoRow = row({new FaIcon(faSolid(0xF05A), 20, kAccent), infoText}, 12);
    static_cast<QHBoxLayout*>(infoRow->layout())->setAlignment(Qt::AlignTop);
    infoColumn->addWidget(infoRow);
    // The icon inside the button, at the reading start of its words, the two
    // centred together: one control, full width.
    auto* reset = new QPushButton;
    reset->setObjectName(QStringLiteral("zakatReset"));
    // The button has no text of its own, only child widgets, so it needs its name spelled out for
    // screen readers.
    reset->setAccessibleName(tr("إعادة تعيين المدخلات"));
    reset->setMinimumHeight(42);
    auto* resetLine = new QHBoxLayout(reset);
    resetLine->setContentsMargins(12, 0, 12, 0);
    resetLine->setSpacing(8);
    resetLine->addStretch();
    QLabel* resetWords = text(tr("إعادة تعيين المدخلات"), 14, 500);
    resetWords->setWordWrap(false);
    for (QWidget* part :
         {static_cast<QWidget*>(new FaIcon(faSolid(0xF021), 16, kAccent)), static_cast<QWidget*>(resetWords)}) {
        // Without this the icon and the words would receive the clicks that are meant for the
        // button below them.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        resetLine->addWidget(part);
    }
    resetLine->addStretch();
    connect(reset, &QPushButton::clicked, this, [this] { m_controller.reset(); });
    infoColumn->addWidget(reset);
    column->addWidget(section(tr("معلومة سريعة"), info));

    // 2. Currency and metal prices.
    auto* prices = new QWidget;
    auto* priceColumn = new QVBoxLayout(prices);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceColumn->setSpacing(12);
    m_currencyHost = new QWidget;
    new QVBoxLayout(m_currencyHost);
    m_currencyHost->layout()->setContentsMargins(0, 0, 0, 0);
    priceColumn->addWidget(m_currencyHost);
    // Null until numberField fills them in; refreshCurrency and the late price update both check
    // for that.
    m_priceInputs = {nullptr, nullptr};
    const QString symbol = currencySymbol(m_controller.currency.value());
    // A price of 0 means none is known, so the field stays empty and shows its placeholder.
    const auto initial = [](double v) { return v > 0 ? twoDecimals(v) : QString(); };
    priceColumn->addWidget(numberField(
        tr("سعر الذهب"), faSolid(0xF51E), QColor::fromRgba(0xFFD4AF37), 16, initial(m_controller.goldPrice.value()),
        tr("سعر جرام الذهب"), true, symbol, [this](double v) { startDetached(m_controller.setGoldPrice(v)); },
        &m_priceInputs[0]));
    priceColumn->addWidget(numberField(
        tr("سعر الفضة"), faRegular(0xF111), QColor::fromRgba(0xFFB8B8B8), 16, initial(m_controller.silverPrice.value()),
        tr("سعر جرام الفضة"), true, symbol, [this](double v) { startDetached(m_controller.setSilverPrice(v)); },
        &m_priceInputs[1]));
    m_priceInputs[0]->setObjectName(QStringLiteral("zakatGoldPrice"));
    m_priceInputs[1]->setObjectName(QStringLiteral("zakatSilverPrice"));
    column->addWidget(section(tr("أسعار المعادن (للغرام)"), prices));

    // 3. The nisab.
    m_nisab = new KitCard(QStringLiteral("zakatNisab"));
    m_nisab->setObjectName(QStringLiteral("zakatNisab"));
    new QVBoxLayout(m_nisab);
    column->addWidget(m_nisab);

    // 4. The assets.
    m_assets = new QWidget;
    new QVBoxLayout(m_assets);
    m_assets->layout()->setContentsMargins(0, 0, 0, 0);
    m_assets->layout()->setSpacing(12);
    column->addWidget(section(tr("الأموال الخاضعة للزكاة"), m_assets));

    // 5. The result.
    m_result = new KitCard(QStringLiteral("zakatPlain"));
    m_result->setObjectName(QStringLiteral("zakatResult"));
    new QVBoxLayout(m_result);
    column->addWidget(m_result);
    column->addSpacing(24);

    m_scroll->contentLayout()->addWidget(m_column);
    refreshCurrency();
    buildAssets();
    refreshNisab();
    refreshResult();

    // Both callbacks ignore the value passed and read the controller again. They are generic so
    // that the same one serves observables of double and of bool.
    const auto nisab = [this](const auto&) { refreshNisab(); };
    const auto result = [this](const auto&) { refreshResult(); };
    setTextColour(m_title, AppTheme::of(this).appBarForeground);
    m_subscriptions.push_back(m_controller.goldNisab.subscribe(nisab));
    m_subscriptions.push_back(m_controller.silverNisab.subscribe(nisab));
    m_subscriptions.push_back(m_controller.totalWealth.subscribe(result));
    m_subscriptions.push_back(m_controller.zakatDue.subscribe(result));
    m_subscriptions.push_back(m_controller.meetsNisab.subscribe(result));
    m_subscriptions.push_back(m_controller.totalTooLarge.subscribe(result));
    // The controller has cleared the amounts by the time this count changes, so the rebuilt inputs
    // come up empty.
    m_subscriptions.push_back(m_controller.resetCount.subscribe([this](int) { buildAssets(); }));
    // The figures of the rules and of the cards are written in the digits
    // chosen now; a new choice writes them again.
    for (auto& each : followNumberStyle([this, infoText] {
             infoText->setText(infoCardText());
             buildAssets();
             refreshNisab();
             refreshResult();
         }))
        m_subscriptions.push_back(std::move(each));
    // The symbol appears in all of these parts. The price inputs survive, and only their suffix is
    // rewritten.
    m_subscriptions.push_back(m_controller.currency.subscribe([this](const QString&) {
        refreshCurrency();
        buildAssets();
        refreshNisab();
        refreshResult();
    }));
    // A stored price that arrives after the inputs were made fills an input
    // the user has not typed in yet.
    const auto takeUp = [](QLineEdit* edit, double v) {
        // Text already in the field wins, and a price of 0 is not filled in, so a field that the
        // user has just emptied stays empty.
        if (edit && edit->text().isEmpty() && v > 0) {
            // With signals blocked, the filled-in price is not sent back to the controller as if
            // it had been typed. The textChanged handler does not run either, so the direction is
            // set by hand below.
            const QSignalBlocker block(edit);
            edit->setText(twoDecimals(v));
            edit->setLayoutDirection(Qt::LeftToRight);
        }
    };
    m_subscriptions.push_back(
        m_controller.goldPrice.subscribe([this, takeUp](double v) { takeUp(m_priceInputs[0], v); }));
    m_subscriptions.push_back(
        m_controller.silverPrice.subscribe([this, takeUp](double v) { takeUp(m_priceInputs[1], v); }));
    EscapeGoesBack::install(this);
    applyInsets();
}

ZakatScreen::~ZakatScreen() = default;

// The inputs are replaced by each buildAssets, so pointers from this list must not be kept across
// a reset or a change of currency or digits.
QList<QLineEdit*> ZakatScreen::assetInputs() const { return m_assetInputs; }

void ZakatScreen::refreshCurrency() {
    clearLayout(m_currencyHost->layout());
    static const QStringList codes{QStringLiteral("LD"), QStringLiteral("USD"), QStringLiteral("SAR")};
    // A code that is not in the list gives -1, raised to 0 so that the control gets a valid index.
    const int index = std::max<qsizetype>(0, codes.indexOf(m_controller.currency.value()));
    AdaptiveSegmentedControl::Options o;
    for (const QString& c : codes) o.labels.push_back(currencySymbol(c));
    o.selectedIndex = int(index);
    o.height = 42;
    o.fontSize = 18;
    o.fontWeight = 800;
    o.unselectedLabelColor = kAccent;
    // The labels were added in the order of `codes`, so the index the control reports leads back
    // to the code.
    o.onChanged = [this](int i) { startDetached(m_controller.setCurrency(codes[i])); };
    auto* control = new AdaptiveSegmentedControl(o);
    control->setObjectName(QStringLiteral("zakatCurrency"));
    m_currencyHost->layout()->addWidget(control);
    const QString symbol = currencySymbol(m_controller.currency.value());
    for (QLineEdit* edit : m_priceInputs)
        if (edit)
            for (QLabel* l : edit->parentWidget()->findChildren<QLabel*>()) l->setText(symbol);
}

void ZakatScreen::buildAssets() {
    clearLayout(m_assets->layout());
    // The old inputs go with the layout's contents, so their pointers are dropped before new ones
    // are collected.
    m_assetInputs.clear();
    const QString symbol = currencySymbol(m_controller.currency.value());
    const QString reset = QString::number(m_controller.resetCount.value());
    // In the order of kAssets: index 1 is the row with the key "gold" and reads goldGrams. A row
    // added or moved there needs the same change here.
    const Observable<double>* values[] = {&m_controller.cash,       &m_controller.goldGrams, &m_controller.silverGrams,
                                          &m_controller.stocks,     &m_controller.inventory, &m_controller.receivables,
                                          &m_controller.liabilities};
    for (size_t i = 0; i < std::size(kAssets); ++i) {
        const AssetRow& a = kAssets[i];
        const QString key = QString::fromLatin1(a.key);
        // The text comes from the controller, not from the old input, so valid amounts survive a
        // change of currency while the widgets do not.
        const double v = values[i]->value();
        QLineEdit* edit = nullptr;
        // Gold and silver are weighed, not counted in money.
        const bool weighed = key == QLatin1String("gold") || key == QLatin1String("silver");
        QWidget* field = numberField(
            tr(a.label), a.icon, QColor::fromRgba(a.colour), 18, v > 0 ? twoDecimals(v) : QString(),
            formatNumerals(QStringLiteral("0.00")), false, weighed ? tr("جرام") : symbol,
            [this, key](double x) { m_controller.setField(key, x); }, &edit);
        // Named after its key, the reset count and the currency: a new name
        // after a reset or a change of currency is a new input.
        edit->setObjectName(key + QLatin1Char('-') + reset + QLatin1Char('-') + symbol);
        m_assetInputs.push_back(edit);
        m_assets->layout()->addWidget(field);
    }
}

// Shows one row for each metal with a known price, and the hint when there is none. With gold at
// 100 and no silver price there is a single row of 8500.00.
void ZakatScreen::refreshNisab() {
    auto* layout = static_cast<QVBoxLayout*>(m_nisab->layout());
    clearLayout(layout);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(text(tr("النصاب"), 15, 700, kAccent));
    const QString symbol = currencySymbol(m_controller.currency.value());
    const auto valueRow = [&](const QString& label, double amount) {
        auto* name = text(label + QLatin1Char(':'), 14, 600);
        name->setWordWrap(false);
        auto* value = text(withSymbol(formatNumerals(twoDecimals(amount)), symbol, true), 14, 800);
        value->setWordWrap(false);
        value->setObjectName(QStringLiteral("zakatNisabValue"));
        auto* r = row({name, value});
        // The stretch between the two labels pushes them to opposite edges of the card.
        static_cast<QHBoxLayout*>(r->layout())->insertStretch(1);
        layout->addWidget(r);
    };
    if (m_controller.goldNisab.value() > 0) valueRow(tr("ذهب"), m_controller.goldNisab.value());
    if (m_controller.silverNisab.value() > 0) valueRow(tr("فضة"), m_controller.silverNisab.value());
    if (m_controller.goldNisab.value() == 0 && m_controller.silverNisab.value() == 0) {
        auto* hint = text(tr("أدخل أسعار المعادن أعلاه لحساب النصاب"), 13, 500, AppColors::mutedText(this));
        hint->setObjectName(QStringLiteral("zakatNisabHint"));
        layout->addWidget(hint);
    }
}

// Rebuilds the whole card from the controller's results. The amount due and its divider appear
// only once the nisab is met, and the total only when it is above 0.
void ZakatScreen::refreshResult() {
    auto* layout = static_cast<QVBoxLayout*>(m_result->layout());
    clearLayout(layout);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    const bool due = m_controller.meetsNisab.value();
    m_result->setVariant(due ? QStringLiteral("zakatDue") : QStringLiteral("zakatPlain"));
    const QString symbol = currencySymbol(m_controller.currency.value());
    const auto centred = [&](QLabel* l) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
        return l;
    };
    auto* icon = new FaIcon(due ? faRegular(0xF058) : faSolid(0xF056), 40, due ? kAccent : QColor(Qt::gray));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QString verdict = due ? tr("وجبت الزكاة") : tr("لم يبلغ المال النصاب");
    // A refused total also leaves meetsNisab false and the total at 0. The card therefore stays
    // plain without amounts, and this text replaces the claim that the nisab was not reached.
    if (m_controller.totalTooLarge.value()) verdict = totalTooLargeText();
    centred(text(verdict, 17, 600, due ? kAccent : QColor()))->setObjectName(QStringLiteral("zakatVerdict"));
    if (m_controller.totalWealth.value() > 0) {
        // The label in plain weight, the amount after it in bold.
        auto* name = text(tr("إجمالي المال") + QStringLiteral(": "), 14, 400);
        auto* amount =
            text(withSymbol(formatNumerals(twoDecimals(m_controller.totalWealth.value())), symbol, false), 14, 700);
        amount->setObjectName(QStringLiteral("zakatTotal"));
        for (QLabel* part : {name, amount}) part->setWordWrap(false);
        // No spacing, as the label already ends in a space. The stretches added on both sides
        // centre the pair as one line.
        auto* line = row({name, amount}, 0);
        auto* lineLayout = static_cast<QHBoxLayout*>(line->layout());
        lineLayout->insertStretch(0);
        lineLayout->addStretch();
        layout->addWidget(line);
    }
    if (due) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        layout->addWidget(divider);
        centred(text(tr("مقدار الزكاة الواجبة"), 12, 500));
        centred(
            text(withSymbol(ZakatController::format(m_controller.zakatDue.value()), symbol, false), 24, 700, kAccent))
            ->setObjectName(QStringLiteral("zakatDue"));
        centred(text(tr("(%1٪ من المال الزكوي)").arg(formatNumerals(QStringLiteral("2.5"))), 12, 500));
    }
}

// Only the side margins vary; they are worked out again on each resize.
void ZakatScreen::applyInsets() {
    const int side = qRound(desktopLanePad(this, 720));
    m_column->layout()->setContentsMargins(side, 16, side, 16);
}

void ZakatScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyInsets();
}

void ZakatScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::PaletteChange) return;
    // The hint's muted colour is fixed when the label is made, so a new palette needs a new label.
    // The title's colour is set again below for the same reason. The result card needs nothing, as
    // its own colours do not depend on the theme.
    refreshNisab();
    if (m_title) {
        setTextColour(m_title, AppTheme::of(this).appBarForeground);
    }
}
