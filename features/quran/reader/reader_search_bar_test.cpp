#include "features/quran/reader/reader_search_bar.h"

#include "features/quran/reader/reader_ui_font.h"
#include "features/quran_base/controller/quran_controller.h"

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
    const QStringList parts = ReaderSearchBar::positionParts(QStringLiteral("آل عمران"), 50, 3, 6);
    const QFont font = readerUiFont(11.5, 600);
    const QFontMetricsF metrics(font);
    auto widthOf = [&](int n) { return int(std::ceil(metrics.horizontalAdvance(parts.first(n).join(kJoin)))); };
    EXPECT_EQ(ReaderSearchBar::fitParts(parts, font, widthOf(4) + 1), parts);
    EXPECT_EQ(ReaderSearchBar::fitParts(parts, font, widthOf(4) - 2), parts.first(3)) << "the hizb goes first";
    EXPECT_EQ(ReaderSearchBar::fitParts(parts, font, widthOf(2)), parts.first(2));
    EXPECT_EQ(ReaderSearchBar::fitParts(parts, font, 5), parts.first(1)) << "the surah stays even when too wide";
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
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(120, 22));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.pressScale() <= 0.9601; }, 1000)) << bar.pressScale();
    EXPECT_EQ(opened, 0) << "holding opens nothing";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(120, 22));
    EXPECT_EQ(opened, 1);
    EXPECT_LT(bar.pressScale(), 1.0) << "it springs back, not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.pressScale() == 1.0; }, 1000));
}

}  // namespace
