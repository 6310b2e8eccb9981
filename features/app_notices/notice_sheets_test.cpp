#include "features/app_notices/fixed_notice_sheet.h"
#include "features/app_notices/server_notice_sheets.h"

#include "core/widgets/overlay_host.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

WhatsNewTheme lightTheme() { return WhatsNewTheme::build(false, false); }

class NoticeSheetsTest : public ::testing::Test {
protected:
    void TearDown() override { WhatsNewSheet::setReducedMotionForTesting(std::nullopt); }
};

TEST_F(NoticeSheetsTest, ABroadcastWithoutAButtonOnlyCloses) {
    BroadcastMessage m;
    m.id = QStringLiteral("b");
    m.title = QStringLiteral("عنوان");
    m.body = QStringLiteral("نص");
    int acted = 0, closed = 0;
    BroadcastSheet sheet(lightTheme(), m, [&] { ++acted; }, [&] { ++closed; }, true, nullptr);
    EXPECT_EQ(sheet.primary()->text(), QStringLiteral("حسنًا")) << "asked for a button it does not have";
    EXPECT_EQ(sheet.closeButton(), nullptr);
    EXPECT_NE(sheet.grabber(), nullptr);
    sheet.resize(420, 500);
    sheet.show();
    QTest::mouseClick(sheet.primary(), Qt::LeftButton);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(NoticeSheetsTest, ReducedMotionShowsRowsAtOnceAndStopsTheGlow) {
    UpdateAnnouncement a;
    a.id = QStringLiteral("u");
    a.items = {WhatsNewItem{QStringLiteral("star"), QStringLiteral("أسرع"), QString(), QString()}};
    for (const bool reduced : {true, false}) {
        WhatsNewSheet::setReducedMotionForTesting(reduced);
        UpdateSheet sheet(lightTheme(), a, [] {}, [] {}, nullptr);
        EXPECT_EQ(sheet.version(), nullptr) << "no version, no version line";
        EXPECT_EQ(sheet.body(), nullptr);
        sheet.resize(420, 600);
        sheet.show();
        ASSERT_EQ(sheet.rows().size(), 3) << "icon, title, one item";
        EXPECT_EQ(sheet.driftRunning(), !reduced);
        if (reduced) {
            for (const WhatsNewRise* row : sheet.rows()) EXPECT_EQ(row->progress(), 1);
        } else {
            EXPECT_LT(sheet.rows().last()->progress(), 1) << "rises in";
        }
    }
}

// A required update: no tap beside the sheet, drag or Escape closes it;
// its own button does.
TEST_F(NoticeSheetsTest, AFixedSheetClosesOnlyFromItsButtons) {
    QWidget window;
    window.resize(600, 800);
    OverlayHost::attach(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    UpdateAnnouncement a;
    a.id = QStringLiteral("u");
    a.required = true;
    QPointer<UpdateSheet> body;
    QPointer<SheetRoute> route = openFixedNoticeSheet(
        &window,
        [&](QWidget* parent, SheetScrollController* controller) {
            auto* sheet = new UpdateSheet(lightTheme(), a, [&] { SmoothDraggableSheet::close(body.data()); }, [] {},
                                          controller, parent);
            body = sheet;
            return static_cast<QWidget*>(sheet);
        },
        0.5);
    ASSERT_TRUE(route);
    ASSERT_SOON(route->progress() >= 1);
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(route, Qt::Key_Escape);
    QTest::mousePress(route, Qt::LeftButton, {}, route->openBoxGeometry().center());
    QTest::mouseMove(route, route->openBoxGeometry().center() + QPoint(0, 300));
    QTest::mouseRelease(route, Qt::LeftButton, {}, route->openBoxGeometry().center() + QPoint(0, 300));
    QTest::qWait(50);
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->isClosing());
    ASSERT_TRUE(body);
    QTest::mouseClick(body->updateButton(), Qt::LeftButton);
    EXPECT_TRUE(!route || route->isClosing());
}

}  // namespace
