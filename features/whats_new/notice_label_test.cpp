#include "features/whats_new/notice_label.h"

#include "ui/theme/app_text_style.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Lines stand the size times the line height apart, whatever the face's
// own spacing; wrapping adds lines at that pitch, and nothing is cut.
TEST(NoticeLabel, LinesStandTheLineHeightApart) {
    struct Case {
        qreal lineHeight;
        const char* text;
        int width;
        int lines;
    };
    const Case cases[] = {
        {2.0, "one", 400, 1},
        {2.0, "one\ntwo\nthree\nfour", 400, 4},
        {3.0, "one\ntwo\nthree\nfour", 400, 4},
        {2.0, "one two three four five six seven eight", 60, 0},  // wraps: at least three lines
    };
    for (const Case& c : cases) {
        NoticeLabel label(c.lineHeight);
        QFont f = label.font();
        setLogicalPixelSize(f, 10);
        label.setFont(f);
        label.setText(QString::fromLatin1(c.text));
        ASSERT_DOUBLE_EQ(label.lineBox(), 10 * c.lineHeight);
        const int height = label.heightForWidth(c.width);
        const qreal spare = 2 * label.overhang();
        if (c.lines > 0) {
            EXPECT_EQ(height, qCeil(c.lines * label.lineBox() + spare)) << c.text << " at " << c.lineHeight;
        } else {
            EXPECT_GE(height, qCeil(3 * label.lineBox() + spare)) << c.text;
        }
    }
}

// A face taller than its line box keeps room above the first line, so the
// glyphs are drawn inside the label.
TEST(NoticeLabel, ATightLineHeightCutsNoGlyph) {
    NoticeLabel label(0.5);
    QFont f = label.font();
    setLogicalPixelSize(f, 20);
    label.setFont(f);
    label.setText(QStringLiteral("Ág"));
    EXPECT_GT(label.overhang(), 0);
    label.resize(200, label.heightForWidth(200));
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int inkRows = 0;
    bool topRow = false, bottomRow = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++inkRows;
                topRow = topRow || y == 0;
                bottomRow = bottomRow || y == image.height() - 1;
                break;
            }
    EXPECT_GT(inkRows, 10);
    EXPECT_FALSE(topRow) << "ink reaches the top edge: the accent may be cut";
    EXPECT_FALSE(bottomRow) << "ink reaches the bottom edge: the descender may be cut";
}

}  // namespace
