#pragma once

#include "core/study_marks/study_place.h"
#include "data/quran/quran_models.h"
#include "features/tafsir/tafsir_blocks.h"
#include "features/tafsir/tafsir_reader_data.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The ayahs a reader was asked to open at, in the book's numbering, so that
// their part of a shared passage can be set apart.
struct TafsirFocus {
    int surah = 0;
    QList<int> ayahs;
    bool operator==(const TafsirFocus&) const = default;
};

// The focus for a requested mushaf ayah: none unless both a surah and an
// ayah were given and the ayah maps to at least one of the book's ayahs.
std::optional<TafsirFocus> requestedTafsirFocus(std::optional<int> surah, std::optional<int> ayah);

// The first entry of the surah whose ayahs hold any of the book's ayahs
// that the mushaf ayah corresponds to.
std::optional<int> tafsirEntryHoldingMushafAyah(const QList<TafsirReadingEntry>& entries, int surah, int ayah);

// The study place of an entry, reopened by tafsirInitialEntryIndex at its
// surah and ayah. Al-Fatiha's basmala, which the mushaf does not number,
// stands at ayah 0 ahead of ayah 1 («الحمد لله»).
StudyPlace tafsirStudyPlace(const LibraryBook& book, const TafsirReadingEntry& entry);

// Where a reader opens: the first entry of the requested surah whose ayahs
// hold the requested mushaf ayah, else the entry of the last passage read
// (found by any of its merged ids), else the first entry.
int tafsirInitialEntryIndex(const QList<TafsirReadingEntry>& entries, std::optional<int> surah, std::optional<int> ayah,
                            const std::optional<QString>& lastReadId);

// The entry that holds a book-numbered ayah, or the nearest one around it:
// used to keep the place when another book is opened.
int nearestTafsirEntryIndex(const QList<TafsirReadingEntry>& entries, int surah, int ayah);

// The Quran text above a passage: the mushaf ayahs it covers, one a line,
// and the text by each of the book's ayahs.
struct TafsirQuranText {
    QString text;
    QMap<int, QString> byHafs;
};
TafsirQuranText tafsirQuranText(const TafsirReadingEntry& entry, const QList<VerseModel>& verses);

// The focus ayahs that lie in the entry.
QList<int> tafsirFocusAyahsIn(const TafsirReadingEntry& entry, const std::optional<TafsirFocus>& focus);
// The stretch of the entry's text about its focus ayahs: from the first
// one's part to the end of whichever part ends later. None for a passage of
// one ayah or when the text marks none of them.
std::optional<TafsirTextRange> tafsirEntryFocusRange(const TafsirReadingEntry& entry, const QList<int>& focusAyahs,
                                                     const QMap<int, QString>& byHafs);

// What copy and share hand over: the place, the book, the Quran text and
// the passage.
QString tafsirEntryShareText(const TafsirReadingEntry& entry, const QString& bookTitle, const QString& quranText);

// The bookmark set with the entry's id added, or removed when it was there;
// `saved` tells which.
QSet<QString> toggledTafsirBookmarks(QSet<QString> ids, const QString& id, bool* saved);
// The stored form: sorted in ascending order.
QStringList storedTafsirBookmarks(const QSet<QString>& ids);
