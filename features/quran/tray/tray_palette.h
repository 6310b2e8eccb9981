#pragma once

#include <QColor>

class QWidget;

// The inks of the ayah tray: its panel, text, muted text, dividers and
// borders, the glow around its cards and its gold, light or dark (true
// black on an OLED build) after the mushaf's theme.
struct TrayPalette {
    bool dark = false;
    QColor panel, text, muted, divider, border, glow;
    QColor gold{0xB8, 0x9A, 0x45};

    // The palette the tray shows in now; `tray` decides the darkness where
    // no mushaf theme is registered.
    static TrayPalette of(const QWidget* tray);
};
