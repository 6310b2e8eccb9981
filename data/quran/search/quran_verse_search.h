#pragma once

#include "data/quran/quran_models.h"

#include <QList>
#include <QSet>
#include <QString>

// A near form of a one-word query with the verses it occurs in.
struct NearVerses {
    QString form;  // as written in the Quran, marks included
    int count = 0;
    QSet<QString> forms;
    QList<VerseModel> verses;  // by surah and ayah
};

// The verses that contain a query: first those where it occurs as a whole
// word, then the partial ones, each part in verse order.
struct QuranVerseSearch {
    QList<VerseModel> verses;
    int wholeWordCount = 0;
    QList<NearVerses> near;

    bool isEmpty() const { return verses.isEmpty() && near.isEmpty(); }
};
