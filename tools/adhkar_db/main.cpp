/*
 * Turns the command line into one of two database builds and prints the counts that come back.
 * With --classic as the first argument it builds the classic database alone; otherwise it builds
 * the collections database together with the passage table. The exit status is 2 for a wrong
 * argument count, 1 when a build throws, and 0 on success.
 */
#include "tools/adhkar_db/adhkar_db_builder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// make_adhkar_db <hisn azkar.json> <morning-evening ar.json> <qalun.json> <out adhkar_v2.db> <out passages.json>
// make_adhkar_db --classic <hisn azkar.json> <morning-evening ar.json> <qalun.json> <out adhkar.db>
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto args = QCoreApplication::arguments();
    const bool classic = args.size() > 1 && args[1] == QLatin1String("--classic");
    // With the flag gone, args[1] to args[4] mean the same three sources and output in both forms.
    if (classic) args.removeAt(1);
    // The program name counts too: four paths make 5 arguments, five make 6.
    if (args.size() != (classic ? 5 : 6)) {
        std::fprintf(stderr,
                     "usage: %s HISN_JSON MORNING_EVENING_JSON QALUN_JSON OUTPUT_DB PASSAGES_JSON\n"
                     "       %s --classic HISN_JSON MORNING_EVENING_JSON QALUN_JSON OUTPUT_DB\n",
                     argv[0], argv[0]);
        return 2;
    }
    try {
        if (classic) {
            const auto r = buildClassicAdhkarDatabase({args[1], args[2], args[4]}, {args[3], QString()});
            std::printf("classic adhkar database: %d items (%d Quran), %d categories\n", r.items, r.quranItems,
                        r.categories);
            return 0;
        }
        const auto r = buildAdhkarDatabase({args[1], args[2], args[4]}, {args[3], args[5]});
        std::printf("adhkar database: %d entries (%d Quran, %d passages), %d categories (%d morning), %d chapters\n",
                    r.entries, r.quranEntries, r.passages, r.categories, r.morningEntries, r.chapters);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_adhkar_db: %s\n", e.what());
        return 1;
    }
}
