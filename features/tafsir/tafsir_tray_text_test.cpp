/*
 * Checks how the tray chooses among tafsir books and what it shows for an ayah, on small lists
 * built in memory. The first test filters and orders a mixed library, then passes the result on to
 * the choice of one book. The second runs a table of cases through trayTafsirPassage and compares
 * the text, the range label, the focused part and the Hafs note.
 */
#include "features/tafsir/tafsir_tray_text.h"

#include <gtest/gtest.h>

namespace {

// The id doubles as the title, so the books in a test differ only in id, order, type and status.
LibraryBook book(const char* id, int order, LibraryBookType type = LibraryBookType::tafsirBook,
                 LibraryBookStatus status = LibraryBookStatus::available) {
    LibraryBook b;
    b.id = QString::fromLatin1(id);
    b.titleAr = b.id;
    b.sortOrder = order;
    b.type = type;
    b.status = status;
    return b;
}

QStringList ids(const QList<LibraryBook>& books) {
    QStringList out;
    for (const LibraryBook& b : books) out << b.id;
    return out;
}

// tafsir_muyassar has the highest sort order, 9, and still comes first; the others follow by
// order, 1 before 2. The prose book and the one coming soon drop out.
TEST(TrayTafsir, TheSimplifiedTafsirLeadsTheAvailableTafsirBooks) {
    const QList<LibraryBook> library{
        book("tafsir_saadi", 2), book("tafsir_muyassar", 9), book("prose", 0, LibraryBookType::proseBook),
        book("tafsir_coming", 1, LibraryBookType::tafsirBook, LibraryBookStatus::comingSoon),
        book("tafsir_baghawi", 1)};
    const QList<LibraryBook> books = trayTafsirBooks(library);
    EXPECT_EQ(ids(books), (QStringList{"tafsir_muyassar", "tafsir_baghawi", "tafsir_saadi"}));
    // A remembered book still offered is taken; one no longer offered, or
    // none, gives the first.
    EXPECT_EQ(trayChosenTafsirBook(books, QStringLiteral("tafsir_saadi"))->id, QStringLiteral("tafsir_saadi"));
    EXPECT_EQ(trayChosenTafsirBook(books, QStringLiteral("gone"))->id, QStringLiteral("tafsir_muyassar"));
    EXPECT_EQ(trayChosenTafsirBook(books, std::nullopt)->id, QStringLiteral("tafsir_muyassar"));
    // With no books there is nothing to fall back on, so even a remembered id gives no result.
    EXPECT_FALSE(trayChosenTafsirBook({}, QStringLiteral("tafsir_saadi")));
}

TafsirAyah entry(int surah, int ayah, const QString& text) {
    return TafsirAyah{QStringLiteral("%1:%2").arg(surah).arg(ayah), surah, ayah, text};
}

// The plain numbering: Hafs ayah h maps to the one ayah h.
const auto same = [](int h) { return QList<int>{h}; };

TEST(TrayTafsir, APassageSharedByAyahsIsLabelledAndFocusedOnTheAyah) {
    const QString shared = QStringLiteral("{6} شرح السادسة {7} شرح السابعة");
    // Ayahs 6 and 7 carry the same text, which makes them one shared passage. The last entry
    // repeats ayah number 7 in surah 3, so matching by ayah number alone would pick up a wrong
    // text.
    const QList<TafsirAyah> entries{entry(2, 5, QStringLiteral("شرح الخامسة")), entry(2, 6, shared),
                                    entry(2, 7, shared), entry(2, 8, QStringLiteral("شرح الثامنة")),
                                    entry(3, 7, QStringLiteral("سورة أخرى"))};
    // Ayah 7's part starts at its own mark and runs to the end of the passage.
    const qsizetype second = shared.indexOf(QStringLiteral("{7}"));
    struct Case {
        const char* what;
        QList<int> hafs;
        std::function<QList<int>(int)> qalunOf;
        QString text;
        std::optional<QString> range;
        std::optional<TafsirTextRange> focus;
        std::optional<QString> hafsNote = std::nullopt;
    };
    const Case cases[] = {
        {"one ayah of a shared passage",
         {7},
         same,
         shared,
         QStringLiteral("تفسير الآيات 6\u20137 معًا"),
         TafsirTextRange{int(second), int(shared.size())}},
        {"both ayahs of it",
         {6, 7},
         same,
         shared,
         QStringLiteral("تفسير الآيات 6\u20137 معًا"),
         TafsirTextRange{0, int(shared.size())},
         QStringLiteral("في عدّ حفص: الآيات 6\u20137")},
        {"an ayah of its own", {5}, same, QStringLiteral("شرح الخامسة"), std::nullopt, std::nullopt},
        // One Hafs ayah that the mushaf reads as two gets a label, no focus.
        {"one Hafs ayah split in two",
         {8},
         [](int h) {
             return h == 8 ? QList<int>{8, 9} : QList<int>{h};
         },
         QStringLiteral("شرح الثامنة"),
         QStringLiteral("تفسير الآيات 8\u20139 معًا"),
         std::nullopt,
         QStringLiteral("في عدّ حفص: الآية 8")},
        {"two blocks",
         {5, 6},
         same,
         QStringLiteral("شرح الخامسة\n\n") + shared,
         QStringLiteral("تفسير الآيات 5\u20137 معًا"),
         std::nullopt,
         QStringLiteral("في عدّ حفص: الآيات 5\u20136")},
        {"nothing for the ayah", {20}, same, QString(), std::nullopt, std::nullopt},
    };
    // The surah is 2 throughout, and the first Hafs ayah of the case is the one asked for. In "two
    // blocks" the label reaches 7, because the shared passage does, while the note stays at the 5
    // and 6 asked for.
    for (const Case& c : cases) {
        const TrayTafsirText t = trayTafsirPassage(entries, 2, c.hafs.first(), c.hafs, c.qalunOf, {});
        EXPECT_EQ(t.text, c.text) << c.what;
        EXPECT_EQ(t.range, c.range) << c.what;
        EXPECT_EQ(t.focus, c.focus) << c.what;
        EXPECT_EQ(t.hafsNote, c.hafsNote) << c.what;
    }
}

}  // namespace
