/*
 * Puts a text on the clipboard and confirms it with a toast in the language of the app. Sharing
 * ends in the same copy, so both give the same result and message.
 */
#include "core/widgets/share_sheet.h"

#include "core/l10n/app_language.h"
#include "core/widgets/app_toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::optional<QRect> ShareSheet::anchorRect(const QWidget* view) {
    if (!view || !view->isVisible() || view->width() <= 0 || view->height() <= 0) return std::nullopt;
    QRect rect(view->mapToGlobal(QPoint(0, 0)), view->size());
    // A view reaching 20 pixels past the left edge of its screen loses those 20; one wholly
    // outside becomes empty and gives nothing.
    if (const QScreen* screen = view->screen()) rect = rect.intersected(screen->geometry());
    if (rect.isEmpty()) return std::nullopt;
    return rect;
}

QString ShareSheet::copiedMessage() { return AppLanguage::isArabic() ? QStringLiteral("تم النسخ") : QStringLiteral("Copied"); }

bool ShareSheet::copyText(const QWidget* context, const QString& text) {
    if (text.isEmpty()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text);
    // The context is needed only for the toast: without it the text is still copied and the result
    // is true.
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
