#pragma once

#include "app/test_support/assembled_app.h"
#include "features/quran/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/pictures/mushaf_vector_page.h"

// Opens "/quran/mushaf" in the assembled program and waits until the
// reading position is restored: moves made before that would be overtaken by
// it. Null when the reader did not come up.
inline MushafReaderScreen* openMushafReader(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* reader = nullptr;
    AssembledApp::waitFor([&] { return (reader = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); },
                          5000);
    if (!reader) return nullptr;
    auto& quran = Registry::instance().find<QuranController>();
    AssembledApp::waitFor([&] { return !quran.surahsLoading.value(); }, 10000);
    AssembledApp::pump(100);
    return reader;
}

// The page's drawing is on the screen.
inline bool mushafPageDrawn(MushafPage* page) { return page && page->vectorPage()->baseSlot().verified(); }
