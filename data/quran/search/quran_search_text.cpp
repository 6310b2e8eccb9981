/*
 * Reduces a verse to the canonical units that queries are matched against, and keeps a way back to
 * the source for highlighting. The text loses its trailing number, is split into clusters of one
 * base and its marks, and is then walked left to right, each cluster emitting zero or more units
 * by rules that look at neighbouring clusters and at the units already emitted. Two entry points
 * share this path: one records where each unit came from, the other builds the string alone. Only
 * the first kind of result can be mapped back to a source range.
 */
#include "data/quran/search/quran_search_text.h"

#include "core/text/ecma_space.h"
#include "platform/base/errors.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace quran_units;

constexpr char16_t kAlef = 0x0627, kAlefMadda = 0x0622, kAlefHamzaAbove = 0x0623, kAlefHamzaBelow = 0x0625,
                   kAlefWasla = 0x0671, kHamza = 0x0621, kWaw = 0x0648, kWawHamza = 0x0624, kYeh = 0x064A,
                   kMaksura = 0x0649, kYehBarree = 0x06D2, kYehBarreeHamza = 0x06D3, kFarsiYeh = 0x06CC,
                   kYehHamza = 0x0626, kTehMarbuta = 0x0629, kHeh = 0x0647, kTatweel = 0x0640, kLam = 0x0644,
                   kFeh = 0x0641, kBeh = 0x0628, kKaf = 0x0643, kSukun = 0x0652, kMaddah = 0x0653, kHamzaBelow = 0x0655,
                   kSmallHighRoundedZero = 0x06DF, kSmallHighYeh = 0x06E7, kSpace = 0x0020;

bool isSpace(char16_t u) {
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x0085 || u == 0x00A0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

bool isIgnorable(char16_t u) {
    return u == 0x061C || u == 0x06DD || u == 0x06DE || u == 0x06E9 || u == 0x200C || u == 0x200D || u == 0x200E ||
           u == 0x200F || u == 0x2060 || u == 0xFEFF;
}

// Shadda, sukun and maddah are left out, so a letter carrying just those still counts as having no
// vowel.
bool isVowel(char16_t u) { return (u >= 0x064B && u <= 0x0650) || u == 0x0656 || u == 0x0657 || u == 0x065E; }

std::optional<char16_t> asciiDigit(char16_t u) {
    if (u >= u'0' && u <= u'9') return u;
    if (u >= 0x0660 && u <= 0x0669) return char16_t(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9) return char16_t(u'0' + (u - 0x06F0));
    return std::nullopt;
}

// Decides what is stripped from the end of a verse, before any cluster is built.
bool isTrailingNumberUnit(char16_t u) { return isEcmaScriptSpace(QChar(u)) || asciiDigit(u).has_value(); }

// One base code unit with the marks that follow it; [start, end) is its range in the source, marks
// included.
struct Cluster {
    char16_t base = 0;
    QVarLengthArray<char16_t, 4> marks;
    int start = 0;
    int end = 0;

    bool has(char16_t m) const { return marks.contains(m); }
    bool hasHamzaMark() const { return has(kHamzaAbove) || has(kHamzaBelow); }
    bool hasVowel() const {
        for (char16_t m : marks)
            if (isVowel(m)) return true;
        return false;
    }
};

enum class Vowel { none, i, u, a };

// The order settles clusters with several marks: i wins over u, and u over a. A hamza below counts
// as i even beside a fatha, although hasVowel does not count it as a vowel.
Vowel vowelOf(const Cluster& c) {
    if (c.has(0x0650) || c.has(0x064D) || c.has(0x0656)) return Vowel::i;
    if (c.has(kHamzaBelow)) return Vowel::i;
    if (c.has(0x064F) || c.has(0x064C) || c.has(0x065E)) return Vowel::u;
    if (c.has(0x064E) || c.has(0x064B) || c.has(0x0657)) return Vowel::a;
    return Vowel::none;
}

// Works on single code units, so a surrogate pair becomes two clusters whose halves pass through
// unchanged. A mark with nothing before it becomes a base of its own, which visit later drops.
std::vector<Cluster> clusters(QStringView text, qsizetype length) {
    std::vector<Cluster> out;
    out.reserve(size_t(length));
    for (qsizetype k = 0; k < length; ++k) {
        const char16_t u = text.at(k).unicode();
        if (quran_search_text::isClusterMark(u) && !out.empty()) {
            out.back().marks.append(u);
            out.back().end = int(k + 1);
        } else {
            Cluster c;
            c.base = u;
            c.start = int(k);
            c.end = int(k + 1);
            out.push_back(std::move(c));
        }
    }
    return out;
}

// The output under construction. bareYeh runs parallel to code, and so do starts and ends when
// offsets are wanted; a rule that rewrites code.back() in place keeps the lengths equal, while one
// that adds or removes a unit must touch every list.
struct Units {
    QString code;
    QList<int> starts;
    QList<int> ends;
    QList<bool> bareYeh;
    // Where each unit stands in the source is wanted for highlighting only;
    // the search text of every verse is built without it.
    bool withOffsets = true;

    // Several units may be pushed for one cluster. They then share its source range, so a match on
    // either of them highlights the whole printed letter.
    void push(char16_t u, const Cluster& c, bool bare = false) {
        code.append(QChar(u));
        if (withOffsets) {
            starts.append(c.start);
            ends.append(c.end);
        }
        bareYeh.append(bare);
    }
    void setLastEnd(int end) {
        if (withOffsets) ends.back() = end;
    }
    bool empty() const { return code.isEmpty(); }
    // Zero for empty output, so rules can compare the last unit without checking for emptiness
    // first.
    char16_t last() const { return code.isEmpty() ? 0 : code.back().unicode(); }
};

// The canonicalisation of one text, with the word look-ups the rules need.
class Canonicaliser {
public:
    Canonicaliser(std::vector<Cluster> cs, bool withOffsets) : m_c(std::move(cs)) { m_u.withOffsets = withOffsets; }

    // Visits in ascending order because the rules read the last emitted unit. The result is moved
    // out, so an object serves for one run.
    Units run() {
        const int n = int(m_c.size());
        for (int i = 0; i < n; ++i) visit(i);
        // A space can still end the output when the source ends in an ignorable sign: in a word, a
        // space, U+06DD and a digit, the digit is stripped beforehand and the sign emits nothing,
        // leaving the space last.
        while (!m_u.empty() && m_u.last() == kSpace) {
            m_u.code.chop(1);
            if (m_u.withOffsets) {
                m_u.starts.removeLast();
                m_u.ends.removeLast();
            }
            m_u.bareYeh.removeLast();
        }
        return std::move(m_u);
    }

private:
    // Zero outside the text, which equals none of the letters tested, so rules may look behind and
    // ahead freely.
    char16_t base(int i) const { return i >= 0 && i < int(m_c.size()) ? m_c[size_t(i)].base : 0; }
    bool hasCluster(int i) const { return i >= 0 && i < int(m_c.size()); }

    // Inclusive cluster indices of the word around i. Only spaces end a word here; an ignorable
    // sign does not.
    std::pair<int, int> wordBounds(int i) const {
        int first = i, last = i;
        while (first > 0 && !isSpace(m_c[size_t(first - 1)].base)) --first;
        while (last + 1 < int(m_c.size()) && !isSpace(m_c[size_t(last + 1)].base)) ++last;
        return {first, last};
    }

    bool wordFinal(int i) const {
        if (i + 1 >= int(m_c.size())) return true;
        const char16_t next = m_c[size_t(i + 1)].base;
        return isSpace(next) || isIgnorable(next);
    }

    QString bases(int from, int to) const {
        QString s;
        s.reserve(to - from);
        for (int k = from; k < to; ++k) s.append(QChar(m_c[size_t(k)].base));
        return s;
    }

    // Picks between the two units for a hamza with no letter seat, from its own vowel and the one
    // before it. A preceding yeh, alif or vowelless waw gives kHamza at once; at the end of a word
    // only the preceding vowel counts; elsewhere i or u on either side beats a. So a fatha after a
    // kasra gives kHamza, and a fatha after a sukun gives kOpenHamza.
    char16_t hamzaUnit(int i) const {
        const Cluster& c = m_c[size_t(i)];
        const Vowel own = vowelOf(c);
        int p = i - 1;
        // Looks through one tatweel to the letter it stretches. A tatweel that opens the text is
        // kept as the previous cluster, so p stays valid.
        if (p >= 0 && m_c[size_t(p)].base == kTatweel && p > 0) --p;
        // A named empty cluster stands in at the start of the text; it must outlive the reference
        // bound to it below.
        const Cluster none;
        const Cluster& prevCluster = p >= 0 ? m_c[size_t(p)] : none;
        const char16_t prevBase = prevCluster.base;
        const Vowel prev = vowelOf(prevCluster);
        if (prevBase == kYeh || prevBase == kMaksura || prevBase == kYehBarree) return kHamza;
        if (prevBase == kAlef || prevBase == kAlefMadda) return kHamza;
        if (prevBase == kWaw && prev == Vowel::none) return kHamza;
        if (wordFinal(i)) return prev == Vowel::a ? kOpenHamza : kHamza;
        if (own == Vowel::i || prev == Vowel::i) return kHamza;
        if (own == Vowel::u || prev == Vowel::u) return kHamza;
        if (own == Vowel::a || prev == Vowel::a) return kOpenHamza;
        return kHamza;
    }

    static bool isProclitic(QChar c) {
        const char16_t u = c.unicode();
        return u == kWaw || u == kFeh || u == kBeh || u == kLam || u == kKaf || u == kAlef;
    }

    // Up to two proclitic letters (an alif counts as one) at the start of s.
    static bool procliticsOnly(QStringView s) {
        if (s.size() > 2) return false;
        for (QChar c : s)
            if (!isProclitic(c)) return false;
        return true;
    }

    // Tells whether a superscript alif belongs to a word commonly spelt without it. If so, it
    // becomes kShortAlif, which a query may omit; otherwise it becomes a full alif, which must be
    // typed. Hence الرحمن and الرحمان both find the first verse word in the tests, while الكتب
    // does not find الكتاب.
    bool defectiveOk(int i) const {
        const auto [first, last] = wordBounds(i);
        const char16_t b = m_c[size_t(i)].base;
        // Covers heh and yeh at the head of a word, as in يَٰٓأَيُّهَا, where nothing precedes the
        // yeh. Up to two proclitics may come first, and an alif with hamza above counts as one of
        // them.
        if (b == kHeh || b == kYeh) {
            QString before = bases(first, i);
            before.replace(QChar(kAlefHamzaAbove), QChar(kAlef));
            if (procliticsOnly(before)) return true;
        }
        // Brings the word to the spelling of the stems below: alif forms become a plain alif,
        // seated hamzas a bare one, and small letters and tatweel go. أولئك thus becomes اولءك; a
        // new stem must be written in that form or it will not match.
        QString word;
        for (QChar ch : bases(first, last + 1)) {
            const char16_t u = ch.unicode();
            if (u == kAlefWasla || u == kAlefHamzaAbove || u == kAlefHamzaBelow || u == kAlefMadda)
                word.append(QChar(kAlef));
            else if (u == kWawHamza || u == kYehHamza)
                word.append(QChar(kHamza));
            else if (u != kSmallWaw && u != kSmallYeh && u != kTatweel)
                word.append(ch);
        }
        static const std::array<QString, 6> stems = {
            QString::fromUtf16(u"ذلك"), QString::fromUtf16(u"لكن"),  QString::fromUtf16(u"اولءك"),
            QString::fromUtf16(u"اله"), QString::fromUtf16(u"رحمن"), QString::fromUtf16(u"سموت"),
        };
        static const QString article = QString::fromUtf16(u"ال");
        const QStringView w(word);
        // Tries zero to two proclitics, each with and without the article, and then needs only a
        // prefix match, so endings are allowed. For وبالرحمن, p = 2 passes وب, the article moves
        // at to 4, and رحمن matches there. A letter that is not a proclitic ends the search, since
        // longer prefixes contain it too.
        for (int p = 0; p <= 2 && p <= w.size(); ++p) {
            if (!procliticsOnly(w.first(p))) break;
            for (bool withArticle : {false, true}) {
                qsizetype at = p;
                if (withArticle) {
                    if (!w.mid(p).startsWith(article)) continue;
                    at += 2;
                }
                for (const QString& stem : stems)
                    if (w.mid(at).startsWith(stem)) return true;
            }
        }
        return false;
    }

    // Recognises a few words written without their final hamza because the next word begins with
    // one. The comparison is on exact bases, after an optional waw or feh.
    bool isIsqat(int i) const {
        const auto [first, last] = wordBounds(i);
        QString word = bases(first, last + 1);
        static const std::array<QString, 5> words = {
            QString::fromUtf16(u"جا"),     QString::fromUtf16(u"شا"),   QString::fromUtf16(u"السما"),
            QString::fromUtf16(u"السفها"), QString::fromUtf16(u"تلقا"),
        };
        const auto known = [&](const QString& w) { return std::find(words.begin(), words.end(), w) != words.end(); };
        if (!word.isEmpty() && (word.front() == QChar(kWaw) || word.front() == QChar(kFeh)) && known(word.mid(1)))
            word = word.mid(1);
        // last + 1 is the space, so last + 2 is the first letter of the next word when a single
        // space separates them. At the end of the text there is no such cluster and the answer is
        // no.
        if (!known(word) || !hasCluster(last + 2)) return false;
        const char16_t after = base(last + 2);
        return after == kHamza || after == kAlefHamzaAbove || after == kAlefHamzaBelow;
    }

    // Emits the units of one cluster in a fixed order: the letter, then its superscript alif, then
    // its small high letters. Spaces, digits and ignorable signs return early, so marks attached
    // to them are lost.
    void visit(int i) {
        const Cluster& c = m_c[size_t(i)];
        const char16_t b = c.base;
        if (isSpace(b)) {
            // Leading spaces and repeats emit nothing, which keeps at most one space between
            // words.
            if (!m_u.empty() && m_u.last() != kSpace) m_u.push(kSpace, c);
            return;
        }
        if (isIgnorable(b) || quran_search_text::isClusterMark(b)) return;
        if (const auto digit = asciiDigit(b)) {
            m_u.push(*digit, c);
            return;
        }
        if (!letters(i)) {
            smallHighLetters(c);
            return;
        }
        superscriptAlef(i);
        smallHighLetters(c);
    }

    // Rules for the letter units; false means: go straight to the small
    // high letters.
    bool letters(int i) {
        const Cluster& c = m_c[size_t(i)];
        const char16_t b = c.base;
        switch (b) {
        case kAlef:
            // The order of these branches matters. Maddah is not a vowel, so an alif with both
            // maddah and the rounded zero would fall into the kShortAlif branch and lose its hamza
            // if that came first.
            if (c.hasHamzaMark()) {
                m_u.push(kAlef, c);
            } else if (c.has(kMaddah) && c.has(kSmallHighRoundedZero)) {
                m_u.push(kAlef, c);
                m_u.push(kHamzaAbove, c);
            } else if ((c.has(kSukun) || c.has(kSmallHighRoundedZero)) && !c.hasVowel()) {
                m_u.push(kShortAlif, c);
            } else if (c.marks.isEmpty() && wordFinal(i) &&
                       (m_u.last() == kHamzaAbove || m_u.last() == kHamza || m_u.last() == kOpenHamza)) {
                m_u.push(kAlifAfterHamza, c);
            } else {
                m_u.push(kAlef, c);
                // The dropped hamza is restored after the alif, and both units point to the alif
                // in the source.
                if (c.marks.isEmpty() && wordFinal(i) && isIsqat(i)) m_u.push(kHamzaAbove, c);
            }
            return true;
        case kTatweel:
            if (c.hasHamzaMark()) {
                // A yeh without marks followed by a tatweel carrying hamza is one seated hamza
                // written in two parts, so the yeh already emitted is rewritten and its range
                // stretched over the tatweel.
                if (!m_u.empty() && m_u.last() == kYeh && m_u.bareYeh.back()) {
                    m_u.code.back() = QChar(kYehHamza);
                    m_u.setLastEnd(c.end);
                } else if (base(i + 1) == kAlef) {
                    m_u.push(kHamzaAbove, c);
                } else if (i > 0 && (base(i - 1) == kYeh || base(i - 1) == kYehBarree || base(i - 1) == kTatweel) &&
                           m_c[size_t(i - 1)].has(kMaddah)) {
                    m_u.push(kHamzaAbove, c);
                } else {
                    m_u.push(hamzaUnit(i), c);
                }
            } else if (!m_u.empty() && m_u.last() != kSpace) {
                m_u.setLastEnd(c.end);
            }
            return true;
        // A hamza before an alif, carrying a superscript alif, or after an alif that opens a word
        // is taken as kHamzaAbove; others go by their vowels. In جاء the alif follows a jeem, so
        // hamzaUnit decides and returns kHamza.
        case kHamza: {
            const char16_t before2 = base(i - 2);
            const bool afterInitialAlif =
                i >= 1 && base(i - 1) == kAlef &&
                (i == 1 || isSpace(before2) || before2 == kWaw || before2 == kFeh ||
                 (base(i + 1) == kLam &&
                  (before2 == kWaw || before2 == kFeh || before2 == kBeh || before2 == kLam || before2 == kKaf)));
            const char16_t next = base(i + 1);
            if (next == kAlef || next == kAlefMadda || c.has(kShortAlif) || afterInitialAlif)
                m_u.push(kHamzaAbove, c);
            else
                m_u.push(hamzaUnit(i), c);
            return true;
        }
        case kAlefMadda:
            if (c.has(kSmallHighRoundedZero)) {
                m_u.push(kAlef, c);
                m_u.push(kHamzaAbove, c);
                return true;
            }
            [[fallthrough]];
        case kAlefHamzaAbove:
        case kAlefHamzaBelow:
        case kAlefWasla:
            m_u.push(kAlef, c);
            // The superscript alif is emitted here and false is returned, because superscriptAlef
            // would otherwise add a second one.
            if (c.has(kShortAlif)) m_u.push(kShortAlif, c);
            return false;
        case kWawHamza:
            m_u.push(kWawHamza, c);
            return true;
        case kYehHamza:
        case kYehBarreeHamza:
            m_u.push(kYehHamza, c);
            return true;
        case kWaw:
            if (c.hasHamzaMark()) {
                m_u.push(kWawHamza, c);
            } else if (c.has(kShortAlif) && !c.hasVowel()) {
                m_u.push(kWawSeatedAlif, c);
                return false;
            } else {
                m_u.push(kWaw, c);
            }
            return true;
        case kYeh:
        case kMaksura:
        case kYehBarree:
        case kFarsiYeh:
            if (b != kFarsiYeh && c.hasHamzaMark() && c.has(kSukun) && base(i + 1) == kAlef) {
                m_u.push(kYeh, c);
                m_u.push(kHamzaAbove, c);
            } else if (c.hasHamzaMark()) {
                m_u.push(kYehHamza, c);
            } else {
                // Maksura, yeh barree and Farsi yeh all become yeh. The flag notes that no mark
                // was present, which the tatweel rule reads when the next cluster arrives.
                m_u.push(kYeh, c, c.marks.isEmpty());
            }
            return true;
        default:
            m_u.push(b, c);
            return true;
        }
    }

    void superscriptAlef(int i) {
        const Cluster& c = m_c[size_t(i)];
        if (!c.has(kShortAlif)) return;
        if (c.base == kMaksura) {
            // The yeh just emitted for the maksura is replaced inside a word, where it only seats
            // the alif. At the end of a word, as in يَغْشَىٰ, it stays a yeh. Testing the last
            // unit leaves a maksura with hamza untouched.
            if (m_u.last() == kYeh && !wordFinal(i)) m_u.code.back() = QChar(kMaqsuraSeatedAlif);
            return;
        }
        if (c.base == kHamza) {
            m_u.push(kShortAlif, c);
            return;
        }
        m_u.push(defectiveOk(i) ? kShortAlif : kAlef, c);
    }

    void smallHighLetters(const Cluster& c) {
        if (c.has(kSmallHighYeh)) m_u.push(kSmallYeh, c);
        if (c.has(kSmallNoon)) m_u.push(kSmallNoon, c);
    }

    std::vector<Cluster> m_c;
    Units m_u;
};

Units canonicalUnits(const QString& text, bool withOffsets) {
    // The view is a prefix of text, so cluster offsets remain valid in the full source. The
    // clusters copy what they need from it.
    const QStringView shortened = quran_search_text::withoutTrailingAyahNumber(text);
    return Canonicaliser(clusters(shortened, shortened.size()), withOffsets).run();
}

}  // namespace

namespace quran_search_text {

// Strips digits and spaces at the end only: سُورَةٞ ٣ loses its number, while a number followed by
// another word stays searchable. Text made up solely of digits and spaces becomes empty.
QStringView withoutTrailingAyahNumber(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && isTrailingNumberUnit(text.at(n - 1).unicode())) --n;
    return text.first(n);
}

// The gaps are deliberate for the rest of the code: U+06DD, U+06DE and U+06E9 are ignorable signs,
// and U+06E5 and U+06E6 form clusters of their own.
bool isClusterMark(char16_t u) {
    return (u >= 0x0610 && u <= 0x061A) || (u >= 0x064B && u <= 0x065F) || u == 0x0670 ||
           (u >= 0x06D6 && u <= 0x06DC) || (u >= 0x06DF && u <= 0x06E4) || u == 0x06E7 || u == 0x06E8 ||
           (u >= 0x06EA && u <= 0x06ED) || (u >= 0x0898 && u <= 0x089F) || (u >= 0x08CA && u <= 0x08E1) ||
           (u >= 0x08E3 && u <= 0x08FF) || (u >= 0x0300 && u <= 0x036F) || (u >= 0xFE20 && u <= 0xFE2F);
}

}  // namespace quran_search_text

QuranSearchText QuranSearchText::of(const QString& text) {
    Units units = canonicalUnits(text, true);
    QuranSearchText out;
    out.source = text;
    out.canonical = std::move(units.code);
    out.starts = std::move(units.starts);
    out.ends = std::move(units.ends);
    return out;
}

QString QuranSearchText::canonicalOf(const QString& text) { return canonicalUnits(text, false).code; }

// Maps a canonical range [start, end) to source positions. It must hold at least one unit, since
// the end is read from unit end - 1. A result of canonicalOf has no offsets and cannot be used for
// this.
std::pair<int, int> QuranSearchText::textRange(int start, int end) const {
    if (!starts || !ends) throw StateError(QStringLiteral("QuranSearchText built without offsets"));
    const int from = starts->at(start);
    int to = ends->at(end - 1);
    // Takes in marks, small letters and tatweel that trail the last matched letter, so a highlight
    // does not cut a printed word just before them.
    while (to < source.size()) {
        const char16_t u = source.at(to).unicode();
        if (!quran_search_text::isClusterMark(u) && u != kSmallWaw && u != kSmallYeh && u != kTatweel) break;
        ++to;
    }
    return {from, to};
}
