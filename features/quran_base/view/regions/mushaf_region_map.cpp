/*
 * Turns the gzipped JSON region file into a read-only map and does the polygon geometry that taps
 * and start pages rest on. Parsing runs from the top down: the bytes are unpacked and decoded,
 * then each fromJson() reads its own fields and passes nested objects to the next level. A bad
 * value throws on the way, so a partly filled map does not get out. Ayahs stay in file order, with
 * an index from key to position beside them.
 */
#include "features/quran_base/view/regions/mushaf_region_map.h"

#include "core/content/content_loader.h"
#include "platform/base/json_fields.h"
#include "platform/compress/compression.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace {

// Throwing is what lets the field readers use this as their error callback without having to
// return a value for a bad field.
[[noreturn]] void badValue(const char* where, const QString& key, const char* expected) {
    throw ContentFormatError(
        QStringLiteral("ayah regions: %1 \"%2\" is not %3").arg(QLatin1String(where), key, QLatin1String(expected)));
}

// The fields of one record of the file; `where` names the record in errors.
JsonFields fieldsOf(const QJsonObject& o, const char* where) {
    // The callback keeps the pointer and not the text, so `where` must outlive the returned
    // object; the callers pass string literals.
    return JsonFields(o, [where](const QString& key, const char* expected) { badValue(where, key, expected); });
}

QJsonObject objectItem(const QJsonValue& v, const char* where) {
    // toObject() gives an empty object for any other type, which would then be reported as missing
    // fields instead of a wrong item.
    if (!v.isObject())
        throw ContentFormatError(
            QStringLiteral("ayah regions: an item of %1 is not an object").arg(QLatin1String(where)));
    return v.toObject();
}

QPointF pointFromJson(const QJsonValue& v) {
    const QJsonArray pair = v.toArray();
    // The size is tested before the elements are read. Numbers after the first two are accepted
    // and ignored.
    if (!v.isArray() || pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble())
        throw ContentFormatError(QStringLiteral("ayah regions: a polygon point is not a pair of numbers"));
    return {pair[0].toDouble(), pair[1].toDouble()};
}

// The standard numbering of an ayah, read to check the file and not kept.
void checkCanonicalAyah(const QJsonValue& v) {
    const JsonFields fields = fieldsOf(objectItem(v, "\"canonical_ayahs\""), "canonical ayah");
    fields.requiredInt(QStringLiteral("surah"));
    fields.requiredInt(QStringLiteral("ayah"));
}

}  // namespace

QRectF MushafRegionSegment::bounds() const {
    if (polygon.isEmpty()) return {};
    // Starts from the first corner and not from zero, which would stretch the box to the page's
    // origin. The corners may come in any order.
    double left = polygon.first().x(), right = left, top = polygon.first().y(), bottom = top;
    for (const QPointF& p : polygon) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

namespace {

// Projects `p` onto the line from `a` to `b`, with `t` as the position along it. Clamping to 0 … 1
// makes a point past an end measure to that end: for (0, 0) to (4, 0) and the point (7, 4), `t` is
// 1.75, becomes 1, and the distance is 5.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Two equal corners form an edge without length, which would divide by zero below; it is
    // measured as a single point.
    if (std::abs(dx) < 1e-6 && std::abs(dy) < 1e-6) return std::hypot(p.x() - a.x(), p.y() - a.y());
    double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

bool isNearPolygonEdge(const QList<QPointF>& polygon, QPointF p, double tolerance) {
    // `j` trails `i` by one and starts at the last corner, so the closing edge is included. An
    // empty polygon never enters the loop.
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        if (distanceToSegment(p, polygon[j], polygon[i]) <= tolerance) return true;
    return false;
}

// Even-odd crossings; a near-flat edge's height is floored so that an edge
// along the point's line never divides by zero.
bool crossingInside(const QList<QPointF>& polygon, QPointF p) {
    bool inside = false;
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF& current = polygon[i];
        const QPointF& previous = polygon[j];
        // Skips edges with both ends on one side of the point's height. A corner exactly at that
        // height counts as not below it, so an outline passing through it is crossed once and not
        // twice.
        if ((current.y() > p.y()) == (previous.y() > p.y())) continue;
        double height = previous.y() - current.y();
        if (std::abs(height) < 1e-6) height = 1e-6;
        const double crossX = (previous.x() - current.x()) * (p.y() - current.y()) / height + current.x();
        // Only crossings to the right flip the result. In a square from 0 to 4, the point (1, 2)
        // has the right edge at 4 and the left at 0: one flip, so inside.
        if (p.x() < crossX) inside = !inside;
    }
    return inside;
}

}  // namespace

bool MushafRegionSegment::contains(QPointF point, double tolerance) const {
    const QRectF box = bounds();
    // With a tolerance, the box grown by it rejects distant points before the edges are walked.
    // Without one, the crossing test alone decides.
    if (tolerance > 0 && !halfOpenContains(box.adjusted(-tolerance, -tolerance, tolerance, tolerance), point))
        return false;
    if (crossingInside(polygon, point)) return true;
    if (tolerance <= 0) return false;
    // A tap between the strokes of thin ink still lands on its ayah: the
    // whole bounding box counts.
    return isNearPolygonEdge(polygon, point, tolerance) || halfOpenContains(box, point);
}

MushafRegionSegment MushafRegionSegment::fromJson(const QJsonObject& o) {
    const JsonFields fields = fieldsOf(o, "segment");
    MushafRegionSegment segment;
    // A missing polygon leaves the segment with no corners and a missing kind leaves it unset,
    // which readers treat as ink; neither is an error.
    for (const QJsonValue& point : fields.optionalArray(QStringLiteral("polygon")))
        segment.polygon.append(pointFromJson(point));
    segment.kind = fields.optionalText(QStringLiteral("kind"));
    return segment;
}

MushafPageRegion MushafPageRegion::fromJson(const QJsonObject& o) {
    const JsonFields fields = fieldsOf(o, "region");
    MushafPageRegion region;
    region.page = fields.requiredInt(QStringLiteral("page"));
    for (const QJsonValue& item : fields.optionalArray(QStringLiteral("segments")))
        region.segments.append(MushafRegionSegment::fromJson(objectItem(item, "\"segments\"")));
    return region;
}

MushafPageMetrics MushafPageMetrics::fromJson(const QJsonObject& o) {
    const JsonFields fields = fieldsOf(o, "page metrics");
    // Braces evaluate from left to right, so with several bad fields the error names the first of
    // them.
    return {fields.requiredInt(QStringLiteral("page")), fields.requiredInt(QStringLiteral("width")),
            fields.requiredInt(QStringLiteral("height"))};
}

QString MushafAyahRegion::keyOf(int surah, int ayah) {
    // The colon keeps the pairs apart: without it 1:11 and 11:1 would both be 111.
    return QString::number(surah) + QLatin1Char(':') + QString::number(ayah);
}

QString MushafAyahRegion::key() const { return keyOf(surah, ayah); }

int MushafAyahRegion::startPage() const {
    int start = page;
    for (const MushafPageRegion& region : regions) {
        if (region.page >= start) continue;
        const bool wide = std::any_of(region.segments.cbegin(), region.segments.cend(), [](const auto& s) {
            return !s.isMarker() && !s.polygon.isEmpty() && s.bounds().width() >= 0.03;
        });
        if (wide) start = region.page;
    }
    return start;
}

MushafAyahRegion MushafAyahRegion::fromJson(const QJsonObject& o) {
    const JsonFields fields = fieldsOf(o, "ayah");
    MushafAyahRegion region;
    region.surah = fields.requiredInt(QStringLiteral("surah"));
    region.ayah = fields.requiredInt(QStringLiteral("ayah"));
    region.page = fields.requiredInt(QStringLiteral("page"));
    // The values of these optional fields are dropped; reading them makes a wrong type reject the
    // file.
    fields.optionalInt(QStringLiteral("printed_surah"));
    fields.optionalInt(QStringLiteral("printed_ayah"));
    for (const QJsonValue& item : fields.optionalArray(QStringLiteral("canonical_ayahs"))) checkCanonicalAyah(item);
    fields.optionalText(QStringLiteral("reconciliation_source"));
    fields.optionalBool(QStringLiteral("shared_print_region"));
    for (const QJsonValue& item : fields.optionalArray(QStringLiteral("regions")))
        region.regions.append(MushafPageRegion::fromJson(objectItem(item, "\"regions\"")));
    return region;
}

// Null when the ayah is not in the map. The index holds positions in `ayahs`, so the list must not
// be reordered after it is built.
MushafAyahRegionRef MushafRegionMap::find(int surah, int ayah) const {
    const auto it = indexOfKey.constFind(MushafAyahRegion::keyOf(surah, ayah));
    return it == indexOfKey.cend() ? nullptr : ayahs[*it];
}

const std::shared_ptr<const MushafRegionMap>& MushafRegionMap::empty() {
    static const std::shared_ptr<const MushafRegionMap> none = std::make_shared<const MushafRegionMap>();
    return none;
}

MushafRegionMap MushafRegionMap::fromJson(const QJsonObject& o) {
    MushafRegionMap map;
    const QJsonValue metaValue = o.value(QLatin1String("meta"));
    QJsonObject meta;
    if (!JsonFields::absent(metaValue)) {
        if (!metaValue.isObject()) badValue("file", "meta", "an object");
        meta = metaValue.toObject();
    }
    const JsonFields metaFields = fieldsOf(meta, "meta");
    // A file without "meta" is read from an empty object here: it parses, but counts as not
    // verified.
    map.verified = metaFields.optionalBool(QStringLiteral("verified")).value_or(false);
    metaFields.optionalInt(QStringLiteral("ayah_count"));
    for (const QJsonValue& item : metaFields.optionalArray(QStringLiteral("page_metrics"))) {
        const MushafPageMetrics metrics = MushafPageMetrics::fromJson(objectItem(item, "\"page_metrics\""));
        // A second entry for the same page replaces the first.
        map.pageMetrics.insert(metrics.page, metrics);
    }
    for (const QJsonValue& item : fieldsOf(o, "file").optionalArray(QStringLiteral("ayahs"))) {
        auto region =
            std::make_shared<const MushafAyahRegion>(MushafAyahRegion::fromJson(objectItem(item, "\"ayahs\"")));
        const QString key = region->key();
        const auto it = map.indexOfKey.constFind(key);
        if (it != map.indexOfKey.cend()) {
            // A repeated ayah takes over the earlier one's place: 2:1, 2:2, 2:1 leaves two
            // entries, with the later 2:1 still first.
            map.ayahs[*it] = std::move(region);
        } else {
            // The size is read before the append, when it equals the position the new ayah is
            // about to take.
            map.indexOfKey.insert(key, map.ayahs.size());
            map.ayahs.append(std::move(region));
        }
    }
    return map;
}

MushafRegionMapRef parseMushafRegionMap(const QByteArray& gzippedJson) {
    // The strict decoding makes malformed UTF-8 an error of its own; the text then goes back to
    // bytes because the JSON parser takes those.
    const QString text = content::decodeUtf8Strict(Compression::gunzip(gzippedJson), QStringLiteral("ayah regions"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A failed parse also gives a document that is not an object, so the syntax error is tested
    // first to keep its more exact message.
    if (error.error != QJsonParseError::NoError)
        throw ContentFormatError(QStringLiteral("ayah regions: bad JSON: ") + error.errorString());
    if (!document.isObject()) throw ContentFormatError(QStringLiteral("ayah regions: the top level is not an object"));
    return std::make_shared<const MushafRegionMap>(MushafRegionMap::fromJson(document.object()));
}
