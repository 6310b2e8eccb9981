#pragma once

#include <QColor>

class MushafChrome;

// The colours of the reader's solid (light) chrome, read afresh from the
// chrome of the page palette in force each time, so the bars match the
// pages in whatever palette and theme the reader chose. Before a page theme
// is registered they are those of the printed light palette.
namespace ReaderSolidChromePalette {

// The chrome in force.
const MushafChrome& chrome();

QColor topIcon();        // glyphs of the round top-bar buttons
QColor topActionFill();  // fill of those buttons
QColor topIndexFill();   // fill of the index button
QColor playerTrack();    // the inactive track of the player's progress
QColor searchFill();
QColor searchBorder();
QColor searchSubtle();
QColor searchIcon();

// `from` moved `t` of the way towards `to`, alpha included.
QColor blend(const QColor& from, const QColor& to, qreal t);

}  // namespace ReaderSolidChromePalette
