/*
 * Checks a rolling number from its pure curve functions up to its painted pixels. The first tests
 * call the presets, curves and text helpers with plain values and need no widget; the later ones
 * call ensureFonts, build a RollingNumber, change its text and read place() to see which digits
 * roll. Time passes through widget_test::pump, so what is expected after a pump depends on the
 * roll lengths of the two presets: 160 ms for the countdown and 300 ms for the counter.
 */
#include "ui/widgets/rolling_number.h"

#include "ui/widgets/sheets/cubic_curve.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>
#include <numbers>

namespace {

// The default of 48 is the font size that the slot height test multiplies by 1.12, so the two have
// to change together.
AppTextStyle counterStyle(qreal size = 48) {
    AppTextStyle s;
    s.size = size;
    s.weight = 700;
    s.color = QColor(0x1A2C2E);
    return s;
}

}  // namespace

TEST(RollingNumber, MotionPresets) {
    const auto hero = RollingNumberMotion::heroCountdown();
    EXPECT_EQ(hero.duration.count(), 160);
    EXPECT_EQ(hero.travelFactor, 0.45);
    EXPECT_EQ(hero.overlap, 4.0);
    EXPECT_TRUE(hero.proportional);
    const auto tasbih = RollingNumberMotion::tasbihCounter();
    EXPECT_EQ(tasbih.duration.count(), 300);
    EXPECT_EQ(tasbih.edgeBlur, 6.5);
    EXPECT_EQ(tasbih.boxHeightFactor, 1.22);
    EXPECT_FALSE(tasbih.proportional);
    // Ease in and out: slow at the ends, half-way at half time.
    EXPECT_NEAR(tasbih.controllerValue(0.15), 0.5, 1e-6);
    // 0.03 s is a tenth of the 300 ms; an even motion would stand at 0.1, and the eased one has to
    // be below half of that.
    EXPECT_LT(tasbih.controllerValue(0.03), 0.1 * 0.5);
    // One second is far past the 300 ms, so progress has to stop at exactly 1 and not run on.
    EXPECT_EQ(tasbih.controllerValue(1), 1);
}

TEST(RollingNumber, MotionCurvesAreCubicBeziers) {
    for (const CubicCurve& c : {MotionCurves::easeIn, MotionCurves::easeInOut, MotionCurves::easeOutCubic,
                                MotionCurves::linearToEaseOut, MotionCurves::easeInToLinear}) {
        EXPECT_EQ(c.transform(0), 0);
        EXPECT_EQ(c.transform(1), 1);
        qreal last = 0;
        for (qreal t = 0.05; t < 1; t += 0.05) {
            EXPECT_GE(c.transform(t), last);
            last = c.transform(t);
        }
    }
    EXPECT_NEAR(MotionCurves::easeInOut.transform(0.5), 0.5, 1e-9);
    // The curve is symmetric about its middle: what it lacks at 0.2 it has gained at 0.8, so the
    // two values add up to 1.
    EXPECT_NEAR(MotionCurves::easeInOut.transform(0.2) + MotionCurves::easeInOut.transform(0.8), 1, 1e-9);
    EXPECT_NEAR(MotionCurves::easeIn.transform(0.5), 0.3154, 1e-3);
    EXPECT_GT(MotionCurves::easeOutCubic.transform(0.2), 0.4) << "fast start";
}

TEST(RollingNumber, RollCurves) {
    using namespace RollingNumberCurves;
    const qreal h = 100;
    // Track offsets.
    EXPECT_EQ(trackOffset(true, 0, 45), 45);
    EXPECT_EQ(trackOffset(true, 1, 45), 0);
    // Negative is upwards: half-way through, the outgoing digit has covered half of its travel, 45
    // × 0.5 = 22.5.
    EXPECT_EQ(trackOffset(false, 0.5, 45), -22.5);
    // Full opacity while more than 0.46 h of room is left; ease-in beyond.
    struct Op {
        qreal y, opacity;
    };
    // With h = 100 the slot ends 50 from the centre. At y = 4 the room left is 46, which is still
    // enough for full opacity; at 50 none is left, and at 60, beyond the edge, the opacity has to
    // stay at 0 and not turn negative.
    const Op ops[] = {{0, 1}, {4, 1}, {50, 0}, {60, 0}};
    for (const auto& o : ops) EXPECT_NEAR(edgeOpacity(o.y, h), o.opacity, 1e-9) << "y=" << o.y;
    // At y = 27 the room is 23 of 46, so a straight fade would give 0.5; ease-in gives about
    // 0.315.
    const qreal room = 50 - 27, fade = 46;
    EXPECT_GT(edgeOpacity(27, h), 0);
    EXPECT_LT(edgeOpacity(27, h), room / fade) << "ease-in stays under the straight line";

    const auto tasbih = RollingNumberMotion::tasbihCounter();
    const auto hero = RollingNumberMotion::heroCountdown();
    // The edge zone (0.6 h) reaches past the centre, so even there a trace
    // of the edge blur adds to the mid-roll motion blur.
    EXPECT_NEAR(rollBlur(0, 0.5, h, tasbih), 4.0 + 6.5 * MotionCurves::easeIn.transform(1.0 / 6), 1e-9);
    // At t = 0 the sine weight is 0, so the motion blur drops out. The edge part remains: 50 of
    // room in a zone of 60 gives 1 - 50/60 = 1/6.
    EXPECT_NEAR(rollBlur(0, 0, h, tasbih), 6.5 * MotionCurves::easeIn.transform(1.0 / 6), 1e-9);
    EXPECT_NEAR(rollBlur(50, 0, h, tasbih), 6.5, 1e-9) << "at the edge: full edge blur";
    // Without the limit, 6.5 of edge blur and 4 of motion blur would add up to 10.5.
    EXPECT_NEAR(rollBlur(50, 0.5, h, tasbih), 8.5, 1e-9) << "clamped to edgeBlur + 2";
    EXPECT_EQ(rollBlur(30, 0.5, h, hero), 0) << "the countdown never blurs";

    EXPECT_EQ(rollScale(true, 0.5, hero), 1) << "no wobble without scale intensity";
    // The formula checked below would give 1.15 for an incoming digit at t = 0, so rollScale has
    // to treat these two ends apart from it.
    EXPECT_EQ(rollScale(true, 0, tasbih), 1);
    EXPECT_EQ(rollScale(false, 1, tasbih), 1);
    // The wobble w swings 2.75 times over a roll while its strength falls from 0.1 to 0.08; the
    // outgoing digit takes 0.85 of it.
    const qreal t = 0.3, w = std::sin(5.5 * std::numbers::pi * t) * 0.1 * (1 - 0.2 * t);
    EXPECT_NEAR(rollScale(true, t, tasbih), 1 + 0.15 * 0.7 - 0.28 * std::sin(std::numbers::pi * t) + w, 1e-12);
    EXPECT_NEAR(rollScale(false, t, tasbih), 1 - 0.15 * 0.3 + 0.25 * std::sin(std::numbers::pi * t) + 0.85 * w, 1e-12);
}

TEST(RollingNumber, CharactersPlacesAndSeparators) {
    using namespace RollingNumberCurves;
    EXPECT_EQ(characters(QStringLiteral("01:59")), (QStringList{"0", "1", ":", "5", "9"}));
    EXPECT_EQ(characters(QStringLiteral("\u0663\u0663")).size(), 2);
    // The key is count - 1 - index, so the last character is place-0 however long the text grows.
    EXPECT_EQ(placeKey(0, 3), QStringLiteral("place-2"));
    EXPECT_EQ(placeKey(2, 3), QStringLiteral("place-0"));
    for (const char* s : {":", " ", "-"}) EXPECT_TRUE(isSeparator(QString::fromLatin1(s))) << s;
    EXPECT_TRUE(isSeparator(QStringLiteral("\u2014")));
    EXPECT_TRUE(isSeparator(QStringLiteral("\u066B")));
    EXPECT_FALSE(isSeparator(QStringLiteral("5")));
    // One Eastern digit is enough to make the whole text count as Eastern.
    EXPECT_TRUE(usesEasternDigits(QStringLiteral("12:\u0660")));
    EXPECT_FALSE(usesEasternDigits(QStringLiteral("12:30")));
}

TEST(RollingNumber, ChangedDigitsRollByPlace) {
    widget_test::ensureFonts();
    RollingNumber number(QStringLiteral("09"), counterStyle(), Qt::LeftToRight, RollingNumberMotion::tasbihCounter());
    number.setText(QStringLiteral("10"));
    EXPECT_EQ(number.place("place-1")->previous, QStringLiteral("0"));
    EXPECT_EQ(number.place("place-0")->previous, QStringLiteral("9"));

    RollingNumber grown(QStringLiteral("9"), counterStyle(), Qt::LeftToRight, RollingNumberMotion::tasbihCounter());
    // Counted from the right, the 9 and the 0 share place-0 and roll into each other, while
    // place-1 had no digit that could roll out.
    grown.setText(QStringLiteral("10"));
    EXPECT_FALSE(grown.place("place-1")->previous) << "a new leftmost digit appears at rest";
    EXPECT_EQ(grown.place("place-1")->current, QStringLiteral("1"));
    EXPECT_EQ(grown.place("place-0")->previous, QStringLiteral("9"));
    EXPECT_EQ(grown.place("place-0")->current, QStringLiteral("0"));

    RollingNumber clock(QStringLiteral("01:59"), counterStyle(), Qt::LeftToRight, RollingNumberMotion::heroCountdown());
    clock.setText(QStringLiteral("02:00"));
    int rolling = 0;
    // From 01:59 to 02:00 the 1, the 5 and the 9 change, while the leading 0 and the colon stay.
    // Each place with a previous character adds 1, which makes 3.
    for (int p = 0; p < 5; ++p) rolling += clock.place(RollingNumberCurves::placeKey(p, 5))->previous.has_value();
    EXPECT_EQ(rolling, 3);
    EXPECT_FALSE(clock.place("place-2")->rolls) << "the colon";
    // The roll takes 160 ms; the other 100 ms leave room for a late timer.
    widget_test::pump(260);
    EXPECT_FALSE(clock.place("place-0")->previous) << "at rest after the roll";
    EXPECT_EQ(clock.place("place-0")->progress, 1);
}

TEST(RollingNumber, SecondChangeRestartsFromTheFirstTarget) {
    widget_test::ensureFonts();
    RollingNumber number(QStringLiteral("1"), counterStyle(), Qt::LeftToRight, RollingNumberMotion::tasbihCounter());
    number.show();
    number.setText(QStringLiteral("2"));
    widget_test::pump(150);
    const int firstGeneration = number.place("place-0")->generation;
    number.setText(QStringLiteral("3"));
    // place() returns a copy, so p keeps the values of this moment and later checks have to call
    // place() again.
    auto p = number.place("place-0");
    // The digit that leaves is the target of the first roll, not the 1 that was still on its way
    // out.
    EXPECT_EQ(p->previous, QStringLiteral("2"));
    EXPECT_EQ(p->current, QStringLiteral("3"));
    EXPECT_EQ(p->generation, firstGeneration + 1);
    // Progress starts again near 0 and does not carry on from the middle of the first roll; the
    // 0.05 allows for the time between setText and this read.
    EXPECT_LT(p->progress, 0.05);
    // That makes 350 ms since the first change but only 200 ms since the second, with a roll of
    // 300 ms.
    widget_test::pump(200);  // past the end of the first roll, not of the second
    EXPECT_TRUE(number.place("place-0")->previous) << "the first roll's end does not end the second";
    widget_test::saveRender(&number, QStringLiteral("rolling_number_mid_roll"));
    widget_test::pump(200);
    EXPECT_FALSE(number.place("place-0")->previous);

    // The same character again during its roll puts the digit at rest.
    number.setText(QStringLiteral("4"));
    EXPECT_TRUE(number.place("place-0")->previous);
    number.setText(QStringLiteral("4"));
    EXPECT_FALSE(number.place("place-0")->previous);
    EXPECT_EQ(number.place("place-0")->progress, 1);
}

TEST(RollingNumber, SlotWidthsAndEasternDigits) {
    widget_test::ensureFonts();
    const auto tasbih = RollingNumberMotion::tasbihCounter();
    RollingNumber western(QStringLiteral("12"), counterStyle(), Qt::LeftToRight, tasbih);
    RollingNumber eastern(QStringLiteral("\u0661\u0662"), counterStyle(), Qt::LeftToRight, tasbih);
    // The digit set is an argument, so one widget can be asked for both sets whatever its own text
    // is.
    const QSizeF w = western.slotMetrics(false), e = western.slotMetrics(true);
    EXPECT_EQ(western.place("place-0")->width, w.width());
    EXPECT_EQ(eastern.place("place-0")->width, e.width()) << "Eastern text takes the Eastern slot";
    EXPECT_GE(w.height(), 48 * 1.12);
    EXPECT_NEAR(western.targetSize().height(), w.height() * 1.22, 1e-9);
    EXPECT_GE(western.slotWidthFor(QStringLiteral(":"), w.width()), 0.2 * w.width());

    const auto hero = RollingNumberMotion::heroCountdown();
    RollingNumber proportional(QStringLiteral("1:2"), counterStyle(), Qt::LeftToRight, hero);
    // In proportional mode a digit gets 5 more than its measured width, and the colon gets exactly
    // its own.
    EXPECT_NEAR(proportional.place("place-0")->width, proportional.measureCharWidth("2") + 5, 1e-9);
    EXPECT_NEAR(proportional.place("place-1")->width, proportional.measureCharWidth(":"), 1e-9);
}

TEST(RollingNumber, RowSizeChangeIsAnimated) {
    widget_test::ensureFonts();
    RollingNumber number(QStringLiteral("9"), counterStyle(), Qt::LeftToRight, RollingNumberMotion::tasbihCounter());
    const int before = number.sizeHint().width();
    number.setText(QStringLiteral("10"));
    EXPECT_EQ(number.sizeHint().width(), before) << "the size follows over 500 ms";
    widget_test::pump(120);
    EXPECT_GT(number.sizeHint().width(), before);
    // sizeHint is in whole pixels, so the fractional target is rounded up before the two are
    // compared.
    EXPECT_LT(number.sizeHint().width(), qCeil(number.targetSize().width()));
    widget_test::pump(500);
    EXPECT_EQ(number.sizeHint().width(), qCeil(number.targetSize().width()));
}

// The hero countdown rolls every second for as long as home is open: its
// roll is drawn in two steps of 80 ms rather than on every frame of the
// animation clock, all its rolling digits in the same steps, and still ends
// at rest on time.
TEST(RollingNumber, TheCountdownRollsInFewStepsTogether) {
    widget_test::ensureFonts();
    const auto hero = RollingNumberMotion::heroCountdown();
    EXPECT_EQ(hero.frameInterval.count(), 80);
    RollingNumber clock(QStringLiteral("01:59"), counterStyle(), Qt::LeftToRight, hero);
    QList<qreal> units, tens;
    clock.setText(QStringLiteral("02:00"));
    QElapsedTimer t;
    t.start();
    // The limit of 1000 ms ends the loop even if the digit never comes to rest, so that case fails
    // below and does not hang.
    while (clock.place("place-0")->previous && t.elapsed() < 1000) {
        const qreal u = clock.place("place-0")->progress;
        const qreal d = clock.place("place-1")->progress;
        // A value is added only when it differs from the last one, so the lists hold the distinct
        // steps and not the number of reads.
        if (units.isEmpty() || units.last() != u) units << u;
        if (tens.isEmpty() || tens.last() != d) tens << d;
        widget_test::pump(2);
    }
    EXPECT_FALSE(clock.place("place-0")->previous) << "at rest after the roll";
    EXPECT_LT(t.elapsed(), 600);
    // While it rolls, one value: the middle of the roll; then the rest.
    // Never a frame's worth of values.
    ASSERT_EQ(units.size(), 1);
    // The first read comes straight after setText, so with a single value in the list the digit
    // has to stand near the middle of its roll from then on.
    EXPECT_GT(units.first(), 0.2);
    EXPECT_LT(units.first(), 0.8);
    // Steps together while they roll. The last step may find one digit
    // already at rest when the timer came late on a busy machine; the rest
    // value itself is not a step of the roll.
    for (QList<qreal>* steps : {&units, &tens})
        if (!steps->isEmpty() && steps->last() >= 1.0) steps->removeLast();
    // This compares floating-point values exactly, so it holds only if both digits are given the
    // very same progress at each step.
    EXPECT_EQ(units, tens) << "the two digits step together";
}

// A paint of part of the row, as a pointer passing over it asks for, shows
// there what a paint of the whole row shows, mid-roll too.
TEST(RollingNumber, APartialPaintShowsWhatTheWholeOneDoes) {
    widget_test::ensureFonts();
    RollingNumber clock(QStringLiteral("12:59"), counterStyle(), Qt::LeftToRight, RollingNumberMotion::heroCountdown());
    clock.resize(clock.sizeHint() + QSize(40, 20));
    const auto shot = [&](const QRegion& region) {
        QImage image(clock.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and render is called without the window background,
        // so whatever the widget leaves unpainted must start out the same in each shot.
        image.fill(Qt::white);
        // The region's corner is drawn at the offset given.
        clock.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        return image;
    };
    for (const bool rolling : {false, true}) {
        SCOPED_TRACE(rolling);
        if (rolling) {
            clock.setText(QStringLiteral("13:00"));
            widget_test::pump(60);
            ASSERT_TRUE(clock.place("place-0")->previous) << "caught mid-roll";
        }
        // No events are pumped from here to the end of the comparison, so no timer can move the
        // roll on between the whole shot and the partial ones.
        const QImage whole = shot(QRegion(clock.rect()));
        const int w = clock.width(), h = clock.height();
        for (const QRect part :
             {QRect(w / 2 - 6, h / 2, 12, 6), QRect(0, 0, w / 5, h), QRect(w - w / 3, 0, w / 3, h)}) {
            const QImage partial = shot(QRegion(part));
            // bottom() and right() of a QRect are the last pixels inside it, hence <= in both
            // loops.
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    ASSERT_EQ(partial.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
        }
    }
}
