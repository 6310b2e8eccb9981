#pragma once

#include "features/quran_base/services/ink/mushaf_ink_map.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One page's ink build, handed to an ink worker by copy. The runs are six
// numbers each: ayah index into `keys`, 1 for an ayah-number marker (0 for
// text), then left, top, right, bottom as page fractions.
struct MushafInkRequest {
    int page = 0;
    QString asset;     // for messages only; the builder reads `bytes`
    QByteArray bytes;  // the page drawing as stored (gzip or Brotli)
    std::vector<double> runs;
    QStringList keys;
};

// The line pitch of the print (353 page units) as a fraction of the page
// height.
double mushafCombPitchFor(double pageHeight);

// Classifies every contour of the page's text layers as ayah text, numeral or
// other ink, puts it on a printed line and gives it an ayah; collects the
// pieces of each ayah's number roundel. None when the drawing cannot be read
// or has no text contours; a malformed number in the data throws.
std::optional<MushafInkPayload> buildInkPayload(const MushafInkRequest& request);

// The geometric assignment behind buildInkPayload, on contours already read:
// bounds as page fractions. Fills in kind, line and ayah of each raw and
// gives the fitted comb.
struct MushafInkRaw {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int start = 0;
    int end = 0;
    double startX = 0;
    double startY = 0;
    bool relative = false;
    bool relayered = false;
    MushafInkKind kind = MushafInkKind::ayah;
    int line = -1;
    int ayah = -1;

    double centreX() const { return (left + right) / 2; }
    double centreY() const { return (top + bottom) / 2; }
};

struct MushafInkComb {
    double pitch = 0;
    double origin = 0;
    std::vector<double> lines;
};

MushafInkComb assignMushafInk(std::vector<MushafInkRaw>& raws, const std::vector<double>& runs, double expectedPitch);
