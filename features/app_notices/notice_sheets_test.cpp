/*
 * Builds the real notice sheets and checks what a user meets: which buttons they have, whether the
 * text fits, what a screen reader hears and what closes them. Some tests use a bare sheet, which
 * is enough for its content and callbacks. Those on size and closing open it through a route in an
 * exposed window, since only there do its final geometry and the barrier exist. The setting for
 * reduced motion is static, so the fixture clears it after each test.
 */
#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/feedback_sheet.h"
#include "features/app_notices/fixed_notice_sheet.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/whats_new/notice_label.h"
#include "features/whats_new/whats_new_sheet.h"

#include "ui/notices/notice_sheets.h"

#include "ui/widgets/overlay_host.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

WhatsNewTheme lightTheme() { return WhatsNewTheme::build(false, false); }

class NoticeSheetsTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so a forced setting cannot reach the next
    // test.
    void TearDown() override { WhatsNewSheet::setReducedMotionForTesting(std::nullopt); }
};

// The message has no button of its own, so the primary button falls back to "OK" and must call the
// closing callback, not the action.
TEST_F(NoticeSheetsTest, ABroadcastWithoutAButtonOnlyCloses) {
    BroadcastMessage m;
    m.id = QStringLiteral("b");
    m.title = QStringLiteral("عنوان");
    m.body = QStringLiteral("نص");
    int acted = 0, closed = 0;
    BroadcastSheet sheet(
        lightTheme(), m, [&] { ++acted; }, [&] { ++closed; }, true, nullptr);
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
    // Covers both settings in one test. The setting is made before the sheet is built, so that the
    // sheet meets it from the start.
    for (const bool reduced : {true, false}) {
        WhatsNewSheet::setReducedMotionForTesting(reduced);
        UpdateSheet sheet(
            lightTheme(), a, [] {}, [] {}, nullptr);
        EXPECT_EQ(sheet.version(), nullptr) << "no version, no version line";
        EXPECT_EQ(sheet.body(), nullptr);
        sheet.resize(420, 600);
        sheet.show();
        // The announcement has neither version nor body, and neither may leave an empty row
        // behind.
        ASSERT_EQ(sheet.rows().size(), 3) << "icon, title, one item";
        EXPECT_EQ(sheet.driftRunning(), !reduced);
        if (reduced) {
            for (const WhatsNewRise* row : sheet.rows()) EXPECT_EQ(row->progress(), 1);
        } else {
            // Checked straight after show() with no wait in between, while the last row has not
            // had time to finish its rise.
            EXPECT_LT(sheet.rows().last()->progress(), 1) << "rises in";
        }
    }
}

// Used for the sheet as well as for its size rule, so both work from the same message, button
// included.
BroadcastMessage broadcast(const QString& body) {
    BroadcastMessage m;
    m.id = QStringLiteral("b");
    m.title = QStringLiteral("رمضان كريم");
    m.icon = QStringLiteral("moon");
    m.body = body;
    m.button = BroadcastButton{QStringLiteral("اقرأ المزيد"), QUrl(QStringLiteral("https://maker.example/r")), {}};
    return m;
}

// Each sheet opened at the size it asks for, in windows wide and narrow:
// its body text shows whole inside the list and clear of the buttons; a
// text too long for the tallest sheet scrolls; a short one in a tall window
// keeps the size its rule gives.
TEST_F(NoticeSheetsTest, TheBodyTextShowsWholeAtTheSizeTheSheetAsks) {
    // Keeps the rows from moving in, which would disturb the positions measured below.
    WhatsNewSheet::setReducedMotionForTesting(true);
    const QString shortBody = QStringLiteral("أضفنا أدعية رمضان وجدول الإمساك لمدينتك.");
    // Forty lines with fixed breaks are too tall for the tallest sheet in an 800-pixel window,
    // however wide it is.
    QStringList lines;
    for (int i = 1; i <= 40; ++i) lines << QStringLiteral("سطر تجريبي طويل في رسالة الصانع رقم %1").arg(i);
    const QString longBody = lines.join(u'\n');
    // Ties a builder to the rule and body getter of the same sheet type. They must match within a
    // case, because the getters cast to the concrete type without a check.
    struct Case {
        const char* name;
        QSize window;
        std::function<NoticeSheetFrame*(QWidget* parent)> build;
        std::function<qreal(const QWidget* window)> rule;
        std::function<QLabel*(NoticeSheetFrame*)> body;
        enum { fits, scrolls, keepsRule } expect;
    };
    const auto broadcastCase = [](const QString& text) {
        // The text is captured by value because the returned function is called long after the
        // parameter has gone.
        return [text](QWidget* parent) -> NoticeSheetFrame* {
            return new BroadcastSheet(lightTheme(), broadcast(text), {}, {}, true, nullptr, parent);
        };
    };
    const auto broadcastRule = [](const QString& text) {
        return [text](const QWidget* w) { return BroadcastNotice::sheetSize(w, broadcast(text), true); };
    };
    const auto broadcastBody = [](NoticeSheetFrame* s) { return static_cast<BroadcastSheet*>(s)->body(); };
    const auto feedback = [](QWidget* parent) -> NoticeSheetFrame* {
        return new FeedbackSheet(lightTheme(), FeedbackStrings{}, {}, {}, true, nullptr, parent);
    };
    const auto feedbackRule = [](const QWidget* w) { return FeedbackPrompt::sheetSize(w); };
    const auto feedbackBody = [](NoticeSheetFrame* s) { return static_cast<FeedbackSheet*>(s)->text(); };
    // The tall windows are 2000 pixels high, so the share the rule gives is already more than a
    // short text needs and the size must stay as it is.
    const QList<Case> cases = {
        {"broadcast, desktop",
         {1280, 800},
         broadcastCase(shortBody),
         broadcastRule(shortBody),
         broadcastBody,
         Case::fits},
        {"broadcast, narrow",
         {420, 760},
         broadcastCase(shortBody),
         broadcastRule(shortBody),
         broadcastBody,
         Case::fits},
        {"broadcast, long",
         {1280, 800},
         broadcastCase(longBody),
         broadcastRule(longBody),
         broadcastBody,
         Case::scrolls},
        {"broadcast, tall window",
         {900, 2000},
         broadcastCase(shortBody),
         broadcastRule(shortBody),
         broadcastBody,
         Case::keepsRule},
        {"feedback, desktop", {1280, 800}, feedback, feedbackRule, feedbackBody, Case::fits},
        {"feedback, narrow", {420, 760}, feedback, feedbackRule, feedbackBody, Case::fits},
        {"feedback, tall window", {900, 2000}, feedback, feedbackRule, feedbackBody, Case::keepsRule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(c.window);
        OverlayHost::attach(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A separate sheet without a parent, used only to ask for the size. The one on screen is
        // built again by the route at that size.
        std::unique_ptr<NoticeSheetFrame> probe(c.build(nullptr));
        const qreal rule = c.rule(&window);
        const qreal size = probe->fittedSize(&window, rule);
        // The fitted size may only grow from the rule, and no further than the largest size a
        // sheet may take.
        EXPECT_GE(size, rule);
        EXPECT_LE(size, NoticeSheetFrame::kMaxSize);
        if (c.expect == Case::keepsRule) {
            EXPECT_DOUBLE_EQ(size, rule) << "room to spare: the rule decides";
        }
        if (c.expect == Case::scrolls) {
            EXPECT_DOUBLE_EQ(size, NoticeSheetFrame::kMaxSize);
        }

        // The widget tree owns the sheet and the route, so these pointers only watch them and turn
        // null if either is destroyed.
        QPointer<NoticeSheetFrame> sheet;
        QPointer<SheetRoute> route =
            openAdaptiveSheet(&window, size,
                              noticeSheetOptions(
                                  [&](QWidget* parent, SheetScrollController* controller) -> QWidget* {
                                      Q_UNUSED(controller);
                                      sheet = c.build(parent);
                                      return sheet.data();
                                  },
                                  size));
        ASSERT_TRUE(route);
        // Positions mean something only once the sheet is fully open and at rest; measured on the
        // way up, the box would still lie lower.
        ASSERT_SOON(route->progress() >= 1 && !route->motion().isAnimating());
        ASSERT_TRUE(sheet);
        QLabel* body = c.body(sheet);
        ASSERT_NE(body, nullptr);
        // Brings every widget into the window's coordinates, so that rectangles from different
        // parents can be compared.
        const auto onWindow = [&window](const QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
        // The box is given in the route's coordinates and needs the same shift as the widgets.
        const QRect box = route->openBoxGeometry().translated(route->mapTo(&window, QPoint(0, 0)));
        const QRect viewport = onWindow(sheet->list()->viewport());
        EXPECT_TRUE(window.rect().contains(box));
        EXPECT_TRUE(box.contains(viewport));
        const QList<QAbstractButton*> buttons = sheet->findChildren<QAbstractButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (const QAbstractButton* button : buttons) {
            EXPECT_TRUE(box.contains(onWindow(button))) << button->objectName().toStdString();
            // The buttons stay outside the scrolling list, so long text can pass neither under nor
            // over them.
            EXPECT_FALSE(onWindow(button).intersects(viewport)) << button->objectName().toStdString();
        }
        QScrollBar* scroll = sheet->list()->verticalScrollBar();
        if (c.expect == Case::scrolls) {
            EXPECT_GT(scroll->maximum(), 0) << "the rest of the text is a scroll away";
            // A text that scrolls reaches beyond the viewport by nature, so the checks below for
            // text in full view do not apply to it.
            continue;
        }
        EXPECT_EQ(scroll->maximum(), 0) << "nothing left to scroll to";
        const QRect text = onWindow(body);
        // A label lower than its text needs at this width would cut off the last lines, even while
        // its rectangle lay neatly inside the list.
        EXPECT_GE(text.height(), body->heightForWidth(text.width()));
        EXPECT_TRUE(viewport.contains(text)) << "text ends at " << text.bottom() << ", list at " << viewport.bottom();
        for (const QAbstractButton* button : buttons)
            EXPECT_FALSE(onWindow(button).intersects(text)) << button->objectName().toStdString();
    }
}

// Every notice sheet reads its title as a heading and its decorative tiles
// as nothing; an item row is one element named by its texts; the release
// notes and the update fade the lowest 32 pixels of their list, the
// feedback question its lowest 24, and a broadcast none.
TEST_F(NoticeSheetsTest, EachSheetReadsItsTitleAsAHeadingAndFadesItsList) {
    const WhatsNewItem item{QStringLiteral("star"), QStringLiteral("أسرع"), QStringLiteral("في كل صفحة"), QString()};
    WhatsNewRelease release;
    release.version = QStringLiteral("1.4.0");
    release.items = {item};
    UpdateAnnouncement update;
    update.id = QStringLiteral("u");
    update.items = {item};
    update.body = QStringLiteral("تحسينات");
    BroadcastMessage message = broadcast(QStringLiteral("نص"));
    // Cases name only what differs: a null body skips the line height check, tile is false for the
    // archive, which is not checked for a decorative tile, and itemRow marks the sheets that list
    // items.
    struct Case {
        const char* name;
        std::function<NoticeSheetFrame*()> make;
        const char* title;
        qreal fade;
        bool itemRow;
        bool tile = true;
        const char* body = nullptr;
        qreal bodyLineHeight = 1.4;
    };
    const Case cases[] = {
        {"release notes",
         [&] {
             return new WhatsNewSheet(
                 lightTheme(), release, {}, [] {}, nullptr);
         },
         "whatsNewTitle", 32, true},
        {"archive",
         [&] {
             return new WhatsNewSheet(
                 lightTheme(), std::nullopt, {release}, [] {}, nullptr);
         },
         "whatsNewTitle", 32, true, false},
        {"feedback", [] { return new FeedbackSheet(lightTheme(), FeedbackStrings(), {}, {}, true, nullptr); },
         "feedbackTitle", 24, false, true, "feedbackText", 1.4},
        {"update",
         [&] {
             return new UpdateSheet(
                 lightTheme(), update, [] {}, [] {}, nullptr);
         },
         "updateTitle", 32, true, true, "updateBody", 1.7},
        {"broadcast",
         [&] {
             return new BroadcastSheet(
                 lightTheme(), message, [] {}, [] {}, true, nullptr);
         },
         "broadcastTitle", 0, false, true, "broadcastBody", 1.75},
    };
    for (const Case& c : cases) {
        std::unique_ptr<NoticeSheetFrame> sheet(c.make());
        sheet->resize(420, 600);
        sheet->show();
        EXPECT_EQ(sheet->listFade(), c.fade) << c.name;
        if (c.body) {
            // Looked up as a plain label and then cast, so the test also proves that the body is a
            // NoticeLabel, the type that carries the line height. A label that is not found ends
            // up null as well.
            auto* body = dynamic_cast<NoticeLabel*>(sheet->findChild<QLabel*>(QString::fromLatin1(c.body)));
            ASSERT_TRUE(body) << c.name;
            EXPECT_DOUBLE_EQ(body->lineHeight(), c.bodyLineHeight) << c.name;
        }
        auto* title = sheet->findChild<QLabel*>(QString::fromLatin1(c.title));
        ASSERT_TRUE(title) << c.name;
        // Qt owns the interface and keeps it for the widget, so the test must not delete it.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(title);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->role(), QAccessible::Heading) << c.name;
        EXPECT_EQ(read->text(QAccessible::Name), title->text()) << c.name;
        if (c.tile) {
            // The decorative row goes by one of two names, depending on whether the sheet shows
            // the app's icon or an icon of its own.
            QWidget* tileRow = sheet->findChild<QWidget*>(QStringLiteral("noticeAppIcon"));
            if (!tileRow) tileRow = sheet->findChild<QWidget*>(QStringLiteral("noticeIconTile"));
            ASSERT_TRUE(tileRow) << c.name;
            // Only direct children are searched, as it is the tile itself that must be hidden from
            // screen readers, not something drawn inside it.
            auto* tile = tileRow->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(tile) << c.name;
            QAccessibleInterface* decoration = QAccessible::queryAccessibleInterface(tile);
            // Marked invisible and left without a name, the tile gives a screen reader nothing to
            // stop at or read.
            EXPECT_TRUE(decoration->state().invisible) << c.name;
            EXPECT_TRUE(decoration->text(QAccessible::Name).isEmpty()) << c.name;
        }
        if (!c.itemRow) continue;
        QWidget* row = nullptr;
        // The row's name is the item's title and detail joined by a line break, which is how it is
        // found here.
        for (QWidget* w : sheet->findChildren<QWidget*>())
            if (w->accessibleName() == QStringLiteral("أسرع\nفي كل صفحة")) row = w;
        ASSERT_TRUE(row) << c.name;
        QAccessibleInterface* one = QAccessible::queryAccessibleInterface(row);
        // With no children exposed, the two labels inside are not read a second time on their own.
        EXPECT_EQ(one->childCount(), 0) << c.name << ": the row reads as one element";
        EXPECT_EQ(one->text(QAccessible::Name), row->accessibleName()) << c.name;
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
    // Filled in by the builder and read by the update callback, which closes the sheet through it.
    // Both capture it by reference, so it has to be declared before the route is opened.
    QPointer<UpdateSheet> body;
    QPointer<SheetRoute> route = openFixedNoticeSheet(
        &window,
        [&](QWidget* parent, SheetScrollController* controller) {
            auto* sheet = new UpdateSheet(
                lightTheme(), a, [&] { SmoothDraggableSheet::close(body.data()); }, [] {}, controller, parent);
            body = sheet;
            return static_cast<QWidget*>(sheet);
        },
        0.5);
    ASSERT_TRUE(route);
    // The attempts to close begin only once the sheet is fully open, so that none is lost on a
    // sheet still moving in.
    ASSERT_SOON(route->progress() >= 1);
    // The sheet takes half of an 800-pixel window, so a point five pixels from the top left corner
    // lies on the barrier beside it.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(route, Qt::Key_Escape);
    // Drags from the middle of the sheet 300 pixels down, three quarters of its 400-pixel height.
    // The events go to the route itself, where the filter that keeps the sheet open receives them.
    QTest::mousePress(route, Qt::LeftButton, {}, route->openBoxGeometry().center());
    QTest::mouseMove(route, route->openBoxGeometry().center() + QPoint(0, 300));
    QTest::mouseRelease(route, Qt::LeftButton, {}, route->openBoxGeometry().center() + QPoint(0, 300));
    // Gives a close that had been set off time to show before the route is checked.
    QTest::qWait(50);
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->isClosing());
    ASSERT_TRUE(body);
    // This click goes to the button and not to the route, so the filter does not stop it.
    QTest::mouseClick(body->updateButton(), Qt::LeftButton);
    // Closing may have only begun or may already have destroyed the route; either one shows that
    // the button worked.
    EXPECT_TRUE(!route || route->isClosing());
}

}  // namespace
