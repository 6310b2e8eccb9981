/*
 * Turns a set page into the outputs built from it: the SVG drawing, the ayah regions, the
 * placement on the printed canvas and the binary word table. pageSvg draws the layers and can fill
 * a PageInk on the way, with contours, starts and owners in the same order; wordTable later packs
 * those records and hashes the starts through inkFingerprint. AyahRegionsWriter instead works from
 * the line and item boxes, gathering pages through add until json joins them. pagePlacement moves
 * a page's body and margin marks onto the canvas, and placementJson wraps the collected results.
 */
#include "tools/mushaf_pages/mushaf_page_files.h"

#include "tools/mushaf_pages/mushaf_frame_art.h"
#include "tools/mushaf_pages/mushaf_page_furniture.h"
#include "tools/mushaf_pages/mushaf_svg_paths.h"

#include <QJsonDocument>
#include <QPainterPath>

#include <cmath>

namespace {

// Must stay equal to the canvas in MushafFrameArt: the offsets in pagePlacement come from its
// bodyOrigin, and placementJson states this size as the one they are measured on.
constexpr double kCanvasWidth = 5220;
constexpr double kCanvasHeight = 7291;

// A layer in the colour the default palette gives its role; the reader
// recolours it by the role, any other renderer shows the colour as it is.
QByteArray group(const char* id, MushafPageRole role, const char* rule, const QByteArray& paths) {
    // A layer with nothing in it leaves no element at all, so a page without marks, for example,
    // has no "marks" group.
    if (paths.isEmpty()) return {};
    return QByteArray("<g id=\"") + id + "\" data-role=\"" + role.name + "\" fill=\"" + role.fill + "\" fill-rule=\"" +
           rule + "\">\n" + paths + "</g>\n";
}

// Corners run clockwise from the top left, as fractions of the page size rounded to five decimals:
// x = 1000 on a width of 3904 becomes 0.25615. The size must not be zero.
QJsonArray rectPolygon(const QRectF& r, const QSizeF& size) {
    auto point = [&](double x, double y) {
        return QJsonArray{std::round(x / size.width() * 1e5) / 1e5, std::round(y / size.height() * 1e5) / 1e5};
    };
    return QJsonArray{point(r.left(), r.top()), point(r.right(), r.top()), point(r.right(), r.bottom()),
                      point(r.left(), r.bottom())};
}

// Shifting the bytes out low first keeps the output little-endian on any host. Bits above the
// sixteenth are dropped silently, so callers check the range beforehand.
void putU16(QByteArray& out, quint32 v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void putU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A running FNV-1a hash that takes each value as four bytes, low byte first. The result depends on
// the order of the feeds, so the same values in another order give another hash.
struct Fnv {
    quint32 h = 0x811C9DC5u;
    void feed(quint32 v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
};

// Half away from zero, as the ink maps round.
qint32 roundAway(double v) { return qint32(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

// Each line collects its own outline data per layer, which is then added to that layer as a path.
// Contour bounds and starts are gathered for text and marks only; surah names are drawn but never
// enter the ink record.
QByteArray pageSvg(const MushafSetter& setter, const PageFurniture& furniture, const SetPage& page, PageInk* ink) {
    QByteArray names, text, marks;
    std::vector<QRectF> textBounds, markBounds;
    std::vector<QPointF> textStarts, markStarts;
    std::vector<quint16> textOwners;
    std::vector<WordRef> words;
    for (const SetLine& line : page.lines) {
        QByteArray lineText, lineNames, lineMarks;
        for (const SetItem& item : line.items) {
            QByteArray* into = item.kind == SetItemKind::mark        ? &lineMarks
                               : item.kind == SetItemKind::surahName ? &lineNames
                                                                     : &lineText;
            std::vector<QRectF>* bounds = item.kind == SetItemKind::mark        ? &markBounds
                                          : item.kind == SetItemKind::surahName ? nullptr
                                                                                : &textBounds;
            std::vector<QPointF>* starts = item.kind == SetItemKind::mark        ? &markStarts
                                           : item.kind == SetItemKind::surahName ? nullptr
                                                                                 : &textStarts;
            // The growth of the bounds list from here on tells how many contours this item added,
            // and so how many owner entries it needs.
            const size_t before = bounds ? bounds->size() : 0;
            for (const PlacedGlyph& g : item.glyphs)
                appendOutline(*into, setter.glyphPath(page.page, g), g.origin, g.scaleX, bounds, starts);
            if (item.kind == SetItemKind::word) {
                // The word is pushed first, so its owner number is the list's new size: the first
                // word is 1, which leaves 0 for kNoWord. An item kind that adds text contours must
                // add owners here too, or all later owners slip against their contours.
                words.push_back({item.surah, item.ayah, item.word});
                textOwners.insert(textOwners.end(), textBounds.size() - before, quint16(words.size()));
            } else if (item.kind == SetItemKind::basmala) {
                textOwners.insert(textOwners.end(), textBounds.size() - before, kNoWord);
            }
        }
        appendPath(text, lineText);
        appendPath(names, lineNames);
        appendPath(marks, lineMarks);
    }
    // The furniture's own text belongs to no word.
    appendPath(text, furniture.text);
    // The three lists grow together and after the lines' contours, matching the place of the
    // furniture's path at the end of the text layer.
    textBounds.insert(textBounds.end(), furniture.textBounds.begin(), furniture.textBounds.end());
    textStarts.insert(textStarts.end(), furniture.textStarts.begin(), furniture.textStarts.end());
    textOwners.insert(textOwners.end(), furniture.textBounds.size(), kNoWord);
    const QByteArray w = QByteArray::number(page.size.width());
    const QByteArray h = QByteArray::number(page.size.height());
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                     w + ' ' + h + "\" width=\"" + w + "\" height=\"" + h + "\">\n";
    svg += group("paper", MushafPageRoles::paper, "nonzero", "<path d=\"M0 0H" + w + "V" + h + "H0Z\"/>\n");
    svg += group("ornament", MushafPageRoles::green, "evenodd", furniture.green);
    svg += group("gilding", MushafPageRoles::gold, "evenodd", furniture.gold);
    // The furniture's ink already consists of finished path elements, unlike its text, which is
    // bare outline data and had to go through appendPath above.
    svg += group("names", MushafPageRoles::ink, "nonzero", names + furniture.ink);
    svg += group("text", MushafPageRoles::text, "nonzero", text);
    svg += group("marks", MushafPageRoles::mark, "nonzero", marks);
    svg += "</svg>\n";
    if (ink) {
        ink->page = page.page;
        // Text contours first, then marks, as the groups are drawn. Changing the order of either
        // the groups or these lists would give contours the wrong owners.
        ink->contourBounds = textBounds;
        ink->contourBounds.insert(ink->contourBounds.end(), markBounds.begin(), markBounds.end());
        ink->contourStarts = textStarts;
        ink->contourStarts.insert(ink->contourStarts.end(), markStarts.begin(), markStarts.end());
        ink->owners = textOwners;
        ink->owners.insert(ink->owners.end(), markBounds.size(), kBuilderDecides);
        ink->words = std::move(words);
    }
    return svg;
}

quint32 inkFingerprint(const std::vector<QPointF>& contourStarts) {
    Fnv f;
    // Starting with the count makes the number of contours part of the identity, not just their
    // positions.
    f.feed(quint32(contourStarts.size()));
    for (const QPointF& s : contourStarts) {
        f.feed(quint32(roundAway(s.x())));
        f.feed(quint32(roundAway(s.y())));
    }
    return f.h;
}

// Call once per page in reading order: the first page that shows an ayah becomes its "page", and
// later pages only add a region. Calling it twice for a page would list its metrics and regions
// twice.
void AyahRegionsWriter::add(const SetPage& page) {
    m_metrics.append(
        QJsonObject{{"page", page.page}, {"width", int(page.size.width())}, {"height", int(page.size.height())}});
    QHash<QString, QJsonArray> segments;
    // The hash has no order of its own, so this list keeps the ayahs in the order they first
    // appear on the page.
    std::vector<QString> onPage;
    for (const SetLine& line : page.lines) {
        // Surah headers and basmala lines belong to no ayah's region.
        if (line.kind != SetLineKind::text) continue;
        const auto& items = line.items;
        const int n = int(items.size());
        // Each item owns the line from the middle of the space before it to
        // the middle of the space after it, so neighbours never overlap.
        auto sliceRight = [&](int i) {
            // Items run from right to left, so item 0 reaches to the frame's right edge. If the
            // previous item ends at left = 1000 and this one starts at right = 980, both slices
            // meet at 990.
            return i == 0 ? page.textFrame.right() : (items[i - 1].left + items[i].right) / 2;
        };
        auto sliceLeft = [&](int i) {
            return i == n - 1 ? page.textFrame.left() : (items[i].left + items[i + 1].right) / 2;
        };
        int i = 0;
        while (i < n) {
            const SetItem& item = items[i];
            const QString key = QStringLiteral("%1:%2").arg(item.surah).arg(item.ayah);
            if (!segments.contains(key)) onPage.push_back(key);
            if (item.kind == SetItemKind::mark) {
                const QRectF box(QPointF(sliceLeft(i), line.top), QPointF(sliceRight(i), line.bottom));
                segments[key].append(QJsonObject{{"polygon", rectPolygon(box, page.size)}, {"kind", "marker"}});
                ++i;
                continue;
            }
            int j = i;
            // Joins the following words of the same ayah into one box, from the right slice edge
            // of the first to the left slice edge of the last. A mark or another ayah ends the
            // run.
            while (j + 1 < n && items[j + 1].kind == SetItemKind::word && items[j + 1].surah == item.surah &&
                   items[j + 1].ayah == item.ayah)
                ++j;
            const QRectF box(QPointF(sliceLeft(j), line.top), QPointF(sliceRight(i), line.bottom));
            segments[key].append(QJsonObject{{"polygon", rectPolygon(box, page.size)}});
            i = j + 1;
        }
    }
    for (const QString& key : onPage) {
        if (!m_ayahs.contains(key)) {
            m_order.push_back(key);
            const int colon = key.indexOf(':');
            m_ayahs.insert(key, QJsonObject{{"surah", key.left(colon).toInt()},
                                            {"ayah", key.mid(colon + 1).toInt()},
                                            {"page", page.page}});
        }
        m_regions[key].append(QJsonObject{{"page", page.page}, {"segments", segments.value(key)}});
    }
}

// Regions are joined to copies of the ayah objects, so the stored state stays as it is and more
// pages may be added afterwards.
QByteArray AyahRegionsWriter::json() const {
    QJsonArray ayahs;
    for (const QString& key : m_order) {
        QJsonObject a = m_ayahs.value(key);
        a.insert("regions", m_regions.value(key));
        ayahs.append(a);
    }
    const QJsonObject meta{{"verified", true}, {"ayah_count", int(m_order.size())}, {"page_metrics", m_metrics}};
    return QJsonDocument(QJsonObject{{"meta", meta}, {"ayahs", ayahs}}).toJson(QJsonDocument::Compact);
}

QJsonObject pagePlacement(const SetPage& page, const PageFurniture& furniture) {
    if (page.page <= 2) return {};
    // Where our own frame art rules the text block.
    const QPointF origin = MushafFrameArt::bodyOrigin(page.page % 2 != 0);
    // Page units and canvas units are the same size, so placing the body is a plain shift, with no
    // scaling.
    const double tx = origin.x();
    const double ty = origin.y();
    const double r = tx + page.size.width();
    const double b = ty + page.size.height();
    // Each mark by its box on the canvas, the division it opens (its hizb,
    // its eighth from 1 and the word the reader's card names it by) and
    // the ayah there; a prostration's mark by its ayah alone.
    static const char* const words[] = {"حزب", "ثمن", "ربع", "ثمن", "نصف", "ثمن", "ربع", "ثمن"};
    QJsonArray medallions;
    for (const PageFurniture::Medallion& m : furniture.medallions) {
        const QRectF box = m.box.translated(tx, ty);
        QJsonObject o{{"b", QJsonArray{box.left(), box.top(), box.right(), box.bottom()}}};
        // Thumns count from 1 across the whole text, eight to a hizb: thumn 11 gives hizb 10 / 8 +
        // 1 = 2, eighth 10 % 8 + 1 = 3 and words[2]. pageFurniture gives 0 only to a prostration's
        // mark.
        if (m.thumn > 0) {
            o.insert("t", m.thumn);
            o.insert("h", (m.thumn - 1) / 8 + 1);
            o.insert("i", (m.thumn - 1) % 8 + 1);
            o.insert("l", QString::fromUtf8(words[(m.thumn - 1) % 8]));
            o.insert("o", QJsonArray{m.surah, m.ayah});
        } else {
            o.insert("k", "sajda");
            o.insert("sj", QJsonArray{m.surah, m.ayah});
        }
        medallions.append(o);
    }
    // "m" is a 3 × 3 matrix written row by row, holding only the shift; "c" lists the body's
    // corners clockwise from the top left.
    return QJsonObject{{"m", QJsonArray{1, 0, tx, 0, 1, ty, 0, 0, 1}},
                       {"c", QJsonArray{tx, ty, r, ty, r, b, tx, b}},
                       {"s", page.page % 2 == 0 ? "e" : "o"},
                       {"md", medallions}};
}

QByteArray placementJson(const QJsonObject& pages) {
    return QJsonDocument(QJsonObject{{"canvas", QJsonArray{kCanvasWidth, kCanvasHeight}}, {"pages", pages}})
        .toJson(QJsonDocument::Compact);
}

// The 20-byte header is followed by a 10-byte table entry per page and then the page blocks. A
// block takes 11 bytes plus 7 per word and 2 per contour, so 2 words and 5 contours make 35. Each
// page must have as many owners as contour bounds, because only the contour count is written.
QByteArray wordTable(const std::vector<PageInk>& pages, quint32 version) {
    QByteArray blocks;
    QByteArray table;
    Fnv artwork;
    for (const PageInk& p : pages) {
        // Counts and owner numbers are 16-bit, and stopping at 0xFFFE keeps a word's number from
        // ever meaning kBuilderDecides.
        if (p.contourBounds.size() > 0xFFFE || p.words.size() > 0xFFFE)
            throw MushafSettingError(QStringLiteral("page %1 has too many contours for the word table").arg(p.page));
        const quint32 fingerprint = inkFingerprint(p.contourStarts);
        // Folds every page's number, contour count and fingerprint into one hash, so a change in
        // any page's contour starts, or in the page order, shows in the header.
        artwork.feed(quint32(p.page));
        artwork.feed(quint32(p.contourBounds.size()));
        artwork.feed(fingerprint);
        QByteArray block;
        putU16(block, p.page);
        putU16(block, quint32(p.contourBounds.size()));
        putU32(block, fingerprint);
        putU16(block, quint32(p.words.size()));
        for (const WordRef& w : p.words) {
            if (w.surah > 255 || w.word > 255 || w.ayah > 0xFFFF)
                throw MushafSettingError(
                    QStringLiteral("word %1:%2:%3 does not fit the word table").arg(w.surah).arg(w.ayah).arg(w.word));
            block += char(w.surah);
            putU16(block, quint32(w.ayah));
            block += char(w.word);
            block += QByteArray(3, '\0');
        }
        for (quint16 owner : p.owners) putU16(block, owner);
        block += char(0);  // each word is drawn on its own: no stroke joins two
        putU16(table, p.page);
        // Offsets count from the start of the blocks, not of the file: with two pages the first
        // block lies at byte 20 + 2 * 10 = 40, though its offset is 0.
        putU32(table, quint32(blocks.size()));
        putU32(table, quint32(block.size()));
        blocks += block;
    }
    QByteArray out("MWRD");
    putU16(out, 2);
    putU32(out, version);
    putU32(out, 0);
    putU32(out, artwork.h);
    putU16(out, quint32(pages.size()));
    return out + table + blocks;
}
