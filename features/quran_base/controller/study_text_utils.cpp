/*
 * Folds words for comparison, finds the phrase a note shares with an ayah, cuts study text into
 * styled runs, drops title lines and reports whether the page is dark. The phrase search builds on
 * the folding; the other helpers stand alone. The patterns are function statics, so each is
 * compiled once, at its first use.
 */
#include "features/quran_base/controller/study_text_utils.h"

#include "core/services/registry.h"
#include "ui/theme/app_text_styles.h"
#include "data/study/study_text.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& shortVowels() {
    static const QRegularExpression re(QStringLiteral("[\\x{064B}-\\x{0652}\\x{0670}]"));
    return re;
}

const QRegularExpression& whiteSpace() {
    static const QRegularExpression re(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

}  // namespace

QString StudyTextUtils::normalizeForMatch(const QString& text) {
    QString out = QString(text).remove(shortVowels());
    // Every swap here is one character for one, so only the marks removed above shorten the text.
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x0671:  // alef wasla
        case 0x0625:
        case 0x0623:
        case 0x0622:
            c = QChar(0x0627);
            break;
        case 0x0629:
            c = QChar(0x0647);
            break;
        case 0x0649:
            c = QChar(0x064A);
            break;
        default:
            break;
        }
    }
    return out;
}

QString StudyTextUtils::extractCommonPhrase(const QString& a, const QString& b) {
    const QStringList wordsA = a.split(whiteSpace(), Qt::SkipEmptyParts);
    const QStringList wordsB = b.split(whiteSpace(), Qt::SkipEmptyParts);
    // The folded lists stay index for index with the word lists. A word that folds to nothing is
    // kept too, so a start found in the forms points at the same word in its original spelling.
    QStringList formsA, formsB;
    for (const QString& w : wordsA) formsA.append(normalizeForMatch(w));
    for (const QString& w : wordsB) formsB.append(normalizeForMatch(w));
    qsizetype bestStart = 0, bestLength = 0;
    for (qsizetype i = 0; i < formsA.size(); ++i) {
        for (qsizetype j = 0; j < formsB.size(); ++j) {
            qsizetype n = 0;
            while (i + n < formsA.size() && j + n < formsB.size() && formsA[i + n] == formsB[j + n]) ++n;
            // Strictly longer only, so an equal run found later does not replace the first.
            if (n > bestLength) {
                bestLength = n;
                bestStart = i;
            }
        }
    }
    // A phrase is rejoined with single spaces, while this early return keeps the spacing of the
    // input.
    if (bestLength <= 1) return a;
    return wordsA.mid(bestStart, bestLength).join(QLatin1Char(' '));
}

QList<StudyTextUtils::StyledRun> StudyTextUtils::buildWaqafatRichText(const QString& text, const QColor& colour) {
    // The lazy group stops at the first closing mark, so two quotations on one line stay two runs.
    static const QRegularExpression quotation(QStringLiteral("[\\x{FD3F}{](.*?)[\\x{FD3E}}]"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const AppTextStyle book = AppTextStyles::bookText(14, 1.8).withColor(colour);
    const AppTextStyle quran = AppTextStyles::hafsText(14.5, 1.8).withColor(QColor(0x8B, 0x45, 0x13));
    QList<StyledRun> runs;
    qsizetype at = 0;
    for (auto it = quotation.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at) runs.append({text.mid(at, m.capturedStart() - at), book, false});
        runs.append({QChar(0xFD3F) + m.captured(1) + QChar(0xFD3E), quran, true});
        at = m.capturedEnd();
    }
    // Adds the text after the last quotation; an empty input still yields one empty book run.
    if (at < text.size() || runs.isEmpty()) runs.append({text.mid(at), book, false});
    return runs;
}

QString StudyTextUtils::stripHtml(const QString& text) {
    // Without the multiline option the caret matches only at the start of the text, so numbered
    // lines further down stay.
    static const QRegularExpression titleLine(
        QStringLiteral("^[\\s\\n]*[\\x{0660}-\\x{0669}0-9]+ *[-\\x{2013}\\x{2014}] *[^\\n]+\\n?"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Cleaning comes first because the title pattern ends at a newline, which a title closed by a
    // break tag has only afterwards.
    QString cleaned = cleanStudyText(text);
    const QRegularExpressionMatch m = titleLine.match(cleaned);
    if (m.hasMatch()) cleaned.remove(m.capturedStart(), m.capturedLength());
    return cleaned.trimmed();
}

bool StudyTextUtils::readerPageOverlayIsDark() {
    auto* theme = Registry::instance().tryFind<MushafTheme>();
    return theme && theme->palette().isDark;
}
