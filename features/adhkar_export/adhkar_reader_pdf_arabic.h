#pragma once

#include <QString>

// Arabic text made safe for the export fonts, which lack some ligatures
// and marks: the Allah ligatures are spelt out, isolated lam-alef forms
// become their two letters and tatweel goes.
//
// Prose, titles and labels keep every mark; whitespace is collapsed and
// digits are the user's (Eastern Arabic or Western).
QString shapeArabicForPdf(const QString& text);
// Quran text keeps its marks except U+06ED, which the Quran face cannot
// draw; whitespace is collapsed and digits are kept.
QString shapeQuranicForPdf(const QString& text);
