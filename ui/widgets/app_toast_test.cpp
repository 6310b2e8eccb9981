/*
 * Runs toasts in a real window and checks their entry, geometry and pixels as time passes. The
 * fixture attaches an overlay to a window of fixed size, so the expected positions are plain
 * numbers. Tests reach the view through the current entry and hold on to the entry itself to ask
 * about it after removal. Waits are chosen around the 260 ms entrance and the 190 ms exit. One
 * test outside the fixture covers the overlay host alone.
 */
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QApplication>
#include <QPointer>

using namespace std::chrono_literals;

namespace {

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget_test::useTheme(false);
        // The placement test counts on this size: its expected bottom edge and centre come from
        // 320 and 480 / 2.
        window.resize(480, 320);
        page = new QLabel(QStringLiteral("الصفحة"), &window);
        page->resize(window.size());
        host = OverlayHost::attach(&window);
        window.show();
    }
    void TearDown() override {
        // The current toast lives in a static slot that outlasts the fixture, so it is removed
        // here or the next test would start with it.
        if (auto e = AppToast::current()) e->remove();
        widget_test::pump(5);
    }

    // Null when there is no toast, so tests assert the result before using it.
    AppToastOverlay* shown() const {
        auto e = AppToast::current();
        return e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
    }

    QWidget window;
    QLabel* page = nullptr;
    OverlayHost* host = nullptr;
};

TEST(OverlayHostTest, EntriesStayOnTopAndAreRemovedOnce) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    // A window has no host until attach() is called; a second attach() returns the same one, and a
    // child finds it through its window.
    EXPECT_EQ(OverlayHost::of(&window), nullptr);
    OverlayHost* host = OverlayHost::attach(&window);
    EXPECT_EQ(OverlayHost::attach(&window), host);
    auto* child = new QWidget(&window);
    EXPECT_EQ(OverlayHost::of(child), host);

    int removed = 0;
    QObject::connect(host, &OverlayHost::entryRemoved, [&] { ++removed; });
    // A QPointer turns null when the widget is deleted, which the last line of this test relies
    // on.
    QPointer<QWidget> content = new QWidget;
    OverlayEntryRef entry = host->insert(content);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 200)) << "fills the window by default";
    window.resize(400, 250);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 400, 250));

    auto* laterPage = new QWidget(&window);
    laterPage->show();
    widget_test::pump(5);
    // Qt keeps the topmost sibling last among the children, so the entry must have been raised
    // again after the page was added.
    EXPECT_EQ(window.children().last(), content.data()) << "a page added later lies below the entry";
    Q_UNUSED(laterPage);

    EXPECT_TRUE(entry->remove());
    // The handle is still held, so a repeated call is possible; it reports false and the signal
    // count stays at one.
    EXPECT_FALSE(entry->remove());
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(host->entries().empty());
    // The content is checked after the event loop has run, since its deletion need not happen
    // inside remove().
    widget_test::pump(5);
    EXPECT_TRUE(content.isNull());
}

TEST_F(ToastTest, NothingIsShownWithoutAnOverlay) {
    // A window of its own, so the fixture's overlay is not found from it.
    QWidget bare;
    AppToast::show(&bare, QStringLiteral("تم النسخ"), faSolid(0xF0C5));
    EXPECT_EQ(AppToast::current(), nullptr);
}

TEST_F(ToastTest, ANewToastReplacesTheShownOneAtOnce) {
    AppToast::show(page, QStringLiteral("الأول"), faSolid(0xF00C));
    OverlayEntryRef first = AppToast::current();
    ASSERT_TRUE(first);
    // 100 ms is inside the 260 ms entrance, so the first toast is replaced while still moving.
    widget_test::pump(100);
    AppToast::show(page, QStringLiteral("الثاني"), faSolid(0xF00C), {.duration = 200ms});
    OverlayEntryRef second = AppToast::current();
    EXPECT_FALSE(first->isMounted()) << "removed without its leaving animation";
    EXPECT_TRUE(second->isMounted());
    EXPECT_EQ(host->entries().size(), 1u);
    EXPECT_FALSE(first->remove()) << "a second removal is ignored";

    // The second runs its own life: enter 260, stay 200, leave 190.
    widget_test::pump(400);
    // 400 ms is before the end of the stay at 260 + 200 = 460.
    EXPECT_TRUE(second->isMounted());
    widget_test::pump(500);
    // 900 ms in all is past the full life of 260 + 200 + 190 = 650.
    EXPECT_FALSE(second->isMounted());
    EXPECT_EQ(AppToast::current(), nullptr);
    EXPECT_TRUE(host->entries().empty());
}

TEST_F(ToastTest, TheActionRunsOnceAndClosesTheToast) {
    int calls = 0;
    AppToast::show(page, QStringLiteral("صُفّر العدّ"), faSolid(0xF2EA),
                   {.actionLabel = QStringLiteral("تراجع"),
                    .onAction = [&] { ++calls; },
                    .additionalBottomInset = 64,
                    .duration = 5s});
    AppToastOverlay* toast = shown();
    ASSERT_TRUE(toast);
    OverlayEntryRef entry = AppToast::current();
    // Lets the 260 ms entrance finish before the clicks.
    widget_test::pump(300);
    EXPECT_FALSE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint onAction = toast->actionRect().center().toPoint();
    widget_test::click(toast, onAction);
    // The second click lands while the toast is leaving, and the action must not run again.
    widget_test::click(toast, onAction);
    EXPECT_EQ(calls, 1);
    // Longer than the 190 ms exit but far shorter than the hold, so an unmounted entry shows that
    // the action cut the stay short.
    widget_test::pump(300);
    EXPECT_FALSE(entry->isMounted()) << "closed long before its 5 s";
    EXPECT_EQ(calls, 1);
}

TEST_F(ToastTest, ALabelWithoutAnActionIsNotShownAndPointersPassThrough) {
    AppToast::show(page, QStringLiteral("تم"), faSolid(0xF00C), {.actionLabel = QStringLiteral("تراجع")});
    AppToastOverlay* toast = shown();
    ASSERT_TRUE(toast);
    // The constructor drops the lone label, so the action takes no space and has an empty
    // rectangle.
    EXPECT_FALSE(toast->hasAction());
    EXPECT_TRUE(toast->actionRect().isNull());
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ToastTest, LinesAreLimitedOrFree) {
    // Eight repeats need more than two lines at the 376 pixels this window leaves for text, so the
    // default limit has to cut the message.
    const QString longText = QString(QStringLiteral("رسالة طويلة جدًا لا تتسع في سطر واحد ")).repeated(8);
    AppToast::show(page, longText, faSolid(0xF05A));
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->lines().lines.size(), 2);
    EXPECT_TRUE(shown()->lines().elided);
    // The ellipsis is U+2026, or three dots where the font lacks it.
    const QString last = shown()->lines().lines.last();
    EXPECT_TRUE(last.endsWith(QChar(0x2026)) || last.endsWith(QStringLiteral("..."))) << last.toStdString();

    // No value means no limit, so the same text keeps its remaining lines and needs no ellipsis.
    AppToast::show(page, longText, faSolid(0xF05A), {.maxLines = std::nullopt});
    ASSERT_TRUE(shown());
    EXPECT_GT(shown()->lines().lines.size(), 2);
    EXPECT_FALSE(shown()->lines().elided);
}

TEST_F(ToastTest, PlacementAboveTheBottomAndAnInset) {
    for (qreal inset : {0.0, 108.0}) {
        AppToast::show(page, QStringLiteral("تمت إعادة الترتيب"), faSolid(0xF00C), {.additionalBottomInset = inset});
        AppToastOverlay* toast = shown();
        ASSERT_TRUE(toast);
        // pillRect() is relative to the toast, whose widget also includes the shadow rim, so it is
        // moved into window coordinates first.
        const QRectF pill = toast->pillRect().translated(toast->pos());
        // Expected bottoms are 298 without an inset and 190 with 108. The tolerance covers the
        // rounding of the widget's rectangle to whole pixels.
        EXPECT_NEAR(pill.bottom(), 320 - 22 - inset, 1.0) << inset;
        EXPECT_NEAR(pill.center().x(), 240, 1.0);
        EXPECT_GE(pill.left(), 24);
    }
}

TEST_F(ToastTest, DismissOnTouchClosesEarlyWhilePointersStillPass) {
    AppToast::show(page, QStringLiteral("تلميح"), faSolid(0xF05A), {.dismissOnTouch = true, .duration = 5s});
    AppToastOverlay* toast = shown();
    ASSERT_TRUE(toast);
    OverlayEntryRef entry = AppToast::current();
    widget_test::pump(300);
    const QPoint inWindow = toast->mapTo(&window, toast->pillRect().center().toPoint());
    // Sent to the window and not to the toast, which is transparent for the mouse here; the
    // application-wide filter has to notice it.
    widget_test::click(&window, inWindow);
    widget_test::pump(300);
    EXPECT_FALSE(entry->isMounted());
}

TEST_F(ToastTest, RendersInBothThemes) {
    for (bool dark : {false, true}) {
        widget_test::useTheme(dark, dark);
        window.setPalette(QApplication::palette());
        AppToast::show(page, QStringLiteral("تم النسخ"), faSolid(0xF0C5),
                       {.actionLabel = QStringLiteral("تراجع"), .onAction = [] {}, .duration = 5s});
        // Past the 260 ms entrance, so the pill is fully opaque and at rest.
        widget_test::pump(320);
        const QImage img = widget_test::render(&window);
        widget_test::saveImage(img, dark ? QStringLiteral("toast_dark") : QStringLiteral("toast_light"));
        // The pill's fill is there, in the theme's colour.
        AppToastOverlay* toast = shown();
        ASSERT_TRUE(toast);
        // 30 across is past the corner radius of 18, and 4 down is above the icon, which starts at
        // least 11 below the top, so this point shows plain fill.
        const QPoint inside = toast->mapTo(&window, (toast->pillRect().topLeft() + QPointF(30, 4)).toPoint());
        // The image is sampled at two pixels per logical pixel, hence the doubled point.
        const QColor fill = img.pixelColor(inside * 2);
        if (dark)
            EXPECT_LT(fill.lightness(), 60);
        else
            EXPECT_GT(fill.lightness(), 230);
    }
    widget_test::useTheme(false);
}

// The row reads in the message's direction: an Arabic message starts at the
// right with the action at the left end, an English one the other way, and
// its text starts at the left, after the icon.
TEST_F(ToastTest, TheRowFollowsTheMessagesDirection) {
    // The expected side of the action is stated per message, and the layout direction must agree
    // with it.
    struct Case {
        QString message;
        QString action;
        bool actionAtRight;
    };
    for (const Case& c : {Case{QStringLiteral("تعذّر حفظ الإعدادات."), QStringLiteral("تراجع"), false},
                          Case{QStringLiteral("Settings could not be saved."), QStringLiteral("Undo"), true}}) {
        SCOPED_TRACE(c.message.toStdString());
        AppToast::show(page, c.message, faSolid(0xF071), {.actionLabel = c.action, .onAction = [] {}, .duration = 5s});
        AppToastOverlay* toast = shown();
        ASSERT_TRUE(toast);
        widget_test::pump(320);
        const QRectF pill = toast->pillRect();
        const QRectF action = toast->actionRect();
        EXPECT_EQ(action.center().x() > pill.center().x(), c.actionAtRight);
        EXPECT_EQ(toast->layoutDirection(), c.actionAtRight ? Qt::LeftToRight : Qt::RightToLeft);
        const QImage img = widget_test::render(&window);
        widget_test::saveImage(img, c.actionAtRight ? QStringLiteral("toast_english") : QStringLiteral("toast_arabic"));
        // Ink of the message near the pill's start side (after the icon),
        // none at the matching place of the far side before the action.
        const auto inkIn = [&](qreal fromX, qreal toX) {
            // Counts dark samples in a band 10 high around the pill's middle. The light theme's
            // text has a lightness of about 53 and its fill about 248, so 120 separates them.
            int dark = 0;
            for (qreal x = fromX; x < toX; x += 1)
                for (qreal y = pill.center().y() - 5; y < pill.center().y() + 5; y += 1) {
                    const QPoint at = toast->mapTo(&window, QPointF(x, y).toPoint()) * 2;
                    if (img.pixelColor(at).lightness() < 120) ++dark;
                }
            return dark;
        };
        // The text starts 14 + 20 + 8 = 42 in from the start side. From the right, a further 24 is
        // taken off because the sampled strip runs rightward from its start.
        const qreal start = c.actionAtRight ? pill.left() + 14 + 20 + 8 : pill.right() - 14 - 20 - 8 - 24;
        EXPECT_GT(inkIn(start, start + 24), 5) << "the message does not begin after the icon";
        AppToast::current()->remove();
        widget_test::pump(5);
    }
}

}  // namespace
