#pragma once

#include <QString>

// The spoken value of the counter for assistive technology: the count, its
// target when there is one, and the completed cycles when there are any,
// in the user's numerals.
QString tasbihCountValue(int count, int cycles, int target);
// The line under the automatic reset toggle.
QString tasbihAutoResetDetail(bool autoReset, int target);
// The fully vowelled text of a phrase; an id outside the eight takes the
// matching reminder option's label, and an unknown one the first option's.
QString tasbihPhraseDisplay(const QString& phraseId);
