#pragma once

#include "core/navigation/app_module.h"
#include "features/adhkar_collections/adhkar_v2_pages.h"

// The adhkar collections room: the reader of one category.
AppModule adhkarCollectionsModule();

// How the collections' screens open named routes and their own pages on
// the navigator that shows them (the shell's adhkar page is one of them).
AdhkarV2Routes adhkarV2Routes();
