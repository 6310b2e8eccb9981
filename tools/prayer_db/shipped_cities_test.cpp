/*
 * Checks the full city database that the build wrote, not a fixture. SetUp loads each row into
 * memory in id order and indexes it by code, and the tests then compare positions with a separate
 * place list and with the gazetteer's range for each country, ids and codes with a stored digest,
 * and names with the letters they should contain. The tests only read, and they need the build to
 * have run first with SABELUNE_DATA_DIR pointing at its output.
 */
#include "tools/prayer_db/prayer_db_builder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Filled by brace initialisation in SetUp, so the order of the members has to follow the order of
// the values there.
struct ShippedCity {
    qint64 id = 0;
    QString country, code, name;
    double lat = 0, lng = 0;
};

// Great-circle distance by the haversine formula on a sphere of radius 6371 km. One degree of
// latitude comes to about 111.2 km, so the 25 km limit used below is roughly 0.22 degrees north to
// south.
double kmApart(double lat1, double lng1, double lat2, double lng2) {
    constexpr double rad = M_PI / 180.0;
    const double h = std::pow(std::sin((lat2 - lat1) * rad / 2), 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::pow(std::sin((lng2 - lng1) * rad / 2), 2);
    // Rounding can push the root slightly above 1 for points on opposite sides of the globe, where
    // asin would return NaN; the cap prevents that.
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

// The database the build wrote, every city of it. A missing database fails.
class ShippedCitiesTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on with an
    // absent or half-read database.
    void SetUp() override {
        const QString path = qEnvironmentVariable("SABELUNE_DATA_DIR") + QStringLiteral("/assets/data/tawkit.db");
        ASSERT_TRUE(QFileInfo::exists(path)) << "the build has not written " << path.toStdString();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        // Ordering by id fixes the sequence of the rows, which the digest test depends on; without
        // it SQLite may return them in any order.
        sqlite3_prepare_v2(db, "SELECT id, country_code, city_code, name_ar, lat, lng FROM cities ORDER BY id", -1, &s,
                           nullptr);
        // Takes the column number of the current row and copies the text out before the next step
        // can invalidate it.
        const auto text = [&s](int col) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)));
        };
        while (sqlite3_step(s) == SQLITE_ROW) {
            ShippedCity c{sqlite3_column_int64(s, 0), text(1), text(2), text(3), sqlite3_column_double(s, 4),
                          sqlite3_column_double(s, 5)};
            // The size before push_back is the index the new city is about to get. Swapping the
            // two lines would make each lookup land one city too far.
            byCode.insert(c.code, cities.size());
            cities.push_back(c);
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        // Guards the tests that loop over all cities: with an empty or badly cut table those loops
        // would find nothing wrong and pass.
        ASSERT_GT(cities.size(), 15000u);
    }
    std::vector<ShippedCity> cities;
    // Maps a code to an index into cities. An index stays valid when the vector grows and moves
    // its elements, which a pointer would not.
    QHash<QString, size_t> byCode;
};

// Positions written down from the weather library's place list, a source
// the builder never reads; each shipped city must lie within 25 km of it.
TEST_F(ShippedCitiesTest, CitiesLieWhereAnIndependentPlaceListPutsThem) {
    // A lost sign shows up even close to the equator: Quito at -0.2167 turned north would be
    // 0.4333 degrees off, about 48 km, and so over the limit.
    const struct {
        const char* code;
        double lat, lng;
    } expected[] = {
        {"AR.MENDOZA", -32.8833, -68.8167},
        {"AR.RIO_GALLEGOS", -51.6333, -69.2167},
        {"AS.PAGO_PAGO", -14.2781, -170.7025},
        {"BO.POTOSI", -19.5836, -65.7531},
        {"BO.SUCRE", -19.0431, -65.2592},
        {"BR.ALTA_FLORESTA", -9.9000, -55.9000},
        {"BR.BALNEARIO_CAMBORIU", -27.0126, -48.6190},
        {"BR.BELEM", -1.4500, -48.4833},
        {"BR.CAMPINAS", -22.9000, -47.0833},
        {"BR.CAXIAS_DO_SUL", -29.1678, -51.1789},
        {"BR.CUIABA", -15.5833, -56.0833},
        {"BR.FOZ_DO_IGUACU", -25.5500, -54.5833},
        {"BR.ILHEUS", -14.8167, -39.0333},
        {"BR.ITANHAEM", -24.1828, -46.7889},
        {"BR.LAGES", -27.8221, -50.3306},
        {"BR.MARINGA", -23.4167, -51.9167},
        {"BR.NATAL", -5.7833, -35.2167},
        {"BR.PELOTAS", -31.7667, -52.3333},
        {"BR.PONTA_PORA", -22.5333, -55.7167},
        {"BR.RECIFE", -8.0500, -34.9000},
        {"BR.RIO_GRANDE_DA_SERRA", -23.7439, -46.3978},
        {"BR.SAO_JOSE_DO_RIO_PRETO", -20.8200, -49.3789},
        {"BR.SAO_VICENTE", -23.9628, -46.3919},
        {"BR.TUBARAO", -28.4746, -49.0109},
        {"BR.VILHENA", -12.7167, -60.1167},
        {"CL.CONCEPCION", -36.8333, -73.0500},
        {"CL.QUILPUE", -33.0477, -71.4419},
        {"EC.GUAYAQUIL", -2.1667, -79.9000},
        {"PE.AYACUCHO", -13.1583, -74.2239},
        {"PE.PISCO", -13.7000, -76.2167},
        {"AU.ADELAIDE", -34.9333, 138.6000},
        {"AU.CANBERRA", -35.2833, 149.2167},
        {"AU.LAUNCESTON", -41.4500, 147.1667},
        {"AU.ROCKHAMPTON", -23.3833, 150.5000},
        {"BI.BUJUMBURA", -3.3761, 29.3600},
        {"BW.KASANE", -17.8167, 25.1500},
        {"BW.SELEBI_PHIKWE", -21.9661, 27.9172},
        {"CG.POINTE_NOIRE", -4.7947, 11.8461},
        {"ID.AMUNTAI", -2.4238, 115.2508},
        {"ID.BEKASI", -6.2416, 106.9924},
        {"ID.CILEUNYI", -6.9390, 107.7408},
        {"ID.GARUT", -7.2279, 107.9087},
        {"ID.JEMBER", -8.1845, 113.6681},
        {"ID.KEDIRI", -7.8228, 112.0119},
        {"ID.MALANG", -7.9839, 112.6214},
        {"ID.PADALARANG", -6.8433, 107.4773},
        {"ID.PANGKAL_PINANG", -2.1333, 106.1167},
        {"ID.PROBOLINGGO", -7.7569, 113.2115},
        {"ID.SAMPIT", -2.5395, 112.9587},
        {"ID.SUBANG", -6.5716, 107.7587},
        {"ID.TASIKMALAYA", -7.3196, 108.2030},
        {"KE.KISUMU", -0.1000, 34.7500},
        {"MG.ANTANANARIVO", -18.9167, 47.5167},
        {"MU.PORT_LOUIS", -20.1619, 57.4989},
        {"MZ.MAPUTO", -25.9653, 32.5892},
        {"NA.WINDHOEK", -22.5700, 17.0836},
        {"NZ.CHRISTCHURCH", -43.5333, 172.6333},
        {"PG.PORT_MORESBY", -9.4647, 147.1925},
        {"SB.HONIARA", -9.4333, 159.9500},
        {"SZ.MBABANE", -26.3167, 31.1333},
        {"TZ.DODOMA", -6.1833, 35.7500},
        {"AG.SAINT_JOHNS", 17.1167, -61.8500},
        {"CA.NANTICOKE", 42.8000, -80.0667},
        {"CO.CALI", 3.4372, -76.5225},
        {"ES.ALCANTARILLA", 37.9667, -1.2167},
        {"ES.PONTEVEDRA", 42.4333, -8.6333},
        {"GT.GUATEMALA", 14.6211, -90.5269},
        {"IE.NEWBRIDGE", 53.1819, -6.7967},
        {"MX.COZUMEL", 20.5083, -86.9458},
        {"NI.BLUEFIELDS", 12.0000, -83.7500},
        {"UK.COVENTRY", 52.4167, -1.5500},
        {"US.ANCHORAGE", 61.2181, -149.9003},
        {"US.BATON_ROUGE", 30.4507, -91.1546},
        {"US.CHICAGO", 41.8500, -87.6501},
        {"US.DALLAS", 32.7831, -96.8067},
        {"US.ELYRIA", 41.3684, -82.1076},
        {"US.FORT_PIERCE", 27.4467, -80.3256},
        {"US.GRAND_FORKS", 47.9253, -97.0329},
        {"US.HIALEAH", 25.8576, -80.2781},
        {"US.KOKOMO", 40.4864, -86.1336},
        {"US.LIVERMORE", 37.6819, -121.7680},
        {"US.MASON_CITY", 43.1536, -93.2010},
        {"US.NORWOOD", 42.1945, -71.1995},
        {"US.PANAMA_CITY", 30.1588, -85.6602},
        {"US.SACRAMENTO", 38.5816, -121.4944},
        {"US.SHEBOYGAN", 43.7508, -87.7145},
        {"US.SUFFOLK", 36.7282, -76.5836},
        {"US.VIRGINIA_BEACH", 36.8529, -75.9780},
        {"US.WICHITA_FALLS", 33.9137, -98.4934},
        {"AE.AL_AYN", 24.2167, 55.7667},
        {"BG.BURGAS", 42.5061, 27.4678},
        {"CM.GAROUA", 9.3000, 13.4000},
        {"CN.SHENYANG", 41.7922, 123.4328},
        {"DE.DORTMUND", 51.5167, 7.4500},
        {"DK.ESBJERG", 55.4667, 8.4500},
        {"FI.KUUSAMO", 65.9667, 29.1833},
        {"FR.CAMBRAI", 50.1667, 3.2333},
        {"FR.NANCY", 48.6833, 6.2000},
        {"FR.CAYENNE", 4.9333, -52.3333},
        {"FR.FORT_DE_FRANCE", 14.6000, -61.0833},
        {"GR.LARISA", 39.6372, 22.4203},
        {"ID.PEMATANG_SIANTAR", 2.9700, 99.0682},
        {"IN.PORT_BLAIR", 11.6700, 92.7600},
        {"IR.KHORRAMABAD", 33.4878, 48.3558},
        {"IT.BARI", 41.1333, 16.8500},
        {"IT.FOGGIA", 41.4642, 15.5461},
        {"IT.PAVIA", 45.1850, 9.1542},
        {"IT.TRENTO", 46.0667, 11.1167},
        {"JP.HANAMAKI", 39.3833, 141.1167},
        {"JP.ODATE", 40.2686, 140.5683},
        {"LB.BEIRUT", 33.8719, 35.5097},
        {"MY.KUANTAN", 3.8000, 103.3333},
        {"NL.DELFT", 52.0100, 4.3600},
        {"NL.TILBURG", 51.5600, 5.0900},
        {"PK.KARACHI", 24.8667, 67.0500},
        {"PW.KOROR", 7.3333, 134.4833},
        {"RO.RAMNICU_VALCEA", 45.0889, 24.3628},
        {"RU.IZHEVSK", 56.8333, 53.1833},
        {"RU.UFA", 54.7750, 56.0375},
        {"SE.HALMSTAD", 56.6714, 12.8556},
        {"SK.BRATISLAVA", 48.1500, 17.1167},
        {"TH.UBON_RATCHATHANI", 15.2331, 104.8631},
        {"TR.KARS", 40.6081, 43.0975},
        {"CD.KINSHASA", -4.3297, 15.3150},
        {"EC.LATACUNGA", -0.9333, -78.6167},
        {"EC.MANTA", -0.9500, -80.7333},
        {"EC.QUITO", -0.2167, -78.5000},
    };
    for (const auto& e : expected) {
        const auto it = byCode.constFind(QString::fromUtf8(e.code));
        // Stops before the end iterator is dereferenced, and names the code that is gone.
        ASSERT_NE(it, byCode.constEnd()) << e.code;
        const ShippedCity& c = cities[*it];
        EXPECT_LE(kmApart(c.lat, c.lng, e.lat, e.lng), 25.0) << e.code << " at " << c.lat << ", " << c.lng;
    }
}

// Every city lies inside the latitude and longitude range of its country's
// places in the gazetteer (half a degree of margin).
TEST_F(ShippedCitiesTest, EveryCityLiesInsideItsCountrysRange) {
    // The gazetteer's path is a string literal set when the test is compiled, unlike the database
    // path, which is read from the environment at run time.
    QFile file(QStringLiteral(SABELUNE_GAZETTEER_JSON));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << SABELUNE_GAZETTEER_JSON;
    // The limits start inverted, low above high, so the first place of a country sets all four of
    // them and later places can only widen the range.
    struct Range {
        double latLo = 90, latHi = -90, lngLo = 180, lngHi = -180;
    };
    QHash<QString, Range> ranges;
    const auto places = QJsonDocument::fromJson(file.readAll()).array();
    // A short or unparsable gazetteer would give missing or narrow ranges and blame the cities for
    // it, so its size is checked first.
    ASSERT_GT(places.size(), 100000);
    for (const auto& v : places) {
        const auto o = v.toObject();
        // The first place of a country inserts the inverted default range. The reference is used
        // only within this pass, as a later insertion may move the entry.
        Range& r = ranges[o.value(QLatin1String("country")).toString()];
        const double lat = o.value(QLatin1String("lat")).toString().toDouble();
        const double lng = o.value(QLatin1String("lng")).toString().toDouble();
        // All four new limits are worked out from the old ones before the assignment replaces
        // them.
        r = {std::min(r.latLo, lat), std::max(r.latHi, lat), std::min(r.lngLo, lng), std::max(r.lngHi, lng)};
    }
    int outside = 0;
    for (const ShippedCity& c : cities) {
        bool inside = false;
        // A country code of the city list may stand for several in the gazetteer, as with places
        // overseas that are filed under FR. Lying inside any one of their ranges is enough, and a
        // code without places in the gazetteer is passed over.
        for (const QString& country : gazetteerCountriesFor(c.country)) {
            const auto it = ranges.constFind(country);
            if (it != ranges.constEnd() && c.lat >= it->latLo - 0.5 && c.lat <= it->latHi + 0.5 &&
                c.lng >= it->lngLo - 0.5 && c.lng <= it->lngHi + 0.5)
                inside = true;
        }
        // The counter goes up for each city outside, but only the first 20 are printed, so a broad
        // failure stays readable while the total below is still complete.
        if (!inside && ++outside <= 20) ADD_FAILURE() << c.code.toStdString() << " at " << c.lat << ", " << c.lng;
        // Checked apart from the ranges, because 0, 0 is what a position that was never filled in
        // looks like.
        EXPECT_FALSE(c.lat == 0 && c.lng == 0) << c.code.toStdString();
    }
    EXPECT_EQ(outside, 0);
}

// A chosen city is stored by its id and its code, so a rebuild that mends
// the names must leave both as they were, row by row. The digest is that of
// "<id> <code>" lines of the database shipped before the names were mended.
TEST_F(ShippedCitiesTest, EveryStoredIdAndCodeIsThePreviousDatabases) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The line format and the id order are both part of the digest: a changed id, code, separator
    // or sequence gives another result. Names and positions are left out, so they may be corrected
    // freely.
    for (const auto& c : cities) hash.addData(QStringLiteral("%1 %2\n").arg(c.id).arg(c.code).toUtf8());
    // A separate count tells an added or lost row from a changed one, which the digest alone
    // cannot do.
    EXPECT_EQ(cities.size(), 18869u);
    EXPECT_EQ(hash.result().toHex(),
              QByteArrayLiteral("74c38dd5ea768f70ffb7f1c548f06344e306d0548c993752894c5c9980dda04c"));
}

// The codes keep the form with the letter missing while the names have it back: DK.RNNE is Rønne.
// Deriving the code anew from the mended name would break the stored key.
TEST_F(ShippedCitiesTest, LatinNamesKeepEveryLetter) {
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"NO.HNEFOSS", "Hønefoss"}, {"DK.HRNING", "Hørning"}, {"DK.RNNE", "Rønne"},
        {"DK.LSTYKKE", "Ølstykke"}, {"BR.IPIAU", "Ipiaú"},    {"DK.FREDERIKSVRK", "Frederiksværk"},
    };
    for (const auto& c : cases) {
        // Indexing the hash with an unknown code would insert 0 and quietly compare the first city
        // instead, so the code must be known to exist.
        ASSERT_TRUE(byCode.contains(QString::fromUtf8(c.code))) << c.code;
        EXPECT_EQ(cities[byCode[QString::fromUtf8(c.code)]].name, QString::fromUtf8(c.name)) << c.code;
    }
    // The list lost letters in every name that had one outside ASCII; about
    // 2,350 are given back.
    const auto outsideAscii = std::count_if(cities.begin(), cities.end(), [](const ShippedCity& c) {
        // Arabic letters also lie above 0x80, so the script test is needed to count only Latin
        // names that hold a letter outside ASCII.
        return std::any_of(c.name.begin(), c.name.end(),
                           [](QChar ch) { return ch.unicode() >= 0x80 && ch.script() == QChar::Script_Latin; });
    });
    // The bound sits below the expected number so that small changes in the gazetteer do not fail
    // the test, while losing the restoring step does.
    EXPECT_GT(outsideAscii, 2000);
}

// A single Latin letter fails the city. Spaces, digits and punctuation belong to no particular
// script and are allowed.
TEST_F(ShippedCitiesTest, EveryLibyanCityIsNamedInArabic) {
    for (const auto& c : cities) {
        if (c.country != QLatin1String("LY")) continue;
        EXPECT_FALSE(
            std::any_of(c.name.begin(), c.name.end(), [](QChar ch) { return ch.script() == QChar::Script_Latin; }))
            << c.code.toStdString() << " " << c.name.toStdString();
    }
}

}  // namespace
