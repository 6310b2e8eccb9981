/*
 * Turns a city record into a label, a country name and a text direction. primaryLabel() first
 * tries the fixed names by full code, the built-in table before the supplement; failing that it
 * weighs the stored name against the name spelled by the code. In a country of the Arab region a
 * stored Arabic name wins, elsewhere the code's name does. Latin text is cleaned by
 * prettifyLatinPlaceholder(), which runs normalize() before titleCase(). The supplement is looked
 * up anew for each label, so a label can change once it has loaded.
 */
#include "core/prayer/city_display_formatter.h"

#include "core/prayer/city_arabic_supplement.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Names fixed for codes of the prayer database whose stored Arabic name is
// missing or wrong. Consulted before everything else, whatever the country.
const QHash<QString, QString>& builtInNames() {
    // Keys must be upper case, because builtInArabicName() upper-cases the code it is given. The
    // whole code is matched, so trailing digits and underscores belong to the key: "MA.ABADOU"
    // would not find "MA.ABADOU_".
    static const QHash<QString, QString> names{
        {QStringLiteral("DZ.SIDI_OKBA"), QStringLiteral("سيدي عقبة")},
        {QStringLiteral("EG.CAIRO2"), QStringLiteral("القاهرة")},
        {QStringLiteral("EG.ZAGAZIG2"), QStringLiteral("الزقازيق")},
        {QStringLiteral("IQ.ZAXO"), QStringLiteral("زاخو")},
        {QStringLiteral("IQ.ZAXU"), QStringLiteral("زاخو")},
        {QStringLiteral("MA.ABADOU_"), QStringLiteral("عبادو")},
        {QStringLiteral("MA.TINGHIR_"), QStringLiteral("تنغير")},
        {QStringLiteral("SA.TAIF"), QStringLiteral("الطائف")},
        {QStringLiteral("TN.MONASTIR2OLD"), QStringLiteral("المنستير")},
        {QStringLiteral("TN.MONASTIROLD1"), QStringLiteral("المنستير")},
        {QStringLiteral("TR.ADAPAZARI"), QStringLiteral("أدابازار")},
        {QStringLiteral("TR.ADIYAMAN"), QStringLiteral("أديامان")},
        {QStringLiteral("YE.ZINJIBAR"), QStringLiteral("زنجبار")},
    };
    return names;
}

// Countries whose stored Arabic names are trusted.
const QSet<QString>& arabRegion() {
    // Leaving a country out sends its cities to primaryLabelNonArabicRegion(), where the code's
    // name beats a stored Arabic one.
    static const QSet<QString> codes{
        QStringLiteral("AE"), QStringLiteral("BH"), QStringLiteral("DJ"), QStringLiteral("DZ"), QStringLiteral("EG"),
        QStringLiteral("IQ"), QStringLiteral("JO"), QStringLiteral("KM"), QStringLiteral("KW"), QStringLiteral("LB"),
        QStringLiteral("LY"), QStringLiteral("MA"), QStringLiteral("MR"), QStringLiteral("OM"), QStringLiteral("PS"),
        QStringLiteral("QA"), QStringLiteral("SA"), QStringLiteral("SD"), QStringLiteral("SO"), QStringLiteral("SY"),
        QStringLiteral("TN"), QStringLiteral("YE")};
    return codes;
}

const QHash<QString, QString>& countryNames() {
    // A code without an entry is shown as itself by countryLabel(). Britain is listed as UK, so
    // "GB" would come out as "GB".
    static const QHash<QString, QString> names{
        {QStringLiteral("AB"), QStringLiteral("أبخازيا")},
        {QStringLiteral("AE"), QStringLiteral("الإمارات")},
        {QStringLiteral("AF"), QStringLiteral("أفغانستان")},
        {QStringLiteral("AL"), QStringLiteral("ألبانيا")},
        {QStringLiteral("AM"), QStringLiteral("أرمينيا")},
        {QStringLiteral("AO"), QStringLiteral("أنغولا")},
        {QStringLiteral("AR"), QStringLiteral("الأرجنتين")},
        {QStringLiteral("AT"), QStringLiteral("النمسا")},
        {QStringLiteral("AU"), QStringLiteral("أستراليا")},
        {QStringLiteral("AW"), QStringLiteral("أروبا")},
        {QStringLiteral("AX"), QStringLiteral("جزر آلاند")},
        {QStringLiteral("BD"), QStringLiteral("بنغلاديش")},
        {QStringLiteral("BE"), QStringLiteral("بلجيكا")},
        {QStringLiteral("BH"), QStringLiteral("البحرين")},
        {QStringLiteral("CA"), QStringLiteral("كندا")},
        {QStringLiteral("CI"), QStringLiteral("ساحل العاج")},
        {QStringLiteral("DE"), QStringLiteral("ألمانيا")},
        {QStringLiteral("DK"), QStringLiteral("الدنمارك")},
        {QStringLiteral("DZ"), QStringLiteral("الجزائر")},
        {QStringLiteral("EG"), QStringLiteral("مصر")},
        {QStringLiteral("ES"), QStringLiteral("إسبانيا")},
        {QStringLiteral("ET"), QStringLiteral("إثيوبيا")},
        {QStringLiteral("FR"), QStringLiteral("فرنسا")},
        {QStringLiteral("GD"), QStringLiteral("غرينادا")},
        {QStringLiteral("ID"), QStringLiteral("إندونيسيا")},
        {QStringLiteral("IN"), QStringLiteral("الهند")},
        {QStringLiteral("IQ"), QStringLiteral("العراق")},
        {QStringLiteral("IR"), QStringLiteral("إيران")},
        {QStringLiteral("IT"), QStringLiteral("إيطاليا")},
        {QStringLiteral("JO"), QStringLiteral("الأردن")},
        {QStringLiteral("KE"), QStringLiteral("كينيا")},
        {QStringLiteral("KG"), QStringLiteral("قيرغيزستان")},
        {QStringLiteral("KR"), QStringLiteral("كوريا الجنوبية")},
        {QStringLiteral("KW"), QStringLiteral("الكويت")},
        {QStringLiteral("KZ"), QStringLiteral("كازاخستان")},
        {QStringLiteral("LY"), QStringLiteral("ليبيا")},
        {QStringLiteral("MA"), QStringLiteral("المغرب")},
        {QStringLiteral("NL"), QStringLiteral("هولندا")},
        {QStringLiteral("NO"), QStringLiteral("النرويج")},
        {QStringLiteral("NZ"), QStringLiteral("نيوزيلندا")},
        {QStringLiteral("OM"), QStringLiteral("عُمان")},
        {QStringLiteral("PK"), QStringLiteral("باكستان")},
        {QStringLiteral("PS"), QStringLiteral("فلسطين")},
        {QStringLiteral("QA"), QStringLiteral("قطر")},
        {QStringLiteral("RU"), QStringLiteral("روسيا")},
        {QStringLiteral("SA"), QStringLiteral("السعودية")},
        {QStringLiteral("SD"), QStringLiteral("السودان")},
        {QStringLiteral("SE"), QStringLiteral("السويد")},
        {QStringLiteral("SY"), QStringLiteral("سوريا")},
        {QStringLiteral("TN"), QStringLiteral("تونس")},
        {QStringLiteral("TR"), QStringLiteral("تركيا")},
        {QStringLiteral("TZ"), QStringLiteral("تنزانيا")},
        {QStringLiteral("UK"), QStringLiteral("المملكة المتحدة")},
        {QStringLiteral("US"), QStringLiteral("الولايات المتحدة")},
        {QStringLiteral("UZ"), QStringLiteral("أوزبكستان")},
        {QStringLiteral("YE"), QStringLiteral("اليمن")},
    };
    return names;
}

// Only the plain letters A to Z count: a name of accented letters alone has no Latin by this test,
// though "Málaga" has through its other letters.
bool hasLatin(const QString& text) {
    for (const QChar c : text) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
    }
    return false;
}

// One character from U+0600 to U+06FF is enough, so mixed text counts as Arabic; the presentation
// forms lie outside that range and do not.
bool hasArabic(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    }
    return false;
}

// White space as the names' original tooling understood it: Unicode spaces
// and line breaks, and the byte-order mark.
bool isWhite(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

// QString::trimmed() would leave a byte-order mark in place, as QChar::isSpace() does not count
// it.
QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhite(text.at(begin))) ++begin;
    while (end > begin && isWhite(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

// Runs of underscores and points become one space, runs of white space one
// space, and the ends are trimmed.
QString normalize(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (c == u'_' || c == u'.' || isWhite(c)) {
            // One flag serves separators and white space alike, so "A_. B" gets a single space and
            // becomes "A B".
            if (!inRun) out.append(u' ');
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return trimmed(out);
}

// The joining words of place names stay small inside a name, as the
// places write themselves: "Roquetas de Mar", "Puerto de la Cruz".
bool isJoiningWord(const QString& lower) {
    static const QSet<QString> words{
        QStringLiteral("de"),  QStringLiteral("del"), QStringLiteral("della"), QStringLiteral("di"),
        QStringLiteral("da"),  QStringLiteral("do"),  QStringLiteral("dos"),   QStringLiteral("das"),
        QStringLiteral("du"),  QStringLiteral("la"),  QStringLiteral("las"),   QStringLiteral("los"),
        QStringLiteral("le"),  QStringLiteral("les"), QStringLiteral("van"),   QStringLiteral("von"),
        QStringLiteral("der"), QStringLiteral("den"), QStringLiteral("y"),     QStringLiteral("sur"),
        QStringLiteral("of"),  QStringLiteral("the"), QStringLiteral("upon"),  QStringLiteral("en"),
    };
    return words.contains(lower);
}

QString titleCase(const QString& text) {
    QStringList words;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString lower = word.toLower();
        // The first word keeps its capital even when it is a joining word: "LA PAZ" becomes "La
        // Paz", "ROQUETAS DE MAR" becomes "Roquetas de Mar".
        if (!words.isEmpty() && isJoiningWord(lower)) {
            words.append(lower);
        } else if (word.size() == 1) {
            words.append(word.toUpper());
        } else {
            words.append(word.left(1).toUpper() + word.mid(1).toLower());
        }
    }
    return words.join(u' ');
}

std::optional<QString> mappedArabicLabel(const QString& cityCode) {
    const QString key = cityCode.toUpper();
    if (const auto name = CityDisplayFormatter::builtInArabicName(key); name && !name->isEmpty()) return name;
    // An empty name counts as none: parse() stores one for a member that is neither text nor
    // number. Before the supplement has loaded this finds nothing, and primaryLabel() goes on to
    // the stored name.
    if (const auto name = CityArabicSupplement::lookup(key); name && !name->isEmpty()) return name;
    return std::nullopt;
}

// Outside the Arab region the stored "Arabic" name is often a machine
// transliteration, so the code's own name wins over it.
QString primaryLabelNonArabicRegion(const QString& name, const QString& fromCode) {
    if (name.isEmpty()) return fromCode;
    const bool latin = hasLatin(name);
    const bool arabic = hasArabic(name);
    if (latin && !arabic) return CityDisplayFormatter::prettifyLatinPlaceholder(name);
    // Mixed text lands here as well. With the code DE.BERLIN a stored Arabic name gives way to
    // "Berlin"; it stays only when the code is empty.
    if (arabic) return fromCode.isEmpty() ? name : fromCode;
    // Neither script, such as Cyrillic or digits alone: the stored name is kept, with the same
    // cleaning.
    return CityDisplayFormatter::prettifyLatinPlaceholder(name);
}

}  // namespace

std::optional<QString> CityDisplayFormatter::builtInArabicName(const QString& cityCode) {
    const auto& names = builtInNames();
    const auto it = names.constFind(cityCode.toUpper());
    if (it == names.constEnd()) return std::nullopt;
    return *it;
}

bool CityDisplayFormatter::isArabRegionCountry(const QString& countryCode) {
    return arabRegion().contains(countryCode.toUpper());
}

QString CityDisplayFormatter::prettifyLatinPlaceholder(const QString& text) {
    const QString input = trimmed(text);
    // Trailing underscores go before trailing digits, so "SFAX2_" loses both and gives "Sfax". In
    // "SFAX_2" the digit goes here and normalize() drops the underscore left at the end.
    QString cleaned = input;
    while (cleaned.endsWith(u'_')) cleaned.chop(1);
    while (!cleaned.isEmpty() && cleaned.back() >= u'0' && cleaned.back() <= u'9') cleaned.chop(1);
    cleaned = normalize(cleaned);
    // A name of digits or separators alone, such as "12", would be cleaned away entirely, so it is
    // kept as it came.
    if (cleaned.isEmpty()) cleaned = input;
    return titleCase(cleaned);
}

QString CityDisplayFormatter::cityFromCode(const QString& cityCode) {
    // The last point counts, so "ES.ROQUETAS_DE_MAR" leaves "ROQUETAS_DE_MAR"; a code without a
    // point is used whole.
    const qsizetype dot = cityCode.lastIndexOf(u'.');
    QString part = dot < 0 ? cityCode : cityCode.mid(dot + 1);
    const qsizetype doubled = part.lastIndexOf(QStringLiteral("__"));
    // What follows the last double underscore names the city: "NY__NEW_YORK" leaves "NEW_YORK".
    if (doubled >= 0) part = part.mid(doubled + 2);
    const QString normalized = normalize(part);
    // Reached by a code such as "TR." or one ending in a double underscore. With this fallback the
    // result is empty only for an empty code.
    if (normalized.isEmpty()) return cityCode.toUpper();
    return prettifyLatinPlaceholder(normalized);
}

QString CityDisplayFormatter::primaryLabel(const CityModel& city) {
    // Comes before the region test, so TR.ADAPAZARI gets its Arabic name although TR is not in the
    // Arab region.
    if (const auto mapped = mappedArabicLabel(city.cityCode)) return *mapped;

    const QString name = normalize(city.nameAr);
    const QString fromCode = cityFromCode(city.cityCode);
    if (!isArabRegionCountry(city.countryCode)) return primaryLabelNonArabicRegion(name, fromCode);

    if (name.isEmpty()) return fromCode;
    // Arabic is tested before Latin, so a mixed name is kept whole here, while outside the region
    // it gives way to the code.
    if (hasArabic(name)) return name;
    if (hasLatin(name)) return prettifyLatinPlaceholder(name);
    // Neither script: the code's name is preferred, and the stored one stays when the code is
    // empty.
    return fromCode.isEmpty() ? name : fromCode;
}

QString CityDisplayFormatter::countryLabel(const CityModel& city) {
    const QString code = city.countryCode.toUpper();
    return countryNames().value(code, code);
}

Qt::LayoutDirection CityDisplayFormatter::directionFor(const QString& text) {
    // One Arabic character anywhere turns the whole text right to left; empty text is left to
    // right.
    return hasArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
}
