#include "tools/mushaf_pages/mushaf_setter.h"

#include "tools/mushaf_pages/mushaf_print_layout.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr QChar kNoBreakSpace(0x00A0);
constexpr QChar kRightToLeftMark(0x200F);
constexpr QChar kTatweel(0x0640);
constexpr QChar kDivisionSign(0x06DE);

// Body drawings are 3904 × 5504 units, the two opening pages 4800 × 7020;
// the print's line pitch is 353 units.
constexpr double kBodyWidth = 3904;
constexpr double kBodyHeight = 5504;
constexpr double kOpeningWidth = 4800;
constexpr double kOpeningHeight = 7020;
constexpr double kPitch = 353;
constexpr double kSideMargin = 150;
// One size for the whole book. With the print's breaks the lines differ
// widely in length in this face (at any size the longest is nearly twice
// the shortest), so no size brings them all to the measure: this one puts
// the median line near nine tenths of it, condenses the longest a little
// (never past minCondensed) and leaves the rest to spaces and kashida.
constexpr int kBodyEm = 191;
// The opening pages are set larger inside their ornamented field.
constexpr int kOpeningEm = 180;
constexpr double kOpeningPitch = 430;
constexpr double kOpeningTextWidth = 2900;
// Where the baseline sits inside a line's band.
constexpr double kBaselineAt = 0.62;

int toInt(const QJsonValue& v, int record, const char* key) {
    if (!v.isDouble())
        throw MushafSettingError(QStringLiteral("ayah record %1: \"%2\" is not a number").arg(record).arg(key));
    return v.toInt();
}

bool isArabicLetter(char16_t c) { return (c >= 0x0620 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3); }

// Letters that join only to the letter before them: no tatweel after them.
bool joinsOnlyBefore(char16_t c) {
    static const std::set<char16_t> letters{0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0627, 0x0629, 0x062F,
                                            0x0630, 0x0631, 0x0632, 0x0648, 0x0671, 0x0672, 0x0673, 0x0675,
                                            0x0676, 0x0677, 0x06C0, 0x06CD, 0x06CF, 0x06D2, 0x06D3};
    return letters.count(c) > 0 || (c >= 0x0688 && c <= 0x0699) || (c >= 0x06C3 && c <= 0x06CB);
}

bool isAlef(char16_t c) {
    return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627 || (c >= 0x0671 && c <= 0x0673);
}

}  // namespace

QList<int> kashidaPoints(const QString& word) {
    QString letters;
    int last = -1;
    for (int i = 0; i < word.size(); ++i)
        if (isArabicLetter(word[i].unicode()) && word[i] != kTatweel) {
            letters.append(word[i]);
            last = i;
        }
    // A word of one letter has no joint to draw out; the name of God is one
    // ligature of the face, and stretching it breaks it.
    if (letters.size() < 2 || letters.contains(QStringLiteral("\u0644\u0644\u0647"))) return {};
    // Letters the face draws stacked on or curled under the letter before:
    // a tatweel there would pull the pair apart.
    static const std::set<char16_t> stacked{0x062C, 0x062D, 0x062E, 0x0645, 0x0649, 0x064A, 0x06CC, 0x06D2};
    static const std::set<char16_t> seenSad{0x0633, 0x0634, 0x0635, 0x0636};
    // Best after a seen or a sad, then into the word's last letter, then
    // into the last letter of a joined part inside the word (before an
    // alef, a dal, a ra or a waw), where the pen also draws the stroke out;
    // last any other joint, for the lines that need more words drawn out
    // than those give.
    QList<int> best, final, inner, other;
    for (int i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (!isArabicLetter(c) || c == kTatweel.unicode() || joinsOnlyBefore(c)) continue;
        int j = i + 1;
        while (j < word.size() && word[j].category() == QChar::Mark_NonSpacing) ++j;
        if (j >= word.size()) continue;
        const char16_t n = word[j].unicode();
        if (!isArabicLetter(n) || n == kTatweel.unicode() || n == 0x0621 || stacked.count(n)) continue;
        if (c == 0x0644 && isAlef(n)) continue;  // lam-alef is one glyph
        if (seenSad.count(c))
            best.append(j);
        else if (j == last)
            final.append(j);
        else if (joinsOnlyBefore(n))
            inner.append(j);
        else
            other.append(j);
    }
    return best + final + inner + other;
}

QString withKashida(const QString& word, int count, int point) {
    const QList<int> points = kashidaPoints(word);
    if (point < 0 || point >= points.size() || count <= 0) return word;
    QString out = word;
    out.insert(points[point], QString(count, kTatweel));
    return out;
}

std::vector<SourceAyah> readQalunAyahs(const QString& jsonPath) {
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) throw MushafSettingError(QStringLiteral("cannot read ") + jsonPath);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isArray())
        throw MushafSettingError(jsonPath + QStringLiteral(": not a JSON array (") + error.errorString() + ')');
    const QJsonArray array = doc.array();
    std::vector<SourceAyah> out;
    out.reserve(array.size());
    static const QRegularExpression pages(QStringLiteral("^([0-9]+)(?:-([0-9]+))?\\z"));
    static const QRegularExpression digits(QStringLiteral("^[\u0660-\u0669]+\\z"));
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject o = array[i].toObject();
        SourceAyah a;
        a.surah = toInt(o.value("sura_no"), i, "sura_no");
        a.ayah = toInt(o.value("aya_no"), i, "aya_no");
        a.lineStart = toInt(o.value("line_start"), i, "line_start");
        a.lineEnd = toInt(o.value("line_end"), i, "line_end");
        a.surahName = o.value("sura_name_ar").toString();
        a.juz = toInt(o.value("jozz"), i, "jozz");
        const auto m = pages.match(o.value("page").toString());
        if (!m.hasMatch()) throw MushafSettingError(QStringLiteral("ayah record %1: page is not a page").arg(i));
        a.firstPage = m.captured(1).toInt();
        a.lastPage = m.captured(2).isEmpty() ? a.firstPage : m.captured(2).toInt();
        QString text = o.value("aya_text").toString();
        text.remove(kRightToLeftMark);
        const int cut = text.lastIndexOf(kNoBreakSpace);
        if (cut < 0) throw MushafSettingError(QStringLiteral("ayah %1:%2 has no number").arg(a.surah).arg(a.ayah));
        a.number = text.mid(cut + 1).trimmed();
        if (!digits.match(a.number).hasMatch())
            throw MushafSettingError(
                QStringLiteral("ayah %1:%2 ends in \"%3\", not a number").arg(a.surah).arg(a.ayah).arg(a.number));
        a.words = text.left(cut).split(QChar(' '), Qt::SkipEmptyParts);
        if (a.words.isEmpty())
            throw MushafSettingError(QStringLiteral("ayah %1:%2 has no words").arg(a.surah).arg(a.ayah));
        out.push_back(std::move(a));
    }
    return out;
}

MushafSetter::MushafSetter(const QString& fontPath, std::vector<SourceAyah> ayahs, const MushafPrintLayout& layout,
                           const QString& numberFontPath)
    : m_ayahs(std::move(ayahs)), m_layout(std::make_unique<MushafPrintLayout>(layout)) {
    if (m_ayahs.empty()) throw MushafSettingError(QStringLiteral("no ayahs to set"));
    m_alignment = std::make_unique<MushafPrintAlignment>(*m_layout, m_ayahs);
    const int id = QFontDatabase::addApplicationFont(fontPath);
    m_family = QFontDatabase::applicationFontFamilies(id).value(0);
    if (id < 0 || m_family.isEmpty()) throw MushafSettingError(QStringLiteral("cannot read the font ") + fontPath);
    const int numbers = QFontDatabase::addApplicationFont(numberFontPath);
    m_numberFamily = QFontDatabase::applicationFontFamilies(numbers).value(0);
    if (numbers < 0 || m_numberFamily.isEmpty())
        throw MushafSettingError(QStringLiteral("cannot read the font ") + numberFontPath);
    makeFace(m_body, m_family, kBodyEm);
    makeFace(m_opening, m_family, kOpeningEm);
    placeLines();
}

MushafSetter::~MushafSetter() = default;

void MushafSetter::makeFace(Face& face, const QString& family, int em) const {
    face.font = QFont(family);
    face.font.setPixelSize(em);
    face.font.setHintingPreference(QFont::PreferNoHinting);
    face.font.setStyleStrategy(QFont::NoFontMerging);
    face.raw = QRawFont::fromFont(face.font);
    if (!face.raw.isValid() || face.raw.familyName() != family)
        throw MushafSettingError(QStringLiteral("the font ") + family + QStringLiteral(" does not load"));
    face.space = shape(face, QStringLiteral(" ")).advance;
    const Shaped& tatweel = shape(face, QString(kTatweel));
    face.tatweel = tatweel.advance;
    face.tatweelGlyph = tatweel.glyphs.empty() ? 0 : tatweel.glyphs.front().glyph;
}

const MushafSetter::Face& MushafSetter::labelFace(const QString& family, int em) const {
    auto& face = m_labelFaces[{family, em}];
    if (!face) {
        face = std::make_unique<Face>();
        makeFace(*face, family, em);
    }
    return *face;
}

MushafSetter::Label MushafSetter::label(const QString& text, int em) const {
    static const QRegularExpression number(QStringLiteral("^[\\x{0660}-\\x{0669}]+\\z"));
    const Face& face = labelFace(number.match(text).hasMatch() ? m_numberFamily : m_family, em);
    const Shaped& shaped = shape(face, text);
    Label out;
    out.advance = shaped.advance;
    for (const PlacedGlyph& g : shaped.glyphs) {
        auto found = face.paths.constFind(g.glyph);
        if (found == face.paths.constEnd()) found = face.paths.insert(g.glyph, face.raw.pathForGlyph(g.glyph));
        out.outlines.push_back(found->translated(g.origin - QPointF(shaped.advance, 0)));
    }
    return out;
}

MushafSetter::Geometry MushafSetter::geometryOf(int page) const {
    Geometry g;
    if (page <= 2) {
        g.size = {kOpeningWidth, kOpeningHeight};
        g.pitch = kOpeningPitch;
        g.textFrame = QRectF((kOpeningWidth - kOpeningTextWidth) / 2, 0, kOpeningTextWidth, kOpeningHeight);
    } else {
        g.size = {kBodyWidth, kBodyHeight};
        g.pitch = kPitch;
        g.textFrame = QRectF(kSideMargin, 0, kBodyWidth - 2 * kSideMargin, kBodyHeight);
    }
    const int lines = lineCountOf(page);
    g.firstTop = (g.size.height() - lines * g.pitch) / 2;
    g.textFrame.setTop(g.firstTop);
    g.textFrame.setHeight(lines * g.pitch);
    return g;
}

const MushafSetter::Shaped& MushafSetter::shape(const Face& face, const QString& text) const {
    auto found = face.shaped.find(text);
    if (found != face.shaped.end()) return found->second;
    // The book's face draws the division sign as a plain asterisk: the
    // sign comes from the face for numbers and signs, one space before the
    // word it stands at, which the book's face shapes.
    if (text.startsWith(kDivisionSign) && face.font.family() == m_family) {
        const Face& signs = labelFace(m_numberFamily, face.font.pixelSize());
        const Shaped& sign = shape(signs, QString(kDivisionSign));
        int from = 1;
        while (from < text.size() && text[from].isSpace()) ++from;
        const Shaped& word = shape(face, text.mid(from));
        Shaped joined = word;
        const double at = word.advance + face.space;
        for (PlacedGlyph g : sign.glyphs) {
            g.origin.rx() += at;
            g.signFace = true;
            joined.glyphs.push_back(g);
        }
        joined.advance = at + sign.advance;
        joined.inkRight = at + sign.inkRight;
        return face.shaped.emplace(text, std::move(joined)).first->second;
    }
    QTextLayout layout(text, face.font);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    layout.endLayout();
    Shaped shaped;
    shaped.advance = line.naturalTextWidth();
    const double left = line.naturalTextRect().left();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.rawFont().familyName() != face.raw.familyName())
            throw MushafSettingError(QStringLiteral("the font has no glyph for part of \"%1\"").arg(text));
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (int i = 0; i < indexes.size(); ++i) {
            if (indexes[i] == 0)
                throw MushafSettingError(QStringLiteral("the font has no glyph for part of \"%1\"").arg(text));
            shaped.glyphs.push_back({indexes[i], QPointF(positions[i].x() - left, positions[i].y() - line.ascent())});
        }
    }
    // Some words come with empty advance (a sign the face spaces as if it
    // stood apart); a word's box keeps only a normal bearing beyond its ink,
    // so no line shows a gap or an indent the spacing did not choose.
    double inkLeft = std::numeric_limits<double>::infinity(), inkRight = -inkLeft;
    for (const PlacedGlyph& g : shaped.glyphs) {
        const QRectF box = face.raw.boundingRect(g.glyph);
        if (box.isEmpty()) continue;
        inkLeft = std::min(inkLeft, g.origin.x() + box.left());
        inkRight = std::max(inkRight, g.origin.x() + box.right());
    }
    if (inkLeft <= inkRight) {
        const double bearing = maxBearingEm * face.font.pixelSize();
        if (shaped.advance - inkRight > bearing) shaped.advance = inkRight + bearing;
        if (inkLeft > bearing) {
            const double cut = inkLeft - bearing;
            for (PlacedGlyph& g : shaped.glyphs) g.origin.rx() -= cut;
            shaped.advance -= cut;
            inkLeft -= cut;
            inkRight -= cut;
        }
        shaped.inkLeft = inkLeft;
        shaped.inkRight = inkRight;
    }
    return face.shaped.emplace(text, std::move(shaped)).first->second;
}

bool MushafSetter::drawsLongerJoint(const Face& face, const QString& word, int count, int point) const {
    const Shaped& plain = shape(face, word);
    const Shaped& drawn = shape(face, withKashida(word, count, point));
    // Every letter keeps a glyph of its own: a ligature the tatweel split
    // would come back as more glyphs than the tatweels add.
    if (drawn.glyphs.size() != plain.glyphs.size() + size_t(count)) return false;
    // The joint opens by the tatweels and no more: letters the face draws
    // stacked or overlapping would come apart wider, a form that cannot
    // take the stroke narrower.
    const double grown = drawn.advance - plain.advance;
    if (grown < 0.8 * count * face.tatweel || grown > 1.1 * count * face.tatweel) return false;
    // The marks and letters stand at the heights they had: one left over
    // a joint would float.
    std::vector<double> heights, drawnHeights;
    for (const PlacedGlyph& g : plain.glyphs) heights.push_back(g.origin.y());
    for (const PlacedGlyph& g : drawn.glyphs)
        if (g.glyph != face.tatweelGlyph) drawnHeights.push_back(g.origin.y());
    if (drawnHeights.size() != heights.size()) return false;
    const double tolerance = 0.05 * face.font.pixelSize();
    for (size_t i = 0; i < heights.size(); ++i)
        if (std::abs(heights[i] - drawnHeights[i]) > tolerance) return false;
    return true;
}

QString MushafSetter::textOf(const Piece& piece) const {
    const SourceAyah& a = m_ayahs[piece.ayahIndex];
    return piece.word == 0 ? a.number : a.words[piece.word - 1];
}

void MushafSetter::placeLines() {
    const MushafPrintLayout& layout = *m_layout;
    const MushafPrintAlignment& align = *m_alignment;
    // The text in reading order: each ayah's words, then its mark.
    std::vector<Piece> sequence;
    std::vector<int> offset(m_ayahs.size());
    for (size_t i = 0; i < m_ayahs.size(); ++i) {
        offset[i] = int(sequence.size());
        for (int w = 1; w <= m_ayahs[i].words.size(); ++w) sequence.push_back({int(i), w});
        sequence.push_back({int(i), 0});
    }
    const int lineCount = int(layout.lineStarts.size());
    auto lineEnd = [&](int k) { return k + 1 < lineCount ? layout.lineStarts[k + 1] : align.layoutWordCount(); };
    // Where each text line of the layout starts in the sequence.
    std::vector<int> at(lineCount + 1, int(sequence.size()));
    for (int k = 0; k < lineCount; ++k) {
        const auto start = align.startAt(layout.lineStarts[k]);
        if (!start.placeable)
            throw MushafSettingError(
                QStringLiteral("layout line %1 starts inside a word of %2:%3 that the text writes whole")
                    .arg(k + 1)
                    .arg(m_ayahs[start.ayahIndex].surah)
                    .arg(m_ayahs[start.ayahIndex].ayah));
        if (start.basmala) {
            // A basmala the layout counts as a line of its own.
            if (!align.startAt(lineEnd(k) - 1).basmala)
                throw MushafSettingError(
                    QStringLiteral("layout line %1 runs from the basmala into the text").arg(k + 1));
            at[k] = -1;
            continue;
        }
        at[k] = offset[start.ayahIndex] + start.word - 1;
    }
    for (int k = lineCount - 1; k >= 0; --k)
        if (at[k] < 0) at[k] = at[k + 1];

    std::map<int, int> surahAt;  // layout word → surah
    for (size_t s = 0; s < layout.surahStarts.size(); ++s) surahAt[layout.surahStarts[s]] = int(s) + 1;
    m_pageCount = int(layout.pageStarts.size());
    int k = 0;
    for (int page = 1; page <= m_pageCount; ++page) {
        const int pageEnd = page < m_pageCount ? layout.pageStarts[page] : align.layoutWordCount();
        if (k >= lineCount || layout.lineStarts[k] != layout.pageStarts[page - 1])
            throw MushafSettingError(QStringLiteral("page %1 does not start on a line of the layout").arg(page));
        int line = 0;
        for (; k < lineCount && layout.lineStarts[k] < pageEnd; ++k) {
            const auto start = align.startAt(layout.lineStarts[k]);
            const auto opens = surahAt.find(layout.lineStarts[k]);
            if (opens != surahAt.end()) {
                // A surah opens with its name and, but for the ninth, the
                // basmala; the first surah's basmala is a line of the layout.
                m_headings[{page, ++line}] = {SetLineKind::surahHeader, opens->second};
                if (opens->second != 9 && !start.basmala)
                    m_headings[{page, ++line}] = {SetLineKind::basmala, opens->second};
            }
            if (start.basmala) {
                m_headings[{page, ++line}] = {SetLineKind::basmala, m_ayahs[start.ayahIndex].surah};
                continue;
            }
            auto& pieces = m_lines[{page, ++line}];
            pieces.assign(sequence.begin() + at[k], sequence.begin() + at[k + 1]);
            if (pieces.empty())
                throw MushafSettingError(QStringLiteral("page %1 line %2 has no words").arg(page).arg(line));
        }
        if (line != lineCountOf(page))
            throw MushafSettingError(
                QStringLiteral("page %1 has %2 lines, not %3").arg(page).arg(line).arg(lineCountOf(page)));
    }
    if (k != lineCount) throw MushafSettingError(QStringLiteral("the layout has lines after its last page"));
    for (const auto& a : m_ayahs)
        if (a.lastPage > m_pageCount) throw MushafSettingError(QStringLiteral("the text has pages the layout lacks"));
}

SetItem MushafSetter::placeItem(const Face& face, const Piece& piece, double right, double baseline, int kashidas,
                                int kashidaAt, double scaleX) const {
    const SourceAyah& a = m_ayahs[piece.ayahIndex];
    SetItem item;
    item.kind = piece.word == 0 ? SetItemKind::mark : SetItemKind::word;
    item.surah = a.surah;
    item.ayah = a.ayah;
    item.word = piece.word;
    item.text = textOf(piece);
    item.kashidas = kashidas;
    item.kashidaAt = kashidas ? kashidaAt : 0;
    const Shaped& shaped = shape(face, kashidas ? withKashida(item.text, kashidas, kashidaAt) : item.text);
    item.right = right;
    item.left = right - scaleX * shaped.advance;
    item.inkLeft = item.left + scaleX * shaped.inkLeft;
    item.inkRight = item.left + scaleX * shaped.inkRight;
    for (const auto& g : shaped.glyphs)
        item.glyphs.push_back(
            {g.glyph, QPointF(item.left + scaleX * g.origin.x(), baseline + g.origin.y()), scaleX, g.signFace});
    return item;
}

SetPage MushafSetter::page(int pageNumber) const {
    if (pageNumber < 1 || pageNumber > m_pageCount)
        throw MushafSettingError(QStringLiteral("no page %1").arg(pageNumber));
    const Geometry g = geometryOf(pageNumber);
    const Face& face = faceOf(pageNumber);
    SetPage page;
    page.page = pageNumber;
    page.size = g.size;
    page.textFrame = g.textFrame;
    page.normalSpace = face.space;
    page.em = face.font.pixelSize();
    for (int l = 1; l <= lineCountOf(pageNumber); ++l) {
        SetLine line;
        line.number = l;
        line.top = g.firstTop + (l - 1) * g.pitch;
        line.bottom = line.top + g.pitch;
        line.baseline = line.top + kBaselineAt * g.pitch;
        const auto heading = m_headings.find({pageNumber, l});
        if (heading != m_headings.end()) {
            line.kind = heading->second.first;
            const int surah = heading->second.second;
            SetItem item;
            item.surah = surah;
            if (line.kind == SetLineKind::surahHeader) {
                item.kind = SetItemKind::surahName;
                const auto a =
                    std::find_if(m_ayahs.begin(), m_ayahs.end(), [&](const SourceAyah& x) { return x.surah == surah; });
                item.text = QStringLiteral("سورة ") + a->surahName;  // «سورة …»
            } else {
                item.kind = SetItemKind::basmala;
                // The basmala as the text itself spells it where it stands
                // inside an ayah.
                const auto a = std::find_if(m_ayahs.begin(), m_ayahs.end(),
                                            [](const SourceAyah& x) { return x.surah == 27 && x.ayah == 30; });
                if (a == m_ayahs.end() || a->words.size() < 4)
                    throw MushafSettingError(QStringLiteral("the text has no basmala to set"));
                item.text = a->words.mid(a->words.size() - 4).join(QChar(' '));
            }
            const Shaped& shaped = shape(face, item.text);
            item.left = g.textFrame.center().x() - shaped.advance / 2;
            item.right = item.left + shaped.advance;
            item.inkLeft = item.left + shaped.inkLeft;
            item.inkRight = item.left + shaped.inkRight;
            for (const auto& gl : shaped.glyphs)
                item.glyphs.push_back({gl.glyph, gl.origin + QPointF(item.left, line.baseline)});
            line.items.push_back(std::move(item));
            page.lines.push_back(std::move(line));
            continue;
        }
        const std::vector<Piece>& pieces = m_lines.at({pageNumber, l});
        const int n = int(pieces.size());
        std::vector<double> widths(n);
        std::vector<int> kashidas(n, 0);
        std::vector<int> kashidaAt(n, 0);  // which of the word's kashida points
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += widths[i] = shape(face, textOf(pieces[i])).advance;
        const int gaps = n - 1;
        const Piece& lastPiece = pieces.back();
        line.surahEnd = lastPiece.word == 0 &&
                        (lastPiece.ayahIndex + 1 == int(m_ayahs.size()) || m_ayahs[lastPiece.ayahIndex + 1].ayah == 1);
        line.natural = sum + gaps * face.space;
        const double spaceRoom = gaps * (spaceBoundFactor - 1) * face.space;
        // The last line of a surah that spaces alone cannot fill stands
        // centred at its natural width, as the print leaves it.
        const bool shortEnd = line.surahEnd && g.textFrame.width() - line.natural > spaceRoom;
        // The opening's lines differ too much in length for one measure
        // (from little over half its field to all of it): each keeps its
        // own, at its spaces' bound, centred in the ornamented field.
        double width = g.textFrame.width();
        if (pageNumber <= 2 && !shortEnd) width = std::min(width, line.natural + spaceRoom);
        line.left = g.textFrame.center().x() - width / 2;
        line.right = line.left + width;
        if (!shortEnd && width - line.natural > spaceRoom) {
            // What spaces within their bound do not carry goes into kashidas,
            // a tatweel a round on each word that takes one, longest words
            // first, so that a loose line is drawn out over its words and
            // not on one, until the spaces come down to their bound.
            // Tatweels come whole, so the last one may take the spaces under
            // it, never under what the narrowest kashida leaves. A word
            // takes its stroke at the best of its points that the face draws
            // as a longer joint; a longer stroke it does not draw so is
            // passed over.
            std::vector<int> candidates;
            for (int i = 0; i < n; ++i) {
                if (pieces[i].word == 0) continue;
                const QString text = textOf(pieces[i]);
                const int points = int(kashidaPoints(text).size());
                int at = 0;
                while (at < points && !drawsLongerJoint(face, text, 1, at)) ++at;
                if (at == points) continue;
                kashidaAt[i] = at;
                candidates.push_back(i);
            }
            std::stable_sort(candidates.begin(), candidates.end(), [&](int x, int y) { return widths[x] > widths[y]; });
            const double target = width - gaps * spaceBoundFactor * face.space;
            const double budget = width - gaps * kashidaSpaceFactor * face.space;
            const auto drawOut = [&](int firstRound, int lastRound) {
                for (int round = firstRound; round <= lastRound && sum < target; ++round)
                    for (int i : candidates) {
                        if (sum >= target) break;
                        if (kashidas[i] != round - 1) continue;
                        const QString text = textOf(pieces[i]);
                        if (!drawsLongerJoint(face, text, round, kashidaAt[i])) continue;
                        const double stretched = shape(face, withKashida(text, round, kashidaAt[i])).advance;
                        if (sum + stretched - widths[i] > budget) continue;
                        sum += stretched - widths[i];
                        widths[i] = stretched;
                        kashidas[i] = round;
                    }
            };
            drawOut(1, maxKashidaPerWord);
            // A line that would still stand with holes between its words
            // (a few short words over the whole measure, as on the last
            // pages) draws them out further, as the print does there, by
            // the same rounds and checks.
            if (gaps > 0 && (width - sum) / gaps > looseSpaceFactor * face.space)
                drawOut(maxKashidaPerWord + 1, maxLooseKashidaPerWord);
        }
        const double tightest = width - gaps * minSpaceFactor * face.space;
        if (sum > tightest) {
            // Too long for the measure even at the narrowest spaces: the
            // words are drawn that much narrower.
            line.condensed = tightest / sum;
            line.space = minSpaceFactor * face.space;
            line.justified = true;
        } else if (shortEnd) {
            line.justified = false;
            line.space = face.space;
        } else {
            // Spaces take what kashida could not; a line of one word, or of
            // a few that would stand torn apart, stands centred instead.
            line.space = gaps > 0 ? (width - sum) / gaps : 0;
            line.justified = gaps > 0 && line.space <= maxSpaceFactor * face.space;
            if (!line.justified) {
                // Centred as it stands, like a surah's short last line.
                std::fill(kashidas.begin(), kashidas.end(), 0);
                sum = line.natural - gaps * face.space;
                line.space = face.space;
            }
        }
        double x = line.justified ? line.right : g.textFrame.center().x() + (sum + gaps * line.space) / 2;
        for (int i = 0; i < n; ++i) {
            line.items.push_back(
                placeItem(face, pieces[i], x, line.baseline, kashidas[i], kashidaAt[i], line.condensed));
            x = line.items.back().left - line.space;
        }
        page.lines.push_back(std::move(line));
    }
    return page;
}

QPainterPath MushafSetter::glyphPath(int page, const PlacedGlyph& glyph) const {
    if (!glyph.signFace) return glyphPath(page, glyph.glyph);
    const Face& face = labelFace(m_numberFamily, faceOf(page).font.pixelSize());
    auto found = face.paths.constFind(glyph.glyph);
    if (found != face.paths.constEnd()) return *found;
    return *face.paths.insert(glyph.glyph, face.raw.pathForGlyph(glyph.glyph));
}

QPainterPath MushafSetter::glyphPath(int page, quint32 glyph) const {
    const Face& face = faceOf(page);
    auto found = face.paths.constFind(glyph);
    if (found != face.paths.constEnd()) return *found;
    return *face.paths.insert(glyph, face.raw.pathForGlyph(glyph));
}
