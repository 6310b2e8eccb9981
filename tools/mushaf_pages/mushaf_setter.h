#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <map>
#include <stdexcept>
#include <vector>

// A setting that cannot be made or that fails its checks; the build stops on it.
class MushafSettingError : public std::runtime_error {
public:
    explicit MushafSettingError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// One ayah of the Qalun text with where the print puts it: the pages it
// runs over and its first and last line on them.
struct SourceAyah {
    int surah = 0;
    int ayah = 0;
    QString surahName;  // as the text names it, for the header
    int firstPage = 0;
    int lastPage = 0;
    int lineStart = 0;  // on firstPage
    int lineEnd = 0;    // on lastPage
    QStringList words;  // without the number that ends the ayah
    QString number;     // the ayah number in the text's own digits
};

// Reads the text's JSON array. Throws MushafSettingError naming the record.
std::vector<SourceAyah> readQalunAyahs(const QString& jsonPath);

// A glyph of the font with the origin of its outline in page units.
struct PlacedGlyph {
    quint32 glyph = 0;
    QPointF origin;
};

enum class SetItemKind { word, mark, surahName, basmala };

// A word, an ayah-end mark, or the words of a header or basmala line, with
// its glyphs where they are drawn.
struct SetItem {
    SetItemKind kind = SetItemKind::word;
    int surah = 0;
    int ayah = 0;
    int word = 0;       // position in the ayah from 1; 0 for everything else
    QString text;       // as the source writes it (no kashida)
    int kashidas = 0;   // tatweels inserted to justify the line
    double left = 0;    // advance box on the line, page units
    double right = 0;
    std::vector<PlacedGlyph> glyphs;
};

enum class SetLineKind { text, surahHeader, basmala };

struct SetLine {
    int number = 0;  // 1-based line of the print
    SetLineKind kind = SetLineKind::text;
    double top = 0;       // the line's band, page units
    double bottom = 0;
    double baseline = 0;
    double space = 0;     // the width given to each space of a text line
    bool justified = false;  // filling the text width; else centred
    std::vector<SetItem> items;  // in reading order (right to left)
};

struct SetPage {
    int page = 0;
    QSizeF size;       // the drawing's view box
    QRectF textFrame;  // where lines are justified to
    double normalSpace = 0;
    std::vector<SetLine> lines;
};

// Sets the pages of the print from the text: every ayah on the page and
// lines the data gives it, lines broken in balance inside each run of lines
// that ayahs share, and justified to the text width by widening spaces and
// by kashida.
class MushafSetter {
public:
    // Throws MushafSettingError when the font cannot be read or the text
    // cannot be set on its lines.
    MushafSetter(const QString& fontPath, std::vector<SourceAyah> ayahs);

    int pageCount() const { return m_pageCount; }
    const std::vector<SourceAyah>& ayahs() const { return m_ayahs; }
    SetPage page(int page) const;
    // The outline of a glyph at the size the page is set in, origin at 0,0.
    QPainterPath glyphPath(int page, quint32 glyph) const;

    // Widest space a justified line may have, in normal spaces.
    static constexpr double maxSpaceFactor = 3.0;

private:
    struct Shaped {
        double advance = 0;
        std::vector<PlacedGlyph> glyphs;  // origins relative to the left end of the baseline
    };
    struct Face {
        QFont font;
        QRawFont raw;
        double space = 0;
        double tatweel = 0;
        mutable QHash<QString, Shaped> shaped;
        mutable QHash<quint32, QPainterPath> paths;
    };
    struct Geometry {
        QSizeF size;
        QRectF textFrame;
        double firstTop = 0;
        double pitch = 0;
    };
    // Where a run of the text lies: its items with the lines they may go on.
    struct Piece {
        int ayahIndex = 0;
        int word = 0;  // 0 for the mark
    };

    const Face& faceOf(int page) const { return page <= 2 ? m_opening : m_body; }
    Geometry geometryOf(int page) const;
    int lineCountOf(int page) const { return page <= 2 ? 8 : 15; }
    const Shaped& shape(const Face& face, const QString& text) const;
    QString textOf(const Piece& piece) const;
    void breakLines();
    SetItem placeItem(const Face& face, const Piece& piece, double right, double baseline, int kashidas) const;

    std::vector<SourceAyah> m_ayahs;
    int m_pageCount = 0;
    Face m_body;
    Face m_opening;
    // (page, line) → the pieces of the text line in reading order
    std::map<std::pair<int, int>, std::vector<Piece>> m_lines;
    // (page, line) → the surah whose header or basmala stands there
    std::map<std::pair<int, int>, std::pair<SetLineKind, int>> m_headings;
};

// Kashida points of a word: the indexes before which a tatweel may go.
QList<int> kashidaPoints(const QString& word);
// The word with `count` tatweels spread over its last kashida point.
QString withKashida(const QString& word, int count);
