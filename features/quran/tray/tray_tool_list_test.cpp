/*
 * Checks the faded list through real widgets: one test scrolls a body of known height and reads
 * the alpha of grabbed pixels, the other resizes the scroll area and reads back where the cells
 * landed. Both run the event loop after each change, because scroll ranges, layouts and resize
 * handling settle there and the expectations would otherwise read old values.
 */
#include "features/quran/tray/tray_tool_list.h"

#include "features/quran/tray/tray_widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A list body of one solid colour, so the fade shows in its pixels.
class Solid : public QWidget {
public:
    // The minimum height sets the scroll range: the area fits its body to the view but not below
    // this, so 600 in a view of 200 scrolls by 400 and 150 does not scroll.
    explicit Solid(int height) { setMinimumHeight(height); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

}  // namespace

// What counts is the range minus the position: 600 leaves 400 below, 600 at its end leaves 0, and
// 220 leaves 20, which is still under the limit of 24.
TEST(TrayFadedToolList, TheBottomFadesOnlyWhileMoreThan24LieBelow) {
    struct Case {
        int content;
        bool toEnd;
        bool fades;
    };
    // The view is 200 high and fades over its last 40.
    const Case cases[] = {{600, false, true}, {600, true, false}, {220, false, false}, {150, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << (c.toEnd ? " at its end" : ""));
        QWidget card;
        card.resize(300, 260);
        QScrollArea* scroll = trayCardScroll(new Solid(c.content), &card);
        scroll->setGeometry(0, 0, 300, 200);
        auto* list = new TrayFadedToolList(scroll, {}, nullptr, false, 40, 24, &card);
        card.show();
        QApplication::processEvents();
        if (c.toEnd) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_EQ(list->fading(), c.fades);
        const QImage shot = scroll->grab().toImage();
        const int x = scroll->viewport()->width() / 2;
        const int bottom = scroll->viewport()->height() - 1;
        EXPECT_EQ(qAlpha(shot.pixel(x, 10)), 255);
        // 45 above the bottom lies just outside the last 40, so this pixel stays opaque whether or
        // not the list fades.
        EXPECT_EQ(qAlpha(shot.pixel(x, bottom - 45)), 255);
        if (c.fades) {
            EXPECT_LT(qAlpha(shot.pixel(x, bottom)), 20);
            // Halfway up the 40 the fade is half done, so the alpha is near 128 of 255.
            EXPECT_NEAR(qAlpha(shot.pixel(x, bottom - 20)), 128, 30);
        } else {
            EXPECT_EQ(qAlpha(shot.pixel(x, bottom)), 255);
        }
    }
}

TEST(TrayFadedToolList, CellsFollowTheListsColumnsAndRoomWhileFixedGridsKeepTheirs) {
    QList<CardActionRow> eight, actions;
    for (int i = 0; i < 8; ++i) {
        CardActionRow row;
        row.key = QString::number(i);
        row.title = QStringLiteral("أ");
        eight << row;
    }
    actions = eight.mid(0, 3);
    QWidget card;
    card.resize(900, 600);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    QList<TrayFadedToolList::Grid> grids{TrayFadedToolList::makeGrid(eight, 0, Qt::black),
                                         TrayFadedToolList::makeGrid(actions, 3, Qt::black)};
    auto* label = new QLabel(QStringLiteral("دراسة الآية"));
    column->addWidget(TrayFadedToolList::labelSlot(label));
    for (const auto& g : grids) column->addWidget(g.layout->parentWidget());
    QScrollArea* scroll = trayCardScroll(body, &card);
    auto* list = new TrayFadedToolList(scroll, grids, label, false, 18, 70, &card);
    card.show();
    const auto place = [](const TrayFadedToolList::Grid& g, int i) {
        int r = 0, c = 0, rs = 0, cs = 0;
        g.layout->getItemPosition(g.layout->indexOf(g.cells[i]), &r, &c, &rs, &cs);
        return std::pair{r, c};
    };
    struct Case {
        QSize size;
        int columns;
        bool compact, label;
    };
    // At scale 1 a cell's two title lines take 30: regular cells of 81,
    // compact of 70, and one row of eight regular cells needs 81 + 52.
    const Case cases[] = {{{900, 600}, 8, false, true},
                          {{100, 600}, 4, false, true},
                          {{900, 132}, 8, true, true},
                          {{900, 121}, 8, true, false}};
    // One list object is refitted from case to case, so the columns go from 8 to 4 and back. A
    // height of 132 is one short of 81 + 52 and turns the cells compact.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "×" << c.size.height());
        scroll->setGeometry(QRect(QPoint(), c.size));
        QApplication::processEvents();
        EXPECT_EQ(list->grid().columns, c.columns);
        EXPECT_EQ(list->grid().compact, c.compact);
        EXPECT_EQ(grids[0].layout->parentWidget()->property("columns").toInt(), c.columns);
        // Cell 7 is the last of the eight: row 0, column 7 in eight columns, but row 1, column 3
        // in four.
        EXPECT_EQ(place(grids[0], 7), std::pair(7 / c.columns, 7 % c.columns));
        EXPECT_EQ(place(grids[1], 2), std::pair(0, 2));
        EXPECT_EQ(grids[0].cells[0]->minimumHeight(), c.compact ? 70 : 81);
        EXPECT_EQ(grids[1].cells[0]->minimumHeight(), c.compact ? 70 : 81);
        EXPECT_EQ(label->isVisibleTo(body), c.label);
    }
}
