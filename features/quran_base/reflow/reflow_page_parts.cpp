/*
 * Finds the roundels, surah headers and basmalas in the drawing around a page's words and returns
 * them as units. A Finder runs once per page: it matches roundels to marker boxes, gathers wide
 * gold contours into bands, builds a header from each band and last groups leftover text contours
 * into basmalas. Units refer to contours by index into one shared list, to which claimed drawing
 * contours are appended. The bands must be gathered before the headers and basmalas, since both
 * steps read them.
 */
#include "features/quran_base/reflow/reflow_page_parts.h"

#include <algorithm>
#include <cmath>

namespace {

using reflow::pitch;

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double centreX() const { return (left + right) / 2; }
    double centreY() const { return (top + bottom) / 2; }
    Box grown(double mx, double my) const { return {left - mx, top - my, right + mx, bottom + my}; }
    bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool holds(const MushafSubpath& s) const {
        return s.left >= left && s.right <= right && s.top >= top && s.bottom <= bottom;
    }
};

struct Marker {
    int surah = 0;
    int ayah = 0;
    Box box;
};

ReflowUnitGeom unitOf(ReflowUnitKind kind, std::vector<int> contours, const std::vector<ReflowContour>& list) {
    ReflowUnitGeom u;
    u.kind = kind;
    u.contours = std::move(contours);
    extendReflowUnit(u, list);
    return u;
}

class Finder {
public:
    // Markers come as flat runs of six numbers: surah, ayah, then left, top, right and bottom as
    // fractions of the page, so 0.25 on a page 1000 wide becomes 250. An incomplete last run is
    // ignored. m_textCount is taken before anything is claimed, which keeps later loops over the
    // text contours off the appended ones.
    Finder(const ReflowPageFacts& facts, const std::vector<ReflowContour>& others, std::vector<ReflowContour>& list)
        : f(facts), m_others(others), m_list(list), m_textCount(int(facts.codes.size())) {
        for (size_t i = 0; i + 5 < f.markers.size(); i += 6)
            m_markers.push_back(
                {int(f.markers[i]),
                 int(f.markers[i + 1]),
                 {f.markers[i + 2] * f.w, f.markers[i + 3] * f.h, f.markers[i + 4] * f.w, f.markers[i + 5] * f.h}});
    }

    ReflowPageParts run() {
        ReflowPageParts out;
        for (const Marker& m : m_markers)
            if (auto u = roundel(m)) out.roundels.push_back(std::move(*u));
        headerBands();
        for (const Box& band : m_bands) out.headers.push_back(header(band));
        out.basmalas = basmalas();
        return out;
    }

private:
    bool isFree(int i) const { return f.codes[size_t(i)] == 0 && !f.points.count(i); }
    const ReflowContour& text(int i) const { return m_list[size_t(i)]; }
    // The shipped drawings draw each roundel, ring and numeral, in the mark
    // layer, which the word map leaves out of every word; the marker box is
    // what finds it.
    bool isDrawnMark(int i) const {
        return f.codes[size_t(i)] == 0xFFFF && m_list[size_t(i)].role == MushafLayerRole::mark && !f.points.count(i);
    }

    // Returns the copy's index in the shared list. The push may reallocate, so a reference from
    // text() must not be held across this call.
    int claim(const ReflowContour& c) {
        m_list.push_back(c);
        return int(m_list.size()) - 1;
    }

    std::optional<ReflowUnitGeom> roundel(const Marker& marker) {
        Box box = marker.box;
        // The longer side sets the limits for a ring: a marker of 100 by 120 gives s = 120, so the
        // ring must measure 72 to 192 each way, with its centre less than 144 from the marker's.
        const double s = std::max(box.width(), box.height());
        const ReflowContour* match = nullptr;
        double nearest = 0;
        for (const ReflowContour& c : m_others) {
            if (c.role != MushafLayerRole::gold) continue;
            if (c.width() < 0.6 * s || c.width() > 1.6 * s || c.height() < 0.6 * s || c.height() > 1.6 * s) continue;
            const double d = std::hypot(c.centreX() - box.centreX(), c.centreY() - box.centreY());
            if (!(d < 1.2 * s)) continue;
            if (!match || d < nearest) {
                match = &c;
                nearest = d;
            }
        }
        double mx = 0.3 * box.width(), my = 0.3 * box.height();
        if (match) {
            box = {match->contour.left, match->contour.top, match->contour.right, match->contour.bottom};
            mx = 0.08 * box.width();
            my = 0.08 * box.height();
        }
        const Box grown = box.grown(mx, my);
        // Without a ring the marker's box spans its line's height, so only
        // its width is widened: grown upwards and downwards it took the
        // basmala's kasras above the first ayah's roundel and the page
        // number under the last one.
        const Box near = match ? grown : box.grown(mx, 0);
        std::vector<int> noted;
        for (const ReflowContour& c : m_others) {
            if (c.role != MushafLayerRole::gold && c.role != MushafLayerRole::ornament) continue;
            // With a ring, a contour must lie wholly inside the grown box. Without one its centre
            // is enough, but contours over twice the marker's width are left out.
            const bool taken =
                match ? grown.holds(c.contour) : near.holds(c.centreX(), c.centreY()) && c.width() <= 2 * box.width();
            if (taken) noted.push_back(claim(c));
        }
        for (int i = 0; i < m_textCount; ++i)
            if ((isFree(i) || isDrawnMark(i)) && near.holds(text(i).centreX(), text(i).centreY())) noted.push_back(i);
        if (noted.empty()) return std::nullopt;

        // The raw heights choose the nearest line, but the baseline is read from the fitted line
        // at the same index, so the two lists must match entry for entry. Without lines, line
        // stays -1 and the box's centre serves as baseline.
        int line = -1;
        double distance = 0;
        for (size_t l = 0; l < f.rawLines.size(); ++l) {
            const double d = std::abs(f.rawLines[l] - box.centreY());
            if (line < 0 || d < distance) {
                line = int(l);
                distance = d;
            }
        }
        ReflowUnitGeom u = unitOf(ReflowUnitKind::roundel, std::move(noted), m_list);
        u.line = line;
        u.surah = marker.surah;
        u.ayah = marker.ayah;
        u.baseline = line >= 0 ? f.fittedLines[size_t(line)] : box.centreY();
        return u;
    }

    // Gold contours that overlap in height share a band: 100 to 180 and 170 to 260 become 100 to
    // 260. Left and right stay 0 because bands are only compared by height.
    void headerBands() {
        for (const ReflowContour& c : m_others) {
            if (c.role != MushafLayerRole::gold || c.width() < 0.5 * f.w || c.height() < pitch(0.6) ||
                c.height() > pitch(2.3))
                continue;
            auto band = std::find_if(m_bands.begin(), m_bands.end(), [&](const Box& b) {
                return c.contour.top < b.bottom && c.contour.bottom > b.top;
            });
            if (band == m_bands.end()) {
                m_bands.push_back({0, c.contour.top, 0, c.contour.bottom});
            } else {
                band->top = std::min(band->top, c.contour.top);
                band->bottom = std::max(band->bottom, c.contour.bottom);
            }
        }
    }

    // Drawing contours of any role are taken by the height of their centre, wherever they lie
    // across the page; text contours must also be free.
    ReflowUnitGeom header(const Box& band) {
        std::vector<int> noted;
        for (const ReflowContour& c : m_others)
            if (c.centreY() >= band.top && c.centreY() <= band.bottom) noted.push_back(claim(c));
        for (int i = 0; i < m_textCount; ++i)
            if (isFree(i) && text(i).centreY() >= band.top && text(i).centreY() <= band.bottom) noted.push_back(i);
        return unitOf(ReflowUnitKind::header, std::move(noted), m_list);
    }

    bool inBand(double y) const {
        return std::any_of(m_bands.begin(), m_bands.end(), [&](const Box& b) { return y >= b.top && y <= b.bottom; });
    }

    // As far as a roundel reaches: a kasra just under the basmala, over the
    // first ayah's roundel, is the basmala's.
    bool inMarker(double x, double y) const {
        return std::any_of(m_markers.begin(), m_markers.end(),
                           [&](const Marker& m) { return m.box.grown(0.3 * m.box.width(), 0).holds(x, y); });
    }

    std::vector<ReflowUnitGeom> basmalas() {
        // Wide free blocks (a basmala or title drawn as text) carry the rules
        // that underline them.
        std::vector<Box> blocks;
        for (int i = 0; i < m_textCount; ++i) {
            if (!isFree(i)) continue;
            const ReflowContour& c = text(i);
            if (c.width() > 0.4 * f.w && c.height() >= reflow::kPitch && c.height() <= pitch(2.3))
                blocks.push_back({c.contour.left, c.contour.top, c.contour.right, c.contour.bottom});
        }
        std::vector<int> nearLine, candidates;
        for (int i = 0; i < m_textCount; ++i) {
            if (!isFree(i)) continue;
            const ReflowContour& c = text(i);
            // A wide, flat stroke is left out, since it could stretch a group past the width that
            // close() asks of a basmala.
            if (c.width() > 0.4 * f.w && c.height() < pitch(0.15)) continue;
            const bool onBlock = std::any_of(blocks.begin(), blocks.end(), [&](const Box& b) {
                return c.contour.bottom >= b.top - pitch(0.5) && c.contour.bottom <= b.top + pitch(0.02) &&
                       c.centreX() >= b.left - 0.05 * f.w && c.centreX() <= b.right + 0.05 * f.w;
            });
            if (onBlock) continue;
            const double cx = c.centreX(), cy = c.centreY();
            if (inBand(cy) || inMarker(cx, cy)) continue;
            // Contours within 0.45 pitch of a text line cannot form a group; they can only join
            // one that has already passed as a basmala.
            const bool near = std::any_of(f.rawLines.begin(), f.rawLines.end(),
                                          [&](double y) { return std::abs(y - cy) < pitch(0.45); });
            (near ? nearLine : candidates).push_back(i);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](int a, int b) { return text(a).centreY() < text(b).centreY(); });

        std::vector<ReflowUnitGeom> out;
        std::vector<int> group;
        // Ends the current group and keeps it only if it is wide and high enough. The group is
        // cleared before that test, so a rejected one does not run on into the next.
        auto close = [&] {
            if (group.empty()) return;
            ReflowUnitGeom u = unitOf(ReflowUnitKind::basmala, group, m_list);
            group.clear();
            if (u.right - u.left <= 0.25 * f.w || u.bottom - u.top <= pitch(0.3)) return;
            std::vector<int> taken;
            // The limits are those of the unit before additions, so one small part taken near a
            // line cannot pull in another below it.
            for (int i : nearLine) {
                const ReflowContour& c = text(i);
                if (c.centreX() >= u.left && c.centreX() <= u.right && c.contour.top >= u.top &&
                    c.contour.top <= u.bottom + pitch(0.1) && c.contour.bottom <= u.bottom + pitch(0.35) &&
                    c.width() < pitch(0.4))
                    taken.push_back(i);
            }
            if (!taken.empty()) {
                std::vector<int> all = u.contours;
                all.insert(all.end(), taken.begin(), taken.end());
                u = unitOf(ReflowUnitKind::basmala, std::move(all), m_list);
            }
            out.push_back(std::move(u));
        };
        for (int i : candidates) {
            // The step is measured from the group's last member, not its first: centres at 0, 0.5,
            // 1.0 and 1.7 pitches give a group of three and then a new one, because only the last
            // step exceeds 0.6. This relies on the sort above.
            if (!group.empty() && text(i).centreY() - text(group.back()).centreY() > pitch(0.6)) close();
            group.push_back(i);
        }
        close();
        return out;
    }

    // These are references, so the caller's data must outlive the Finder, and m_others must not be
    // the list that claim() appends to while it is being looped over.
    const ReflowPageFacts& f;
    const std::vector<ReflowContour>& m_others;
    std::vector<ReflowContour>& m_list;
    int m_textCount;
    std::vector<Marker> m_markers;
    std::vector<Box> m_bands;
};

}  // namespace

ReflowPageParts findReflowPageParts(const ReflowPageFacts& facts, const std::vector<ReflowContour>& others,
                                    std::vector<ReflowContour>& contours) {
    return Finder(facts, others, contours).run();
}
