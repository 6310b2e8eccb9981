#pragma once

#include <QRect>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Sharing a text or a file. This desktop has no system share sheet: a
// shared text goes to the clipboard and a toast tells the user it is there
// to paste; a shared file is saved where the user chooses in a save dialog.
class ShareSheet {
public:
    // Asks where to save a file: the suggested path and the dialog's title
    // in, the chosen path out (empty when the user cancels).
    using SaveLocationChooser =
        std::function<QString(QWidget* parent, const QString& suggestedPath, const QString& title)>;

    static constexpr std::chrono::milliseconds kToastDuration{1250};

    // The view's rectangle in global coordinates clipped to its screen, or
    // nothing when it is not laid out (where a system sheet would open from).
    static std::optional<QRect> anchorRect(const QWidget* view);

    // Hands the text over; false when the text was empty or there was no
    // clipboard to take it.
    static bool shareText(const QWidget* context, const QString& text, std::optional<QRect> origin = std::nullopt);
    // Puts the text on the clipboard and confirms with the copy toast.
    static bool copyText(const QWidget* context, const QString& text);

    // The confirmation shown after either action.
    static QString copiedMessage();

    // Offers the file at `path` (of type `mimeType`) to be saved under a
    // name the user picks, starting where the user saved last, else in the
    // pictures folder for a picture and the documents folder otherwise. Completes with
    // true once it was saved (confirmed with a toast), false when the user
    // cancelled; throws FileSystemError when the file cannot be read or the
    // copy cannot be written. The source file is left as it is.
    static QCoro::Task<bool> shareFile(QWidget* context, QString path, QString mimeType, QString title);

    // Replaces the save dialog (tests answer without a window); an empty
    // function puts the dialog back.
    static void setSaveLocationChooser(SaveLocationChooser chooser);
    static QString savedMessage();
};
