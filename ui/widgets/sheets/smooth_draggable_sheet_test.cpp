/*
 * Exercises the modal sheets from outside: synthetic mouse and key events go into a real window,
 * and the tests read back box heights, scroll positions, the finished signal and awaited values.
 * Pointer stamps its events from a clock of its own, so release velocities do not depend on the
 * machine's speed, while opening, settling and closing run in real time and are waited for with
 * settle or pump. The last two tests check markers and the chrome's radii, edge path and shadow
 * without opening a sheet. The theme outlives a single test, so the one that turns it dark turns
 * it light again.
 */
#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include "core/startup/platform_flags.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/scope_markers.h"
#include "ui/widgets/sheets/sheet_liquid_chrome.h"
#include "ui/widgets/sheets/sheet_markers.h"
#include "ui/widgets/native_view_guard.h"
#include "ui/widgets/test_support/widget_test_support.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

namespace {

// A window 1000 px high, so sheet sizes read as tenths of pixels.
struct SheetWindow {
    QWidget window;
    SheetWindow(int w = 800, int h = 1000) {
        window.resize(w, h);
        window.setAutoFillBackground(true);
        // Shown at once because childAt, which Pointer uses to find its targets, skips hidden
        // widgets.
        window.show();
    }
};

// Tall content: rows of labels that ignore the mouse, as most content does.
QWidget* tallContent(QWidget* parent, int rows = 60) {
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    // The default 60 rows are taller than any sheet here, so the content has something to scroll.
    // A mouse event that a label ignores travels up to the scroll view's viewport, where the
    // sheet's controller filters it.
    for (int i = 0; i < rows; ++i) layout->addWidget(new QLabel(QStringLiteral("صف %1").arg(i), w));
    return w;
}

// Drives the pointer in window coordinates with explicit event times.
class Pointer {
public:
    explicit Pointer(QWidget* window) : m_window(window) {}

    void press(QPoint pos) {
        m_pos = pos;
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    }
    // Moves by (0, dy) in `steps` events `msPerStep` apart.
    void moveBy(int dy, int steps, int msPerStep) {
        // Each position is computed from the start instead of the previous step, so integer
        // division cannot add up to a drift: the last event lands exactly on start + dy. With 0
        // steps the loop sends nothing and never divides.
        const QPoint start = m_pos;
        for (int i = 1; i <= steps; ++i) {
            m_ms += msPerStep;
            m_pos = start + QPoint(0, dy * i / steps);
            send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        }
    }
    // The delay decides between a rest and a fling. The draggable sheet counts samples from the
    // last 100 ms, so 200 leaves only the release itself and gives velocity 0, while 1 keeps the
    // latest moves.
    void release(int afterMs = 1) {
        m_ms += afterMs;
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
    void drag(QPoint from, int dy, int steps, int msPerStep, int releaseAfterMs) {
        press(from);
        moveBy(dy, steps, msPerStep);
        release(releaseAfterMs);
    }

private:
    // Delivers one event the way Qt's implicit mouse grab would: the press picks the widget under
    // the pointer, and later moves and the release go to that same widget even when the sheet has
    // moved away from under the pointer. The QPointer drops the grab if the widget is deleted
    // midway, and the target falls back to the widget at the position.
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* target = m_window->childAt(m_pos);
        if (!target) target = m_window;
        if (m_grab && type != QEvent::MouseButtonPress) target = m_grab;
        if (type == QEvent::MouseButtonPress) m_grab = target;
        const QPointF global = m_window->mapToGlobal(QPointF(m_pos));
        QMouseEvent e(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        // The controller computes its velocity from these timestamps, so the simulated clock has
        // to be put on the event explicitly.
        e.setTimestamp(m_ms);
        QApplication::sendEvent(target, &e);
        if (type == QEvent::MouseButtonRelease) m_grab = nullptr;
    }

    QWidget* m_window;
    QPointer<QWidget> m_grab;
    QPoint m_pos;
    quint64 m_ms = 1000;
};

AdaptiveSheetOptions withBuilder(std::function<QWidget*(QWidget*)> builder) {
    AdaptiveSheetOptions o;
    o.builder = std::move(builder);
    return o;
}

// Only for draggable routes; sheet() is null on a fixed one.
int boxHeight(SheetRoute* route) { return route->sheet()->boxGeometry().height(); }

// Lets the motion and settling run until the sheet rests.
void settle(SheetRoute* route, int limitMs = 1500) {
    // The first pump lets queued work start, so that a motion about to begin is not mistaken for
    // rest. After that it polls every 20 ms and returns without an error once the limit is spent,
    // which leaves the failure to the caller's expectations. The route must stay alive throughout,
    // as each poll reads it.
    widget_test::pump(30);
    auto busy = [route] { return route->motion().isAnimating() || (route->sheet() && route->sheet()->isSettling()); };
    for (int waited = 0; waited < limitMs && busy(); waited += 20) widget_test::pump(20);
}

QScrollBar* contentBar(SheetRoute* route) { return route->sheet()->controller()->view()->verticalScrollBar(); }

}  // namespace

// Checks the snap list that sizesFor leads to once SheetExtent has added the ends. Leaving the
// list out and passing an empty one differ: with 0.62 as initial size the first also snaps there,
// the second does not.
TEST(SmoothDraggableSheet, SnapSizesFromTheGivenSizes) {
    struct Case {
        qreal initial, max, min;
        std::optional<QList<qreal>> snaps;
        QList<qreal> implied;
        const char* why;
    };
    const Case cases[] = {
        {0.62, 0.94, 0.32, std::nullopt, {0.32, 0.62, 0.94}, "defaults snap to min, initial and max"},
        {1.2, 0.94, 0.32, std::nullopt, {0.32, 0.94}, "an initial size above the maximum opens at the maximum"},
        {0.62, 0.94, 0.32, QList<qreal>{}, {0.32, 0.94}, "an empty list: the ends only"},
        {0.5, 0.8, 0.36, QList<qreal>{0.5, 0.8}, {0.36, 0.5, 0.8}, "the minimum is added"},
    };
    for (const auto& c : cases) {
        const SheetSizes sizes = SmoothDraggableSheet::sizesFor(c.initial, c.max, c.min, c.snaps);
        EXPECT_EQ(SheetExtent(sizes).snapSizes(), c.implied) << c.why;
        // In the second case 1.2 has to come back as no more than 0.94.
        EXPECT_LE(sizes.initialSize, c.max) << c.why;
    }
}

TEST(SmoothDraggableSheet, DragSnapsFlingsAndClosesAtTheMinimum) {
    widget_test::useTheme(false);
    SheetWindow w;
    // Starts as a valid value, so the later isValid check proves that the signal replaced it with
    // an empty one.
    QVariant result = QStringLiteral("open");
    int finishedCount = 0;
    QPointer<SheetRoute> route =
        openAdaptiveSheet(&w.window, 0.62, withBuilder([](QWidget* p) { return tallContent(p); }));
    QObject::connect(route, &SheetRoute::finished, [&](const QVariant& v) {
        result = v;
        ++finishedCount;
    });
    settle(route);
    ASSERT_TRUE(route);
    EXPECT_EQ(boxHeight(route), 620);
    EXPECT_EQ(route->width(), 800);
    EXPECT_EQ(route->sheet()->width(), SheetRoute::kMaxSheetWidth) << "centred at the toolkit's sheet width";
    widget_test::saveRender(&w.window, QStringLiteral("sheet_open_light"));

    Pointer pointer(&w.window);
    // A slow drag up by 200 px (to 820) comes to rest: the nearer snap is 940.
    pointer.drag(QPoint(400, 600), -200, 10, 16, 200);
    EXPECT_EQ(boxHeight(route), 820);
    settle(route);
    EXPECT_EQ(boxHeight(route), 940);
    EXPECT_EQ(route->sheet()->extent().currentSize(), 0.94);

    // At the maximum, dragging up scrolls the content; dragging down first
    // scrolls it back to its top, then shrinks the sheet.
    pointer.press(QPoint(400, 500));
    pointer.moveBy(-150, 10, 16);
    EXPECT_EQ(boxHeight(route), 940);
    EXPECT_GE(contentBar(route)->value(), 140);
    // The first 150 px undo the scrolling and the rest shrinks the sheet, from 940 to about 790,
    // which lies between the two bounds checked below.
    pointer.moveBy(300, 20, 16);
    EXPECT_EQ(contentBar(route)->value(), 0);
    EXPECT_LT(boxHeight(route), 940);
    EXPECT_GT(boxHeight(route), 620);
    pointer.release(300);
    settle(route);

    // From 900, a fast fling down goes to 620 although 940 is nearer.
    const int before = boxHeight(route);
    pointer.press(QPoint(400, 300));
    pointer.moveBy(before - 900, 10, 30);
    ASSERT_EQ(boxHeight(route), 900);
    // 10 px every 8 ms is about 1250 px/s downwards. The sheet is then at 860, only 80 px below
    // 940 and 240 px above 620, so distance alone would send it back up.
    pointer.moveBy(40, 4, 8);
    pointer.release(1);
    settle(route);
    EXPECT_EQ(boxHeight(route), 620);
    EXPECT_EQ(finishedCount, 0);

    // Dragging down to the minimum closes the sheet with no value.
    pointer.drag(QPoint(400, 500), 400, 20, 16, 1);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(result.isValid());
    EXPECT_TRUE(route->isClosing());
    // Covers the 500 ms closing motion with some margin, after which the QPointer must have become
    // null.
    widget_test::pump(650);
    EXPECT_FALSE(route) << "the route leaves once it has slid out";
}

TEST(SmoothDraggableSheet, ReleaseBeforeAnyDragAndOnASnapSizeDoesNotMove) {
    SheetWindow w;
    QPointer<SheetRoute> route =
        openAdaptiveSheet(&w.window, 0.5, withBuilder([](QWidget* p) { return tallContent(p); }));
    settle(route);
    // Called directly, without pointer events, to look at a release on a sheet whose size no drag
    // has changed.
    route->sheet()->goBallistic(0);
    EXPECT_FALSE(route->sheet()->isSettling()) << "not dragged yet: nothing to snap";
    Pointer pointer(&w.window);
    // Ends at 540 with no velocity, which starts a settle. No events are pumped before the second
    // drag, so the sheet is still at 540 when that drag's first move stops the settle, and 40 px
    // down puts it exactly on 500.
    pointer.drag(QPoint(400, 700), -40, 4, 16, 200);
    pointer.drag(QPoint(400, 700), 40, 4, 16, 200);
    EXPECT_EQ(boxHeight(route), 500);
    EXPECT_FALSE(route->sheet()->isSettling()) << "released on a snap size";
    route->close();
}

TEST(SmoothDraggableSheet, CloseValueBarrierAndEscape) {
    SheetWindow w;
    QLabel* inside = nullptr;
    auto task = showAdaptiveSheet(&w.window, 0.4, withBuilder([&](QWidget* p) {
        inside = new QLabel(QStringLiteral("محتوى"), p);
        return inside;
    }));
    testing_support::Running<QVariant> running(std::move(task));
    widget_test::pump(50);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(SheetGuardScope::isActive(inside)) << "content lies in a sheet guard scope";
    EXPECT_FALSE(SheetGuardScope::isActive(&w.window));
    EXPECT_FALSE(SheetFloatingChrome::isActive(inside));
    auto* footer = new QWidget(inside);
    SheetFloatingChrome::mark(footer);
    // The mark is inherited: a widget created later under the footer counts as floating chrome
    // too.
    EXPECT_TRUE(SheetFloatingChrome::isActive(new QWidget(footer)));
    // The first value wins; the second call finds the route already closing and is ignored, so the
    // awaiting caller gets 42.
    SmoothDraggableSheet::close(inside, 42);
    SmoothDraggableSheet::close(inside, 43);
    EXPECT_EQ(running.wait(), QVariant(42));

    QPointer<SheetRoute> tapped =
        openAdaptiveSheet(&w.window, 0.4, withBuilder([](QWidget* p) { return tallContent(p); }));
    settle(tapped);
    // Zero steps make this a plain press and release. The 0.4 sheet starts at y = 600, so y = 100
    // is on the barrier.
    Pointer(&w.window).drag(QPoint(400, 100), 0, 0, 1, 1);
    EXPECT_TRUE(tapped->isClosing()) << "a tap on the barrier dismisses";

    QPointer<SheetRoute> escaped =
        openAdaptiveSheet(&w.window, 0.4, withBuilder([](QWidget* p) { return tallContent(p); }));
    settle(escaped);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the route, so the test does not depend on which widget has the keyboard
    // focus.
    QApplication::sendEvent(escaped, &esc);
    EXPECT_TRUE(escaped->isClosing());
    widget_test::pump(600);
}

TEST(SmoothDraggableSheet, ThemeChangeRebuildsTheContent) {
    widget_test::useTheme(false);
    SheetWindow w(500, 800);
    int builds = 0;
    QPointer<SheetRoute> route = openAdaptiveSheet(&w.window, 0.6, withBuilder([&](QWidget* p) {
        ++builds;
        return tallContent(p, 10);
    }));
    settle(route);
    EXPECT_EQ(builds, 1);
    w.window.update();
    // Runs the sheet's builder again, but the counter sits in the inner content builder, which
    // must not run while the theme is the same.
    route->sheet()->rebuildContent();  // what a rebuild of the screen below amounts to
    EXPECT_EQ(builds, 1) << "unchanged theme: the same content";
    widget_test::useTheme(true);
    // The rebuild is queued; a loaded machine may need more than one pass.
    for (int i = 0; i < 200 && builds < 2; ++i) widget_test::pump(10);
    EXPECT_EQ(builds, 2);
    widget_test::saveRender(&w.window, QStringLiteral("sheet_open_dark_narrow"));
    widget_test::useTheme(false);
    route->close();
    widget_test::pump(600);
}

TEST(SmoothDraggableSheet, FixedSheetDragsDownToDismiss) {
    SheetWindow w;
    int finished = 0;
    // The height factor 0.5 of the 1000 px window gives a 500 px box, so y = 700 lies well inside
    // it.
    QPointer<SheetRoute> route =
        AppModalBottomSheet::open([](QWidget* p) { return new QLabel(QStringLiteral("ثابت"), p); }, &w.window,
                                  [](const QWidget*) { return 0.5; });
    QObject::connect(route, &SheetRoute::finished, [&] { ++finished; });
    settle(route);
    EXPECT_EQ(route->openBoxGeometry().height(), 500);
    Pointer pointer(&w.window);
    // The 200 ms pause before the release takes the speed out of the drag, so only the distance
    // could dismiss the sheet, and 100 of 500 px is too little: it returns to progress 1.
    pointer.drag(QPoint(400, 700), 100, 10, 30, 200);  // slow, a fifth of the height
    settle(route);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(route->progress(), 1);
    // 20 px every 8 ms is about 2500 px/s. This drag is shorter than the one before, so it is the
    // speed that closes the sheet.
    pointer.drag(QPoint(400, 700), 60, 3, 8, 1);  // a fast fling down
    EXPECT_EQ(finished, 1);
    widget_test::pump(600);
}

// An awaited fixed sheet hands back the value it closed with, also when
// the closed sheet is really deleted; one deleted without closing hands
// back nothing instead of leaving its caller waiting.
TEST(AppModalBottomSheet, AnAwaitedSheetAnswersAndIsDeletedCleanly) {
    SheetWindow w;
    // Qt holds deferred deletes back until control returns to a suitable event loop level, which
    // need not happen inside a test body. Sending them explicitly makes deleteLater take effect
    // here.
    const auto deliverDeletes = [] {
        widget_test::pump(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto build = [](QWidget* p) -> QWidget* { return new QLabel(QStringLiteral("ثابت"), p); };
    const auto half = [](const QWidget*) { return 0.5; };
    for (const bool closed : {true, false}) {
        testing_support::Running<QVariant> running(AppModalBottomSheet::show(build, &w.window, half));
        // The route is found without waiting, because the task runs up to its first suspension as
        // soon as it is created. The previous round's route must be gone by now, or it could be
        // found instead.
        QPointer<SheetRoute> route = w.window.findChild<SheetRoute*>();
        ASSERT_NE(route, nullptr);
        settle(route);
        if (closed)
            route->close(7);
        else
            route->deleteLater();
        for (int i = 0; i < 100 && route; ++i) deliverDeletes();
        EXPECT_TRUE(route.isNull()) << "the sheet goes once closed";
        EXPECT_EQ(running.wait(2000), closed ? QVariant(7) : QVariant()) << closed;
        // Keeps events and deletes flowing after the answer, so that a late access to the deleted
        // route would surface in this test.
        for (int i = 0; i < 5; ++i) deliverDeletes();
    }
}

TEST(SheetMarkers, StackVisibility) {
    QWidget a, b, c, loose;
    EXPECT_TRUE(GlassStackVisibility::of(&loose)) << "no marker above: visible";
    // Index 1 selects the middle page; the pages before and after it must both read as hidden, not
    // just the neighbour on one side.
    const auto pages = glassVisibleOnly({&a, &b, &c}, 1);
    EXPECT_EQ(pages.size(), 3);
    EXPECT_FALSE(GlassStackVisibility::of(&a));
    EXPECT_TRUE(GlassStackVisibility::of(&b));
    EXPECT_FALSE(GlassStackVisibility::of(&c));
}

TEST(SheetLiquidChrome, RadiusShadowAndTopEdge) {
    // The radii from sheetRadius depend on the platform, so this test expects to run on a desktop;
    // sheetRadiusFor(false) gets the phone values there as well.
    EXPECT_TRUE(kIsDesktop());
    const CornerRadii desktop = sheetRadius();
    EXPECT_EQ(desktop.topLeft, 20);
    EXPECT_EQ(desktop.bottomRight, 20);
    EXPECT_EQ(desktop.bottomLeft, 20);
    const CornerRadii phone = sheetRadiusFor(false);
    EXPECT_EQ(phone.topRight, 38);
    EXPECT_EQ(phone.bottomLeft, 0);
    EXPECT_EQ(appModalBottomSheetBarrierColor(), QColor(0, 0, 0, 138));
    EXPECT_NEAR(sheetBlurSigma(28), 16.6658, 1e-4);
    EXPECT_EQ(sheetBlurSigma(0), 0);
    // The limit itself still counts as narrow: 640, the widest a sheet gets, has no floating edge,
    // and 641 has one.
    EXPECT_FALSE(SheetShadowPainter::usesFloatingEdge(640));
    EXPECT_TRUE(SheetShadowPainter::usesFloatingEdge(641));

    // The path runs from the left side, where the corner starts at y = 20, over the top to the
    // right side. It lies half a pixel inside the box, hence 0.5 and 299.5 for a width of 300, and
    // its midpoint is on the top line.
    const QPainterPath edge = SheetLiquidChrome::topEdgePath(QSizeF(300, 200), 20);
    EXPECT_NEAR(edge.pointAtPercent(0).x(), 0.5, 1e-6);
    EXPECT_NEAR(edge.pointAtPercent(0).y(), 20, 1e-6);
    EXPECT_NEAR(edge.pointAtPercent(1).x(), 299.5, 1e-6);
    EXPECT_NEAR(edge.pointAtPercent(1).y(), 20, 1e-6);
    EXPECT_NEAR(edge.pointAtPercent(0.5).y(), 0.5, 1e-6);
    // A radius larger than half the shorter side is clamped.
    EXPECT_NEAR(SheetLiquidChrome::topEdgePath(QSizeF(300, 30), 40).pointAtPercent(0).y(), 15, 1e-6);

    // The shadow falls only outside the outline, above it on a narrow screen.
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    // The outline's top edge is at y = 150, so the samples below lie 100 px inside it, 4 px above
    // it and 130 px above it.
    SheetShadowPainter::paintTopShadow(p, QRectF(50, 150, 300, 250), CornerRadii::all(20), true);
    p.end();
    EXPECT_EQ(img.pixelColor(200, 250), QColor(Qt::white)) << "inside untouched";
    EXPECT_LT(img.pixelColor(200, 146).lightness(), 250) << "shadow just above the top edge";
    EXPECT_EQ(img.pixelColor(200, 20), QColor(Qt::white)) << "beyond the blur";
    widget_test::saveImage(img, QStringLiteral("sheet_top_shadow"));
}
