#include "core/prayer/computed_prayer_times.h"

#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_coordinates_resolver.h"
#include "platform/prayer_calc/local_clock.h"

#include <array>

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kUnixEpochJulianDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// "HH:mm" of every minute of the day, made once: the texts of a computed day
// share these instead of each being formatted and allocated anew.
const QString& clockText(int minuteOfDay) {
    static const std::array<QString, kMinutesPerDay> texts = [] {
        std::array<QString, kMinutesPerDay> t;
        for (int m = 0; m < kMinutesPerDay; ++m) {
            const char text[5] = {char('0' + m / 600), char('0' + m / 60 % 10), ':', char('0' + m % 60 / 10),
                                  char('0' + m % 10)};
            t[m] = QString::fromLatin1(text, 5);
        }
        return t;
    }();
    return texts[minuteOfDay];
}

// The clock minute of a UTC instant seen at `offset` seconds east of UTC;
// the seconds of an offset are cut, as the clock's minute shows.
int minuteOfDay(qint64 utcSeconds, int offset) {
    const qint64 local = utcSeconds + offset;
    qint64 minutes = local / 60 - (local % 60 < 0);
    minutes %= kMinutesPerDay;
    return static_cast<int>(minutes < 0 ? minutes + kMinutesPerDay : minutes);
}

// The offset keys in the order of the day, made once.
const std::array<QString, PrayerInstants::slotCount>& offsetKeys() {
    static const std::array<QString, PrayerInstants::slotCount> keys{
        offsetKey(PrayerName::fajr), offsetKey(PrayerName::shurouq), offsetKey(PrayerName::dhuhr),
        offsetKey(PrayerName::asr),  offsetKey(PrayerName::maghrib), offsetKey(PrayerName::isha)};
    return keys;
}

}  // namespace

QString fmtHm(const QDateTime& instant) {
    const QTime t = instant.toLocalTime().time();
    return clockText(t.hour() * 60 + t.minute());
}

std::optional<PrayerTimeModel> computePrayerTimesWithAdhan(const QString& methodId, const CityModel& city,
                                                           std::optional<GeoCoordinates> coordinates, int day,
                                                           int month, const PrayerOffsets& offsets, int year) {
    if (!coordinates) coordinates = coordinatesForCity(city);
    if (!coordinates || !QDate::isValid(year, month, day)) return std::nullopt;
    // A month or a list of cities asks with the same method, country and
    // offsets call after call; what they give is kept from the last call.
    // The texts are usually the very same shared strings, which compare by
    // their data without reading a character.
    struct LastParameters {
        QString methodId, countryCode;
        CalculationParameters parameters;
        bool set = false;
        PrayerOffsets offsets;
        std::array<int, PrayerInstants::slotCount> minutes{};
        bool offsetsSet = false;
    };
    thread_local LastParameters last;
    const auto same = [](const QString& a, const QString& b) {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    };
    if (!last.set || !same(last.methodId, methodId) || !same(last.countryCode, city.countryCode)) {
        last.parameters = parametersForCoordinates(methodId, city.countryCode, coordinates->latitude);
        last.methodId = methodId;
        last.countryCode = city.countryCode;
        last.set = true;
    }
    // A map shared with the kept one holds the same entries.
    if (!last.offsetsSet || !last.offsets.isSharedWith(offsets)) {
        const auto& keys = offsetKeys();
        for (int slot = 0; slot < PrayerInstants::slotCount; ++slot) last.minutes[slot] = offsets.value(keys[slot], 0);
        last.offsets = offsets;
        last.offsetsSet = true;
    }
    const CalculationParameters& parameters = last.parameters;
    // The calculator's day is a UTC day. The day asked is the computer's:
    // the solar day whose noon falls on that date on this clock. Where the
    // city's noon is near midnight UTC and the clock is far from UTC (the
    // Chatham Islands on their own clock), the UTC day's noon falls on the
    // neighbouring local date, and the neighbouring UTC day is the one asked.
    // The mean noon of the longitude tells which day that is, so such a city
    // costs one calculation too; the true noon settles it.
    const QDate asked(year, month, day);
    const qint64 askedDay = asked.toJulianDay() - kUnixEpochJulianDay;
    const qint64 meanNoon = askedDay * kSecondsPerDay + qint64(43200.0 - coordinates->longitude * 240.0);
    int meanNoonOffset = 0;
    LocalClock::offsetsAt(&meanNoon, 1, &meanNoonOffset);
    QDate utcDay = asked.addDays(askedDay - floorDiv(meanNoon + meanNoonOffset, kSecondsPerDay));
    std::optional<PrayerInstants> instants;
    std::array<int, PrayerInstants::slotCount> zoneOffsets;
    for (int attempt = 0; attempt < 2; ++attempt) {
        instants = PrayerCalculator::compute(*coordinates, utcDay.year(), utcDay.month(), utcDay.day(), parameters);
        if (!instants) return std::nullopt;
        LocalClock::offsetsAt(instants->seconds.data(), PrayerInstants::slotCount, zoneOffsets.data());
        const qint64 noonDay =
            floorDiv(instants->seconds[PrayerInstants::dhuhr] + zoneOffsets[PrayerInstants::dhuhr], kSecondsPerDay);
        if (noonDay == askedDay) break;
        utcDay = utcDay.addDays(askedDay - noonDay);
    }
    const auto text = [&](int slot) { return clockText(minuteOfDay(instants->seconds[slot], zoneOffsets[slot])); };
    const auto offset = [&](int slot) { return last.minutes[slot]; };

    PrayerTimeModel m;
    m.month = month;
    m.day = day;
    m.fajr = text(PrayerInstants::fajr);
    m.shurouq = text(PrayerInstants::sunrise);
    m.dhuhr = text(PrayerInstants::dhuhr);
    m.asr = text(PrayerInstants::asr);
    m.maghrib = text(PrayerInstants::maghrib);
    m.isha = text(PrayerInstants::isha);
    m.offsetFajr = offset(PrayerInstants::fajr);
    m.offsetShurouq = offset(PrayerInstants::sunrise);
    m.offsetDhuhr = offset(PrayerInstants::dhuhr);
    m.offsetAsr = offset(PrayerInstants::asr);
    m.offsetMaghrib = offset(PrayerInstants::maghrib);
    m.offsetIsha = offset(PrayerInstants::isha);
    return m;
}
