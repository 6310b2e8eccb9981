#pragma once

#include "tools/mushaf_pages/mushaf_page_files.h"
#include "tools/mushaf_pages/mushaf_setter.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// Each check returns what it found wrong, one line per fault; empty when
// the setting is sound.

// Every ayah once, in order, its words on the page and lines the data gives,
// its mark after its last word on its last line.
QStringList checkAyahPlaces(const std::vector<SourceAyah>& ayahs, const std::vector<SetPage>& pages);
// Every text line of the pages holds the words the print's layout gives
// it: its first and its last word are the layout's, line by line.
QStringList checkPrintLines(const MushafSetter& setter, const std::vector<SetPage>& pages);
// No item runs past the text frame; a justified line fills its measure,
// which is the text width but on the opening pages; no justified space
// outside the bounds the setter allows; no word with more empty advance
// than a bearing.
QStringList checkLineFit(const SetPage& page);
// Every region inside the text frame (as fractions of the page) and no two
// regions of one page overlapping.
QStringList checkRegions(const QByteArray& regionsJson, const std::vector<SetPage>& pages);
// Each juz the text names starts where the print's layout starts it: the
// margin marks and running heads take the juz from the text.
QStringList checkJuzStarts(const MushafSetter& setter);
// The words the word table names, read in order, give each ayah's text.
QStringList checkWordTable(const std::vector<SourceAyah>& ayahs, const std::vector<PageInk>& inks);
