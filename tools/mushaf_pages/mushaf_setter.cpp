#include "tools/mushaf_pages/mushaf_setter.h"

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

// Body drawings are 3904 × 5504 units, the two opening pages 4800 × 7020;
// the print's line pitch is 353 units.
constexpr double kBodyWidth = 3904;
constexpr double kBodyHeight = 5504;
constexpr double kOpeningWidth = 4800;
constexpr double kOpeningHeight = 7020;
constexpr double kPitch = 353;
constexpr double kSideMargin = 150;
constexpr int kBodyEm = 158;
// The opening pages are set larger inside their ornamented field.
constexpr int kOpeningEm = 180;
constexpr double kOpeningPitch = 430;
constexpr double kOpeningTextWidth = 2900;
// Where the baseline sits inside a line's band.
constexpr double kBaselineAt = 0.62;
// Spaces may give up a quarter of their width to fit a line.
constexpr double kMinSpaceFactor = 0.5;
// Spaces are widened up to this before kashida takes the rest.
constexpr double kKashidaAfterSpaceFactor = 1.5;
constexpr int kMaxKashidaPerWord = 6;

int toInt(const QJsonValue& v, int record, const char* key) {
    if (!v.isDouble()) throw MushafSettingError(QStringLiteral("ayah record %1: \"%2\" is not a number").arg(record).arg(key));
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

bool isAlef(char16_t c) { return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627 || (c >= 0x0671 && c <= 0x0673); }

}  // namespace

QList<int> kashidaPoints(const QString& word) {
    QString letters;
    for (QChar c : word)
        if (isArabicLetter(c.unicode())) letters.append(c);
    // The name of God is one ligature of the font; stretching it breaks it.
    if (letters.contains(QStringLiteral("\u0644\u0644\u0647"))) return {};
    QList<int> points;
    for (int i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (!isArabicLetter(c) || joinsOnlyBefore(c)) continue;
        int j = i + 1;
        while (j < word.size() && word[j].category() == QChar::Mark_NonSpacing) ++j;
        if (j >= word.size() || !isArabicLetter(word[j].unicode()) || word[j].unicode() == 0x0621) continue;
        if (c == 0x0644 && isAlef(word[j].unicode())) continue;  // lam-alef is one glyph
        points.append(j);
    }
    return points;
}

QString withKashida(const QString& word, int count) {
    const QList<int> points = kashidaPoints(word);
    if (points.isEmpty() || count <= 0) return word;
    // A long stretch is shared by the word's last two joints, the last
    // taking the larger part.
    QString out = word;
    const int second = points.size() > 1 ? count / 2 : 0;
    out.insert(points.last(), QString(count - second, kTatweel));
    if (second) out.insert(points[points.size() - 2], QString(second, kTatweel));
    return out;
}

std::vector<SourceAyah> readQalunAyahs(const QString& jsonPath) {
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) throw MushafSettingError(QStringLiteral("cannot read ") + jsonPath);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isArray()) throw MushafSettingError(jsonPath + QStringLiteral(": not a JSON array (") + error.errorString() + ')');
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
            throw MushafSettingError(QStringLiteral("ayah %1:%2 ends in \"%3\", not a number").arg(a.surah).arg(a.ayah).arg(a.number));
        a.words = text.left(cut).split(QChar(' '), Qt::SkipEmptyParts);
        if (a.words.isEmpty()) throw MushafSettingError(QStringLiteral("ayah %1:%2 has no words").arg(a.surah).arg(a.ayah));
        out.push_back(std::move(a));
    }
    return out;
}

MushafSetter::MushafSetter(const QString& fontPath, std::vector<SourceAyah> ayahs) : m_ayahs(std::move(ayahs)) {
    if (m_ayahs.empty()) throw MushafSettingError(QStringLiteral("no ayahs to set"));
    const int id = QFontDatabase::addApplicationFont(fontPath);
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    if (id < 0 || family.isEmpty()) throw MushafSettingError(QStringLiteral("cannot read the font ") + fontPath);
    auto makeFace = [&](Face& face, int em) {
        face.font = QFont(family);
        face.font.setPixelSize(em);
        face.font.setHintingPreference(QFont::PreferNoHinting);
        face.font.setStyleStrategy(QFont::NoFontMerging);
        face.raw = QRawFont::fromFont(face.font);
        if (!face.raw.isValid() || face.raw.familyName() != family)
            throw MushafSettingError(QStringLiteral("the font ") + fontPath + QStringLiteral(" does not load"));
        face.space = shape(face, QStringLiteral(" ")).advance;
        face.tatweel = shape(face, QString(kTatweel)).advance;
    };
    makeFace(m_body, kBodyEm);
    makeFace(m_opening, kOpeningEm);
    for (const auto& a : m_ayahs) m_pageCount = std::max(m_pageCount, a.lastPage);
    breakLines();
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
    auto found = face.shaped.constFind(text);
    if (found != face.shaped.constEnd()) return *found;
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
            if (indexes[i] == 0) throw MushafSettingError(QStringLiteral("the font has no glyph for part of \"%1\"").arg(text));
            shaped.glyphs.push_back({indexes[i], QPointF(positions[i].x() - left, positions[i].y() - line.ascent())});
        }
    }
    return *face.shaped.insert(text, std::move(shaped));
}

QString MushafSetter::textOf(const Piece& piece) const {
    const SourceAyah& a = m_ayahs[piece.ayahIndex];
    return piece.word == 0 ? a.number : a.words[piece.word - 1];
}

void MushafSetter::breakLines() {
    // Every line the text occupies, in reading order.
    auto linesOf = [&](const SourceAyah& a) {
        std::vector<std::pair<int, int>> out;
        if (a.lastPage == a.firstPage) {
            for (int l = a.lineStart; l <= a.lineEnd; ++l) out.push_back({a.firstPage, l});
        } else {
            for (int l = a.lineStart; l <= lineCountOf(a.firstPage); ++l) out.push_back({a.firstPage, l});
            for (int l = 1; l <= a.lineEnd; ++l) out.push_back({a.lastPage, l});
        }
        return out;
    };
    std::set<std::pair<int, int>> textLineSet;
    for (const auto& a : m_ayahs) {
        if (a.lastPage != a.firstPage && a.lastPage != a.firstPage + 1)
            throw MushafSettingError(QStringLiteral("ayah %1:%2 runs over more than two pages").arg(a.surah).arg(a.ayah));
        const auto lines = linesOf(a);
        if (lines.empty()) throw MushafSettingError(QStringLiteral("ayah %1:%2 has no lines").arg(a.surah).arg(a.ayah));
        for (const auto& l : lines) {
            if (l.second < 1 || l.second > lineCountOf(l.first))
                throw MushafSettingError(QStringLiteral("ayah %1:%2 lies outside page %3").arg(a.surah).arg(a.ayah).arg(l.first));
            textLineSet.insert(l);
        }
    }
    const std::vector<std::pair<int, int>> textLines(textLineSet.begin(), textLineSet.end());
    auto indexOf = [&](std::pair<int, int> l) {
        return int(std::lower_bound(textLines.begin(), textLines.end(), l) - textLines.begin());
    };

    // Runs of ayahs that share lines are broken together; between runs the
    // data fixes the break.
    size_t first = 0;
    while (first < m_ayahs.size()) {
        const int segStart = indexOf({m_ayahs[first].firstPage, m_ayahs[first].lineStart});
        int segEnd = indexOf({m_ayahs[first].lastPage, m_ayahs[first].lineEnd});
        size_t last = first + 1;
        while (last < m_ayahs.size()) {
            const int s = indexOf({m_ayahs[last].firstPage, m_ayahs[last].lineStart});
            if (s > segEnd) break;
            if (s < segEnd)
                throw MushafSettingError(QStringLiteral("ayah %1:%2 starts before the ayah before it ends")
                                             .arg(m_ayahs[last].surah).arg(m_ayahs[last].ayah));
            segEnd = indexOf({m_ayahs[last].lastPage, m_ayahs[last].lineEnd});
            ++last;
        }
        struct Item {
            Piece piece;
            int lo, hi;
        };
        std::vector<Item> items;
        for (size_t ai = first; ai < last; ++ai) {
            const SourceAyah& a = m_ayahs[ai];
            const int lo = indexOf({a.firstPage, a.lineStart}) - segStart;
            const int hi = indexOf({a.lastPage, a.lineEnd}) - segStart;
            for (int w = 1; w <= a.words.size(); ++w) items.push_back({{int(ai), w}, lo, w == 1 ? lo : hi});
            items.push_back({{int(ai), 0}, hi, hi});
        }
        const int lineCount = segEnd - segStart + 1;
        const int m = int(items.size());
        if (m < lineCount)
            throw MushafSettingError(QStringLiteral("ayah %1:%2: fewer words than lines")
                                         .arg(m_ayahs[first].surah).arg(m_ayahs[first].ayah));
        constexpr double inf = std::numeric_limits<double>::infinity();
        std::vector<std::vector<double>> cost(lineCount, std::vector<double>(m + 1, inf));
        std::vector<std::vector<int>> from(lineCount, std::vector<int>(m + 1, -1));
        for (int j = 0; j < lineCount; ++j) {
            const int page = textLines[segStart + j].first;
            const Face& face = faceOf(page);
            const double width = geometryOf(page).textFrame.width();
            for (int i = 1; i <= m; ++i) {
                if (i < m && items[i].piece.word == 0) continue;  // a mark stays with its last word
                double sum = 0;
                for (int k = i - 1; k >= 0; --k) {
                    if (j < items[k].lo || j > items[k].hi) break;
                    sum += shape(face, textOf(items[k].piece)).advance;
                    const int gaps = i - k - 1;
                    if (sum + gaps * kMinSpaceFactor * face.space > width) break;
                    if (items[k].piece.word == 0) continue;  // no line starts with a mark
                    const double before = j == 0 ? (k == 0 ? 0 : inf) : cost[j - 1][k];
                    if (before == inf) continue;
                    const double r = (width - sum - gaps * face.space) / width;
                    const double c = before + (r >= 0 ? r * r : 4 * r * r);
                    if (c < cost[j][i]) {
                        cost[j][i] = c;
                        from[j][i] = k;
                    }
                }
            }
        }
        if (cost[lineCount - 1][m] == inf) {
            const auto where = textLines[segStart];
            throw MushafSettingError(QStringLiteral("page %1 line %2: the ayahs from %3:%4 do not fit their lines")
                                         .arg(where.first).arg(where.second)
                                         .arg(m_ayahs[first].surah).arg(m_ayahs[first].ayah));
        }
        for (int j = lineCount - 1, i = m; j >= 0; --j) {
            const int k = from[j][i];
            auto& line = m_lines[textLines[segStart + j]];
            for (int x = k; x < i; ++x) line.push_back(items[x].piece);
            i = k;
        }
        first = last;
    }

    // A surah opens with its header and, but for the ninth, the basmala.
    for (const auto& a : m_ayahs) {
        if (a.ayah != 1) continue;
        std::vector<std::pair<SetLineKind, int>> above{{SetLineKind::surahHeader, a.surah}};
        if (a.surah != 9) above.push_back({SetLineKind::basmala, a.surah});
        int line = a.lineStart - int(above.size());
        for (const auto& heading : above) {
            const std::pair<int, int> at{a.firstPage, line++};
            if (at.second < 1 || textLineSet.count(at) || m_headings.count(at))
                throw MushafSettingError(QStringLiteral("page %1: no room above surah %2").arg(at.first).arg(a.surah));
            m_headings[at] = heading;
        }
    }
    for (int p = 1; p <= m_pageCount; ++p)
        for (int l = 1; l <= lineCountOf(p); ++l)
            if (!textLineSet.count({p, l}) && !m_headings.count({p, l}))
                throw MushafSettingError(QStringLiteral("page %1 line %2 is left empty").arg(p).arg(l));
}

SetItem MushafSetter::placeItem(const Face& face, const Piece& piece, double right, double baseline, int kashidas) const {
    const SourceAyah& a = m_ayahs[piece.ayahIndex];
    SetItem item;
    item.kind = piece.word == 0 ? SetItemKind::mark : SetItemKind::word;
    item.surah = a.surah;
    item.ayah = a.ayah;
    item.word = piece.word;
    item.text = textOf(piece);
    item.kashidas = kashidas;
    const Shaped& shaped = shape(face, kashidas ? withKashida(item.text, kashidas) : item.text);
    item.right = right;
    item.left = right - shaped.advance;
    for (const auto& g : shaped.glyphs) item.glyphs.push_back({g.glyph, g.origin + QPointF(item.left, baseline)});
    return item;
}

SetPage MushafSetter::page(int pageNumber) const {
    if (pageNumber < 1 || pageNumber > m_pageCount) throw MushafSettingError(QStringLiteral("no page %1").arg(pageNumber));
    const Geometry g = geometryOf(pageNumber);
    const Face& face = faceOf(pageNumber);
    SetPage page;
    page.page = pageNumber;
    page.size = g.size;
    page.textFrame = g.textFrame;
    page.normalSpace = face.space;
    const double width = g.textFrame.width();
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
                const auto a = std::find_if(m_ayahs.begin(), m_ayahs.end(), [&](const SourceAyah& x) { return x.surah == surah; });
                item.text = a->surahName;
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
            for (const auto& gl : shaped.glyphs) item.glyphs.push_back({gl.glyph, gl.origin + QPointF(item.left, line.baseline)});
            line.items.push_back(std::move(item));
            page.lines.push_back(std::move(line));
            continue;
        }
        const std::vector<Piece>& pieces = m_lines.at({pageNumber, l});
        const int n = int(pieces.size());
        std::vector<double> widths(n);
        std::vector<int> kashidas(n, 0);
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += widths[i] = shape(face, textOf(pieces[i])).advance;
        const int gaps = n - 1;
        const double slack = width - sum - gaps * face.space;
        const double spaceRoom = gaps * (kKashidaAfterSpaceFactor - 1) * face.space;
        if (slack > spaceRoom) {
            // What wider spaces would not carry goes into kashidas, spread
            // over the words that can take one.
            int tatweels = int((slack - spaceRoom) / face.tatweel);
            std::vector<int> candidates;
            for (int i = 0; i < n; ++i)
                if (pieces[i].word != 0 && !kashidaPoints(textOf(pieces[i])).isEmpty()) candidates.push_back(i);
            std::sort(candidates.begin(), candidates.end(), [&](int x, int y) { return widths[x] > widths[y]; });
            for (int round = 0; tatweels > 0 && !candidates.empty() && round < kMaxKashidaPerWord; ++round)
                for (int i : candidates) {
                    if (tatweels == 0) break;
                    ++kashidas[i];
                    --tatweels;
                }
            for (int i : candidates) {
                if (!kashidas[i]) continue;
                const double stretched = shape(face, withKashida(textOf(pieces[i]), kashidas[i])).advance;
                // A stretch the font does not draw as a longer joint is dropped.
                if (stretched - widths[i] < 0.8 * kashidas[i] * face.tatweel) {
                    kashidas[i] = 0;
                    continue;
                }
                sum += stretched - widths[i];
                widths[i] = stretched;
            }
        }
        line.space = gaps > 0 ? (width - sum) / gaps : 0;
        // A line too short to fill the width within those limits (a surah's
        // last few words) stands centred instead of torn apart.
        line.justified = gaps > 0 && line.space <= maxSpaceFactor * face.space;
        if (!line.justified) line.space = gaps > 0 ? maxSpaceFactor * face.space : 0;
        double x = line.justified ? g.textFrame.right() : g.textFrame.center().x() + (sum + gaps * line.space) / 2;
        for (int i = 0; i < n; ++i) {
            line.items.push_back(placeItem(face, pieces[i], x, line.baseline, kashidas[i]));
            x = line.items.back().left - line.space;
        }
        page.lines.push_back(std::move(line));
    }
    return page;
}

QPainterPath MushafSetter::glyphPath(int page, quint32 glyph) const {
    const Face& face = faceOf(page);
    auto found = face.paths.constFind(glyph);
    if (found != face.paths.constEnd()) return *found;
    return *face.paths.insert(glyph, face.raw.pathForGlyph(glyph));
}
