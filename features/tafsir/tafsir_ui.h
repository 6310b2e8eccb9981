#pragma once

#include <QCoreApplication>
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The interface text and colour helpers the tafsir views share.
namespace tafsir_ui {

inline const QColor kGold = QColor(0xC5, 0xA0, 0x59);

// What every tafsir view says when no tafsir book is on this computer.
inline QString noTafsirBooksText() {
    return QCoreApplication::translate("TafsirUi", "كتب التفسير غير مثبّتة على هذا الجهاز.");
}
// A listed book whose text does not read here is no answer about the ayah.
inline QString tafsirBookNotInstalledText(const QString& title) {
    return QCoreApplication::translate("TafsirUi", "«%1» غير مثبّت على هذا الجهاز.").arg(title);
}

// A label in the interface face; an invalid colour keeps the palette's.
QLabel* label(const QString& text, qreal size, int weight, const QColor& color = {}, bool wrap = true);
// Paints a tap target's rounded face: the fill, a hairline border when one
// is given, and a gold ring while the keyboard holds the focus.
void paintTile(QWidget* tile, qreal radius, const QColor& fill, const QColor& border, bool keyboardFocus);
// Every child of a tap target lets the press through to it.
void passPressesThrough(QWidget* tile);
// The rich-text line height of a paragraph: `size` × `factor` pixels from
// one line to the next. A percentage would be taken of the face's own line
// box, which for the Arabic faces is already well over twice the size, and
// set the lines far apart.
QString lineHeightCss(qreal size, qreal factor);

}  // namespace tafsir_ui
