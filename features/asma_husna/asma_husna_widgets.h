#pragma once

#include "features/study_tools/study_widgets.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// Text of the Names screens: painted lines of the given size, weight and
// colour, with a line height as a multiple of the size (0: the font's own).
StudyText* asmaText(const QString& text, qreal size, int weight, const QColor& color,
                    std::optional<int> maxLines = std::nullopt, Qt::Alignment align = Qt::AlignLeading,
                    qreal lineHeight = 0);

class QScrollArea;

// One page of a pager: its content scrolling vertically over the page's
// own colour.
QScrollArea* asmaPageScroll(QWidget* content);
