#pragma once

#include <QChar>

// White space as ECMAScript's "\s" knows it. Kept apart from the search
// normalisers, which need the numerals and the settings, so that the
// build-time converters can compile the verse canonicaliser with it alone.
bool isEcmaScriptSpace(QChar c);
