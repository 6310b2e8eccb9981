#pragma once

#include "core/study_marks/browse_feature.h"
#include "ui/widgets/fa_glyph.h"
#include "data/study_json/qiraat_repository.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// How each browsable feature presents itself: its colour and icon (those of
// its study tool) and the line under its title on the surah list.
QColor browseFeatureColor(BrowseFeature feature);
FaGlyph browseFeatureIcon(BrowseFeature feature);
QString browseFeatureSubtitle(BrowseFeature feature);
// The one sentence that says a feature's content is not installed on this
// computer, for every place that would otherwise show its empty answer as a
// fact about the ayah: "<what> غير مثبّتة على هذا الجهاز."
QString browseFeatureNotInstalledText(BrowseFeature feature);

// The ten readings of an ayah by word, then by reading, each reading with
// the headings that give it; every level keeps the order of first
// appearance. A word without a label is "·".
struct QiraatReadingGroup {
    QString text;
    QStringList headings;
};
struct QiraatWordGroup {
    QString word;
    QList<QiraatReadingGroup> readings;
};
QList<QiraatWordGroup> groupQiraatReadings(const QList<QiraaEntry>& entries);

// One ayah that may be confused with the card's ayah.
struct SimilarAyahEntry {
    int surah = 0;
    int ayah = 0;
    QString text;
    QString surahName;
};
// The similar ayahs gathered by the phrase each shares with `verseText`
// (its whole text when it shares no run of two words), phrases in order of
// first appearance.
struct SimilarAyahGroup {
    QString phrase;
    QList<SimilarAyahEntry> entries;
};
QList<SimilarAyahGroup> groupSimilarAyahs(const QList<SimilarAyahEntry>& entries, const QString& verseText);

// A similar ayah's text cut around the first place where `phrase` occurs
// word for word (after letter folding): the words before it and a space,
// the matched words, a space and the words after it. Nothing matched
// leaves the whole text in `before` and `match` empty.
struct PhraseHighlight {
    QString before;
    QString match;
    QString after;
    bool operator==(const PhraseHighlight&) const = default;
};
PhraseHighlight highlightPhrase(const QString& text, const QString& phrase);
