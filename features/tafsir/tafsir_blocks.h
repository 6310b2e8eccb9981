#pragma once

#include "data/library/library_model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A passage that a tafsir source repeats for several consecutive ayahs,
// shown once: its first entry, the last ayah it covers and the ids of every
// entry it stands for.
struct TafsirBlock {
    TafsirAyah first;
    int lastAyah = 0;
    QStringList ids;

    bool spans() const { return first.ayah < lastAyah; }
    bool contains(int surah, int ayah) const { return surah == first.surah && ayah >= first.ayah && ayah <= lastAyah; }
};

// Merges the entries of one surah, in reading order, whose trimmed texts are
// equal and whose ayahs rise, into blocks; a blank entry stands alone.
QList<TafsirBlock> tafsirBlocks(const QList<TafsirAyah>& entries);

// A stretch of a passage in UTF-16 code units, end exclusive.
struct TafsirTextRange {
    int start = 0;
    int end = 0;
    bool operator==(const TafsirTextRange&) const = default;
};

// The part of a shared passage that explains `ayah` (tafsir numbering):
// cut at the ayah markers written in the text ("{5}", "{٢ـ٣}"), or, in a
// text without markers, at the quotations of each ayah's opening words
// between ornate parentheses (`ayahTexts` gives the Quran text by ayah).
// None outside first..last or when nothing in the text marks the ayah.
std::optional<TafsirTextRange> tafsirAyahSection(const QString& text, int ayah, const QMap<int, QString>& ayahTexts,
                                                 int first, int last);
