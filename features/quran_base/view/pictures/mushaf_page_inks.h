#pragma once

#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QByteArray>
#include <QHash>
#include <QRgb>
#include <QString>

#include <array>
#include <memory>

// The seven colours a page picture is drawn in, always in this order:
// background, gold, green, ink, mark, sajda, text.
struct MushafPageInks {
    QRgb background = 0;
    QRgb gold = 0;
    QRgb green = 0;
    QRgb ink = 0;
    QRgb mark = 0;
    QRgb sajda = 0;
    QRgb text = 0;

    bool operator==(const MushafPageInks&) const = default;
};

// A palette's page inks: mark, sajda and text all take its text colour.
MushafPageInks mushafInks(const MushafPalette& palette);

// Sentinel colour of the compiled page → the ink that replaces it.
using MushafRecolourMap = QHash<QRgb, QRgb>;
MushafRecolourMap mushafRecolourMap(const MushafPageInks& inks);

// "<asset>|#bg|#text|#gold|#ink|#green|#mark|#sajda" with each ink's RGB as
// six lower-case hex digits (alpha is not part of the key), so palettes with
// equal inks share one picture.
QString mushafPictureKey(const QString& asset, const MushafPageInks& inks);

// A decoded page picture, shared by the store and everyone drawing it, so a
// picture dropped from the store stays alive while it is drawn.
using MushafPictureHandle = std::shared_ptr<const MushafPicture>;

// Compiled page bytes decoded with every colour found in `map` replaced;
// other colours (those of embedded ornaments) keep their own values.
// Throws MushafPictureFormatError for damaged bytes.
MushafPictureHandle decodeRecolouredMushafPage(const QByteArray& bytes, const MushafRecolourMap& map);
// Forgets the outlines kept for recolouring the last few pages again (under
// memory pressure); pictures already made keep theirs.
void dropDecodedMushafOutlines();
