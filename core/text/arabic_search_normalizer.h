#pragma once

#include "core/text/ecma_space.h"

#include <QString>

// The loose comparison form of an Arabic (or mixed Arabic and Latin) text
// for simple "contains" filters: vowel marks, Quranic signs, tatweel and
// direction marks go, white space collapses to single spaces, digits become
// ASCII, alif and hamza forms disappear, yeh and teh marbuta forms fold and
// letters are lower-cased. Callers normalise both the query and the texts
// they search. ZWNJ and ZWJ are kept.
QString normalizeArabicForQuranSearch(const QString& text);

// Every run of white space (isEcmaScriptSpace) as one space, none at either
// end.
QString collapseWhiteSpace(const QString& text);

// A typed query cut to what a search can use: at most `maxLetters`
// characters, each with at most three combining marks (shadda and a vowel,
// or a Latin letter's accents, need fewer), so that a long paste cannot
// hold a search for seconds. Whole code points are kept.
inline constexpr qsizetype kMaxSearchQueryLetters = 100;
QString boundedSearchQuery(const QString& text, qsizetype maxLetters = kMaxSearchQueryLetters);
