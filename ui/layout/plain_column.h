#pragma once

#include <QMargins>
#include <QVBoxLayout>

// A column that adds no spacing of its own between its items: the cards lay
// out their gaps themselves, item by item.
inline QVBoxLayout* plainColumn(QWidget* owner, QMargins margins = {}) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(margins);
    column->setSpacing(0);
    return column;
}
