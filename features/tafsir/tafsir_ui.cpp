/*
 * Builds labels, paints rounded tiles and writes the line-height style that tafsir views draw
 * with.
 */
#include "features/tafsir/tafsir_ui.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/text_colour.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tafsir_ui {

QLabel* label(const QString& text, qreal size, int weight, const QColor& color, bool wrap) {
    auto* l = new QLabel(text);
    l->setFont(bodyFont(size, weight));
    l->setWordWrap(wrap);
    if (color.isValid()) {
        setTextColour(l, color);
    }
    return l;
}

void paintTile(QWidget* tile, qreal radius, const QColor& fill, const QColor& border, bool keyboardFocus) {
    QPainter p(tile);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts a one-pixel border on whole pixels and inside the widget.
    path.addRoundedRect(QRectF(tile->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(path, fill);
    if (keyboardFocus)
        p.setPen(QPen(kGold, 1.5));
    else if (border.isValid())
        p.setPen(QPen(border, 1));
    else
        return;
    p.drawPath(path);
}

void passPressesThrough(QWidget* tile) {
    // The search is recursive, but children added after this call are not reached.
    for (QWidget* child : tile->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString lineHeightCss(qreal size, qreal factor) {
    // A size of 23 with a factor of 1.95 gives "line-height:44.85px", always with two decimals.
    return QStringLiteral("line-height:%1px;-qt-line-height-type:fixed;").arg(size * factor, 0, 'f', 2);
}

}  // namespace tafsir_ui
