/*
 * Turns one surah's tafsir entries into passages keyed by the mushaf ayah they are shown under,
 * and supplies the smaller pieces around that: fixed ayah texts, cutting the number off an ayah,
 * the remembered place, and a flat ayah index. The central step inverts the numbering maps, which
 * go from a mushaf ayah to book ayahs, so that a book passage can find its mushaf ayahs. A
 * remembered place is checked for form only when loaded; its range is settled when
 * TafsirUnderIndex clamps it.
 */
#include "features/tafsir/tafsir_under_surah.h"

#include "core/quran/ayah_number_maps.h"
#include "features/tafsir/tafsir_blocks.h"
#include "features/tafsir/tafsir_reader_data.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

// An empty list means no exception applies, and tafsirUnderSurah then falls back to the general
// map. For 65:2 the answer is two book ayahs, so 65:3 moves on to book ayah 4.
QList<int> printTafsirAyahNumbers(int surah, int ayah) {
    if (surah == 40 && ayah >= 53 && ayah <= 58) return {ayah};
    if (surah == 65 && ayah == 2) return {2, 3};
    if (surah == 65 && ayah == 3) return {4};
    return {};
}

TafsirUnderSurah tafsirUnderSurah(int surah, const QList<VerseModel>& verses, const QList<TafsirAyah>& entries) {
    TafsirUnderSurah out;
    QMap<int, QList<int>> mushafOf;  // a book ayah → the mushaf ayahs it explains
    for (const VerseModel& v : verses) {
        out.verses.insert(v.ayahNum, v);
        QList<int> hafs = printTafsirAyahNumbers(surah, v.ayahNum);
        if (hafs.isEmpty()) hafs = commentaryAyahNumbersForQalun(surah, v.ayahNum);
        // Inverts the map: 65:2 gives book ayahs 2 and 3, so both keys 2 and 3 receive mushaf ayah
        // 2. One book ayah can likewise gather several mushaf ayahs.
        for (int h : hafs) mushafOf[h].append(v.ayahNum);
    }
    QList<TafsirAyah> own;
    // Blocks are looked up by ayah number alone from here on, so entries of another surah would
    // land under the wrong ayahs.
    for (const TafsirAyah& e : entries)
        if (e.surah == surah) own.append(e);
    for (const TafsirBlock& block : tafsirBlocks(own)) {
        const QString text = block.first.textAr.trimmed();
        if (text.isEmpty()) continue;
        // Only a block made of the basmala alone is set apart; its 0, 0 range marks that no mushaf
        // ayah is numbered for it. A block that runs on past it is placed like any other.
        if (isFatihaBasmala(surah, block.first.ayah) && block.lastAyah == block.first.ayah) {
            out.basmalaPassages.append(TafsirUnderPassage{text, 0, 0});
            continue;
        }
        QList<int> collected;
        for (int h = block.first.ayah; h <= block.lastAyah; ++h) collected.append(mushafOf.value(h));
        // Book ayahs that no given verse maps to yield empty lists, so a block made only of those
        // is dropped here, before min and max are taken.
        if (collected.isEmpty()) continue;
        const int first = *std::min_element(collected.begin(), collected.end());
        const int last = *std::max_element(collected.begin(), collected.end());
        // Appending keeps block order when several book passages end at the same mushaf ayah.
        out.passagesAfter[last].append(TafsirUnderPassage{text, first, last});
        // The last ayah is left out because the passage stands there. A passage over 5 to 7
        // records 5→7 and 6→7; if an ayah is covered twice, the furthest end wins.
        for (int a = first; a < last; ++a) out.shownAfter[a] = std::max(out.shownAfter.value(a, 0), last);
    }
    return out;
}

std::optional<QString> tafsirUnderFixedAyahText(int surah, int ayah) {
    // As the print sets them, each with its number after a space.
    static const QStringList fixed{
        QStringLiteral(u"۞\u00A0وَلَقَدْ ءَاتَيْنَا مُوسَى اَ۬لْهُدَىٰ وَأَوْرَثْنَا بَنِے إِسْرَآءِيلَ اَ۬لْكِتَٰبَ هُدىٗ وَذِكْرَىٰ لِأُوْلِے اِ۬لْأَلْبَٰبِۖ\u00A0٥٣"),
        QStringLiteral(u"فَاصْبِرْ إِنَّ وَعْدَ اَ۬للَّهِ حَقّٞۖ وَاسْتَغْفِرْ لِذَنۢبِكَ وَسَبِّحْ بِحَمْدِ رَبِّكَ بِالْعَشِيِّ وَالْإِبْكَٰرِۖ\u00A0٥٤"),
        QStringLiteral(u"إِنَّ اَ۬لذِينَ يُجَٰدِلُونَ فِے ءَايَٰتِ اِ۬للَّهِ بِغَيْرِ سُلْطَٰنٍ أَتَيٰهُمْ إِن فِے صُدُورِهِمْ إِلَّا كِبْرٞ مَّا هُم بِبَٰلِغِيهِۖ فَاسْتَعِذْ بِاللَّهِۖ "
                       u"إِنَّهُۥ هُوَ اَ۬لسَّمِيعُ اُ۬لْبَصِيرُۖ\u00A0٥٥"),
        QStringLiteral(u"لَخَلْقُ اُ۬لسَّمَٰوَٰتِ وَالْأَرْضِ أَكْبَرُ مِنْ خَلْقِ اِ۬لنَّاسِۖ وَلَٰكِنَّ أَكْثَرَ اَ۬لنَّاسِ لَا يَعْلَمُونَۖ\u00A0٥٦"),
        QStringLiteral(u"وَمَا يَسْتَوِے اِ۬لْأَعْمَىٰ وَالْبَصِيرُ\u00A0٥٧"),
        QStringLiteral(u"وَالذِينَ ءَامَنُواْ وَعَمِلُواْ اُ۬لصَّٰلِحَٰتِ وَلَا اَ۬لْمُسِےٓءُۖ قَلِيلاٗ مَّا يَتَذَكَّرُونَۖ\u00A0٥٨"),
    };
    // Guards the lookup below: 53 to 58 become positions 0 to 5 of the list.
    if (surah != 40 || ayah < 53 || ayah > 58) return std::nullopt;
    return fixed.at(ayah - 53);
}

TafsirUnderAyahText splitAyahNumber(const QString& text) {
    // The lazy first group leaves the spaces before the number out of the words, and the closing
    // anchor ignores digits in mid-text. Only Eastern digits count, and words may span lines.
    static const QRegularExpression pattern(
        QStringLiteral("^(.*?)[\\s\\x{00A0}]*([\\x{0660}-\\x{0669}]+)[\\s\\x{00A0}]*\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = pattern.match(trimmed);
    if (!m.hasMatch()) return {trimmed, std::nullopt};
    return {m.captured(1), m.captured(2)};
}

namespace TafsirUnderAyahsMemory {

std::optional<TafsirUnderPlace> load(Preferences* store) {
    try {
        Preferences& prefs = store ? *store : Preferences::instance();
        const std::optional<QString> value = prefs::readString(prefs, QLatin1String(kKey));
        if (!value) return std::nullopt;
        const QStringList parts = value->split(QLatin1Char(':'));
        if (parts.size() != 2) return std::nullopt;
        // Stricter than toInt, which would also accept surrounding spaces or a plus sign.
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]+\\z"));
        if (!whole.match(parts.at(0)).hasMatch() || !whole.match(parts.at(1)).hasMatch()) return std::nullopt;
        bool a = false, b = false;
        const int surah = parts.at(0).toInt(&a);
        const int ayah = parts.at(1).toInt(&b);
        // Digits that pass the pattern can still overflow an int, which toInt reports through
        // these flags.
        if (!a || !b) return std::nullopt;
        return TafsirUnderPlace{surah, ayah};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void save(const TafsirUnderPlace& place, Preferences* store) {
    try {
        (store ? *store : Preferences::instance())
            .setString(QLatin1String(kKey), QStringLiteral("%1:%2").arg(place.surah).arg(place.ayah));
    } catch (const std::exception&) {
        // The place is only a convenience: the next opening starts elsewhere.
    }
}

}  // namespace TafsirUnderAyahsMemory

// A surah's number is its position in the list plus one, so the list has to run in order from
// surah 1. Counts 7, 5, 3 give starts 0, 7, 12 and a total of 15.
TafsirUnderIndex::TafsirUnderIndex(const QList<SurahModel>& surahs) {
    for (const SurahModel& s : surahs) {
        m_starts.append(m_total);
        m_counts.append(s.ayahCount);
        m_total += s.ayahCount;
    }
}

int TafsirUnderIndex::indexOf(const TafsirUnderPlace& place) const {
    if (m_starts.isEmpty()) return 0;
    const int surah = std::clamp(place.surah, 1, int(m_starts.size()));
    // The inner max keeps the upper bound from falling below 1, since std::clamp needs ordered
    // bounds.
    const int ayah = std::clamp(place.ayah, 1, std::max(1, m_counts.at(surah - 1)));
    return std::clamp(m_starts.at(surah - 1) + ayah - 1, 0, std::max(0, m_total - 1));
}

TafsirUnderPlace TafsirUnderIndex::placeAt(int index, const TafsirUnderPlace& fallback) const {
    if (m_starts.isEmpty()) return fallback;
    int low = 0;
    int high = int(m_starts.size()) - 1;
    while (low < high) {
        // Rounding up makes `low = mid` advance when two candidates remain; rounding down would
        // loop forever. With starts 0, 7, 12 and index 11, the search settles on position 1,
        // giving surah 2, ayah 11 - 7 + 1 = 5.
        const int mid = (low + high + 1) / 2;
        if (m_starts.at(mid) > index)
            high = mid - 1;
        else
            low = mid;
    }
    return TafsirUnderPlace{low + 1, index - m_starts.at(low) + 1};
}
