/*
 * Builds a table of Arabic city names from the rows of a time-zone table. Each row's position is
 * parsed here, and its zone id goes to a lookup that returns the city's English and Arabic names;
 * both are added under the row's country. Reading from a file pairs the row parser with ICU's
 * lookup, while a direct caller of the parser may pass another.
 */
#include "tools/prayer_db/zone_city_names.h"

#include <QFile>

#include <unicode/locid.h>
#include <unicode/tznames.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace {

// Both types hold UTF-16, so the units are copied as they are; the length goes along because ICU's
// buffer need not end in a zero.
QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// One signed angle of degrees, minutes and optional seconds.
bool parseAngle(const QString& field, int degreeDigits, double& out) {
    const QChar sign = field.isEmpty() ? QChar() : field.at(0);
    if (sign != QLatin1Char('+') && sign != QLatin1Char('-')) return false;
    const QString digits = field.mid(1);
    if (digits.size() != degreeDigits + 2 && digits.size() != degreeDigits + 4) return false;
    bool ok = true;
    for (const QChar c : digits) ok = ok && c.isDigit();
    if (!ok) return false;
    const double degrees = digits.left(degreeDigits).toInt();
    const double minutes = digits.mid(degreeDigits, 2).toInt();
    const double seconds = digits.size() > degreeDigits + 2 ? digits.mid(degreeDigits + 2, 2).toInt() : 0;
    if (minutes >= 60 || seconds >= 60) return false;
    // The sign is applied to the finished sum, so "-0030" with two degree digits gives -0.5
    // although its degrees are 0. With three, "-0740023" gives -(74 + 0/60 + 23/3600), about
    // -74.0064.
    out = (degrees + minutes / 60.0 + seconds / 3600.0) * (sign == QLatin1Char('-') ? -1 : 1);
    return true;
}

}  // namespace

bool parseZoneCoordinates(const QString& field, double& lat, double& lng) {
    // The longitude starts at the second sign.
    qsizetype split = -1;
    // Starts past the latitude's own sign: in "+0455-05220" the split is 5.
    for (qsizetype i = 1; i < field.size(); ++i)
        if (field.at(i) == QLatin1Char('+') || field.at(i) == QLatin1Char('-')) {
            split = i;
            break;
        }
    if (split < 0) return false;
    // lat may already be set when the longitude fails, so neither value is to be used after false.
    return parseAngle(field.left(split), 2, lat) && parseAngle(field.mid(split), 3, lng) && std::abs(lat) <= 90 &&
           std::abs(lng) <= 180;
}

ExemplarCity icuExemplarCity(const QString& zoneId) {
    // Built on the first call and kept. ICU calls do nothing once status holds a failure, so the
    // one check after both covers either.
    static const auto names = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::TimeZoneNames> english(icu::TimeZoneNames::createInstance(icu::Locale("en"), status));
        std::unique_ptr<icu::TimeZoneNames> arabic(icu::TimeZoneNames::createInstance(icu::Locale("ar"), status));
        if (U_FAILURE(status)) throw std::runtime_error("ICU has no time-zone names");
        return std::make_pair(std::move(english), std::move(arabic));
    }();
    const icu::UnicodeString id(reinterpret_cast<const UChar*>(zoneId.utf16()), int32_t(zoneId.size()));
    icu::UnicodeString english, arabic;
    names.first->getExemplarLocationName(id, english);
    names.second->getExemplarLocationName(id, arabic);
    return {fromIcu(english), fromIcu(arabic)};
}

WorldCityNames readZoneCityNames(const QString& zoneTab) {
    QFile f(zoneTab);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(zoneTab, f.errorString()).toStdString());
    return parseZoneCityNames(f.readAll(), icuExemplarCity);
}

WorldCityNames parseZoneCityNames(const QByteArray& zoneTab, const ExemplarLookup& lookup) {
    WorldCityNames names;
    for (const QByteArray& raw : zoneTab.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Rows without a zone id, or with a first field like "CH,DE" instead of one two-letter
        // code, are passed over without stopping the read.
        if (fields.size() < 3 || fields[0].size() != 2) continue;
        double lat = 0, lng = 0;
        if (!parseZoneCoordinates(fields[1], lat, lng)) continue;
        const ExemplarCity city = lookup(fields[2]);
        // ICU answers a zone it does not know with the zone id's own last part;
        // only a name in Arabic letters is a translation.
        names.add(fields[0], city.english, lat, lng, city.arabic);
    }
    return names;
}
