/*
 * Turns a tafsir book into a flat list of reading entries and supplies their labels.
 * readTafsirBook waits for the book's content and then for the mushaf's surah list, and builds the
 * entries only when both are there, so the chooser sees the finished list. Entries keep the book's
 * ayah numbers; the display methods map them to the mushaf's at each call. Bookmarks are kept
 * apart from the book, in the preferences.
 */
#include "features/tafsir/tafsir_reader_data.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>

namespace {

QString rangeLabel(int first, int last, bool spans) {
    return spans ? QCoreApplication::translate("TafsirReaderData", "الآيات %1–%2")
                       .arg(formatNumber(first), formatNumber(last))
                 : QCoreApplication::translate("TafsirReaderData", "الآية %1").arg(formatNumber(first));
}

}  // namespace

// A book ayah can map to several mushaf ayahs. This takes the first of them and
// displayLastAyahNumber the last, so a single book ayah that maps to 6 and 7 is labelled as the
// range 6–7. Without a mapping the book's own number is shown.
int TafsirReadingEntry::displayAyahNumber() const {
    const QList<int> mapped = qalunAyahNumbersForTafsir(surah.number, ayah.ayah);
    return mapped.isEmpty() ? ayah.ayah : mapped.first();
}

int TafsirReadingEntry::displayLastAyahNumber() const {
    const QList<int> mapped = qalunAyahNumbersForTafsir(surah.number, lastAyah);
    return mapped.isEmpty() ? lastAyah : mapped.last();
}

QString tafsirBasmalaText() { return QStringLiteral(u"بِسْمِ اِ۬للَّهِ اِ۬لرَّحْمَٰنِ اِ۬لرَّحِيمِ"); }

// The basmala is tested first, since a number in its label would name another ayah.
QString TafsirReadingEntry::ayahLabel() const {
    if (isBasmala()) return QCoreApplication::translate("TafsirReaderData", "البسملة");
    return rangeLabel(displayAyahNumber(), displayLastAyahNumber(), spans());
}

QString TafsirReadingEntry::positionLabel() const { return surah.titleAr + QStringLiteral(" · ") + ayahLabel(); }

int TafsirReaderData::indexForSurah(int n) const {
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).ayah.surah == n) return i;
    return 0;
}

int TafsirReaderData::totalMushafAyahs() const {
    int total = 0;
    for (int count : mushafAyahCounts) total += count;
    return total;
}

QCoro::Task<TafsirReaderData> readTafsirBook(LibraryBook book, std::shared_ptr<LibraryRepository> library,
                                             std::shared_ptr<QuranRepository> quran, TafsirInitialIndex chooser) {
    TafsirContent content = co_await library->getTafsirContent(book);
    // A book the index says has text but whose read gave none failed
    // somewhere below: shown as a failure, not as a book without text.
    if (content.surahs.isEmpty() && book.itemCount > 0)
        throw StateError(QStringLiteral("tafsir book %1 gave no surah").arg(book.id));
    // Both maps stay empty without a Quran text; the surahs then keep the book's names and
    // totalMushafAyahs gives 0.
    QMap<int, QString> names;
    QMap<int, int> counts;
    if (quran) {
        const QList<SurahModel> surahs = co_await quran->getAllSurahs();
        for (const SurahModel& s : surahs) {
            names.insert(s.num, s.nameAr);
            counts.insert(s.num, s.ayahCount);
        }
    }
    TafsirReaderData data;
    data.content.book = content.book;
    data.mushafAyahCounts = counts;
    for (const TafsirSurah& surah : std::as_const(content.surahs)) {
        // The entries get this renamed copy, so labels and list show the same surah name.
        TafsirSurah named = surah;
        named.titleAr = names.value(surah.number, surah.titleAr);
        data.content.surahs.append(named);
        for (const TafsirBlock& block : tafsirBlocks(named.ayahs))
            data.entries.append(TafsirReadingEntry{named, block.first, block.lastAyah, block.ids});
    }
    // An empty book never reaches the chooser and keeps index 0. The list is passed by reference
    // and lives in this coroutine until the chooser has finished.
    if (!data.entries.isEmpty() && chooser) data.initialIndex = co_await chooser(data.entries);
    co_return data;
}

QString tafsirBookmarksKey(const QString& bookId) { return QStringLiteral("tafsir_reader_bookmarks_") + bookId; }

// Without a `store` the shared preferences are read; a list that cannot be read counts as no
// bookmarks.
QSet<QString> tafsirBookmarkIds(const QString& bookId, Preferences* store) {
    Preferences& prefs = store ? *store : Preferences::instance();
    const QStringList ids = prefs::readStringList(prefs, tafsirBookmarksKey(bookId)).value_or(QStringList());
    return QSet<QString>(ids.begin(), ids.end());
}
