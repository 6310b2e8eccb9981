/*
 * Holds the decisions behind the adhkar entry page as functions without widgets: which categories
 * a search shows, how a card looks and is labelled, and which category the daily card suggests.
 * The daily summary first asks for the recommended category, then adds the totals over the main
 * ones and the texts that go with them. Progress and the hour are passed in by the caller, so a
 * choice depends on its arguments alone.
 */
#include "features/adhkar_home/adhkar_home_rules.h"

#include "core/l10n/numerals.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace adhkar_home {

bool categoryMatchesQuery(const DhikrCategory& category, const QString& query) {
    const QString q = query.trimmed();
    // A blank query matches everything. The comparison is case sensitive, and the slug counts too,
    // so " sab " finds "sabah".
    return q.isEmpty() || category.nameAr.contains(q) || category.slug.contains(q);
}

QList<DhikrCategory> filteredCategories(const QList<DhikrCategory>& categories, const QString& query) {
    QList<DhikrCategory> out;
    for (const DhikrCategory& c : categories)
        if (categoryMatchesQuery(c, query)) out.push_back(c);
    return out;
}

std::optional<DhikrCategory> visibleComprehensiveCategory(const QList<DhikrCategory>& categories,
                                                          const QString& query) {
    for (const DhikrCategory& c : categories) {
        // The first category with this slug decides: if it fails the query, the search ends
        // without a result.
        if (c.slug != QLatin1String("dua_comprehensive")) continue;
        if (categoryMatchesQuery(c, query)) return c;
        return std::nullopt;
    }
    return std::nullopt;
}

bool isFurther(const DhikrCategory& category) { return !category.isMain() && !category.isFeaturedDua(); }

FaGlyph categoryGlyph(const QString& iconKey) {
    static const QHash<QString, FaGlyph> icons{
        {QStringLiteral("sun_rise"), faSolid(0xF6C4)}, {QStringLiteral("sun_set"), faRegular(0xF186)},
        {QStringLiteral("prayer"), faSolid(0xF683)},   {QStringLiteral("day_night"), faSolid(0xF6C4)},
        {QStringLiteral("sleep"), faSolid(0xF236)},    {QStringLiteral("wakeup"), faRegular(0xF017)},
        {QStringLiteral("home"), faRegular(0xF015)},   {QStringLiteral("door"), faSolid(0xF52B)},
        {QStringLiteral("mosque"), faSolid(0xF678)},   {QStringLiteral("food"), faSolid(0xF2E7)},
        {QStringLiteral("travel"), faSolid(0xF072)},   {QStringLiteral("heart"), faRegular(0xF004)},
        {QStringLiteral("repent"), faRegular(0xF118)}, {QStringLiteral("tasbih"), faRegular(0xF111)},
        {QStringLiteral("sparkles"), faSolid(0xE2CA)}, {QStringLiteral("moon"), faRegular(0xF186)},
    };
    return icons.value(iconKey, faSolid(0xF518));
}

QColor cardAccent(int index) {
    static constexpr quint32 accents[] = {0xFF4CC9F0, 0xFFD6A85A, 0xFF73D2A4, 0xFFE36D74,
                                          0xFF8BA6FF, 0xFFD981C8, 0xFFFF9865, 0xFFA7D75C};
    // The remainder of a negative number is negative in C++, so 8 is added before the second
    // modulo: -1 gives 7, while 9 gives 1.
    return QColor::fromRgba(accents[((index % 8) + 8) % 8]);
}

QString countLabel(const DhikrCategory& category) {
    const int n = category.itemCount;
    // An empty category gets an empty label, not a zero.
    if (n < 1) return {};
    return formatNumerals(category.slug.startsWith(QLatin1String("dua_"))
                              ? QCoreApplication::translate("AdhkarNouns", "%n دعاء", nullptr, n)
                              : QCoreApplication::translate("AdhkarNouns", "%n ذكر", nullptr, n));
}

double progressOf(const QHash<qint64, double>& progress, qint64 id) {
    const double v = progress.value(id, 0.0);
    // Clamping would let NaN through, so it is caught first. Infinity also becomes 0 and not 1,
    // while a finite 1.3 is cut to 1.
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, 0.0, 1.0);
}

namespace {

std::optional<DhikrCategory> bySlug(const QList<DhikrCategory>& categories, const QString& slug) {
    for (const DhikrCategory& c : categories)
        if (c.slug == slug) return c;
    return std::nullopt;
}

// The raw progress for the recommendation: absent is 0.
double raw(const QHash<qint64, double>& progress, qint64 id) { return progress.value(id, 0.0); }

}  // namespace

// Tries in turn the unfinished active category, the one that suits the hour, the less advanced of
// morning and evening, and any unfinished main one. The result is empty only when there is no main
// category. Progress from 0.999 up mostly counts as done, which absorbs rounding in the fractions.
std::optional<DhikrCategory> recommendedCategory(const QList<DhikrCategory>& categories,
                                                 const QHash<qint64, double>& progress,
                                                 std::optional<qint64> activeCategoryId, int hour) {
    const auto morning = bySlug(categories, QStringLiteral("sabah"));
    const auto evening = bySlug(categories, QStringLiteral("masaa"));
    QList<DhikrCategory> mains;
    for (const DhikrCategory& c : categories)
        if (c.isMain()) mains.push_back(c);
    if (mains.isEmpty()) return std::nullopt;
    if (activeCategoryId) {
        // Only main categories are searched, so an active category of another kind has no
        // influence.
        for (const DhikrCategory& c : mains)
            if (c.id == *activeCategoryId && raw(progress, c.id) < 0.999) return c;
    }
    // A missing category counts as finished, so it cannot win the comparisons below.
    const double m = morning ? raw(progress, morning->id) : 1.0;
    const double e = evening ? raw(progress, evening->id) : 1.0;
    if (hour >= 4 && hour <= 11 && morning && m < 0.999) return morning;
    if (hour >= 12 && hour <= 19 && evening && e < 0.999) return evening;
    // Reached outside both time spans or when the one for the hour is done. At 22 with 0.4 and 0.7
    // the morning wins; at 0.5 each the evening does, as the comparison is strict.
    if (morning && m < e) return morning;
    if (evening && e < 1) return evening;
    if (morning && m < 1) return morning;
    for (const DhikrCategory& c : mains)
        if (raw(progress, c.id) < 0.999) return c;
    // With everything done the first main category is offered again, so the daily card still has
    // something to open.
    return mains.first();
}

QString percentLabel(double value) {
    // Rounds to the nearest whole percent: 0.456 gives 46.
    return formatNumerals(QString::number(std::lround(std::clamp(value, 0.0, 1.0) * 100))) + QLatin1Char('%');
}

std::optional<DailyDhikrSummary> dailyDhikrSummary(const QList<DhikrCategory>& categories,
                                                   const QHash<qint64, double>& progress,
                                                   std::optional<qint64> activeCategoryId, int hour) {
    const auto chosen = recommendedCategory(categories, progress, activeCategoryId, hour);
    if (!chosen) return std::nullopt;
    DailyDhikrSummary s;
    s.category = *chosen;
    double sum = 0;
    for (const DhikrCategory& c : categories) {
        if (!c.isMain()) continue;
        ++s.mains;
        const double v = raw(progress, c.id);
        sum += v;
        if (v >= 1) ++s.completed;
    }
    // Progress of 1, 0.5 and 0 gives an average of 0.5 with one completed. The clamp acts on the
    // mean, not on the single values.
    s.average = std::clamp(s.mains > 0 ? sum / s.mains : 0.0, 0.0, 1.0);
    const double r = raw(progress, chosen->id);
    // Resuming needs the suggestion to be the active category and to be partly read; at 0 it
    // counts as a fresh start.
    s.resume = activeCategoryId && *activeCategoryId == chosen->id && r > 0 && r < 0.999;
    // translate fills %n and picks the plural form, arg then fills %1, and formatNumerals comes
    // last so that both numbers get the user's digits.
    s.statusLine =
        s.completed > 0
            ? formatNumerals(QCoreApplication::translate("AdhkarHomeRules", "%1 من %n أوراد مكتملة", nullptr, s.mains)
                                 .arg(s.completed))
            : formatNumerals(
                  QCoreApplication::translate("AdhkarHomeRules", "ابدأ أول ورد من %n أوراد", nullptr, s.mains));
    s.leadLine = s.resume ? QCoreApplication::translate("AdhkarHomeRules", "تابع من حيث توقفت")
                          : QCoreApplication::translate("AdhkarHomeRules", "الورد المقترح الآن");
    s.pill = s.resume ? QCoreApplication::translate("AdhkarHomeRules", "تابع")
                      : QCoreApplication::translate("AdhkarHomeRules", "ابدأ");
    s.percent = percentLabel(s.average);
    return s;
}

}  // namespace adhkar_home
