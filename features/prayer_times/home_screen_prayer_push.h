#pragma once

#include "core/prayer/city_coordinates_resolver.h"
#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"
#include "features/prayer_times/prayer_times_collaborators.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// Date "YYYY-MM-DD" to slot name ("fajr" ... "isha") to "HH:mm", offsets
// included: what the home-screen panels show for the coming days.
using HomeScreenPrayerSchedule = QMap<QString, QMap<QString, QString>>;

// The prayer day pushed to the home-screen panels and a paired watch.
class HomeScreenPrayerPush : public PrayerWidgetPush {
public:
    using DayReader = std::function<QCoro::Task<std::optional<PrayerTimeModel>>(CityModel, QDate)>;
    using CoordinatesResolver = std::function<QCoro::Task<std::optional<GeoCoordinates>>(CityModel)>;

    static constexpr int kScheduleDays = 7;

    HomeScreenPrayerPush(DayReader readDay, CoordinatesResolver resolve);

    QCoro::Task<void> push(CityModel city) override;

    // The calendar dates from `today` on (by date, not by 24-hour steps, so a
    // daylight-saving change neither repeats nor skips one); dates without
    // times are left out. None when no date has times or a read fails.
    static QCoro::Task<std::optional<HomeScreenPrayerSchedule>> buildSchedule(DayReader readDay, CityModel city,
                                                                              QDate today, int days = kScheduleDays);

private:
    DayReader m_readDay;
    CoordinatesResolver m_resolve;
};
