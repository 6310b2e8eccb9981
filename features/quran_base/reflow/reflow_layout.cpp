/*
 * Turns the units of one surah into rows of placed boxes that fill a given width, running right to
 * left as the script does. Data passes through in two calls: reflowSequence picks the surah's
 * units out of the pages and marks which stick together, share a printed line or start a block,
 * and layoutReflow packs that sequence into rows. Inside the layout, units collect in a pending
 * row, which is centred or shrunk when it closes. Vertical positions come last, because the
 * distance between two rows depends on the finished ink of both. Heights are measured downwards,
 * and a profile describes ink in bands 8 units high relative to the unit's baseline.
 */
#include "features/quran_base/reflow/reflow_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using reflow::pitch;
constexpr double kInf = std::numeric_limits<double>::infinity();

double widthOf(const ReflowUnitGeom& u) { return u.right - u.left; }

// True when the two units hold the two pieces of one cut contour, the earlier unit the piece
// flagged first and the later one the other. With word 5 holding contour 12 as first and word 6
// holding it as second, the pair (5, 6) matches but (6, 5) does not.
bool dividesWith(const ReflowUnitGeom& previous, const ReflowUnitGeom& next) {
    for (const ReflowCut& mine : next.cuts) {
        if (mine.first) continue;
        for (const ReflowCut& theirs : previous.cuts)
            if (theirs.first && theirs.contour == mine.contour) return true;
    }
    return false;
}

// The ink outline of one row in columns 8 units wide, measured from the row's baseline. A column
// without ink keeps +infinity as its top and -infinity as its bottom, so later code must test for
// finite values.
struct Skyline {
    std::vector<double> tops;
    std::vector<double> bottoms;
    double inkTop = kInf;
    double inkBottom = -kInf;
};

// Serves a single run: m_rows is moved out at the end, and the parameters are held by reference,
// so they must outlive the object.
class Layout {
public:
    explicit Layout(const ReflowLayoutParams& params) : p(params), W(params.width) {}

    std::vector<ReflowRow> run(const std::vector<ReflowItem>& items) {
        for (size_t i = 0; i < items.size();) {
            const ReflowItem& item = items[i];
            if (item.isFrame()) {
                flush();
                const double w = widthOf(*item.unit);
                // A header is stretched or shrunk to the full width, a basmala is only ever
                // shrunk. At width 2000, a unit 1000 wide gets scale 2 at x 0 as a header, but
                // scale 1 at x 500 as a basmala.
                const double scale = item.unit->kind == ReflowUnitKind::header ? W / w : std::min(W / w, 1.0);
                ReflowRow row;
                row.kind = item.unit->kind == ReflowUnitKind::header ? ReflowRowKind::header : ReflowRowKind::basmala;
                row.placements.push_back({item, (W - w * scale) / 2, 0, scale});
                m_rows.push_back(std::move(row));
                ++i;
                continue;
            }
            // An item and the glued items behind it form a cluster that is never broken across
            // rows. The first item's own glued flag is not looked at, so a roundel behind a frame
            // or at the start simply opens a cluster.
            size_t end = i + 1;
            while (end < items.size() && items[end].glued && !items[end].isFrame()) ++end;
            if (item.split) flush();
            std::vector<ReflowPlaced> cluster = place(items, i, end, m_pending.empty() ? nullptr : &m_pending.back());
            // Rows grow leftwards from W towards 0, so a negative x means the cluster has run out
            // of room.
            const bool overflows =
                std::any_of(cluster.begin(), cluster.end(), [](const ReflowPlaced& pl) { return pl.x < 0; });
            // The cluster is placed again from the right edge of a fresh row. If it is too wide
            // even there it stays as it is, and flush shrinks it.
            if (!m_pending.empty() && overflows) {
                flush();
                cluster = place(items, i, end, nullptr);
            }
            m_pending.insert(m_pending.end(), cluster.begin(), cluster.end());
            i = end;
        }
        flush();
        stack();
        return std::move(m_rows);
    }

private:
    // Computes positions without touching m_pending, so the caller can discard the result and try
    // again. Each x is a left edge; without a previous unit, the first one ends exactly at W.
    std::vector<ReflowPlaced> place(const std::vector<ReflowItem>& items, size_t from, size_t to,
                                    const ReflowPlaced* previous) const {
        std::vector<ReflowPlaced> out;
        out.reserve(to - from);
        for (size_t i = from; i < to; ++i) {
            const ReflowPlaced* before = out.empty() ? previous : &out.back();
            const double x = before ? after(*before, items[i]) : W - widthOf(*items[i].unit);
            out.push_back({items[i], x, 0, 1});
        }
        return out;
    }

    // Where the next unit goes, left of the previous one: at its printed
    // distance on one printed line, else with its ink one gap from the
    // previous unit's ink wherever the two come within `reach` in height:
    // ink that only nearly meets (a final nun's raised tip beside the next
    // word's low teeth) reads as one word when packed closer. Ink of the
    // previous unit that hangs out over the gap above (a pause mark over
    // a word's end) keeps the next unit out from under it, down to the
    // previous unit's foot: packed beneath it, the two words read as one.
    double after(const ReflowPlaced& previous, const ReflowItem& next) const {
        const ReflowUnitGeom& a = *previous.item.unit;
        const ReflowUnitGeom& b = *next.unit;
        // The printed gap before the previous word, whose left stays where it
        // was printed whatever its kashidas lost; this word's right edge
        // keeps it, the width it lost coming off its left.
        if (next.sameLine && previous.item.page == next.page && a.line == b.line)
            return previous.x + (b.left - a.left) + b.kashidaShortening();
        std::optional<double> least;
        const int rowsA = a.profileRows(), rowsB = b.profileRows();
        // Rounded up to whole bands: a reach of 20 compares bands up to 3 apart.
        const int reach = int(std::ceil(p.reach / 8));
        for (int i = 0; i < rowsA; ++i) {
            const float l = a.profile[size_t(2 * i)];
            if (std::isnan(l)) continue;
            for (int d = -reach; d <= reach; ++d) {
                // Converts a band of the previous unit to the next unit's numbering. With profile
                // tops -20 and -18, row 5 of the first is band -15, which is row 3 of the second
                // when d is 0.
                const int j = i + a.profileTop - b.profileTop + d;
                if (j < 0 || j >= rowsB) continue;
                const float r = b.profile[size_t(2 * j + 1)];
                if (std::isnan(r)) continue;
                // Profile values count from the unit's own left edge, so this is the x at which
                // the two inks touch. With the previous unit at 1000, its ink starting at 10 and
                // the next unit's ink ending at 90, that is 920. The smallest candidate wins, so
                // no compared pair of bands comes closer than the gap.
                const double candidate = previous.x + l - r;
                if (!least || candidate < *least) least = candidate;
            }
        }
        double over = kInf;  // the leftmost ink of the previous unit's bands so far, top down
        for (int i = 0; i < rowsA; ++i) {
            const float l = a.profile[size_t(2 * i)];
            // Bands without ink leave the value standing, so an overhang higher up still counts
            // beside an empty band below it.
            if (!std::isnan(l)) over = std::min(over, double(l));
            const int j = i + a.profileTop - b.profileTop;
            if (over == kInf || j < 0 || j >= rowsB) continue;
            const float r = b.profile[size_t(2 * j + 1)];
            if (std::isnan(r)) continue;
            const double candidate = previous.x + over - r;
            if (!least || candidate < *least) least = candidate;
        }
        // No bands could be compared, for instance because a profile is empty, so the boxes
        // themselves are set one gap apart.
        if (!least) return previous.x - p.gap - widthOf(b);
        return *least - p.gap;
    }

    void flush() {
        if (m_pending.empty()) return;
        double left = kInf, right = -kInf;
        for (const ReflowPlaced& pl : m_pending) {
            left = std::min(left, pl.x);
            right = std::max(right, pl.x + widthOf(*pl.item.unit) * pl.scale);
        }
        const double rowWidth = right - left;
        for (ReflowPlaced& pl : m_pending) {
            // Shrinks positions and units by the same factor, so the spacing shrinks with the ink.
            // At width 1000, a row 1250 wide gets scale 0.8 and a unit 250 from its left edge
            // moves to 200.
            if (rowWidth > W) {
                pl.x = (pl.x - left) * W / rowWidth;
                pl.scale = W / rowWidth;
            } else {
                // Centres the row: at width 1000, units spanning 400 to 1000 shift by -200 and
                // span 200 to 800.
                pl.x += (W - rowWidth) / 2 - left;
            }
        }
        ReflowRow row;
        row.kind = ReflowRowKind::text;
        row.placements = std::move(m_pending);
        m_rows.push_back(std::move(row));
        // A moved-from vector has no guaranteed content, and run relies on m_pending being empty
        // after this.
        m_pending.clear();
    }

    Skyline skyline(const ReflowRow& row) const {
        // Depends on the width alone, so all rows have the same columns and stack can compare two
        // of them index by index.
        const int n = int(std::ceil(W / 8)) + 2;
        Skyline s;
        s.tops.assign(size_t(n), kInf);
        s.bottoms.assign(size_t(n), -kInf);
        for (const ReflowPlaced& pl : row.placements) {
            const ReflowUnitGeom& u = *pl.item.unit;
            for (int j = 0; j < u.profileRows(); ++j) {
                const float l = u.profile[size_t(2 * j)];
                if (std::isnan(l)) continue;
                const float r = u.profile[size_t(2 * j + 1)];
                // Top of the band relative to the baseline after scaling: band -10 at scale 0.5
                // lies at -40 and is 4 high.
                const double m = ((u.profileTop + j) * 8 + pl.y) * pl.scale;
                const int from = std::max(0, int(std::floor((l * pl.scale + pl.x) / 8)));
                const int to = std::min(n - 1, int(std::floor((r * pl.scale + pl.x) / 8)));
                for (int k = from; k <= to; ++k) {
                    s.tops[size_t(k)] = std::min(s.tops[size_t(k)], m);
                    s.bottoms[size_t(k)] = std::max(s.bottoms[size_t(k)], m + 8 * pl.scale);
                }
            }
        }
        for (size_t k = 0; k < s.tops.size(); ++k) {
            s.inkTop = std::min(s.inkTop, s.tops[k]);
            s.inkBottom = std::max(s.inkBottom, s.bottoms[k]);
        }
        return s;
    }

    static bool startsBlock(const ReflowRow& row) {
        return row.kind == ReflowRowKind::text && !row.placements.empty() && row.placements.front().item.split;
    }

    // Works in two passes. The first sets baselines, tops and bottoms on one continuous vertical
    // axis; the second cuts that axis into adjoining rows and makes the values relative to each
    // row's top.
    void stack() {
        std::vector<double> baselines(m_rows.size(), 0.0);
        double lastBottom = 0, blockTop = 0;
        std::optional<double> previousBaseline;
        std::optional<std::vector<double>> previousBottoms;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            ReflowRow& row = m_rows[i];
            if (row.kind == ReflowRowKind::text) {
                // Only needed behind a text row: after a frame, or at the very start, blockTop is
                // already right and the previous values are unset.
                if (startsBlock(row) && previousBaseline) {
                    previousBaseline.reset();
                    previousBottoms.reset();
                    blockTop = lastBottom + p.blockGap;
                }
                Skyline s = skyline(row);
                // A row without profile ink gets a nominal height, as infinite values would spoil
                // every position below it.
                if (!std::isfinite(s.inkTop)) {
                    s.inkTop = -pitch(0.6);
                    s.inkBottom = pitch(0.4);
                }
                double baseline;
                if (!previousBaseline || !previousBottoms) {
                    baseline = blockTop - s.inkTop;
                } else {
                    // The baseline distance at which the rows would just touch in their tightest
                    // column. Ink reaching 60 below the upper baseline over ink rising 200 above
                    // the lower one gives 260; clearance is added, and minPitch is the lower
                    // limit. If no column has ink in both rows, this stays -infinity and minPitch
                    // decides.
                    double f = -kInf;
                    for (size_t k = 0; k < s.tops.size(); ++k) {
                        const double above = (*previousBottoms)[k], here = s.tops[k];
                        if (std::isfinite(above) && std::isfinite(here)) f = std::max(f, above - here);
                    }
                    f = std::max(f + p.clearance, p.minPitch);
                    baseline = *previousBaseline + f;
                }
                row.top = s.inkTop + baseline;
                row.bottom = s.inkBottom + baseline;
                baselines[i] = baseline;
                lastBottom = row.bottom;
                previousBottoms = std::move(s.bottoms);
                previousBaseline = baseline;
            } else {
                ReflowPlaced& pl = row.placements.front();
                pl.y = 0;
                // Directly behind another frame blockTop already includes one blockGap, so two
                // separate them there.
                row.top = (previousBaseline ? lastBottom : blockTop) + p.blockGap;
                row.bottom = row.top + (pl.item.unit->bottom - pl.item.unit->top) * pl.scale;
                lastBottom = row.bottom;
                previousBaseline.reset();
                previousBottoms.reset();
                blockTop = lastBottom + p.blockGap;
            }
        }
        // Bottom edge of the rows cut so far, on the continuous axis. The next row's values are
        // still on that axis when they are read, since each row is converted only in its own turn.
        double c = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            ReflowRow& row = m_rows[i];
            const ReflowRow* next = i + 1 < m_rows.size() ? &m_rows[i + 1] : nullptr;
            double v;
            // The whole gap goes to the row above, so the ink of a new block starts at the top
            // edge of its row.
            if (!next || startsBlock(*next))
                v = row.bottom + p.blockGap;
            else if (row.kind == ReflowRowKind::text && next->kind == ReflowRowKind::text)
                v = baselines[i] + 0.4 * (baselines[i + 1] - baselines[i]);
            else if (next->kind == ReflowRowKind::text)
                v = row.bottom + p.blockGap / 2;
            else
                v = next->top - p.blockGap / 2;
            // Keeps every row at least 1 high, even where ink positions would put the boundary
            // above the row's start.
            v = std::max(v, c + 1);
            row.height = v - c;
            if (row.kind == ReflowRowKind::text)
                row.baseline = baselines[i] - c;
            else
                row.placements.front().y = row.top - c;
            row.top -= c;
            row.bottom -= c;
            c = v;
        }
    }

    const ReflowLayoutParams& p;
    const double W;
    std::vector<ReflowPlaced> m_pending;
    std::vector<ReflowRow> m_rows;
};

}  // namespace

QString toString(ReflowRowKind kind) {
    switch (kind) {
    case ReflowRowKind::header:
        return QStringLiteral("ReflowRowKind.header");
    case ReflowRowKind::basmala:
        return QStringLiteral("ReflowRowKind.basmala");
    case ReflowRowKind::text:
        break;
    }
    return QStringLiteral("ReflowRowKind.text");
}

// Boxes are relative to the row's top. Each one points at the item inside placements, so the row
// must stay alive and its placements unchanged while the boxes are in use.
std::vector<ReflowBox> ReflowRow::boxes() const {
    std::vector<ReflowBox> out;
    out.reserve(placements.size());
    for (const ReflowPlaced& pl : placements) {
        const ReflowUnitGeom& u = *pl.item.unit;
        // Text hangs from the row's baseline: with baseline 200, a unit printed at top 900 on
        // baseline 1000 at scale 0.5 starts at 150. Frames carry their top in y.
        const double top = kind == ReflowRowKind::text ? baseline + (pl.y + u.top - u.baseline) * pl.scale : pl.y;
        out.push_back({&pl.item, pl.x, top, pl.x + (u.right - u.left) * pl.scale, top + (u.bottom - u.top) * pl.scale});
    }
    return out;
}

// Zooming narrows the width to fill instead of enlarging units: zoom 2 gives half the width of
// zoom 1. The zoom must be above zero.
ReflowLayoutParams ReflowLayoutParams::forZoom(double zoom) {
    ReflowLayoutParams params;
    params.width = pitch(10.31) / zoom;
    return params;
}

// The items point at units inside the given pages, so that geometry must stay in place while the
// items or rows made from them are used.
std::vector<ReflowItem> reflowSequence(int surah, const std::vector<ReflowPageGeomRef>& pages,
                                       const std::set<int>& marks) {
    struct Pair {
        const ReflowPageGeomRef* page;
        const ReflowUnitGeom* unit;
    };
    std::vector<Pair> pairs;
    for (const ReflowPageGeomRef& page : pages)
        for (const ReflowUnitGeom& unit : page->units) pairs.push_back({&page, &unit});
    // A header or basmala belongs to the surah of the first word after it.
    std::vector<int> owners(pairs.size(), 0);
    int nextWordSurah = 0;
    // Walks backwards so the next word's surah is known when a frame is reached. A frame between
    // the last word of surah 2 and the first of surah 3 gets 3; one with no word behind it gets 0.
    for (size_t i = pairs.size(); i-- > 0;) {
        const ReflowUnitGeom& u = *pairs[i].unit;
        if (u.kind == ReflowUnitKind::header || u.kind == ReflowUnitKind::basmala) {
            owners[i] = nextWordSurah;
        } else {
            owners[i] = u.surah;
            if (u.kind == ReflowUnitKind::word) nextWordSurah = u.surah;
        }
    }
    std::vector<ReflowItem> out;
    std::set<int> splitPages;
    const Pair* previous = nullptr;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& pair = pairs[i];
        if (owners[i] != surah) {
            // Units on either side of a foreign one must not be glued or keep their printed
            // distance.
            previous = nullptr;
            continue;
        }
        const ReflowUnitGeom& u = *pair.unit;
        const bool samePage = previous && previous->page->get() == pair.page->get();
        // A negative line means the unit lies on no line, so two such units do not count as
        // neighbours.
        const bool sameLine = samePage && previous->unit->line >= 0 && previous->unit->line == u.line;
        bool glued = u.kind == ReflowUnitKind::roundel;
        // Contour numbers are counted per page, so cuts are compared only within one page.
        if (u.kind == ReflowUnitKind::word && samePage && previous->unit->kind == ReflowUnitKind::word)
            glued = dividesWith(*previous->unit, u);
        const int pageNumber = (*pair.page)->page;
        // Only the first ayah beginning on a marked page starts a block, and ayah 1 never does. If
        // a marked page opens with the end of ayah 4, the split falls on word 1 of ayah 5 and not
        // again on ayah 6.
        if (u.kind == ReflowUnitKind::word && !glued && u.wordNumber == 1 && u.ayah >= 2 && marks.count(pageNumber) &&
            !splitPages.count(pageNumber)) {
            splitPages.insert(pageNumber);
            out.push_back({*pair.page, pair.unit, false, false, true});
        } else {
            out.push_back({*pair.page, pair.unit, glued, sameLine, false});
        }
        previous = &pair;
    }
    return out;
}

std::vector<ReflowRow> layoutReflow(const std::vector<ReflowItem>& items, const ReflowLayoutParams& params) {
    return Layout(params).run(items);
}
