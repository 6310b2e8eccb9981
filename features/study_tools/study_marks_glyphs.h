#pragma once

#include "ui/widgets/fa_icon.h"

// The glyphs of the saved marks' rows and lists (the recent list, the saved
// and outlined marks, the way on) and their icon, which lets clicks through
// to the row it sits on.
namespace study_marks_glyphs {

inline constexpr FaGlyph kHistory = faSolid(0xF1DA);
inline constexpr FaGlyph kChevron = faSolid(0xF053);
inline constexpr FaGlyph kSavedMark = faSolid(0xE0BB);
inline constexpr FaGlyph kOutlineMark = faRegular(0xF02E);

inline FaIcon* icon(FaGlyph glyph, qreal size, QColor color) {
    auto* i = new FaIcon(glyph, size, std::move(color));
    i->setAttribute(Qt::WA_TransparentForMouseEvents);
    return i;
}

}  // namespace study_marks_glyphs
