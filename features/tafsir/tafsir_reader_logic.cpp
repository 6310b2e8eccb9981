/*
 * Works out where a reader opens, which text belongs to an entry and how bookmarks change, all
 * from its arguments and without state of its own. Two ayah numberings meet here: entries hold the
 * book's numbers, while requests and study places use the mushaf's, so these are mapped before
 * they are compared. Al-Fatiha's basmala has no mushaf number and is handled ahead of the maps.
 */
#include "features/tafsir/tafsir_reader_logic.h"

#include "core/quran/ayah_number_maps.h"

#include <algorithm>

std::optional<TafsirFocus> requestedTafsirFocus(std::optional<int> surah, std::optional<int> ayah) {
    if (!surah || !ayah) return std::nullopt;
    const QList<int> ayahs = commentaryAyahNumbersForQalun(*surah, *ayah);
    if (ayahs.isEmpty()) return std::nullopt;
    return TafsirFocus{*surah, ayahs};
}

namespace {

// Written by tafsirStudyPlace and recognised by tafsirEntryHoldingMushafAyah; the two must agree
// for a basmala place to lead back to its entry.
constexpr int kBasmalaPlaceAyah = 0;

}  // namespace

StudyPlace tafsirStudyPlace(const LibraryBook& book, const TafsirReadingEntry& entry) {
    // A passage that joins the basmala with later ayahs is not a basmala entry and takes this
    // ordinary place.
    if (!entry.isBasmala())
        return StudyPlaces::tafsir(book.id, book.titleAr, entry.ayah.surah, entry.surah.titleAr,
                                   entry.displayAyahNumber(), entry.ayah.id);
    StudyPlace place = StudyPlaces::tafsir(book.id, book.titleAr, entry.ayah.surah, entry.surah.titleAr,
                                           kBasmalaPlaceAyah, entry.ayah.id);
    // Replaces the subtitle because ayah 0 is only a marker and should not be shown as a number.
    place.subtitle = entry.surah.titleAr + QStringLiteral(" · ") + entry.ayahLabel();
    return place;
}

std::optional<int> tafsirEntryHoldingMushafAyah(const QList<TafsirReadingEntry>& entries, int surah, int ayah) {
    // The basmala's place asks for the book's al-Fatiha 1 itself.
    const QList<int> wanted =
        surah == 1 && ayah == kBasmalaPlaceAyah ? QList<int>{1} : commentaryAyahNumbersForQalun(surah, ayah);
    // Entries are the outer loop, so the earliest entry wins whatever the order of the wanted
    // numbers: with 6 and 7 wanted, an entry for 5–6 is chosen before one for 7.
    for (int i = 0; i < entries.size(); ++i) {
        const TafsirReadingEntry& e = entries.at(i);
        if (e.ayah.surah != surah) continue;
        for (int n : wanted)
            if (n >= e.ayah.ayah && n <= e.lastAyah) return i;
    }
    return std::nullopt;
}

int tafsirInitialEntryIndex(const QList<TafsirReadingEntry>& entries, std::optional<int> surah, std::optional<int> ayah,
                            const std::optional<QString>& lastReadId) {
    if (entries.isEmpty()) return 0;
    // A requested ayah that no entry holds falls through to the last passage read.
    if (surah && ayah)
        if (const auto at = tafsirEntryHoldingMushafAyah(entries, *surah, *ayah)) return *at;
    if (lastReadId) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).ayah.id == *lastReadId || entries.at(i).ayahIds.contains(*lastReadId)) return i;
        return 0;
    }
    return 0;
}

// Relies on entries sorted by surah and ayah, as it stops at the first one beyond the place. With
// entries 1–3 and 7–9 of a surah, ayah 5 gives 1–3. If the entry before belongs to another surah,
// the one beyond is taken; past the end it is the last entry.
int nearestTafsirEntryIndex(const QList<TafsirReadingEntry>& entries, int surah, int ayah) {
    for (int i = 0; i < entries.size(); ++i) {
        const TafsirReadingEntry& e = entries.at(i);
        if (e.ayah.surah == surah && ayah >= e.ayah.ayah && ayah <= e.lastAyah) return i;
        const bool beyond = e.ayah.surah > surah || (e.ayah.surah == surah && e.ayah.ayah > ayah);
        if (beyond) {
            if (i == 0) return 0;
            return entries.at(i - 1).ayah.surah == surah ? i - 1 : i;
        }
    }
    return entries.isEmpty() ? 0 : int(entries.size()) - 1;
}

TafsirQuranText tafsirQuranText(const TafsirReadingEntry& entry, const QList<VerseModel>& verses) {
    // Keyed by ayah number alone, so the verses must all come from the entry's surah.
    QMap<int, QString> byMushaf;
    for (const VerseModel& v : verses) byMushaf.insert(v.ayahNum, v.textAr);
    TafsirQuranText out;
    QList<int> listed;
    const int surah = entry.ayah.surah;
    QStringList lines;
    for (int n = entry.ayah.ayah; n <= entry.lastAyah; ++n) {
        // The basmala is no ayah of this mushaf: its commentary stands
        // under its own words, not under «الحمد لله».
        if (isFatihaBasmala(surah, n)) {
            out.byHafs.insert(n, tafsirBasmalaText());
            lines.append(tafsirBasmalaText());
            continue;
        }
        QStringList texts;
        for (int m : qalunAyahNumbersForTafsir(surah, n)) {
            // Two book ayahs can share one mushaf ayah: its text then stands under both in
            // `byHafs` but only once in `text`.
            if (!listed.contains(m)) listed.append(m);
            if (byMushaf.contains(m)) texts.append(byMushaf.value(m));
        }
        if (!texts.isEmpty()) out.byHafs.insert(n, texts.join(QLatin1Char(' ')));
    }
    for (int m : listed)
        if (byMushaf.contains(m)) lines.append(byMushaf.value(m));
    out.text = lines.join(QLatin1Char('\n'));
    return out;
}

QList<int> tafsirFocusAyahsIn(const TafsirReadingEntry& entry, const std::optional<TafsirFocus>& focus) {
    QList<int> out;
    if (!focus || focus->surah != entry.ayah.surah) return out;
    for (int n : focus->ayahs)
        if (n >= entry.ayah.ayah && n <= entry.lastAyah) out.append(n);
    return out;
}

std::optional<TafsirTextRange> tafsirEntryFocusRange(const TafsirReadingEntry& entry, const QList<int>& focusAyahs,
                                                     const QMap<int, QString>& byHafs) {
    if (focusAyahs.isEmpty() || entry.lastAyah <= entry.ayah.ayah) return std::nullopt;
    // The range counts in this trimmed text, so it fits only a text trimmed the same way.
    const QString text = entry.ayah.textAr.trimmed();
    const auto a = tafsirAyahSection(text, focusAyahs.first(), byHafs, entry.ayah.ayah, entry.lastAyah);
    if (!a) return std::nullopt;
    std::optional<TafsirTextRange> b = a;
    if (focusAyahs.size() >= 2) {
        b = tafsirAyahSection(text, focusAyahs.last(), byHafs, entry.ayah.ayah, entry.lastAyah);
        // If the last ayah has no part of its own, the range is the first one's part.
        if (!b) b = a;
    }
    // The later end is taken, so parts 10–50 and 30–40 give 10–50 and the first part is not cut
    // short.
    return TafsirTextRange{a->start, std::max(a->end, b->end)};
}

QString tafsirEntryShareText(const TafsirReadingEntry& entry, const QString& bookTitle, const QString& quranText) {
    QStringList lines{entry.positionLabel(), bookTitle};
    const QString quran = quranText.trimmed();
    // Without Quran text its blank separator line is left out too.
    if (!quran.isEmpty()) lines << QString() << quran;
    lines << QString() << entry.ayah.textAr.trimmed();
    return lines.join(QLatin1Char('\n')).trimmed();
}

// Works on its own copy of the set and leaves the caller's as it was; `saved` may be null.
QSet<QString> toggledTafsirBookmarks(QSet<QString> ids, const QString& id, bool* saved) {
    const bool had = ids.contains(id);
    if (had)
        ids.remove(id);
    else
        ids.insert(id);
    if (saved) *saved = !had;
    return ids;
}

// A QSet has no fixed order, so sorting makes equal sets give equal lists.
QStringList storedTafsirBookmarks(const QSet<QString>& ids) {
    QStringList out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}
