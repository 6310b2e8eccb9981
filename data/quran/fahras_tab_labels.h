#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The captions of the Quran index's five tabs, written as the mushaf's own
// text writes the words, with their vowel marks: found once in the verse
// texts, with the plain word wherever the text has no vocalised form.
struct FahrasTabLabels {
    QString surah;
    QString naqza;
    QString juz;
    QString hizb;
    QString thumn;

    bool operator==(const FahrasTabLabels&) const = default;

    // What the index tabs show: each caption with its marks stripped again,
    // the plain word when nothing is left.
    FahrasTabLabels forUiTabs() const;
};

namespace FahrasText {

// Whether the text holds a vowel mark or Quranic annotation sign.
bool hasTashkeel(const QString& text);

// The text without its marks, trimmed.
QString stripTashkeel(const QString& text);
// The stripped text, or the fallback when nothing is left.
QString plainTabWord(const QString& text, const QString& fallback);

// The found form trimmed, or the fallback when nothing is left.
QString tabCaption(const QString& found, const QString& fallback);

// The words of one verse that spell the target in matching form, as the
// verse writes them; none when no run of its words does.
std::optional<QString> extractVocalizedPhrase(const QString& target, const QString& verseText);

// The first vocalised form of `word` in the verse texts (in their order), or
// the word itself when there is none.
QString findVocalizedLexeme(const QStringList& verseTexts, const QString& word);

// The five captions from the verse texts in Quran order.
FahrasTabLabels resolveTabLabels(const QStringList& verseTexts);

// The ayah's leading words, as many as a title of that many words wants:
// four for a title of one word or none, else one more than the title has,
// at most ten.
QString openingWordsFromAyah(const QString& title, const QString& ayahText);
// A thumn's title as the mushaf writes it: the title when it carries marks,
// else the vocalised words of its opening ayah that spell it, else the
// ayah's opening words when the ayah is vocalised, else the title trimmed.
QString displayThumnTitle(const QString& title, const std::optional<QString>& ayahText);

}  // namespace FahrasText
