#include "features/prayer_times/home_screen_prayer_push.h"

#include "core/constants/prayer_name.h"
#include "core/notifications/inert_services.h"
#include "platform/base/clock.h"

#include <utility>

HomeScreenPrayerPush::HomeScreenPrayerPush(DayReader readDay, CoordinatesResolver resolve)
    : m_readDay(std::move(readDay)), m_resolve(std::move(resolve)) {}

QCoro::Task<void> HomeScreenPrayerPush::push(CityModel city) {
    // Copied into the frame: the push runs detached and may outlive the
    // registry that holds this object.
    const DayReader readDay = m_readDay;
    const CoordinatesResolver resolve = m_resolve;
    // A panel places the city by its coordinates; a record without them is
    // completed from the correction table or the stored ones.
    if (!city.hasCoordinates() && resolve) {
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition.
        const std::optional<GeoCoordinates> found = co_await resolve(city);
        if (found) {
            city.lat = found->latitude;
            city.lng = found->longitude;
        }
    }
    std::optional<HomeScreenPrayerSchedule> schedule = co_await buildSchedule(readDay, city, Clock::get().today());
    co_await WidgetService::updatePrayerSchedule(std::move(schedule));
}

QCoro::Task<std::optional<HomeScreenPrayerSchedule>>
HomeScreenPrayerPush::buildSchedule(DayReader readDay, CityModel city, QDate today, int days) {
    if (!readDay) co_return std::nullopt;
    HomeScreenPrayerSchedule schedule;
    try {
        for (int i = 0; i < days; ++i) {
            const QDate date = today.addDays(i);
            const std::optional<PrayerTimeModel> times = co_await readDay(city, date);
            if (!times) continue;
            QMap<QString, QString> clock;
            for (PrayerName slot : kAllPrayerNames)
                clock.insert(prayerNameKey(slot), times->timeForPrayer(slot, date).toString(QStringLiteral("HH:mm")));
            schedule.insert(date.toString(QStringLiteral("yyyy-MM-dd")), clock);
        }
    } catch (...) {
        // The panels keep what they showed; the next push tries again.
        co_return std::nullopt;
    }
    if (schedule.isEmpty()) co_return std::nullopt;
    co_return schedule;
}
