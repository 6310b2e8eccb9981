#pragma once

#include "features/quran_base/reflow/reflow_paint.h"
#include "features/share/mushaf_card_model.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <set>

class QPainter;
class QPainterPath;

// Paints a card of logical size `size` (1080 wide): the ground (the photo,
// or the paper when `photo` is null), the surah heading, the ayah text, the
// brand mark and the caption.
void paintMushafCard(const QImage* photo, QPainter& painter, const MushafCardOptions& options, const MushafInks& inks,
                     QSizeF size, const MushafCardSubject& subject);

// The card at twice its logical size: 2160 pixels wide.
QImage renderMushafCard(const QImage* photo, const MushafCardOptions& options, const MushafInks& inks,
                        const MushafCardSubject& subject);

// Per printed line, the union of the bounds (page fractions) of the given
// ayahs' contours on it.
std::map<int, QRectF> cardLineBounds(const MushafPageInkMap& map, const std::set<int>& ayahs);

// Every contour of `data`, each point (x, y) placed at (x·sx + dx, y·sy + dy).
void writeSvgPath(QStringView data, QPainterPath& path, double dx, double dy, double sx, double sy);

MushafCardShape suggestMushafCardShape(const MushafPageInkMap& map, const std::set<int>& ayahs);
MushafCardShape suggestedMushafCardShape(const MushafCardSubject& subject);

// Whether the card's text is dark, from the photo's luminance or the inks.
bool mushafCardDarkText(bool hasPhoto, const MushafCardOptions& options, const MushafInks& inks);
