#pragma once

// What the files of the tray's study cards share: their gold, and the small
// builders of a card's column and of its scrolling body.
#include "features/quran/tray/tray_widgets.h"
#include "features/quran_base/widgets/tray_card.h"

#include <QBoxLayout>
#include <QColor>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace tray_study {

inline constexpr QRgb kGold = 0xFFB89A45;

inline QScrollArea* scrollOf(QWidget* body, QWidget* parent, const QString& name) {
    QScrollArea* scroll = trayCardScroll(body, parent);
    scroll->setObjectName(name);
    return scroll;
}

inline QWidget* column(QWidget* parent, QVBoxLayout** layout, int spacing = 6) {
    return trayCardColumn(parent, layout, spacing);
}

}  // namespace tray_study
