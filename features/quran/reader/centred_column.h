#pragma once

#include <QWidget>

// Holds `content` in a column no wider than `width`, centred in a wider
// window: a verse or a list of options reads best at a book's width.
class CentredColumn : public QWidget {
public:
    CentredColumn(QWidget* content, int width, Qt::Alignment vertical = {}, QWidget* parent = nullptr);
};
