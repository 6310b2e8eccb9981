#include "tools/mushaf_pages/mushaf_page_set.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

// make_mushaf_pages <qalun.json> <font.ttf> <data folder> <stamp file>
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s QALUN_JSON FONT DATA_FOLDER STAMP\n", argv[0]);
        return 2;
    }
    try {
        const MushafPageSetReport r = writeMushafPageSet(args[1], args[2], args[3], args[4]);
        std::printf("mushaf pages: %d pages, %d ayahs, %d words, %d kashidas, %d short lines centred; widest space %.2f normal spaces\n",
                    r.pages, r.ayahs, r.words, r.kashidas, r.centredLines, r.widestSpace);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_mushaf_pages: %s\n", e.what());
        return 1;
    }
}
