#pragma once

#include "core/services/registry.h"
#include "features/quran_base/controller/quran_controller.h"

// What the parts of the mushaf page share.
namespace mushaf_page_parts {

// The reader's controller, when the program has one (a page drawn for a
// picture or a test may stand without it).
inline QuranController* quranController() { return Registry::instance().tryFind<QuranController>(); }

}  // namespace mushaf_page_parts
