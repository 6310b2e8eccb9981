#pragma once

#include "data/support/support_records.h"

#include <QList>
#include <QString>

#include <optional>

// What the support chat decides about the messages and drafts it shows,
// apart from how it draws them.

// Whole percents, rounded down, with the Arabic percent sign: 0.456 → "45٪".
QString supportPercentText(double progress);

// The key a bubble keeps while it shows the same message: a sent message by
// its id and sequence, a waiting one by its client id.
QString supportBubbleKey(const SupportMessage& message);
QString supportBubbleKey(const OutboxMessage& message);

// The status a waiting message shows beside its time; none shows the clock
// sign. A failed or stalled message offers to try again.
struct SupportOutboxStatus {
    enum class Tone { failed, stalled, muted };
    QString text;
    Tone tone = Tone::muted;
    bool retries = false;
};
std::optional<SupportOutboxStatus> supportOutboxStatus(const OutboxMessage& message, bool sendingNow,
                                                       std::optional<double> progress);

// The line under a waiting message: why it failed, or, while a large file
// is still to be uploaded, what becomes of it; none otherwise.
struct SupportOutboxNote {
    QString text;
    bool failure = false;
};
std::optional<SupportOutboxNote> supportOutboxNote(const OutboxMessage& message, bool sendingNow);

// The drafts still in the composer once `sent` went: each sent draft takes
// away one equal draft, so drafts added while it was sending stay.
QList<SupportDraftFile> supportDraftsLeftAfterSend(const QList<SupportDraftFile>& drafts, QList<SupportDraftFile> sent);
