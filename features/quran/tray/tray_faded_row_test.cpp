/*
 * Checks which edges of a TrayFadedRow report a fade in a right-to-left host, for a strip that
 * fits and for one that overflows at either end of its scroll.
 */
#include "features/quran/tray/tray_faded_row.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

QWidget* chips(int count) {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    for (int i = 0; i < count; ++i) {
        auto* chip = new QPushButton(QStringLiteral("الناسخ والمنسوخ"), strip);
        // The fixed width makes overflow independent of the font: four chips take at least 440 of
        // the 300 available, two take 220 plus spacing and margins.
        chip->setFixedWidth(110);
        row->addWidget(chip);
    }
    return strip;
}

}  // namespace

TEST(TrayFadedRow, OnlyTheEdgesWithMoreBeyondThemFade) {
    struct Case {
        int chips;
        bool toFarEnd;
        bool left, right;
    };
    // Right to left: the strip starts at the right, so what overflows lies
    // to the left first.
    const Case cases[] = {{2, false, false, false}, {4, false, true, false}, {4, true, false, true}};
    for (const Case& c : cases) {
        QWidget host;
        host.setLayoutDirection(Qt::RightToLeft);
        host.resize(300, 60);
        auto* row = new TrayFadedRow(chips(c.chips), &host);
        row->setGeometry(0, 0, 300, 60);
        host.show();
        // The scroll range exists only after the layout has run, so events are handled before the
        // bar is read.
        QApplication::processEvents();
        QScrollBar* bar = row->scroll()->horizontalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.chips == 4);
        // Jumps to whichever end the bar is not at, so the test need not know which value stands
        // for the right end.
        if (c.toFarEnd) bar->setValue(bar->value() == bar->minimum() ? bar->maximum() : bar->minimum());
        QApplication::processEvents();
        EXPECT_EQ(row->fadesLeft(), c.left) << c.chips << c.toFarEnd;
        EXPECT_EQ(row->fadesRight(), c.right) << c.chips << c.toFarEnd;
    }
}
