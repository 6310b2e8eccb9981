/*
 * Builds city records from database rows, checking the type of each column instead of letting
 * QVariant convert it silently. Id and texts are required, while coordinates may be absent; a
 * wrong type ends the whole conversion with StateError.
 */
#include "core/prayer/city_model.h"

#include "platform/base/errors.h"

namespace {

QString text(const QVariantMap& row, const char* name) {
    const QVariant v = row.value(QString::fromLatin1(name));
    // A column missing from the row yields an invalid variant, which fails this test too and
    // throws.
    if (v.typeId() != QMetaType::QString)
        throw StateError(QStringLiteral("cities column %1 is not text").arg(QLatin1String(name)));
    return v.toString();
}

std::optional<double> real(const QVariantMap& row, const char* name) {
    const QVariant v = row.value(QString::fromLatin1(name));
    // Must come before the switch, where an invalid variant would land in the default branch and
    // throw instead of meaning "no coordinate".
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:  // SQLite keeps a whole-number real as an integer
    case QMetaType::Int:
        return v.toDouble();
    default:
        throw StateError(QStringLiteral("cities column %1 is not a number").arg(QLatin1String(name)));
    }
}

}  // namespace

CityModel CityModel::fromMap(const QVariantMap& row) {
    CityModel c;
    const QVariant id = row.value(QStringLiteral("id"));
    if (id.typeId() != QMetaType::LongLong && id.typeId() != QMetaType::Int)
        throw StateError(QStringLiteral("cities column id is not an integer"));
    c.id = id.toLongLong();
    c.countryCode = text(row, "country_code");
    c.cityCode = text(row, "city_code");
    c.nameAr = text(row, "name_ar");
    c.lat = real(row, "lat");
    c.lng = real(row, "lng");
    return c;
}

CityModel CityModel::builtInDefault() {
    return CityModel{0, QStringLiteral("LY"), QStringLiteral("LY.TRIPOLI"), QStringLiteral("طرابلس"), 32.9029, 13.1803};
}

// Both values go in through one arg() call, so a "%2" inside the code would not be replaced.
QString CityModel::toString() const { return QStringLiteral("CityModel(%1, %2)").arg(cityCode, nameAr); }
