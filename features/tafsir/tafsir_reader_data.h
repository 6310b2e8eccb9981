#pragma once

#include "data/library/library_model.h"
#include "features/tafsir/tafsir_blocks.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LibraryRepository;
class Preferences;
class QuranRepository;

// The book's al-Fatiha 1: the basmala, which this mushaf does not count
// as an ayah of the surah.
inline bool isFatihaBasmala(int surah, int bookAyah) { return surah == 1 && bookAyah == 1; }
// The basmala as the mushaf writes it (as in al-Naml 30).
QString tafsirBasmalaText();

// One reading entry of a tafsir book: one merged passage with its surah.
// Ayah numbers are the book's (Hafs); the labels show the mushaf's numbers.
struct TafsirReadingEntry {
    TafsirSurah surah;  // carries the display name
    TafsirAyah ayah;    // the passage's first record
    int lastAyah = 0;
    QStringList ayahIds;

    int displayAyahNumber() const;
    int displayLastAyahNumber() const;
    bool spans() const { return displayAyahNumber() < displayLastAyahNumber(); }
    // The commentary on the basmala alone, which no mushaf number names.
    bool isBasmala() const { return isFatihaBasmala(ayah.surah, ayah.ayah) && lastAyah == ayah.ayah; }
    // "الآية ٥" or "الآيات ٥–٧", in the chosen digits; "البسملة" for the
    // basmala.
    QString ayahLabel() const;
    // The surah name, " · " and the ayah label.
    QString positionLabel() const;
};

// A tafsir book read whole and cut into reading entries, with the mushaf's
// ayah count of every surah.
struct TafsirReaderData {
    TafsirContent content;
    QList<TafsirReadingEntry> entries;
    int initialIndex = 0;
    QMap<int, int> mushafAyahCounts;

    // The first entry of surah `n`, 0 when the book has none.
    int indexForSurah(int n) const;
    int totalMushafAyahs() const;
};

// Chooses the entry to open first from a non-empty entry list.
using TafsirInitialIndex = std::function<QCoro::Task<int>(const QList<TafsirReadingEntry>& entries)>;

// Reads the whole book, names its surahs as the Quran text does (the book's
// own name where the text has none) and merges each surah's passages into
// entries. `chooser` defaults to the first entry.
QCoro::Task<TafsirReaderData> readTafsirBook(LibraryBook book, std::shared_ptr<LibraryRepository> library,
                                             std::shared_ptr<QuranRepository> quran, TafsirInitialIndex chooser = {});

// The bookmarked entries of a book: the ids of their first records, kept
// under "tafsir_reader_bookmarks_<book id>".
QString tafsirBookmarksKey(const QString& bookId);
QSet<QString> tafsirBookmarkIds(const QString& bookId, Preferences* store = nullptr);
