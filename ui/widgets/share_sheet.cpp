#include "ui/widgets/share_sheet.h"

#include "ui/widgets/app_toast.h"

#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"

#include <QCoreApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace {

ShareSheet::SaveLocationChooser& chooserSlot() {
    static ShareSheet::SaveLocationChooser chooser;
    return chooser;
}

QString chooseWithDialog(QWidget* parent, const QString& suggestedPath, const QString& title) {
    const QString filter =
        suggestedPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? QStringLiteral("PDF (*.pdf)") : QString();
    return QFileDialog::getSaveFileName(parent ? parent->window() : nullptr, title, suggestedPath, filter);
}

QString& lastFolder() {
    static QString folder;
    return folder;
}

// Where the save dialog opens: where the user saved last in this run, else
// the user's own pictures folder for a picture and documents folder for
// anything else, never the program's private one. The dialog would fall
// back to the working folder for a folder that is not there, so a missing
// standard folder is made, and failing that the home folder is offered.
QString startFolder(const QString& mimeType) {
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) return lastFolder();
    const QString folder = QStandardPaths::writableLocation(mimeType.startsWith(QLatin1String("image/"))
                                                                ? QStandardPaths::PicturesLocation
                                                                : QStandardPaths::DocumentsLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
    return QDir::homePath();
}

}  // namespace

void ShareSheet::setSaveLocationChooser(SaveLocationChooser chooser) { chooserSlot() = std::move(chooser); }

QString ShareSheet::savedMessage() { return QCoreApplication::translate("ShareSheet", "تم حفظ الملف"); }

QCoro::Task<bool> ShareSheet::shareFile(QWidget* context, QString path, QString mimeType, QString title) {
    QPointer<QWidget> guard(context);
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("the file to share cannot be read"), path,
                              FileSystemError::Kind::notFound);
    const QByteArray bytes = source.readAll();
    source.close();

    const QString suggested = QDir(startFolder(mimeType)).filePath(QFileInfo(path).fileName());
    const SaveLocationChooser& chooser = chooserSlot();
    const QString target = chooser ? chooser(context, suggested, title) : chooseWithDialog(context, suggested, title);
    if (target.isEmpty()) co_return false;
    lastFolder() = QFileInfo(target).absolutePath();
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) writeFileAtomically(target, bytes);
    if (guard) {
        AppToastOptions options;
        options.duration = kToastDuration;
        AppToast::show(guard, savedMessage(), faRegular(0xF058), options);
    }
    co_return true;
}

std::optional<QRect> ShareSheet::anchorRect(const QWidget* view) {
    if (!view || !view->isVisible() || view->width() <= 0 || view->height() <= 0) return std::nullopt;
    QRect rect(view->mapToGlobal(QPoint(0, 0)), view->size());
    if (const QScreen* screen = view->screen()) rect = rect.intersected(screen->geometry());
    if (rect.isEmpty()) return std::nullopt;
    return rect;
}

QString ShareSheet::copiedMessage() { return QCoreApplication::translate("ShareSheet", "تم النسخ"); }

bool ShareSheet::copyText(const QWidget* context, const QString& text) {
    if (text.isEmpty()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text);
    if (context) {
        AppToastOptions options;
        options.duration = kToastDuration;
        AppToast::show(context, copiedMessage(), faRegular(0xF0C5), options);
    }
    return true;
}

bool ShareSheet::shareText(const QWidget* context, const QString& text, std::optional<QRect> origin) {
    // Where a system sheet exists it would open from `origin`; the clipboard
    // needs no place on screen.
    Q_UNUSED(origin);
    return copyText(context, text);
}
