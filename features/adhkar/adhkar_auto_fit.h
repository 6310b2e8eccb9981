#pragma once

#include <QColor>
#include <QString>

#include <memory>

class QTextDocument;

// The size a dhikr's text takes in a reader card of `width` x `height`:
// the largest of 19..34 px at which it fits the height (16 bisection
// steps), or 19 px in a scroll view when even that is taller than 85 % of
// the card.
struct AdhkarAutoFit {
    double fontSize = 19;
    bool scrolls = false;
    bool operator==(const AdhkarAutoFit&) const = default;
};
AdhkarAutoFit adhkarAutoFit(const QString& text, double width, double height);

// The dhikr's text as the card draws it: the prose face, weight 500, line
// height 2, centred, right to left, laid out at `width`.
std::unique_ptr<QTextDocument> adhkarProseDocument(const QString& text, double size, double width, const QColor& color);
