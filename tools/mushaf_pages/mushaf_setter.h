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
#include <memory>
#include <stdexcept>
#include <unordered_map>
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
    int juz = 0;        // the juz the text puts it in
};

// Reads the text's JSON array. Throws MushafSettingError naming the record.
std::vector<SourceAyah> readQalunAyahs(const QString& jsonPath);

// A glyph of the font with the origin of its outline in page units.
struct PlacedGlyph {
    quint32 glyph = 0;
    QPointF origin;
    double scaleX = 1;      // below 1 on a line condensed to fit
    bool signFace = false;  // a glyph of the face for numbers and signs, not the book's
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
    int kashidaAt = 0;  // at which of the word's kashida points (see kashidaPoints)
    double left = 0;    // advance box on the line, page units
    double right = 0;
    double inkLeft = 0;  // where its outlines reach on the line
    double inkRight = 0;
    std::vector<PlacedGlyph> glyphs;
};

enum class SetLineKind { text, surahHeader, basmala };

struct SetLine {
    int number = 0;  // 1-based line of the print
    SetLineKind kind = SetLineKind::text;
    double top = 0;  // the line's band, page units
    double bottom = 0;
    double baseline = 0;
    double space = 0;            // the width given to each space of a text line
    bool justified = false;      // filling its measure; else centred
    double left = 0, right = 0;  // the measure of a text line: the text width but on the opening pages
    bool surahEnd = false;       // the last line of a surah
    double natural = 0;          // the text line's width at normal spaces, unstretched
    double condensed = 1;        // the width its words are drawn at, below 1 only where they fit no other way
    std::vector<SetItem> items;  // in reading order (right to left)
};

struct SetPage {
    int page = 0;
    QSizeF size;       // the drawing's view box
    QRectF textFrame;  // where lines are justified to
    double normalSpace = 0;
    double em = 0;  // the body size the page is set in
    std::vector<SetLine> lines;
};

struct MushafPrintLayout;
class MushafPrintAlignment;

// Sets the pages of the print from the text: every line with the words the
// print has on it, justified to the text width by spaces within bounds
// first and then by kashida spread over the line's words, longest first.
class MushafSetter {
public:
    // Throws MushafSettingError when the font cannot be read or the text
    // cannot be set on the layout's lines.
    MushafSetter(const QString& fontPath, std::vector<SourceAyah> ayahs, const MushafPrintLayout& layout,
                 const QString& numberFontPath);
    ~MushafSetter();

    int pageCount() const { return m_pageCount; }
    const std::vector<SourceAyah>& ayahs() const { return m_ayahs; }
    SetPage page(int page) const;
    // The outline of a glyph at the size the page is set in, origin at 0,0.
    QPainterPath glyphPath(int page, quint32 glyph) const;
    // The same for a placed glyph, in the face it was shaped in.
    QPainterPath glyphPath(int page, const PlacedGlyph& glyph) const;

    // A short text of the page's furniture (a running head, a page number,
    // a margin label) shaped at `em`: words in the book's face, a number
    // alone in the face for numbers, whose digits stand bare where the
    // book's face rings every number as an ayah's end.
    struct Label {
        double advance = 0;
        std::vector<QPainterPath> outlines;  // placed with the right end of the baseline at 0,0
    };
    Label label(const QString& text, int em) const;

    const MushafPrintLayout& layout() const { return *m_layout; }
    const MushafPrintAlignment& alignment() const { return *m_alignment; }

    // Spaces of a justified line, in normal spaces: never under the
    // narrowest; widened up to the bound before kashida, and past it only
    // for what kashida cannot take, never past the widest.
    static constexpr double minSpaceFactor = 0.8;
    static constexpr double spaceBoundFactor = 1.5;
    // The narrowest kashida leaves the spaces of a line it stretches.
    static constexpr double kashidaSpaceFactor = 1.3;
    static constexpr double maxSpaceFactor = 12.0;
    // Tatweels on one word: about one and a half ems, the longest stroke the
    // print draws on a loose line.
    static constexpr int maxKashidaPerWord = 5;
    // A line whose spaces would still stand wider than this after those
    // strokes is loose: its words take longer ones, up to the second bound
    // a word (about three and a half ems).
    static constexpr double looseSpaceFactor = 2.0;
    static constexpr int maxLooseKashidaPerWord = 11;
    // The narrowest a line's words may be drawn to fit the measure, where
    // spaces at their narrowest do not make room enough.
    static constexpr double minCondensed = 0.78;
    // Empty advance a word may keep at either side, in ems.
    static constexpr double maxBearingEm = 0.06;

private:
    struct Shaped {
        double advance = 0;
        double inkLeft = 0, inkRight = 0;
        std::vector<PlacedGlyph> glyphs;  // origins relative to the left end of the baseline
    };
    struct Face {
        QFont font;
        QRawFont raw;
        double space = 0;
        double tatweel = 0;
        quint32 tatweelGlyph = 0;
        // Node-based: shape() hands out references into it that callers
        // hold across further shaping, which a growing QHash would move.
        mutable std::unordered_map<QString, Shaped> shaped;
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
    const Face& labelFace(const QString& family, int em) const;
    void makeFace(Face& face, const QString& family, int em) const;
    Geometry geometryOf(int page) const;
    int lineCountOf(int page) const { return page <= 2 ? 8 : 15; }
    const Shaped& shape(const Face& face, const QString& text) const;
    // Whether `count` tatweels at the word's kashida point `point` draw as
    // a longer joint: the same letters and marks, only drawn apart.
    bool drawsLongerJoint(const Face& face, const QString& word, int count, int point) const;
    QString textOf(const Piece& piece) const;
    void placeLines();
    SetItem placeItem(const Face& face, const Piece& piece, double right, double baseline, int kashidas, int kashidaAt,
                      double scaleX = 1) const;

    std::vector<SourceAyah> m_ayahs;
    std::unique_ptr<const MushafPrintLayout> m_layout;
    std::unique_ptr<const MushafPrintAlignment> m_alignment;
    int m_pageCount = 0;
    QString m_family;
    QString m_numberFamily;
    Face m_body;
    Face m_opening;
    mutable std::map<std::pair<QString, int>, std::unique_ptr<Face>> m_labelFaces;
    // (page, line) → the pieces of the text line in reading order
    std::map<std::pair<int, int>, std::vector<Piece>> m_lines;
    // (page, line) → the surah whose header or basmala stands there
    std::map<std::pair<int, int>, std::pair<SetLineKind, int>> m_headings;
};

// Kashida points of a word: the indexes before which a tatweel may go,
// best first: after a letter of the seen and sad families, then into the
// word's last letter, then before a letter that joins nothing after it,
// then any other joint. None across lam-alef or in the name of God, and none
// into the letters the face draws stacked on the one before.
QList<int> kashidaPoints(const QString& word);
// The word with `count` tatweels at its kashida point `point` (0 the best);
// the word as it is when it has no such point.
QString withKashida(const QString& word, int count, int point = 0);
