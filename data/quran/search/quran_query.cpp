#include "data/quran/search/quran_query.h"

#include "core/text/arabic_search_normalizer.h"
#include "data/quran/search/quran_search_text.h"
#include "data/quran/search/quran_written_forms.h"
#include "platform/base/errors.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QList>

namespace {

using namespace quran_units;

bool isSkippable(char16_t u) { return isSkippableQuranUnit(u); }

// Every unit written as an escape, so no typed letter can act as syntax.
void appendEscaped(QString& out, char16_t u) {
    if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) {
        out.append(QChar(u));
        return;
    }
    out.append(QStringLiteral("\\x{%1}").arg(uint(u), 0, 16));
}

QString classOf(std::initializer_list<char16_t> members) {
    QString out = QStringLiteral("[");
    for (char16_t m : members) appendEscaped(out, m);
    out.append(u']');
    return out;
}

const QString& skippables() {
    static const QString s = classOf({kShortAlif, kSmallWaw, kSmallYeh, kSmallNoon, kHamzaAbove}) + u'*';
    return s;
}

bool isAlifForm(char32_t c) { return c == 0x0627 || c == 0x0623 || c == 0x0625 || c == 0x0671 || c == 0x0622; }
bool isYehForm(char32_t c) { return c == 0x064A || c == 0x0649 || c == 0x06D2 || c == 0x06CC; }

// The prophet's name is written with a final hamza by this reading.
bool yehTakesHamza(const QList<uint>& word, qsizetype k) {
    const char32_t c = word.at(k);
    return (c == 0x064A || c == 0x0649) && k >= 2 && word.at(k - 2) == 0x0646 && word.at(k - 1) == 0x0628;
}

// The pattern of the letter at position k of a word's code points.
QString letterPattern(const QList<uint>& word, qsizetype k) {
    const char32_t c = word.at(k);
    if (isAlifForm(c))
        return classOf(
            {0x0627, kShortAlif, kHamzaAbove, kOpenHamza, kWawSeatedAlif, kMaqsuraSeatedAlif, kAlifAfterHamza});
    if (c == 0x0621) return classOf({0x0621, 0x0624, 0x0626, kHamzaAbove, kOpenHamza});
    if (c == 0x0624 || c == 0x0626 || c == 0x06D3) return classOf({0x0624, 0x0626, 0x0621, kHamzaAbove});
    if (c == 0x0648) return classOf({0x0648, kSmallWaw, kWawSeatedAlif});
    if (isYehForm(c))
        return yehTakesHamza(word, k) ? classOf({0x064A, kSmallYeh, kAlifAfterHamza, 0x0626})
                                      : classOf({0x064A, kSmallYeh, kAlifAfterHamza});
    if (c == 0x0646) return classOf({0x0646, kSmallNoon});
    // A teh marbuta is the text's teh marbuta or, at the end of a word, the
    // open teh some words of the text are written with. A heh is a heh, or
    // loosely a teh marbuta: an everyday spelling, never a whole word.
    if (c == 0x0629)
        return QStringLiteral("(?:\\x{629}|\\x{62a}(?=") + skippables() + QStringLiteral("(?:\\x{20}|\\z)))");
    if (c == 0x0647) return QStringLiteral("(?:\\x{647}|(\\x{629}))");
    QString out;
    const QString units = QString::fromUcs4(&c, 1);
    for (QChar u : units) appendEscaped(out, u.unicode());
    return units.size() > 1 ? QStringLiteral("(?:") + out + u')' : out;
}

// The index letter a typed letter is looked up by: one that every unit its
// pattern accepts is filed under. Nothing for a letter of more than one
// code unit and for the prophet's name's yeh, which also takes a hamza.
std::optional<char16_t> indexLetter(const QList<uint>& word, qsizetype k) {
    const uint c = word.at(k);
    if (c > 0xFFFF) return std::nullopt;
    if (isAlifForm(c)) return char16_t(0x0627);
    if (c == 0x0621 || c == 0x0624 || c == 0x0626 || c == 0x06D3) return char16_t(0x0621);
    if (isYehForm(c)) return yehTakesHamza(word, k) ? std::nullopt : std::optional<char16_t>(0x064A);
    if (c == 0x0629) return char16_t(0x062A);
    return char16_t(c);
}

// The second lam of a doubled-lam spelling ("الليل" for the text's "اليل"),
// which the text may not write.
std::optional<qsizetype> optionalLamAt(const QList<uint>& w);

// A final doubled yeh, whose last yeh the text may not write.
bool hasOptionalFinalYeh(const QList<uint>& w) {
    return w.size() >= 3 && w.at(w.size() - 1) == U'ي' && w.at(w.size() - 2) == U'ي';
}

QStringList requiredRunsOf(const QString& cleaned) {
    QStringList runs;
    for (const QString& word : cleaned.split(QChar(u' '), Qt::SkipEmptyParts)) {
        const QList<uint> letters = word.toUcs4();
        const std::optional<qsizetype> lam = optionalLamAt(letters);
        const bool yehOptional = hasOptionalFinalYeh(letters);
        QString run;
        for (qsizetype k = 0; k <= letters.size(); ++k) {
            const bool optional = lam == k || (yehOptional && k == letters.size() - 1);
            const std::optional<char16_t> unit =
                k < letters.size() && !optional ? indexLetter(letters, k) : std::nullopt;
            if (unit) {
                run.append(QChar(*unit));
            } else if (!run.isEmpty()) {
                runs.append(run);
                run.clear();
            }
        }
    }
    return runs;
}

std::optional<qsizetype> optionalLamAt(const QList<uint>& w) {
    auto in = [](char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; };
    const qsizetype g = !w.isEmpty() && in(w[0], U"وفبك") ? 1 : 0;
    if (w.size() < g + 4) return std::nullopt;
    if (w[g] != U'ا' || w[g + 1] != U'ل' || w[g + 2] != U'ل' || !in(w[g + 3], U"ايىذت")) return std::nullopt;
    return g + 2;
}

// A prefix the whole-word test accepts: up to two proclitic letters and an
// optional article.
bool isProcliticPrefix(QStringView prefix, bool kafAllowed) {
    const auto letters = [kafAllowed](QStringView s) {
        if (s.size() > 2) return false;
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u != 0x0648 && u != 0x0641 && u != 0x0628 && u != 0x0644 && !(kafAllowed && u == 0x0643)) return false;
        }
        return true;
    };
    if (letters(prefix)) return true;
    return prefix.endsWith(QStringView(u"ال")) && letters(prefix.chopped(2));
}

}  // namespace

struct QuranPattern::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    // Letters the interpreter has run through so far; see find().
    qsizetype interpreted = 0;
    bool jitTried = false;
    ~Compiled() {
        if (match) pcre2_match_data_free(match);
        if (code) pcre2_code_free(code);
    }
};

QuranPattern::QuranPattern(const QString& pattern) : m_text(pattern), m_compiled(std::make_unique<Compiled>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), 0,
                                     &error, &offset, nullptr);
    if (!m_compiled->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, 256);
        throw StateError(QStringLiteral("Quran search pattern does not compile at %1: %2")
                             .arg(offset)
                             .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(message))));
    }
    m_compiled->match = pcre2_match_data_create_from_pattern(m_compiled->code, nullptr);
}

QuranPattern::~QuranPattern() = default;

std::optional<QuranPattern::Match> QuranPattern::find(QStringView text, qsizetype from) const {
    if (from > text.size()) return std::nullopt;
    // Compiling to machine code costs as much as interpreting some
    // thousands of letters, and most single words meet only a few dozen
    // short words through the index: a pattern is compiled only once it
    // has run through that much text. Without JIT the interpreter gives the
    // same matches, only slower.
    constexpr qsizetype kInterpretedLetters = 1500;
    if (!m_compiled->jitTried) {
        m_compiled->interpreted += text.size() - from;
        if (m_compiled->interpreted > kInterpretedLetters) {
            m_compiled->jitTried = true;
            pcre2_jit_compile(m_compiled->code, PCRE2_JIT_COMPLETE);
        }
    }
    static const char16_t nothing[1] = {0};
    const char16_t* subject = text.isEmpty() ? nothing : text.utf16();
    const int rc = pcre2_match(m_compiled->code, reinterpret_cast<PCRE2_SPTR>(subject), PCRE2_SIZE(text.size()),
                               PCRE2_SIZE(from), 0, m_compiled->match, nullptr);
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_compiled->match);
    Match m{qsizetype(ov[0]), qsizetype(ov[1]), false};
    for (int group = 1; group < rc && !m.loose; ++group) m.loose = ov[2 * group] != PCRE2_UNSET;
    return m;
}

QString toString(QuranMatchShape shape) {
    return shape == QuranMatchShape::wholeWord ? QStringLiteral("QuranMatchShape.wholeWord")
                                               : QStringLiteral("QuranMatchShape.partial");
}

QString cleanQuranQuery(const QString& raw) {
    QString kept;
    kept.reserve(raw.size());
    for (QChar c : raw) {
        if (isQuranWordMark(c.unicode())) continue;
        kept.append(c.unicode() == 0x00A0 ? QChar(u' ') : c);
    }
    QString out = collapseWhiteSpace(kept);
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(char16_t(u'0' + (u - 0x0660)));
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(char16_t(u'0' + (u - 0x06F0)));
    }
    return out;
}

QuranIndexLetters quranIndexLettersOf(char16_t unit) {
    switch (unit) {
    case kShortAlif:
    case kMaqsuraSeatedAlif:
        return {0x0627};
    case kHamzaAbove:
    case kOpenHamza:
        return {0x0627, 0x0621};
    case kWawSeatedAlif:
        return {0x0627, 0x0648};
    case kAlifAfterHamza:
        return {0x0627, 0x064A};
    case kSmallWaw:
        return {0x0648};
    case kSmallYeh:
        return {0x064A};
    case kSmallNoon:
        return {0x0646};
    case 0x0624:
    case 0x0626:
        return {0x0621};
    case 0x0629:
        return {0x0647, 0x062A};
    default:
        return {unit};
    }
}

bool isSkippableQuranUnit(char16_t u) {
    return u == kShortAlif || u == kSmallWaw || u == kSmallYeh || u == kSmallNoon || u == kHamzaAbove;
}

bool isSearchableQuranQuery(const QString& raw) {
    QString s = cleanQuranQuery(raw);
    s.remove(QChar(u' '));
    if (s.size() >= 2) return true;
    return s.size() == 1 && s.at(0) >= QChar(u'0') && s.at(0) <= QChar(u'9');
}

QString QuranQuery::patternFor(const QString& cleaned) {
    QString out;
    const QStringList words = cleaned.split(QChar(u' '), Qt::SkipEmptyParts);
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) out += skippables() + QStringLiteral("\\x{20}?") + skippables();
        const QList<uint> letters = words.at(w).toUcs4();
        const std::optional<qsizetype> lam = optionalLamAt(letters);
        const bool yehOptional = hasOptionalFinalYeh(letters);
        for (qsizetype k = 0; k < letters.size(); ++k) {
            if (k > 0) out += skippables();
            const QString p = letterPattern(letters, k);
            if (lam && *lam == k)
                out += QStringLiteral("(?:") + p + QStringLiteral(")?");
            else if (yehOptional && k == letters.size() - 1)
                out += QStringLiteral("(?:") + p + QStringLiteral("|(?=\\x{20}|\\z))");
            else
                out += p;
        }
    }
    return out;
}

std::optional<QuranQuery> QuranQuery::compile(const QString& raw) {
    const QString cleaned = cleanQuranQuery(raw);
    if (cleaned.isEmpty()) return std::nullopt;
    return QuranQuery(cleaned, std::make_shared<const QuranPattern>(patternFor(cleaned)), requiredRunsOf(cleaned));
}

QuranMatchShape shapeOfMatch(QStringView canonical, qsizetype start, qsizetype end) {
    qsizetype after = end;
    while (after < canonical.size() && isSkippable(canonical.at(after).unicode())) ++after;
    if (after < canonical.size() && canonical.at(after) != QChar(u' ')) return QuranMatchShape::partial;
    qsizetype wordStart = start;
    while (wordStart > 0 && canonical.at(wordStart - 1) != QChar(u' ')) --wordStart;
    QString prefix;
    for (qsizetype k = wordStart; k < start; ++k)
        if (!isSkippable(canonical.at(k).unicode())) prefix.append(canonical.at(k));
    int letters = 0;
    for (qsizetype k = start; k < end; ++k) {
        const char16_t u = canonical.at(k).unicode();
        if (!isSkippable(u) && u != u' ') ++letters;
    }
    // A kaf before a short match is more often the word's own letter than
    // the preposition.
    return isProcliticPrefix(prefix, letters >= 3) ? QuranMatchShape::wholeWord : QuranMatchShape::partial;
}

std::optional<QuranMatchShape> matchShapeIn(QStringView canonical, const QuranQuery& query) {
    bool any = false;
    qsizetype from = 0;
    while (const auto m = query.pattern().find(canonical, from)) {
        const auto [start, end, loose] = *m;
        if (end == start) {
            from = end + 1;
            continue;
        }
        if (!loose && shapeOfMatch(canonical, start, end) == QuranMatchShape::wholeWord)
            return QuranMatchShape::wholeWord;
        any = true;
        from = end;
    }
    if (any) return QuranMatchShape::partial;
    return std::nullopt;
}

QList<std::pair<int, int>> findQuranMatches(const QString& verseText, const QuranQuery& query) {
    const QuranSearchText text = QuranSearchText::of(verseText);
    QList<std::pair<int, int>> ranges;
    qsizetype from = 0;
    while (const auto m = query.pattern().find(text.canonical, from)) {
        const auto [start, end, loose] = *m;
        if (end == start) {
            from = end + 1;
            continue;
        }
        ranges.append(text.textRange(int(start), int(end)));
        from = end;
    }
    return ranges;
}
