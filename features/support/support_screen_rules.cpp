/*
 * Turns the state of a message or draft into what the chat shows, without touching a widget or
 * keeping state between calls. A waiting message is judged as failed, stalled or on its way; the
 * status text and the note below it both start from that judgement, so they agree on what a stall
 * is. The bubble keys let the list recognise a message from one rebuild to the next. The last
 * function works out which drafts remain in the composer after a send.
 */
#include "features/support/support_screen_rules.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

namespace {

// From this size on an upload is said to take a while.
constexpr qint64 kLargeUpload = 10'485'760;

// At least one attempt was made, none is running and the message has not failed. A message with 0
// attempts is merely waiting its turn.
bool stalledOutbox(const OutboxMessage& message, bool sendingNow) {
    return message.state != OutboxState::failed && !sendingNow && message.attempts >= 1;
}

}  // namespace

// Rounding down keeps 100 for a finished upload: 0.999 gives 99. The value is not clamped, so
// callers pass 0 to 1.
QString supportPercentText(double progress) {
    return QString::number(static_cast<int>(std::floor(progress * 100))) + QStringLiteral("٪");
}

// The prefixes keep sent and waiting messages apart even if their ids were equal. Id m7 with
// sequence 3 gives "m:m7:3".
QString supportBubbleKey(const SupportMessage& message) {
    return QStringLiteral("m:") + message.id + u':' + QString::number(message.seq);
}

QString supportBubbleKey(const OutboxMessage& message) { return QStringLiteral("p:") + message.clientId; }

// The order of the tests decides: failure outranks a stall, and a stall outranks plain progress. A
// failed message with progress 0.5 therefore reads as failed and never shows the 50.
std::optional<SupportOutboxStatus> supportOutboxStatus(const OutboxMessage& message, bool sendingNow,
                                                       std::optional<double> progress) {
    using Tone = SupportOutboxStatus::Tone;
    const bool failed = message.state == OutboxState::failed;
    const bool stalled = stalledOutbox(message, sendingNow);
    const std::optional<QString> progressText =
        progress ? std::optional<QString>(supportPercentText(*progress)) : std::nullopt;
    if (failed)
        return SupportOutboxStatus{QCoreApplication::translate("SupportScreenRules", "لم تُرسل · أعد المحاولة"),
                                   Tone::failed, true};
    if (stalled && !progressText)
        return SupportOutboxStatus{QCoreApplication::translate("SupportScreenRules", "توقف الإرسال · أعد الآن"),
                                   Tone::stalled, true};
    if (stalled)
        return SupportOutboxStatus{
            QCoreApplication::translate("SupportScreenRules", "توقف الرفع عند %1 · أكمل الآن").arg(*progressText),
            Tone::stalled, true};
    if (progressText)
        return SupportOutboxStatus{QCoreApplication::translate("SupportScreenRules", "يُرفع %1").arg(*progressText),
                                   Tone::muted, false};
    return std::nullopt;
}

// A known failure reason comes first. The advice about large files is withheld from a failed
// message, even when its reason is unknown.
std::optional<SupportOutboxNote> supportOutboxNote(const OutboxMessage& message, bool sendingNow) {
    const bool failed = message.state == OutboxState::failed;
    const bool stalled = stalledOutbox(message, sendingNow);
    std::optional<SupportFileKind> firstKind;
    if (!message.files.isEmpty()) firstKind = message.files.first().kind;
    const std::optional<QString> failure =
        failed ? supportFailureText(message.error.value_or(QString()), firstKind) : std::nullopt;
    bool large = false;
    // One file is enough, and it must still lack an uploadedId. A size of exactly 10'485'760
    // counts; one byte less does not.
    for (const OutboxFile& f : message.files) large = large || (!f.uploadedId && f.size >= kLargeUpload);
    if (failure) return SupportOutboxNote{*failure, true};
    if (large && !failed)
        return SupportOutboxNote{
            stalled
                ? QCoreApplication::translate("SupportScreenRules",
                                              "سيُكمل الرفع من حيث توقف حين يعود الاتصال أو تفتح هذه الصفحة.")
                : QCoreApplication::translate(
                      "SupportScreenRules", "ملف كبير: أبقِ التطبيق مفتوحًا حتى يكتمل الرفع. إن أُغلق أكمل من حيث توقف."),
            false};
    return std::nullopt;
}

// `sent` is a copy that is used up while matching, so each entry cancels one draft at most: drafts
// {a, a, b} with sent {a} leave {a, b}, in their old order.
QList<SupportDraftFile> supportDraftsLeftAfterSend(const QList<SupportDraftFile>& drafts,
                                                   QList<SupportDraftFile> sent) {
    QList<SupportDraftFile> kept;
    for (const SupportDraftFile& d : drafts) {
        // Drafts are equal when file, name, mime and kind agree; no other field is compared.
        const auto it = std::find_if(sent.begin(), sent.end(), [&](const SupportDraftFile& s) {
            return s.file == d.file && s.name == d.name && s.mime == d.mime && s.kind == d.kind;
        });
        if (it != sent.end())
            sent.erase(it);
        else
            kept << d;
    }
    return kept;
}
