/*
 * Reads a page drawing's SVG text into filled paths and embedded images and gives each path a
 * colour layer. readMushafSvg() walks the tags once, with stacks for what open groups hand down,
 * bakes transforms into the coordinates, and takes the layer from data-role or else from the fill.
 * The fill helpers take var() expressions apart, following fallbacks to a known name or a hex
 * colour. withRoleFills() works the other way and writes colours into the markup. Parsing uses
 * views into the caller's text; what the document keeps is copied out.
 */
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// Takes the third and fourth numbers as the page size and ignores the origin: "0 0 345 550" gives
// 345 by 550. The numbers must be separated by blanks. Writing the test as !(w > 0) turns away NaN
// as well as zero and negative sizes.
std::optional<QSizeF> viewBoxOf(QStringView markup) {
    static thread_local const QRegularExpression pattern(QStringLiteral("viewBox=\"([0-9.\\- \\t\\r\\n]*)\""));
    const auto m = pattern.match(markup);
    if (!m.hasMatch()) return std::nullopt;
    static thread_local const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = m.captured(1).trimmed().split(blanks);
    if (parts.size() < 4) return std::nullopt;
    bool okW = false, okH = false;
    const double w = parts[2].toDouble(&okW);
    const double h = parts[3].toDouble(&okH);
    if (!okW || !okH || !(w > 0) || !(h > 0)) return std::nullopt;
    return QSizeF(w, h);
}

bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Accepts three or six hex digits after "#", and the result is opaque. Short forms double each
// digit, so "#1a3" becomes "11aa33". The digits are checked beforehand, so toUInt() needs no error
// flag.
std::optional<QColor> colourOf(QStringView text) {
    text = text.trimmed();
    if (!text.startsWith(u'#')) return std::nullopt;
    QStringView hex = text.mid(1);
    if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
    if (!std::all_of(hex.begin(), hex.end(), isHex)) return std::nullopt;
    QString six;
    if (hex.size() == 3) {
        for (QChar c : hex) six += QString(2, c);
    } else {
        six = hex.toString();
    }
    const uint rgb = six.toUInt(nullptr, 16);
    return QColor::fromRgb(0xFF000000u | rgb);
}

// Gives the part after the first comma at depth 1, up to the matching bracket. In "var(--a,
// var(--b, #fff))" the nested bracket raises the depth to 2, so the inner comma is passed over and
// the result is "var(--b, #fff)". No comma or an unclosed bracket gives none.
std::optional<QString> fallbackOf(QStringView fill) {
    const qsizetype open = fill.indexOf(u'(');
    if (open < 0) return std::nullopt;
    int depth = 0;
    qsizetype comma = -1;
    for (qsizetype i = open; i < fill.size(); ++i) {
        const QChar c = fill[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth == 0) {
                if (comma < 0) return std::nullopt;
                return fill.mid(comma + 1, i - comma - 1).trimmed().toString();
            }
        } else if (c == u',' && comma < 0 && depth == 1) {
            comma = i;
        }
    }
    return std::nullopt;
}

// The name comes back without its leading dashes: "var(--mushaf-gold, #c90)" gives "mushaf-gold".
// The match is tied to the start, so a var() further in does not count.
std::optional<QString> varName(QStringView fill) {
    static thread_local const QRegularExpression pattern(QStringLiteral("^\\s*var\\(\\s*--([A-Za-z0-9_-]+)"));
    const auto m = pattern.match(fill);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1);
}

// Text with a unit, such as "12px", does not parse and counts as 0; as a width or height that
// makes imageOf() reject the image.
double decimalOr0(std::optional<QStringView> text) {
    if (!text) return 0;
    bool ok = false;
    const double v = text->toDouble(&ok);
    return ok ? v : 0;
}

std::optional<MushafSvgImage> imageOf(QStringView tag, const MushafAffine& a, int order) {
    auto href = attributeOf(tag, u"href");
    // A search for "href" does not find this spelling, because attributeOf() wants a space in
    // front of the name and here there is a colon.
    if (!href) href = attributeOf(tag, u"xlink:href");
    if (!href || !href->startsWith(u"data:")) return std::nullopt;
    const qsizetype comma = href->indexOf(u',');
    if (comma < 0 || !href->left(comma).contains(u"base64")) return std::nullopt;
    // A decoding error drops the image rather than keeping a partly decoded file.
    const auto decoded =
        QByteArray::fromBase64Encoding(href->mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const double x = decimalOr0(attributeOf(tag, u"x"));
    const double y = decimalOr0(attributeOf(tag, u"y"));
    const double w = decimalOr0(attributeOf(tag, u"width"));
    const double h = decimalOr0(attributeOf(tag, u"height"));
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const QPointF p1(a.sx * x + a.tx, a.sy * y + a.ty);
    const QPointF p2(a.sx * (x + w) + a.tx, a.sy * (y + h) + a.ty);
    MushafSvgImage image;
    // A negative scale swaps the corners, so they are sorted again. With sx -1, tx 100, x 10 and
    // width 20 the corners land on 90 and 70, and the rectangle runs from 70 to 90.
    image.rect = QRectF(QPointF(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                        QPointF(std::max(p1.x(), p2.x()), std::max(p1.y(), p2.y())));
    image.bytes = *decoded;
    image.order = order;
    return image;
}

// Copies the text, since a view would dangle once the caller's markup is gone.
std::optional<QString> owned(std::optional<QStringView> v) {
    if (!v) return std::nullopt;
    return v->toString();
}

}  // namespace

// A hit counts only at the start of the tag or after a space, and with =" right behind it. So "d"
// is not found inside "id", nor "fill" in "fill-rule"; the search moves on by one character and
// tries again. The result is a view into the tag's own buffer, which withRoleFills() needs to work
// out offsets.
std::optional<QStringView> attributeOf(QStringView tag, QStringView name) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = tag.indexOf(name, from);
        if (at < 0) return std::nullopt;
        from = at + 1;
        if (at > 0 && tag[at - 1] != u' ') continue;
        const qsizetype eq = at + name.size();
        if (eq + 1 >= tag.size() || tag[eq] != u'=' || tag[eq + 1] != u'"') continue;
        const qsizetype close = tag.indexOf(u'"', eq + 2);
        if (close < 0) return std::nullopt;
        return tag.mid(eq + 2, close - eq - 2);
    }
}

// Known names decide at once. An unknown name defers to a var() in its fallback, and without one
// the fill is literal. The recursion ends because each fallback is shorter than the text it came
// from.
MushafLayerRole roleOfFill(const std::optional<QString>& fill) {
    if (!fill) return MushafLayerRole::text;
    const auto name = varName(*fill);
    if (!name) return colourOf(*fill) ? MushafLayerRole::literal : MushafLayerRole::text;
    static const std::pair<const char*, MushafLayerRole> known[] = {
        {"mushaf-bg", MushafLayerRole::background}, {"mushaf-gold", MushafLayerRole::gold},
        {"mushaf-ink", MushafLayerRole::ornament},  {"mushaf-green", MushafLayerRole::green},
        {"mushaf-text", MushafLayerRole::text},     {"mushaf-rule", MushafLayerRole::rule},
        {"mushaf-tint", MushafLayerRole::tint},     {"mushaf-mark", MushafLayerRole::mark},
    };
    for (const auto& [spelling, role] : known)
        if (*name == QLatin1String(spelling)) return role;
    const auto fallback = fallbackOf(*fill);
    const bool fallbackIsVar = fallback && varName(*fallback).has_value();
    if (*name == QLatin1String("mushaf-sajda")) {
        // A sajda mark drawn in another role's colour belongs to that layer.
        if (fallbackIsVar && !fallback->contains(QLatin1String("--mushaf-text"))) {
            // "var(--mushaf-sajda, var(--mushaf-gold, #c90))" ends up as gold. A fallback that
            // mentions --mushaf-text, or one that resolves to literal, leaves the mark in the
            // sajda layer.
            const MushafLayerRole inner = roleOfFill(fallback);
            if (inner != MushafLayerRole::literal) return inner;
        }
        return MushafLayerRole::sajda;
    }
    if (fallbackIsVar) return roleOfFill(fallback);
    return MushafLayerRole::literal;
}

// An unknown name gives none, which makes readMushafSvg() fall back to the fill.
std::optional<MushafLayerRole> roleOfName(QStringView name) {
    static const std::pair<const char*, MushafLayerRole> known[] = {
        {"bg", MushafLayerRole::background}, {"gold", MushafLayerRole::gold}, {"ink", MushafLayerRole::ornament},
        {"green", MushafLayerRole::green},   {"text", MushafLayerRole::text}, {"rule", MushafLayerRole::rule},
        {"tint", MushafLayerRole::tint},     {"mark", MushafLayerRole::mark}, {"sajda", MushafLayerRole::sajda},
    };
    for (const auto& [spelling, role] : known)
        if (name == QLatin1String(spelling)) return role;
    return std::nullopt;
}

// Rewrites the fill value in tags that carry both data-role and fill, and copies the rest through
// unchanged. `from` marks how far the input has been copied. Tags for whose role the callback
// gives no colour keep their fill.
QString withRoleFills(const QString& svg, const std::function<std::optional<QRgb>(QStringView role)>& colourOf) {
    static const QLatin1String lead(" data-role=\"");
    QString out;
    qsizetype from = 0;
    qsizetype at = svg.indexOf(lead);
    if (at < 0) return svg;
    out.reserve(svg.size());
    for (; at >= 0; at = svg.indexOf(lead, at + 1)) {
        const qsizetype open = svg.lastIndexOf(QLatin1Char('<'), at);
        const qsizetype close = svg.indexOf(QLatin1Char('>'), at);
        // A start before `from` means this tag has already been rewritten, or that no opening
        // bracket was found and the index is -1.
        if (open < from || close < 0) continue;
        const QStringView tag = QStringView(svg).mid(open, close - open);
        const auto role = attributeOf(tag.mid(1), u"data-role");
        const auto fill = attributeOf(tag.mid(1), u"fill");
        if (!role || !fill) continue;
        const auto colour = colourOf(*role);
        if (!colour) continue;
        // The value is a view into `svg` itself, so subtracting the pointers gives its position
        // there.
        const qsizetype fillAt = fill->data() - svg.constData();
        out += QStringView(svg).mid(from, fillAt - from);
        // The mask drops the alpha and the padding keeps six digits: 0xFF0A1B2C is written as
        // #0a1b2c.
        out += QLatin1Char('#') + QStringLiteral("%1").arg(*colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        from = fillAt + fill->size();
    }
    out += QStringView(svg).mid(from);
    return out;
}

// Follows fallbacks until the text is no longer a var(): "var(--x, var(--y, #123))" takes two
// steps and gives #112233. A var() without a fallback gives none, and nesting is followed for at
// most 32 rounds.
std::optional<QColor> literalColourOf(const std::optional<QString>& fill) {
    if (!fill) return std::nullopt;
    std::optional<QString> current = fill;
    for (int depth = 0; depth < 32 && current; ++depth) {
        if (!varName(*current)) return colourOf(*current);
        current = fallbackOf(*current);
    }
    return std::nullopt;
}

// Joins the bounds of the contours and asks whether they reach the page edges within 1 percent. On
// a 400 by 600 page, left must be at most 4, top at most 6, right at least 396 and bottom at least
// 594. Starting from infinities lets the first contour set the bounds.
bool MushafSvgDocument::isPaper(const MushafSvgPath& path) const {
    if (path.role != MushafLayerRole::background) return false;
    const auto contours = splitContours(path.d);
    if (contours.empty()) return false;
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    for (const auto& c : contours) {
        l = std::min(l, c.left);
        t = std::min(t, c.top);
        r = std::max(r, c.right);
        b = std::max(b, c.bottom);
    }
    const double w = size.width(), h = size.height();
    return l <= 0.01 * w && t <= 0.01 * h && r >= w - 0.01 * w && b >= h - 0.01 * h;
}

std::optional<MushafSvgDocument> readMushafSvg(QStringView markup) {
    const auto size = viewBoxOf(markup);
    if (!size) return std::nullopt;
    MushafSvgDocument doc;
    doc.size = *size;
    std::vector<std::optional<QStringView>> fills, rules, roles;
    // Holds one entry more than the other stacks, the identity at the bottom, so back() is valid
    // outside groups too.
    std::vector<MushafAffine> transforms{MushafAffine::identity()};
    // A tag without a transform takes its group's. One that does not parse gives none, and for a
    // group or path that rejects the whole document.
    auto composed = [&](QStringView tag) -> std::optional<MushafAffine> {
        const auto t = attributeOf(tag, u"transform");
        if (!t) return transforms.back();
        const auto parsed = MushafAffine::parse(*t);
        if (!parsed) return std::nullopt;
        return transforms.back().compose(*parsed);
    };
    // The tag's own value wins, then the innermost open group that has one.
    auto inherited = [](const std::optional<QStringView>& own, const std::vector<std::optional<QStringView>>& stack) {
        if (own) return own;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if (*it) return *it;
        return std::optional<QStringView>{};
    };
    qsizetype from = 0;
    while (true) {
        const qsizetype lt = markup.indexOf(u'<', from);
        if (lt < 0) break;
        const qsizetype gt = markup.indexOf(u'>', lt + 1);
        if (gt < 0) break;
        from = gt + 1;
        const QStringView tag = markup.mid(lt + 1, gt - lt - 1);
        if (tag.startsWith(u"/g")) {
            // A stray closing tag is ignored; popping here would remove the identity at the bottom
            // of the transforms. The four stacks are pushed and popped together so that they stay
            // in step.
            if (fills.empty()) continue;
            fills.pop_back();
            rules.pop_back();
            roles.pop_back();
            transforms.pop_back();
        } else if (tag == u"g" || tag.startsWith(u"g ")) {
            const auto t = composed(tag);
            if (!t) return std::nullopt;
            // A self-closing group has no closing tag to pop it, so it is not pushed.
            if (tag.endsWith(u'/')) continue;
            fills.push_back(attributeOf(tag, u"fill"));
            rules.push_back(attributeOf(tag, u"fill-rule"));
            roles.push_back(attributeOf(tag, u"data-role"));
            transforms.push_back(*t);
        } else if (tag.startsWith(u"path")) {
            const auto t = composed(tag);
            if (!t) return std::nullopt;
            const auto d = attributeOf(tag, u"d");
            if (!d || d->isEmpty()) continue;
            MushafSvgPath path;
            if (t->isIdentity()) {
                path.d = d->toString();
            } else {
                // Stored coordinates are in page space, so later steps such as isPaper() need no
                // transform.
                auto baked = bakeAffine(*d, *t);
                if (!baked) return std::nullopt;
                path.d = std::move(*baked);
            }
            path.fill = owned(inherited(attributeOf(tag, u"fill"), fills));
            const auto rule = inherited(attributeOf(tag, u"fill-rule"), rules);
            // A role named outright holds; older drawings name it in the fill.
            const auto named = inherited(attributeOf(tag, u"data-role"), roles);
            const auto role = named ? roleOfName(*named) : std::nullopt;
            // The fill decides when no role is named and also when the named one is unknown.
            path.role = role ? *role : roleOfFill(path.fill);
            // A missing fill rule reads as even-odd; only "nonzero" selects the other.
            path.evenOdd = !(rule && *rule == u"nonzero");
            path.relayered = attributeOf(tag, u"data-relayered").has_value();
            if (path.role == MushafLayerRole::literal) path.literal = literalColourOf(path.fill);
            doc.paths.push_back(std::move(path));
        } else if (tag.startsWith(u"image")) {
            // The number of paths kept so far becomes the image's order, which places it between
            // the fills. Paths skipped for lack of data do not count.
            if (auto image = imageOf(tag, transforms.back(), int(doc.paths.size()))) doc.images.push_back(*image);
        }
    }
    // A drawing without a usable path is rejected even if it holds images.
    if (doc.paths.empty()) return std::nullopt;
    return doc;
}
