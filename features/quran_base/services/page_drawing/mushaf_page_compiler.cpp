/*
 * Compiles a compressed SVG page into picture bytes whose palette colours can be swapped later.
 * The page is inflated and decoded to text, its role fills are turned into reserved sentinel
 * colours, and the result is parsed and written out as fills and images in drawing order. The
 * replacement has to come before parsing, because afterwards a role fill could not be told from a
 * literal colour. Failures leave as exceptions; no partial picture is returned.
 */
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"

#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include <QColor>

#include <optional>

namespace {

// What an SVG renderer paints for a fill: nothing for "none", the colour it
// names, a var()'s fallback, and black when nothing usable is named.
std::optional<QRgb> paintOf(const std::optional<QString>& fill) {
    constexpr QRgb black = 0xFF000000;
    if (!fill) return black;
    const QString f = fill->trimmed();
    // Qt also knows "transparent" as a colour name, so without this test it would become a fill
    // with zero alpha instead of no fill.
    if (f == QLatin1String("none") || f == QLatin1String("transparent")) return std::nullopt;
    if (f.startsWith(QLatin1String("var("))) {
        const auto c = literalColourOf(fill);
        return c ? c->rgba() : black;
    }
    if (f.startsWith(QLatin1Char('#'))) {
        const auto c = literalColourOf(fill);
        return c ? c->rgba() : black;
    }
    const QColor named = QColor::fromString(f);
    return named.isValid() ? named.rgba() : black;
}

// Every role spelling replaced by its sentinel in one pass: at each
// "var(--mushaf-" the spellings are tried in table order, so a nested
// spelling wins over the plain text one it contains, as replacing them one
// after the other would give.
QString withSentinels(const QString& svg) {
    // The shared beginning of the spellings in the table, so one search finds candidates for all
    // of them.
    static const QLatin1String lead("var(--mushaf-");
    QString out;
    out.reserve(svg.size());
    // Text before this index has already been copied or replaced in the output.
    qsizetype from = 0;
    while (true) {
        qsizetype at = svg.indexOf(lead, from);
        if (at < 0) break;
        const QStringView rest = QStringView(svg).mid(at);
        bool replaced = false;
        for (const auto& s : MushafInkSentinels::spellings) {
            const QLatin1String spelling(s.fill);
            if (rest.startsWith(spelling)) {
                out += QStringView(svg).mid(from, at - from);
                out += MushafInkSentinels::hex(s.sentinel);
                // Scanning resumes behind the whole spelling, so the text spelling nested in an
                // ink fill is never seen by itself.
                from = at + spelling.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Only the first character is passed over, so a known spelling nested in an unknown
            // one is still found: var(--mushaf-foo,var(--mushaf-text,#101010)) becomes
            // var(--mushaf-foo,#000105).
            out += QStringView(svg).mid(from, at + 1 - from);
            from = at + 1;
        }
    }
    out += QStringView(svg).mid(from);
    return out;
}

}  // namespace

QString MushafInkSentinels::hex(QRgb value) {
    // The mask drops the alpha byte and the padding keeps six digits: 0xFF000102 leaves 0x102,
    // written as #000102.
    return QLatin1Char('#') + QStringLiteral("%1").arg(value & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QByteArray encodeMushafSvgPicture(const QString& svg) {
    const auto doc = readMushafSvg(svg);
    if (!doc)
        throw MushafCompileError(QStringLiteral("mushaf page has no view box, no paths or an unsupported transform"));
    MushafPictureWriter writer(doc->size);
    size_t nextImage = 0;
    // Writes the pending images that belong below the path with this index. It stops at the first
    // image with a larger order, so it relies on the images being sorted by order.
    auto imagesUpTo = [&](size_t drawn) {
        while (nextImage < doc->images.size() && size_t(doc->images[nextImage].order) <= drawn) {
            writer.addImage(doc->images[nextImage].rect, doc->images[nextImage].bytes);
            ++nextImage;
        }
    };
    for (size_t i = 0; i < doc->paths.size(); ++i) {
        // Runs before the colour test, so an image keeps its place even when the path at that
        // index paints nothing.
        imagesUpTo(i);
        const MushafSvgPath& p = doc->paths[i];
        const auto colour = paintOf(p.fill);
        if (!colour) continue;
        QPainterPath path;
        appendPathData(p.d, path);
        writer.addFill(path, *colour, p.evenOdd);
    }
    // Images that follow the last path are still pending here.
    imagesUpTo(doc->paths.size());
    return writer.finish();
}

QByteArray compileMushafPage(const QByteArray& bytes) {
    const auto sentinelOf = [](QStringView role) -> std::optional<QRgb> {
        using namespace MushafInkSentinels;
        // Must agree with the spellings table: a new role needs an entry in both, or its two ways
        // of being written would be painted differently.
        static const std::pair<const char*, QRgb> roles[] = {{"bg", bg},      {"gold", gold}, {"green", green},
                                                             {"ink", ink},    {"text", text}, {"mark", mark},
                                                             {"sajda", sajda}};
        for (const auto& [name, sentinel] : roles)
            if (role == QLatin1String(name)) return sentinel;
        return std::nullopt;
    };
    return encodeMushafSvgPicture(withSentinels(withRoleFills(pageTextOf(inflatePageBytes(bytes)), sentinelOf)));
}
