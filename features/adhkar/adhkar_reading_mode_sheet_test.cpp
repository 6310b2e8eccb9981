/*
 * Checks the mode names by themselves, then drives the real sheet in a shown window. The
 * interaction test starts the awaiting call, waits for the picker to appear, acts on it as a user
 * would and compares the awaited result. The rendering test opens the sheet through its route
 * instead and keeps an image for each combination of theme and window direction. Sheets open and
 * close over time, so each step waits on a condition with a timeout.
 */
#include "features/adhkar/adhkar_reading_mode_sheet.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "testing/await_task.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

class AdhkarReadingModeSheetTest : public ::testing::Test {
protected:
    // Installed once for the whole suite, from the assets under the directory the environment
    // names.
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        m_window.resize(480, 900);
        applyAppTheme(lightTheme(), &m_window);
        m_window.show();
    }
    // Polls for up to two seconds, since the picker may not exist yet when the opening call
    // returns. Gives null on timeout, so callers assert on it.
    AdhkarReadingModePicker* picker() {
        AdhkarReadingModePicker* found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = m_window.findChild<AdhkarReadingModePicker*>()) != nullptr; },
                              2000);
        return found;
    }
    // Called between rounds: with the old route still in the window, the next picker() could find
    // the previous sheet's picker.
    void waitClosed() {
        (void)QTest::qWaitFor([&] { return m_window.findChild<SheetRoute*>() == nullptr; }, 3000);
    }
    QWidget m_window;
};

TEST(AdhkarReadingMode, NamesRoundTripAndUnknownReadsAsTap) {
    EXPECT_EQ(adhkarReadingModeName(AdhkarReadingMode::tap), QStringLiteral("tap"));
    EXPECT_EQ(adhkarReadingModeName(AdhkarReadingMode::scroll), QStringLiteral("scroll"));
    EXPECT_EQ(adhkarReadingModeFromName("scroll"), AdhkarReadingMode::scroll);
    // The empty string stands for nothing chosen yet, and "Scroll" shows that case matters.
    for (const char* other : {"tap", "", "list", "Scroll"})
        EXPECT_EQ(adhkarReadingModeFromName(QString::fromLatin1(other)), AdhkarReadingMode::tap) << other;
}

// Three rounds in one window: a click on the card that is not current, Return on a focused card
// with no current mode, and Escape, which must give no value rather than tap.
TEST_F(AdhkarReadingModeSheetTest, AClickChoosesTheKeyboardChoosesEscapeChoosesNothing) {
    {
        testing_support::Running<std::optional<AdhkarReadingMode>> shown(
            showAdhkarReadingModeSheet(&m_window, AdhkarReadingMode::scroll));
        auto* p = picker();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->optionFor(AdhkarReadingMode::scroll)->property("current").toBool());
        EXPECT_FALSE(p->optionFor(AdhkarReadingMode::tap)->property("current").toBool());
        QWidget* tap = p->optionFor(AdhkarReadingMode::tap);
        QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
        EXPECT_EQ(shown.wait(), AdhkarReadingMode::tap);
    }
    waitClosed();
    {
        testing_support::Running<std::optional<AdhkarReadingMode>> shown(showAdhkarReadingModeSheet(&m_window));
        auto* p = picker();
        ASSERT_TRUE(p);
        // Without a current mode neither option is marked.
        EXPECT_FALSE(p->optionFor(AdhkarReadingMode::tap)->property("current").toBool());
        EXPECT_FALSE(p->optionFor(AdhkarReadingMode::scroll)->property("current").toBool());
        QWidget* scroll = p->optionFor(AdhkarReadingMode::scroll);
        scroll->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scroll, Qt::Key_Return);
        EXPECT_EQ(shown.wait(), AdhkarReadingMode::scroll);
    }
    waitClosed();
    {
        testing_support::Running<std::optional<AdhkarReadingMode>> shown(showAdhkarReadingModeSheet(&m_window));
        ASSERT_TRUE(picker());
        auto* route = m_window.findChild<SheetRoute*>();
        ASSERT_TRUE(route);
        // Sent straight to the route, so the result does not depend on which widget has the focus.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(route, &esc);
        EXPECT_EQ(shown.wait(), std::nullopt);
    }
}

TEST_F(AdhkarReadingModeSheetTest, RendersInBothThemesAndDirections) {
    // Four renders in all: two themes by two window directions, each in a fresh window.
    for (const bool dark : {false, true}) {
        for (const bool arabic : {true, false}) {
            QWidget window;
            window.resize(480, 900);
            applyAppTheme(dark ? buildAppDarkTheme(false) : lightTheme(), &window);
            window.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            window.setAutoFillBackground(true);
            window.show();
            SheetRoute* route = openAdhkarReadingModeSheet(&window, AdhkarReadingMode::tap);
            ASSERT_TRUE(route);
            (void)QTest::qWaitFor([&] { return route->progress() >= 1.0; }, 3000);
            // The opening animation has reached its end by now; the extra 50 ms lets pending
            // events and repaints run before the grab.
            QTest::qWait(50);
            auto* p = window.findChild<AdhkarReadingModePicker*>();
            ASSERT_TRUE(p);
            // The adhkar sheet reads right to left in either language.
            EXPECT_EQ(p->layoutDirection(), Qt::RightToLeft);
            kept_renders::keep(
                window.grab().toImage(), "i39",
                QStringLiteral("reading_mode_sheet_%1_%2").arg(arabic ? "ar" : "en", dark ? "dark" : "light"));
            // The route is closed and waited for while its window still exists; the window goes at
            // the end of this pass.
            route->close();
            (void)QTest::qWaitFor([&] { return window.findChild<SheetRoute*>() == nullptr; }, 3000);
        }
    }
}

}  // namespace
