#pragma once

#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>

// A column that adds no spacing of its own between its items: the cards lay
// out their gaps themselves, item by item.
inline QVBoxLayout* plainColumn(QWidget* owner, QMargins margins = {}) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(margins);
    column->setSpacing(0);
    return column;
}

// `child` held in the middle of a column that grows, for a lone message or
// a spinner that stays centred while the page resizes.
inline QWidget* centredInColumn(QWidget* child) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return holder;
}
