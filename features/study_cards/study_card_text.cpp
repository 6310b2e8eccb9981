/*
 * Turns sayings and tanzil places into display text, keeping nothing between calls but two
 * compiled patterns. One group of functions cuts text into typed pieces, another words the labels
 * and their numbers, and the last writes the HTML for rich-text labels. Plain text must be escaped
 * exactly once on that path: styledSpan() does it itself, while rtlParagraph() inserts its content
 * as it stands, so spans go inside paragraphs and bare text needs escaped() first.
 */
#include "features/study_cards/study_card_text.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_text_style.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace study_cards {

std::optional<QString> sayingHeading(const SayingSection& section) {
    // The kind only has to contain the word, so a longer kind such as "إجمال الباب" counts as a
    // summary too.
    if (section.words.isEmpty() || section.kind.contains(QStringLiteral("إجمال"))) return std::nullopt;
    // Empty parts are kept by split(), so a double space counts as one more word.
    const QStringList words = section.words.split(QLatin1Char(' '));
    if (words.size() > 12) return QStringList(words.mid(0, 8)).join(QLatin1Char(' ')) + QStringLiteral(" …");
    return section.words;
}

QList<SayingPiece> sayingPieces(const QString& text) {
    static const QRegularExpression footnote(QStringLiteral("\\[\\^([0-9]+)\\]"));
    // The shortest match ends a quotation at the first closing sign, and the dot option lets it
    // run over line breaks. The opening and closing signs need not be of the same sort.
    static const QRegularExpression quotation(QStringLiteral("[﴿{](.*?)[﴾}]"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QList<SayingPiece> pieces;
    // Cuts one stretch between footnotes, with `at` marking the end of what is already cut. "قال
    // {نص} ثم" gives text, quotation, text; an empty stretch adds no text piece.
    auto addQuoted = [&pieces](const QString& part) {
        qsizetype at = 0;
        for (auto it = quotation.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart() > at) pieces.append({SayingPiece::Kind::text, part.mid(at, m.capturedStart() - at)});
            pieces.append({SayingPiece::Kind::quran, m.captured(1)});
            at = m.capturedEnd();
        }
        if (at < part.size()) pieces.append({SayingPiece::Kind::text, part.mid(at)});
    };
    qsizetype at = 0;
    // Footnotes are cut first and quotations only within the stretches between them, so a
    // quotation is recognised when both its signs lie in the same stretch.
    for (auto it = footnote.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        addQuoted(text.mid(at, m.capturedStart() - at));
        pieces.append({SayingPiece::Kind::footnote, formatNumerals(QStringLiteral("(%1)").arg(m.captured(1)))});
        at = m.capturedEnd();
    }
    addQuoted(text.mid(at));
    return pieces;
}

QString sayingNoteLine(const SayingNote& note) {
    // Only the number goes through formatNumerals(); digits in the note's own text stay as
    // written.
    return formatNumerals(QStringLiteral("(%1) ").arg(note.n)) +
           (note.isCommentary ? QCoreApplication::translate("StudyCardText", "تعليق: %1").arg(note.text) : note.text);
}

QString sayingsSizeSuffix(qint64 bytes) {
    // 15990784 bytes are 15.25 megabytes and show as 15. Zero and negative sizes return empty
    // before any rounding.
    const double megabytes = double(bytes) / 1048576.0;
    if (megabytes <= 0) return {};
    return QStringLiteral(" · ") +
           formatNumerals(QCoreApplication::translate("StudyCardText", "%1 م.ب").arg(qint64(std::llround(megabytes))));
}

QString sayingsProgressLabel(double progress) {
    if (progress >= 0.9) return QCoreApplication::translate("StudyCardText", "يُجهَّز…");
    // The first 0.9 of the progress is spread over the full hundred, so 0.45 reads as 50.
    return formatNumerals(QString::number(qint64(std::llround(progress / 0.9 * 100))) + QStringLiteral("٪"));
}

QString tanzilPlacesText(qint64 n) {
    if (n == 1) return QCoreApplication::translate("StudyCardText", "موضع واحد");
    if (n == 2) return QCoreApplication::translate("StudyCardText", "موضعين");
    // Arabic counts 3 to 10 with the plural and from 11 on with the singular, hence the order of
    // these tests.
    if (n > 10) return QCoreApplication::translate("StudyCardText", "%1 موضعًا").arg(formatNumber(n));
    return QCoreApplication::translate("StudyCardText", "%1 مواضع").arg(formatNumber(n));
}

QString tanzilCountText(const TanzilGroup& group) {
    if (group.count <= 1) return QCoreApplication::translate("StudyCardText", "لا تأتي إلا في هذا الموضع");
    // When the count differs from the places listed, 12 against 5 for instance, the wording gives
    // it as the teachers' own count.
    if (group.count == group.places.size())
        return QCoreApplication::translate("StudyCardText", "تأتي في %1").arg(tanzilPlacesText(group.count));
    return QCoreApplication::translate("StudyCardText", "يعدّها المشايخ %1").arg(tanzilPlacesText(group.count));
}

QList<SnippetPiece> tanzilSnippet(const TanzilPlace& place, const QHash<QPair<int, int>, QStringList>& words) {
    QList<SnippetPiece> pieces;
    for (int i = place.fromAyah; i <= place.toAyah; ++i) {
        const auto found = words.constFind({place.surah, i});
        // Skipping the ayah also skips its number and any "…" it would have brought.
        if (found == words.constEnd()) continue;
        const QStringList& ayahWords = *found;
        const int count = int(ayahWords.size());
        // Word positions below 1 read from the ayah's first word.
        const int first = i == place.fromAyah ? std::max(1, place.fromWord) : 1;
        // A toWord of 0 means the ayah's end. The upper bound is at least 1 because std::clamp
        // needs ordered bounds even for an ayah without words; the loop's own check against count
        // then keeps the index in range.
        const int last =
            i == place.toAyah && place.toWord != 0 ? std::clamp(place.toWord, 1, std::max(1, count)) : count;
        if (i == place.fromAyah && first > 1) pieces.append({QStringLiteral("… "), false});
        for (int w = first; w <= last && w <= count; ++w)
            pieces.append({ayahWords[w - 1] + QLatin1Char(' '), place.marks.contains({i, w})});
        // The number stands only between ayahs, never after the last one.
        if (i < place.toAyah) pieces.append({QStringLiteral("﴿") + formatNumber(i) + QStringLiteral("﴾ "), false});
        if (i == place.toAyah && last < count) pieces.append({QStringLiteral("…"), false});
    }
    return pieces;
}

QString cssColour(const QColor& colour) {
    // The hex form carries no alpha, so translucent colours are written with a percentage: alpha
    // 0.5 becomes 50%.
    if (colour.alpha() == 255) return colour.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4%)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(qRound(colour.alphaF() * 100));
}

QString rtlParagraph(const QString& inner, qreal lineHeight, bool centred) {
    // The leading mark sets the direction for a line that opens with "…"
    // or a digit, which rich text would otherwise lay out left to right.
    return QStringLiteral("<p dir=\"rtl\"%1 style=\"line-height:%2px; margin:0;\">&#x200F;%3</p>")
        .arg(centred ? QStringLiteral(" align=\"center\"") : QString())
        .arg(qRound(lineHeight))
        .arg(inner);
}

QString escaped(const QString& text) {
    // Escaping comes first, or the <br> tags would be escaped as well.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

QString styledSpan(const QString& text, const AppTextStyle& style, const QColor& colour, bool bold) {
    QStringList families;
    for (const QString& f : style.families) families.append(QLatin1Char('\'') + f + QLatin1Char('\''));
    // The text is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("<span style=\"font-family:%1; font-size:%2px; color:%3;%4\">%5</span>")
        .arg(families.join(QLatin1Char(',')))
        .arg(style.size, 0, 'f', 1)
        .arg(cssColour(colour))
        .arg(bold ? QStringLiteral(" font-weight:700;") : QString())
        .arg(escaped(text));
}

}  // namespace study_cards
