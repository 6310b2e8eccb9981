/*
 * Finds the ayah under a point by walking the segments on the page and keeping a best candidate
 * for each of three kinds. The kinds are ranked only after the walk, so a roundel beats a smaller
 * ink box wherever either is listed.
 */
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"

#include <cmath>
#include <limits>

double mushafAyahHitTolerance(int page) { return page <= 2 ? 0.018 : 0.008; }

namespace {

struct Candidate {
    MushafAyahRegionRef ayah;
    double score = std::numeric_limits<double>::infinity();

    void offer(const MushafAyahRegionRef& other, double otherScore) {
        // Strictly less, so on equal scores the first ayah offered stays.
        if (otherScore < score) {
            ayah = other;
            score = otherScore;
        }
    }
};

double area(const QRectF& r) { return r.width() * r.height(); }

}  // namespace

MushafAyahRegionRef hitTestMushafAyahs(const QList<MushafAyahRegionRef>& ayahs, QPointF point, int page) {
    const double tolerance = mushafAyahHitTolerance(page);
    Candidate marker, hit, ink;
    for (const MushafAyahRegionRef& ayah : ayahs) {
        for (const MushafPageRegion& region : ayah->regions) {
            if (region.page != page) continue;
            for (const MushafRegionSegment& segment : region.segments) {
                if (!segment.contains(point, tolerance)) continue;
                // The areas compared below are those of this box, so an L-shaped polygon counts
                // with its notch included.
                const QRectF box = segment.bounds();
                if (segment.isMarker()) {
                    const QPointF c = box.center();
                    marker.offer(ayah, std::hypot(point.x() - c.x(), point.y() - c.y()));
                } else if (segment.isHit()) {
                    hit.offer(ayah, area(box));
                } else {
                    ink.offer(ayah, area(box));
                }
            }
        }
    }
    if (marker.ayah) return marker.ayah;
    if (hit.ayah) return hit.ayah;
    return ink.ayah;
}
