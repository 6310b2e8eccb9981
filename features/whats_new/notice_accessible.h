#pragma once

class QWidget;

// How assistive tools read the pieces of the notice sheets: a view's title
// as a heading, a decorative tile as nothing at all, and an item row as one
// element named by its texts rather than a label per line.
namespace notice_accessible {

void markHeading(QWidget* widget);
void markHidden(QWidget* widget);
// `widget` reads as one static text with its accessible name, without
// children.
void markSingle(QWidget* widget);

}  // namespace notice_accessible
