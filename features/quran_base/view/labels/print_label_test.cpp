#include "features/quran_base/view/labels/print_label.h"
#include "features/quran_base/view/labels/print_label_error.h"
#include "features/quran_base/view/labels/print_label_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>

namespace {

// The path as commands: "M x y", "L x y", "C x1 y1 x2 y2 x y". A close shows
// as the line back to the contour's start that the toolkit adds.
QString commands(const QPainterPath& path) {
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        auto xy = [](const QPainterPath::Element& el) { return QStringLiteral("%1 %2").arg(el.x).arg(el.y); };
        if (e.isMoveTo())
            out << QStringLiteral("M ") + xy(e);
        else if (e.isLineTo())
            out << QStringLiteral("L ") + xy(e);
        else if (e.isCurveTo()) {
            out << QStringLiteral("C %1 %2 %3").arg(xy(e), xy(path.elementAt(i + 1)), xy(path.elementAt(i + 2)));
            i += 2;
        }
    }
    return out.join(QStringLiteral("; "));
}

}  // namespace

TEST(PrintLabel, PathTextReadsAbsoluteCommands) {
    const struct {
        const char* d;
        const char* path;
    } cases[] = {
        {"M0 0L10 0 10 10Z", "M 0 0; L 10 0; L 10 10; L 0 0"},
        {"M0,0 5,5", "M 0 0; L 5 5"},
        {"M0 0 C1 2 3 4 5 6 7", "M 0 0; C 1 2 3 4 5 6"},
        // After Z the command is still L; the line starts from the closed
        // contour's start.
        {"M0 0 L1 1 Z 5 5", "M 0 0; L 1 1; L 0 0; M 0 0; L 5 5"},
        // Lower-case letters are separators: all under the initial M.
        {"m0 0 l5 5", "M 0 0; L 5 5"},
        {"1e5", "M 1 5"},
        // A minus always starts a new number.
        {"M0 0L10 0 10-10Z", "M 0 0; L 10 0; L 10 -10; L 0 0"},
        {"M.5-.5L1.25 3", "M 0.5 -0.5; L 1.25 3"},
        {"M0 0 L1", "M 0 0"},
    };
    for (const auto& c : cases) {
        const QPainterPath path = PrintLabel::parse(QString::fromLatin1(c.d));
        EXPECT_EQ(commands(path), QString::fromLatin1(c.path)) << c.d;
        EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
        EXPECT_FALSE(PrintLabel::firstInvalidNumber(QString::fromLatin1(c.d))) << c.d;
    }
    EXPECT_TRUE(PrintLabel::parse(QString()).isEmpty());
}

TEST(PrintLabel, AMalformedNumberIsAFormatError) {
    const struct {
        const char* d;
        const char* number;
    } cases[] = {{"M0 0 L1.2.3 4", "1.2.3"}, {"M0 0 L-", "-"}, {"M. 1", "."}, {"M0 0 L5 5 -Z", "-"}};
    for (const auto& c : cases) {
        try {
            PrintLabel::parse(QString::fromLatin1(c.d));
            ADD_FAILURE() << c.d << " parsed";
        } catch (const PrintLabelFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
            EXPECT_EQ(e.number(), QString::fromLatin1(c.number)) << c.d;
        }
        EXPECT_EQ(PrintLabel::firstInvalidNumber(QString::fromLatin1(c.d)), QString::fromLatin1(c.number)) << c.d;
        // Drawing such a label never throws; it draws nothing.
        const PrintLabel label(QRectF(0, -10, 10, 10), QString::fromLatin1(c.d));
        EXPECT_TRUE(label.path().isEmpty());
    }
}

TEST(PrintLabelBox, MeasuresLikeTextOnABaseline) {
    const struct {
        QRectF bounds;
        double scale;
        std::optional<double> lineHeight;
        double width, height, baseline;
    } cases[] = {
        // Given as left, top, right, bottom.
        {QRectF(QPointF(0, -80), QPointF(200, 20)), 0.1, std::nullopt, 20, 10, 8},
        {QRectF(QPointF(0, -80), QPointF(200, 20)), 0.1, 24, 20, 24, 15},
        // Given as the asset writes it: x, y, width, height.
        {QRectF(10, -80, 100, 120), 0.5, std::nullopt, 50, 60, 40},
        {QRectF(10, -80, 100, 120), 0.5, 30, 50, 30, 25},
    };
    for (const auto& c : cases) {
        const PrintLabelBox box{c.bounds, c.scale, c.lineHeight};
        EXPECT_DOUBLE_EQ(box.naturalWidth(), c.width);
        EXPECT_DOUBLE_EQ(box.naturalHeight(), c.height);
        EXPECT_DOUBLE_EQ(box.baseline(), c.baseline);
    }
    // In a box 30 wide a label 20 wide starts at x 10.
    const PrintLabelBox narrow{QRectF(QPointF(0, -80), QPointF(200, 20)), 0.1, std::nullopt};
    EXPECT_EQ(narrow.origin(QPointF(0, 0), 30), QPointF(10, 8));
}

TEST(PrintLabelView, DrawsTheOutlineAtTheRightEndOrItsFallbackText) {
    // A solid block from the baseline's top to 20 units below it.
    auto block =
        std::make_shared<const PrintLabel>(QRectF(0, -80, 200, 100), QStringLiteral("M0 -80L200 -80 200 20 0 20Z"));
    PrintLabelView view;
    view.setLabel(block);
    view.setScale(0.1);
    view.setColour(Qt::black);
    EXPECT_EQ(view.sizeHint(), QSize(20, 10));
    EXPECT_DOUBLE_EQ(view.baseline(), 8);
    view.resize(30, 10);
    QImage image(30, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(28, 1), QColor(Qt::black));

    // A colour change repaints without a new size; a line height resizes.
    view.setColour(Qt::red);
    EXPECT_EQ(view.sizeHint(), QSize(20, 10));
    view.setLineHeight(24);
    EXPECT_EQ(view.sizeHint(), QSize(20, 24));

    // Without a label the fallback text stands in, also at the right end.
    PrintLabelView fallback;
    fallback.setFallbackText(QStringLiteral("١٢٣"));
    EXPECT_TRUE(fallback.drawsFallback());
    const QSize hint = fallback.sizeHint();
    EXPECT_GT(hint.width(), 0);
    fallback.resize(hint.width() + 40, hint.height());
    QImage text(fallback.size(), QImage::Format_ARGB32);
    text.fill(Qt::white);
    fallback.render(&text, QPoint(), QRegion(), QWidget::DrawChildren);
    int inked = 0, inkedLeft = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            if (text.pixelColor(x, y) != QColor(Qt::white)) {
                ++inked;
                if (x < 30) ++inkedLeft;
            }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(inkedLeft, 0);
}
