#include "ui/widgets/chip_flow.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// A chip of a given size: the row places chips by their size hint.
class SizedChip : public QWidget {
public:
    SizedChip(int width, int height) : m_size(width, height) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

QWidget* chip(int width, int height) { return new SizedChip(width, height); }

TEST(ChipFlowTest, ChipsWrapOntoANewLineFromTheReadingSide) {
    ChipFlow flow(nullptr, 8);
    flow.setLayoutDirection(Qt::RightToLeft);
    flow.setChips({chip(60, 20), chip(60, 30), chip(60, 20)});
    flow.resize(140, flow.heightForWidth(140));
    flow.show();

    // Two chips and their gap fit in 140; the third starts a second line
    // below the taller chip of the first.
    EXPECT_EQ(flow.heightForWidth(140), 30 + 8 + 20);
    const QList<QWidget*>& chips = flow.chips();
    EXPECT_EQ(chips[0]->geometry(), QRect(80, 0, 60, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(12, 0, 60, 30));
    EXPECT_EQ(chips[2]->geometry(), QRect(80, 38, 60, 20));
    // Wide enough, one line.
    EXPECT_EQ(flow.heightForWidth(300), 30);
}

TEST(ChipFlowTest, NewChipsReplaceTheOldOnesAndNoChipsTakeNoHeight) {
    ChipFlow flow;
    QPointer<QWidget> old = chip(40, 20);
    flow.setChips({old});
    flow.setChips({});
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(flow.heightForWidth(200), 0);
}

}  // namespace
