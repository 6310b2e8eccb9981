#include "features/whats_new/notice_bottom_fade.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// A solid block drawn through the fade: opaque above the fading strip,
// clear at the bottom edge, and a short list fades over its whole height.
TEST(NoticeBottomFade, ClearsTheLowestPixelsOfTheList) {
    class Solid : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    };
    struct Case {
        int height;
        int row;
        int minAlpha;
        int maxAlpha;
    };
    const Case cases[] = {
        {200, 0, 255, 255},   {200, 160, 255, 255},  // above the strip
        {200, 184, 110, 150},                        // half way down the 32 pixels
        {200, 199, 0, 12},                           // the edge itself
        {20, 0, 240, 255},    {20, 10, 110, 150},   {20, 19, 0, 20},
    };
    for (const Case& c : cases) {
        QWidget holder;
        holder.resize(60, c.height);
        auto* list = new Solid;
        list->setParent(&holder);
        list->setGeometry(0, 0, 60, c.height);
        list->setGraphicsEffect(new NoticeBottomFade(32));
        QImage image(holder.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        holder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int alpha = qAlpha(image.pixel(30, c.row));
        EXPECT_GE(alpha, c.minAlpha) << c.height << " row " << c.row;
        EXPECT_LE(alpha, c.maxAlpha) << c.height << " row " << c.row;
    }
}

}  // namespace
