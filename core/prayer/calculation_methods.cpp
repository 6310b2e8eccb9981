/*
 * Holds the calculation methods offered to the user and turns a choice into parameters for the
 * prayer calculator. A method id goes first through the country table, which replaces only "auto",
 * then through a chain of exact comparisons that gives the angles, interval and minute
 * adjustments; the country is consulted once more for the madhab. The display list, the country
 * table and the chain are joined by nothing but the id strings, so a new or renamed method has to
 * be changed in each of them.
 */
#include "core/prayer/calculation_methods.h"

#include <QHash>

namespace {

QString str(const char* utf8) { return QString::fromUtf8(utf8); }

CalculationParameters angles(double fajr, double isha, int ishaInterval = 0) {
    CalculationParameters p;
    p.fajrAngle = fajr;
    // With an interval the isha angle plays no part.
    p.ishaAngle = ishaInterval >= 1 ? 0 : isha;
    p.ishaInterval = ishaInterval;
    return p;
}

// Method adjustments are minutes in the day's order: fajr, sunrise, dhuhr, asr, maghrib, isha. {0,
// 0, 0, 0, 5, 0} therefore moves maghrib alone.
CalculationParameters withAdjustments(CalculationParameters p, PrayerAdjustments a) {
    p.methodAdjustments = a;
    return p;
}

// Built on the first call and kept. Keys are upper case, so callers must raise the code before
// looking it up; a country without an entry falls to the caller's default.
const QHash<QString, QString>& countryMethods() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&t](std::initializer_list<const char*> codes, const char* method) {
            for (const char* c : codes) t.insert(QString::fromLatin1(c), QString::fromLatin1(method));
        };
        add({"EG", "SD"}, "Egypt");
        add({"TN"}, "Tunisia");
        add({"DZ"}, "Algeria");
        add({"MA"}, "Morocco");
        add({"SA", "BH"}, "Makkah");
        add({"AE"}, "Dubai");
        add({"QA"}, "Qatar");
        add({"KW"}, "Kuwait");
        add({"OM"}, "Gulf");
        add({"JO"}, "Jordan");
        add({"TR"}, "Turkey");
        add({"RU"}, "Russia");
        add({"FR"}, "France");
        add({"PT"}, "Portugal");
        add({"MY"}, "JAKIM");
        add({"ID"}, "Kemenag");
        add({"SG", "BN"}, "Singapore");
        add({"PK", "IN", "BD", "AF"}, "Karachi");
        add({"US", "CA"}, "ISNA");
        return t;
    }();
    return table;
}

}  // namespace

// "auto" has to stay first, since the lookup by id returns the front entry for whatever it can't
// find. The angles in the descriptions are only text: changing one here changes no computed time.
const QList<CalculationMethodOption>& CalculationMethods::all() {
    static const QList<CalculationMethodOption> options{
        {"auto", str("تلقائي حسب البلد"), str("طريقة الجهة الرسمية في بلد المدينة، وتتبدّل معه إذا انتقلت.")},
        {"MWL", str("رابطة العالم الإسلامي"), str("الفجر 18° والعشاء 17°. شائع في أوروبا وكثير من التطبيقات.")},
        {"Egypt", str("الهيئة المصرية العامة للمساحة"), str("الفجر 19.5° والعشاء 17.5°. مصر والسودان.")},
        {"Tunisia", str("تونس"), str("الفجر 18° والعشاء 18°.")},
        {"Algeria", str("وزارة الشؤون الدينية الجزائرية"), str("الفجر 18° والعشاء 17°.")},
        {"Morocco", str("وزارة الأوقاف المغربية"), str("الفجر 19° والعشاء 17°.")},
        {"Makkah", str("أم القرى"), str("الفجر 18.5° والعشاء بعد المغرب بـ 90 دقيقة. السعودية والبحرين.")},
        {"Dubai", str("الهيئة العامة للشؤون الإسلامية، الإمارات"), str("الفجر 18.2° والعشاء 18.2°.")},
        {"Qatar", str("قطر"), str("الفجر 18° والعشاء بعد المغرب بـ 90 دقيقة.")},
        {"Kuwait", str("الكويت"), str("الفجر 18° والعشاء 17.5°.")},
        {"Gulf", str("منطقة الخليج"), str("الفجر 19.5° والعشاء بعد المغرب بـ 90 دقيقة. عُمان.")},
        {"Jordan", str("وزارة الأوقاف الأردنية"), str("الفجر 18° والعشاء 18°، والمغرب بعد الغروب بـ 5 دقائق.")},
        {"Turkey", str("رئاسة الشؤون الدينية التركية"), str("Diyanet.")},
        {"Karachi", str("جامعة العلوم الإسلامية بكراتشي"), str("الفجر 18° والعشاء 18°. باكستان والهند وبنغلاديش.")},
        {"JAKIM", str("إدارة الشؤون الإسلامية الماليزية"), str("JAKIM. الفجر 20° والعشاء 18°.")},
        {"Kemenag", str("وزارة الشؤون الدينية الإندونيسية"), str("Kemenag. الفجر 20° والعشاء 18°.")},
        {"Singapore", str("المجلس الإسلامي في سنغافورة"), str("MUIS. الفجر 20° والعشاء 18°.")},
        {"Russia", str("الإدارة الدينية لمسلمي روسيا"), str("الفجر 16° والعشاء 15°.")},
        {"France", str("اتحاد المنظمات الإسلامية في فرنسا"), str("UOIF. الفجر 12° والعشاء 12°.")},
        {"Portugal", str("الجماعة الإسلامية في لشبونة"), str("الفجر 18° والعشاء بعد المغرب بـ 77 دقيقة.")},
        {"ISNA", str("الجمعية الإسلامية لأمريكا الشمالية"), str("الفجر 15° والعشاء 15°. الولايات المتحدة وكندا.")},
    };
    return options;
}

const CalculationMethodOption& CalculationMethods::byId(const QString& id) {
    const QString trimmed = id.trimmed();
    const auto& options = all();
    // Retired ids skip the search and end at "auto", as an unknown id does after it. The search
    // itself is case-sensitive, so "mwl" also becomes "auto".
    if (trimmed != QLatin1String("Tehran") && trimmed != QLatin1String("Jafari")) {
        for (const auto& o : options)
            if (o.id == trimmed) return o;
    }
    return options.front();
}

QString CalculationMethods::labelFor(const QString& id, const QString& countryCode) {
    const CalculationMethodOption& option = byId(id);
    if (option.id != QLatin1String("auto")) return option.label;
    // For "Tehran" and "sa" the option found is "auto", the country table gives "Makkah", and the
    // second lookup supplies that method's label to follow the prefix.
    return QStringLiteral("تلقائي · ") + byId(resolvedMethodId(option.id, countryCode)).label;
}

QString resolvedMethodId(const QString& methodId, const QString& countryCode) {
    // The id is neither trimmed nor checked here, so an unknown one passes through and is later
    // computed as "MWL".
    if (methodId != QLatin1String("auto")) return methodId;
    return countryMethods().value(countryCode.toUpper(), QStringLiteral("MWL"));
}

// These are the countries the table sends to "Karachi", but the two lists are separate and need
// changing together. This one counts even when the user has picked another method.
bool isHanafiCountry(const QString& countryCode) {
    const QString c = countryCode.toUpper();
    return c == QLatin1String("PK") || c == QLatin1String("IN") || c == QLatin1String("BD") || c == QLatin1String("AF");
}

CalculationParameters adhanParametersForMethod(const QString& id) {
    const auto is = [&id](const char* name) { return id == QLatin1String(name); };
    if (is("Egypt")) return withAdjustments(angles(19.5, 17.5), {0, 0, 1, 0, 0, 0});
    if (is("Tunisia")) return angles(18, 18);
    if (is("Algeria")) return angles(18, 17);
    if (is("Morocco")) return angles(19, 17);
    if (is("Makkah")) return angles(18.5, 0, 90);
    if (is("Dubai")) return withAdjustments(angles(18.2, 18.2), {0, -3, 3, 3, 3, 0});
    if (is("Qatar")) return angles(18, 0, 90);
    if (is("Kuwait")) return angles(18, 17.5);
    if (is("Gulf")) return angles(19.5, 0, 90);
    if (is("Jordan")) return withAdjustments(angles(18, 18), {0, 0, 0, 0, 5, 0});
    if (is("Turkey")) return withAdjustments(angles(18, 17), {0, -7, 5, 4, 7, 0});
    if (is("Karachi")) return withAdjustments(angles(18, 18), {0, 0, 1, 0, 0, 0});
    if (is("JAKIM") || is("Kemenag") || is("Singapore")) return withAdjustments(angles(20, 18), {0, 0, 1, 0, 0, 0});
    if (is("Russia")) return angles(16, 15);
    if (is("France")) return angles(12, 12);
    // The 3 minutes move maghrib only. Isha's 77 minutes run from the unadjusted sunset time, so
    // it comes 74 minutes after the maghrib shown.
    if (is("Portugal")) return withAdjustments(angles(18, 0, 77), {0, 0, 0, 0, 3, 0});
    if (is("ISNA")) return withAdjustments(angles(15, 15), {0, 0, 1, 0, 0, 0});
    // "MWL", and every id outside the table.
    return withAdjustments(angles(18, 17), {0, 0, 1, 0, 0, 0});
}

CalculationParameters parametersForCoordinates(const QString& methodId, const QString& countryCode, double latitude) {
    Q_UNUSED(latitude);  // the same rule holds at every latitude
    CalculationParameters p = adhanParametersForMethod(resolvedMethodId(methodId, countryCode));
    p.madhab = isHanafiCountry(countryCode) ? Madhab::hanafi : Madhab::shafi;
    p.highLatitudeRule = HighLatitudeRule::middleOfTheNight;
    // The general adjustments are cleared, while `methodAdjustments` keeps what the method itself
    // asks for.
    p.adjustments = {};
    return p;
}
