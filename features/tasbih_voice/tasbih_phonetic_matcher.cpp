/*
 * Counts a phrase in recognised text by sliding a window over the consonants and comparing it with
 * the phrase's key by edit distance. The constructor fixes key and tolerance; accept() walks on
 * from the cursor, matchAt() tries window widths and tasbihWithinEdits() judges each one. The
 * cursor outlives a call, so successive texts must extend the same utterance, and reset() belongs
 * between utterances.
 */
#include "features/tasbih_voice/tasbih_phonetic_matcher.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// One piece of a phrase key and a verse its written form occurs in.
struct Frag {
    const char* letters;
    // For the reader only; join() uses just the letters.
    const char* reference;
};

QString join(std::initializer_list<Frag> frags) {
    QString key;
    for (const Frag& f : frags) key += QString::fromUtf8(f.letters);
    return key;
}

}  // namespace

const QHash<QString, QString>& tasbihPhoneticKeyById() {
    static const QHash<QString, QString> keys = [] {
        const Frag subhan{"سبحن", "17:1"};
        const Frag allah{"له", "1:1"};
        const Frag la{"ل", "2:2"};
        QHash<QString, QString> k;
        k.insert(QStringLiteral("subhan_allah"), join({subhan, allah}));
        k.insert(QStringLiteral("alhamdulillah"), join({{"لحمد", "1:2"}, allah}));
        k.insert(QStringLiteral("la_ilaha_illa_allah"), join({la, allah, la, allah}));
        k.insert(QStringLiteral("allahu_akbar"), join({allah, {"كبر", "2:217"}}));
        k.insert(QStringLiteral("astaghfirullah"), join({{"ستغفر", "12:97"}, allah}));
        k.insert(QStringLiteral("la_hawla_wa_la_quwwata"), QStringLiteral("لحولولقوتلبله"));
        k.insert(QStringLiteral("salat_ala_muhammad"),
                 join({{"لهم", "2:11"}, {"صلو", "33:56"}, {"علي", "4:72"}, {"محمدن", "3:144"}}));
        k.insert(QStringLiteral("subhan_allah_wabihamdihi"), join({subhan, allah, {"بحمد", "15:98"}}));
        return k;
    }();
    return keys;
}

// Edit distance with two rows: previous[j] holds the edits between the candidate's letters so far
// and the key's first j.
bool tasbihWithinEdits(QStringView candidate, QStringView key, int t) {
    const qsizetype m = candidate.size();
    const qsizetype n = key.size();
    if (std::abs(m - n) > t) return false;
    std::vector<int> previous(n + 1), current(n + 1);
    for (qsizetype j = 0; j <= n; ++j) previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= m; ++i) {
        current[0] = static_cast<int>(i);
        int smallest = current[0];
        for (qsizetype j = 1; j <= n; ++j) {
            const int substitution = previous[j - 1] + (candidate[i - 1] == key[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            smallest = std::min(smallest, current[j]);
        }
        // Later rows cannot fall below this row's minimum, so the answer is already no.
        if (smallest > t) return false;
        std::swap(previous, current);
    }
    return previous[n] <= t;
}

TasbihPhoneticMatcher::TasbihPhoneticMatcher(const QString& phraseId)
    : m_key(tasbihPhoneticKeyById().value(phraseId)),
      m_tolerance(std::clamp(static_cast<int>(m_key.size() / 10), 1, 2)) {}

qsizetype TasbihPhoneticMatcher::matchAt(const QString& skeleton, qsizetype start) const {
    const qsizetype length = m_key.size();
    const qsizetype shortest = std::max<qsizetype>(length - m_tolerance, 1);
    const qsizetype longest = std::min<qsizetype>(skeleton.size() - start, length + m_tolerance);
    // Narrow windows first, so a match takes as few letters as possible from the next phrase.
    for (qsizetype w = shortest; w <= longest; ++w) {
        if (tasbihWithinEdits(QStringView(skeleton).mid(start, w), m_key, m_tolerance)) return start + w;
    }
    return -1;
}

int TasbihPhoneticMatcher::accept(const QString& skeleton) {
    const qsizetype length = m_key.size();
    const qsizetype n = skeleton.size();
    // With an edit allowed, so short a key would match almost anything.
    if (length < 3) return 0;
    if (n < length - m_tolerance) return 0;
    int count = 0;
    qsizetype i = m_cursor;
    while (i <= n - length + m_tolerance) {
        const qsizetype end = matchAt(skeleton, i);
        if (end < 0) {
            ++i;
            continue;
        }
        ++count;
        i = end;
        // Moves only on a match, so letters of an unfinished phrase are scanned again when a
        // longer partial completes them.
        m_cursor = end;
    }
    return count;
}
