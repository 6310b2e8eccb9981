#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Turns a study text (escaped control sequences, HTML fragments, character
// references) into plain display text: line breaks, "• " for list items,
// no blank-line runs, no stray white space. Tags are removed before
// references are decoded, so "&lt;b&gt;" stays visible as "<b>". Never
// fails; the empty text comes back unchanged.
QString cleanStudyText(const QString& text);

// A text column read as optional: cleaned and trimmed; none when the column
// is null, empty after cleaning, or holds the word "null".
std::optional<QString> cleanOptionalStudyText(const QVariant& column);
