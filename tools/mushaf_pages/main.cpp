/*
 * Builds the page set from seven path arguments and prints what came out. One call does all the
 * writing, and the report it returns feeds every line printed afterwards: totals first, then the
 * loosest lines, then those drawn out further. A wrong argument count exits with 2, an exception
 * with 1.
 */
#include "tools/mushaf_pages/mushaf_page_set.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

// make_mushaf_pages <qalun.json> <font.ttf> <number font.ttf> <layout folder> <data folder> <stamp file>
int main(int argc, char** argv) {
    // Qt's font database needs a live QGuiApplication, so it is created before any font path is
    // used.
    QGuiApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    // The program's own name counts as the first of the eight.
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: %s QALUN_JSON LISTS_TS FONT NUMBER_FONT LAYOUT_FOLDER DATA_FOLDER STAMP\n",
                     argv[0]);
        return 2;
    }
    try {
        const MushafPageSetReport r = writeMushafPageSet(args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
        // Fractions are scaled here, so a median fill of 0.95 prints as 95.0 %. With no words the
        // stretched share prints as 0.0 instead of dividing by zero. Marks that open no thumn are
        // the remainder: 10 marks with 6 labelled and 3 eighths leave 1.
        std::printf("mushaf pages: %d pages, %d ayahs, %d words; median line %.1f %% of the measure at normal spaces; "
                    "%d words stretched (%.1f %%), %d kashidas, widest %d on a word; spaces mean %.2f, widest %.2f "
                    "normal spaces; %d short lines centred; %d lines condensed, to %.1f %% at most and %.1f %% on "
                    "average; %d division marks in the "
                    "margins: %d with their hizb or quarter, %d plain eighths, %d that open no thumn; %d sajdas\n",
                    r.pages, r.ayahs, r.words, 100 * r.medianFill, r.stretchedWords,
                    r.words ? 100.0 * r.stretchedWords / r.words : 0.0, r.kashidas, r.widestKashida, r.meanSpace,
                    r.widestSpace, r.centredLines, r.condensedLines, 100 * r.narrowest, 100 * r.meanCondensed,
                    r.marginMarks, r.labelledMarks, r.eighthMarks, r.marginMarks - r.labelledMarks - r.eighthMarks,
                    r.sajdas);
        // No newline yet: the loosest lines follow on the same line, and the next report starts
        // with one.
        std::printf("mushaf pages: justified lines with spaces over 2, 3 and 5 normal spaces: %d, %d, %d; loosest:",
                    r.linesOver2, r.linesOver3, r.linesOver5);
        for (const auto& l : r.loosest)
            std::printf(" page %d line %d (%d items) %.2f;", l.page, l.line, l.words, l.space);
        std::printf("\nmushaf pages: %zu loose lines drawn out past %d tatweels a word:", r.drawnFurther.size(),
                    MushafSetter::maxKashidaPerWord);
        for (const auto& l : r.drawnFurther) std::printf(" page %d line %d %.2f;", l.page, l.line, l.space);
        std::printf("\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_mushaf_pages: %s\n", e.what());
        return 1;
    }
}
