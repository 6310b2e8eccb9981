#pragma once

#include <QString>

#include <optional>

// Surah, juz and hizb names as the Quran screens write them: the table of
// the 114 vocalised surah names with a folded look-up, the juz glyph code
// points of the names font, and the scale that fits a print label to a font
// size. The glyphs themselves fall back to these texts wherever the print
// labels or the names font are not at hand.
namespace SuraNameFont {

// The family of the juz-name glyphs.
inline const QString kNamesFamily = QStringLiteral("QalunSuraNames");
// Print-label units per font-size unit.
inline constexpr double kLabelUnitsPerSize = 188.0;
// A larger system text size never grows a name past this factor.
inline constexpr double kMaxTextScale = 1.3;

// The vocalised name of surah 1..114; empty outside that range.
QString surahName(int surah);
// "سورة " and the name; "سورة " alone outside 1..114.
QString surahLabel(int surah);

// Marks, tatweel and the hamza forms of alef, waw and yeh folded away, white
// space collapsed. Alef madda is kept.
QString fold(const QString& text);
// The surah a name (with or without "سورة " before it) belongs to.
std::optional<int> surahNumberOf(const QString& name);

// The one-character text of juz 1..30 in the names font.
QString juzGlyph(int juz);
// "الجزء " and the number in the user's digits.
QString juzLabel(int juz);
// "الحزب " and the number in the user's digits.
QString hizbLabel(int hizb);

double scaler(double systemTextScale);
// The print-label scale that stands for `size` at the system text scale.
double scaleFor(double systemTextScale, double size);

}  // namespace SuraNameFont
