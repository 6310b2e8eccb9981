/*
 * Builds the plain texts and image cards for sharing a dua, a verse or a hadith. The text builders
 * return one string with line breaks, while the card builders spread the same content over the
 * fields of a DhikrCard. Optional parts are collected in a list first and joined afterwards, so a
 * missing part leaves no stray separator.
 */
#include "features/home/daily_content/daily_share_texts.h"

#include "core/l10n/numerals.h"

#include <QStringList>

namespace {

// Whitespace alone counts as absent.
bool present(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

}  // namespace

QString buildDuaShareText(const QString& text, const QString& source) {
    QString out = QStringLiteral("دُعاء اليوم\n") + text;
    const QString trimmed = source.trimmed();
    if (!trimmed.isEmpty()) out += QLatin1Char('\n') + trimmed;
    return out;
}

QString buildVerseShareText(const QString& surah, const QString& text) {
    // The numerals are formatted over the finished string, so digits inside the verse text or the
    // surah name change too.
    return formatNumerals(QStringLiteral("﴿") + text + QStringLiteral("﴾\nسورة ") + surah);
}

QString buildHadithShareText(const std::optional<QString>& grade, const std::optional<QString>& narrator,
                             const std::optional<QString>& reference, const QString& text,
                             const std::optional<QString>& title) {
    QStringList lines;
    if (present(title)) lines << *title;
    lines << text;
    // The empty string becomes the blank line before the narrator, so it is added only together
    // with one.
    if (narrator && !narrator->isEmpty()) lines << QString() << QStringLiteral("الراوي: ") + *narrator;
    QStringList tail;
    if (reference && !reference->isEmpty()) tail << *reference;
    if (grade && !grade->isEmpty()) tail << *grade;
    // With both parts the line reads "reference | grade"; with one of them, that part stands
    // without the bar.
    if (!tail.isEmpty()) lines << tail.join(QStringLiteral(" | "));
    return lines.join(QLatin1Char('\n')).trimmed();
}

DhikrCard duaShareCard(const QString& text, const QString& source) {
    const QString kind = QStringLiteral("دعاء");
    const QString trimmed = source.trimmed();
    // An empty source falls back to the kind, so the footer is never empty.
    return DhikrCard{kind, text, trimmed.isEmpty() ? kind : trimmed, {}};
}

DhikrCard verseShareCard(const VerseData& verse) {
    return DhikrCard{QStringLiteral("آية"),
                     verse.text,
                     QStringLiteral("سُورَةُ ") + verse.surah + QStringLiteral(" ﴿") +
                         formatNumerals(QString::number(verse.ayah)) + QStringLiteral("﴾"),
                     {}};
}

DhikrCard hadithShareCard(const HadithModel& hadith) {
    QStringList footer;
    // The order of this list is the order in the footer.
    for (const std::optional<QString>& part : {hadith.narratorAr, hadith.reference, hadith.gradeAr})
        if (part && !part->isEmpty()) footer << *part;
    const bool titled = hadith.titleAr && !hadith.titleAr->isEmpty();
    return DhikrCard{
        titled ? *hadith.titleAr : QStringLiteral("حديث"), hadith.textAr, footer.join(QStringLiteral(" • ")), {}};
}
