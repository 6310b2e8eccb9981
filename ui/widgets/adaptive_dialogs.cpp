#include "ui/widgets/adaptive_dialogs.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

QCoro::Task<std::optional<QTime>> AdaptivePickers::pickTime(QWidget* context, QTime initial) {
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("timePicker"));
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QTimeEdit(initial, dialog);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    QTime chosen;
    QObject::connect(dialog, &QDialog::accepted, edit, [&chosen, edit] { chosen = edit->time(); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Not deleted on close: the awaited signal is delivered queued, and a
    // dialog deleted on close would be gone before it arrives.
    const auto result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) dialog->deleteLater();
    if (result != QDialog::Accepted || !chosen.isValid()) co_return std::nullopt;
    co_return chosen;
}

QCoro::Task<std::optional<int>> showAdaptiveAlert(QWidget* context, QString title, QString message,
                                                  QList<AdaptiveAlertAction> actions) {
    QPointer<QMessageBox> box = new QMessageBox(context ? context->window() : nullptr);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowModality(Qt::WindowModal);
    QList<QAbstractButton*> buttons;
    for (const AdaptiveAlertAction& a : actions)
        buttons << box->addButton(a.label, a.destructive ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);
    std::optional<int> chosen;
    QObject::connect(box, &QMessageBox::buttonClicked, box, [&chosen, buttons](QAbstractButton* b) {
        const int i = int(buttons.indexOf(b));
        if (i >= 0) chosen = i;
    });
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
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
    return QCoreApplication::translate("AdaptiveDialogs",
                                       "تسجيلات قديمة للقارئ %1 تشغل %2 ميغابايت ولم تعد تظهر في القائمة. حذفها؟")
        .arg(reciterName, megabytes);
}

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
    co_return chosen.has_value() && *chosen == 1;
}

QCoro::Task<bool> showConfirmDeleteLeftoverRecordings(QWidget* context, QString megabytes, QString reciterName) {
    const QString title = QCoreApplication::translate("AdaptiveDialogs", "تسجيلات قديمة");
    const QString message = leftoverMessage(megabytes, reciterName);
    const QList<AdaptiveAlertAction> actions =
        cancelThenDelete(QCoreApplication::translate("AdaptiveDialogs", "إبقاء"));
    const std::optional<int> chosen = co_await showAdaptiveAlert(context, title, message, actions);
    co_return chosen.has_value() && *chosen == 1;
}
