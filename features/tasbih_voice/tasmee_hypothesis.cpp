/*
 * Joins the recogniser's tokens into one text and reduces it to the letters that phrases are
 * compared by, in a single pass that remembers the previous letter.
 */
#include "features/tasbih_voice/tasmee_hypothesis.h"

namespace {

bool dropped(char16_t u) {
    switch (u) {
    case 0x064E:
    case 0x064F:
    case 0x0650:
    case 0x0619:
    case 0x0687:
    case 0x06BA:
    case 0x06EA:
    case 0x06DC:
    case 0x06FE:
    case 0x0672:
        return true;
    default:
        return false;
    }
}

}  // namespace

QString recognisedSkeletonTimed(const QString& text) {
    QString out;
    out.reserve(text.size());
    char16_t previous = 0;
    bool hasPrevious = false;
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // Skipped without touching previous, so two equal letters with only such a mark between
        // them still become one.
        if (dropped(u)) continue;
        if (u == 0x06E5)
            u = 0x0648;
        else if (u == 0x06E6)
            u = 0x064A;
        // Compared after the mapping above and before alef is left out: lam, alef, lam keeps both
        // lams, while lam, lam keeps one.
        if (hasPrevious && u == previous) continue;
        previous = u;
        hasPrevious = true;
        if (u == 0x0627 || u == 0x0621) continue;
        out.append(QChar(u));
    }
    return out;
}

TasmeeHypothesis TasmeeHypothesis::fromDecode(const QVector<float>& timestamps, const QStringList& tokens) {
    const qsizetype n = std::min<qsizetype>(timestamps.size(), tokens.size());
    QString joined;
    for (qsizetype i = 0; i < n; ++i) {
        QString token = tokens[i];
        token.removeIf([](QChar c) { return c.isSpace(); });
        if (!token.isEmpty()) joined += token;
    }
    return TasmeeHypothesis{recognisedSkeletonTimed(joined)};
}
