/*
 * Builds a small mushaf of bare numbers for tests: 480 ayahs in order, four to a page, so
 * positions 0 to 3 share page 1 and position 479 falls on page 120.
 */
#include "features/khatma/test_support/khatma_test_mushaf.h"

KhatmaMushaf khatmaDivisionsMushaf() {
    QList<KhatmaAyah> ayahs;
    for (int a = 1; a <= 2; ++a) ayahs.append({1, a});
    for (int a = 1; a <= 3; ++a) ayahs.append({2, a});
    for (int a = 1; a <= 475; ++a) ayahs.append({3, a});
    QList<int> pages;
    for (int i = 0; i < ayahs.size(); ++i) pages.append(i / 4 + 1);
    return {std::make_shared<const KhatmaAyahIndex>(ayahs, pages, ayahs, QList<int>(ayahs.size(), 10)),
            pages,
            {{1, QStringLiteral("الفاتحة")}, {2, QStringLiteral("البقرة")}, {3, QStringLiteral("آل عمران")}}};
}
