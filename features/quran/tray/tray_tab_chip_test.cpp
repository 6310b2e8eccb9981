#include "features/quran/tray/tray_tab_chip.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The columns of `image` that hold a pixel close to `ink`: the first and
// the last, or none.
std::optional<std::pair<int, int>> inkColumns(const QImage& image, QColor ink) {
    std::optional<std::pair<int, int>> span;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d =
                std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue());
            if (d > 60) continue;
            if (!span) span = std::pair{x, x};
            span->first = std::min(span->first, x);
            span->second = std::max(span->second, x);
        }
    return span;
}

}  // namespace

// The number is drawn in its own ink after the name, to its left in right
// to left text, and a part without entries shows none.
TEST(TrayTabChip, TheCountFollowsTheNameInTheAccentInk) {
    const QColor fill(0xF0, 0xF0, 0xF0), label(0x20, 0x20, 0x20), count(0xD0, 0x20, 0x20);
    struct Case {
        std::optional<int> count;
        bool drawn;
    };
    for (const Case& c : {Case{4, true}, Case{12, true}, Case{0, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.count.value_or(-1));
        TrayTabChip chip(QStringLiteral("الفتاوى"), c.count);
        chip.setInks(fill, label, count);
        chip.resize(chip.sizeHint());
        const QImage image = chip.grab().toImage();
        const auto name = inkColumns(image, label);
        ASSERT_TRUE(name);
        const auto number = inkColumns(image, count);
        ASSERT_EQ(number.has_value(), c.drawn);
        if (c.drawn) {
            EXPECT_LE(number->second + 5, name->first);
        }
    }
}
