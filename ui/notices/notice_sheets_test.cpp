/*
 * Tests the count of open notice sheets, the wait for a clear screen, the check for a quiet page
 * and the sheet sizes. One-shots play the sheets: a sheet is open until its one-shot settles.
 * HeldDelays replaces the timer where a test must decide when the time runs out, and settle() lets
 * queued events run between steps. The fixture resets the launch state before and after its tests,
 * because that state is shared by the whole process and would otherwise carry over.
 */
#include "ui/notices/notice_sheets.h"

#include "ui/widgets/overlay_host.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using testing_support::Running;

// Delays that end only when the test lets them, so a wait's length is
// what the code asked for rather than what the machine took.
class HeldDelays {
public:
    // A delay still held when the test ends is let go, so its wait (and the
    // timeout task awaiting it) finishes instead of staying suspended.
    ~HeldDelays() { releaseAll(); }
    // The returned function captures this object, so it must not be called once the object is
    // gone.
    NoticeDelay delay() {
        return [this](int ms) { return hold(this, ms); };
    }
    QList<int> asked() const { return m_asked; }
    void releaseAll() {
        // The list is emptied before a gate settles, because a coroutine resumed by it may ask for
        // a new delay and append to m_gates during the loop.
        auto gates = std::exchange(m_gates, {});
        for (auto& g : gates) g->settle(true);
    }

private:
    // A QCoro task runs at once up to its first suspension, so the length and the gate are
    // recorded by the time the call returns. The frame and the list share the gate, which lets
    // releaseAll drop its reference while the coroutine is still finishing.
    static QCoro::Task<void> hold(HeldDelays* self, int ms) {
        auto gate = std::make_shared<OneShot<bool>>();
        self->m_asked << ms;
        self->m_gates << gate;
        co_await gate->wait();
    }
    QList<int> m_asked;
    QList<std::shared_ptr<OneShot<bool>>> m_gates;
};

void settle() { QCoreApplication::processEvents(); }

class NoticeSheetsTest : public ::testing::Test {
protected:
    void SetUp() override { NoticeLaunch::resetForTesting(); }
    void TearDown() override { NoticeLaunch::resetForTesting(); }
};

QCoro::Task<int> failing() {
    // hold raises the count before it calls the action, so even a presenter that fails at once
    // sees itself counted.
    EXPECT_EQ(NoticeSheets::openCount().value(), 1);
    throw std::runtime_error("presenter failed");
    // Never reached, but it makes the function a coroutine, so the exception is kept in the task
    // and rethrown where the task is awaited.
    co_return 0;
}

QCoro::Task<int> answering(OneShot<bool>* release) {
    co_await release->wait();
    co_return 7;
}

TEST_F(NoticeSheetsTest, HoldCountsTheSheetWhileItIsOpenAndAlsoAfterAFailure) {
    OneShot<bool> release;
    Running<int> held(NoticeSheets::hold<int>([&release] { return answering(&release); }));
    EXPECT_EQ(NoticeSheets::openCount().value(), 1);
    release.settle(true);
    EXPECT_EQ(held.wait(), 7);
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);

    // The exception has to come out of hold unchanged, with the count taken back from 1 to 0 on
    // the way.
    EXPECT_THROW(testing_support::awaitTask(NoticeSheets::hold<int>([] { return failing(); })), std::runtime_error);
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);
}

TEST_F(NoticeSheetsTest, WhenClearWaitsFiveSecondsForAGateThatNeverSettles) {
    HeldDelays delays;
    Running<void> clear(NoticeSheets::whenClear(delays.delay()));
    settle();
    EXPECT_FALSE(clear.done());
    // One entry of 5000 shows that the limit was asked for exactly once; releasing it then plays
    // the timeout, and with no sheet open the wait can end.
    EXPECT_EQ(delays.asked(), QList<int>{NoticeSheets::kGateWaitMs});
    delays.releaseAll();
    clear.wait();
}

TEST_F(NoticeSheetsTest, WhenClearEndsWhenTheGateSettlesAndEverySheetHasClosed) {
    HeldDelays delays;
    OneShot<bool> first;
    Running<int> sheetOne(NoticeSheets::hold<int>([&first] { return answering(&first); }));
    Running<void> clear(NoticeSheets::whenClear(delays.delay()));
    settle();
    EXPECT_FALSE(clear.done());
    // Settling the outcome removes the first obstacle only; the count is still 1, so whenClear
    // goes on to its loop.
    NoticeLaunch::instance().whatsNewOutcome.settle(true);  // no need for the 5 seconds
    settle();
    EXPECT_FALSE(clear.done()) << "a sheet is still open";

    // Another notice opens its sheet in the moment the first closes.
    OneShot<bool> second;
    std::optional<Running<int>> sheetTwo;
    // The first zero opens the second sheet, and the check of sheetTwo keeps a later zero from
    // opening a third. The count goes 1, 0, 1, so a whenClear woken by the zero must look again
    // instead of finishing.
    Subscription opener = NoticeSheets::openCount().subscribe([&](int count) {
        if (count == 0 && !sheetTwo)
            sheetTwo.emplace(NoticeSheets::hold<int>([&second] { return answering(&second); }));
    });
    first.settle(true);
    sheetOne.wait();
    settle();
    EXPECT_FALSE(clear.done()) << "the second sheet is open";
    opener.cancel();
    second.settle(true);
    sheetTwo->wait();
    clear.wait();
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);
}

// Uses no fixture, since noticeScreenQuiet reads only widgets and the application's state, not the
// launch's.
TEST(NoticeScreenQuiet, OnlyTheTopPageOfAShownWindowIsQuiet) {
    QWidget window;
    window.resize(400, 300);
    auto* stack = new QStackedWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(stack);
    auto* shell = new QLabel(QStringLiteral("shell"));
    auto* reader = new QLabel(QStringLiteral("reader"));
    stack->addWidget(shell);
    stack->addWidget(reader);
    OverlayHost::attach(&window);
    const auto yes = [] { return true; };

    EXPECT_FALSE(noticeScreenQuiet(shell, yes)) << "window not shown";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(noticeScreenQuiet(shell, yes));
    EXPECT_FALSE(noticeScreenQuiet(shell, [] { return false; })) << "the notice's own condition";
    EXPECT_FALSE(noticeScreenQuiet(nullptr, yes));

    stack->setCurrentWidget(reader);
    EXPECT_FALSE(noticeScreenQuiet(shell, yes)) << "another page on top";
    stack->setCurrentWidget(shell);
    EXPECT_TRUE(noticeScreenQuiet(shell, yes)) << "back on the shell";

    SheetRoute* sheet = openAdaptiveSheet(shell, 0.5, AdaptiveSheetOptions{.builder = [](QWidget*) -> QWidget* {
                                              return new QLabel(QStringLiteral("sheet"));
                                          }});
    EXPECT_FALSE(noticeScreenQuiet(shell, yes)) << "a sheet over the page";
    sheet->close();
    // Polled for up to 5 seconds, because the sheet's entry may stay mounted for a while after
    // close().
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeScreenQuiet(shell, yes); }, 5000)) << "closed";

    window.showMinimized();
    (void)QTest::qWaitFor([&] { return window.isMinimized(); }, 2000);
    EXPECT_FALSE(noticeScreenQuiet(shell, yes)) << "minimised";
    window.showNormal();
    window.hide();
    EXPECT_FALSE(noticeScreenQuiet(shell, yes)) << "hidden";
}

TEST(NoticeSheetOptions, SizesOfADismissibleSheet) {
    const AdaptiveSheetOptions large = noticeSheetOptions({}, 0.9);
    EXPECT_DOUBLE_EQ(large.maxSize, 0.9);
    EXPECT_DOUBLE_EQ(large.minSize, 0.5);
    EXPECT_FALSE(large.snapSizes.has_value());
    // Below 0.5 the smallest size follows the largest, so the sheet has a single size.
    const AdaptiveSheetOptions small = noticeSheetOptions({}, 0.4);
    EXPECT_DOUBLE_EQ(small.maxSize, 0.4);
    EXPECT_DOUBLE_EQ(small.minSize, 0.4);
}

// At the program's end nothing settles the gate, ends the five seconds or
// closes the sheet: the waits end there (as cancelled, having no value),
// rather than leaving the sheet's task and the clear wait suspended.
TEST_F(NoticeSheetsTest, TheProgramsEndEndsTheGateTheDelayAndAnOpenSheetsWait) {
    OneShot<bool> never;
    Running<int> sheet(NoticeSheets::hold<int>([&never] { return answering(&never); }));
    // Held up twice over, by an outcome that is not settled and by a count of 1, with the real
    // delay running.
    Running<void> clear(NoticeSheets::whenClear(realNoticeDelay()));
    settle();
    ASSERT_FALSE(clear.done());
    Teardown::run({});
    ASSERT_TRUE(sheet.done());
    // The task has already ended, so a wait of 0 is enough to fetch its exception.
    EXPECT_THROW(sheet.wait(0), WaitCancelled);
    // The cancellation passes through hold's catch block like any other failure, which brings the
    // count back to 0.
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);
    ASSERT_TRUE(clear.done()) << "the clear wait outlived the end";
    // Ended either way: cleared, or cancelled on the sheet it still saw.
    try {
        clear.wait(0);
    } catch (const WaitCancelled&) {}
}

}  // namespace
