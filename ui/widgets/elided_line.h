#pragma once

#include <QLabel>

// A one-line label that gives up its width before the widgets beside it
// and ends its text in "…" when it has less room than the text needs. It is
// drawn in its own alignment, in its own direction (a right-to-left screen
// in a left-to-right interface keeps its side) and the window-text colour
// of its palette; text() keeps the whole text.
class ElidedLine : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
    // What it shows at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent*) override;
};
