#pragma once

#include <QList>
#include <QString>

// The five written forms of a counted Arabic noun; count() writes the phrase
// for a number with the agreement Arabic asks for (the noun alone for one
// and two).
struct ArabicNoun {
    QString one, two, few, many, other;
    QString count(qint64 n) const;
};

namespace StudyNouns {
extern const ArabicNoun word, narration, question, fatwa, benefit, segment, reflection, topic, rhetoricalBenefit, book,
    tafsir, similarAyah, notice;
QString qiraatWords(int n);
// The count label of a note list that mixes written notes and talks: the
// written notes under `noun`, then the talks as segments, " · " between.
QString countWithTalks(const ArabicNoun& noun, const QList<bool>& talks);
}  // namespace StudyNouns
