#pragma once

#include "ui/widgets/fa_glyph.h"
#include "data/adhkar/adhkar_model.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The choices of the classic adhkar entry page that do not depend on a
// widget: which categories show where, their icons and accents, and the
// daily card's recommendation.
namespace adhkar_home {

inline constexpr quint32 kCompletionGreen = 0xFF3D9970;
inline constexpr quint32 kGold = 0xFFC5A059;

// A plain, case-sensitive substring test of the trimmed query on the
// Arabic name or the slug; an empty query matches everything.
bool categoryMatchesQuery(const DhikrCategory& category, const QString& query);
QList<DhikrCategory> filteredCategories(const QList<DhikrCategory>& categories, const QString& query);
// The comprehensive duas' category when it matches the query.
std::optional<DhikrCategory> visibleComprehensiveCategory(const QList<DhikrCategory>& categories, const QString& query);
// Neither main nor "dua": the further categories.
bool isFurther(const DhikrCategory& category);

FaGlyph categoryGlyph(const QString& iconKey);
QColor cardAccent(int index);
// The category's item count as a counted phrase (duas for a "dua_" slug,
// else adhkar) in the form the interface language gives the number, in the
// user's digits; empty below one.
QString countLabel(const DhikrCategory& category);
// The progress of a category, 0 when absent, clamped to 0..1.
double progressOf(const QHash<qint64, double>& progress, qint64 id);

// The main category the daily card recommends at a clock hour, or none
// when there are no main categories.
std::optional<DhikrCategory> recommendedCategory(const QList<DhikrCategory>& categories,
                                                 const QHash<qint64, double>& progress,
                                                 std::optional<qint64> activeCategoryId, int hour);

// What the daily card shows for a recommendation.
struct DailyDhikrSummary {
    DhikrCategory category;
    double average = 0;
    int completed = 0;
    int mains = 0;
    bool resume = false;
    QString statusLine;  // under the title
    QString leadLine;    // above the category's name
    QString pill;        // "تابع" or "ابدأ"
    QString percent;     // the badge: whole percent in the user's numerals
};
std::optional<DailyDhikrSummary> dailyDhikrSummary(const QList<DhikrCategory>& categories,
                                                   const QHash<qint64, double>& progress,
                                                   std::optional<qint64> activeCategoryId, int hour);
QString percentLabel(double value);

}  // namespace adhkar_home
