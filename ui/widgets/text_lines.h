#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

// Text broken into lines of at most `maxWidth`, for widgets that paint
// their own text. With `maxLines`, the last kept line ends in an ellipsis
// when text remains; without, the text wraps freely.
struct TextLines {
    QStringList lines;
    qreal width = 0;  // the widest line
    bool elided = false;
};

TextLines breakTextLines(const QString& text, const QFont& font, qreal maxWidth, std::optional<int> maxLines);
