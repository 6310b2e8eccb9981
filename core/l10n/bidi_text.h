#pragma once

#include <QString>

// An Arabic sentence that starts with a Latin word ("JAKIM. الفجر 20°…")
// would take the Latin direction and come out scrambled: it is wrapped in a
// right-to-left isolate (U+2067 … U+2069). Any other text comes back as it
// is, so wrapping twice changes nothing.
QString rtlSentence(const QString& text);

// A piece of any direction set inside an Arabic sentence (a typed query, a
// file name): wrapped in a first-strong isolate (U+2068 … U+2069), so its
// own letters and the punctuation around it keep their places.
QString isolated(const QString& piece);
