#pragma once

#include <QRect>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;

// Sharing a text. This desktop has no system share sheet, so a shared text
// goes to the clipboard and a toast tells the user it is there to paste.
class ShareSheet {
public:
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
};
