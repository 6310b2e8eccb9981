/*
 * Lets the user choose how many minutes before Fajr the alert comes, from presets or as a typed
 * number. PreFajrMinutesState keeps the choice of custom, the field's first text and the error,
 * apart from the widgets. PreFajrMinutesChoices shows that state and hands a number to its
 * callback, either from a preset tap or from a save whose text parses. In the sheet that callback
 * closes it with the number; showPreFajrMinutesSheet turns the result into an optional, and
 * editPreFajrMinutes stores it.
 */
#include "features/prayer_times/adjustments/pre_fajr_minutes_sheet.h"

#include "core/constants/prayer_name.h"
#include "core/l10n/numerals.h"
#include "core/prayer/first_fajr.h"
#include "core/services/prayer_alert_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/text_colour.h"
#include <QCoreApplication>
#include <QAbstractScrollArea>

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qreal kMinutesSheetSize = 0.82;
constexpr FaGlyph kCheckGlyph = faSolid(0xF00C);

// Made without a parent; the layout it is added to supplies one. Plain text format keeps Qt from
// reading the text as markup.
QLabel* textLabel(const QString& text, int pixelSize, int weight, const QColor& color) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    setTextColour(l, color);
    return l;
}

AdaptiveSheetOptions sheetOptions(int currentMinutes) {
    AdaptiveSheetOptions options;
    options.builder = [currentMinutes](QWidget*) -> QWidget* {
        // The chosen minutes close the sheet that holds the choices.
        auto holder = std::make_shared<QPointer<QWidget>>();
        // The callback is needed before the widget it closes exists, so both share a holder that
        // is filled just after construction. The QPointer inside turns null when the widget is
        // destroyed, and a late call then does nothing.
        auto* choices = new PreFajrMinutesChoices(currentMinutes, [holder](int minutes) {
            if (*holder) SmoothDraggableSheet::close(*holder, minutes);
        });
        *holder = choices;
        return choices;
    };
    return options;
}

}  // namespace

// ----- state

const QList<int>& PreFajrMinutesState::presets() {
    // rebuildRows makes one row per entry, in this order.
    static const QList<int> values{10, 15, 20, 30, 45, 60, 90, 120};
    return values;
}

// Only the lengths of an hour or more get a second line: 90 reads as an hour and a half, while 45
// has none.
std::optional<QString> PreFajrMinutesState::presetSubtitle(int minutes) {
    switch (minutes) {
    case 60:
        return QCoreApplication::translate("PreFajrMinutesSheet", "ساعة");
    case 90:
        return QCoreApplication::translate("PreFajrMinutesSheet", "ساعة ونصف");
    case 120:
        return QCoreApplication::translate("PreFajrMinutesSheet", "ساعتان");
    default:
        return std::nullopt;
    }
}

// These bounds are only text. PreFajrMinutes::parse decides what save accepts, so this message and
// the field's placeholder have to agree with it.
QString PreFajrMinutesState::errorText() {
    return QCoreApplication::translate("PreFajrMinutesSheet", "اكتب عددًا من %1 إلى %2 دقيقة.")
        .arg(formatNumerals(QStringLiteral("1")), formatNumerals(QStringLiteral("240")));
}

// A current value that is not a preset opens as custom with its number already in the field; a
// preset leaves the field empty. m_initialText reads m_custom, so the class must declare m_custom
// first.
PreFajrMinutesState::PreFajrMinutesState(int current)
    : m_current(current), m_custom(!PreFajrMinutes::isPreset(current)),
      m_initialText(m_custom ? formatNumerals(QString::number(current)) : QString()) {}

void PreFajrMinutesState::chooseCustom() {
    m_custom = true;
    m_error.reset();
}

void PreFajrMinutesState::edited() { m_error.reset(); }

// Success does not clear an earlier error; edited and chooseCustom do that.
std::optional<int> PreFajrMinutesState::save(const QString& text) {
    const std::optional<int> value = PreFajrMinutes::parse(text);
    if (!value) m_error = errorText();
    return value;
}

// ----- the choices

PreFajrMinutesChoices::PreFajrMinutesChoices(int currentMinutes, std::function<void(int)> onSelected, QWidget* parent)
    : QWidget(parent), m_state(currentMinutes), m_onSelected(std::move(onSelected)), m_focusField(!m_state.isCustom()) {
    // Its texts are Arabic in both interfaces.
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("pre-fajr-choices"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(0);
    column->addWidget(textLabel(QCoreApplication::translate("PreFajrMinutesSheet", "تنبيه قبل الفجر بـ"), 20,
                                QFont::DemiBold, AppTheme::of(this).onSurface));
    column->addSpacing(6);
    column->addWidget(
        textLabel(formatNumerals(QCoreApplication::translate(
                      "PreFajrMinutesSheet", "يصلك التنبيه قبل أذان الفجر بالمدة التي تختارها، حتى 4 ساعات.")),
                  14, QFont::Normal, AppColors::mutedText(this)));
    column->addSpacing(16);
    // The rows get a layout of their own, so a rebuilt group takes the same place above the custom
    // field.
    m_rowsHost = new QVBoxLayout;
    m_rowsHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_rowsHost);

    m_customRow = new QWidget(this);
    auto* custom = new QVBoxLayout(m_customRow);
    custom->setContentsMargins(0, 16, 0, 0);
    custom->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    m_field = new QLineEdit(m_customRow);
    m_field->setObjectName(QStringLiteral("pre-fajr-custom-field"));
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    // Takes up to three digits, Western or in either Arabic form. It limits characters and length
    // but not the range: 999 can be typed and is left for save to judge. Empty text also counts as
    // acceptable, so Enter on an empty field still emits returnPressed and reaches save.
    m_field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]{0,3}")), m_field));
    m_field->setPlaceholderText(
        formatNumerals(QCoreApplication::translate("PreFajrMinutesSheet", "عدد الدقائق (1 إلى 240)")));
    m_field->setText(m_state.initialText());
    m_field->setMinimumHeight(44);
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(16);
    m_field->setFont(fieldFont);
    // textEdited comes from the user's typing and not from setText. The first keystroke after a
    // failed save removes the error; without an error there is nothing to redraw.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        if (!m_state.error()) return;
        m_state.edited();
        refreshCustom();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &PreFajrMinutesChoices::save);
    auto* suffix = textLabel(QCoreApplication::translate("PreFajrMinutesSheet", "دقيقة"), 15, QFont::Medium,
                             AppColors::mutedText(this));
    // textLabel turns wrapping on, which would let the field squeeze this short word in the shared
    // line.
    suffix->setWordWrap(false);
    auto* saveButton = new QPushButton(QCoreApplication::translate("PreFajrMinutesSheet", "حفظ"), m_customRow);
    saveButton->setObjectName(QStringLiteral("pre-fajr-custom-save"));
    saveButton->setIcon(FaIcon::icon(kCheckGlyph, 16, 16 * 0.8, AppColors::accentInk(this)));
    saveButton->setMinimumHeight(44);
    saveButton->setCursor(Qt::PointingHandCursor);
    connect(saveButton, &QPushButton::clicked, this, &PreFajrMinutesChoices::save);
    line->addWidget(m_field, 1);
    line->addWidget(suffix);
    line->addWidget(saveButton);
    custom->addLayout(line);
    m_error = textLabel(QString(), 13, QFont::Normal, AppTheme::of(this).error);
    m_error->setObjectName(QStringLiteral("pre-fajr-custom-error"));
    custom->addWidget(m_error);
    column->addWidget(m_customRow);
    column->addStretch(1);

    // These come last because they use the widgets made above: rebuildRows fills m_rowsHost, and
    // refreshCustom sets m_customRow and m_error.
    rebuildRows();
    refreshCustom();
}

// m_state stays as it was, since in the sheet the callback closes the choices.
void PreFajrMinutesChoices::choosePreset(int minutes) {
    if (m_onSelected) m_onSelected(minutes);
}

// The field appears at once, while the marks on the rows follow from the event loop. Having this
// as the timer's context drops that call if the widget is destroyed first.
void PreFajrMinutesChoices::chooseCustom() {
    // Read before the state changes, so that tapping the custom row again does not move the focus.
    const bool wasCustom = m_state.isCustom();
    m_state.chooseCustom();
    // The rows are rebuilt after the tap that asked for it has returned.
    QTimer::singleShot(0, this, [this] { rebuildRows(); });
    // The field's row has to be visible before the field is given the focus below.
    refreshCustom();
    if (!wasCustom) m_field->setFocus(Qt::OtherFocusReason);
}

// Enter and the save button both end here. A valid number goes to the callback and nothing is
// redrawn; otherwise the error is shown and the choices stay open.
void PreFajrMinutesChoices::save() {
    const std::optional<int> value = m_state.save(m_field->text());
    if (value) {
        if (m_onSelected) m_onSelected(*value);
        return;
    }
    refreshCustom();
}

// Handles custom being chosen between construction and the first show. m_focusField starts true
// only if the state did not open as custom, so opening on a custom value does not ask for the
// focus. Later shows find the flag cleared.
void PreFajrMinutesChoices::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_focusField && m_state.isCustom()) m_field->setFocus(Qt::OtherFocusReason);
    m_focusField = false;
}

void PreFajrMinutesChoices::rebuildRows() {
    QList<QWidget*> rows;
    for (int m : PreFajrMinutesState::presets()) {
        SettingsCheckRow<int>::Options o;
        o.title = formatArabicMinutes(m);
        o.subtitle = PreFajrMinutesState::presetSubtitle(m);
        o.option = m;
        // -1 is not a preset, so an unmarked row gets a current value that cannot equal its
        // option. With 30 marked, row 30 gets 30 and row 45 gets -1.
        o.current = m_state.isMarked(m) ? m : -1;
        o.onSelect = [this](const int& minutes) { choosePreset(minutes); };
        auto* row = new SettingsCheckRow<int>(o);
        row->setObjectName(QStringLiteral("pre-fajr-preset-%1").arg(m));
        rows.append(row);
    }
    SettingsCheckRow<bool>::Options custom;
    custom.title = QCoreApplication::translate("PreFajrMinutesSheet", "مخصص");
    custom.subtitle = QCoreApplication::translate("PreFajrMinutesSheet", "اكتب عدد الدقائق بنفسك.");
    custom.option = true;
    // The same scheme with a bool: the option is true, so the two are equal exactly while custom
    // is chosen.
    custom.current = m_state.isCustom();
    custom.onSelect = [this](const bool&) { chooseCustom(); };
    auto* customRow = new SettingsCheckRow<bool>(custom);
    customRow->setObjectName(QStringLiteral("pre-fajr-custom"));
    rows.append(customRow);

    SettingsGroupOptions group;
    group.rows = rows;
    auto* next = new SettingsGroup(group, this);
    if (m_rows) {
        // The layout hands back the old widget's item, which is ours to free.
        delete m_rowsHost->replaceWidget(m_rows, next);
        // The old group stays alive until control is back in the event loop.
        m_rows->deleteLater();
    } else {
        m_rowsHost->addWidget(next);
    }
    m_rows = next;
}

// Shows what m_state holds and changes nothing in it, so a new error or a switch to custom is not
// visible until this runs.
void PreFajrMinutesChoices::refreshCustom() {
    m_customRow->setVisible(m_state.isCustom());
    m_error->setVisible(m_state.error().has_value());
    m_error->setText(m_state.error().value_or(QString()));
}

SheetRoute* openPreFajrMinutesSheet(QWidget* context, int currentMinutes) {
    return openAdaptiveSheet(context, kMinutesSheetSize, sheetOptions(currentMinutes));
}

QCoro::Task<std::optional<int>> showPreFajrMinutesSheet(QWidget* context, int currentMinutes) {
    const QVariant value = co_await showAdaptiveSheet(context, kMinutesSheetSize, sheetOptions(currentMinutes));
    // A sheet closed without a choice does not return an int. The type is checked first because
    // toInt would turn an empty value into 0.
    if (value.metaType().id() != QMetaType::Int) co_return std::nullopt;
    co_return value.toInt();
}

QCoro::Task<void> editPreFajrMinutes(QWidget* context, PrayerAlertSettings& settings) {
    // The store could be destroyed while the sheet is open. The reference cannot tell, so the
    // QPointer is tested after the wait, before the store is used again.
    QPointer<PrayerAlertSettings> alive(&settings);
    const std::optional<int> minutes =
        co_await showPreFajrMinutesSheet(context, settings.preAdhanMinutesForPrayer(PrayerName::fajr));
    // Without a choice nothing is written, and the stored minutes stay as they were.
    if (minutes && alive) co_await settings.setPreAdhanMinutesForPrayer(PrayerName::fajr, *minutes);
}
