/*
 * Collects Arabic city names by pairing an XML location list with a message catalogue, and finds
 * the one that fits a given name, country and position. parse walks the XML and hands each
 * finished city to add, which files it under country and folded name; arabicName builds the same
 * key and picks the nearest entry within kMatchKm. Both sides have to fold names and upper-case
 * countries alike, or lookups stop matching.
 */
#include "tools/prayer_db/world_city_names.h"

#include "tools/prayer_db/mo_catalog.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <algorithm>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Digits and punctuation of the Arabic script do not count, so a translation in Latin letters or
// bare numbers is refused by add.
bool hasArabicLetter(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic && c.isLetter()) return true;
    return false;
}

}  // namespace

// Reduces a name to the letters a to z and digits: "Tripoli (Tarabulus)" becomes "tripoli" and
// "Besançon" becomes "besancon". A letter that does not decompose is dropped, so "Hønefoss" gives
// "hnefoss". A name wholly in another script folds to nothing, which callers treat as no match.
QString foldedPlaceName(const QString& name) {
    static const QRegularExpression remark(QStringLiteral("\\([^)]*\\)"));
    QString plain = name;
    plain.remove(remark);
    QString folded;
    // Form D splits an accented letter into its base and a mark, so skipping the marks keeps the
    // base letter.
    for (const QChar c : plain.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        const QChar lower = c.toLower();
        if ((lower >= QLatin1Char('a') && lower <= QLatin1Char('z')) ||
            (lower >= QLatin1Char('0') && lower <= QLatin1Char('9')))
            folded.append(lower);
    }
    return folded;
}

double kmBetween(double lat1, double lng1, double lat2, double lng2) {
    constexpr double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLng = (lng2 - lng1) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // The cap at 1 keeps rounding from pushing asin out of its domain for nearly opposite points.
    return 2.0 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

WorldCityNames WorldCityNames::read(const QString& locationsXml, const QString& arabicMo) {
    QFile f(locationsXml);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(locationsXml, f.errorString()));
    return parse(f.readAll(), MoCatalog::read(arabicMo));
}

WorldCityNames WorldCityNames::parse(const QByteArray& locationsXml, const MoCatalog& arabic) {
    WorldCityNames names;
    QXmlStreamReader xml(locationsXml);
    // The open elements, and for the innermost country its ISO code.
    QStringList open;
    QString country;
    struct Pending {
        QString name, context;
        bool hasPosition = false;
        double lat = 0, lng = 0;
    } city;
    bool inCity = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString tag = xml.name().toString();
            const QString parent = open.isEmpty() ? QString() : open.last();
            open << tag;
            if (tag == QLatin1String("country")) {
                // Cleared at once so that a country without a code does not inherit the previous
                // one; add then drops its cities.
                country.clear();
            } else if (tag == QLatin1String("iso-code") && parent == QLatin1String("country")) {
                country = xml.readElementText().trimmed().toUpper();
                // readElementText has already consumed the end tag, so the loop will not see it.
                // Without this pop the next sibling would get the wrong parent.
                open.removeLast();
            } else if (tag == QLatin1String("city")) {
                inCity = true;
                city = Pending{};
            } else if (inCity && parent == QLatin1String("city") && tag == QLatin1String("_name")) {
                // The attribute has to be read before readElementText moves the reader past the
                // start tag.
                city.context = xml.attributes().value(QLatin1String("msgctxt")).toString();
                city.name = xml.readElementText().trimmed();
                open.removeLast();
            } else if (inCity && parent == QLatin1String("city") && tag == QLatin1String("coordinates")) {
                const QStringList parts = xml.readElementText().simplified().split(QLatin1Char(' '));
                open.removeLast();
                bool okLat = false, okLng = false;
                if (parts.size() == 2) {
                    city.lat = parts[0].toDouble(&okLat);
                    city.lng = parts[1].toDouble(&okLng);
                }
                city.hasPosition = okLat && okLng;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString tag = open.isEmpty() ? QString() : open.takeLast();
            if (tag == QLatin1String("city")) {
                inCity = false;
                // Added only at the end tag, when name and coordinates have both been read,
                // whichever came first.
                if (city.hasPosition)
                    names.add(country, city.name, city.lat, city.lng, arabic.translate(city.name, city.context));
            } else if (tag == QLatin1String("country")) {
                country.clear();
            }
        }
    }
    // Malformed XML also ends the loop, so the error is checked here and a partial list is never
    // returned.
    if (xml.hasError()) fail(QStringLiteral("bad location list: %1").arg(xml.errorString()));
    return names;
}

void WorldCityNames::add(const QString& country, const QString& englishName, double lat, double lng,
                         const QString& arabic) {
    const QString folded = foldedPlaceName(englishName);
    if (country.isEmpty() || folded.isEmpty() || !hasArabicLetter(arabic)) return;
    // Cities of one country can share a name, so a key such as "ID|jakarta" holds a list and
    // distance decides between them.
    m_cities[country.toUpper() + QLatin1Char('|') + folded].push_back({lat, lng, arabic});
    ++m_count;
}

QString WorldCityNames::arabicName(const QStringList& countries, const QString& englishName, double lat,
                                   double lng) const {
    const QString folded = foldedPlaceName(englishName);
    if (folded.isEmpty()) return {};
    // Starting at the limit rules out anything farther away. The search runs across all given
    // countries, and on an equal distance the later entry wins.
    double best = kMatchKm;
    QString name;
    for (const QString& country : countries) {
        const auto it = m_cities.constFind(country.toUpper() + QLatin1Char('|') + folded);
        if (it == m_cities.constEnd()) continue;
        for (const City& c : *it) {
            const double km = kmBetween(lat, lng, c.lat, c.lng);
            if (km <= best) {
                best = km;
                name = c.arabic;
            }
        }
    }
    return name;
}
