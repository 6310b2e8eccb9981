#include "features/support/support_style.h"

#include <QWidget>

QFont SupportStyle::body(qreal size, int weight) const {
    QFont font(fontFamily);
    font.setPixelSize(qRound(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont SupportStyle::small(qreal size, int weight) const { return body(size, weight); }

