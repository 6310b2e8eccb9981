#include "tools/adhkar_db/adhkar_db_builder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// make_adhkar_db <hisn azkar.json> <morning-evening ar.json> <out adhkar_v2.db>
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s HISN_JSON MORNING_EVENING_JSON OUTPUT_DB\n", argv[0]);
        return 2;
    }
    try {
        const auto r = buildAdhkarDatabase({args[1], args[2], args[3]});
        std::printf("adhkar database: %d entries, %d categories (%d morning), %d chapters\n", r.entries, r.categories,
                    r.morningEntries, r.chapters);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_adhkar_db: %s\n", e.what());
        return 1;
    }
}
