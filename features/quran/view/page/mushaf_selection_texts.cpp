/*
 * Answers from the surah and ayah numbers alone where a fixed exception applies, and otherwise
 * falls back to what the caller passes in or to no value. The functions hold no state. One range
 * check guards both the fixed texts and their tafsir numbers, so the two cover the same ayahs.
 */
#include "features/quran/view/page/mushaf_selection_texts.h"

#include <QCoreApplication>

namespace {

// Surah 40, ayahs 53 to 58, as the print has them.
const char* const kGhafir53to58[] = {
    "۞ وَلَقَدْ ءَاتَيْنَا مُوسَى اَ۬لْهُدَىٰ وَأَوْرَثْنَا بَنِے إِسْرَآءِيلَ اَ۬لْكِتَٰبَۖ ٥٣",
    "هُدىٗ وَذِكْرَىٰ لِأُوْلِے اِ۬لْأَلْبَٰبِۖ ٥٤",
    "فَاصْبِرْ إِنَّ وَعْدَ اَ۬للَّهِ حَقّٞۖ وَاسْتَغْفِرْ لِذَنۢبِكَ وَسَبِّحْ بِحَمْدِ رَبِّكَ بِالْعَشِيِّ وَالْإِبْكَٰرِۖ ٥٥",
    "إِنَّ اَ۬لذِينَ يُجَٰدِلُونَ فِے ءَايَٰتِ اِ۬للَّهِ بِغَيْرِ سُلْطَٰنٍ أَتَيٰهُمْ إِن فِے صُدُورِهِمْ إِلَّا كِبْرٞ مَّا هُم بِبَٰلِغِيهِۖ فَاسْتَعِذْ بِاللَّهِۖ إِنَّهُۥ هُوَ اَ۬لسَّمِيعُ اُ۬لْبَصِيرُۖ "
    "٥٦",
    "لَخَلْقُ اُ۬لسَّمَٰوَٰتِ وَالْأَرْضِ أَكْبَرُ مِنْ خَلْقِ اِ۬لنَّاسِۖ وَلَٰكِنَّ أَكْثَرَ اَ۬لنَّاسِ لَا يَعْلَمُونَۖ ٥٧",
    "وَمَا يَسْتَوِے اِ۬لْأَعْمَىٰ وَالْبَصِيرُ وَالذِينَ ءَامَنُواْ وَعَمِلُواْ اُ۬لصَّٰلِحَٰتِ وَلَا اَ۬لْمُسِےٓءُۖ قَلِيلاٗ مَّا يَتَذَكَّرُونَۖ ٥٨",
};

// Also the bounds check for kGhafir53to58: the range must match the table's six entries.
bool inGhafirFixedRange(int surah, int ayah) { return surah == 40 && ayah >= 53 && ayah <= 58; }

}  // namespace

std::optional<QList<int>> mushafTafsirAyahNumbers(int surah, int ayah) {
    if (inGhafirFixedRange(surah, ayah)) return QList<int>{ayah};
    // Ayah 2 here spans Hafs 2 and 3, so ayah 3 is Hafs 4.
    if (surah == 65 && ayah == 2) return QList<int>{2, 3};
    if (surah == 65 && ayah == 3) return QList<int>{4};
    return std::nullopt;
}

QString mushafSelectionLabel(int surah, int ayah, const QString& surahName) {
    const QString name = surahName.isEmpty() ? QString::number(surah) : surahName;
    return QCoreApplication::translate("MushafSelectionTexts", "سورة %1 · آية %2").arg(name).arg(ayah);
}

QString mushafSelectionText(int surah, int ayah, const std::optional<QString>& verseText, const QString& label) {
    // Ayah 53 reads entry 0 and ayah 58 entry 5.
    if (inGhafirFixedRange(surah, ayah)) return QString::fromUtf8(kGhafir53to58[ayah - 53]);
    // A present but empty text is returned as it is; only a missing one gives the label.
    if (verseText) return *verseText;
    return label;
}
