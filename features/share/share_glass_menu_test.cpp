/*
 * Checks the share menu in two halves: the pure placement functions against worked tables, then
 * the real widget in a shown window. The widget test opens a menu through showGlassMenu(), finds
 * its route among the window's children, sends it mouse and key events and reads the value the
 * task completes with. One window and one overlay host serve every menu of that test, so a route
 * has to be gone before the next is looked up.
 */
#include "features/share/share_glass_menu.h"

#include "ui/widgets/overlay_host.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QTest>

// Named outside the anonymous namespace: the menu's coroutine frames, made
// for it, hold its values.
namespace share_glass_menu_test {
enum class Pick { first, second, third };
}  // namespace share_glass_menu_test

using share_glass_menu_test::Pick;

namespace {

// Sets only the colours; onAccent and the three text styles keep the defaults given in
// ShareStudioTheme.
ShareStudioTheme theme() {
    ShareStudioTheme t;
    t.surface = QColor(0x1B1B1B);
    t.raised = QColor(0x25221E);
    t.hairline = QColor(255, 255, 255, 26);
    t.ink = QColor(0xF0EDE6);
    t.secondary = QColor(0xA29E94);
    t.tertiary = QColor(0xB0ACA2);
    t.accent = QColor(0xC5A059);
    return t;
}

// Values repeat after the third row, as Pick(i % 3) gives row 3 the value of row 0. Only row 1 can
// be disabled.
QList<share_menu::GlassMenuAction<Pick>> actions(int count, bool secondEnabled = true) {
    QList<share_menu::GlassMenuAction<Pick>> out;
    for (int i = 0; i < count; ++i)
        out.append({Pick(i % 3), faSolid(0xF03E), QStringLiteral("صف %1").arg(i),
                    QStringLiteral("سطر يشرح الصف ويطول حتى يلتف على سطرين في البطاقة الضيقة"),
                    i != 1 || secondEnabled});
    return out;
}

}  // namespace

// The card grows from the touched spot (the centre without one) but is laid
// out on its own: at most 300 wide, centred inside 12 of inset, never taller
// than the room there.
TEST(ShareGlassMenuTest, TheCardGrowsFromTheAnchorAndKeepsInsideTheInsets) {
    struct Grow {
        const char* name;
        std::optional<QRectF> anchor;
        QSizeF screen;
        QPointF alignment;
    };
    // The alignment is the anchor's centre mapped to -1..1: in the lower right case the centre is
    // (700, 450), so x is 700 / 800 * 2 - 1 = 0.75 and y is 450 / 600 * 2 - 1 = 0.5. A centre
    // outside the screen is held at the edge.
    const Grow grows[] = {
        {"no anchor", std::nullopt, {800, 600}, {0, 0}},
        {"left edge", QRectF(0, 280, 0, 40), {800, 600}, {-1, 0}},
        {"lower right", QRectF(600, 450, 200, 0), {800, 600}, {0.75, 0.5}},
        {"off the screen", QRectF(-90, 900, 20, 20), {800, 600}, {-1, 1}},
        {"no screen", QRectF(10, 10, 5, 5), {0, 600}, {0, 0}},
    };
    for (const Grow& g : grows) {
        SCOPED_TRACE(g.name);
        const QPointF a = share_menu::growsFrom(g.anchor, g.screen);
        EXPECT_NEAR(a.x(), g.alignment.x(), 1e-9);
        EXPECT_NEAR(a.y(), g.alignment.y(), 1e-9);
    }
    struct Box {
        const char* name;
        QSizeF area;
        qreal content;
        QRectF box;
    };
    // The narrow window leaves 200 - 2 * 12 = 176 of width, the low one 300 - 24 = 276 of height.
    // An area smaller than its insets expects an empty box, not a negative size.
    const Box boxes[] = {
        {"wide window", {800, 600}, 200, {250, 200, 300, 200}},
        {"narrow window", {200, 600}, 200, {12, 200, 176, 200}},
        {"more rows than fit", {800, 300}, 900, {250, 12, 300, 276}},
        {"no room at all", {10, 10}, 50, {12, 12, 0, 0}},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(share_menu::cardBox(b.area, 12, b.content), b.box);
    }
}

// A tap on an enabled row completes with its value; a disabled row leaves
// the menu open; the barrier and Escape close it without a choice.
TEST(ShareGlassMenuTest, RowsChooseDisabledRowsDoNotAndTheBarrierCloses) {
    QWidget window;
    window.resize(700, 500);
    window.show();
    OverlayHost::attach(&window);
    for (const char* how : {"row", "escape", "barrier"}) {
        SCOPED_TRACE(how);
        testing_support::Running<std::optional<Pick>> menu(
            share_menu::showGlassMenu<Pick>(&window, actions(3, false), theme(), QStringLiteral("مشاركة الآية"),
                                            std::nullopt, QStringLiteral("ملاحظة")));
        share_menu::GlassMenuRoute* route = nullptr;
        ASSERT_SOON((route = window.findChild<share_menu::GlassMenuRoute*>()) && route->card()->isVisible());
        EXPECT_LE(route->cardRect().width(), 300);
        const QList<QWidget*> rows = route->rowWidgets();
        ASSERT_EQ(rows.size(), 3);
        QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
        // Leaves time for a wrong completion to show before the check.
        QTest::qWait(20);
        EXPECT_FALSE(menu.done()) << "the disabled row does nothing";
        // The barrier click at (4, 4) misses the card, which stays 12 from the edges.
        if (QLatin1String(how) == QLatin1String("row"))
            QTest::mouseClick(rows[2], Qt::LeftButton, {}, rows[2]->rect().center());
        else if (QLatin1String(how) == QLatin1String("escape"))
            QTest::keyClick(route, Qt::Key_Escape);
        else
            QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(4, 4));
        const std::optional<Pick> chosen = menu.wait(3000);
        if (QLatin1String(how) == QLatin1String("row"))
            EXPECT_EQ(chosen, Pick::third);
        else
            EXPECT_FALSE(chosen);
        // Without this wait the next round's findChild() could return the route that is still
        // closing.
        ASSERT_SOON(!window.findChild<share_menu::GlassMenuRoute*>());
    }

    // Twelve rows in a short window: the card stops inside the insets.
    testing_support::Running<std::optional<Pick>> tall(
        share_menu::showGlassMenu<Pick>(&window, actions(12), theme(), QStringLiteral("تصدير سورة")));
    share_menu::GlassMenuRoute* route = nullptr;
    ASSERT_SOON((route = window.findChild<share_menu::GlassMenuRoute*>()) && route->card()->isVisible());
    EXPECT_EQ(route->cardRect().height(), 500 - 24);
    QTest::keyClick(route, Qt::Key_Escape);
    EXPECT_FALSE(tall.wait(3000));
}
