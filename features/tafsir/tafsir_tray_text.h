#pragma once

#include "data/library/library_model.h"
#include "features/tafsir/tafsir_blocks.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class LibraryRepository;
class QuranRepository;

// The tafsir books the tray offers: the available tafsir books of the
// library, the simplified tafsir first, the others in the library's order.
QList<LibraryBook> trayTafsirBooks(const QList<LibraryBook>& libraryBooks);

// The book a tray opens on: the remembered one when it is still offered,
// else the first; none without books.
std::optional<LibraryBook> trayChosenTafsirBook(const QList<LibraryBook>& books,
                                                const std::optional<QString>& remembered);

// What the tafsir card shows for one ayah of one book.
struct TrayTafsirText {
    QString text;
    std::optional<QString> range;
    std::optional<TafsirTextRange> focus;
    // For a mushaf ayah that is part of a Hafs ayah or covers several, the
    // Hafs ayahs the commentary is on ("في عدّ حفص: الآية ٢٥٥").
    std::optional<QString> hafsNote;
    bool operator==(const TrayTafsirText&) const = default;
};

// The passage of a surah's entries that covers the ayah: the blocks that
// hold one of its Hafs numbers joined by a blank line, the label naming the
// mushaf ayahs a shared passage explains ("تفسير الآيات ٥–٧ معًا"), and
// the part about this ayah when the first block serves several. `qalunOf`
// gives the mushaf ayahs of a Hafs ayah; `verseTexts` the mushaf ayahs'
// texts (empty when they could not be read).
TrayTafsirText trayTafsirPassage(const QList<TafsirAyah>& surahEntries, int surah, int ayah, const QList<int>& hafs,
                                 const std::function<QList<int>(int hafsAyah)>& qalunOf,
                                 const QMap<int, QString>& verseTexts);

// Reads the book's entries of the surah and cuts the passage out; errors
// of the library reach the caller, a failing Quran text only loses the
// highlight.
QCoro::Task<TrayTafsirText> loadTrayTafsirText(LibraryRepository& library, QuranRepository* quran, LibraryBook book,
                                               int surah, int ayah, QList<int> hafs);
