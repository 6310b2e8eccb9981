#pragma once

#include <QString>

#include <optional>

// The ids of the mushaf page palettes and of their light/dark families, as
// the stored reader choice names them. Family ids and palette ids share one
// text space ("sepia" is both). Colours live with the page drawing.
namespace MushafPaletteIds {

struct Family {
    QString id;
    QString light;
    QString dark;
};

// One of the 15 palettes that can be chosen by id (case-sensitive).
bool isPalette(const QString& id);
// The family with that id, if any.
std::optional<Family> family(const QString& id);

}  // namespace MushafPaletteIds
