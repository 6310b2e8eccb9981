/*
 * Turns a commentary book's entries into what the tray shows for one ayah. loadTrayTafsirText
 * awaits the entries and the verse texts, then passes them to trayTafsirPassage, which does the
 * cutting without any loading of its own. Commentary is numbered by Hafs ayahs and the mushaf by
 * its own count, so blocks are picked by Hafs number and the range label is translated back
 * through qalunOf.
 */
#include "features/tafsir/tafsir_tray_text.h"

#include "core/l10n/numerals.h"
#include "features/quran_base/controller/tray_text_alignment.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"

#include <algorithm>

#include <QCoreApplication>

QList<LibraryBook> trayTafsirBooks(const QList<LibraryBook>& libraryBooks) {
    QList<LibraryBook> books;
    for (const LibraryBook& b : libraryBooks)
        if (b.type == LibraryBookType::tafsirBook && b.status == LibraryBookStatus::available) books << b;
    // The comparator puts one id ahead of the rest whatever its sortOrder; books with equal
    // sortOrder keep their incoming order because the sort is stable.
    std::stable_sort(books.begin(), books.end(), [](const LibraryBook& a, const LibraryBook& b) {
        const bool am = a.id == QLatin1String("tafsir_muyassar");
        const bool bm = b.id == QLatin1String("tafsir_muyassar");
        if (am != bm) return am;
        return a.sortOrder < b.sortOrder;
    });
    return books;
}

std::optional<LibraryBook> trayChosenTafsirBook(const QList<LibraryBook>& books,
                                                const std::optional<QString>& remembered) {
    if (books.isEmpty()) return std::nullopt;
    if (remembered)
        for (const LibraryBook& b : books)
            if (b.id == *remembered) return b;
    return books.first();
}

TrayTafsirText trayTafsirPassage(const QList<TafsirAyah>& surahEntries, int surah, int ayah, const QList<int>& hafs,
                                 const std::function<QList<int>(int)>& qalunOf, const QMap<int, QString>& verseTexts) {
    // A book that is not read lazily delivers entries beyond this surah, and equal ayah numbers
    // would otherwise mix.
    QList<TafsirAyah> entries;
    for (const TafsirAyah& e : surahEntries)
        if (e.surah == surah) entries << e;
    QList<TafsirBlock> kept;
    for (const TafsirBlock& block : tafsirBlocks(entries)) {
        if (block.first.textAr.trimmed().isEmpty()) continue;
        if (std::any_of(hafs.begin(), hafs.end(), [&](int h) { return block.contains(surah, h); })) kept << block;
    }
    TrayTafsirText out;
    QStringList texts;
    for (const TafsirBlock& b : kept) texts << b.first.textAr.trimmed();
    out.text = texts.join(QStringLiteral("\n\n"));
    if (kept.isEmpty()) return out;

    // The label spans from the first kept block's start to the last one's end, in mushaf numbers.
    // A block on 5 to 7 that maps to itself gives 5–7; blocks on Hafs 2 and 3 that both map to
    // mushaf ayah 2 give 2 and 2, so no label. An unmapped end falls back to the shown ayah.
    const QList<int> from = qalunOf(kept.first().first.ayah);
    const QList<int> to = qalunOf(kept.last().lastAyah);
    const int b = from.isEmpty() ? ayah : from.first();
    const int c = to.isEmpty() ? ayah : to.last();
    if (b != c)
        out.range = QCoreApplication::translate("TrayTafsir", "تفسير الآيات %1–%2 معًا")
                        .arg(formatNumerals(QString::number(b)), formatNumerals(QString::number(c)));
    // Where the two counts cut the ayah differently the reader is told which
    // Hafs ayahs the commentary is written on.
    if (hafs.size() > 1)
        out.hafsNote = QCoreApplication::translate("TrayTafsir", "في عدّ حفص: الآيات %1–%2")
                           .arg(formatNumerals(QString::number(*std::min_element(hafs.begin(), hafs.end()))),
                                formatNumerals(QString::number(*std::max_element(hafs.begin(), hafs.end()))));
    else if (hafs.size() == 1 && qalunOf(hafs.first()).size() > 1)
        out.hafsNote = QCoreApplication::translate("TrayTafsir", "في عدّ حفص: الآية %1")
                           .arg(formatNumerals(QString::number(hafs.first())));

    // Only the first block is searched for the focus. Its trimmed text opens out.text, so
    // positions found in it hold for the joined text without a shift.
    const TafsirBlock& first = kept.first();
    if (!first.spans()) return out;
    // The first and last of these bound the focus, so hafs is expected in ascending order.
    QList<int> d;
    for (int h : hafs)
        if (first.contains(surah, h)) d << h;
    if (d.isEmpty()) return out;
    QMap<int, QString> byHafs;
    // Re-keys the verse texts by Hafs number: a Hafs ayah that the mushaf splits into 1 and 2 gets
    // both texts joined by a space, and one without any text is left out.
    for (int i = first.first.ayah; i <= first.lastAyah; ++i) {
        QStringList parts;
        for (int m : qalunOf(i))
            if (const auto it = verseTexts.constFind(m); it != verseTexts.cend()) parts << *it;
        if (!parts.isEmpty()) byHafs.insert(i, parts.join(QLatin1Char(' ')));
    }
    const QString text = first.first.textAr.trimmed();
    const std::optional<TafsirTextRange> one =
        tafsirAyahSection(text, d.first(), byHafs, first.first.ayah, first.lastAyah);
    if (!one) return out;
    // With sections 120 to 200 and 200 to 310 the focus is 120 to 310; if the last ayah's section
    // is not found, it stays 120 to 200.
    std::optional<TafsirTextRange> two = one;
    if (d.size() > 1) {
        two = tafsirAyahSection(text, d.last(), byHafs, first.first.ayah, first.lastAyah);
        if (!two) two = one;
    }
    out.focus = TafsirTextRange{one->start, std::max(one->end, two->end)};
    return out;
}

QCoro::Task<TrayTafsirText> loadTrayTafsirText(LibraryRepository& library, QuranRepository* quran, LibraryBook book,
                                               int surah, int ayah, QList<int> hafs) {
    QList<TafsirAyah> entries;
    // Neither read is guarded, so a failure reaches loadText, which marks the book unreadable.
    if (library.isLazyTafsir(book)) {
        const TafsirSurah s = co_await library.getTafsirSurah(book, surah);
        entries = s.ayahs;
    } else {
        const TafsirContent content = co_await library.getTafsirContent(book);
        entries = content.ayahs();
    }
    QMap<int, QString> verses;
    if (quran) {
        try {
            const VerseList list = co_await quran->getVersesBySurah(surah);
            if (list)
                for (const VerseModel& v : *list) verses.insert(v.ayahNum, v.textAr);
        } catch (...) {
            // Without the text the passage is cut at its ayah markers alone.
            verses.clear();
        }
    }
    co_return trayTafsirPassage(
        entries, surah, ayah, hafs, [surah](int h) { return trayQalunAyahsForHafs(surah, h); }, verses);
}
