/*
 * Supplies surah, juz and hizb names, finds a surah's number from a written name, and computes
 * name scales. The lookup folds both the table and the query with the same fold, so spelling
 * variants meet in one key. The table and its folded index are built on first use and not changed
 * afterwards. Labels go through translation, while the table names and the lookup do not.
 */
#include "features/quran_base/names/sura_name_font.h"

#include "core/l10n/numerals.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace SuraNameFont {
namespace {

// The position is the data: surah n sits at index n - 1, so an entry added, lost or moved would
// renumber the ones after it.
const QStringList& names() {
    static const QStringList table = {
        QStringLiteral("الفَاتِحة"),  QStringLiteral("البَقَرَة"),   QStringLiteral("آل عِمران"),  QStringLiteral("النِّسَاء"),
        QStringLiteral("المَائدة"),  QStringLiteral("الأنعَام"),  QStringLiteral("الأعرَاف"),   QStringLiteral("الأنفَال"),
        QStringLiteral("التوبَة"),   QStringLiteral("يُونس"),     QStringLiteral("هُود"),       QStringLiteral("يُوسُف"),
        QStringLiteral("الرَّعد"),    QStringLiteral("إبراهِيم"),  QStringLiteral("الحِجر"),     QStringLiteral("النَّحل"),
        QStringLiteral("الإسرَاء"),  QStringLiteral("الكَهف"),    QStringLiteral("مَريَم"),      QStringLiteral("طه"),
        QStringLiteral("الأنبيَاء"), QStringLiteral("الحج"),     QStringLiteral("المؤمنُون"),  QStringLiteral("النور"),
        QStringLiteral("الفُرقَان"),  QStringLiteral("الشعراء"),  QStringLiteral("النَّمل"),     QStringLiteral("القَصَص"),
        QStringLiteral("العَنكبُوت"), QStringLiteral("الرُّوم"),    QStringLiteral("لُقمَان"),     QStringLiteral("السَّجدة"),
        QStringLiteral("الأحزَاب"),  QStringLiteral("سَبإ"),      QStringLiteral("فَاطِر"),      QStringLiteral("يسٓ"),
        QStringLiteral("الصَّافَات"),  QStringLiteral("صٓ"),        QStringLiteral("الزُّمَر"),     QStringLiteral("غَافِر"),
        QStringLiteral("فُصِّلَت"),     QStringLiteral("الشُّورى"),   QStringLiteral("الزُّخرُف"),    QStringLiteral("الدُّخان"),
        QStringLiteral("الجاثِية"),  QStringLiteral("الأحقَاف"),  QStringLiteral("مُحمد"),      QStringLiteral("الفَتح"),
        QStringLiteral("الحُجُرَات"),  QStringLiteral("قٓ"),        QStringLiteral("الذَّاريَات"),  QStringLiteral("الطُّور"),
        QStringLiteral("النَّجم"),    QStringLiteral("القَمَر"),    QStringLiteral("الرَّحمٰن"),    QStringLiteral("الوَاقِعة"),
        QStringLiteral("الحدِيد"),   QStringLiteral("المُجَادلة"), QStringLiteral("الحَشر"),     QStringLiteral("المُمتَحنَة"),
        QStringLiteral("الصَّف"),     QStringLiteral("الجُمعَة"),   QStringLiteral("المُنَافِقُونَ"), QStringLiteral("التغَابُن"),
        QStringLiteral("الطَّلَاق"),   QStringLiteral("التَّحرِيم"),  QStringLiteral("المُلك"),     QStringLiteral("القَلَم"),
        QStringLiteral("الحَاقة"),   QStringLiteral("المَعَارج"),  QStringLiteral("نُوح"),       QStringLiteral("الجِن"),
        QStringLiteral("المُزمل"),   QStringLiteral("المُدثر"),   QStringLiteral("القِيَامة"),   QStringLiteral("الإنسَان"),
        QStringLiteral("المُرسَلات"), QStringLiteral("النَّبَإ"),    QStringLiteral("النَّازعَات"),  QStringLiteral("عَبَسَ"),
        QStringLiteral("التَّكوير"),  QStringLiteral("الانفِطَار"), QStringLiteral("المُطَففين"),  QStringLiteral("الانشِقَاق"),
        QStringLiteral("البُرُوج"),   QStringLiteral("الطَّارق"),   QStringLiteral("الأعلى"),    QStringLiteral("الغَاشِية"),
        QStringLiteral("الفَجر"),    QStringLiteral("البَلَد"),    QStringLiteral("الشَّمس"),     QStringLiteral("اللَّيل"),
        QStringLiteral("الضُّحى"),    QStringLiteral("الشَّرح"),    QStringLiteral("التِّين"),     QStringLiteral("العَلَق"),
        QStringLiteral("القَدر"),    QStringLiteral("البَينَة"),   QStringLiteral("الزَّلزَلة"),   QStringLiteral("العَاديَات"),
        QStringLiteral("القَارعَة"),  QStringLiteral("التَّكاثُر"),  QStringLiteral("العَصر"),     QStringLiteral("الهُمَزة"),
        QStringLiteral("الفِيل"),    QStringLiteral("قُرَيش"),     QStringLiteral("المَاعُون"),   QStringLiteral("الكَوثر"),
        QStringLiteral("الكافِرون"), QStringLiteral("النَّصر"),    QStringLiteral("المَسَد"),     QStringLiteral("الإخلَاص"),
        QStringLiteral("الفَلَق"),    QStringLiteral("النَّاس"),
    };
    return table;
}

// Built once, in table order: a later name with the same folded form wins.
const QHash<QString, int>& numberByFoldedName() {
    // The lambda runs once, on the first lookup, since it initialises a function static. The keys
    // pass through fold, so a change to the folding rules reaches table and queries together.
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        const QStringList& table = names();
        for (int i = 0; i < table.size(); ++i) m.insert(fold(table.at(i)), i + 1);
        return m;
    }();
    return map;
}

// Tested before the letter folding. The first range also covers the combining hamzas U+0654 and
// U+0655, so an alef followed by one of them ends up as the same plain alef that the composed
// letter folds to.
bool dropped(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || c == 0x0640;
}

// Teh marbuta and alef madda pass through unchanged, unlike in StudyTextUtils::normalizeForMatch,
// so the two folded forms must not be compared with each other.
char32_t folded(char32_t c) {
    switch (c) {
    case 0x0623:
    case 0x0625:
    case 0x0671:
        return 0x0627;
    case 0x0624:
        return 0x0648;
    case 0x0626:
    case 0x0649:
        return 0x064A;
    default:
        return c;
    }
}

}  // namespace

// The range check comes before the access because at() requires a valid index; surah 2 reads index
// 1.
QString surahName(int surah) { return surah >= 1 && surah <= names().size() ? names().at(surah - 1) : QString(); }

// surahText in surah_name_glyph.cpp translates the same source text in the same context, so a
// change of wording has to be made in both.
QString surahLabel(int surah) { return QCoreApplication::translate("SuraNameFont", "سورة %1").arg(surahName(surah)); }

QString fold(const QString& text) {
    QString out;
    const QString trimmed = text.trimmed();
    // The trimmed length is an upper bound, since each code point is dropped, merged into a space
    // or replaced one for one.
    out.reserve(trimmed.size());
    bool inSpace = false;
    for (char32_t c : trimmed.toUcs4()) {
        // Skipped before the space test, so a mark standing between two spaces does not split them
        // into two gaps.
        if (dropped(c)) continue;
        if (QChar::isSpace(c)) {
            inSpace = true;
            continue;
        }
        // A space is written only once a further kept character follows. A run of three spaces
        // therefore becomes one, and a gap left at the end after dropped marks adds nothing.
        if (inSpace) out += QLatin1Char(' ');
        inSpace = false;
        const char32_t f = folded(c);
        out += QString::fromUcs4(&f, 1);
    }
    return out;
}

// Tries the whole folded text first, then the text after the prefix. For example "سورة   الناس"
// folds to "سورة الناس", misses as a whole, and then matches "الناس" as 114.
std::optional<int> surahNumberOf(const QString& name) {
    const QString f = fold(name);
    if (f.isEmpty()) return std::nullopt;
    const QHash<QString, int>& map = numberByFoldedName();
    if (auto it = map.constFind(f); it != map.constEnd()) return *it;
    // Compared with folded text, so it must equal its own folded form: these letters are not
    // changed by folding, and one space is enough because gaps are collapsed. The bare word loses
    // its trailing space to trimming, fails this test and gives no number.
    static const QString prefix = QStringLiteral("سورة ");
    if (f.startsWith(prefix)) {
        if (auto it = map.constFind(f.mid(prefix.size())); it != map.constEnd()) return *it;
    }
    return std::nullopt;
}

// The glyphs lie on consecutive code points: juz 1 is U+FC39 and juz 30 is U+FC39 + 29 = U+FC56.
// The caller keeps juz within 1..30, as other values land on neighbouring code points.
QString juzGlyph(int juz) {
    const char32_t c = 0xFC39 + static_cast<char32_t>(juz - 1);
    return QString::fromUcs4(&c, 1);
}

// The number is filled in after translation, so a translated text may place it anywhere.
QString juzLabel(int juz) {
    return QCoreApplication::translate("SuraNameFont", "الجزء %1").arg(formatNumerals(QString::number(juz)));
}

QString hizbLabel(int hizb) {
    return QCoreApplication::translate("SuraNameFont", "الحزب %1").arg(formatNumerals(QString::number(hizb)));
}

// Only growth is capped: 2.0 becomes 1.3, while 0.8 stays 0.8.
double scaler(double systemTextScale) { return std::min(systemTextScale, kMaxTextScale); }

// At system scale 2.0 and size 14 this gives 1.3 * 14 / 188, about 0.097.
double scaleFor(double systemTextScale, double size) { return scaler(systemTextScale) * size / kLabelUnitsPerSize; }

}  // namespace SuraNameFont
