/*
 * Checks how the cards choose their columns, word their counts, speak to assistive technology and
 * take their places. The first tests feed plain functions with tables of numbers; the later ones
 * build widgets, show them, let Qt process its events and then compare geometry. The app language
 * is shared by the whole process, and some expected texts are Arabic, so a test that changes it
 * must put Arabic back.
 */
#include "features/adhkar_collections/adhkar_v2_cards.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <QApplication>
#include <QTest>

namespace {

TEST(AdhkarV2ColumnRules, BalanceTheRowsAndFollowTheLaneWidth) {
    struct Case {
        int count, max, columns;
    };
    // The expected values take as few rows as the maximum allows and then spread the cards evenly:
    // 5 cards at four across need 2 rows, so 3 columns (3 + 2) instead of 4 + 1, and 9 need 3 rows
    // of 3. No cards still give one column.
    for (const Case& c : {Case{0, 4, 1}, Case{1, 4, 1}, Case{2, 4, 2}, Case{5, 4, 3}, Case{9, 4, 3}, Case{6, 1, 1},
                          Case{4, 3, 2}, Case{7, 3, 3}})
        EXPECT_EQ(adhkarV2BalancedColumns(c.count, c.max), c.columns) << c.count << " of " << c.max;

    // Lanes of at least 300 (paired) or 340 (stacked), four at most.
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(1376, 8), 4);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(1376, 5), 3);
    // 599 and 679 are one pixel short of two lanes (2 × 300 and 2 × 340), and 680 is just enough,
    // so the gap between cards is not part of the sum.
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(599, 8), 1);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(679, 8, 340), 1);
    EXPECT_EQ(adhkarV2DesktopColumnsForWidth(680, 8, 340), 2);

    EXPECT_EQ(adhkarV2TouchGridColumns(1, 400), 2);
    EXPECT_EQ(adhkarV2TouchGridColumns(5, 519), 2);
    EXPECT_EQ(adhkarV2TouchGridColumns(5, 800), 3);
}

// The tab's counts agree with their number in both languages (Arabic's
// six forms: 1, 2, 3-10, 11-99, 100-102 and on) and take the user's digits.
TEST(AdhkarV2Counted, NounsAgreeWithTheNumberInTheUsersDigits) {
    // Settings left in the registry by another test must not decide the digits, so it starts
    // empty.
    Registry::instance().clear();
    auto settings = std::make_shared<AppearanceSettings>();
    Registry::instance().put<AppearanceSettings>(settings);
    struct Case {
        AdhkarV2Noun noun;
        int count;
        const char* arabic;
        const char* english;
    };
    // The rows stand on the borders between the Arabic forms, such as 10 and 11 or 99 and 100. 103
    // takes the plural of 3 again, because the last two digits decide. The noun none leaves the
    // bare number.
    const Case cases[] = {
        {AdhkarV2Noun::dhikr, 1, "ذكر واحد", "1 dhikr"},
        {AdhkarV2Noun::dhikr, 2, "ذكران", "2 adhkar"},
        {AdhkarV2Noun::dhikr, 3, "3 أذكار", "3 adhkar"},
        {AdhkarV2Noun::dhikr, 10, "10 أذكار", "10 adhkar"},
        {AdhkarV2Noun::dhikr, 11, "11 ذكرًا", "11 adhkar"},
        {AdhkarV2Noun::dhikr, 31, "31 ذكرًا", "31 adhkar"},
        {AdhkarV2Noun::dhikr, 99, "99 ذكرًا", "99 adhkar"},
        {AdhkarV2Noun::dhikr, 100, "100 ذكر", "100 adhkar"},
        {AdhkarV2Noun::dhikr, 101, "101 ذكر", "101 adhkar"},
        {AdhkarV2Noun::dhikr, 103, "103 أذكار", "103 adhkar"},
        {AdhkarV2Noun::dua, 1, "دعاء واحد", "1 dua"},
        {AdhkarV2Noun::dua, 2, "دعاءان", "2 duas"},
        {AdhkarV2Noun::dua, 8, "8 أدعية", "8 duas"},
        {AdhkarV2Noun::dua, 50, "50 دعاءً", "50 duas"},
        {AdhkarV2Noun::dua, 100, "100 دعاء", "100 duas"},
        {AdhkarV2Noun::text, 2, "نصان", "2 texts"},
        {AdhkarV2Noun::text, 4, "4 نصوص", "4 texts"},
        {AdhkarV2Noun::text, 12, "12 نصًا", "12 texts"},
        {AdhkarV2Noun::none, 12, "12", "12"},
    };
    for (const bool eastern : {false, true}) {
        settings->useEasternNumerals.set(eastern);
        for (const auto& [language, arabic] : {std::pair{QLocale::Arabic, true}, std::pair{QLocale::English, false}}) {
            AppLanguage::adopt(QLocale(language));
            for (const Case& c : cases) {
                const QString expected = formatNumerals(QString::fromUtf8(arabic ? c.arabic : c.english));
                EXPECT_EQ(adhkarV2Counted(c.noun, c.count), expected)
                    << c.count << " ar " << arabic << " eastern " << eastern;
                EXPECT_EQ(AdhkarV2GridCard::statusLine(c.count, c.noun, std::nullopt), expected);
            }
        }
    }
    // The loop ends in English and the adopted language outlives this test, while the next one
    // expects the Arabic label of an empty card.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    Registry::instance().clear();
}

TEST(AdhkarV2GridCardTest, StatusLineProgressAndCompletion) {
    // A count of 0 gives the open label instead of a number. A present override replaces the
    // counted text even when it is blank, while nullopt asks for the counted text.
    EXPECT_EQ(AdhkarV2GridCard::statusLine(0, AdhkarV2Noun::dhikr, std::nullopt), QStringLiteral("فتح"));
    EXPECT_EQ(AdhkarV2GridCard::statusLine(12, AdhkarV2Noun::dhikr, QString()), QString()) << "an empty override";
    EXPECT_EQ(AdhkarV2GridCard::statusLine(0, AdhkarV2Noun::none, QStringLiteral("أنشئ")), QStringLiteral("أنشئ"));

    // Progress past 1 (1.4 here) still counts as done, and the done glyph then replaces the card's
    // own icon.
    AdhkarV2GridCard done({.title = QStringLiteral("الصباح"),
                           .icon = faSolid(0xF6C4),
                           .count = 3,
                           .progress = 1.4,
                           .unit = AdhkarV2Noun::dhikr,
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
    // Qt holds back the resize event of a hidden widget until it is shown, so the parent, and the
    // card with it, is shown before the sizes are tried.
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
    // The grid gets the height it asks for at this width, so no spare height enters the row
    // positions below.
    grid.resize(1300, grid.heightForWidth(1300));
    QApplication::processEvents();
    const auto box = [&](int i) { return QRect(cards[i]->mapTo(&grid, QPoint(0, 0)), cards[i]->size()); };
    EXPECT_EQ(box(0).height(), box(1).height());
    EXPECT_EQ(box(0).height(), box(2).height());
    EXPECT_GE(box(0).height(), 100);
    EXPECT_GT(box(0).x(), box(1).x()) << "the first card at the right";
    EXPECT_EQ(box(3).width(), box(0).width()) << "the last row keeps three columns";
    EXPECT_EQ(box(3).x(), box(0).x());
    // QRect::bottom() is the last pixel inside the box, so 1 is added before the gap to reach the
    // next row's top.
    EXPECT_EQ(box(3).y(), box(0).bottom() + 1 + AdhkarV2CardGrid::kGap);

    // 620 holds two lanes of 300 and 500 just one. The same cards are laid out again at both
    // widths, so none may be lost or left outside.
    grid.resize(620, 600);
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 2);
    grid.resize(500, 600);
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 1);
    EXPECT_EQ(cards[4]->parentWidget()->parentWidget(), &grid) << "every card still in the grid";
}

TEST(AdhkarV2SectionRowTest, IsOneButtonNamedByTitleAndSubtitleThatPressesItsAction) {
    int pressed = 0;
    // The name joins title and subtitle with a full stop and a space; without a subtitle no stray
    // stop is left at the end.
    const struct {
        QString subtitle, name;
    } cases[] = {{QStringLiteral("١٢ ذكرًا"), QStringLiteral("أذكار الصباح. ١٢ ذكرًا")},
                 {QString(), QStringLiteral("أذكار الصباح")}};
    for (const auto& c : cases) {
        AdhkarV2SectionRow row(QStringLiteral("أذكار الصباح"), c.subtitle, faSolid(0xF185), [&] { ++pressed; });
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&row);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Button);
        EXPECT_EQ(read->text(QAccessible::Name), c.name);
        EXPECT_EQ(read->childCount(), 0) << "the disc, texts and chevron are not read";
        ASSERT_NE(read->actionInterface(), nullptr);
        const int before = pressed;
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pressed, before + 1);
    }
}

TEST(AdhkarV2CardListTest, OneColumnUntilTwoLanesOfTheMinimumFitThenMasonry) {
    AdhkarV2CardList list(360);
    list.setLayoutDirection(Qt::RightToLeft);
    QList<QWidget*> cards;
    for (int i = 0; i < 3; ++i) cards << new AdhkarV2ListTileCard(QStringLiteral("مجموعة"), QStringLiteral("ذكر"), {});
    list.setCards(cards);
    const auto box = [&](int i) { return QRect(cards[i]->mapTo(&list, QPoint(0, 0)), cards[i]->size()); };
    // 700 is short of two lanes of 360; 730 holds two with the 10 px gap between them; 1500 would
    // hold four, but three cards give three columns.
    const struct { int width, columns; } cases[] = {{700, 1}, {730, 2}, {1500, 3}};
    for (const auto& c : cases) {
        list.resize(c.width, 600);
        list.show();
        QApplication::processEvents();
        list.resize(c.width, list.heightForWidth(c.width));
        QApplication::processEvents();
        ASSERT_EQ(list.columns(), c.columns) << c.width;
        if (c.columns == 1) {
            EXPECT_EQ(box(1).y(), box(0).bottom() + 1 + AdhkarV2CardList::kGap) << "10 px between neighbours";
            EXPECT_EQ(box(0).width(), c.width);
        } else {
            EXPECT_EQ(box(1).y(), box(0).y()) << "side by side at " << c.width;
            EXPECT_GT(box(0).x(), box(1).x()) << "the first card at the right";
        }
    }
    // New cards replace the old ones.
    list.setCards({new AdhkarV2ListTileCard(QStringLiteral("أخرى"), QString(), {})});
    EXPECT_EQ(list.cards().size(), 1);
    // The list is still 1500 wide here, so the number of cards sets the limit.
    EXPECT_EQ(list.columns(), 1) << "one card, one column";
}

}  // namespace
