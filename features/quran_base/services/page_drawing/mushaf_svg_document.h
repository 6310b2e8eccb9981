#pragma once

#include "features/quran_base/services/page_drawing/mushaf_path_data.h"

#include <QByteArray>
#include <QColor>
#include <QRgb>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <ranges>
#include <vector>

// The colour role of a page path. Other stores keep the index of each value,
// so the order never changes.
enum class MushafLayerRole { background, gold, ornament, green, text, rule, tint, mark, sajda, literal };

struct MushafSvgPath {
    MushafLayerRole role = MushafLayerRole::text;
    QString d;  // in page coordinates
    bool evenOdd = true;
    bool relayered = false;
    std::optional<QColor> literal;  // only for the literal role
    // The effective fill as written (the element's or the nearest group's);
    // none when nothing names one. The compiler paints from it.
    std::optional<QString> fill;
};

struct MushafSvgImage {
    QRectF rect;
    QByteArray bytes;
    int order = 0;  // paths drawn before the image
};

// A page drawing read flat: its size, its filled paths in document order
// (never empty) and its embedded images.
class MushafSvgDocument {
public:
    QSizeF size;
    std::vector<MushafSvgPath> paths;
    std::vector<MushafSvgImage> images;

    bool isPaper(const MushafSvgPath& path) const;
    auto withRole(MushafLayerRole role) const {
        return paths | std::views::filter([role](const MushafSvgPath& p) { return p.role == role; });
    }
};

// Reads the narrow markup of a page drawing; none when it has no usable view
// box, a transform that is not axis-aligned, data that cannot be baked, or
// no paths. A malformed number in data that must be baked throws
// MushafPathFormatError.
std::optional<MushafSvgDocument> readMushafSvg(QStringView markup);

MushafLayerRole roleOfFill(const std::optional<QString>& fill);
// A role as the drawings name it in their data-role attribute ("bg",
// "gold", "ink", "green", "text", "rule", "tint", "mark", "sajda"); none
// for a name the reader does not know.
std::optional<MushafLayerRole> roleOfName(QStringView name);
// The markup with the fill of every element that names a role in
// data-role replaced by the colour `colourOf` gives that role (elements
// whose role it gives none for keep their fill).
QString withRoleFills(const QString& svg, const std::function<std::optional<QRgb>(QStringView role)>& colourOf);
std::optional<QColor> literalColourOf(const std::optional<QString>& fill);
// Double-quoted attribute value; the name counts only at the start of the
// tag text or right after a blank.
std::optional<QStringView> attributeOf(QStringView tag, QStringView name);
