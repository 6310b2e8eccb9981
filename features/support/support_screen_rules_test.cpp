/*
 * Pins the chat's display rules with plain records, needing no window, network or store. Two
 * helpers build waiting messages and files, and each test varies the one or two values its rule
 * depends on: attempts, state, progress, size or whether the file is uploaded. The exact Arabic
 * texts are compared in places, so rewording a status or a failure reason means changing them here
 * too. Size cases sit on both sides of the large-file limit.
 */
#include "features/support/support_screen_rules.h"

#include <gtest/gtest.h>

namespace {

// The client id is fixed, so the expected bubble key is "p:c1". No files are attached; tests about
// notes add their own.
OutboxMessage waiting(int attempts, OutboxState state = OutboxState::waiting) {
    OutboxMessage m;
    m.clientId = QStringLiteral("c1");
    m.attempts = attempts;
    m.state = state;
    return m;
}

// Setting uploadedId is what marks a file as done; the value "u1" itself does not matter to the
// rules.
OutboxFile fileOf(qint64 size, bool uploaded = false) {
    OutboxFile f;
    f.size = size;
    f.kind = SupportFileKind::video;
    if (uploaded) f.uploadedId = QStringLiteral("u1");
    return f;
}

TEST(SupportScreenRules, PercentsRoundDown) {
    EXPECT_EQ(supportPercentText(0), QStringLiteral("0٪"));
    EXPECT_EQ(supportPercentText(0.456), QStringLiteral("45٪"));
    EXPECT_EQ(supportPercentText(0.999), QStringLiteral("99٪"));
    EXPECT_EQ(supportPercentText(1), QStringLiteral("100٪"));
}

// Both overloads are checked: the sent key carries id and sequence, the waiting one the client id
// alone.
TEST(SupportScreenRules, BubbleKeysTellSentFromWaiting) {
    SupportMessage sent;
    sent.id = QStringLiteral("m7");
    sent.seq = 3;
    EXPECT_EQ(supportBubbleKey(sent), QStringLiteral("m:m7:3"));
    EXPECT_EQ(supportBubbleKey(waiting(0)), QStringLiteral("p:c1"));
}

TEST(SupportScreenRules, AWaitingMessageShowsTheClockUntilItStallsOrUploads) {
    EXPECT_FALSE(supportOutboxStatus(waiting(0), false, std::nullopt));
    // Being sent now is not a stall, whatever the attempts.
    EXPECT_FALSE(supportOutboxStatus(waiting(2), true, std::nullopt));

    // Progress without a stall gives the muted text, which offers no retry because nothing needs
    // restarting.
    const auto uploading = supportOutboxStatus(waiting(0), true, 0.25);
    ASSERT_TRUE(uploading);
    EXPECT_EQ(uploading->text, QStringLiteral("يُرفع 25٪"));
    EXPECT_EQ(uploading->tone, SupportOutboxStatus::Tone::muted);
    EXPECT_FALSE(uploading->retries);

    const auto stalled = supportOutboxStatus(waiting(1), false, std::nullopt);
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->text, QStringLiteral("توقف الإرسال · أعد الآن"));
    EXPECT_EQ(stalled->tone, SupportOutboxStatus::Tone::stalled);
    EXPECT_TRUE(stalled->retries);

    // Same stall as above but with progress known: the text names the point reached, 0.5 as 50,
    // and still offers to go on.
    const auto stalledUpload = supportOutboxStatus(waiting(1), false, 0.5);
    ASSERT_TRUE(stalledUpload);
    EXPECT_EQ(stalledUpload->text, QStringLiteral("توقف الرفع عند 50٪ · أكمل الآن"));
    EXPECT_TRUE(stalledUpload->retries);

    // Progress and three attempts are present on purpose, to show that failure wins over both.
    const auto failed = supportOutboxStatus(waiting(3, OutboxState::failed), false, 0.5);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, QStringLiteral("لم تُرسل · أعد المحاولة"));
    EXPECT_EQ(failed->tone, SupportOutboxStatus::Tone::failed);
    EXPECT_TRUE(failed->retries);
}

TEST(SupportScreenRules, OnlyLargeUploadsStillToGoGetANote) {
    OutboxMessage small = waiting(0);
    // One byte below the limit: no note, although the file is still to be sent.
    small.files << fileOf(10'485'759);
    EXPECT_FALSE(supportOutboxNote(small, true));

    // Nearly twice the limit, yet without a note because it is already uploaded.
    OutboxMessage uploaded = waiting(0);
    uploaded.files << fileOf(20'000'000, true);
    EXPECT_FALSE(supportOutboxNote(uploaded, true));

    OutboxMessage large = waiting(0);
    large.files << fileOf(10'485'760);
    const auto sending = supportOutboxNote(large, true);
    ASSERT_TRUE(sending);
    EXPECT_FALSE(sending->failure);
    EXPECT_TRUE(sending->text.startsWith(QStringLiteral("ملف كبير")));

    // The same file after one attempt with nothing running is a stall, so the note changes from
    // keeping the app open to resuming later.
    large.attempts = 1;
    const auto stalled = supportOutboxNote(large, false);
    ASSERT_TRUE(stalled);
    EXPECT_TRUE(stalled->text.startsWith(QStringLiteral("سيُكمل الرفع")));
}

TEST(SupportScreenRules, AFailedMessageNotesWhyWhenTheReasonIsKnown) {
    OutboxMessage failed = waiting(2, OutboxState::failed);
    // The file is over the limit, so the checks below would catch large-file advice leaking into a
    // failed message.
    failed.files << fileOf(20'000'000);
    failed.error = QStringLiteral("file missing");
    const auto note = supportOutboxNote(failed, false);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->failure);
    EXPECT_EQ(note->text, QStringLiteral("لم يعد الملف موجودًا على الجهاز. احذف الرسالة وأرفقه من جديد."));

    // An unknown reason says nothing, and a failed large upload gets no
    // advice either.
    failed.error = QStringLiteral("something else");
    EXPECT_FALSE(supportOutboxNote(failed, false));
    // A missing error behaves like an unknown one: no note.
    failed.error.reset();
    EXPECT_FALSE(supportOutboxNote(failed, false));
}

TEST(SupportScreenRules, SendingTakesAwayOnlyWhatWent) {
    const SupportDraftFile a{QStringLiteral("/a"), QStringLiteral("a.png"), QStringLiteral("image/png"),
                             SupportFileKind::image, false};
    const SupportDraftFile b{QStringLiteral("/b"), QStringLiteral("b.pdf"), QStringLiteral("application/pdf"),
                             SupportFileKind::file, false};
    // Two equal drafts, one of them sent: one stays.
    const QList<SupportDraftFile> left = supportDraftsLeftAfterSend({a, a, b}, {a});
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].file, a.file);
    EXPECT_EQ(left[1].file, b.file);
    // The order in which the drafts were sent plays no part in the matching.
    EXPECT_TRUE(supportDraftsLeftAfterSend({a, b}, {b, a}).isEmpty());
    // A sent draft with no equal in the composer removes nothing.
    EXPECT_EQ(supportDraftsLeftAfterSend({b}, {a}).size(), 1);
}

}  // namespace
