/*
 * Checks where the popup menu's panel lands, how the menu answers taps, what the delete
 * confirmations say and return, and which time the picker sheet gives back. The menu tests share a
 * fixture whose window has an OverlayHost attached; they start the menu as a task and then look
 * its overlay up in the widget tree. The confirmation tests schedule their answer before opening
 * the box, because the test then waits on the task. The picker test changes the global Registry
 * and layout direction, so it clears the one and restores the other at its end.
 */
#include "ui/widgets/adaptive_dialogs.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/test_support/widget_test_support.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QApplication>
#include <QGuiApplication>
#include <QSpinBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

TEST(GlassPopupMenu, Placement) {
    using P = GlassPopupMenuPlacement;
    const QSizeF window(1000, 700);
    struct Case {
        QPointF anchor;
        QSizeF size;
        int n;
        P placement;
        QPointF expected;
    };
    // The expected x values fit a panel 260 wide whose right edge meets the anchor's: 600 + 40 −
    // 260 = 380. At the far left that would be 0 + 40 − 260 = −220, hence the 12 limit; at the far
    // right 1000 − 12 − 260 = 728. Below the anchor, y is its bottom plus the gap: 100 + 40 + 8 =
    // 148.
    const Case cases[] = {
        {{600, 500}, {40, 40}, 4, P::above, {380, 500 - 212}},  // 46·4 + 20 for the panel, 8 of gap
        {{600, 100}, {40, 40}, 4, P::above, {380, 8}},          // never higher than 8 from the top
        {{600, 100}, {40, 40}, 4, P::below, {380, 148}},
        {{0, 300}, {40, 40}, 2, P::below, {12, 348}},     // far left: 12 from the edge
        {{980, 300}, {20, 40}, 2, P::below, {728, 348}},  // far right: still 12 from the edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(glassMenuPanelTopLeft(window, c.anchor, c.size, c.n, c.placement), c.expected)
            << c.anchor.x() << "," << c.anchor.y();
}

namespace {

class MenuTest : public ::testing::Test {
protected:
    // The host is attached before a test opens a menu. The label fills the window so the glass has
    // text to blur, and the anchor is mapped to global coordinates only after show(), when the
    // window has its place on screen.
    void SetUp() override {
        widget_test::useTheme(false);
        window.resize(600, 420);
        auto* page = new QLabel(QStringLiteral("نص الذكر"), &window);
        page->resize(window.size());
        OverlayHost::attach(&window);
        window.show();
        anchor = window.mapToGlobal(QPointF(500, 360));
    }

    // Searches the tree anew on each call, so it gives null while the window holds no overlay.
    GlassMenuOverlay* menu() const { return window.findChild<GlassMenuOverlay*>(); }

    // The order matters: the tests click rows by index and expect row 2 to give "pdf".
    QList<GlassPopupMenuItem<QString>> shareItems() const {
        return {{QStringLiteral("نسخ النص"), faRegular(0xF0C5), "doc.on.doc", QStringLiteral("copy")},
                {QStringLiteral("مشاركة النص"), faSolid(0xF1E0), "square.and.arrow.up", QStringLiteral("share")},
                {QStringLiteral("مشاركة PDF"), faRegular(0xF1C1), "doc.richtext", QStringLiteral("pdf")},
                {QStringLiteral("مشاركة كصورة"), faRegular(0xF03E), "photo", QStringLiteral("photo")}};
    }

    QWidget window;
    QPointF anchor;
};

TEST_F(MenuTest, SelectingRemovesTheMenuBeforeTheCallback) {
    QString chosen;
    bool menuGoneFirst = false;
    testing_support::Running<void> opening(
        GlassPopupMenu::showFromItems<QString>(&window, anchor, QSizeF(40, 40), shareItems(), [&](const QString& v) {
            // Both values are recorded inside the callback, since the point is what the host held
            // at that moment, not after the click returned.
            chosen = v;
            menuGoneFirst = OverlayHost::of(&window)->entries().empty();
        }));
    // The overlay exists as soon as the task has started, before any event is pumped.
    ASSERT_TRUE(menu());
    EXPECT_FALSE(opening.done()) << "completes after the opening animation";
    // The panel is measured and clicked only after the opening has finished, when its geometry has
    // settled.
    opening.wait(1000);
    widget_test::saveRender(&window, QStringLiteral("glass_menu_light"));
    GlassMenuOverlay* m = menu();
    // Four rows take 46·4 + 20 = 204, and the gap adds 8, so the panel starts 212 above the anchor
    // at 360, at 148.
    EXPECT_NEAR(m->panelRect().top(), 360 - 212, 0.5);
    widget_test::click(m, m->rowRect(2).center().toPoint());
    EXPECT_EQ(chosen, QStringLiteral("pdf"));
    EXPECT_TRUE(menuGoneFirst);
    // Row 1 would give "share", so an unchanged "pdf" shows that the callback did not run again.
    widget_test::click(m, m->rowRect(1).center().toPoint());
    EXPECT_EQ(chosen, QStringLiteral("pdf")) << "a second tap does nothing";
}

TEST_F(MenuTest, ABackdropTapReversesThenRemoves) {
    widget_test::useTheme(true);
    int selected = 0;
    testing_support::Running<void> opening(GlassPopupMenu::showFromItems<QString>(
        &window, anchor, QSizeF(40, 40), shareItems(), [&](const QString&) { ++selected; }));
    // The opening runs on the wall clock: step through it in small slices so
    // that a loaded machine still lands somewhere in the middle.
    GlassMenuOverlay* m = nullptr;
    // Bounds the polling at two seconds, so a menu that never starts to open fails the test
    // instead of hanging it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000 && !((m = menu()) && m->controller().value() > 0.1)) widget_test::pump(5);
    ASSERT_TRUE(m);
    // Read once, so the skip and the check below judge the same moment of the animation.
    const qreal midway = m->controller().value();
    if (midway >= 0.9) GTEST_SKIP() << "the machine was too busy to catch the menu while it opened";
    EXPECT_GT(midway, 0.1);
    // The panel starts at y 148 in this window, so this point lies on the backdrop.
    widget_test::click(m, QPoint(20, 20));
    // The entry outlives the click because it is removed only once the reversed animation has
    // ended.
    EXPECT_FALSE(OverlayHost::of(&window)->entries().empty()) << "still leaving";
    widget_test::pump(300);
    EXPECT_TRUE(OverlayHost::of(&window)->entries().empty());
    EXPECT_EQ(selected, 0);
    // The task of the opening has to finish even though the menu was turned back halfway.
    opening.wait(1000);
    widget_test::useTheme(false);
}

// Answers the next alert or dialog once it is open.
void whenModal(std::function<void(QWidget*)> act) {
    // The delay lets the caller go on to open its box first. The action is copied into the timer
    // because this function has returned by then, while the test's own variables, held by
    // reference, must still be alive.
    QTimer::singleShot(50, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The test's own window is a top-level widget too; the cast leaves it out.
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) {
                act(w);
                // Stops at the first match, since the action closes the box and the rest of the
                // list need not be looked at.
                return;
            }
        }
    });
}

// Compares the whole text and gives null when no button carries the label.
QAbstractButton* buttonLabelled(QWidget* box, const QString& label) {
    for (auto* b : box->findChildren<QAbstractButton*>())
        if (b->text() == label) return b;
    return nullptr;
}

TEST(DeleteConfirmations, AnswersAndMessages) {
    QWidget window;
    window.show();
    QString seen;
    whenModal([&](QWidget* box) {
        // The text is copied before the click, because the box closes with it.
        seen = static_cast<QMessageBox*>(box)->informativeText();
        buttonLabelled(box, QStringLiteral("حذف"))->click();
    });
    EXPECT_TRUE(
        testing_support::Running<bool>(showConfirmDeleteDownload(&window, QStringLiteral("\"البقرة\" 2"))).wait());
    // The name goes between the guillemets unchanged, its own quotation marks included.
    EXPECT_EQ(seen, QStringLiteral("هل تريد حذف تنزيل «\"البقرة\" 2»؟ يمكنك تنزيلها مرة أخرى لاحقًا."));

    whenModal([](QWidget* box) { buttonLabelled(box, QStringLiteral("إلغاء"))->click(); });
    EXPECT_FALSE(testing_support::Running<bool>(showConfirmDeleteDownload(&window, QStringLiteral("الفاتحة"))).wait());

    whenModal([&](QWidget* box) {
        seen = static_cast<QMessageBox*>(box)->informativeText();
        EXPECT_EQ(static_cast<QMessageBox*>(box)->text(), QStringLiteral("تسجيلات قديمة"));
        EXPECT_TRUE(buttonLabelled(box, QStringLiteral("إبقاء")));
        // Rejecting the dialog presses neither button, and the answer must still be no.
        static_cast<QDialog*>(box)->reject();  // closed without choosing
    });
    EXPECT_FALSE(testing_support::Running<bool>(
                     showConfirmDeleteLeftoverRecordings(&window, QStringLiteral("١٢٫٥"), QStringLiteral("الحصري")))
                     .wait());
    EXPECT_EQ(seen, QStringLiteral("تسجيلات قديمة للقارئ الحصري تشغل ١٢٫٥ ميغابايت ولم تعد تظهر في القائمة. حذفها؟"));
}

// The time picker is the kit's sheet: the hour and the minute in the digits
// chosen, read as a clock reads them inside a right-to-left sheet; done
// gives the time set, cancel and a dismissal give nothing.
TEST(AdaptivePickers, TheTimePickerSheetShowsTheChosenDigitsAndAnswersDoneOnly) {
    struct Case {
        const char* name;
        bool eastern;
        const char* hour;
        const char* minute;
        const char* press;  // the button pressed, or none: Escape
        int stepMinutes;    // minute steps up before the press
        std::optional<QTime> result;
    };
    // In the second row 31 steps from 30 wrap past 59 to 1 and leave the hour alone, so 7:30
    // becomes 7:01 and not 8:01.
    const Case cases[] = {
        {"done, Eastern digits", true, "٠٧", "٣٠", "timePickerDone", 0, QTime(7, 30)},
        {"done after a step past the hour's end", false, "07", "30", "timePickerDone", 31, QTime(7, 1)},
        {"cancel", true, "٠٧", "٣٠", "timePickerCancel", 0, std::nullopt},
        {"dismissed", false, "07", "30", nullptr, 0, std::nullopt},
    };
    // The layout direction belongs to the whole application, so it is kept here and put back after
    // the last row.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty registry and registers its own settings before the picker
        // opens, so the digits of one row cannot leak into the next.
        Registry::instance().clear();
        auto settings = std::make_shared<AppearanceSettings>();
        settings->useEasternNumerals.set(c.eastern);
        Registry::instance().put(settings);
        QWidget window;
        window.resize(600, 700);
        OverlayHost::attach(&window);
        window.show();
        testing_support::Running<std::optional<QTime>> picking(AdaptivePickers::pickTime(&window, QTime(7, 30)));
        QWidget* panel = nullptr;
        QElapsedTimer waited;
        waited.start();
        // The sheet need not be there at once, so the events are pumped until its panel is found
        // or two seconds have passed.
        while (!(panel = window.findChild<QWidget*>(QStringLiteral("timePicker"))) && waited.elapsed() < 2000)
            widget_test::pump(10);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->layoutDirection(), Qt::RightToLeft);
        auto* hour = panel->findChild<QSpinBox*>(QStringLiteral("timePickerHour"));
        auto* minute = panel->findChild<QSpinBox*>(QStringLiteral("timePickerMinute"));
        ASSERT_TRUE(hour && minute);
        // Compares text() and not value(), since the digits shown are what differs between the
        // rows.
        EXPECT_EQ(hour->text(), QString::fromUtf8(c.hour));
        EXPECT_EQ(minute->text(), QString::fromUtf8(c.minute));
        // Both corners are mapped to the panel, so the comparison holds even if the fields have
        // different parents.
        EXPECT_LT(hour->mapTo(panel, QPoint()).x(), minute->mapTo(panel, QPoint()).x()) << "hour first, as clocks read";
        auto* cancel = panel->findChild<QAbstractButton*>(QStringLiteral("timePickerCancel"));
        auto* done = panel->findChild<QAbstractButton*>(QStringLiteral("timePickerDone"));
        ASSERT_TRUE(cancel && done);
        EXPECT_EQ(cancel->text(), QStringLiteral("إلغاء"));
        EXPECT_EQ(done->text(), QStringLiteral("تم"));
        for (int i = 0; i < c.stepMinutes; ++i) minute->stepUp();
        if (c.press)
            panel->findChild<QAbstractButton*>(QString::fromLatin1(c.press))->click();
        else
            SheetRoute::of(panel)->close();
        EXPECT_EQ(picking.wait(), c.result);
        // Gives the sheet time to leave before the window is destroyed at the end of this pass.
        widget_test::pump(600);
    }
    QGuiApplication::setLayoutDirection(direction);
    Registry::instance().clear();
}

}  // namespace
