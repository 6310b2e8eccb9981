#include "features/adhkar_collections/adhkar_v2_cards.h"

#include "core/l10n/numerals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

TEST(AdhkarV2ColumnRules, BalanceTheRowsAndFollowTheLaneWidth) {
    struct Case {
        int count, max, columns;
    };
    for (const Case& c : {Case{0, 4, 1}, Case{1, 4, 1}, Case{2, 4, 2}, Case{5, 4, 3}, Case{9, 4, 3}, Case{6, 1, 1},
                          Case{4, 3, 2}, Case{7, 3, 3}})
        EXPECT_EQ(adhkarV2BalancedColumns(c.count, c.max), c.columns) << c.count << " of " << c.max;

    // Lanes of at least 300 (paired) or 340 (stacked), four at most.
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(1376, 8), 4);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(1376, 5), 3);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(599, 8), 1);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(679, 8, 340), 1);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(680, 8, 340), 2);

    EXPECT_EQ(adhkarV2TouchGridColumns(1, 400), 2);
    EXPECT_EQ(adhkarV2TouchGridColumns(5, 519), 2);
    EXPECT_EQ(adhkarV2TouchGridColumns(5, 800), 3);
}

TEST(AdhkarV2GridCardTest, StatusLineProgressAndCompletion) {
    EXPECT_EQ(AdhkarV2GridCard::statusLine(0, QStringLiteral("ذكر"), std::nullopt), QStringLiteral("فتح"));
    EXPECT_EQ(AdhkarV2GridCard::statusLine(12, QStringLiteral("ذكر"), std::nullopt),
              formatNumerals(QStringLiteral("12")) + QStringLiteral(" ذكر"));
    EXPECT_EQ(AdhkarV2GridCard::statusLine(12, QStringLiteral("ذكر"), QString()), QString()) << "an empty override";
    EXPECT_EQ(AdhkarV2GridCard::statusLine(0, {}, QStringLiteral("أنشئ")), QStringLiteral("أنشئ"));

    AdhkarV2GridCard done({.title = QStringLiteral("الصباح"),
                           .icon = faSolid(0xF6C4),
                           .count = 3,
                           .progress = 1.4,
                           .unit = QStringLiteral("ذكر"),
                           .showProgress = true});
    EXPECT_TRUE(done.isDone());
    EXPECT_EQ(done.shownGlyph(), faSolid(0xF00C));
    EXPECT_TRUE(done.showsProgressBar());
    AdhkarV2GridCard empty(
        {.title = QStringLiteral("x"), .icon = faSolid(0xF6C4), .count = 0, .progress = 0.5, .showProgress = true});
    EXPECT_FALSE(empty.showsProgressBar()) << "no bar without entries";
    EXPECT_EQ(empty.shownGlyph(), faSolid(0xF6C4));

    // A slot lower than 90 shows the compact form: a card in a shown grid
    // follows the size it is given.
    QWidget grid;
    auto* slot = new AdhkarV2GridCard({.title = QStringLiteral("x"), .icon = faSolid(0xF6C4), .count = 2}, &grid);
    grid.resize(400, 300);
    grid.show();
    slot->resize(200, 80);
    EXPECT_TRUE(slot->isCompact());
    slot->resize(200, 140);
    EXPECT_FALSE(slot->isCompact());
}

// Cards of different heights share their row's height; a short last row
// keeps the column count, so its card is as wide as the others, and in a
// right-to-left grid the first card stands at the right.
TEST(AdhkarV2CardGridTest, EqualHeightRowsOfBalancedColumns) {
    QList<QWidget*> cards;
    for (int i = 0; i < 5; ++i)
        cards << new AdhkarV2GridCard(
            {.title = i == 1 ? QStringLiteral("عنوان طويل جدا يمتد على سطرين في البطاقة") : QStringLiteral("قصير"),
             .subtitle = i == 1 ? QStringLiteral("وصف طويل يأخذ سطرين كاملين من البطاقة هنا") : QString(),
             .count = i});
    AdhkarV2CardGrid grid(AdhkarV2CardGrid::Kind::paired, cards);
    grid.setLayoutDirection(Qt::RightToLeft);
    grid.resize(1300, 600);
    grid.show();
    QApplication::processEvents();
    ASSERT_EQ(grid.columns(), 3) << "5 cards with room for 4";
    grid.resize(1300, grid.heightForWidth(1300));
    QApplication::processEvents();
    const auto box = [&](int i) { return QRect(cards[i]->mapTo(&grid, QPoint(0, 0)), cards[i]->size()); };
    EXPECT_EQ(box(0).height(), box(1).height());
    EXPECT_EQ(box(0).height(), box(2).height());
    EXPECT_GE(box(0).height(), 100);
    EXPECT_GT(box(0).x(), box(1).x()) << "the first card at the right";
    EXPECT_EQ(box(3).width(), box(0).width()) << "the last row keeps three columns";
    EXPECT_EQ(box(3).x(), box(0).x());
    EXPECT_EQ(box(3).y(), box(0).bottom() + 1 + AdhkarV2CardGrid::kGap);

    grid.resize(620, 600);
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 2);
    grid.resize(500, 600);
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 1);
    EXPECT_EQ(cards[4]->parentWidget()->parentWidget(), &grid) << "every card still in the grid";
}

}  // namespace
