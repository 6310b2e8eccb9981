/*
 * Checks when the feedback question may be asked and what it leaves behind. The rule itself is
 * tested as a pure function over a table of records. The other tests run a whole prompt on a
 * clock, delay, lifecycle and presenter that the test controls: make() builds it, start() counts
 * the use, and tick() or goodMoment() brings up the sheet. kit.onPresent then plays the user, and
 * the test reads the result from the preference keys, the collected drafts and eligibility(). The
 * user's history has to be in the preferences before start().
 */
#include "features/app_notices/feedback_prompt.h"

#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/feedback_sheet.h"
#include "features/app_notices/test_support/notice_test_kit.h"
#include "features/app_notices/update_notice.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

// The 64-bit type matters to the products below: 60 * kDayMs is 5,184,000,000, past the
// 2,147,483,647 a 32-bit int can hold.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Each case starts from a record that passes and changes at most one thing, so the expected answer
// can come only from that change.
TEST(FeedbackRules, DecideFirstMatchWins) {
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    // Sits exactly on two limits, 14 days since the first open and 10 days of use. As this record
    // is eligible, both limits are inclusive, and one day less on either side fails in the cases
    // below.
    auto settled = [&] {
        FeedbackRecord r;
        r.firstOpen = now.addMSecs(-14 * kDayMs);
        r.daysUsed = 10;
        return r;
    };
    struct Case {
        const char* what;
        std::function<void(FeedbackRecord&)> change;
        const char* installed;
        FeedbackEligibility expected;
    };
    // The build number does not count as part of the version: a record asked in "1.2.0" still
    // blocks "1.2.0+9", and " +7" has nothing left before the plus, so it is no version at all.
    // The two snooze cases fix the other edge: 59 days still wait, 60 days are enough.
    const Case cases[] = {
        {"settled", [](FeedbackRecord&) {}, "1.2.0+7", FeedbackEligibility::eligible},
        {"refused", [](FeedbackRecord& r) { r.outcome = QStringLiteral("never"); }, "1.2.0",
         FeedbackEligibility::optedOut},
        {"liked", [](FeedbackRecord& r) { r.outcome = QStringLiteral("liked"); }, "1.2.0",
         FeedbackEligibility::answered},
        {"no version", [](FeedbackRecord&) {}, " +7", FeedbackEligibility::noVersion},
        {"asked in this version", [](FeedbackRecord& r) { r.askedVersion = QStringLiteral("1.2.0"); }, "1.2.0+9",
         FeedbackEligibility::askedThisVersion},
        {"three shows", [](FeedbackRecord& r) { r.shows = 3; }, "1.2.0", FeedbackEligibility::askedEnough},
        {"13 days", [&](FeedbackRecord& r) { r.firstOpen = now.addMSecs(-13 * kDayMs); }, "1.2.0",
         FeedbackEligibility::tooSoon},
        {"no first open", [](FeedbackRecord& r) { r.firstOpen.reset(); }, "1.2.0", FeedbackEligibility::tooSoon},
        {"9 days used", [](FeedbackRecord& r) { r.daysUsed = 9; }, "1.2.0", FeedbackEligibility::tooFewDays},
        {"later 59 days ago", [&](FeedbackRecord& r) { r.snoozedAt = now.addMSecs(-59 * kDayMs); }, "1.2.0",
         FeedbackEligibility::snoozed},
        {"later 60 days ago", [&](FeedbackRecord& r) { r.snoozedAt = now.addMSecs(-60 * kDayMs); }, "1.2.0",
         FeedbackEligibility::eligible},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so that no change carries over into the next one.
        FeedbackRecord r = settled();
        c.change(r);
        EXPECT_EQ(FeedbackPrompt::decide(QString::fromLatin1(c.installed), now, r), c.expected) << c.what;
    }
}

// Holds everything a prompt is given by pointer or through a callback. A prompt must not outlive
// the fixture, which is why each test keeps its own as a local.
class FeedbackPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Whether a notice was shown in this launch is static state shared by the whole process.
        // Without these resets a sheet shown by one test would silence the prompt in the next.
        FeedbackPrompt::resetLaunchForTesting();
        UpdateNotice::resetLaunchForTesting();
        BroadcastNotice::resetLaunchForTesting();
        NoticeTestKit::whatsNew(false);
    }
    void TearDown() override { FeedbackPrompt::resetLaunchForTesting(); }

    // The callbacks capture the fixture and read its flags when they are called, so a test can
    // change quiet, othersClear or noteAvailable after the prompt is built and started.
    std::unique_ptr<FeedbackPrompt> make() {
        FeedbackPrompt::Config c;
        // Carries a build number on purpose: the tests expect "1.2.0" alone to be stored as the
        // version asked in.
        c.installedVersion = []() -> QCoro::Task<QString> { co_return QStringLiteral("1.2.0+7"); };
        c.theme = &NoticeTestKit::theme;
        c.openSupport = [this](QWidget*, QString text) -> QCoro::Task<void> {
            drafts << text;
            co_return;
        };
        c.noteAvailable = [this] { return noteAvailable; };
        c.presenter = kit.presenter();
        c.quiet = [this] { return quiet; };
        c.othersClear = [this] { return othersClear; };
        c.lifecycle = kit.lifecycle;
        c.delay = kit.delay();
        // The test beats the ticks itself.
        c.tickIntervalMs = 3600 * 1000;
        c.preferences = &prefs;
        return std::make_unique<FeedbackPrompt>(std::move(c));
    }

    // A user with the program for 20 days, used on 12 of them.
    void settledUser() {
        // 20 days and 12 uses clear the limits of 14 and 10 with room to spare, so these tests do
        // not depend on the exact edges. Call this before start(), which would otherwise record
        // the present moment as the first open.
        prefs.setInt(QStringLiteral("feedback_first_open"), kit.clock.nowMs() - 20 * kDayMs);
        prefs.setInt(QStringLiteral("feedback_days_used"), 12);
    }

    NoticeTestKit kit;
    // Declared before prefs, which takes its file path from it. Members are destroyed in reverse
    // order, so the preferences go before their directory does.
    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    QStringList drafts;
    bool quiet = true;
    bool othersClear = true;
    bool noteAvailable = true;
};

// The first start records the first open and one day of use; a return on the same date adds
// nothing, and a return on the next date adds one.
TEST_F(FeedbackPromptTest, CountsOneUseADay) {
    auto prompt = make();
    prompt->start(&kit.host);
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("feedback_first_open")), std::optional<qint64>(kit.clock.nowMs()));
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("feedback_days_used")), std::optional<qint64>(1));
    EXPECT_EQ(awaitTask(prompt->eligibility()), FeedbackEligibility::tooSoon);
    EXPECT_FALSE(prompt->watching()) << "no timer while too soon";
    kit.lifecycle->resume();
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("feedback_days_used")), std::optional<qint64>(1)) << "same day";
    // Five past midnight may be far less than 24 hours after the first use, so the second day is
    // counted by the calendar date and not by elapsed time.
    kit.clock.set(QDateTime(kit.clock.today().addDays(1), QTime(0, 5)));
    kit.lifecycle->resume();
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("feedback_days_used")), std::optional<qint64>(2))
        << "after midnight";
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("feedback_last_day")),
              std::optional<QString>(kit.clock.today().toString(Qt::ISODate)));
}

// Twenty seconds in another screen and back is a good moment; eighteen is
// not, and the shell alone never is.
TEST_F(FeedbackPromptTest, AGoodMomentIsComingBackAfterTwentySeconds) {
    settledUser();
    auto prompt = make();
    prompt->start(&kit.host);
    // Eligibility is worked out in a coroutine, so the watch may begin only after start() has
    // returned.
    ASSERT_SOON(prompt->watching());
    kit.onPresent = [](QWidget* body) {
        auto* sheet = qobject_cast<FeedbackSheet*>(body);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title()->text(), QStringLiteral("ما رأيك في التطبيق؟"));
        EXPECT_EQ(sheet->buttons().size(), 4);
    };
    // Thirty ticks of two seconds would be a minute, three times what is needed, but the host is
    // visible throughout and so none of them counts as time away.
    for (int i = 0; i < 30; ++i) prompt->tick();
    // Runs the event loop for a moment, so that a sheet wrongly on its way would have time to
    // appear before the check.
    QTest::qWait(20);
    EXPECT_TRUE(kit.presented.isEmpty()) << "on the shell the whole time";

    // Another page lies over the shell (it hides it) for a number of ticks.
    auto awayFor = [&](int ticks) {
        kit.host.hide();
        for (int i = 0; i < ticks; ++i) prompt->tick();
        // The host is shown again before the last tick, as it is this tick that finds the user
        // back. The ticks while hidden alone make up the time away: 9 give 18 seconds, 10 give 20.
        kit.host.show();
        prompt->tick();
    };
    awayFor(9);
    QTest::qWait(20);
    EXPECT_TRUE(kit.presented.isEmpty()) << "18 seconds away";
    // The same ten ticks that are enough in the foreground must do nothing while the program is
    // hidden.
    kit.lifecycle->set(Qt::ApplicationHidden);
    awayFor(10);
    QTest::qWait(20);
    EXPECT_TRUE(kit.presented.isEmpty()) << "ticks count only in the foreground";
    kit.lifecycle->set(Qt::ApplicationActive);
    awayFor(10);
    ASSERT_SOON(kit.presented.size() == 1);
    EXPECT_TRUE(FeedbackPrompt::launchShown());
    EXPECT_FALSE(prompt->watching()) << "stopped for the rest of the run";
    // The sheet may ask for more than its rule gives when its content needs the height, but not
    // for less.
    EXPECT_GE(kit.presented.at(0).size, FeedbackPrompt::sheetSize(&kit.host)) << "the rule is the least it takes";
    const auto* shown = qobject_cast<const FeedbackSheet*>(kit.presented.at(0).body.get());
    ASSERT_NE(shown, nullptr);
    // The size is a share of the host's height, so it is turned into pixels before it is compared
    // with the height the content needs at the sheet's real width, which is capped on wide hosts.
    EXPECT_GE(qRound(kit.presented.at(0).size * kit.host.height()),
              shown->contentHeightForWidth(std::min(kit.host.width(), SheetRoute::kMaxSheetWidth)))
        << "tall enough for the question and its answers";
    // Closed without an answer: later, one show in this version.
    EXPECT_EQ(prefs::readInt(prefs, QStringLiteral("feedback_shows")), std::optional<qint64>(1));
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("feedback_asked_version")),
              std::optional<QString>(QStringLiteral("1.2.0")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("feedback_outcome")));
    EXPECT_EQ(awaitTask(prompt->eligibility()), FeedbackEligibility::askedThisVersion);
}

TEST_F(FeedbackPromptTest, WaitsForQuietAndForTheOtherNotices) {
    settledUser();
    auto prompt = make();
    prompt->start(&kit.host);
    othersClear = false;
    // A refusal because of another notice must not use up the one question of this run, as the
    // last steps of this test still get it.
    EXPECT_FALSE(awaitTask(prompt->goodMoment()));
    othersClear = true;
    quiet = false;  // a recitation or a tour on screen
    int quietWaits = 0;
    // Other waits may pass through the same delay, so only those of 400 ms, the pause between two
    // quiet checks, are counted.
    kit.onWait = [&](int ms) {
        if (ms == 400) ++quietWaits;
    };
    EXPECT_FALSE(awaitTask(prompt->goodMoment()));
    // A pause follows every failed check, the last one included, so pauses and checks are equal in
    // number: 12 seconds at 400 ms each make 30.
    EXPECT_EQ(quietWaits, FeedbackPrompt::kQuietChecks) << "12 seconds of checks, then it gives up";
    EXPECT_FALSE(prefs.contains(QStringLiteral("feedback_shows")));
    quiet = true;
    EXPECT_TRUE(awaitTask(prompt->goodMoment()));
    EXPECT_FALSE(awaitTask(prompt->goodMoment())) << "once per run";
}

// Each answer and what it leaves behind.
// With no support server a note would reach no one: the sheet offers the
// other three answers only.
TEST_F(FeedbackPromptTest, WithoutASupportServerNoNoteIsOffered) {
    settledUser();
    noteAvailable = false;
    QStringList offered;
    kit.onPresent = [&](QWidget* body) {
        auto* sheet = qobject_cast<FeedbackSheet*>(body);
        ASSERT_NE(sheet, nullptr);
        for (const QAbstractButton* button : sheet->buttons()) offered << button->text();
        // The last button is "never". The texts are gathered before the click, while the sheet
        // still shows the question.
        QTest::mouseClick(sheet->buttons().last(), Qt::LeftButton);
    };
    auto prompt = make();
    prompt->start(&kit.host);
    EXPECT_TRUE(awaitTask(prompt->goodMoment()));
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("أعجبني"), QStringLiteral("لاحقًا"), QStringLiteral("لا تسألني مجددًا")}));
}

// Runs one full question per button. "Later" stores no outcome, so what blocks the next question
// is the version it was asked in, while the other three answers block it by the outcome itself.
TEST_F(FeedbackPromptTest, AnswersAreKept) {
    struct Case {
        const char* button;
        std::optional<QString> outcome;
        QStringList drafts;
        FeedbackEligibility next;
    };
    const Case cases[] = {
        {"feedbackLike", QStringLiteral("liked"), {}, FeedbackEligibility::answered},
        {"feedbackNote",
         QStringLiteral("note"),
         {QStringLiteral("ملاحظتي على التطبيق:\n")},
         FeedbackEligibility::answered},
        {"feedbackLater", std::nullopt, {}, FeedbackEligibility::askedThisVersion},
        {"feedbackNever", QStringLiteral("never"), {}, FeedbackEligibility::optedOut},
    };
    for (const Case& c : cases) {
        prefs.clear();
        drafts.clear();
        // Without this the second case would find the launch already used and goodMoment() would
        // give false.
        FeedbackPrompt::resetLaunchForTesting();
        settledUser();
        bool thanked = false;
        kit.onPresent = [&](QWidget* body) {
            auto* sheet = qobject_cast<FeedbackSheet*>(body);
            ASSERT_NE(sheet, nullptr);
            // The sheet thanks the user only if it is visible after the answer, so without this
            // line the "like" case would never reach its thanks view.
            sheet->show();
            auto* button = sheet->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr) << c.button;
            QTest::mouseClick(button, Qt::LeftButton);
            // Read while the sheet is certain to exist; the checks after the wait use only this
            // copy.
            thanked = sheet->thanked();
            if (thanked) {
                EXPECT_EQ(sheet->title()->text(), QStringLiteral("شكرًا لك"));
                ASSERT_EQ(sheet->buttons().size(), 1);
                EXPECT_EQ(sheet->buttons().at(0)->text(), QStringLiteral("حسنًا"));
            }
        };
        auto prompt = make();
        prompt->start(&kit.host);
        EXPECT_TRUE(awaitTask(prompt->goodMoment())) << c.button;
        EXPECT_EQ(prefs::readString(prefs, QStringLiteral("feedback_outcome")), c.outcome) << c.button;
        EXPECT_EQ(drafts, c.drafts) << c.button;
        EXPECT_EQ(thanked, c.outcome == std::optional<QString>(QStringLiteral("liked"))) << c.button;
        EXPECT_EQ(awaitTask(prompt->eligibility()), c.next) << c.button;
    }
}

}  // namespace
