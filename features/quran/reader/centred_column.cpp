#include "features/quran/reader/centred_column.h"

#include <QHBoxLayout>

CentredColumn::CentredColumn(QWidget* content, int width, Qt::Alignment vertical, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    content->setMaximumWidth(width);
    // The content takes the room up to its width; the two spacers share
    // what is left, one on each side.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(0);
    row->addWidget(content, 1, vertical);
    row->addStretch(0);
}
