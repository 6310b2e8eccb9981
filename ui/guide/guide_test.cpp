#include "ui/guide/guide_card.h"
#include "ui/guide/guide_overlay.h"
#include "ui/guide/guide_paint.h"
#include "ui/guide/guide_service.h"
#include "ui/guide/guide_targets.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

#include <stdexcept>

namespace {

using testing_support::Running;

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) testing_support::processEventsFor(5);
}

bool waitFor(const std::function<bool()>& done, int limitMs = 4000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        testing_support::processEventsFor(5);
    }
    return true;
}

std::optional<QRectF> fixed(qreal x, qreal y, qreal w, qreal h) { return QRectF(x, y, w, h); }

// The context switches of every thread of the process but this one: the
// helpers the raster engine wakes for a large fill among them.
qint64 helperSwitches() {
    qint64 total = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self) continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:")) total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

TEST(GuideTargetsTest, TheLargestVisibleSourceWinsAndRemoversDropTheId) {
    auto& targets = GuideTargets::instance();
    QWidget root;
    root.resize(400, 300);
    targets.setRootView(&root);
    struct Row {
        const char* what;
        QList<std::optional<QRectF>> sources;  // oldest first
        std::optional<QRectF> expected;
        int expectedSource;  // index of the winning source, -1 for none
    };
    const Row rows[] = {
        {"older larger wins", {fixed(0, 0, 100, 40), fixed(200, 200, 10, 10)}, QRectF(0, 0, 100, 40), 0},
        {"equal areas: newer wins", {fixed(0, 0, 20, 20), fixed(50, 50, 20, 20)}, QRectF(50, 50, 20, 20), 1},
        {"7 px after clipping is absent", {fixed(393, 10, 40, 40)}, std::nullopt, -1},
        {"half off screen is clipped", {fixed(-50, 100, 100, 40)}, QRectF(0, 100, 50, 40), 0},
        {"empty and infinite are skipped",
         {fixed(10, 10, 0, 10), QRectF(0, 0, qInf(), 10), std::nullopt},
         std::nullopt,
         -1},
    };
    for (const Row& row : rows) {
        GuideRegistrations registrations;
        QList<GuideTargets::SourcePtr> identities;
        for (const auto& r : row.sources) {
            registrations.add(targets.provide(QStringLiteral("t"), [r] { return r; }));
        }
        EXPECT_EQ(targets.rectOf(QStringLiteral("t")), row.expected) << row.what;
        if (row.expectedSource >= 0) {
            // The identity is stable across lookups.
            EXPECT_EQ(targets.identityOf(QStringLiteral("t")), targets.identityOf(QStringLiteral("t"))) << row.what;
            EXPECT_NE(targets.identityOf(QStringLiteral("t")), nullptr) << row.what;
        } else {
            EXPECT_EQ(targets.identityOf(QStringLiteral("t")), nullptr) << row.what;
        }
        registrations.clear();
        EXPECT_FALSE(targets.hasSources(QStringLiteral("t"))) << row.what;
        EXPECT_EQ(targets.rectOf(QStringLiteral("t")), std::nullopt) << row.what;
    }
    targets.setRootView(nullptr);
}

TEST(GuideTargetsTest, StatesAnswerTheLatestProbeAndWidgetsUnderTransparentParentsAreAbsent) {
    auto& targets = GuideTargets::instance();
    GuideRegistrations registrations;
    registrations.add(targets.provideState(QStringLiteral("s"), [] { return QVariant(1); }));
    auto second = targets.provideState(QStringLiteral("s"), [] { return QVariant(2); });
    EXPECT_EQ(targets.stateOf(QStringLiteral("s")), QVariant(2));
    second();
    EXPECT_EQ(targets.stateOf(QStringLiteral("s")), QVariant(1));
    registrations.clear();
    EXPECT_FALSE(targets.stateOf(QStringLiteral("s")).isValid());

    QWidget window;
    window.resize(300, 200);
    auto* holder = new QWidget(&window);
    holder->setGeometry(10, 20, 200, 100);
    auto* child = new QWidget(holder);
    child->setGeometry(5, 5, 50, 30);
    window.show();
    auto remove = provideGuideTarget(QStringLiteral("w"), child);
    EXPECT_EQ(targets.rectOf(QStringLiteral("w")), QRectF(15, 25, 50, 30));
    auto* effect = new QGraphicsOpacityEffect(holder);
    holder->setGraphicsEffect(effect);
    effect->setOpacity(0.01);
    EXPECT_TRUE(targets.rectOf(QStringLiteral("w")).has_value());
    effect->setOpacity(0);
    EXPECT_FALSE(targets.rectOf(QStringLiteral("w")).has_value());
    effect->setOpacity(1);
    // Fading out counts from the start of the fade; fading in does not.
    for (const qreal end : {0.0, 0.5}) {
        auto* fade = new QPropertyAnimation(effect, "opacity", holder);
        fade->setDuration(10000);
        fade->setEndValue(end);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        EXPECT_EQ(targets.rectOf(QStringLiteral("w")).has_value(), end != 0.0) << end;
        fade->stop();
    }
    EXPECT_TRUE(targets.rectOf(QStringLiteral("w")).has_value());
    holder->hide();
    EXPECT_FALSE(targets.rectOf(QStringLiteral("w")).has_value());
    // The registration goes with the widget.
    delete child;
    EXPECT_FALSE(targets.hasSources(QStringLiteral("w")));
    remove();
}

TEST(GuideActionsTest, ActionsRunInOrderAndAFailureStopsTheRun) {
    auto& actions = GuideActions::instance();
    QStringList ran;
    GuideRegistrations registrations;
    registrations.add(actions.provide(QStringLiteral("a"), [&]() -> QCoro::Task<void> {
        ran << QStringLiteral("first");
        co_return;
    }));
    registrations.add(actions.provide(QStringLiteral("a"), [&]() -> QCoro::Task<void> {
        ran << QStringLiteral("fails");
        throw std::runtime_error("no");
        co_return;
    }));
    registrations.add(actions.provide(QStringLiteral("a"), [&]() -> QCoro::Task<void> {
        ran << QStringLiteral("never");
        co_return;
    }));
    Running<void> run(actions.run(QStringLiteral("a")));
    EXPECT_THROW(run.wait(), std::runtime_error);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("fails")}));
    Running<void> none(actions.run(QStringLiteral("missing")));
    EXPECT_NO_THROW(none.wait());
}

TEST(GuideOverlayGeometryTest, SpotlightCardWidthAndPlacement) {
    GuideStep circle;
    circle.targetId = QStringLiteral("x");
    circle.shape = GuideShape::circle;
    const auto round = GuideOverlay::spotlightFor(circle, QRectF(100, 100, 40, 20), QSizeF(800, 600));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->size(), QSizeF(56, 56));
    EXPECT_EQ(round->center(), QPointF(120, 110));
    EXPECT_EQ(GuideOverlay::cornerRadius(GuideShape::circle, *round), 28);
    GuideStep rect = circle;
    rect.shape = GuideShape::rect;
    const auto edge = GuideOverlay::spotlightFor(rect, QRectF(0, 0, 200, 100), QSizeF(800, 600));
    EXPECT_EQ(edge, QRectF(QPointF(4, 4), QPointF(208, 108)));
    EXPECT_EQ(GuideOverlay::cornerRadius(GuideShape::rect, *edge), 26);
    EXPECT_EQ(GuideOverlay::spotlightFor(GuideStep{}, QRectF(0, 0, 10, 10), QSizeF(800, 600)), std::nullopt);

    EXPECT_EQ(GuideOverlay::cardWidth(400), 368);
    EXPECT_EQ(GuideOverlay::cardWidth(1280), 420);
    EXPECT_EQ(GuideOverlay::cardWidth(20), 0);

    const QSizeF screen(800, 600), card(420, 200);
    struct Row {
        const char* what;
        std::optional<QRectF> anchor;
        QPointF expected;
    };
    const Row rows[] = {
        {"centred without anchor", std::nullopt, {190, 200}},
        {"below a target near the top", QRectF(100, 40, 100, 40), {16, 98}},
        {"above a target near the bottom", QRectF(600, 480, 100, 60), {364, 262}},
        {"pinned when neither fits", QRectF(300, 150, 100, 300), {140, 384}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GuideOverlay::cardPosition(screen, card, row.anchor), row.expected) << row.what;
}

TEST(GuidePoseTest, HintsFollowTheirPhases) {
    const QRectF spot(100, 100, 200, 100);
    EXPECT_FALSE(GuidePose::of(GuideGesture::none, spot, {0, 0}, 0.5));
    const auto tapPressed = GuidePose::of(GuideGesture::click, spot, {0, 0}, 0.30);
    ASSERT_TRUE(tapPressed);
    EXPECT_DOUBLE_EQ(tapPressed->press, 1);
    EXPECT_EQ(tapPressed->ripple, -1);
    EXPECT_EQ(tapPressed->point, QPointF(200, 150));
    EXPECT_GT(GuidePose::of(GuideGesture::click, spot, {0, 0}, 0.5)->ripple, 0);
    // Sideways: left by the travel (36% of 200 = 72), then back.
    EXPECT_NEAR(GuidePose::of(GuideGesture::swipeSideways, spot, {0, 0}, 0.5)->point.x(), 200 - 72, 1e-9);
    EXPECT_NEAR(GuidePose::of(GuideGesture::swipeSideways, spot, {0, 0}, 0.9)->point.x(), 200, 1e-9);
    const auto pinch = GuidePose::of(GuideGesture::pinch, spot, {0, 0}, 0.3);
    ASSERT_TRUE(pinch && pinch->second);
    const auto hold = GuidePose::of(GuideGesture::holdDrag, spot, {0, 0}, 0.95);
    EXPECT_NEAR(hold->drag, 1, 1e-9);
    EXPECT_NEAR(hold->point.x(), 100 + 0.1 * 200, 1e-9);  // towards (-0.8, 0.8)
}

// A window with an overlay host, targets on it, and a tour over them.
struct TourFixture {
    QWidget window;
    GuideRegistrations registrations;
    QStringList log;

    TourFixture() {
        window.resize(800, 600);
        OverlayHost::attach(&window);
        window.show();
    }
    void target(const QString& id, QRectF r) {
        registrations.add(GuideTargets::instance().provide(id, [r] { return std::optional<QRectF>(r); }));
    }
    void after(const QString& id) {
        registrations.add(GuideActions::instance().provide(id, [this, id]() -> QCoro::Task<void> {
            log << id;
            co_return;
        }));
    }
    static GuideStep step(const char* target) {
        GuideStep s;
        if (target) s.targetId = QString::fromLatin1(target);
        s.title = QStringLiteral("t");
        s.gesture = GuideGesture::click;
        if (target) s.afterAction = QStringLiteral("after.") + QString::fromLatin1(target);
        return s;
    }
};

void press(QWidget* w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

// Steps: 0 card, 1 "a", 2 "b", 3 "c", 4 card; only the targets in
// `present` are on screen.
struct AbsentTargetsRow {
    const char* what;
    QStringList present;
    // Keys pressed, each after the step it leaves was shown.
    QList<int> keys;
    QList<int> shown;  // the steps shown, in order
    bool closes;
};

void playPastAbsentTargets(const AbsentTargetsRow& row) {
    TourFixture f;
    for (const QString& id : row.present) f.target(id, QRectF(100, 100, 120, 40));
    for (const char* id : {"a", "b", "c"}) f.after(QStringLiteral("after.") + QString::fromLatin1(id));
    GuideTour tour{QStringLiteral("t"),
                   1,
                   {TourFixture::step(nullptr), TourFixture::step("a"), TourFixture::step("b"), TourFixture::step("c"),
                    TourFixture::step(nullptr)}};
    int done = 0;
    auto* overlay = new GuideOverlay(tour, [&] { ++done; });
    QList<int> shown;
    QObject::connect(overlay, &GuideOverlay::stepShown, [&](int i) { shown << i; });
    OverlayHost::of(&f.window)->insert(overlay);
    ASSERT_TRUE(waitFor([&] { return shown.size() == 1; })) << row.what;
    for (int key : row.keys) {
        press(overlay, key);
        waitFor([&] { return !overlay->isBusy() && (!overlay->isClosing() || done > 0); }, 5000);
    }
    EXPECT_EQ(shown, row.shown) << row.what;
    EXPECT_EQ(done, row.closes ? 1 : 0) << row.what;
    // A step passed over still runs its after action, so nothing it
    // might have changed stays changed.
    if (QByteArray(row.what) == "second missing, forward and back") {
        EXPECT_EQ(f.log, (QStringList{"after.a", "after.b", "after.c", "after.b"})) << row.what;
    }
    delete overlay;
}

// Each step's card slides out and in, so the tours are played in three
// tests that run side by side.
TEST(GuideOverlayTest, AbsentTargetsArePassedOverBothWays) {
    const AbsentTargetsRow rows[] = {
        {"all present, forward", {"a", "b", "c"}, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, {0, 1, 2, 3}, false},
        {"second missing, forward and back",
         {"a", "c"},
         {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right},
         {0, 1, 3, 1},
         false},
    };
    for (const AbsentTargetsRow& row : rows) playPastAbsentTargets(row);
}

TEST(GuideOverlayTest, AbsentTargetsArePassedOverBeforeTheLastCardAndNothingComesBeforeTheFirst) {
    const AbsentTargetsRow rows[] = {
        {"missing before the last card",
         {"a", "b"},
         {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Right},
         {0, 1, 2, 4, 2},
         false},
        {"back from the first does nothing", {"a"}, {Qt::Key_Right, Qt::Key_Space}, {0, 1}, false},
    };
    for (const AbsentTargetsRow& row : rows) playPastAbsentTargets(row);
}

TEST(GuideOverlayTest, WithNoTargetPresentTheWelcomeLeadsToTheEndCard) {
    const AbsentTargetsRow rows[] = {
        {"nothing present: welcome, then the end card", {}, {Qt::Key_Left, Qt::Key_Right}, {0, 4, 0}, false},
        {"Enter on the last closes", {}, {Qt::Key_Left, Qt::Key_Enter}, {0, 4}, true},
    };
    for (const AbsentTargetsRow& row : rows) playPastAbsentTargets(row);
}

TEST(GuideOverlayTest, EscapeClosesOnceAfterTheStepsAfterAction) {
    TourFixture f;
    f.target(QStringLiteral("a"), QRectF(50, 50, 100, 40));
    f.after(QStringLiteral("after.a"));
    GuideTour tour{QStringLiteral("t"), 1, {TourFixture::step(nullptr), TourFixture::step("a")}};
    QStringList order;
    auto* overlay = new GuideOverlay(tour, [&] { order << QStringLiteral("done"); });
    int shown = 0;
    QObject::connect(overlay, &GuideOverlay::stepShown, [&] { ++shown; });
    OverlayHost::of(&f.window)->insert(overlay);
    ASSERT_TRUE(waitFor([&] { return shown == 1; }));
    press(overlay, Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return shown == 2; }));
    ASSERT_TRUE(overlay->shownSpotlight().has_value());
    pump(600);
    // The window is dimmed around the spotlight and clear inside it.
    f.window.setStyleSheet(QStringLiteral("background:white"));
    const QImage image = f.window.grab().toImage();
    EXPECT_LT(qGray(image.pixel(400, 400)), 128);
    EXPECT_GT(qGray(image.pixel(100, 70)), 200);
    // The key reaches the overlay whatever widget of the window has it.
    auto* other = new QWidget(&f.window);
    press(other, Qt::Key_Escape);
    press(other, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !order.isEmpty(); }));
    pump(100);
    EXPECT_EQ(f.log, QStringList{"after.a"});
    EXPECT_EQ(order, QStringList{"done"});
    delete overlay;
}

// The tour speaks Arabic in every interface language, so its card reads from
// the right in a left-to-right application too: the counter paints as it
// does in a right-to-left one, and each row starts at the right.
TEST(GuideOverlayTest, TheCardReadsFromTheRightInALeftToRightApplication) {
    TourFixture f;
    GuideTour tour{
        QStringLiteral("t"), 1, {TourFixture::step(nullptr), TourFixture::step(nullptr), TourFixture::step(nullptr)}};
    auto* overlay = new GuideOverlay(tour, [] {});
    int shown = 0;
    QObject::connect(overlay, &GuideOverlay::stepShown, [&] { ++shown; });
    OverlayHost::of(&f.window)->insert(overlay);
    ASSERT_TRUE(waitFor([&] { return shown == 1; }));
    press(overlay, Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return shown == 2; }));
    pump(400);

    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    auto* counter = overlay->findChild<QWidget*>(QStringLiteral("guideProgress"));
    ASSERT_NE(counter, nullptr);
    const auto counterUnder = [&](Qt::LayoutDirection application) {
        QGuiApplication::setLayoutDirection(application);
        return counter->grab().toImage();
    };
    const QImage underRtl = counterUnder(Qt::RightToLeft);
    const QImage underLtr = counterUnder(Qt::LeftToRight);
    EXPECT_TRUE(underLtr == underRtl) << "the counter's parts are laid out in the application's order";

    const auto middleX = [&](const char* name) {
        auto* w = overlay->findChild<QWidget*>(QString::fromLatin1(name));
        return w ? w->mapTo(overlay, w->rect().center()).x() : -1;
    };
    EXPECT_GT(middleX("guideProgress"), middleX("guideSkip"));
    EXPECT_GT(middleX("guidePrimary"), middleX("guideBack"));
    EXPECT_GT(middleX("guideBack"), 0);
    for (const char* name : {"guideTitle", "guideBody"}) {
        auto* label = overlay->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(QStyle::visualAlignment(label->layoutDirection(), label->alignment()) & Qt::AlignRight) << name;
    }
    QGuiApplication::setLayoutDirection(before);
    delete overlay;
}

TEST(GuideOverlayTest, ALiveStepMovesOnOnceTheStateHeldAndReArmsWhenNothingChanged) {
    TourFixture f;
    auto* card = new QWidget(&f.window);
    card->setGeometry(100, 100, 300, 120);
    card->show();
    f.registrations.add(provideGuideTarget(QStringLiteral("card"), card));
    int day = 1;
    f.registrations.add(GuideTargets::instance().provideState(QStringLiteral("day"), [&] { return QVariant(day); }));
    GuideStep live = TourFixture::step("card");
    live.gesture = GuideGesture::swipeSideways;
    live.stateId = QStringLiteral("day");
    GuideTour tour{QStringLiteral("t"), 1, {live, TourFixture::step(nullptr)}};
    auto* overlay = new GuideOverlay(tour, [] {});
    QList<int> shown;
    QObject::connect(overlay, &GuideOverlay::stepShown, [&](int i) { shown << i; });
    OverlayHost::of(&f.window)->insert(overlay);
    ASSERT_TRUE(waitFor([&] { return shown.size() == 1 && overlay->holeOpen(); }));
    EXPECT_TRUE(overlay->mask().contains(QPoint(10, 10)));
    EXPECT_FALSE(overlay->mask().contains(QPoint(250, 160)));  // the pointer reaches the card

    // A gesture that changes nothing: the step stays.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(150, 60));
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(150, 60));
    pump(1300);
    EXPECT_EQ(shown, QList<int>{0});
    // One that changes the day moves on after it held still.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(150, 60));
    day = 2;
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(150, 60));
    ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }, 3000));
    EXPECT_EQ(shown, (QList<int>{0, 1}));
    delete overlay;
}

// A tour on a live step over a card, shown and settled.
struct LiveStepFixture : TourFixture {
    QWidget* card = new QWidget(&window);
    GuideOverlay* overlay = nullptr;
    QList<int> shown;

    explicit LiveStepFixture(GuideGesture gesture = GuideGesture::swipeSideways, std::function<qint64()> clock = {}) {
        card->setGeometry(100, 100, 300, 120);
        card->show();
        registrations.add(provideGuideTarget(QStringLiteral("card"), card));
        GuideStep live = TourFixture::step("card");
        live.gesture = gesture;
        live.live = true;
        live.padding = 16;  // the card's corners well inside the rounded hole
        overlay = new GuideOverlay(GuideTour{QStringLiteral("t"), 1, {live, TourFixture::step(nullptr)}}, [] {});
        if (clock) overlay->setClock(std::move(clock));
        QObject::connect(overlay, &GuideOverlay::stepShown, [this](int i) { shown << i; });
        OverlayHost::of(&window)->insert(overlay);
    }
    ~LiveStepFixture() { delete overlay; }
    bool settle() {
        const bool ready = waitFor([&] { return shown.size() == 1 && overlay->holeOpen(); });
        pump(600);
        return ready;
    }
};

// Counts the events of one type an object receives.
struct EventCount : QObject {
    QEvent::Type type;
    int count = 0;
    EventCount(QObject* watched, QEvent::Type t) : type(t) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type) ++count;
        return false;
    }
};

TEST(GuideOverlayTest, APaintOfALiveStepAsksForNoFurtherPaint) {
    LiveStepFixture f;
    ASSERT_TRUE(f.settle());
    EventCount requests(&f.window, QEvent::UpdateRequest);
    // What the frames have asked for so far is painted; timers do not run here.
    QCoreApplication::sendPostedEvents(&f.window, QEvent::UpdateRequest);
    f.overlay->repaint();  // painted at once, through one request of its own
    requests.count = 0;
    QCoreApplication::sendPostedEvents(&f.window, QEvent::UpdateRequest);
    EXPECT_EQ(requests.count, 0) << "each pass would start another, and the window would never rest";
}

// On a resting step without a hint only the pulse around the spotlight
// moves: the tour's card, below it, is left as it is.
TEST(GuideOverlayTest, TheRestingPulseLeavesTheCardUnpainted) {
    LiveStepFixture f(GuideGesture::none);
    ASSERT_TRUE(f.settle());
    ASSERT_NE(f.overlay->card(), nullptr);
    // The pulse is painted by the layer, or by the pieces of the band's
    // picture once those are up.
    std::vector<std::unique_ptr<EventCount>> pulse;
    pulse.push_back(std::make_unique<EventCount>(f.overlay, QEvent::Paint));
    for (QWidget* piece : f.window.findChildren<QWidget*>(QStringLiteral("guideStill")))
        pulse.push_back(std::make_unique<EventCount>(piece, QEvent::Paint));
    EventCount card(f.overlay->card(), QEvent::Paint);
    pump(300);
    int painted = 0;
    for (const auto& count : pulse) painted += count->count;
    EXPECT_GT(painted, 0) << "the pulse goes on";
    EXPECT_EQ(card.count, 0);
}

// A resting step on a clock that stands still until the test moves it,
// over a screen with a filled panel and a scroll bar under the band
// around the spotlight.
struct StillBandFixture {
    qint64 now = 100000;
    LiveStepFixture f{GuideGesture::none, [this] { return now; }};
    QLabel* panel = new QLabel(&f.window);
    QScrollArea* scroll = new QScrollArea(&f.window);

    StillBandFixture() {
        panel->setAutoFillBackground(true);
        panel->setGeometry(150, 40, 200, 40);  // its lower half under the band
        setPanel(Qt::darkCyan);
        panel->show();
        auto* tall = new QWidget;
        tall->setMinimumSize(30, 600);
        scroll->setWidget(tall);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setGeometry(10, 110, 70, 100);  // the scroll bar under the band's side
        scroll->show();
        // Below the tour, which was there first.
        panel->lower();
        scroll->lower();
    }
    void setPanel(Qt::GlobalColor color) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, color);
        panel->setPalette(palette);
    }
    QList<QWidget*> shownPieces() const {
        QList<QWidget*> shown;
        for (QWidget* piece : f.window.findChildren<QWidget*>(QStringLiteral("guideStill")))
            if (piece->isVisible()) shown << piece;
        return shown;
    }
    // Settles, lets the pointer's rest pass, and waits for the picture.
    bool pictured() {
        if (!f.settle()) return false;
        now += GuideOverlay::kPointerRestMs;
        return waitFor([&] { return !shownPieces().isEmpty(); });
    }
    void movePointer() {
        QMouseEvent move(QEvent::MouseMove, QPointF(600, 500), f.window.mapToGlobal(QPointF(600, 500)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&f.window, &move);
    }
    QColor under() { return f.window.grab().toImage().pixelColor(250, 75); }
};

// While a step rests, the band is repainted from its picture: the widgets
// below are left alone, and the window looks just as it does without it.
TEST(GuideOverlayTest, ARestingBandIsPicturedAndTheScreenBelowIsLeftUnpainted) {
    StillBandFixture b;
    ASSERT_TRUE(b.pictured());
    EventCount below(b.panel, QEvent::Paint);
    std::vector<std::unique_ptr<EventCount>> pieces;
    for (QWidget* piece : b.shownPieces()) pieces.push_back(std::make_unique<EventCount>(piece, QEvent::Paint));
    pump(300);
    int painted = 0;
    for (const auto& count : pieces) painted += count->count;
    EXPECT_GT(painted, 0) << "the pulse is drawn over the picture";
    EXPECT_EQ(below.count, 0) << "the panel under the band was repainted for the pulse";

    // The clock stands, so the pulse is where it was: with the picture and
    // without it, the window is the same, scroll bar and all.
    const QImage pictured = b.f.window.grab().toImage();
    b.movePointer();
    EXPECT_TRUE(b.shownPieces().isEmpty()) << "the pointer stirred and the picture stayed";
    const QImage live = b.f.window.grab().toImage();
    ASSERT_EQ(pictured.size(), live.size());
    int differing = 0;
    for (int y = 0; y < live.height(); ++y)
        for (int x = 0; x < live.width(); ++x)
            if (pictured.pixel(x, y) != live.pixel(x, y)) ++differing;
    // Painted under the band's clip, the end pixel of a thin frame line can
    // fall either way, as it does in any partial repaint.
    EXPECT_LE(differing, 2);

    // Once the pointer has rested again, so does the band.
    pump(100);
    EXPECT_TRUE(b.shownPieces().isEmpty());
    b.now += GuideOverlay::kPointerRestMs;
    EXPECT_TRUE(waitFor([&] { return !b.shownPieces().isEmpty(); }));

    // Closing, the tour fades: no picture of its full scrim stays over it.
    b.f.overlay->closeTour();
    for (int frame = 0; frame < 5; ++frame) {
        testing_support::processEventsFor(20);
        EXPECT_TRUE(b.shownPieces().isEmpty()) << frame;
    }
}

// What changes below the band shows at the next picture, a second later
// at the most.
TEST(GuideOverlayTest, AChangeUnderTheRestingBandShowsWithinASecond) {
    StillBandFixture b;
    ASSERT_TRUE(b.pictured());
    const QColor before = b.under();
    b.setPanel(Qt::darkMagenta);
    pump(200);
    EXPECT_EQ(b.under(), before) << "the band shows its picture until the next";
    b.now += GuideOverlay::kStillRefreshMs;
    EXPECT_TRUE(waitFor([&] { return b.under() != before; }));
}

// A click through a live step's spotlight may open a sheet over the tour,
// which then lies behind the sheet's barrier: it holds still, its hint
// stays under the sheet, and it goes on once the sheet has gone.
TEST(GuideOverlayTest, UnderASheetTheTourRestsUntilTheSheetHasGone) {
    LiveStepFixture f;
    ASSERT_TRUE(f.settle());
    auto* hint = f.window.findChild<QWidget*>(QStringLiteral("guideHintLayer"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    ASSERT_TRUE(f.overlay->isAnimating());

    QPointer<SheetRoute> sheet =
        AppModalBottomSheet::open([](QWidget*) { return new QWidget; }, &f.window, [](const QWidget*) { return 0.5; });
    EXPECT_FALSE(f.overlay->isAnimating());
    EXPECT_FALSE(hint->isVisible());
    const QImage before = f.overlay->grab().toImage();
    pump(400);
    EXPECT_TRUE(f.overlay->grab().toImage() == before) << "the pulse went on under the sheet";

    sheet->close();
    ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
    EXPECT_TRUE(f.overlay->isAnimating());
    EXPECT_TRUE(waitFor([&] { return hint->isVisible(); }));
}

struct ServiceFixture {
    TempDir dir;
    Preferences prefs{dir.path() + QStringLiteral("/prefs.json")};
    ServiceFixture() { GuideService::setPreferences(&prefs); }
    ~ServiceFixture() { GuideService::setPreferences(nullptr); }
};

TEST(GuideServiceTest, ShowOnceRemembersAndOneTourRunsAtATime) {
    ServiceFixture s;
    TourFixture f;
    GuideTour tour{QStringLiteral("home"), 1, {TourFixture::step(nullptr)}};
    const QString key = GuideService::seenKey(QStringLiteral("home"));
    EXPECT_EQ(key, QStringLiteral("guide_seen.home"));

    Running<void> first(GuideService::showOnce(&f.window, tour));
    ASSERT_TRUE(waitFor([&] { return f.window.findChild<GuideOverlay*>() != nullptr; }));
    EXPECT_EQ(GuideService::running().value(), QStringLiteral("home"));
    // Another tour while one runs does nothing and completes at once.
    GuideTour other{QStringLiteral("reader"), 1, {TourFixture::step(nullptr)}};
    Running<void> second(GuideService::show(&f.window, other));
    EXPECT_TRUE(second.done());
    EXPECT_EQ(GuideService::running().value(), QStringLiteral("home"));
    // Skipping at the first card marks it seen.
    pump(700);
    press(f.window.findChild<GuideOverlay*>(), Qt::Key_Escape);
    first.wait(3000);
    EXPECT_EQ(GuideService::running().value(), std::nullopt);
    EXPECT_EQ(prefs::readInt(s.prefs, key), 1);
    EXPECT_FALSE(prefs::readInt(s.prefs, GuideService::seenKey(QStringLiteral("reader"))).has_value());

    Running<void> again(GuideService::showOnce(&f.window, tour));
    EXPECT_TRUE(again.done());
    EXPECT_EQ(GuideService::running().value(), std::nullopt);

    GuideTour empty{QStringLiteral("empty"), 1, {}};
    Running<void> none(GuideService::show(&f.window, empty));
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(prefs::readInt(s.prefs, GuideService::seenKey(QStringLiteral("empty"))).has_value());

    QWidget bare;  // a window without an overlay: nothing shown, nothing stored
    Running<void> noOverlay(GuideService::show(&bare, other));
    EXPECT_TRUE(noOverlay.done());
    EXPECT_FALSE(prefs::readInt(s.prefs, GuideService::seenKey(QStringLiteral("reader"))).has_value());
}

TEST(GuideServiceTest, EveryRequestIsHeardARepeatedOneToo) {
    QStringList heard;
    auto sub = GuideService::requested().subscribe([&](const std::optional<QString>& id) {
        if (id) heard << *id;
    });
    GuideService::request(QStringLiteral("home"));
    GuideService::request(QStringLiteral("home"));
    EXPECT_EQ(heard, (QStringList{"home", "home"}));
    EXPECT_EQ(GuideService::requested().value(), QStringLiteral("home"));
    GuideService::requested().set(std::nullopt);
}

}  // namespace

// A resting tour is repainted wherever the screen below it changes (home's
// countdown, every second): the scrim and the card are filled on this
// thread, and look as a plain fill and the card's own drawing do.
TEST(GuidePaintTest, TheScrimAndTheCardAreFilledOnThisThread) {
    QWidget host;
    host.resize(480, 400);
    auto* card = new GuideCardFrame(guideInkFor(&host), &host);
    card->setGeometry(40, 60, 400, 260);
    const QColor scrim(0, 0, 0, 158);
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    card->render(&image, card->pos());  // the card is drawn once for its size
    const qint64 before = helperSwitches();
    for (int i = 0; i < 20; ++i) {
        image.fill(Qt::white);
        QPainter p(&image);
        fillGuideRows(p, image.rect(), scrim);
        p.end();
        card->render(&image, card->pos());
    }
    EXPECT_LE(helperSwitches() - before, 20) << "a few, of threads that had work of their own";
    QImage plain(host.size(), QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    QPainter(&plain).fillRect(plain.rect(), scrim);
    EXPECT_EQ(image.pixel(5, 5), plain.pixel(5, 5));
    EXPECT_EQ(image.pixel(5, 395), plain.pixel(5, 395));
    // The panel's face, well inside its rounded corners.
    EXPECT_EQ(QColor(image.pixel(240, 190)), guideInkFor(&host).surface);
}
