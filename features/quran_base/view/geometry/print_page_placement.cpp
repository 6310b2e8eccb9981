/*
 * Reads the page placements from JSON and answers where a page's text block, its margin marks and
 * the outer limits of the text lie on the canvas. Parsing runs from the top level down through
 * pages to medallions, and two kinds of bad input part ways in the small readers: a wrong type
 * throws and ends the whole parse, while a list of the wrong length reads as absent and costs just
 * the item that needs it. Each level therefore reads all it needs before it decides to drop an
 * item. The queries then work on the finished page map.
 */
#include "features/quran_base/view/geometry/print_page_placement.h"

#include "core/content/content_loader.h"

#include <QJsonArray>

#include <algorithm>
#include <QRegularExpression>

#include <cmath>

namespace {

// Because it never returns, callers can use the value right after their type check without a
// branch of their own.
[[noreturn]] void wrongType(const QString& what) {
    throw ContentFormatError(QStringLiteral("placement data: %1 has the wrong type").arg(what));
}

// The numbers of an array; a non-number inside fails the file. A value that
// is not an array at all reads as absent.
std::optional<std::vector<double>> numbers(const QJsonValue& value, const QString& what) {
    // An empty array is not absent here: it gives an empty list, which a caller asking for a fixed
    // length then turns down.
    if (!value.isArray()) return std::nullopt;
    std::vector<double> out;
    for (const QJsonValue& v : value.toArray()) {
        if (!v.isDouble()) wrongType(what);
        out.push_back(v.toDouble());
    }
    return out;
}

std::optional<std::vector<double>> numbersOfLength(const QJsonValue& value, std::size_t length, const QString& what) {
    // The elements are checked before the count, so a list that is both too short and holds a
    // string throws instead of being skipped.
    auto list = numbers(value, what);
    if (!list || list->size() != length) return std::nullopt;
    return list;
}

// The four numbers are two opposite corners, not a corner and a size: [10, 20, 110, 120] is a box
// 100 wide and 100 high.
std::optional<QRectF> box(const QJsonValue& value, const QString& what) {
    const auto n = numbersOfLength(value, 4, what);
    if (!n) return std::nullopt;
    return QRectF(QPointF((*n)[0], (*n)[1]), QPointF((*n)[2], (*n)[3]));
}

std::optional<std::pair<int, int>> pair(const QJsonValue& value, const QString& what) {
    const auto n = numbersOfLength(value, 2, what);
    if (!n) return std::nullopt;
    // Fractions are cut towards zero, so 2.9 reads as 2 and −2.9 as −2.
    return std::pair{int(std::trunc((*n)[0])), int(std::trunc((*n)[1]))};
}

// Missing and null both mean absent, but a value of another type throws. This is stricter than the
// array readers, which take a non-array as absent.
std::optional<int> integer(const QJsonObject& object, const char* key) {
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) wrongType(QString::fromLatin1(key));
    return int(std::trunc(v.toDouble()));
}

std::optional<QString> text(const QJsonObject& object, const char* key) {
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) wrongType(QString::fromLatin1(key));
    return v.toString();
}

// Signs and leading zeros pass, so "+7" and "007" both read as 7. The pattern sets no limit on the
// digits; a number too large for an int is caught by the conversion's own flag.
std::optional<int> pageNumber(const QString& key) {
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!decimal.match(key).hasMatch()) return std::nullopt;
    bool ok = false;
    const int n = key.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

std::optional<PrintMedallion> PrintMedallion::fromJson(const QJsonObject& o) {
    const auto bounds = box(o.value(QLatin1String("b")), QStringLiteral("medallion box"));
    // Every field is read before deciding, so a wrong type anywhere in the
    // object fails the file even when its box is unusable.
    const auto markBox = box(o.value(QLatin1String("d")), QStringLiteral("medallion mark"));
    const auto origin = pair(o.value(QLatin1String("o")), QStringLiteral("medallion origin"));
    const auto sajdaAt = pair(o.value(QLatin1String("sj")), QStringLiteral("medallion sajda"));
    // Kept as a raw value and not read through text(): a kind that is not a string simply fails to
    // match below and does not throw.
    const QJsonValue kind = o.value(QLatin1String("k"));
    const auto thumn = integer(o, "t");
    const auto hizb = integer(o, "h");
    const auto eighth = integer(o, "i");
    const auto printed = text(o, "p");
    const auto fallback = text(o, "l");
    if (!bounds) return std::nullopt;

    PrintMedallion m;
    m.bounds = *bounds;
    // Without a mark of its own, the medallion competes with its neighbours by the centre of its
    // hit box.
    m.mark = markBox.value_or(*bounds);
    // Either sign is enough: the kind "sajda", or a well-formed "sj" pair. A pair of the wrong
    // length has already read as absent and does not count.
    m.sajda = (kind.isString() && kind.toString() == QLatin1String("sajda")) || sajdaAt.has_value();
    // The origin wins when both pairs are present; "sj" supplies surah and ayah only in its
    // absence.
    if (const auto at = origin ? origin : sajdaAt) {
        m.surah = at->first;
        m.ayah = at->second;
    }
    m.thumn = thumn;
    m.hizb = hizb;
    m.eighth = eighth;
    // The printed text comes first, even when it is an empty string. The sajda word is used only
    // if there is no thumn number, so a mark that is both falls through to "l", which may itself
    // be absent.
    if (printed)
        m.label = printed;
    else if (!thumn && m.sajda)
        m.label = QStringLiteral("سجدة");
    else
        m.label = fallback;
    return m;
}

std::optional<PrintPagePlacement> PrintPagePlacement::fromJson(const QJsonObject& o) {
    const auto m = numbersOfLength(o.value(QLatin1String("m")), 9, QStringLiteral("\"m\""));
    const auto c = numbersOfLength(o.value(QLatin1String("c")), 8, QStringLiteral("\"c\""));
    std::vector<PrintMedallion> medallions;
    const QJsonValue md = o.value(QLatin1String("md"));
    // The medallions are read before "m" and "c" are judged, so a wrong type in them fails the
    // file even on a page that would be dropped. A medallion without a box is left out and the
    // page stays.
    if (md.isArray()) {
        for (const QJsonValue& entry : md.toArray()) {
            if (!entry.isObject()) wrongType(QStringLiteral("a medallion"));
            if (auto medallion = PrintMedallion::fromJson(entry.toObject())) medallions.push_back(*medallion);
        }
    } else if (!md.isUndefined() && !md.isNull()) {
        wrongType(QStringLiteral("\"md\""));
    }
    // From here on both lists have their exact lengths, which the fixed-size copy and the index
    // arithmetic below depend on.
    if (!m || !c) return std::nullopt;

    PrintPagePlacement p;
    std::array<double, 9> values{};
    std::copy(m->begin(), m->end(), values.begin());
    p.matrix = PrintMat3(values);
    // The eight numbers alternate x and y: corner i takes entries 2i and 2i + 1, so corner 3 is
    // entries 6 and 7.
    for (int i = 0; i < 4; ++i) p.corners.emplace_back((*c)[2 * i], (*c)[2 * i + 1]);
    const QJsonValue side = o.value(QLatin1String("s"));
    // Only the string "e" makes a page even; a missing or different value leaves it odd.
    p.odd = !(side.isString() && side.toString() == QLatin1String("e"));
    p.medallions = std::move(medallions);
    return p;
}

// The scale 7291 / 7020 ≈ 1.0386 fills the height, so y needs no shift. The width becomes about
// 4985.3, and half of the remaining 234.7 gives the left shift of 117.35. The corners stay empty.
PrintPagePlacement PrintPagePlacement::opening(int page) {
    PrintPagePlacement p;
    const double s = 7291.0 / 7020.0;
    p.matrix = PrintMat3::scaleTranslate(s, (5220 - 4800 * s) / 2, s, 0);
    p.odd = page % 2 == 1;
    p.bodySize = QSizeF(4800, 7020);
    p.fromPrint = false;
    return p;
}

PrintFullPageData PrintFullPageData::parse(const QJsonValue& json) {
    if (!json.isObject()) throw ContentFormatError(QStringLiteral("placement data: the top level is not an object"));
    const QJsonObject top = json.toObject();
    PrintFullPageData data;
    const QJsonValue canvas = top.value(QLatin1String("canvas"));
    // A canvas of the wrong length leaves the default size in place.
    if (const auto size = numbersOfLength(canvas, 2, QStringLiteral("\"canvas\"")))
        data.canvas = QSizeF((*size)[0], (*size)[1]);
    const QJsonValue pages = top.value(QLatin1String("pages"));
    if (!pages.isObject()) return data;
    const QJsonObject byPage = pages.toObject();
    for (auto it = byPage.begin(); it != byPage.end(); ++it) {
        if (!it.value().isObject()) wrongType(QStringLiteral("page \"%1\"").arg(it.key()));
        // The entry is read in full even when its key is skipped: a wrong
        // type anywhere fails the file.
        const auto placement = PrintPagePlacement::fromJson(it.value().toObject());
        const auto page = pageNumber(it.key());
        // Pages 1 and 2 are never stored, because placementOf() builds them itself. Keys that read
        // as the same number, such as "03" and "3", share one entry, and the one visited last
        // stays.
        if (!page || *page < 3 || !placement) continue;
        data.pages.insert(*page, *placement);
    }
    return data;
}

// One immutable object serves all callers, so they can share it and recognise it by its pointer.
std::shared_ptr<const PrintFullPageData> PrintFullPageData::empty() {
    static const auto instance = std::make_shared<const PrintFullPageData>();
    return instance;
}

std::optional<PrintPagePlacement> PrintFullPageData::placementOf(int page) const {
    if (page == 1 || page == 2) {
        // An empty map means that no placement was loaded, and then the opening pages get none
        // either.
        if (pages.isEmpty()) return std::nullopt;
        return PrintPagePlacement::opening(page);
    }
    const auto it = pages.constFind(page);
    if (it == pages.constEnd()) return std::nullopt;
    return *it;
}

PrintFullPageData::Span PrintFullPageData::textSpan() const {
    bool any = false;
    double top = 0, bottom = 0;
    for (const PrintPagePlacement& p : pages)
        for (const QPointF& c : p.corners) {
            // The first corner seeds both limits. Starting from 0 would pin the top there, since a
            // corner at y = 400 could never lower it.
            if (!any) {
                top = bottom = c.y();
                any = true;
            }
            top = std::min(top, c.y());
            bottom = std::max(bottom, c.y());
        }
    // With no corners at all the span is the full canvas height: bottom first, as the struct
    // declares it.
    if (!any) return {canvas.height(), 0};
    return {bottom, top};
}

double PrintFullPageData::textReach(bool odd) const {
    double reach = 0;
    for (const PrintPagePlacement& p : pages) {
        if (p.odd != odd) continue;
        // Odd pages measure from x = 0 and even pages from the canvas's right edge, so on a canvas
        // 5220 wide an even corner at x = 300 reaches 4920. If nothing reaches beyond 0, the full
        // width is returned.
        for (const QPointF& c : p.corners) reach = std::max(reach, odd ? c.x() : canvas.width() - c.x());
    }
    return reach > 0 ? reach : canvas.width();
}

std::optional<int> nearestMedallion(const std::vector<PrintMedallion>& medallions, QPointF canvas) {
    constexpr double kReach = 90;
    std::optional<int> best;
    double bestDistance = 0;
    for (size_t i = 0; i < medallions.size(); ++i) {
        const PrintMedallion& m = medallions[i];
        const QRectF reach = m.bounds.adjusted(-kReach, -kReach, kReach, kReach);
        // The left and top edges count as inside, the right and bottom ones do not: a box from x =
        // 10 to 110 takes points from −80 up to, but not including, 200.
        if (canvas.x() < reach.left() || canvas.x() >= reach.right() || canvas.y() < reach.top() ||
            canvas.y() >= reach.bottom())
            continue;
        const QPointF d = m.mark.center() - canvas;
        const double distance = d.x() * d.x() + d.y() * d.y();
        // Squared distances order the same way as real ones, so no root is needed. The strict
        // comparison keeps the earlier medallion on a tie.
        if (!best || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}
