#pragma once

#include "tools/mushaf_pages/mushaf_setter.h"

#include <QString>

#include <vector>

// Where the print's lines, pages, surahs, ayahs and juz begin, as positions
// in the layout's own list of words (which writes no ۞ and, in a few ayahs,
// joins or splits a word otherwise than the text).
struct MushafPrintLayout {
    std::vector<int> surahStarts;
    std::vector<int> ayahStarts;
    std::vector<int> pageStarts;
    std::vector<int> lineStarts;
    std::vector<int> juzStarts;
};

// Reads the five lists from a folder. Throws MushafSettingError naming the
// file when one is missing, holds something other than increasing
// non-negative integers, or has the wrong count.
MushafPrintLayout readMushafPrintLayout(const QString& folder);

// Where one word of the text stands in the layout's list: the first and
// the last layout word it covers (the same but where the layout splits it).
struct PrintWordSpan {
    int first = -1;
    int last = -1;
};

// The text's words matched to the layout's word list, ayah by ayah.
class MushafPrintAlignment {
public:
    // Throws MushafSettingError when an ayah's words cannot be matched.
    MushafPrintAlignment(const MushafPrintLayout& layout, const std::vector<SourceAyah>& ayahs);

    int layoutWordCount() const { return m_wordCount; }
    // The span of word `word` (from 1) of ayah `ayahIndex`; first = -1 for
    // a ۞, which the layout does not count.
    PrintWordSpan spanOf(int ayahIndex, int word) const { return m_spans[ayahIndex][word - 1]; }

    // What a layout word starts: the word of the text that begins there
    // (its ۞ included when one stands before it), or none when the layout
    // word is the second part of a word the text writes whole.
    struct Start {
        bool placeable = false;
        bool basmala = false;  // a word of the basmala before a surah's first ayah
        int ayahIndex = 0;
        int word = 0;  // from 1
    };
    Start startAt(int layoutWord) const;

private:
    std::vector<std::vector<PrintWordSpan>> m_spans;  // per ayah, per word
    std::vector<Start> m_starts;                      // per layout word
    int m_wordCount = 0;
};
