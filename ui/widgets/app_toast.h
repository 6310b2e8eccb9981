#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/overlay_host.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

struct AppToastOptions {
    // Shown only together with onAction.
    std::optional<QString> actionLabel{};
    std::function<void()> onAction{};
    // Lifts the toast above a bar or tray covering the bottom.
    qreal additionalBottomInset = 0;
    // A pointer press over the toast closes it early.
    bool dismissOnTouch = false;
    std::chrono::milliseconds duration{1700};
    // nullopt: the message wraps freely.
    std::optional<int> maxLines = 2;
};

// A short message in a pill near the bottom of the window, above every page
// (in the window's overlay), with an icon and optionally one action. Only
// one toast is visible at a time: a new one replaces the current one at once.
class AppToast {
public:
    // Returns at once; the toast lives on by itself. Without an overlay on
    // the context's window nothing is shown.
    static void show(const QWidget* context, const QString& message, FaGlyph icon, AppToastOptions options = {});

    // The entry of the toast now shown, if any.
    static OverlayEntryRef current();
};
