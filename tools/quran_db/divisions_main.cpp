/*
 * Command-line front of buildQuranDivisions: hands it three paths, prints its decisions one to a
 * line and then a line of counts. These go to standard output, errors to standard error. The exit
 * code is 0 on success, 1 when the build throws and 2 on a wrong number of arguments.
 */
#include "tools/quran_db/quran_db_builder.h"
#include "tools/quran_db/quran_divisions_builder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// make_quran_divisions <qalun.json> <QalunLists.ts> <out quran_thumun.json>
// Prints every place where the print's marks and the eighths list part.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    // Three paths and the program's own name.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s QALUN_JSON LISTS_TS OUTPUT_JSON\n", argv[0]);
        return 2;
    }
    try {
        const auto r = buildQuranDivisions({args[1], args[2], args[3]});
        for (const QString& d : r.decisions) std::printf("  %s\n", d.toUtf8().constData());
        std::printf(
            "divisions: %d thumns; of the print's %d marks, %d open a thumn and %d none; %d thumns open with a surah, "
            "%d more where the list puts them; %d of the list's places moved to the print's mark\n",
            r.thumns, r.printMarks, r.atMarks, r.droppedMarks, r.atSurahOpenings, r.fromList, r.movedToMark);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_quran_divisions: %s\n", e.what());
        return 1;
    }
}
