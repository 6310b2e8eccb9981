/*
 * Turns one page's stored drawing into an ink payload, in which the contours of the text layers
 * carry a kind, a written line and an ayah. buildInkPayload reads the drawing, cuts its text paths
 * into contours with boxes as fractions of the page, and hands them with the flat run boxes to
 * assignMushafInk. There Owner fits an evenly spaced comb of lines to the runs and labels the
 * contours in place, in steps that build on one another. collectRoundels then copies the ornament
 * contours around the marker boxes, and the results are flattened into number arrays that index
 * one joined text.
 */
#include "features/quran_base/services/ink/mushaf_ink_builder.h"

#include "features/quran_base/services/rounding.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/page_drawing/mushaf_path_data.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double kStartPitch = 0.0644;
// Rows of the vertical ink histogram, so one bin is 0.0005 of the page height. At a pitch of
// 0.0588 a line covers about 118 bins.
constexpr int kBins = 2000;

// One box from the request, in page fractions: a stretch of an ayah on a line, or the box of its
// end marker when marker is set.
struct Run {
    int ayah = 0;
    bool marker = false;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double centreX() const { return (left + right) / 2; }
    double centreY() const { return (top + bottom) / 2; }
};

// Reads six numbers per run: ayah, marker flag (exactly 1 for a marker), left, top, right, bottom.
// An incomplete group at the end is dropped.
std::vector<Run> runsOf(const std::vector<double>& flat) {
    std::vector<Run> out;
    for (size_t i = 0; i + 6 <= flat.size(); i += 6)
        out.push_back({int(flat[i]), flat[i + 1] == 1.0, flat[i + 2], flat[i + 3], flat[i + 4], flat[i + 5]});
    return out;
}

// A uniform grid over the unit square; each cell lists ids in the order
// they were added.
class Grid {
public:
    explicit Grid(int n) : m_n(n), m_cells(size_t(n) * size_t(n)) {}
    // Clamping puts 1.0 and anything beyond the page into the edge cells, so boxes that overhang
    // the page still index valid cells.
    int cell(double v) const { return std::clamp(int(std::floor(v * m_n)), 0, m_n - 1); }
    void add(int id, double left, double top, double right, double bottom) {
        for (int y = cell(top); y <= cell(bottom); ++y)
            for (int x = cell(left); x <= cell(right); ++x) m_cells[size_t(y) * m_n + x].push_back(id);
    }
    const std::vector<int>& at(int x, int y) const { return m_cells[size_t(y) * m_n + x]; }
    // Calls fn once per visited cell that lists an id, so a box spanning several cells is reported
    // several times. Callers that need it once must filter repeats.
    template <typename Fn>
    void over(double left, double top, double right, double bottom, Fn&& fn) const {
        for (int y = cell(top); y <= cell(bottom); ++y)
            for (int x = cell(left); x <= cell(right); ++x)
                for (int id : at(x, y)) fn(id);
    }

private:
    int m_n;
    std::vector<std::vector<int>> m_cells;
};

// Means of the groups in an ascending list, split where two neighbours stand more than gap apart.
// With gap 0.02, the values 0.100, 0.105 and 0.160 give 0.1025 and 0.160. Neighbours alone are
// compared, so a chain of small steps can make a group wider than gap.
std::vector<double> cluster(const std::vector<double>& sorted, double gap) {
    std::vector<double> means;
    double sum = 0;
    int count = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted[i] - sorted[i - 1] > gap) {
            means.push_back(sum / count);
            sum = 0;
            count = 0;
        }
        sum += sorted[i];
        ++count;
    }
    if (count > 0) means.push_back(sum / count);
    return means;
}

// (origin, pitch) of the equally spaced comb nearest the cluster means,
// the pitch held within 6 % of the print's.
std::pair<double, double> leastSquares(const std::vector<double>& means, double expected) {
    // One mean cannot show a pitch, so the expected one stands, with that mean as origin, or 0
    // when there is none.
    if (means.size() < 2) return {means.empty() ? 0.0 : means.front(), expected};
    // The median step is the first guess because a skipped line doubles a single step without
    // moving the median much. A guess over 6 % off gives way to the expected pitch.
    std::vector<double> steps;
    for (size_t i = 1; i < means.size(); ++i)
        if (means[i] - means[i - 1] > 1e-4) steps.push_back(means[i] - means[i - 1]);
    std::sort(steps.begin(), steps.end());
    double pitch = steps.empty() ? expected : steps[steps.size() / 2];
    if (std::abs(pitch - expected) > 0.06 * expected) pitch = expected;
    double origin = means.front();
    // Numbers the means by their nearest comb tooth, then solves the line v = origin + k * pitch.
    // Means 0.10, 0.16 and 0.28 at pitch 0.06 get k = 0, 1, 3, so det is 14 and the result is
    // pitch 0.06, origin 0.10. A better fit may renumber the means, hence the repeats.
    for (int pass = 0; pass < 4; ++pass) {
        const double n = double(means.size());
        double sn = 0, snn = 0, sv = 0, snv = 0;
        for (double v : means) {
            const double k = double(roundHalfAway((v - origin) / pitch));
            sn += k;
            snn += k * k;
            sv += v;
            snv += k * v;
        }
        const double det = n * snn - sn * sn;
        // When the means all share one tooth number the system has no solution, and the current
        // origin and pitch are kept.
        if (std::abs(det) < 1e-9) break;
        const double nextPitch = (n * snv - sn * sv) / det;
        const double nextOrigin = (sv - sn * nextPitch) / n;
        const double before = pitch;
        // Origin and pitch are solved together, so they are accepted or refused together.
        if (std::abs(nextPitch - expected) <= 0.06 * expected) {
            pitch = nextPitch;
            origin = nextOrigin;
        }
        if (std::abs(nextPitch - before) < 1e-9) break;
    }
    return {origin, pitch};
}

// The dense vertical band of a line, in page fractions. It is not present when the line's window
// holds no ink or lies off the page.
struct Core {
    bool present = false;
    double top = 0;
    double bottom = 0;
};

// Works directly on the caller's contours through a reference, so that vector must outlive the
// object. Contours are labelled where they stand and keep their order.
class Owner {
public:
    Owner(std::vector<MushafInkRaw>& raws, std::vector<Run> runs, double expected)
        : m_raws(raws), m_runs(std::move(runs)), m_expected(expected) {}

    // The order matters: classify measures in the fitted pitch, findCores weighs what classify
    // left as ayah ink, attach needs the anchored glyphs, and enclosed corrects lines before
    // assignAyahs reads them.
    MushafInkComb run() {
        fitComb();
        classify();
        const std::vector<Core> cores = findCores();
        anchor(cores);
        attach();
        enclosed();
        assignAyahs();
        numeralLines();
        // A contour may have been given a line or an ayah before it ended up as other, so both are
        // cleared last.
        for (MushafInkRaw& r : m_raws)
            if (r.kind == MushafInkKind::other) {
                r.line = -1;
                r.ayah = -1;
            }
        return {m_pitch, m_origin, m_lines};
    }

private:
    // Number of the comb line nearest to y. It counts from the origin and can be negative, so
    // m_lineOf translates it into an index of m_lines. With origin 0.1667 and pitch 0.0588, y =
    // 0.30 is 2.27 steps away and gives 2.
    long long comb(double y) const { return roundHalfAway((y - m_origin) / m_pitch); }

    void fitComb() {
        std::vector<double> centres;
        for (const Run& r : m_runs)
            if (!r.marker) centres.push_back(r.centreY());
        if (centres.empty()) {
            m_pitch = m_expected;
            m_origin = 0;
            return;
        }
        std::sort(centres.begin(), centres.end());
        // The first grouping uses a fixed gap. The second uses half the pitch just found, about
        // 0.029 for a pitch of 0.0588, so that centres scattered within one line fall together
        // while neighbouring lines stay apart.
        const auto first = leastSquares(cluster(centres, 0.02), m_expected);
        const auto second = leastSquares(cluster(centres, 0.5 * first.second), m_expected);
        m_origin = second.first;
        m_pitch = second.second;
    }

    // Ayah of the first marker box holding the point, edges included, or -1.
    int markerAt(double x, double y) const {
        for (const Run& r : m_runs)
            if (r.marker && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return r.ayah;
        return -1;
    }

    // Sets numeral or other and leaves the rest with the kind they came with; later steps treat
    // them as text only if that is ayah.
    void classify() {
        // The box starts inverted so that the first text run sets it. Without text runs it stays
        // inverted, and at ordinary pitches no contour passes the inBlock test.
        double left = 1, top = 1, right = 0, bottom = 0;
        for (const Run& r : m_runs) {
            if (r.marker) continue;
            left = std::min(left, r.left);
            top = std::min(top, r.top);
            right = std::max(right, r.right);
            bottom = std::max(bottom, r.bottom);
        }
        const double m = 0.3 * m_pitch;
        for (MushafInkRaw& raw : m_raws) {
            // A relayered contour skips the marker test and is judged by place and size even
            // inside a marker box.
            if (!raw.relayered) {
                const int ayah = markerAt(raw.centreX(), raw.centreY());
                if (ayah >= 0) {
                    raw.kind = MushafInkKind::numeral;
                    raw.ayah = ayah;
                    continue;
                }
            }
            const double x = raw.centreX(), y = raw.centreY();
            const bool inBlock = x >= left - m && x <= right + m && y >= top - m && y <= bottom + m;
            // Ink taller than 1.3 lines or wider than half the page is taken for something other
            // than a glyph of the text.
            const bool fits = raw.bottom - raw.top <= 1.3 * m_pitch && raw.right - raw.left <= 0.5;
            if (!inBlock || !fits) raw.kind = MushafInkKind::other;
        }
    }

    // Fills m_lines and m_lineOf, then returns one core per line in the same order. With no run
    // lines and no ayah ink everything stays empty, and later steps find no line.
    std::vector<Core> findCores() {
        std::vector<double> bins(kBins, 0.0);
        std::map<long long, double> ink;
        for (const MushafInkRaw& raw : m_raws) {
            if (raw.kind != MushafInkKind::ayah) continue;
            const double width = raw.right - raw.left;
            const int from = std::clamp(int(std::floor(raw.top * kBins)), 0, kBins - 1);
            const int to = std::clamp(int(std::floor(raw.bottom * kBins)), 0, kBins - 1);
            // A contour adds its box width to the rows it spans, so rows crossed by many wide
            // letters stand out from those with a few marks.
            for (int b = from; b <= to; ++b) bins[b] += width;
            ink[comb(raw.centreY())] += width;
        }
        std::set<long long> runLines;
        for (const Run& r : m_runs)
            if (!r.marker) runLines.insert(comb(r.centreY()));
        std::vector<double> amounts;
        for (long long k : runLines) {
            const auto it = ink.find(k);
            amounts.push_back(it == ink.end() ? 0.0 : it->second);
        }
        std::sort(amounts.begin(), amounts.end());
        const double median = amounts.empty() ? 0.0 : amounts[amounts.size() / 2];
        // Lines that hold a text run count whatever their ink. Others need at least 5 % of the
        // median ink of the run lines, which keeps stray marks from opening a line.
        std::set<long long> lineSet = runLines;
        for (const auto& [k, amount] : ink)
            if (amount >= 0.05 * median) lineSet.insert(k);
        if (lineSet.empty()) return {};
        for (long long k = *lineSet.begin(); k <= *lineSet.rbegin(); ++k) {
            m_lineOf[k] = int(m_lines.size());
            m_lines.push_back(m_origin + double(k) * m_pitch);
        }
        std::vector<Core> cores;
        for (double c : m_lines) {
            const int from = std::max(0, int(std::floor((c - m_pitch / 2) * kBins)));
            const int to = std::min(kBins - 1, int(std::floor((c + m_pitch / 2) * kBins)));
            Core core;
            if (from <= to) {
                int peak = from;
                for (int b = from; b <= to; ++b)
                    if (bins[b] > bins[peak]) peak = b;
                if (bins[peak] > 0) {
                    // The band grows from the fullest row while rows hold at least 35 % of its
                    // ink: a peak of 0.40 stops at rows below 0.14. It cannot leave the window of
                    // one pitch around the line.
                    const double threshold = 0.35 * bins[peak];
                    int a = peak, z = peak;
                    while (a - 1 >= from && bins[a - 1] >= threshold) --a;
                    while (z + 1 <= to && bins[z + 1] >= threshold) ++z;
                    // The last row is included whole, hence z + 1: rows 300 to 360 become 0.15 to
                    // 0.1805.
                    core = {true, double(a) / kBins, double(z + 1) / kBins};
                }
            }
            // Absent cores are stored too, because anchor uses the position in this list as the
            // line index.
            cores.push_back(core);
        }
        return cores;
    }

    // Gives a line to the contours whose centre lies inside a core. They become the fixed points
    // for attach; the rest, such as marks between lines, wait for it.
    void anchor(const std::vector<Core>& cores) {
        for (size_t i = 0; i < m_raws.size(); ++i) {
            MushafInkRaw& raw = m_raws[i];
            if (raw.kind != MushafInkKind::ayah) continue;
            const double y = raw.centreY();
            for (size_t l = 0; l < cores.size(); ++l)
                if (cores[l].present && y >= cores[l].top && y <= cores[l].bottom) {
                    raw.line = int(l);
                    m_anchored.push_back(int(i));
                    break;
                }
        }
    }

    // A mark above or below a line takes the line of the nearest anchored
    // glyph, vertical distance counting less than horizontal.
    void attach() {
        Grid grid(48);
        for (size_t p = 0; p < m_anchored.size(); ++p) {
            const MushafInkRaw& a = m_raws[m_anchored[p]];
            grid.add(int(p), a.left, a.top, a.right, a.bottom);
        }
        const double h = 0.3 * m_pitch, v = 0.6 * m_pitch;
        // Holds the last contour that looked at each anchored glyph, so a glyph reported from
        // several cells is scored once without clearing the list.
        std::vector<int> seenAt(m_anchored.size(), -1);
        for (size_t i = 0; i < m_raws.size(); ++i) {
            MushafInkRaw& raw = m_raws[i];
            if (raw.kind != MushafInkKind::ayah || raw.line >= 0) continue;
            int best = -1;
            double bestScore = 0;
            grid.over(raw.left - h, raw.top - v, raw.right + h, raw.bottom + v, [&](int p) {
                if (seenAt[p] == int(i)) return;
                seenAt[p] = int(i);
                const MushafInkRaw& n = m_raws[m_anchored[p]];
                const double gapX = std::max({0.0, raw.left - n.right, n.left - raw.right});
                const double gapY = std::max({0.0, raw.top - n.bottom, n.top - raw.bottom});
                if (gapX > h || gapY > v) return;
                // A glyph 0.02 straight above scores 0.02 and beats one 0.015 to the side, which
                // scores 0.0225. Equal scores go to the glyph anchored first, so the order of the
                // cells has no influence.
                const double score = gapY + 1.5 * gapX;
                if (best < 0 || score < bestScore || (score == bestScore && p < best)) {
                    best = p;
                    bestScore = score;
                }
            });
            // Ink with no anchored glyph in reach is not text. Marks given a line here do not join
            // m_anchored, so one mark cannot pull in another.
            if (best < 0)
                raw.kind = MushafInkKind::other;
            else
                raw.line = m_raws[m_anchored[best]].line;
        }
    }

    // A hole of a letter or a mark inside a larger glyph's box stands on the
    // line of the largest glyph that holds it.
    void enclosed() {
        std::vector<int> order;
        for (size_t i = 0; i < m_raws.size(); ++i)
            if (m_raws[i].kind == MushafInkKind::ayah) order.push_back(int(i));
        auto area = [&](int i) { return (m_raws[i].right - m_raws[i].left) * (m_raws[i].bottom - m_raws[i].top); };
        // Largest first, so the grid holds the bigger glyphs by the time a smaller one looks, and
        // their own lines are already corrected.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area(a) > area(b); });
        Grid grid(64);
        for (int i : order) {
            MushafInkRaw& raw = m_raws[i];
            // A box that holds this one must cover the cell of its top left corner, so one cell is
            // enough to search. Its ids run from large to small, which makes the first match the
            // largest.
            for (int j : grid.at(grid.cell(raw.left), grid.cell(raw.top))) {
                const MushafInkRaw& o = m_raws[j];
                if (o.left <= raw.left && o.top <= raw.top && o.right >= raw.right && o.bottom >= raw.bottom) {
                    raw.line = o.line;
                    break;
                }
            }
            // Added after its own search, since a contour would otherwise find itself as its
            // holder.
            grid.add(i, raw.left, raw.top, raw.right, raw.bottom);
        }
    }

    // Takes the ayah from the text runs on the contour's line by horizontal centre, in three
    // tries: inside a run, within 0.002 of one, then the run with the nearest edge if that is
    // under half a pitch away. With runs 0.10 to 0.40 and 0.41 to 0.90, a centre at 0.4015 falls
    // to the first on the second try. Failing these, the ayah is left as it was.
    void assignAyahs() {
        struct Span {
            int ayah;
            double left;
            double right;
        };
        std::vector<std::vector<Span>> spans(m_lines.size());
        for (const Run& r : m_runs) {
            if (r.marker) continue;
            const auto it = m_lineOf.find(comb(r.centreY()));
            if (it != m_lineOf.end()) spans[it->second].push_back({r.ayah, r.left, r.right});
        }
        for (MushafInkRaw& raw : m_raws) {
            if (raw.kind != MushafInkKind::ayah || raw.line < 0 || raw.line >= int(spans.size())) continue;
            const std::vector<Span>& list = spans[raw.line];
            if (list.empty()) continue;
            const double x = raw.centreX();
            const Span* hit = nullptr;
            for (const Span& s : list)
                if (x >= s.left && x <= s.right) {
                    hit = &s;
                    break;
                }
            if (!hit)
                for (const Span& s : list)
                    if (x >= s.left - 0.002 && x <= s.right + 0.002) {
                        hit = &s;
                        break;
                    }
            if (!hit) {
                const Span* nearest = nullptr;
                double distance = 0;
                for (const Span& s : list) {
                    const double d = std::min(std::abs(s.left - x), std::abs(s.right - x));
                    if (!nearest || d < distance) {
                        nearest = &s;
                        distance = d;
                    }
                }
                if (nearest && distance < 0.5 * m_pitch) hit = nearest;
            }
            if (hit) raw.ayah = hit->ayah;
        }
    }

    // Numerals take no part in anchoring, so they get their line from the comb here. One outside
    // the known lines takes the nearest, and -1 remains when the page has no lines.
    void numeralLines() {
        for (MushafInkRaw& raw : m_raws) {
            if (raw.kind != MushafInkKind::numeral || raw.line >= 0) continue;
            const auto it = m_lineOf.find(comb(raw.centreY()));
            if (it != m_lineOf.end()) {
                raw.line = it->second;
                continue;
            }
            int best = -1;
            double distance = 0;
            for (size_t l = 0; l < m_lines.size(); ++l) {
                const double d = std::abs(m_lines[l] - raw.centreY());
                if (best < 0 || d < distance) {
                    best = int(l);
                    distance = d;
                }
            }
            raw.line = best;
        }
    }

    std::vector<MushafInkRaw>& m_raws;
    std::vector<Run> m_runs;
    double m_expected;
    double m_pitch = kStartPitch;
    double m_origin = 0;
    std::vector<double> m_lines;
    std::map<long long, int> m_lineOf;
    std::vector<int> m_anchored;
};

bool isTextLayer(MushafLayerRole role) {
    return role == MushafLayerRole::text || role == MushafLayerRole::mark || role == MushafLayerRole::sajda;
}

// A contour of the gold or ornament layers. The box is in page fractions, while contour keeps its
// offsets into the path's own text. The path pointer reaches into the document, which must stay
// alive.
struct Candidate {
    const MushafSvgPath* path;
    MushafSubpath contour;
    double left, top, right, bottom;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// For a marker box, finds the largest fitting ornament contour as its frame and copies out the
// contours lying within that frame, the frame included. A marker with no frame adds nothing.
void collectRoundels(const MushafSvgDocument& doc, const std::vector<Run>& runs, MushafInkPayload& out) {
    const double w = doc.size.width(), h = doc.size.height();
    std::vector<Candidate> candidates;
    for (const MushafSvgPath& p : doc.paths) {
        if (p.role != MushafLayerRole::gold && p.role != MushafLayerRole::ornament) continue;
        for (const MushafSubpath& s : splitContours(p.d))
            candidates.push_back({&p, s, s.left / w, s.top / h, s.right / w, s.bottom / h});
    }
    if (candidates.empty()) return;
    for (const Run& run : runs) {
        if (!run.marker) continue;
        const double rw = run.right - run.left, rh = run.bottom - run.top;
        const Candidate* frame = nullptr;
        for (const Candidate& c : candidates) {
            // For a marker 0.05 wide, a frame must be 0.03 to 0.075 wide. This passes over
            // page-wide frames as well as small details inside the roundel.
            if (c.width() > 1.5 * rw || c.height() > 1.5 * rh || c.width() < 0.6 * rw) continue;
            const double dx = (c.left + c.right) / 2 - run.centreX(), dy = (c.top + c.bottom) / 2 - run.centreY();
            if (std::hypot(dx, dy) > rw) continue;
            if (!frame || c.width() * c.height() > frame->width() * frame->height()) frame = &c;
        }
        if (!frame) continue;
        // A slack of 2 % of the frame's width. The upper bounds are exclusive, so without it the
        // frame would fail its own test.
        const double e = 0.02 * frame->width();
        auto within = [](double v, double lo, double hi) { return v >= lo && v < hi; };
        const double fl = frame->left - e, fr = frame->right + e, ft = frame->top - e, fb = frame->bottom + e;
        for (const Candidate& c : candidates) {
            if (!within(c.left, fl, fr) || !within(c.right, fl, fr) || !within(c.top, ft, fb) ||
                !within(c.bottom, ft, fb))
                continue;
            const double start = double(out.roundelText.size());
            out.roundelText += QStringView(c.path->d).mid(c.contour.start, c.contour.end - c.contour.start);
            // Eleven numbers per contour; readers must step by that count. The start and end index
            // roundelText, not the path the contour was cut from.
            out.roundels.insert(out.roundels.end(),
                                {double(run.ayah), c.path->role == MushafLayerRole::gold ? 1.0 : 0.0, start,
                                 double(out.roundelText.size()), c.contour.relative ? 1.0 : 0.0, c.contour.startX,
                                 c.contour.startY, c.left, c.top, c.right, c.bottom});
        }
    }
}

}  // namespace

// Line pitch as a fraction of the page height, from 353 page units between lines: a page 6000 high
// gives about 0.0588.
double mushafCombPitchFor(double pageHeight) { return 353.0 / pageHeight; }

MushafInkComb assignMushafInk(std::vector<MushafInkRaw>& raws, const std::vector<double>& runs, double expectedPitch) {
    return Owner(raws, runsOf(runs), expectedPitch).run();
}

// Gives nothing when the markup cannot be read, has no text layer, or its text layers hold no
// contour.
std::optional<MushafInkPayload> buildInkPayload(const MushafInkRequest& request) {
    const QString markup = pageTextOf(inflatePageBytes(request.bytes));
    const std::optional<MushafSvgDocument> doc = readMushafSvg(markup);
    if (!doc) return std::nullopt;
    const double w = doc->size.width(), h = doc->size.height();

    MushafInkPayload out;
    std::vector<MushafInkRaw> raws;
    bool anyText = false;
    for (const MushafSvgPath& p : doc->paths) {
        if (!isTextLayer(p.role)) continue;
        anyText = true;
        // Taken before the path is appended to out.text, so offsets become valid in the joined
        // text. If 120 characters are already there, a contour at 10 to 45 of the next path is
        // stored as 130 to 165.
        const int shift = int(out.text.size());
        for (const MushafSubpath& s : splitContours(p.d)) {
            MushafInkRaw raw;
            raw.left = s.left / w;
            raw.top = s.top / h;
            raw.right = s.right / w;
            raw.bottom = s.bottom / h;
            raw.start = shift + int(s.start);
            raw.end = shift + int(s.end);
            raw.startX = s.startX;
            raw.startY = s.startY;
            raw.relative = s.relative;
            raw.relayered = p.relayered;
            raws.push_back(raw);
        }
        out.text += p.d;
    }
    if (!anyText || raws.empty()) return std::nullopt;

    const MushafInkComb comb = assignMushafInk(raws, request.runs, mushafCombPitchFor(h));

    out.bounds.reserve(raws.size() * 4);
    out.codes.reserve(raws.size() * 6);
    out.starts.reserve(raws.size() * 2);
    // The three arrays run in step, with four, six and two numbers per contour in the order of
    // raws. A change to one of these counts must be matched by whoever reads the payload.
    for (const MushafInkRaw& r : raws) {
        out.bounds.insert(out.bounds.end(), {r.left, r.top, r.right, r.bottom});
        out.codes.insert(out.codes.end(), {qint32(r.kind), qint32(r.line), qint32(r.ayah), qint32(r.start),
                                           qint32(r.end), r.relative ? 1 : 0});
        out.starts.insert(out.starts.end(), {r.startX, r.startY});
    }
    collectRoundels(*doc, runsOf(request.runs), out);

    out.page = request.page;
    out.width = w;
    out.height = h;
    out.pitch = comb.pitch;
    out.lines = comb.lines;
    out.keys = request.keys;
    return out;
}
