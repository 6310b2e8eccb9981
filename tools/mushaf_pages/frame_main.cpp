/*
 * Writes the odd and even page frames, then the stamp, into the places named by two arguments;
 * exits with 2 on a wrong argument count, 1 on an exception.
 */
#include "tools/mushaf_pages/mushaf_frame_art.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// make_mushaf_frame <data folder> <stamp file>
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER STAMP\n", argv[0]);
        return 2;
    }
    try {
        MushafFrameArt::write(args[1], args[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_mushaf_frame: %s\n", e.what());
        return 1;
    }
}
