/*
 * Checks the position line, the width of the stepper's counter and the press of the search bar.
 * The tests with a bar build it on a controller made from three null pointers; those about the
 * line set the observables it reads and look at the text or the number of printed parts that
 * follows. Text widths are measured with the bar's own fonts rather than written down.
 */
#include "features/quran/reader/reader_search_bar.h"

#include "features/quran/reader/reader_ui_font.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/view/labels/test_support/registered_labels.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kJoin = QStringLiteral(" · ");

TEST(ReaderSearchBarLine, NamesThePlaceAndLeavesOutWhatIsUnknown) {
    EXPECT_EQ(ReaderSearchBar::positionParts(QStringLiteral("البقرة"), 12, 1, 2),
              (QStringList{"سورة البقرة", "صفحة 12", "الجزء 1", "الحزب 2"}));
    EXPECT_EQ(ReaderSearchBar::positionParts(QString(), 4, 0, 0), QStringList{"صفحة 4"})
        << "no surah name, juz 0 and hizb 0 leave their parts out";
}

TEST(ReaderSearchBarLine, ANarrowBarDropsFromTheEndButKeepsTheFirstPart) {
    QuranController ctrl(nullptr, nullptr, nullptr);
    ctrl.currentSurahName.set(QStringLiteral("آل عمران"));
    ctrl.currentJuz.set(3);
    ctrl.currentHizb.set(6);
    ReaderSearchBar bar(ctrl, {});
    bar.show();  // a shown bar is told of each new width at once
    const QStringList parts = ReaderSearchBar::positionParts(QStringLiteral("آل عمران"), 1, 3, 6);
    // The font must match the bar's lineFont(). The sums count each part as text, so they agree
    // with the bar only while no part is drawn in lettering.
    const QFontMetricsF metrics(readerUiFont(11.5, 600));
    // The line is drawn part by part beside the magnifier: 12 + 21 + 9 + 12.
    auto widthOf = [&](int n) {
        double w = 54;
        for (int i = 0; i < n; ++i)
            w += metrics.horizontalAdvance(parts.at(i)) + (i > 0 ? metrics.horizontalAdvance(kJoin) : 0);
        return int(std::ceil(w));
    };
    const auto shownAt = [&](int width) {
        bar.resize(width, 44);
        return bar.positionLine().split(kJoin);
    };
    // One pixel over the full width keeps all four parts, and two under it loses the hizb. A bar
    // of 60 leaves 6 pixels for the line, less than the surah part needs.
    EXPECT_EQ(shownAt(widthOf(4) + 1), parts);
    EXPECT_EQ(shownAt(widthOf(4) - 2), parts.first(3)) << "the hizb goes first";
    EXPECT_EQ(shownAt(widthOf(2)), parts.first(2));
    EXPECT_EQ(shownAt(60), parts.first(1)) << "the surah stays even when too wide";
}

// The fixture's labels draw surahs 1 and 2 and hizb 1; every other name
// stays text.
TEST(ReaderSearchBarLine, WritesTheSurahAndHizbInThePrintsLetteringOnceItsLabelsArrive) {
    // The bar looks for the labels once, in its constructor, so they must be registered before it
    // is built; load() then reaches it through their revision.
    RegisteredLabels registered;
    QuranController ctrl(nullptr, nullptr, nullptr);
    ctrl.currentSurahName.set(SuraNameFont::surahName(1));
    ctrl.currentHizb.set(1);
    ReaderSearchBar bar(ctrl, {});
    // The bar is not shown, yet width() is 600 at once, and the refresh that load() sets off fits
    // the line to it.
    bar.resize(600, 44);
    EXPECT_EQ(bar.printedParts(), 0) << "text until the labels are in";
    registered.load();
    EXPECT_EQ(bar.printedParts(), 2);
    EXPECT_EQ(bar.positionLine(), QStringLiteral("سورة ") + SuraNameFont::surahName(1) + kJoin +
                                      QStringLiteral("صفحة 1") + kJoin + QStringLiteral("الحزب 1"))
        << "the words stay the line's text";
    EXPECT_FALSE(bar.grab().isNull());
    ctrl.currentHizb.set(2);
    EXPECT_EQ(bar.printedParts(), 1) << "a hizb the print has no label for is written out";
    ctrl.currentSurahName.set(SuraNameFont::surahName(3));
    EXPECT_EQ(bar.printedParts(), 0);
}

TEST(ReaderSearchStepperCounter, KeepsTheWidthOfTheLargestCount) {
    const QFont font = readerUiFont(11.5, 800);
    const int wide = ReaderSearchStepper::counterWidth(font, 120);
    EXPECT_EQ(wide, int(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("120 / 120")))) + 8);
    EXPECT_GT(wide, ReaderSearchStepper::counterWidth(font, 9));
}

TEST(ReaderSearchBarPress, ShrinksWhileHeldSpringsBackAndOpensOnRelease) {
    QuranController controller(nullptr, nullptr, nullptr);
    int opened = 0;
    ReaderSearchBar bar(controller, [&] { ++opened; });
    bar.resize(240, 44);
    bar.show();
    // The animation advances only while events are processed, which qWaitFor() does. The release
    // is delivered directly, so the search counts as opened while the spring has hardly begun.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(120, 22));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.pressScale() <= 0.9601; }, 1000)) << bar.pressScale();
    EXPECT_EQ(opened, 0) << "holding opens nothing";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(120, 22));
    EXPECT_EQ(opened, 1);
    EXPECT_LT(bar.pressScale(), 1.0) << "it springs back, not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.pressScale() == 1.0; }, 1000));
}

}  // namespace
