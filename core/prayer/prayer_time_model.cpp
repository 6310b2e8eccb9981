#include "core/prayer/prayer_time_model.h"

#include "core/l10n/numerals.h"

#include "platform/base/errors.h"
#include "platform/sqlite/sql_row_fields.h"

#include <optional>

namespace {

SqlRowFields fieldsOf(const QVariantMap& row) {
    return SqlRowFields(row, [](const QString& column, const char* expected) {
        throw StateError(QStringLiteral("prayer_times column %1 is not %2").arg(column, QLatin1String(expected)));
    });
}

}  // namespace

QString offsetKey(PrayerName prayer) { return QStringLiteral("offset_") + prayerNameKey(prayer); }

QString prayerArabicName(PrayerName prayer) {
    switch (prayer) {
    case PrayerName::fajr:
        return QStringLiteral("الفجر");
    case PrayerName::shurouq:
        return QStringLiteral("الشروق");
    case PrayerName::dhuhr:
        return QStringLiteral("الظهر");
    case PrayerName::asr:
        return QStringLiteral("العصر");
    case PrayerName::maghrib:
        return QStringLiteral("المغرب");
    case PrayerName::isha:
        return QStringLiteral("العشاء");
    }
    return {};
}

QString notificationLabel(PrayerName prayer, const QDate& date) {
    if (prayer == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday) return QStringLiteral("الجمعة");
    return prayerArabicName(prayer);
}

PrayerTimeModel PrayerTimeModel::fromMap(const QVariantMap& row, const PrayerOffsets& offsets) {
    const SqlRowFields fields = fieldsOf(row);
    fields.requiredInt(QStringLiteral("city_id"));  // required, not kept
    PrayerTimeModel m;
    m.month = static_cast<int>(fields.requiredInt(QStringLiteral("month")));
    m.day = static_cast<int>(fields.requiredInt(QStringLiteral("day")));
    m.fajr = fields.requiredText(QStringLiteral("fajr"));
    m.shurouq = fields.requiredText(QStringLiteral("shurouq"));
    m.dhuhr = fields.requiredText(QStringLiteral("dhuhr"));
    m.asr = fields.requiredText(QStringLiteral("asr"));
    m.maghrib = fields.requiredText(QStringLiteral("maghrib"));
    m.isha = fields.requiredText(QStringLiteral("isha"));
    m.offsetFajr = offsets.value(offsetKey(PrayerName::fajr), 0);
    m.offsetShurouq = offsets.value(offsetKey(PrayerName::shurouq), 0);
    m.offsetDhuhr = offsets.value(offsetKey(PrayerName::dhuhr), 0);
    m.offsetAsr = offsets.value(offsetKey(PrayerName::asr), 0);
    m.offsetMaghrib = offsets.value(offsetKey(PrayerName::maghrib), 0);
    m.offsetIsha = offsets.value(offsetKey(PrayerName::isha), 0);
    return m;
}

const QString& PrayerTimeModel::timeOf(PrayerName prayer) const {
    return slotOf(prayer, fajr, shurouq, dhuhr, asr, maghrib, isha);
}

int PrayerTimeModel::offsetOf(PrayerName prayer) const {
    return slotOf(prayer, offsetFajr, offsetShurouq, offsetDhuhr, offsetAsr, offsetMaghrib, offsetIsha);
}

namespace {

std::optional<QTime> clockOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.size() == 2 ? parts[0].toInt(&hourOk) : 0;
    const int minute = parts.size() == 2 ? parts[1].toInt(&minuteOk) : 0;
    const QTime time(hour, minute);
    if (!hourOk || !minuteOk || !time.isValid()) return std::nullopt;
    return time;
}

}  // namespace

int PrayerTimeModel::dayShiftOf(PrayerName prayer) const {
    if (prayer == PrayerName::dhuhr) return 0;
    const std::optional<QTime> noon = clockOf(dhuhr);
    const std::optional<QTime> time = clockOf(timeOf(prayer));
    if (!noon || !time) return 0;
    const bool beforeNoon = prayer == PrayerName::fajr || prayer == PrayerName::shurouq;
    if (beforeNoon) return *time > *noon ? -1 : 0;
    return *time < *noon ? 1 : 0;
}

QDateTime PrayerTimeModel::timeForPrayer(PrayerName prayer, const QDate& asked) const {
    const QString& text = timeOf(prayer);
    const std::optional<QTime> clock = clockOf(text);
    if (!clock) throw StateError(QStringLiteral("Invalid prayer time: ") + text);
    const QTime time = *clock;
    // The record's clock texts are of one solar day around its noon: one
    // that reads earlier than noon after it, or later before it, lies on the
    // neighbouring date (isha past midnight, or a city whose day straddles
    // midnight on this computer's clock).
    const QDate date = asked.addDays(dayShiftOf(prayer));
    // Offsets are elapsed minutes, so they move the instant, not the wall
    // clock, across a daylight-saving change.
    QDateTime local(date, time, Qt::LocalTime);
    // A clock time inside the hour that daylight saving skips does not exist:
    // it is read as that much time after midnight (02:30 becomes 03:30), so
    // the prayer keeps an instant instead of none.
    if (!local.isValid())
        local = QDateTime(date, QTime(0, 0), Qt::LocalTime).addSecs(time.msecsSinceStartOfDay() / 1000);
    return local.addSecs(qint64(offsetOf(prayer)) * 60);
}

QMap<PrayerName, QDateTime> PrayerTimeModel::fivePrayerInstants(const QDate& date) const {
    QMap<PrayerName, QDateTime> out;
    for (PrayerName p : kFivePrayerNames) out.insert(p, timeForPrayer(p, date));
    return out;
}

QString PrayerTimeModel::displayTime(PrayerName prayer, bool use24HourFormat) const {
    // A leap year, so that a stored 29 February works.
    return formatClock(timeForPrayer(prayer, QDate(2000, month, day)).time(), use24HourFormat);
}
