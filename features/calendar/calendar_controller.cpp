/*
 * Keeps three observable lists: the days of a Gregorian month, the days of a Hijri month and the
 * occasions of a Hijri year. onInit must follow construction: it picks the starting Hijri month
 * with the user's correction, subscribes to city and correction, and starts the first loads. Each
 * month loads in a detached coroutine that publishes only if the controller still exists and no
 * newer load of its kind has begun. Occasions need no prayer times and are computed directly.
 */
#include "features/calendar/calendar_controller.h"

#include "core/calendar/hijri_days.h"
#include "core/calendar/local_date_time.h"
#include "core/l10n/calendar_names.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"

#include <QHash>
#include <QTime>

#include <cmath>

namespace {

// Month and day are Hijri; buildOccasions supplies the year.
struct Ev {
    const char* name;
    int month;
    int day;
};

constexpr Ev kEvents[] = {
    {"بداية العام الهجري", 1, 1}, {"عاشوراء", 1, 10},  {"رمضان", 9, 1},
    {"عيد الفطر", 10, 1},         {"يوم عرفة", 12, 9}, {"عيد الأضحى", 12, 10},
};

// Days are whole calendar days: a day of 23 or 25 hours is still one day,
// and a midnight the clocks skip is the first minute after the gap.
QDateTime localMidnight(const QDate& date) { return localDateTime(date, QTime(0, 0)); }

// The Gregorian day on which a Hijri date falls once the user's correction
// is taken out.
QDate gregorianOf(int year, int month, int day, int correction) {
    // A correction of 1 puts the result one day earlier, -1 one day later. An invalid date is
    // passed on as it is.
    const QDate d = HijriCalendar::toGregorian({year, month, day});
    return d.isValid() ? d.addDays(-correction) : d;
}

// The 38 days around a Hijri month: |c| + 3 days before its uncorrected
// first day, enough for any correction from -2 to +2 and 30 days.
QList<QDate> scanDays(int year, int month, int correction) {
    QList<QDate> days;
    const QDate first = HijriCalendar::toGregorian({year, month, 1});
    if (!first.isValid()) return days;
    const QDate start = first.addDays(-(std::abs(correction) + 3));
    // At correction -2 the scan runs from first - 5 to first + 32, while a 30-day month then lies
    // at first + 2 to first + 31.
    for (int i = 0; i < 38; ++i) days.push_back(start.addDays(i));
    return days;
}

}  // namespace

// The source holds pointers and a reference into the controller, which must therefore outlive it.
CalendarController::Source CalendarController::sourceOf(PrayerTimesController& controller) {
    return Source{&controller.selectedCity, &controller.hijriCorrection,
                  [&controller](int month, int year) { return controller.getMonthPrayers(month, year); }};
}

CalendarController::CalendarController(Source source) : m_source(std::move(source)) {
    const QDate today = Clock::get().today();
    gregMonth.set(today.month());
    gregYear.set(today.year());
}

CalendarController::~CalendarController() = default;

int CalendarController::correction() const { return m_source.correction ? m_source.correction->value() : 0; }

void CalendarController::onInit() {
    const HijriDate today = hijriOf(Clock::get().today(), correction());
    hijriMonth.set(today.month);
    hijriYear.set(today.year);
    occasionYear.set(today.year);
    // A new city changes only the prayer times, so the occasions are left alone; a new correction
    // shifts the Hijri dates and needs both rebuilt.
    if (m_source.city) m_citySubscription = m_source.city->subscribe([this](const auto&) { reloadMonths(); });
    if (m_source.correction)
        m_correctionSubscription = m_source.correction->subscribe([this](int) {
            reloadMonths();
            buildOccasions();
        });
    reloadMonths();
    buildOccasions();
}

void CalendarController::reloadMonths() {
    startDetached(loadGregorianMonth());
    startDetached(loadHijriMonth());
}

QCoro::Task<void> CalendarController::loadGregorianMonth() {
    // Taking a new number makes earlier loads stale: if load 5 resumes after load 6 has begun, it
    // leaves the days and the loading flag to load 6. Month, year and correction are copied before
    // the await because they can change meanwhile.
    const quint64 generation = ++m_gregGeneration;
    const std::weak_ptr<bool> alive = m_alive;
    const int month = gregMonth.value(), year = gregYear.value(), c = correction();
    gregLoading.set(true);
    QList<PrayerTimeModel> rows;
    try {
        rows = co_await m_source.monthPrayers(month, year);
    } catch (...) {
        // A stale load that fails must not clear the flag while a newer one is running. The alive
        // test comes first, since reading the generation needs a living controller.
        if (!alive.expired() && generation == m_gregGeneration) gregLoading.set(false);
        throw;
    }
    if (alive.expired() || generation != m_gregGeneration) co_return;
    QList<CalendarDayData> days;
    days.reserve(rows.size());
    for (const PrayerTimeModel& p : rows) {
        const QDate date(year, month, p.day);
        if (!date.isValid()) continue;
        days.push_back({localMidnight(date), hijriOf(date, c), p});
    }
    // The days are set before the flag drops, so an observer of the flag finds the new month in
    // place.
    gregDays.set(std::move(days));
    gregLoading.set(false);
}

QCoro::Task<void> CalendarController::loadHijriMonth() {
    const quint64 generation = ++m_hijriGeneration;
    const std::weak_ptr<bool> alive = m_alive;
    const int month = hijriMonth.value(), year = hijriYear.value(), c = correction();
    hijriLoading.set(true);
    const QList<QDate> scan = scanDays(year, month, c);
    // Capturing by reference holds across the awaits because these locals live in the coroutine's
    // frame.
    const std::function inMonth = [&](const QDate& d) {
        const HijriDate h = hijriOf(d, c);
        return h.month == month && h.year == year;
    };
    // A Hijri month can straddle Gregorian ones: if it runs from 20 March to 18 April, this holds
    // March and April, and each is fetched once.
    QList<std::pair<int, int>> pairs;  // (Gregorian month, year) in order of first appearance
    for (const QDate& d : scan)
        if (inMonth(d) && !pairs.contains(std::pair{d.month(), d.year()})) pairs.push_back({d.month(), d.year()});

    QHash<QString, PrayerTimeModel> rows;
    try {
        for (const auto& [m, y] : pairs) {
            const QList<PrayerTimeModel> list = co_await m_source.monthPrayers(m, y);
            // Checked on every round because the next one uses m_source, which belongs to the
            // controller.
            if (alive.expired()) co_return;
            for (const PrayerTimeModel& p : list)
                rows.insert(QStringLiteral("%1-%2-%3").arg(y).arg(p.month).arg(p.day), p);
        }
    } catch (...) {
        if (!alive.expired() && generation == m_hijriGeneration) hijriLoading.set(false);
        throw;
    }
    if (alive.expired() || generation != m_hijriGeneration) co_return;
    QList<CalendarDayData> days;
    // Walking the scan and not the hash keeps the days in date order. The key must match the
    // unpadded form used above, such as 2025-3-20; a day without a row is left out.
    for (const QDate& d : scan) {
        if (!inMonth(d)) continue;
        const auto row = rows.constFind(QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day()));
        if (row != rows.cend()) days.push_back({localMidnight(d), hijriOf(d, c), *row});
    }
    hijriDays.set(std::move(days));
    hijriLoading.set(false);
}

void CalendarController::buildOccasions() {
    const int y = occasionYear.value(), c = correction();
    const QDate today = Clock::get().today();
    QList<OccasionData> list;
    const auto add = [&](const QString& title, int year, int month, int day) {
        const QDate date = gregorianOf(year, month, day, c);
        // The day count is negative for a past date, and 0 both for today and for an invalid date,
        // so only the date tells those two apart.
        list.push_back({title, month, day, year, date, date.isValid() ? int(today.daysTo(date)) : 0});
    };
    for (const Ev& e : kEvents) add(QString::fromUtf8(e.name), y, e.month, e.day);
    // The year's end is entered as the first day of the next year: for 1446 it is stored as 1/1 of
    // 1447.
    add(QStringLiteral("نهاية العام الهجري"), y + 1, 1, 1);
    occasions.set(std::move(list));
}

namespace {

// One month on or back, across the turn of the year.
void stepMonth(Observable<int>& month, Observable<int>& year, int delta) {
    // A wrap sets exactly 1 or 12, so delta must be 1 or -1: month 12 of 2025 plus 1 gives 13,
    // which becomes month 1 of 2026.
    int m = month.value() + delta, y = year.value();
    if (m > 12) {
        m = 1;
        ++y;
    } else if (m < 1) {
        m = 12;
        --y;
    }
    // The year goes first, so an observer of the month already sees the year that belongs to it.
    year.set(y);
    month.set(m);
}

}  // namespace

// Steps may come faster than loads finish; each starts its own load, and the generation check lets
// only the newest publish.
void CalendarController::nextGregorianMonth() {
    stepMonth(gregMonth, gregYear, 1);
    startDetached(loadGregorianMonth());
}

void CalendarController::prevGregorianMonth() {
    stepMonth(gregMonth, gregYear, -1);
    startDetached(loadGregorianMonth());
}

void CalendarController::nextHijriMonth() {
    stepMonth(hijriMonth, hijriYear, 1);
    startDetached(loadHijriMonth());
}

void CalendarController::prevHijriMonth() {
    stepMonth(hijriMonth, hijriYear, -1);
    startDetached(loadHijriMonth());
}

void CalendarController::nextOccasionYear() {
    occasionYear.set(occasionYear.value() + 1);
    buildOccasions();
}

void CalendarController::prevOccasionYear() {
    occasionYear.set(occasionYear.value() - 1);
    buildOccasions();
}

// The labels follow the month value, which changes as soon as a step is taken, while the day list
// keeps the former month until the load ends.
QString CalendarController::gregLabel() const { return CalendarNames::gregorianMonthArabic(gregMonth.value()); }
QString CalendarController::hijriLabel() const {
    return CalendarNames::hijriMonthArabic(hijriMonth.value(), CalendarNames::HijriArabic::rabiThani);
}
