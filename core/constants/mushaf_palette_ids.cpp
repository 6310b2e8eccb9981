/*
 * Holds two fixed tables: the palette ids that can be chosen on their own, and the families that
 * pair a light palette with a night one. The two id sets overlap without being equal: "sepia" is
 * in both, "awqaf" is only a family and "midnight" only a palette.
 */
#include "core/constants/mushaf_palette_ids.h"

#include <QStringList>

namespace MushafPaletteIds {

bool isPalette(const QString& id) {
    // Family members that are reachable only through their family
    // ("awqaf_khaki", "sepia_night", ...) are deliberately absent.
    static const QStringList ids{
        QStringLiteral("default_light"),  QStringLiteral("default_dark"),   QStringLiteral("paper_white"),
        QStringLiteral("sepia"),          QStringLiteral("sky_blue"),       QStringLiteral("green_rest"),
        QStringLiteral("midnight"),       QStringLiteral("oled"),           QStringLiteral("plain_night"),
        QStringLiteral("burgundy"),       QStringLiteral("burgundy_night"), QStringLiteral("lavender"),
        QStringLiteral("lavender_night"), QStringLiteral("turquoise"),      QStringLiteral("turquoise_night")};
    // Exact, case-sensitive match; a family id such as "classic" gives false.
    return ids.contains(id);
}

// Looks up by family id only, so a member's id finds nothing: "blue" gives its pair, "sky_blue"
// gives nullopt.
std::optional<Family> family(const QString& id) {
    // Each row is the family id, then its light palette, then its night one.
    static const Family families[] = {
        {QStringLiteral("classic"), QStringLiteral("default_light"), QStringLiteral("default_dark")},
        {QStringLiteral("awqaf"), QStringLiteral("awqaf_khaki"), QStringLiteral("awqaf_night")},
        {QStringLiteral("plain"), QStringLiteral("paper_white"), QStringLiteral("plain_night")},
        {QStringLiteral("sepia"), QStringLiteral("sepia"), QStringLiteral("sepia_night")},
        {QStringLiteral("blue"), QStringLiteral("sky_blue"), QStringLiteral("midnight")},
        {QStringLiteral("green_rest"), QStringLiteral("green_rest"), QStringLiteral("green_rest_night")},
        {QStringLiteral("burgundy"), QStringLiteral("burgundy"), QStringLiteral("burgundy_night")},
        {QStringLiteral("lavender"), QStringLiteral("lavender"), QStringLiteral("lavender_night")},
        {QStringLiteral("turquoise"), QStringLiteral("turquoise"), QStringLiteral("turquoise_night")},
    };
    for (const Family& f : families) {
        if (f.id == id) return f;
    }
    return std::nullopt;
}

}  // namespace MushafPaletteIds
