/*
 * Drives the progress row through its public functions and through mouse events sent straight to
 * its bar. The tests fix the bar's width at 216, so a time can be converted to an x coordinate and
 * the result compared with the value the row reports. Seeks are collected by a callback, which
 * shows both that a seek happened and that a cancelled drag causes none. As with all Qt widgets, a
 * QApplication must exist before a row is built.
 */
#include "features/quran_base/widgets/mini_player_progress_row.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ms = std::chrono::milliseconds;

// sendEvent() delivers the event before it returns, so expectations can follow at once without an
// event loop. A release reports no buttons still held, as a real one would.
void mouse(QWidget* w, QEvent::Type type, double x) {
    const QPointF at(x, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Where on a 216-wide bar (8 of halo each side) a value of `ms` of `total`
// lies, the start of the recitation being at the right end.
double xFor(double ms, double total) { return 216 - 8 - ms / total * 200; }

TEST(MiniPlayerProgressRowTest, TimesAreMinutesAndSecondsOrDashesWithoutAValue) {
    struct Case {
        std::optional<Ms> value;
        const char* text;
    };
    // Minutes do not roll over into hours, and 90000000 ms is 90000 s, held at 86400, which shows
    // as 1440:00.
    const Case cases[] = {
        {std::nullopt, "--:--"}, {Ms(0), "0:00"},       {Ms(61700), "1:01"},
        {Ms(-5000), "0:00"},     {Ms(600000), "10:00"}, {Ms(90000000), "1440:00"},  // a day and more
    };
    for (const Case& c : cases) EXPECT_EQ(MiniPlayerProgressRow::formatTime(c.value), QString::fromUtf8(c.text));
}

TEST(MiniPlayerProgressRowTest, AScrubFollowsTheFingerAndSeeksWhereItIsLetGo) {
    MiniPlayerProgressRow row;
    std::vector<qint64> seeks;
    row.setOnSeek([&](qint64 ms) { seeks.push_back(ms); });
    row.setTimes(Ms(5000), Ms(200000));
    row.resize(300, 28);
    QWidget* bar = row.bar();
    // Leaves 200 pixels of track for 200000 ms, so one pixel is 1000 ms and 61700 ms lies at x =
    // 146.3.
    bar->setFixedWidth(216);
    ASSERT_TRUE(row.scrubbable());
    EXPECT_EQ(row.totalText(), QStringLiteral("3:20"));
    EXPECT_EQ(row.elapsedText(), QStringLiteral("0:05"));

    mouse(bar, QEvent::MouseButtonPress, xFor(20000, 200000));
    mouse(bar, QEvent::MouseMove, xFor(61700, 200000));
    ASSERT_TRUE(row.dragValue());
    // Allows a millisecond because the value has gone through a pixel position and back in
    // floating point.
    EXPECT_NEAR(*row.dragValue(), 61700, 1);
    EXPECT_EQ(row.elapsedText(), QStringLiteral("1:01")) << "the label follows the finger";
    // The recitation's own ticks do not pull the thumb back meanwhile.
    row.setTimes(Ms(6000), Ms(200000));
    EXPECT_NEAR(row.value(), 61700, 1);
    mouse(bar, QEvent::MouseButtonRelease, xFor(61700, 200000));
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_NEAR(double(seeks[0]), 61700, 1);
    EXPECT_FALSE(row.dragValue());
    // After the release the row returns to the position last given to setTimes(); it does not take
    // over the sought time by itself.
    EXPECT_EQ(row.value(), 6000);

    // A new length under a scrub ends it without a seek.
    mouse(bar, QEvent::MouseButtonPress, xFor(100000, 200000));
    // The length goes from 200000 to 100000, which drops the drag, so the release below finds
    // nothing to seek to and the count stays at 1.
    row.setTimes(Ms(0), Ms(100000));
    EXPECT_FALSE(row.dragValue());
    mouse(bar, QEvent::MouseButtonRelease, xFor(100000, 200000));
    EXPECT_EQ(seeks.size(), 1u);

    // A position past the end stands at the end.
    row.setTimes(Ms(150000), Ms(100000));
    EXPECT_EQ(row.value(), row.maximum());
}

TEST(MiniPlayerProgressRowTest, WithoutALengthTheBarShowsAFixedProgressAndCannotBeDragged) {
    struct Case {
        std::optional<Ms> duration;
        bool withSeek;
        bool scrubbable;
    };
    // One millisecond is the shortest length that can be dragged. The last case has a length but
    // no callback, which is enough to refuse a drag.
    const Case cases[] = {
        {std::nullopt, true, false}, {Ms(0), true, false}, {Ms(1), true, true}, {Ms(90000), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration ? c.duration->count() : -1);
        MiniPlayerProgressRow row;
        int seeks = 0;
        if (c.withSeek) row.setOnSeek([&](qint64) { ++seeks; });
        // 1.7 lies outside 0..1 on purpose, to show that the fallback is clamped.
        row.setTimes(Ms(5000), c.duration, 1.7);
        row.resize(300, 28);
        row.bar()->setFixedWidth(216);
        EXPECT_EQ(row.scrubbable(), c.scrubbable);
        // A press and release without a move is already a whole scrub. At x = 100 the share is
        // (208 - 100) / 200 = 0.54, so with a length of 1 ms the seek goes to 1.
        mouse(row.bar(), QEvent::MouseButtonPress, 100);
        mouse(row.bar(), QEvent::MouseButtonRelease, 100);
        EXPECT_EQ(seeks, c.scrubbable ? 1 : 0);
        if (!c.duration || c.duration->count() < 1) {
            EXPECT_EQ(row.totalText(), QStringLiteral("--:--"));
            // The elapsed time needs only a position, so it is shown even when the length is
            // unknown.
            EXPECT_EQ(row.elapsedText(), QStringLiteral("0:05"));
            EXPECT_EQ(row.maximum(), 1.0);
            EXPECT_EQ(row.value(), 1.0) << "the fallback progress, clamped";
        }
    }
}

}  // namespace
