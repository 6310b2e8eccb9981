/*
 * Asks the user for a time or a decision and hands the answer back through coroutines. The time
 * picker puts two clock fields in an adaptive sheet; its done button closes the sheet's route with
 * a QTime, which pickTime receives as a QVariant. Alerts wrap a QMessageBox and give the index of
 * the pressed action. The two delete questions build on that and depend on the order in which
 * their actions are listed.
 */
#include "ui/widgets/adaptive_dialogs.h"

#include "core/l10n/numerals.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// One field of the clock: its digits in the style the settings choose, the
// value wrapping past either end.
class ClockField : public QSpinBox {
public:
    ClockField(int maximum, int value, QWidget* parent) : QSpinBox(parent) {
        // The maximum is inclusive, 23 for hours and 59 for minutes, and wrapping takes a step up
        // from it to 0.
        setRange(0, maximum);
        setWrapping(true);
        setValue(value);
        setAlignment(Qt::AlignCenter);
        setButtonSymbols(QAbstractSpinBox::PlusMinus);
        QFont f = font();
        f.setPixelSize(30);
        setFont(f);
        setMinimumSize(104, 56);
    }

protected:
    QString textFromValue(int value) const override { return formatNumerals(twoDigits(value)); }
    // Reverses textFromValue. The text may hold digits of another script, which toInt does not
    // read, so they are converted first.
    int valueFromText(const QString& text) const override { return toWesternNumerals(text).toInt(); }
    // Empty text is intermediate, so the field can be cleared before typing. Anything that is no
    // number or lies out of range is invalid and the keystroke is refused: an hour field takes 23
    // but not 25.
    QValidator::State validate(QString& text, int&) const override {
        const QString western = toWesternNumerals(text).trimmed();
        if (western.isEmpty()) return QValidator::Intermediate;
        bool ok = false;
        const int value = western.toInt(&ok);
        return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Invalid;
    }
};

// The picker's content: the hour and the minute side by side as a clock
// reads them, then cancel and done in the interface's direction.
QWidget* timePickerPanel(QTime initial, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("timePicker"));
    panel->setLayoutDirection(QGuiApplication::layoutDirection());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(18);
    auto* title = new QLabel(QCoreApplication::translate("AdaptivePickers", "اختر الوقت"), panel);
    QFont titleFont = title->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    // A clock reads hour then minute from the left in either direction.
    auto* clockRow = new QWidget(panel);
    clockRow->setLayoutDirection(Qt::LeftToRight);
    auto* clock = new QHBoxLayout(clockRow);
    clock->setContentsMargins(0, 0, 0, 0);
    clock->addStretch(1);
    // An invalid QTime reports -1 for its hour and minute, so the clock starts at 00:00 in that
    // case.
    auto* hour = new ClockField(23, initial.isValid() ? initial.hour() : 0, clockRow);
    hour->setObjectName(QStringLiteral("timePickerHour"));
    hour->setAccessibleName(QCoreApplication::translate("AdaptivePickers", "الساعة"));
    auto* minute = new ClockField(59, initial.isValid() ? initial.minute() : 0, clockRow);
    minute->setObjectName(QStringLiteral("timePickerMinute"));
    minute->setAccessibleName(QCoreApplication::translate("AdaptivePickers", "الدقيقة"));
    auto* colon = new QLabel(QStringLiteral(":"), clockRow);
    colon->setFont(hour->font());
    clock->addWidget(hour);
    clock->addWidget(colon);
    clock->addWidget(minute);
    clock->addStretch(1);
    column->addWidget(clockRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    AdaptiveButton::Options cancel;
    cancel.label = QCoreApplication::translate("AdaptivePickers", "إلغاء");
    // The route is looked up at the press and not while the panel is being built. Closing it
    // without a time is what pickTime takes as no choice.
    cancel.onPressed = [panel] {
        if (SheetRoute* route = SheetRoute::of(panel)) route->close();
    };
    AdaptiveButton::Options done;
    done.label = QCoreApplication::translate("AdaptivePickers", "تم");
    done.prominent = true;
    // The fields are children of the same panel as the button, so the pointers hold whenever it
    // can be pressed. Their ranges keep the QTime valid.
    done.onPressed = [panel, hour, minute] {
        if (SheetRoute* route = SheetRoute::of(panel)) route->close(QVariant(QTime(hour->value(), minute->value())));
    };
    auto* cancelButton = new AdaptiveButton(cancel, panel);
    cancelButton->setObjectName(QStringLiteral("timePickerCancel"));
    auto* doneButton = new AdaptiveButton(done, panel);
    doneButton->setObjectName(QStringLiteral("timePickerDone"));
    buttons->addWidget(cancelButton, 1);
    buttons->addWidget(doneButton, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    hour->setFocus();
    return panel;
}

AdaptiveSheetOptions timePickerSheet(QTime initial) {
    AdaptiveSheetOptions options;
    // The time is captured by value because the builder is called after this function has
    // returned.
    options.builder = [initial](QWidget* context) { return timePickerPanel(initial, context); };
    // The limits enclose the 0.42 at which pickTime opens the sheet.
    options.minSize = 0.3;
    options.maxSize = 0.6;
    return options;
}

}  // namespace

QCoro::Task<std::optional<QTime>> AdaptivePickers::pickTime(QWidget* context, QTime initial) {
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.42, timePickerSheet(initial));
    // The type is checked before the value because toTime would also convert other types, such as
    // a string that reads as a time.
    if (chosen.metaType().id() != QMetaType::QTime || !chosen.toTime().isValid()) co_return std::nullopt;
    co_return chosen.toTime();
}

QCoro::Task<std::optional<int>> showAdaptiveAlert(QWidget* context, QString title, QString message,
                                                  QList<AdaptiveAlertAction> actions) {
    // The box may be deleted along with its parent window during the wait. The QPointer then turns
    // null, which the check before deleteLater relies on.
    QPointer<QMessageBox> box = new QMessageBox(context ? context->window() : nullptr);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowModality(Qt::WindowModal);
    // Kept in the order of the actions, because QMessageBox arranges its buttons by role and
    // platform and their place on screen says nothing about the index.
    QList<QAbstractButton*> buttons;
    for (const AdaptiveAlertAction& a : actions)
        buttons << box->addButton(a.label, a.destructive ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);
    std::optional<int> chosen;
    // chosen is captured by reference: it lives in the coroutine's frame, which stays in place
    // during the wait. If the box closes without a button being clicked, it remains nullopt.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [&chosen, buttons](QAbstractButton* b) {
        const int i = int(buttons.indexOf(b));
        if (i >= 0) chosen = i;
    });
    // Unlike exec(), open() returns at once and runs no nested event loop; the wait below suspends
    // only this coroutine.
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    // The coroutine can resume from within the box's own finished signal, so deleting the box
    // directly would destroy it while it is still emitting.
    if (box) box->deleteLater();
    co_return chosen;
}

namespace {

// Built outside the coroutines: GCC 12 cannot keep string literals alive
// across a co_await in the same full expression.
QString deleteDownloadMessage(const QString& name) {
    return QCoreApplication::translate("AdaptiveDialogs", "هل تريد حذف تنزيل «%1»؟ يمكنك تنزيلها مرة أخرى لاحقًا.")
        .arg(name);
}

QString leftoverMessage(const QString& megabytes, const QString& reciterName) {
    // %1 is the reciter and %2 the size, the reverse of the parameters. Passing both to one arg()
    // call fills them in a single pass, so a "%2" inside the name is left as it is.
    return QCoreApplication::translate("AdaptiveDialogs",
                                       "تسجيلات قديمة للقارئ %1 تشغل %2 ميغابايت ولم تعد تظهر في القائمة. حذفها؟")
        .arg(reciterName, megabytes);
}

// Cancel has index 0 and delete index 1. Both questions below compare with 1, so a change of this
// order would turn cancelling into deleting.
QList<AdaptiveAlertAction> cancelThenDelete(const QString& cancel) {
    return {{cancel, false}, {QCoreApplication::translate("AdaptiveDialogs", "حذف"), true}};
}

}  // namespace

QCoro::Task<bool> showConfirmDeleteDownload(QWidget* context, QString name) {
    const QString title = QCoreApplication::translate("AdaptiveDialogs", "حذف التنزيل");
    const QString message = deleteDownloadMessage(name);
    const QList<AdaptiveAlertAction> actions =
        cancelThenDelete(QCoreApplication::translate("AdaptiveDialogs", "إلغاء"));
    const std::optional<int> chosen = co_await showAdaptiveAlert(context, title, message, actions);
    // Only the delete button confirms: cancel (0) and a box closed without a choice (nullopt) both
    // give false.
    co_return chosen.has_value() && *chosen == 1;
}

QCoro::Task<bool> showConfirmDeleteLeftoverRecordings(QWidget* context, QString megabytes, QString reciterName) {
    const QString title = QCoreApplication::translate("AdaptiveDialogs", "تسجيلات قديمة");
    const QString message = leftoverMessage(megabytes, reciterName);
    const QList<AdaptiveAlertAction> actions =
        cancelThenDelete(QCoreApplication::translate("AdaptiveDialogs", "إبقاء"));
    const std::optional<int> chosen = co_await showAdaptiveAlert(context, title, message, actions);
    // Here index 0 is the button that keeps the recordings, so again only index 1 allows the
    // deletion.
    co_return chosen.has_value() && *chosen == 1;
}
