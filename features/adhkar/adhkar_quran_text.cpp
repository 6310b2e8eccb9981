/*
 * Cuts a dhikr's text into prose and Quran runs, and reduces text to bare consonants so that
 * differently spelled copies compare equal. Two foldings serve two purposes: skeletonOf() drops
 * alefs, hamza and spaces for run keys and basmala matching, while bare() keeps words and
 * positions so that regular expressions can find labels and citations. adhkarQuranRuns() trusts
 * explicit brackets first, then the caller's flag or signs in the text, and cuts any spoken
 * lead-in off as prose.
 */
#include "features/adhkar/adhkar_quran_text.h"

#include <QRegularExpression>

namespace {

bool inRange(char16_t u, char16_t from, char16_t to) { return u >= from && u <= to; }

// Marks and tatweel that neither folding keeps.
bool isMark(char16_t u) {
    // The Quranic signs from U+06D6 are left out here because the callers differ: skeletonOf()
    // drops the whole block, bare() keeps U+06DD and U+06DE.
    return inRange(u, 0x0610, 0x061A) || inRange(u, 0x064B, 0x065F) || u == 0x0670 || u == 0x0640;
}

// The skeleton letter of one character, or none.
std::optional<QChar> skeletonOf(QChar c) {
    const char16_t u = c.unicode();
    // Marks go first: the tatweel U+0640 lies inside the letter range tested at the end and would
    // otherwise pass as a letter.
    if (isMark(u) || inRange(u, 0x06D6, 0x06ED)) return std::nullopt;
    switch (u) {
    // Alefs vanish because spellings differ in them: a word written with a full alef and one with
    // the small U+0670 get the same skeleton.
    case 0x0621:
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0627:
    case 0x0671:
        return std::nullopt;
    case 0x0624:
        return QChar(0x0648);
    case 0x0626:
    case 0x0649:
    case 0x06CC:
    case 0x06D2:
        return QChar(0x064A);
    case 0x0629:
        return QChar(0x0647);
    case 0x06A9:
        return QChar(0x0643);
    default:
        break;
    }
    // Spaces, digits and punctuation end here too, so a skeleton holds no word boundaries.
    if (!inRange(u, 0x0628, 0x064A)) return std::nullopt;
    return c;
}

struct Bare {
    QString text;
    // For "قُلْ" the text is "قل" and this is {0, 2, 4}; the closing length lets a match that ends
    // at the end of the text be mapped back.
    QList<qsizetype> source;  // input position of every bare position, then the input's length
};

// The form labels and citations are matched in: marks dropped, alef forms
// made plain alef.
Bare bare(const QString& text) {
    Bare out;
    out.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (isMark(u) || inRange(u, 0x06D6, 0x06DC) || inRange(u, 0x06DF, 0x06ED)) continue;
        out.text += (u == 0x0622 || u == 0x0623 || u == 0x0625 || u == 0x0671) ? QChar(0x0627) : text[i];
        out.source << i;
    }
    out.source << text.size();
    return out;
}

const QString& basmalaSkeleton() {
    static const QString skeleton = adhkarQuranSkeleton(QStringLiteral("بسم الله الرحمن الرحيم"));
    return skeleton;
}

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case 0x00A0:
    case u'*':
    case u',':
    case u'.':
    case u':':
    case 0x060C:
    case 0x061B:
        return true;
    default:
        return false;
    }
}

QRegularExpression quranTextPattern(const QString& source) {
    return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

// Written for bare() text, so without hamza on alef or vowel marks. It must open the text and end
// in a colon: "سورة الإخلاص:" folds to a match, the same words without the colon do not.
const QRegularExpression& quranLabel() {
    static const QRegularExpression re = quranTextPattern(QStringLiteral(
        "\\A\\s*(?:اية الكرسي|(?:قراءة\\s+)?سورة\\s+[ء-ي]+(?:\\s+[ء-ي]+)?|(?:اخر|خواتيم)\\s+[ء-ي ]{0,24}?سورة\\s+"
        "البقرة)\\s*:\\s*"));
    return re;
}

// \G ties the match to the offset it is given, so the formula counts only right where the label
// ended; \A would fail at an offset past 0.
const QRegularExpression& istiadha() {
    static const QRegularExpression re =
        quranTextPattern(QStringLiteral("\\G\\s*اعوذ\\s+بالله\\s+من\\s+الشيطان\\s+الرجيم\\s*[،,.:]?\\s*"));
    return re;
}

// Meant for the raw text. A letter or mark must stand before the number, so "أحد (1)" matches but
// a list number that opens the text does not.
const QRegularExpression& ayahNumber() {
    static const QRegularExpression re = quranTextPattern(QStringLiteral(
        "[\\x{0621}-\\x{064A}\\x{064B}-\\x{065F}\\x{0670}\\x{06D6}-\\x{06ED}]\\s*(?:\\(\\s*[0-9]{1,3}\\s*\\)|"
        "[\\x{0660}-\\x{0669}]{1,3}(?=\\s|\\z)|\\x{06DD})"));
    return re;
}

const QRegularExpression& quranCitation() {
    static const QRegularExpression re = quranTextPattern(
        QStringLiteral("القران الكريم|سورة\\s+[ء-ي]+(?:\\s+[ء-ي]+)?\\s*[،,]?\\s*(?:ال)?اية\\s*:?\\s*[0-9٠-٩]"));
    return re;
}

// Matches in bare positions, then maps the end back to the raw text. The map gives the next kept
// character, so marks on the last matched letter stay with the head.
qsizetype proseHeadEnd(const QString& text) {
    const Bare b = bare(text);
    qsizetype end = 0;
    if (const auto m = quranLabel().match(b.text); m.hasMatch()) end = m.capturedEnd();
    if (const auto m = istiadha().match(b.text, end); m.hasMatch()) end = m.capturedEnd();
    return b.source.value(end, text.size());
}

}  // namespace

QString AdhkarTextRun::debugText() const {
    return QStringLiteral("%1(%2)").arg(isQuran ? QLatin1Char('Q') : QLatin1Char('T')).arg(text.size());
}

QString adhkarQuranSkeleton(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (const auto s = skeletonOf(c)) out += *s;
    return out;
}

// Texts that differ only in marks, alefs or spacing share a key, and text without letters hashes
// to the start value "811c9dc5". Changing the skeleton or the hash makes stored keys stop
// matching.
QString adhkarRunKey(const QString& text) {
    // FNV-1a over the skeleton's UTF-16 code units, 32 bits.
    quint32 hash = 0x811c9dc5u;
    for (const QChar c : adhkarQuranSkeleton(text)) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

bool hasQuranicSpan(const QString& text) { return text.contains(QLatin1Char('{')) || text.contains(QChar(0xFD3F)); }

// Drops the brackets themselves. A span left open runs to the end as Quran, and either closing
// sign ends either opening one.
QList<AdhkarTextRun> splitQuranicSpans(const QString& text) {
    QList<AdhkarTextRun> runs;
    QString current;
    bool inQuran = false;
    const auto end = [&](bool quran) {
        // Blank pieces make no run of their own: "{أ} {ب}" gives "أ " and "ب", and a blank before
        // the first run is dropped.
        if (!current.trimmed().isEmpty()) {
            runs << AdhkarTextRun{current, quran};
        } else if (!runs.isEmpty()) {
            runs.last().text += current;
        }
        current.clear();
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!inQuran && (u == u'{' || u == 0xFD3F)) {
            end(false);
            inQuran = true;
        } else if (inQuran && (u == u'}' || u == 0xFD3E)) {
            end(true);
            inQuran = false;
        } else {
            current += c;
        }
    }
    end(inQuran);
    return runs;
}

QList<AdhkarTextRun> adhkarQuranRuns(const QString& text, bool wholeQuran) {
    if (text.isEmpty()) return {};
    // Brackets outrank wholeQuran: text outside them stays prose even in an entry flagged as
    // Quran.
    if (hasQuranicSpan(text)) return splitQuranicSpans(text);
    if (!wholeQuran && !ayahNumber().match(text).hasMatch() && !quranLabel().match(bare(text).text).hasMatch())
        return {AdhkarTextRun{text, false}};
    const qsizetype head = proseHeadEnd(text);
    // A text that is nothing but a lead-in stays prose, so no empty Quran run is made.
    if (head >= text.size()) return {AdhkarTextRun{text, false}};
    QList<AdhkarTextRun> runs;
    if (head > 0) runs << AdhkarTextRun{text.left(head), false};
    runs << AdhkarTextRun{text.mid(head), true};
    return runs;
}

// Returns the position just past an opening basmala, 22 for the unmarked phrase followed by a
// space. Characters without a skeleton letter are skipped, so marks and spacing do not matter; the
// first differing letter ends the search.
std::optional<qsizetype> adhkarBasmalaEnd(const QString& text) {
    const QString& letters = basmalaSkeleton();
    qsizetype i = 0, matched = 0;
    for (; i < text.size() && matched < letters.size(); ++i) {
        const auto s = skeletonOf(text[i]);
        if (!s) continue;
        if (*s != letters[matched]) return std::nullopt;
        ++matched;
    }
    if (matched < letters.size()) return std::nullopt;
    // The marks and alefs of the last word belong to it.
    while (i < text.size() && !isSeparator(text[i]) && !skeletonOf(text[i])) ++i;
    return i;
}

std::optional<qsizetype> adhkarTrailingBasmalaStart(const QString& text) {
    const QString& letters = basmalaSkeleton();
    qsizetype matched = 0;
    for (qsizetype j = text.size() - 1; j >= 0; --j) {
        const auto s = skeletonOf(text[j]);
        if (!s) continue;
        if (*s != letters[letters.size() - 1 - matched]) return std::nullopt;
        if (++matched == letters.size()) {
            // The skeleton has no word boundaries, so this check keeps a longer word that ends in
            // the same letters from counting as the start.
            if (j == 0 || isSeparator(text[j - 1])) return j;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool adhkarCitationIsQuran(const std::optional<QString>& citation) {
    return citation && quranCitation().match(bare(*citation).text).hasMatch();
}

bool adhkarEntryIsWholeQuran(const std::optional<QString>& citation, const std::optional<QString>& entryKey,
                             const std::optional<QString>& sourceType) {
    // Any one of source type, entry key or citation is enough; an absent optional compares unequal
    // to a string and falls through to the next test.
    if (sourceType == QStringLiteral("quran") || sourceType == QStringLiteral("harvello_quran")) return true;
    static const QStringList keys{QStringLiteral("re_000456"), QStringLiteral("re_000457"),
                                  QStringLiteral("re_000458"), QStringLiteral("re_000540"),
                                  QStringLiteral("re_000541"), QStringLiteral("re_000542")};
    if (entryKey && keys.contains(*entryKey)) return true;
    return adhkarCitationIsQuran(citation);
}
