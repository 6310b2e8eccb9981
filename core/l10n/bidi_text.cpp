/*
 * Adds invisible Unicode isolate marks around text so that mixed Arabic and Latin writing keeps
 * its order.
 */
#include "core/l10n/bidi_text.h"

namespace {

constexpr char16_t kRli = 0x2067;
constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;

}  // namespace

QString rtlSentence(const QString& text) {
    bool leftToRightFirst = false, found = false, arabic = false;
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        // A text that opens with an isolate has its direction set already.
        if (!found && (d == QChar::DirRLI || d == QChar::DirLRI || d == QChar::DirFSI)) return text;
        // Digits, spaces and signs are passed over; the first strong letter decides the direction.
        if (!found && (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)) {
            found = true;
            leftToRightFirst = d == QChar::DirL;
        }
        if (d == QChar::DirR || d == QChar::DirAL) arabic = true;
        // Nothing further can change the answer: the first strong letter is known and one
        // right-to-left letter is enough.
        if (found && arabic) break;
    }
    if (!leftToRightFirst || !arabic) return text;
    return QChar(kRli) + text + QChar(kPdi);
}

QString isolated(const QString& piece) {
    if (piece.isEmpty()) return piece;
    return QChar(kFsi) + piece + QChar(kPdi);
}
