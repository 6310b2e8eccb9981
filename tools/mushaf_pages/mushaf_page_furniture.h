#pragma once

#include "tools/mushaf_pages/mushaf_setter.h"
#include "tools/quran_db/quran_divisions_builder.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// A number in Eastern Arabic digits, as the print writes page and division numbers.
QString easternDigits(int n);

// The divisions the margin marks stand for: the print's thumns, each hizb's
// eight placed from the text's ۞ and the eighths list. A mark stands at
// every ۞ of the text, and where a hizb or one of its quarters opens
// without one (with a surah, or where the list alone places it). A hizb's
// opening is labelled with its number (and its juz where one opens), its
// quarters "ربع", "نصف" and "ثلاثة أرباع" with the hizb; an eighth is the
// plain rosette, as the print draws it; a ۞ that opens no thumn stands
// without a label.
class MushafDivisions {
public:
    enum class Kind { juz, hizb, quarter, eighth, unknown };
    struct Mark {
        Kind kind = Kind::unknown;
        QStringList label;  // words of the margin label, read top to bottom; empty when unknown or an eighth
        int thumn = 0;      // the thumn it opens; 0 for a mark that opens none
    };

    MushafDivisions(const std::vector<SourceAyah>& ayahs, const QuranDivisions& places);

    // The mark at word `word` (from 1) of the ayah; none where no division starts.
    const Mark* at(int surah, int ayah, int word) const;
    int juzOf(int surah, int ayah) const { return m_juz.value(key(surah, ayah, 0)); }
    int count(Kind kind) const;

private:
    static quint64 key(int surah, int ayah, int word) {
        return quint64(surah) << 32 | quint64(ayah) << 12 | quint64(word);
    }
    QHash<quint64, Mark> m_marks;
    QHash<quint64, int> m_juz;
};

// The furniture of one page, by colour role: running heads, the page
// number and the sajda overlines in the text colour (ink of no word); the
// surah headers' bands and cartouches, the margin marks and the opening
// pages' ornament in green and gold; the labels on gold in the ink colour.
// Each piece is its own <path>, so shapes lying over one another never
// cancel under the even-odd rule of the ornament layers.
struct PageFurniture {
    QByteArray green;
    QByteArray gold;
    QByteArray ink;
    QByteArray text;                 // path data
    std::vector<QRectF> textBounds;  // of the text contours as written
    std::vector<QPointF> textStarts;
    // Where each margin mark that stands for a division or a prostration
    // lies on the page, for the reader to open its card from.
    struct Medallion {
        QRectF box;
        int surah = 0;
        int ayah = 0;
        int thumn = 0;  // 0 for a prostration's mark
    };
    std::vector<Medallion> medallions;
    int marginMarks = 0;  // division marks, labelled or not
    int labelledMarks = 0;
    int eighthMarks = 0;  // the plain rosettes of the eighths
    int sajdas = 0;
};

PageFurniture pageFurniture(const MushafSetter& setter, const MushafDivisions& divisions, const SetPage& page);

// Sizes the furniture is drawn at, in page units of a body page.
namespace MushafFurniture {
inline constexpr int headEm = 72;           // running heads and the page number
inline constexpr double headBaseline = 78;  // from the top of the page
inline constexpr double numberBaseline = 5482;
inline constexpr double marginMarkWidth = 140;
inline constexpr double rosetteRadius = 40;  // an unlabelled mark
inline constexpr double markClearance = 14;  // between a mark and its line's ink
inline constexpr double markEdge = 4;        // between a mark and the paper's edge
}  // namespace MushafFurniture
