#include "features/quran/tray/tray_merged_tabs.h"

#include "features/quran/tray/tray_tab_chip.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Rows where only the parts named have content.
TrayRows rowsWithContentIn(const QList<TrayTool>& full) {
    TrayRows rows;
    for (TrayTool t : {TrayTool::ahkam, TrayTool::fatwas, TrayTool::nasekh, TrayTool::irab, TrayTool::sarf})
        rows[t].dimmed = !full.contains(t);
    return rows;
}

const TrayCardColours kInks{false, Qt::black, Qt::gray, Qt::gray, Qt::gray, QColor(0xB8, 0x9A, 0x45)};

int selectedOf(QWidget* strip) { return strip ? strip->property("selected").toInt() : -1; }

// A merged card shows the part chosen for it, else the first with content;
// a choice holds across builds; a card of one part has no strip.
TEST(TrayMergedTabs, AMergedCardShowsItsChosenPartElseTheFirstWithContent) {
    QWidget card;
    TrayMergedTabs tabs;
    const auto strip = [&](TrayTool head, const QList<TrayTool>& full) {
        return selectedOf(tabs.strip(head, rowsWithContentIn(full), kInks, {}, &card));
    };
    EXPECT_EQ(strip(TrayTool::ahkam, {TrayTool::nasekh}), 2);
    EXPECT_EQ(strip(TrayTool::ahkam, {}), 0);
    EXPECT_EQ(tabs.chosen(TrayTool::ahkam), std::nullopt);
    tabs.choose(TrayTool::ahkam, TrayTool::fatwas);
    EXPECT_EQ(tabs.chosen(TrayTool::ahkam), 1);
    EXPECT_EQ(strip(TrayTool::ahkam, {TrayTool::nasekh}), 1);
    // The topics' other part is not a card of its own.
    EXPECT_EQ(tabs.strip(TrayTool::topics, {}, kInks, {}, &card), nullptr);
    EXPECT_EQ(tabs.strip(TrayTool::tafsir, {}, kInks, {}, &card), nullptr);
}

// A chip tapped chooses its part and asks for the card again.
TEST(TrayMergedTabs, AChipTappedChoosesItsPart) {
    QWidget card;
    TrayMergedTabs tabs;
    int changes = 0;
    QWidget* strip = tabs.strip(
        TrayTool::irab, rowsWithContentIn({TrayTool::irab}), kInks, [&] { ++changes; }, &card);
    ASSERT_EQ(selectedOf(strip), 0);
    auto* sarf = strip->findChild<TrayTabChip*>(QStringLiteral("tray-tab-sarf"));
    ASSERT_TRUE(sarf);
    EXPECT_FALSE(sarf->isChecked());
    sarf->click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tabs.chosen(TrayTool::irab), 1);
    QWidget* again = tabs.strip(TrayTool::irab, rowsWithContentIn({TrayTool::irab}), kInks, {}, &card);
    EXPECT_EQ(selectedOf(again), 1);
    EXPECT_TRUE(again->findChild<TrayTabChip*>(QStringLiteral("tray-tab-sarf"))->isChecked());
}

}  // namespace
