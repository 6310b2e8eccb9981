#pragma once

#include <QLabel>

// A one-line label that gives up its width before the widgets beside it
// and ends its text in "…" when it has less room than the text needs. It is
// drawn in its own alignment and the window-text colour of its palette.
class ElidedLine : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
