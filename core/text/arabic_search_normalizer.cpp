/*
 * Brings text to a loose form for searching and, separately, limits the length of a typed query.
 * The search form is made in a fixed order: marks are dropped, white space is collapsed, then
 * digits and letters are folded. The query limit only cuts and does no folding, so a cut query
 * still has to be normalised before it is compared.
 */
#include "core/text/arabic_search_normalizer.h"

#include "core/l10n/numerals.h"

namespace {

// U+FEFF is also white space to isEcmaScriptSpace; dropped here first, it joins its neighbours and
// does not become a space.
bool isSearchMark(char16_t c) {
    return (c >= 0x0610 && c <= 0x061A) || c == 0x061C || c == 0x0640 || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06ED) || c == 0x200E || c == 0x200F || c == 0x2060 || c == 0xFEFF;
}

QString foldArabicSearchLetters(const QString& text) {
    const QString western = toWesternNumerals(text);
    QString out;
    out.reserve(western.size());
    for (QChar qc : western) {
        char16_t c = qc.unicode();
        switch (c) {
        case 0x00A0:
            c = 0x0020;
            break;
        case 0x0649:
        case 0x06D2:
        case 0x06D3:
        case 0x06CC:
        case 0x0626:
            c = 0x064A;
            break;
        case 0x0624:
            c = 0x0648;
            break;
        case 0x0629:
            c = 0x0647;
            break;
        // Every alif form folds to bare alif, and bare alif then goes, as
        // does hamza on the line.
        case 0x0671:
        case 0x0623:
        case 0x0625:
        case 0x0622:
        case 0x0627:
        case 0x0621:
            // This continues the loop, not the switch, so nothing is appended: "أولئك" loses its
            // alif, its "ئ" becomes yeh, and "وليك" is left.
            continue;
        default:
            break;
        }
        out.append(QChar(c));
    }
    return out.toLower();
}

}  // namespace

QString collapseWhiteSpace(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (QChar c : text) {
        if (isEcmaScriptSpace(c)) {
            // A space is only owed here, and is written when the next letter comes, so none
            // appears at either end.
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(c);
    }
    return out;
}

QString normalizeArabicForQuranSearch(const QString& text) {
    // Marks go first; the no-break space then counts as white space.
    QString unmarked;
    unmarked.reserve(text.size());
    for (QChar c : text)
        if (!isSearchMark(c.unicode())) unmarked.append(c);
    const QString out = collapseWhiteSpace(unmarked);
    if (out.isEmpty()) return out;
    return foldArabicSearchLetters(out);
}

QString boundedSearchQuery(const QString& text, qsizetype maxLetters) {
    constexpr int kMaxMarks = 3;
    QString out;
    qsizetype letters = 0;
    int marks = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype width = pair ? 2 : 1;
        if (QChar::isMark(c)) {
            // Marks past the third are skipped without ending the loop or counting as letters.
            if (marks++ < kMaxMarks) out.append(QStringView(text).mid(i, width));
        } else {
            // Stops at the first letter too many, not at the last one allowed, so that the last
            // kept letter still gets its marks.
            if (letters++ == maxLetters) break;
            marks = 0;
            out.append(QStringView(text).mid(i, width));
        }
        i += width;
    }
    return out;
}
