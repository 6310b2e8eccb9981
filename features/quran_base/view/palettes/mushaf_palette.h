#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// The colours a mushaf page is drawn in: the paper, the text, the gold and
// green ornament, the ink role and the printed frame. Palettes are built-in
// constants; code passes references to the table's entries.
class MushafPalette {
public:
    QString id;
    QString label;  // Arabic name shown in pickers
    QColor background;
    QColor text;
    QColor gold;
    QColor ink;
    QColor green;
    std::optional<QColor> storedFrameInk;
    std::optional<QColor> accent;
    bool isDark = false;

    // Mark and sajda roles: no built-in palette sets them apart from the text.
    QColor mark() const { return text; }
    QColor sajda() const { return text; }
    // The stored frame colour, else green drawn towards the text (further in
    // dark palettes, where green alone sinks into the paper).
    QColor frameInk() const;
    // The accent, else gold.
    QColor effectiveAccent() const { return accent.value_or(gold); }

    // The label is not part of a palette's identity.
    bool operator==(const MushafPalette& other) const;
    bool operator!=(const MushafPalette& other) const { return !(*this == other); }
};

std::size_t qHash(const MushafPalette& palette, std::size_t seed = 0);

// A light palette and its dark counterpart, chosen together by the reader.
struct MushafThemeFamily {
    QString id;
    QString label;
    const MushafPalette* light = nullptr;
    const MushafPalette* dark = nullptr;
    QStringList extras;  // further palette ids that count as this family

    QString shownLabel() const;  // the label in the interface's language
};

// The palettes a stored id can name directly (15, in picker order). Four
// family members are reachable only through their family.
class MushafPalettes {
public:
    static const std::vector<const MushafPalette*>& all();
    static const MushafPalette* byId(const QString& id);
    // Every built-in palette (19), addressable ones first.
    static const std::vector<const MushafPalette*>& everyPalette();
    static const MushafPalette& defaultLight();
    static const MushafPalette& oled();
};

class MushafThemes {
public:
    static const std::vector<MushafThemeFamily>& all();
    static const MushafThemeFamily* byId(const QString& id);
    // The family whose light, dark or extra ids contain the palette id.
    static const MushafThemeFamily* holding(const QString& paletteId);
};

// The palette in force for a stored choice (a family id, a palette id or
// "system"): a family follows the dark mode; anything else falls back to
// true black in dark mode and the printed look otherwise.
const MushafPalette& resolveMushafPalette(const QString& storedId, bool dark);
