/*
 * Runs buildQuranDatabase on seven paths from the command line and prints the counts it returns.
 * It exits with 0 on success, 1 when the build throws and 2 on a wrong number of arguments.
 */
#include "tools/quran_db/quran_db_builder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// make_quran_db <qalun.json> <QalunLists.ts> <qalun_to_hafs.csv> <translation.txt> <out quran.db> <out translation.json> <out alignment.json>
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    if (args.size() != 8) {
        std::fprintf(
            stderr,
            "usage: %s QALUN_JSON SURAH_LIST HAFS_MAP_CSV TRANSLATION_TXT OUTPUT_DB OUTPUT_JSON OUTPUT_ALIGNMENT\n",
            argv[0]);
        return 2;
    }
    try {
        // The arguments fill QuranDbInputs by position, four sources and then three outputs, so
        // their order must match the struct's fields.
        const auto r = buildQuranDatabase({args[1], args[2], args[3], args[4], args[5], args[6], args[7]});
        std::printf("quran database: %d surahs, %d ayahs, %d juz, %d pages; %d translated and %d aligned Hafs ayahs\n",
                    r.surahs, r.verses, r.juzs, r.pages, r.translated, r.alignedHafs);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_quran_db: %s\n", e.what());
        return 1;
    }
}
