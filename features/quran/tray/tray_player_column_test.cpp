#include "features/quran/tray/tray_player_column.h"

#include "features/quran/tray/tray_fa_button.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The player in rooms of several heights: roomy, compact under 130 (no
// hint, smaller buttons), and too low even for the compact column, where
// the whole column shrinks to fit.
TEST(TrayPlayerColumn, TurnsCompactUnder130AndShrinksAsAWholeBelowTheCompactColumn) {
    struct Case {
        int height;
        bool compact;
        bool hint;
        int play;  // 0: smaller than the compact button
    };
    for (const Case& c : {Case{200, false, true, 56}, Case{129, true, false, 44}, Case{40, true, false, 0}}) {
        SCOPED_TRACE(c.height);
        QWidget card;
        TrayPlayerColumn column(4, {QColor(0xB8, 0x9A, 0x45), Qt::gray}, {[] {}, [](int) {}}, &card);
        card.show();
        column.resize(340, c.height);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(column.compact(), c.compact);
        bool hintShown = false;
        for (QLabel* l : column.findChildren<QLabel*>())
            hintShown = hintShown || (l->text() == QStringLiteral("تشغيل الآية المحددة") && !l->isHidden());
        EXPECT_EQ(hintShown, c.hint);
        auto* play = column.findChild<TrayFaButton*>(QStringLiteral("tray-audio-play"));
        ASSERT_TRUE(play);
        if (c.play) {
            EXPECT_EQ(play->width(), c.play);
            EXPECT_EQ(column.fitScale(), 1);
        } else {
            EXPECT_LT(play->width(), 44);
            EXPECT_LT(column.fitScale(), 1);
        }
        EXPECT_LE(column.columnSize().height(), c.height);
        EXPECT_LE(column.columnSize().width(), 340);
    }
}

}  // namespace
