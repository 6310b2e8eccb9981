#pragma once

#include "data/library/library_model.h"
#include "features/tafsir/tafsir_book_switcher.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

class LibraryRepository;
class QuranRepository;
class QWidget;

// How the tafsir views open pages of their own over the page that shows
// them: onto its navigator; with none, a page that cannot be shown is
// dropped.
namespace tafsir_navigation {

const TafsirPageOpener& pageOpener();
// Shows `page` over `from` and completes when it has closed.
QCoro::Task<void> openPage(QWidget* from, QWidget* page);

// The library and the Quran text of the registry; none when not there.
std::shared_ptr<LibraryRepository> library();
std::shared_ptr<QuranRepository> quranText();

// Opens the tafsir reader for `book`: at its surah index, or at a mushaf
// ayah when both numbers are given.
QCoro::Task<void> openTafsirReader(QWidget* from, LibraryBook book, std::optional<int> surah = std::nullopt,
                                   std::optional<int> ayah = std::nullopt);
// The same for a book known by its id (a stored study place); false when
// the library is not there or no longer lists the book.
QCoro::Task<bool> openTafsirBookById(QWidget* from, QString bookId, std::optional<int> surah, std::optional<int> ayah);

// The tafsir chooser of the mushaf's ayah actions: the available books as
// rows, each opening the reader at the ayah; with no book it says so and
// leads to the tafsir packs.
QCoro::Task<void> showTafsirChoices(QWidget* context, std::optional<int> surah = std::nullopt,
                                    std::optional<int> ayah = std::nullopt);

}  // namespace tafsir_navigation
