/*
 * Keeps the home city in one process-wide observable, mirrors it as JSON in the preferences, and
 * works out from it whether and with what distance a travel prompt is due. load() fills the
 * observable, setHome() replaces it and learnFrom() fills it only while it is empty. The free
 * functions at the end change no state: they take home, city and time as arguments.
 */
#include "features/home/cards/travel/travel_adhkar_home.h"

#include "core/l10n/numerals.h"
#include "core/qibla/haversine.h"
#include "platform/base/json_fields.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Set before the read is tried, so a store that fails is not asked again on later calls.
bool g_loaded = false;

}  // namespace

std::optional<TravelHomeCity> TravelHomeCity::of(const std::optional<CityModel>& city) {
    // Tests that the coordinates are present, not their value: a latitude of 0 is accepted.
    if (!city || !city->lat || !city->lng) return std::nullopt;
    return TravelHomeCity{city->id, city->nameAr, *city->lat, *city->lng};
}

std::optional<TravelHomeCity> TravelHomeCity::fromJson(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue lat = o.value(QLatin1String("lat"));
    const QJsonValue lng = o.value(QLatin1String("lng"));
    // A missing key yields an undefined value, which fails these tests like a wrong type does. The
    // integer test must come before the cast of the id below.
    if (!exactJsonInteger(id) || !name.isString() || !lat.isDouble() || !lng.isDouble()) return std::nullopt;
    return TravelHomeCity{qint64(id.toDouble()), name.toString(), lat.toDouble(), lng.toDouble()};
}

QString TravelHomeCity::toJson() const {
    // Written by hand to keep the key order fixed (QJsonObject sorts keys).
    auto number = [](double v) { return QString::number(v, 'g', 17); };
    // Lets Qt escape quotes and control characters in the name. For Oran the bytes are
    // {"n":"Oran"}, 12 in all; dropping the first 5 and the last 1 leaves "Oran" with its quotes.
    const QByteArray quotedName =
        QJsonDocument(QJsonObject{{QStringLiteral("n"), name}}).toJson(QJsonDocument::Compact);
    // quotedName is {"n":"..."}; keep the quoted string only.
    const QString nameJson = QString::fromUtf8(quotedName.mid(5, quotedName.size() - 6));
    // One arg() call fills all four places in a single pass, so a name containing "%3" is not
    // taken for a marker.
    return QStringLiteral("{\"id\":%1,\"name\":%2,\"lat\":%3,\"lng\":%4}")
        .arg(QString::number(id), nameJson, number(lat), number(lng));
}

// Created on the first call and shared from then on, so each subscriber watches the same value.
Observable<std::optional<TravelHomeCity>>& TravelAdhkarHome::home() {
    static Observable<std::optional<TravelHomeCity>> value;
    return value;
}

void TravelAdhkarHome::load() {
    if (g_loaded) return;
    g_loaded = true;
    try {
        Preferences& prefs = Preferences::instance();
        std::optional<QString> stored;
        // A value stored under another type is not read; stored stays empty and the home becomes
        // none.
        if (prefs.typeOf(kPreferenceKey) == Preferences::Type::string)
            stored = prefs::readString(prefs, kPreferenceKey);
        home().set(TravelHomeCity::fromJson(stored));
    } catch (const std::exception& e) {
        qDebug().noquote() << "Travel home city could not be read:" << e.what();
    }
}

// A city without coordinates leaves the present home as it is. The observable is set before the
// write, so subscribers react even if storing fails.
void TravelAdhkarHome::setHome(const std::optional<CityModel>& city) {
    const auto next = TravelHomeCity::of(city);
    if (!next) return;
    home().set(next);
    try {
        Preferences::instance().setString(kPreferenceKey, next->toJson());
    } catch (const std::exception& e) {
        qDebug().noquote() << "Travel home city could not be stored:" << e.what();
    }
}

void TravelAdhkarHome::learnFrom(const std::optional<CityModel>& city) {
    // Must come first: without it a home stored earlier would look absent and be overwritten by
    // the current city.
    load();
    if (!home().value()) setHome(city);
}

// Leaves the stored preference alone, so the next load() reads it again.
void TravelAdhkarHome::resetForTest() {
    g_loaded = false;
    home().set(std::nullopt);
}

std::optional<double> travelDistanceKm(const std::optional<TravelHomeCity>& home,
                                       const std::optional<CityModel>& city) {
    const auto here = TravelHomeCity::of(city);
    if (!home || !here) return std::nullopt;
    // Takes both latitudes first, then both longitudes.
    return haversineDistance(home->lat, here->lat, home->lng, here->lng);
}

bool travelPromptDue(const std::optional<CityModel>& city, bool enabled, const std::optional<TravelHomeCity>& home,
                     const QDateTime& now) {
    if (!enabled) return false;
    const int hour = now.time().hour();
    // Compares whole hours, so 21:59 still passes and 22:00 does not.
    if (hour < 6 || hour > 21) return false;
    const auto km = travelDistanceKm(home, city);
    return km && *km >= kTravelPromptMinKm;
}

QString travelDistanceLabel(double km) {
    // 99.4 shows as 99 and 104 as 100; 105 becomes 10.5 tens, rounds to 11 and shows as 110.
    const qint64 shown = km >= 100 ? qint64(std::round(km / 10)) * 10 : qint64(std::round(km));
    return formatNumerals(QString::number(shown));
}
