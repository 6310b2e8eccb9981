/*
 * Shows a small right-to-left dialog with one text field and awaits its answer as a coroutine, so
 * the event loop keeps running meanwhile. The builder connects save and the Return key to accept,
 * and cancel to reject. The prompt finds the field again by its object name, takes the text when
 * the dialog is accepted, and returns it, or none, once the dialog has finished.
 */
#include "features/quran_audio/playlist_name_dialog.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "features/quran_audio/recitation_views.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The dialog's face: the title, the field (focused, "done" closes with its
// text) and the two actions.
QDialog* buildNameDialog(QWidget* context, const QString& title, const QString& initial) {
    // Parented to the top-level window of the context, which can delete the dialog along with
    // itself; a null context gives a dialog without a parent.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("playlistNameDialog"));
    dialog->setWindowTitle(title);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setMinimumWidth(340);
    const ReciterPalette palette = ReciterPalette::of(context);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(14);
    QLabel* heading = recitationLabel(title, 17, 800, palette.ink, true);
    heading->setObjectName(QStringLiteral("playlistNameTitle"));
    column->addWidget(heading);
    auto* field = new QLineEdit(initial, dialog);
    field->setObjectName(QStringLiteral("playlistNameField"));
    field->setPlaceholderText(QCoreApplication::translate("PlaylistNameDialog", "اسم القائمة"));
    field->setFont(bodyFont(15));
    field->setMinimumHeight(38);
    column->addWidget(field);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel =
        new AdaptiveButton(AdaptiveButton::Options{.label = QCoreApplication::translate("PlaylistNameDialog", "إلغاء"),
                                                   .onPressed = [dialog] { dialog->reject(); },
                                                   .subtle = true});
    cancel->setObjectName(QStringLiteral("playlistNameCancel"));
    auto* save =
        new AdaptiveButton(AdaptiveButton::Options{.label = QCoreApplication::translate("PlaylistNameDialog", "حفظ"),
                                                   .onPressed = [dialog] { dialog->accept(); },
                                                   .prominent = true});
    save->setObjectName(QStringLiteral("playlistNameSave"));
    row->addWidget(cancel);
    row->addWidget(save);
    column->addLayout(row);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    dialog->setWindowModality(Qt::WindowModal);
    field->setFocus();
    // With the initial name selected, the first key typed replaces it.
    field->selectAll();
    return dialog;
}

}  // namespace

QCoro::Task<std::optional<QString>> promptPlaylistName(QWidget* context, QString title, QString initial) {
    QPointer<QDialog> dialog = buildNameDialog(context, title, initial);
    // Looked up by the object name buildNameDialog gives the field, so the two strings must change
    // together.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("playlistNameField"));
    // Both live in the coroutine's frame, so the handler's references stay good while the function
    // is suspended.
    QString typed;
    bool accepted = false;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&typed, &accepted, field] {
        // Read here, while the field surely exists; after the await only the copy is touched.
        typed = field->text();
        accepted = true;
    });
    dialog->open();
    field->setFocus();
    // Not deleted on close: the awaited signal is delivered queued.
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The QPointer is null if the parent window took the dialog with it, and then there is nothing
    // left to delete.
    if (dialog) dialog->deleteLater();
    // An empty field that was saved returns an empty string, not none.
    if (!accepted) co_return std::nullopt;
    co_return typed;
}
