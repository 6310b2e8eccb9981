/*
 * Reads reading plans from database rows and works out their position, progress and pace. A plan
 * whose stored ward starts can be decoded is measured in wards done, while any other plan is
 * measured by calendar days and pages. wards() makes that choice, and most of the derived values
 * ask it first. Only the decoded wards are cached; the done set and today's date are read anew at
 * each call.
 */
#include "data/khatma/khatma_model.h"

#include "core/khatma/khatma_progress.h"
#include "core/text/display_text.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/sqlite/sql_row_fields.h"

#include <algorithm>
#include <array>

namespace {

// The index is the enum's value, in both directions, so the order must match KhatmaReminderPrayer.
// The keys are stored in plan rows: renaming one would make saved plans read as fajr.
constexpr std::array<const char*, 5> kPrayerKeys{"fajr", "dhuhr", "asr", "maghrib", "isha"};
// Ordered like KhatmaPlanType, as are the amounts below and the Arabic labels. A new type needs an
// entry at the same position in all three.
constexpr std::array<const char*, 8> kPlanTypeKeys{
    "thumn_per_day", "quarter_per_day",       "two_quarters_per_day", "three_quarters_per_day",
    "hizb_per_day",  "hizb_and_half_per_day", "juz_per_day",          "custom"};
// Thumns for each day by plan type, from 1 for a thumn to 16 for a juz. Custom has no fixed amount
// and gives 0, so callers must not divide by it unchecked.
constexpr std::array<int, 8> kPlanTypeThumns{1, 2, 4, 6, 8, 12, 16, 0};

// A plan's row. Plans saved by earlier versions may lack today's columns or
// hold another type in them: those read as none (or as their text), while
// the columns every plan has must be there and of their type.
SqlRowFields fieldsOf(const QVariantMap& row) {
    // Throwing here stops the reading of the row, so a plan without a required value is never
    // returned half filled.
    return SqlRowFields(row, [](const QString& column, const char* expected) {
        throw StateError(
            QStringLiteral("type error: the column %1 is missing or not %2").arg(column, QLatin1String(expected)));
    });
}

}  // namespace

QString khatmaKey(KhatmaReminderMode mode) {
    switch (mode) {
    case KhatmaReminderMode::prayer:
        return QStringLiteral("prayer");
    case KhatmaReminderMode::fixed:
        return QStringLiteral("fixed");
    case KhatmaReminderMode::none:
        break;
    }
    return QStringLiteral("none");
}

QString khatmaKey(KhatmaReminderPrayer prayer) { return QString::fromLatin1(kPrayerKeys[static_cast<int>(prayer)]); }
QString khatmaKey(KhatmaPlanType type) { return QString::fromLatin1(kPlanTypeKeys[static_cast<int>(type)]); }

QString khatmaArabicName(KhatmaReminderPrayer prayer) {
    static const std::array<QString, 5> names{QStringLiteral("الفجر"), QStringLiteral("الظهر"), QStringLiteral("العصر"),
                                              QStringLiteral("المغرب"), QStringLiteral("العشاء")};
    return names[static_cast<int>(prayer)];
}

QString khatmaArabicLabel(KhatmaPlanType type) {
    static const std::array<QString, 8> labels{QStringLiteral("ثمن يوميًا"),   QStringLiteral("ربع حزب يوميًا"),
                                               QStringLiteral("ربعان يوميًا"), QStringLiteral("٣ أرباع حزب يوميًا"),
                                               QStringLiteral("حزب يوميًا"),   QStringLiteral("حزب ونصف يوميًا"),
                                               QStringLiteral("جزء يوميًا"),   QStringLiteral("مخصص")};
    return labels[static_cast<int>(type)];
}

int khatmaThumnsPerDay(KhatmaPlanType type) { return kPlanTypeThumns[static_cast<int>(type)]; }

// An unknown key gives fajr instead of an error, so a row with an unfamiliar value still loads.
KhatmaReminderPrayer khatmaReminderPrayerFromKey(const QString& key) {
    for (size_t i = 0; i < kPrayerKeys.size(); ++i)
        if (key == QLatin1String(kPrayerKeys[i])) return static_cast<KhatmaReminderPrayer>(i);
    return KhatmaReminderPrayer::fajr;
}

// An unknown key becomes custom, which claims no daily amount.
KhatmaPlanType khatmaPlanTypeFromKey(const QString& key) {
    for (size_t i = 0; i < kPlanTypeKeys.size(); ++i)
        if (key == QLatin1String(kPlanTypeKeys[i])) return static_cast<KhatmaPlanType>(i);
    return KhatmaPlanType::custom;
}

// Today's ward counts as due, so finishing it is not yet being ahead. On day 3 with 5 wards done
// the plan is 2 ahead. After the last day the due count stays at the ward count.
int KhatmaPace::ahead() const {
    const int due = std::clamp(dayNumber, 0, std::max(wardCount, 0));
    return wardsDone > due ? wardsDone - due : 0;
}

// Only the days before today count, so today's ward is not late until the day is over. On day 3
// with 1 ward done, 2 were due and the plan is 1 behind; with 2 or 3 done it is neither behind nor
// ahead.
int KhatmaPace::behind() const {
    const int due = std::min(dayNumber - 1, wardCount);
    return wardsDone < due ? due - wardsDone : 0;
}

KhatmaModel KhatmaModel::fromMap(const QVariantMap& row) {
    const SqlRowFields fields = fieldsOf(row);
    KhatmaModel m;
    m.id = fields.requiredInt(QStringLiteral("id"));
    // Titles stored before they were cleaned on the way in are cleaned here.
    m.title = displayableText(fields.requiredText(QStringLiteral("title")));
    m.planType = fields.requiredText(QStringLiteral("plan_type"));
    m.dailyPages = static_cast<int>(fields.requiredInt(QStringLiteral("daily_pages")));
    m.durationDays = static_cast<int>(fields.requiredInt(QStringLiteral("duration_days")));
    m.startDate = fields.requiredText(QStringLiteral("start_date"));
    m.currentPage = static_cast<int>(fields.requiredInt(QStringLiteral("current_page")));
    // Only the value 1 means active; every other integer reads as inactive.
    m.isActive = fields.requiredInt(QStringLiteral("is_active")) == 1;
    m.createdAt = fields.requiredText(QStringLiteral("created_at"));

    m.uid = fields.anyText(QStringLiteral("uid"));
    // A row without a schema counts as 1, which wards() treats as a plan without wards.
    m.schema = static_cast<int>(fields.integerOrNone(QStringLiteral("schema")).value_or(1));
    m.scopeKind = khatmaScopeKindFromKey(fields.anyText(QStringLiteral("scope_kind")).value_or(QString()));
    m.scopeFrom = fields.anyText(QStringLiteral("scope_from"));
    m.scopeTo = fields.anyText(QStringLiteral("scope_to"));
    m.unit = khatmaUnitFromKey(fields.anyText(QStringLiteral("unit")).value_or(QString()));
    m.amount = static_cast<int>(fields.integerOrNone(QStringLiteral("amount")).value_or(0));
    m.snap = khatmaSnapFromKey(fields.anyText(QStringLiteral("snap")).value_or(QString()));
    m.wardStarts = fields.anyText(QStringLiteral("ward_starts"));
    m.doneWards = fields.anyText(QStringLiteral("done_wards"));
    m.readThrough = static_cast<int>(fields.integerOrNone(QStringLiteral("read_through")).value_or(0));
    m.cycle = static_cast<int>(fields.integerOrNone(QStringLiteral("cycle")).value_or(0));
    m.mushafId = fields.anyText(QStringLiteral("mushaf_id"));
    // Left unset when the row has none, so the model can tell an unknown count from 0 pages left.
    if (const auto left = fields.integerOrNone(QStringLiteral("pages_left"))) m.pagesLeft = static_cast<int>(*left);
    m.dailyThumuns = static_cast<int>(fields.integerOrNone(QStringLiteral("daily_thumuns")).value_or(0));
    m.completedDate = fields.anyText(QStringLiteral("completed_date"));
    m.isContinuous = static_cast<int>(fields.integerOrNone(QStringLiteral("is_continuous")).value_or(0)) == 1;
    const auto mode = fields.anyText(QStringLiteral("reminder_mode"));
    // An absent mode equals neither text, so it ends as none, just like an unknown one.
    m.reminderMode = mode == QStringLiteral("prayer")  ? KhatmaReminderMode::prayer
                     : mode == QStringLiteral("fixed") ? KhatmaReminderMode::fixed
                                                       : KhatmaReminderMode::none;
    if (const auto prayer = fields.anyText(QStringLiteral("reminder_prayer")))
        m.reminderPrayer = khatmaReminderPrayerFromKey(*prayer);
    m.reminderOffsetMinutes =
        static_cast<int>(fields.integerOrNone(QStringLiteral("reminder_offset_minutes")).value_or(-5));
    m.reminderTime = fields.anyText(QStringLiteral("reminder_time"));
    return m;
}

KhatmaModel KhatmaModel::copyWith(bool active) const {
    KhatmaModel copy = *this;
    copy.isActive = active;
    return copy;
}

// The outer optional tells whether decoding was tried, the inner one whether the plan has wards. A
// plan without wards is therefore remembered too. Changes to schema, wardStarts or scopeTo after
// the first call are not seen, so set them before asking.
const std::optional<KhatmaWards>& KhatmaModel::wards() const {
    if (!m_cache.wards) m_cache.wards.emplace(schema < 2 ? std::nullopt : KhatmaWards::decode(wardStarts, scopeTo));
    return *m_cache.wards;
}

// Without decoded wards each day of the duration counts as one ward.
int KhatmaModel::wardCount() const { return wards() ? wards()->count() : durationDays; }

KhatmaDoneSet KhatmaModel::done() const { return KhatmaDoneSet::decode(doneWards, wardCount()); }

// A zero-based index. None means either a plan without wards or one with no ward left undone, so
// callers that need the difference must ask wards() too.
std::optional<int> KhatmaModel::currentWard() const {
    if (!wards()) return std::nullopt;
    return done().firstUndone();
}

int KhatmaModel::wardsDone() const { return wards() ? done().count() : 0; }

int KhatmaModel::todayNumber() const { return dayNumberFor(Clock::get().localToday()); }

// Counts from 1: index 4 gives ward 5, and a finished plan stays on its last ward. Without wards
// the number is today's day, kept within the duration.
int KhatmaModel::wardNumber() const {
    if (wards()) {
        const auto current = currentWard();
        return current ? *current + 1 : wardCount();
    }
    // std::clamp needs its lower bound not to exceed the upper one, so a duration below 1 is
    // answered before it.
    if (durationDays < 1) return 1;
    return std::clamp(todayNumber(), 1, durationDays);
}

// A fraction from 0 to 1 for plans without wards, where the page is clamped. A ward plan with no
// wards gives 0 rather than dividing by zero.
double KhatmaModel::progress() const {
    if (wards()) {
        const int n = wardCount();
        return n == 0 ? 0.0 : double(wardsDone()) / n;
    }
    return std::clamp(double(currentPage) / kKhatmaLegacyPageCount, 0.0, 1.0);
}

// Today is not counted: on day 4 of 30, 3 days have passed. The inner max keeps the clamp's bounds
// in order if the stored duration is negative.
int KhatmaModel::daysElapsed() const { return std::clamp(todayNumber() - 1, 0, std::max(durationDays, 0)); }

// For a ward plan this is the number of wards still undone, whatever the calendar says. Otherwise
// it is the duration less the days passed, so day 4 of 30 leaves 27.
int KhatmaModel::daysRemaining() const {
    if (wards()) return wardCount() - wardsDone();
    return std::clamp(durationDays - daysElapsed(), 0, std::max(durationDays, 0));
}

// A ward plan relies on the stored count and shows 0 when none was saved.
int KhatmaModel::pagesRemaining() const {
    if (wards()) return pagesLeft.value_or(0);
    return std::clamp(kKhatmaLegacyPageCount - currentPage, 0, kKhatmaLegacyPageCount);
}

// A snapshot: the day number is read from the clock here, so a pace kept past midnight still
// speaks of the day before.
KhatmaPace KhatmaModel::pace() const { return KhatmaPace{wardCount(), wardsDone(), todayNumber()}; }

int KhatmaModel::dayNumberFor(QDate date) const { return khatmaDayNumber(startDate, date); }

QDate KhatmaModel::startDateTime() const { return khatmaParseDate(startDate); }
