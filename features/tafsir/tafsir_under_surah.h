#pragma once

#include "data/library/library_model.h"
#include "data/quran/quran_models.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Preferences;

// A place in the mushaf: a surah and an ayah in the mushaf's numbering.
struct TafsirUnderPlace {
    int surah = 1;
    int ayah = 1;
    bool operator==(const TafsirUnderPlace&) const = default;
};

// One tafsir passage under the ayahs it explains (mushaf numbering).
struct TafsirUnderPassage {
    QString text;
    int firstAyah = 0;
    int lastAyah = 0;
    bool operator==(const TafsirUnderPassage&) const = default;
};

// What one surah shows: its verses, the passages under the ayah at which
// each ends, and for an ayah explained further on, the ayah it is under.
struct TafsirUnderSurah {
    QMap<int, VerseModel> verses;
    QMap<int, QList<TafsirUnderPassage>> passagesAfter;
    QMap<int, int> shownAfter;
    // The book's commentary on al-Fatiha's basmala, which this mushaf does
    // not number: it stands with the basmala above the first ayah.
    QList<TafsirUnderPassage> basmalaPassages;
    // The book's text of the surah did not read: its ayahs name the book as
    // not installed rather than saying each has no tafsir.
    bool bookUnreadable = false;
};

// The book's ayahs that the print fixes for a mushaf ayah where the
// general maps would not (empty everywhere else).
QList<int> printTafsirAyahNumbers(int surah, int ayah);

// Merges the surah's tafsir entries into passages and places each under
// the last mushaf ayah it explains.
TafsirUnderSurah tafsirUnderSurah(int surah, const QList<VerseModel>& verses, const QList<TafsirAyah>& entries);

// The text the print gives for the six ayahs of surah 40 that it sets
// apart (53 to 58); none for every other ayah.
std::optional<QString> tafsirUnderFixedAyahText(int surah, int ayah);

// An ayah's text cut before its closing number: the words and the number
// in Eastern digits; no number when the text does not end with one.
struct TafsirUnderAyahText {
    QString words;
    std::optional<QString> number;
};
TafsirUnderAyahText splitAyahNumber(const QString& text);

// The place the screen was last left at: "surah:ayah" in Western digits.
namespace TafsirUnderAyahsMemory {
inline constexpr const char* kKey = "tafsir_under_ayahs_place";
std::optional<TafsirUnderPlace> load(Preferences* store = nullptr);
void save(const TafsirUnderPlace& place, Preferences* store = nullptr);
}  // namespace TafsirUnderAyahsMemory

// Every ayah of the mushaf in order, numbered from 0 (surah 1 ayah 1).
class TafsirUnderIndex {
public:
    TafsirUnderIndex() = default;
    explicit TafsirUnderIndex(const QList<SurahModel>& surahs);

    int total() const { return m_total; }
    int surahCount() const { return int(m_starts.size()); }
    int ayahCount(int surah) const { return surah >= 1 && surah <= m_counts.size() ? m_counts.at(surah - 1) : 0; }
    // A place out of range is brought into range first.
    int indexOf(const TafsirUnderPlace& place) const;
    // `fallback` when the index holds no surah.
    TafsirUnderPlace placeAt(int index, const TafsirUnderPlace& fallback) const;

private:
    QList<int> m_starts;
    QList<int> m_counts;
    int m_total = 0;
};
