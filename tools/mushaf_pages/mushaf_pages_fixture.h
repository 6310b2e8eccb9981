#pragma once

#include "tools/mushaf_pages/mushaf_page_set.h"
#include "tools/mushaf_pages/mushaf_print_layout.h"

#include <memory>

// The book's own setter, built once for every test of the tool: reading and
// aligning the whole text takes a few seconds.
inline const MushafSetter& qalunSetter() {
    static const std::unique_ptr<MushafSetter> setter =
        std::make_unique<MushafSetter>(SABELUNE_QALUN_FONT, readQalunAyahs(SABELUNE_QALUN_TEXT),
                                       readMushafPrintLayout(SABELUNE_QALUN_LAYOUT), SABELUNE_NUMBER_FONT);
    return *setter;
}

// The print's divisions the pages' margin marks are placed with.
inline const QuranDivisions& qalunDivisions() {
    static const QuranDivisions divisions = placeQuranDivisions(SABELUNE_QALUN_TEXT, SABELUNE_QALUN_LISTS);
    return divisions;
}
