/*
 * Turns a printed page drawing and its word map into separate units, words, verse roundels,
 * headers and basmalas, in reading order. buildReflowPage splits the drawing into contours and
 * hands them to Build, whose steps assign contours to words, find the text lines and refine their
 * heights. Each step reads what earlier ones stored, so their order is fixed. The units then get
 * bounds, a baseline corrected for the page's lean, and an ink profile, before they are sequenced
 * and the path text is packed. A contour's index in Build::list identifies it throughout,
 * including in the result.
 */
#include "features/quran_base/reflow/reflow_geometry.h"

#include "features/quran_base/reflow/reflow_page_parts.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using reflow::pitch;
// Has to be tested before the low bits are masked: 0xFFFF would otherwise read as the secondary
// group of word 32766.
constexpr quint16 kExcluded = 0xFFFF;

// This choice decides which contours are numbered against the word map, so a change of roles here
// shifts the indices the map relies on.
bool isTextRole(MushafLayerRole role) {
    return role == MushafLayerRole::text || role == MushafLayerRole::mark || role == MushafLayerRole::sajda;
}

// Touching edges count, so a box lies within itself and callers have to skip the contour they are
// testing.
bool within(const MushafSubpath& inner, const MushafSubpath& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The upper median of an unsorted list; NaN for none.
double upperMedian(std::vector<double> values) {
    if (values.empty()) return reflow::kNaN;
    std::sort(values.begin(), values.end());
    // An even count takes the higher of the two middle values, as 3 from {1, 2, 3, 4}, so the
    // result is one of the measured values and not an average.
    return values[values.size() / 2];
}

// With offset 1000 and pitch 353, y 1700 is 1.98 pitches down, rounds to 2 and gives 1706.
double snapTo(double y, std::pair<double, double> comb) {
    return comb.first + comb.second * std::round((y - comb.first) / comb.second);
}

void eraseValue(std::vector<int>& list, int value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

struct Build {
    explicit Build(const ReflowPageRequest& r) : request(r) {}

    // Held by reference, so the request has to outlive the build.
    const ReflowPageRequest& request;
    double w = 0;
    double h = 0;
    std::vector<ReflowContour> list;  // text contours first, claims appended
    std::vector<ReflowContour> others;
    // Contours below this index have a code in the word map; those appended behind it have none,
    // so code() must not be asked about them.
    int textCount = 0;
    std::set<int> points;
    int n = 0;
    std::vector<std::vector<int>> main, secondary;
    std::vector<std::vector<ReflowCut>> cuts;
    std::set<int> nested;
    // NaN for a word that has neither main contours nor cuts.
    std::vector<double> wordY, wordX;
    std::vector<int> wordLine;
    // Both are indexed by line number: the measured heights, and the same lines after fitting.
    std::vector<double> rawLines, fittedLines;

    quint16 code(int i) const { return request.contourWords[size_t(i)]; }

    std::vector<int> nestedIn(int c) const {
        std::vector<int> out;
        const ReflowContour& outer = list[size_t(c)];
        for (int i = 0; i < textCount; ++i) {
            if (i == c || code(i) == kExcluded) continue;
            const ReflowContour& inner = list[size_t(i)];
            // The box test is cheap and spares most contours the flattening that the polygon test
            // needs.
            if (!within(inner.contour, outer.contour)) continue;
            if (polygonContains(outer.pts(), inner.contour.startX, inner.contour.startY)) out.push_back(i);
        }
        return out;
    }

    void groups() {
        for (int i = 0; i < textCount; ++i) {
            const quint16 v = code(i);
            // The last test catches 0x8000, a secondary flag without a word, which would give
            // index -1.
            if (v == 0 || v == kExcluded || points.count(i) || (v & 0x7FFF) == 0) continue;
            const int k = (v & 0x7FFF) - 1;
            if (k >= n) continue;
            (v & 0x8000 ? secondary : main)[size_t(k)].push_back(i);
        }
        for (const ReflowCutRecord& record : request.wordCuts) {
            if (record.contour < 0 || record.contour >= textCount) continue;
            // Both words of a cut share one list of the counters inside the contour.
            auto inside = std::make_shared<const std::vector<int>>(nestedIn(record.contour));
            nested.insert(inside->begin(), inside->end());
            if (record.first >= 0 && record.first < n)
                cuts[size_t(record.first)].push_back({record.contour, true, record.polygon, inside});
            if (record.second >= 0 && record.second < n)
                cuts[size_t(record.second)].push_back({record.contour, false, record.polygon, inside});
        }
        // These counters are drawn with their cut piece, so leaving them in a word's own groups
        // would place them twice.
        if (!nested.empty())
            for (int k = 0; k < n; ++k) {
                auto drop = [&](std::vector<int>& g) {
                    g.erase(std::remove_if(g.begin(), g.end(), [&](int i) { return nested.count(i) > 0; }), g.end());
                };
                drop(main[size_t(k)]);
                drop(secondary[size_t(k)]);
            }
    }

    // A small counter the map gives to one word but that sits inside a
    // letter of another belongs with that letter.
    void countersFollowLetters() {
        // Contours are filed under each 64-unit band their box touches, for example y 130 to 200
        // under bands 2 and 3. A box that holds another also touches the band of the inner one's
        // top, so a single lookup finds every possible container.
        std::map<int, std::vector<int>> grid;
        for (int i = 0; i < textCount; ++i) {
            const quint16 v = code(i);
            if (v == 0 || v == kExcluded) continue;
            const MushafSubpath& s = list[size_t(i)].contour;
            for (int r = int(std::floor(s.top / 64)); r <= int(std::floor(s.bottom / 64)); ++r) grid[r].push_back(i);
        }
        for (int i = 0; i < textCount; ++i) {
            const quint16 v = code(i);
            if (v == 0 || v == kExcluded || nested.count(i)) continue;
            const ReflowContour& c = list[size_t(i)];
            if (c.width() > pitch(0.5) || c.height() > pitch(0.5)) continue;
            const auto row = grid.find(int(std::floor(c.contour.top / 64)));
            if (row == grid.end()) continue;
            std::vector<int> candidates;
            bool anyOther = false;
            for (int g : row->second) {
                if (g == i || !within(c.contour, list[size_t(g)].contour)) continue;
                candidates.push_back(g);
                anyOther = anyOther || code(g) != v;
            }
            // If all surrounding boxes belong to the same word and group there is nothing to move,
            // and the polygon tests are skipped.
            if (!anyOther) continue;
            int container = -1;
            double area = 0;
            for (int g : candidates) {
                const ReflowContour& o = list[size_t(g)];
                const double a = o.width() * o.height();
                // The smallest container wins, being the letter directly around the counter; on
                // equal areas the earlier one stays.
                if (container >= 0 && !(a < area)) continue;
                if (!polygonContains(o.pts(), c.contour.startX, c.contour.startY)) continue;
                container = g;
                area = a;
            }
            if (container < 0) continue;
            const quint16 u = code(container);
            if (u == v) continue;
            const int k = (v & 0x7FFF) - 1, m = (u & 0x7FFF) - 1;
            if (k < 0 || k >= n || (u & 0x7FFF) == 0 || m >= n) continue;
            // The contour leaves both groups of its old word before it joins the container's
            // group, so it ends up in one place.
            eraseValue(main[size_t(k)], i);
            eraseValue(secondary[size_t(k)], i);
            (u & 0x8000 ? secondary : main)[size_t(m)].push_back(i);
        }
    }

    void positions() {
        wordY.assign(size_t(n), reflow::kNaN);
        wordX.assign(size_t(n), reflow::kNaN);
        for (int k = 0; k < n; ++k) {
            std::vector<double> ys, xs;
            for (int i : main[size_t(k)]) {
                ys.push_back(list[size_t(i)].centreY());
                xs.push_back(list[size_t(i)].centreX());
            }
            // A word made only of shared contours has no main ink to measure, so the centres of
            // the whole shared contours stand in for it.
            if (ys.empty())
                for (const ReflowCut& cut : cuts[size_t(k)]) {
                    ys.push_back(list[size_t(cut.contour)].centreY());
                    xs.push_back(list[size_t(cut.contour)].centreX());
                }
            wordY[size_t(k)] = upperMedian(ys);
            wordX[size_t(k)] = upperMedian(xs);
        }
    }

    void lines() {
        wordLine.assign(size_t(n), -1);
        std::vector<double> current;
        int previous = -1;
        auto end = [&] {
            if (!current.empty()) rawLines.push_back(upperMedian(current));
            current.clear();
        };
        for (int k = 0; k < n; ++k) {
            if (std::isnan(wordY[size_t(k)])) continue;
            // Reading runs right to left, so a jump to the right by over a quarter of the page
            // width starts a new line. So does a drop of more than 0.7 pitch, 247.1 units, which
            // catches short lines.
            if (previous >= 0 && (wordX[size_t(k)] - wordX[size_t(previous)] > 0.25 * w ||
                                  wordY[size_t(k)] - wordY[size_t(previous)] > pitch(0.7)))
                end();
            // The open line is not in rawLines yet, so the current size is already its index.
            wordLine[size_t(k)] = int(rawLines.size());
            current.push_back(wordY[size_t(k)]);
            previous = k;
        }
        end();
        if (rawLines.empty()) return;
        for (int k = 0; k < n; ++k)
            if (wordLine[size_t(k)] < 0) wordLine[size_t(k)] = k == 0 ? 0 : wordLine[size_t(k - 1)];
    }

    // The y of line i's densest writing near its comb position s.
    std::optional<double> writingBand(int line, double s) const {
        // Rows lie 4 units apart, so 89 of them span 352 units, about one pitch centred on s.
        constexpr int kRows = 89;
        const double y0 = s - pitch(0.5);
        std::vector<std::vector<double>> xs(kRows);
        for (int k = 0; k < n; ++k) {
            if (wordLine[size_t(k)] != line) continue;
            for (int i : main[size_t(k)]) {
                const std::vector<double>& pts = list[size_t(i)].pts();
                for (size_t e = 0; e + 3 < pts.size(); e += 2) {
                    const double x1 = pts[e], y1 = pts[e + 1], x2 = pts[e + 2], y2 = pts[e + 3];
                    if (y1 == y2) continue;
                    const double lo = std::min(y1, y2), hi = std::max(y1, y2);
                    const int r0 = std::max(0, int(std::ceil((lo - y0) / 4)) - 1);
                    for (int r = r0; r < kRows; ++r) {
                        const double y = y0 + 4 * r;
                        // An edge covers its upper end but not its lower one. A vertex shared by
                        // two edges running on downwards is thus counted once, and the crossings
                        // of a closed outline stay even in number.
                        if (y >= hi) break;
                        if (y < lo) continue;
                        xs[size_t(r)].push_back(x1 + (y - y1) * (x2 - x1) / (y2 - y1));
                    }
                }
            }
        }
        std::vector<double> ink(kRows, 0.0);
        int best = 0;
        for (int r = 0; r < kRows; ++r) {
            std::vector<double>& row = xs[size_t(r)];
            std::sort(row.begin(), row.end());
            // Sorted crossings alternate between entering and leaving ink: 10, 20, 30, 40 give 10
            // + 10 = 20 units, with the gap left out.
            for (size_t j = 0; j + 1 < row.size(); j += 2) ink[size_t(r)] += row[j + 1] - row[j];
            if (ink[size_t(r)] > ink[size_t(best)]) best = r;
        }
        // A line with less than half a pitch of ink in its densest row says too little about its
        // height; the caller then keeps the comb position.
        if (ink[size_t(best)] < pitch(0.5)) return std::nullopt;
        double sum = 0, weight = 0;
        for (int r = std::max(0, best - 6); r <= std::min(kRows - 1, best + 6); ++r) {
            // Averages the rows within 24 units of the peak that hold at least 85% of its ink. The
            // peak itself passes, so the weight is above zero.
            if (ink[size_t(r)] < 0.85 * ink[size_t(best)]) continue;
            sum += (y0 + 4 * r) * ink[size_t(r)];
            weight += ink[size_t(r)];
        }
        return sum / weight;
    }

    void fitLines() {
        std::pair<double, double> comb = reflowComb(rawLines);
        // Lines more than 35.3 units off the comb are left out and the comb is fitted again, twice
        // at most. With fewer than three lines left, the last comb stands.
        for (int round = 0; round < 2; ++round) {
            std::vector<double> kept;
            for (double y : rawLines)
                if (std::abs(y - snapTo(y, comb)) <= pitch(0.1)) kept.push_back(y);
            if (kept.size() < 3) break;
            comb = reflowComb(kept);
        }
        // Runs over all raw lines, including those left out of the fit, so that line numbers match
        // in both lists.
        for (size_t i = 0; i < rawLines.size(); ++i) {
            const double s = snapTo(rawLines[i], comb);
            fittedLines.push_back(writingBand(int(i), s).value_or(s));
        }
    }

    bool validLine(const ReflowUnitGeom& u) const { return u.line >= 0 && u.line < int(rawLines.size()); }
};

}  // namespace

std::vector<double> reflowMarkers(int page, const QList<MushafAyahRegionRef>& regions) {
    std::vector<double> out;
    for (const MushafAyahRegionRef& region : regions) {
        for (const MushafPageRegion& onPage : region->regions) {
            // An ayah can have regions on several pages.
            if (onPage.page != page) continue;
            for (const MushafRegionSegment& segment : onPage.segments) {
                if (!segment.isMarker() || segment.polygon.isEmpty()) continue;
                double l = segment.polygon.front().x(), t = segment.polygon.front().y(), r = l, b = t;
                for (const QPointF& p : segment.polygon) {
                    l = std::min(l, p.x());
                    t = std::min(t, p.y());
                    r = std::max(r, p.x());
                    b = std::max(b, p.y());
                }
                // Six numbers per marker, the layout ReflowPageRequest::markers expects.
                out.insert(out.end(), {double(region->surah), double(region->ayah), l, t, r, b});
            }
        }
    }
    return out;
}

std::optional<ReflowPageGeom> buildReflowPage(const ReflowPageRequest& request) {
    const QString markup = pageTextOf(inflatePageBytes(request.bytes));
    const std::optional<MushafSvgDocument> doc = readMushafSvg(markup);
    if (!doc) return std::nullopt;

    Build b(request);
    b.w = doc->size.width();
    b.h = doc->size.height();
    for (const MushafSvgPath& path : doc->paths) {
        const bool text = isTextRole(path.role);
        if (!text && doc->isPaper(path)) continue;
        // One string per path, shared by all its contours; the packing at the end recognises a
        // path by this pointer.
        auto data = std::make_shared<const QString>(path.d);
        for (const MushafSubpath& s : splitContours(*data)) {
            ReflowContour c{s, path.role, path.evenOdd, data};
            // Text contours without extent are kept, because the word map has a code for them too;
            // dropping one would shift all later indices.
            if (text)
                b.list.push_back(std::move(c));
            else if (!c.isPoint())
                b.others.push_back(std::move(c));
        }
    }
    b.textCount = int(b.list.size());
    // A different count means the map was made for another set of contours, so no index in it
    // could be relied on.
    if (size_t(b.textCount) != request.contourWords.size()) return std::nullopt;
    for (int i = 0; i < b.textCount; ++i)
        if (b.list[size_t(i)].isPoint()) b.points.insert(i);
    b.n = int(request.wordKeys.size() / 3);
    b.main.resize(size_t(b.n));
    b.secondary.resize(size_t(b.n));
    b.cuts.resize(size_t(b.n));

    // The order matters: moving counters needs the nested set from groups(), positions are
    // measured on the final groups, and lines come from the positions.
    b.groups();
    b.countersFollowLetters();
    b.positions();
    b.lines();
    b.fitLines();

    ReflowPageParts parts = findReflowPageParts(
        {b.w, b.h, request.contourWords, b.points, request.markers, b.rawLines, b.fittedLines}, b.others, b.list);

    std::vector<ReflowUnitGeom> words;
    words.reserve(size_t(b.n));
    for (int k = 0; k < b.n; ++k) {
        ReflowUnitGeom u;
        u.kind = ReflowUnitKind::word;
        u.contours = b.main[size_t(k)];
        u.contours.insert(u.contours.end(), b.secondary[size_t(k)].begin(), b.secondary[size_t(k)].end());
        u.line = b.wordLine[size_t(k)];
        u.wordIndex = k;
        u.surah = request.wordKeys[size_t(3 * k)];
        u.ayah = request.wordKeys[size_t(3 * k + 1)];
        u.wordNumber = request.wordKeys[size_t(3 * k + 2)];
        u.cuts = b.cuts[size_t(k)];
        extendReflowUnit(u, b.list);
        if (b.validLine(u)) u.baseline = b.fittedLines[size_t(u.line)];
        words.push_back(std::move(u));
    }

    // The print leans a little across a page; a line fitted through the
    // word centres corrects each baseline by its distance from the middle.
    double slope = 0;
    {
        std::vector<std::pair<double, double>> xd;
        for (const ReflowUnitGeom& u : words)
            if (b.validLine(u) && u.hasGeometry())
                xd.emplace_back((u.left + u.right) / 2 - b.w / 2,
                                (u.top + u.bottom) / 2 - b.fittedLines[size_t(u.line)]);
        double a = 0;
        // Three least-squares passes: over all words, then over those within 52.95 and 35.3 units
        // of the previous fit, so tall or low words lose their pull on the slope.
        for (double threshold : {ReflowUnitGeom::kInf, pitch(0.15), pitch(0.1)}) {
            double m = 0, sx = 0, sxx = 0, sd = 0, sxd = 0;
            for (const auto& [x, d] : xd) {
                if (!(std::abs(d - (slope * x + a)) <= threshold)) continue;
                ++m;
                sx += x;
                sxx += x * x;
                sd += d;
                sxd += x * d;
            }
            // With too few words the slope of the pass before remains, which is 0 if this is the
            // first.
            if (m < 20) break;
            const double det = m * sxx - sx * sx;
            // A near-zero determinant means the words have almost the same x, which leaves the
            // slope undefined.
            if (std::abs(det) < 1e-6) break;
            slope = (m * sxd - sx * sd) / det;
            a = (sd - sx * slope) / m;
        }
    }
    auto settle = [&](ReflowUnitGeom& u) {
        if (!b.validLine(u) || !u.hasGeometry()) return;
        // With a slope of 0.01, a unit centred 500 units right of the middle gets a baseline 5
        // units lower.
        u.baseline = b.fittedLines[size_t(u.line)] + ((u.left + u.right) / 2 - b.w / 2) * slope;
    };
    // Baselines have to be settled before profiling, because profile rows are counted from them,
    // and before shortening, which changes the right edge used here.
    for (ReflowUnitGeom& u : words) settle(u);
    for (ReflowUnitGeom& u : parts.roundels) settle(u);
    for (ReflowUnitGeom& u : words)
        if (b.validLine(u) && u.hasGeometry()) {
            profileReflowUnit(u, b.list, u.baseline);
            shortenReflowKashidas(u, b.list);
        }
    for (ReflowUnitGeom& u : parts.roundels)
        if (b.validLine(u) && u.hasGeometry()) profileReflowUnit(u, b.list, u.baseline);

    // Reading sequence: roundels behind the last word of their ayah, headers
    // and basmalas before the first line that lies below them.
    std::map<std::pair<int, int>, int> lastWordOf;
    // Later words overwrite earlier ones, so each ayah ends with the index of its last word on the
    // page.
    for (int k = 0; k < b.n; ++k) lastWordOf[{words[size_t(k)].surah, words[size_t(k)].ayah}] = k;
    std::vector<std::vector<size_t>> behind(size_t(b.n));
    for (size_t r = 0; r < parts.roundels.size(); ++r) {
        const auto it = lastWordOf.find({parts.roundels[r].surah, parts.roundels[r].ayah});
        // A roundel whose ayah has no word on the page is not placed in the sequence.
        if (it != lastWordOf.end()) behind[size_t(it->second)].push_back(r);
    }
    // Pointers into the two vectors of parts, which therefore must not grow from here on.
    std::vector<ReflowUnitGeom*> frames;
    for (ReflowUnitGeom& u : parts.headers) frames.push_back(&u);
    for (ReflowUnitGeom& u : parts.basmalas) frames.push_back(&u);
    // Stable, so with equal tops a header stays ahead of a basmala.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const ReflowUnitGeom* x, const ReflowUnitGeom* y) { return x->top < y->top; });

    ReflowPageGeom out;
    out.page = request.page;
    size_t nextFrame = 0;
    for (int k = 0; k < b.n; ++k) {
        ReflowUnitGeom& u = words[size_t(k)];
        const double y = b.validLine(u) ? b.rawLines[size_t(u.line)] : u.top;
        while (nextFrame < frames.size() && frames[nextFrame]->bottom < y)
            out.units.push_back(std::move(*frames[nextFrame++]));
        // A word without ink is left out, but the roundels behind it are still placed.
        if (u.hasGeometry()) out.units.push_back(std::move(u));
        for (size_t r : behind[size_t(k)]) out.units.push_back(std::move(parts.roundels[r]));
    }
    while (nextFrame < frames.size()) out.units.push_back(std::move(*frames[nextFrame++]));

    // Contours of one path are matched by pointer, which avoids hashing a long string for each;
    // the second table lets separate paths with equal text share one copy.
    QHash<const QString*, qint32> placedByPath;
    QHash<QString, qint32> placedByText;
    out.contourInts.reserve(b.list.size() * 5);
    out.contourFloats.reserve(b.list.size() * 2);
    // Goes through the whole list in order, appended contours included, because the units refer to
    // contours by these indices.
    for (const ReflowContour& c : b.list) {
        auto at = placedByPath.find(c.data.get());
        if (at == placedByPath.end()) {
            auto text = placedByText.find(*c.data);
            if (text == placedByText.end()) {
                text = placedByText.insert(*c.data, qint32(out.pathData.size()));
                out.pathData += *c.data;
                out.pathData += u' ';
            }
            at = placedByPath.insert(c.data.get(), *text);
        }
        // Offsets are moved from the contour's own path to the joined text: 10 to 40 in a path
        // placed at 120 becomes 130 to 160.
        out.contourInts.insert(out.contourInts.end(), {qint32(c.contour.start) + *at, qint32(c.contour.end) + *at,
                                                       c.contour.relative ? 1 : 0, qint32(c.role), c.evenOdd ? 1 : 0});
        // The absolute start is stored because a relative moveto depends on the subpath before it
        // and could not be resolved alone.
        out.contourFloats.insert(out.contourFloats.end(), {c.contour.startX, c.contour.startY});
    }
    return out;
}
