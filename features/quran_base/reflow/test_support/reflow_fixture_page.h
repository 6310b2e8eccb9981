#pragma once

#include "features/quran_base/reflow/test_support/synthetic_page.h"

// A small page of three written lines (centres 1000, 1353 and 1706) under a
// surah header and a basmala line: eleven words of surah 1, one of them
// without any outline, a counter the word map gives to the wrong word, two
// words dividing one letter that holds a hole, four ayah-end markers (one of
// an ayah with no word on the page), an excluded contour and a point.
inline SyntheticPage reflowFixturePage() {
    using S = SyntheticPage;
    S page;
    const int w0 = page.word(1, 1, 1), w1 = page.word(1, 1, 2), w2 = page.word(1, 2, 1), w3 = page.word(1, 2, 2);
    const int w4 = page.word(1, 2, 3), w5 = page.word(1, 2, 4), w6 = page.word(1, 2, 5), w7 = page.word(1, 2, 6);
    const int w8 = page.word(1, 3, 1);
    page.word(1, 3, 2);  // no outline
    const int w10 = page.word(1, 3, 3);

    page.text(S::rect(1800, 450, 2200, 550), 0);  // 0: the surah's name in the header
    page.text(S::rect(1200, 730, 1600, 850), 0);  // 1-3: the basmala
    page.text(S::rect(1800, 730, 2200, 850), 0);
    page.text(S::rect(2400, 730, 2800, 850), 0);
    page.text(S::rect(3400, 900, 3700, 1100), S::codeOf(w0));    // 4
    page.text(S::rect(2900, 900, 3200, 1100), S::codeOf(w1));    // 5
    page.text(S::rect(2330, 980, 2370, 1020), 0);                // 6: number in roundel 1
    page.text(S::rect(1700, 900, 2000, 1100), S::codeOf(w2));    // 7
    page.text(S::rect(1200, 900, 1500, 1100), S::codeOf(w3));    // 8
    page.text(S::rect(3400, 1253, 3700, 1453), S::codeOf(w4));   // 9
    page.text(S::rect(3500, 1300, 3560, 1360), S::codeOf(w5));   // 10: counter inside word 4
    page.text(S::rect(2900, 1253, 3200, 1453), S::codeOf(w5));   // 11
    page.text(S::rect(1700, 1253, 2300, 1453), 0);               // 12: divided by words 6 and 7
    page.text(S::rect(1950, 1320, 2050, 1380), S::codeOf(w6));   // 13: hole in 12
    page.text(S::rect(1200, 1253, 1500, 1453), S::codeOf(w7));   // 14
    page.text(S::rect(3400, 1606, 3700, 1806), S::codeOf(w8));   // 15
    page.text(S::rect(2400, 1606, 2700, 1806), S::codeOf(w10));  // 16
    page.text(S::rect(1980, 1686, 2020, 1726), 0);               // 17: number in roundel 3
    page.text(S::rect(100, 5000, 200, 5100), 0xFFFF);            // 18: excluded
    page.text(QStringLiteral("M50 50Z"), S::codeOf(w0));         // 19: a point

    page.drawing(QStringLiteral("gold"), S::rect(500, 300, 3500, 700));     // header frame
    page.drawing(QStringLiteral("gold"), S::rect(2260, 910, 2440, 1090));   // roundel 1
    page.drawing(QStringLiteral("ink"), S::rect(920, 1270, 1080, 1430));    // roundel 2, ornament only
    page.drawing(QStringLiteral("gold"), S::rect(1910, 1616, 2090, 1796));  // roundel 3
    page.drawing(QStringLiteral("gold"), S::rect(1010, 1616, 1190, 1796));  // roundel of 1:9

    page.cut(12, w6, w7, {2000, 1200, 2400, 1200, 2400, 1500, 2000, 1500});
    page.marker(1, 1, 2250, 900, 2450, 1100);
    page.marker(1, 2, 900, 1253, 1100, 1453);
    page.marker(1, 3, 1900, 1606, 2100, 1806);
    page.marker(1, 9, 1000, 1606, 1200, 1806);
    return page;
}
