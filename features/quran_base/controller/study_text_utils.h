#pragma once

#include "ui/theme/app_text_style.h"

#include <QColor>
#include <QList>
#include <QString>

// Small text helpers of the reader and the study cards around it: the
// tray's cards, the feature browser and the study tools' question cards
// clean study texts, set Quran quotations apart inside them and find the
// words a note shares with its ayah; chrome drawn over a page asks whether
// the page is dark.
namespace StudyTextUtils {

// Vowel marks and the superscript alef dropped; alef forms, teh marbuta and
// alef maksura folded, for comparing words.
QString normalizeForMatch(const QString& text);

// The longest run of two or more words of `a` that also occurs in `b`
// (words compared after normalizeForMatch), as `a` writes them; `a`
// unchanged when the texts share no such run. The first run found wins a
// tie.
QString extractCommonPhrase(const QString& a, const QString& b);

// One run of a study text: plain text in the book style, or a Quran
// quotation, written between ornate brackets, in the Hafs face.
struct StyledRun {
    QString text;
    AppTextStyle style;
    bool quotation = false;
    bool operator==(const StyledRun&) const = default;
};
// The text cut into book runs and the quotations between "﴿…﴾" or "{…}"
// (line breaks allowed inside); one book run without any quotation.
QList<StyledRun> buildWaqafatRichText(const QString& text, const QColor& colour);

// The cleaned study text without a leading "number - title" line.
QString stripHtml(const QString& text);

// Whether the page palette in force is a dark one, so that chrome over the
// page picks its light or dark styling. The printed (light) look without a
// page theme.
bool readerPageOverlayIsDark();

}  // namespace StudyTextUtils
