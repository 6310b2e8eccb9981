/*
 * Checks the way from a stored method id and a city to the six times of a day: the method list and
 * country rules, the country names, the order in which coordinates are found, and the computed
 * texts. Expected times come from fixed values, from a separate reference routine or from the
 * calculator's raw instants. Times are read on the computer's clock rather than the city's, so
 * tests that compute them first set a zone for their scope. The coordinate tests go through the
 * process-wide preferences, which their fixture puts in place and takes away.
 */
#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_coordinates_resolver.h"
#include "core/prayer/computed_prayer_times.h"
#include "core/prayer/country_names.h"

#include "platform/prayer_calc/test_support/reference_prayer_days.h"
#include "platform/prayer_calc/test_support/reference_prayer_times.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <qcoro/qcorotask.h>

#include "testing/zone_scope.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

CityModel city(const char* country, const char* code, std::optional<double> lat, std::optional<double> lng) {
    return CityModel{1, QString::fromLatin1(country), QString::fromLatin1(code), QStringLiteral("x"), lat, lng};
}

// Minutes since midnight, "19:40" giving 1180. Differences of two results hold only while both
// times lie on the same date.
int minutes(const QString& hm) { return QTime::fromString(hm, QStringLiteral("HH:mm")).msecsSinceStartOfDay() / 60000; }

TEST(CalculationMethodsTest, ListAndLookUp) {
    const auto& all = CalculationMethods::all();
    ASSERT_EQ(all.size(), 21);
    QStringList ids;
    for (const auto& o : all) ids << o.id;
    // The order is part of the check, as it is the order the user sees.
    EXPECT_EQ(ids, (QStringList{"auto",  "MWL",     "Egypt",     "Tunisia", "Algeria", "Morocco",  "Makkah",
                                "Dubai", "Qatar",   "Kuwait",    "Gulf",    "Jordan",  "Turkey",   "Karachi",
                                "JAKIM", "Kemenag", "Singapore", "Russia",  "France",  "Portugal", "ISNA"}));
    EXPECT_EQ(all[6].label, QString::fromUtf8("أم القرى"));
    EXPECT_EQ(all[12].description, "Diyanet.");
    // The empty, the retired, the unknown and the wrongly cased id all end at "auto".
    for (const char* id : {"", "Tehran", "Jafari", "xyz", "mwl"})
        EXPECT_EQ(CalculationMethods::byId(id).id, "auto") << id;
    EXPECT_EQ(CalculationMethods::byId(" Kuwait ").id, "Kuwait");

    EXPECT_EQ(CalculationMethods::labelFor("auto", "EG"), QString::fromUtf8("تلقائي · الهيئة المصرية العامة للمساحة"));
    // DE has no entry in the country table, so the label names the default method.
    EXPECT_EQ(CalculationMethods::labelFor("auto", "DE"), QString::fromUtf8("تلقائي · رابطة العالم الإسلامي"));
    EXPECT_EQ(CalculationMethods::labelFor("Tehran", "sa"), QString::fromUtf8("تلقائي · أم القرى"));
    EXPECT_EQ(CalculationMethods::labelFor("Qatar", "EG"), QString::fromUtf8("قطر"));
}

TEST(CalculationMethodsTest, CountryRule) {
    struct Row {
        const char* country;
        const char* method;
    };
    // LY, DE and the empty code have no entry and take "MWL"; "pk" and "tr" show that the case of
    // the code does not matter.
    for (const Row r : {Row{"SD", "Egypt"}, Row{"BH", "Makkah"}, Row{"OM", "Gulf"}, Row{"BN", "Singapore"},
                        Row{"CA", "ISNA"}, Row{"LY", "MWL"}, Row{"DE", "MWL"}, Row{"pk", "Karachi"},
                        Row{"tr", "Turkey"}, Row{"ID", "Kemenag"}, Row{"MY", "JAKIM"}, Row{"", "MWL"}}) {
        EXPECT_EQ(resolvedMethodId("auto", r.country), r.method) << r.country;
    }
    EXPECT_EQ(resolvedMethodId("Qatar", "EG"), "Qatar");
    EXPECT_EQ(resolvedMethodId("Auto", "EG"), "Auto");  // only the exact id is resolved
}

TEST(CalculationMethodsTest, ParametersOfEachMethod) {
    struct Row {
        const char* id;
        double fajr, isha;
        int interval;
        PrayerAdjustments adjust;
    };
    // Columns are id, fajr angle, isha angle, isha interval and the adjustments from fajr to isha.
    // The last two ids have no branch of their own and must come out exactly as "MWL".
    const Row rows[] = {
        {"MWL", 18, 17, 0, {0, 0, 1, 0, 0, 0}},
        {"Egypt", 19.5, 17.5, 0, {0, 0, 1, 0, 0, 0}},
        {"Tunisia", 18, 18, 0, {}},
        {"Algeria", 18, 17, 0, {}},
        {"Morocco", 19, 17, 0, {}},
        {"Makkah", 18.5, 0, 90, {}},
        {"Dubai", 18.2, 18.2, 0, {0, -3, 3, 3, 3, 0}},
        {"Qatar", 18, 0, 90, {}},
        {"Kuwait", 18, 17.5, 0, {}},
        {"Gulf", 19.5, 0, 90, {}},
        {"Jordan", 18, 18, 0, {0, 0, 0, 0, 5, 0}},
        {"Turkey", 18, 17, 0, {0, -7, 5, 4, 7, 0}},
        {"Karachi", 18, 18, 0, {0, 0, 1, 0, 0, 0}},
        {"JAKIM", 20, 18, 0, {0, 0, 1, 0, 0, 0}},
        {"Kemenag", 20, 18, 0, {0, 0, 1, 0, 0, 0}},
        {"Singapore", 20, 18, 0, {0, 0, 1, 0, 0, 0}},
        {"Russia", 16, 15, 0, {}},
        {"France", 12, 12, 0, {}},
        {"Portugal", 18, 0, 77, {0, 0, 0, 0, 3, 0}},
        {"ISNA", 15, 15, 0, {0, 0, 1, 0, 0, 0}},
        {"Tehran", 18, 17, 0, {0, 0, 1, 0, 0, 0}},
        {"auto", 18, 17, 0, {0, 0, 1, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const CalculationParameters p = adhanParametersForMethod(r.id);
        EXPECT_EQ(p.fajrAngle, r.fajr) << r.id;
        EXPECT_EQ(p.ishaInterval, r.interval) << r.id;
        // With an interval the isha angle is not used, so it is compared only for methods that go
        // by the angle.
        if (r.interval == 0) {
            EXPECT_EQ(p.ishaAngle, r.isha) << r.id;
        }
        EXPECT_EQ(p.methodAdjustments, r.adjust) << r.id;
        EXPECT_EQ(p.madhab, Madhab::shafi);
    }
    // Hanafi follows the country, whatever the method; case does not matter.
    EXPECT_EQ(parametersForCoordinates("auto", "pk", 24.86).madhab, Madhab::hanafi);
    EXPECT_EQ(parametersForCoordinates("MWL", "pk", 24.86).madhab, Madhab::hanafi);
    EXPECT_EQ(parametersForCoordinates("auto", "pk", 24.86).fajrAngle, 18);
    // The reverse case: the method used in the Hanafi countries does not bring Hanafi asr to a
    // city elsewhere.
    EXPECT_EQ(parametersForCoordinates("Karachi", "SA", 21.4).madhab, Madhab::shafi);
    // The same rule at latitude 60 as at 30.
    EXPECT_EQ(parametersForCoordinates("auto", "FI", 60), parametersForCoordinates("auto", "FI", 30));
}

TEST(CountryNamesTest, TableAndFallbacks) {
    // Pins the size of the table, so adding or removing a country means changing this number too.
    EXPECT_EQ(countryNameTableSize(), 189);
    struct Row {
        const char* code;
        const char* name;
    };
    // Codes are looked up in either case. One without a name comes back as the code itself in
    // upper case, "xq" as "XQ".
    for (const Row r :
         {Row{"AE", "United Arab Emirates"}, Row{"bn", "Brunei"}, Row{"CD", "Democratic Republic of the Congo"},
          Row{"CG", "Republic of the Congo"}, Row{"CI", "Ivory Coast"}, Row{"GB", "United Kingdom"},
          Row{"uk", "United Kingdom"}, Row{"KP", "North Korea"}, Row{"KR", "South Korea"}, Row{"LY", "Libya"},
          Row{"MK", "North Macedonia"}, Row{"PS", "Palestine"}, Row{"SZ", "Eswatini"}, Row{"TR", "Turkey"},
          Row{"VA", "Vatican City"}, Row{"xq", "XQ"}, Row{"AB", "AB"}}) {
        EXPECT_EQ(englishCountryNameForGeocode(r.code), r.name) << r.code;
    }
    EXPECT_TRUE(isCountryNameTableKey("de"));
    // "UK" gets a name in the lookup above without being a key of the table, whose own code for
    // that country is GB.
    EXPECT_FALSE(isCountryNameTableKey("UK"));
}

class CoordinatesTest : public ::testing::Test {
protected:
    // Installed before the test body, because the resolver is built there without being handed a
    // store.
    void SetUp() override {
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        Preferences::setInstance(prefs.get());
    }
    // The process-wide pointer is dropped while `prefs` still exists; otherwise later tests would
    // be left with a dangling one.
    void TearDown() override { Preferences::setInstance(nullptr); }
    // Declared before `prefs` so that it is destroyed after it: the directory outlives the store
    // whose file lies in it.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
};

TEST_F(CoordinatesTest, ResolutionOrder) {
    // One resolver serves the whole test, since the check of its cache further down needs the pair
    // read in the loop.
    CityCoordinatesResolver resolver;
    // The correction table supplies a city without its own coordinates...
    const auto adapazari = QCoro::waitFor(resolver.resolve(city("TR", "TR.ADAPAZARI", {}, {})));
    ASSERT_TRUE(adapazari);
    EXPECT_EQ(adapazari->latitude, 40.7769);
    EXPECT_EQ(adapazari->longitude, 30.4036);
    // ...but the city's own win.
    const auto own = QCoro::waitFor(resolver.resolve(city("TR", "tr.adapazari", 40.7, 30.4)));
    EXPECT_EQ(own->latitude, 40.7);

    struct Row {
        const char* stored;
        std::optional<double> lat, lng;
    };
    int i = 0;
    // Only two finite numbers around a single comma count, with spaces allowed. A word, a third
    // part, an empty text and "nan" each give no coordinates at all, not half a pair.
    for (const Row r : {Row{"32.9,13.1", 32.9, 13.1}, Row{"32.9,abc", {}, {}}, Row{"1,2,3", {}, {}},
                        Row{" -33.5 , 151.25 ", -33.5, 151.25}, Row{"", {}, {}}, Row{"nan,1", {}, {}}}) {
        // Each row gets a city code of its own, so a pair cached for one row can't answer for the
        // next. The preference is written under the upper-case code and asked for with the
        // lower-case one, which shows that the resolver raises the case itself.
        const QString code = QStringLiteral("XX.CITY%1").arg(i++);
        prefs->setString(QStringLiteral("city_coords_v1_") + code.toUpper(), QString::fromLatin1(r.stored));
        const auto got = QCoro::waitFor(resolver.resolve(city("XX", code.toLower().toLatin1().constData(), {}, {})));
        ASSERT_EQ(got.has_value(), r.lat.has_value()) << r.stored;
        if (got) {
            EXPECT_EQ(got->latitude, *r.lat);
            EXPECT_EQ(got->longitude, *r.lng);
        }
        // A rejected value stays as it was.
        EXPECT_EQ(prefs::readString(*prefs, QStringLiteral("city_coords_v1_") + code.toUpper()),
                  QString::fromLatin1(r.stored));
    }
    // Once read, the pair is cached: a later change of the preference is not seen.
    prefs->setString("city_coords_v1_XX.CITY0", "1,1");
    // CITY0 is the first row of the loop, stored then as "32.9,13.1"; reading the preference again
    // would give 1.
    EXPECT_EQ(QCoro::waitFor(resolver.resolve(city("XX", "XX.CITY0", {}, {})))->latitude, 32.9);
    // Other types are ignored; nothing at all gives nothing.
    prefs->setInt("city_coords_v1_XX.INT", 5);
    EXPECT_FALSE(QCoro::waitFor(resolver.resolve(city("XX", "XX.INT", {}, {}))));
    EXPECT_FALSE(QCoro::waitFor(resolver.resolve(city("XX", "XX.NONE", {}, {}))));
    // A latitude without a longitude is no position. The preference for XX.CITY0 holds "1,1" at
    // this point, so the empty result also shows that this function does not turn to the
    // preferences.
    EXPECT_FALSE(coordinatesForCity(city("XX", "XX.CITY0", 5.0, {})));
}

TEST(ComputedPrayerTimesTest, MatchesTheExactComputationOnTheComputersClock) {
    // Berlin with "auto" (Germany: MWL) on 31 March 2024, the first day of
    // summer time, read on a Berlin clock and on a Tripoli clock (UTC+2
    // all year). Expected: the exact search of the reference routine with
    // MWL's parameters and dhuhr +1, rounded to the minute: fajr 04:40:52,
    // sunrise 06:42:14, dhuhr 13:11:24, asr 16:42:44, maghrib 19:39:40,
    // isha 21:33:55 Berlin time.
    const CityModel berlin = city("DE", "DE.BERLIN", 52.52, 13.405);
    // The offsets are carried in the record beside the times and not added to them: with a fajr
    // offset of 2 the text is still 04:41, the rounded 04:40:52.
    const PrayerOffsets offsets{{"offset_fajr", 2}, {"offset_isha", -1}};
    {
        ZoneScope zone("Europe/Berlin");
        // Day comes before month in the arguments, and the year stands last, after the offsets.
        const auto m = computePrayerTimesWithAdhan("auto", berlin, std::nullopt, 31, 3, offsets, 2024);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->month, 3);
        EXPECT_EQ(m->day, 31);
        EXPECT_EQ((QStringList{m->fajr, m->shurouq, m->dhuhr, m->asr, m->maghrib, m->isha}),
                  (QStringList{"04:41", "06:42", "13:11", "16:43", "19:40", "21:34"}));
        EXPECT_EQ(m->offsetFajr, 2);
        EXPECT_EQ(m->offsetIsha, -1);
        EXPECT_EQ(m->offsetAsr, 0);  // missing from the map
    }
    {
        // The city and the date stay the same and only the computer's zone changes, so a
        // difference in the texts can come from the clock alone.
        ZoneScope zone("Africa/Tripoli");
        const auto m = computePrayerTimesWithAdhan("auto", berlin, std::nullopt, 31, 3, offsets, 2024);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->dhuhr, "13:11");  // CEST and Tripoli are both UTC+2
        const auto winter = computePrayerTimesWithAdhan("auto", berlin, std::nullopt, 30, 3, offsets, 2024);
        EXPECT_EQ(winter->dhuhr, "13:12");  // Berlin's clock said 12:12 that day
    }
}

// The record of a date is the solar day whose noon falls on that date of
// the computer's clock, and its six instants follow one another, whether
// the city keeps that clock or lies half a world from it.
TEST(ComputedPrayerTimesTest, TheDayOfADateIsTheDayWhoseNoonFallsOnItHere) {
    // Written out by hand instead of taken from the method table, so a wrong entry there can't
    // also change the expected times.
    const reference_prayer_times::Parameters mwl{18, 17, 0, 1, {0, 0, 1, 0, 0, 0}};
    const reference_prayer_times::Parameters isna{15, 15, 0, 1, {0, 0, 1, 0, 0, 0}};
    struct Case {
        const char* zone;
        CityModel city;
        const char* method;
        const reference_prayer_times::Parameters* parameters;
        QDate date;
    };
    const CityModel waitangi = city("NZ", "NZ.WAITANGI", -43.9535, -176.5597);
    const CityModel toronto = city("CA", "CA.TORONTO", 43.6532, -79.3832);
    // At 176.56 degrees west the sun's noon comes about 11 hours 46 minutes after 12:00 UTC, near
    // 23:46. On the Chatham clock in December, 13 hours 45 minutes ahead, that is about 13:31 of
    // the next date, so the record of 20 December there belongs to the UTC day before, while on a
    // UTC clock it belongs to the 20th itself.
    const Case cases[] = {
        {"Pacific/Chatham", waitangi, "MWL", &mwl, QDate(2026, 12, 20)},
        {"Pacific/Chatham", waitangi, "MWL", &mwl, QDate(2026, 6, 21)},
        {"UTC", waitangi, "MWL", &mwl, QDate(2026, 12, 20)},
        {"Asia/Tokyo", waitangi, "MWL", &mwl, QDate(2026, 12, 20)},
        {"America/Toronto", toronto, "ISNA", &isna, QDate(2026, 5, 21)},
        {"UTC", toronto, "ISNA", &isna, QDate(2026, 5, 21)},
        {"Asia/Tokyo", toronto, "ISNA", &isna, QDate(2026, 5, 21)},
        {"Pacific/Chatham", toronto, "ISNA", &isna, QDate(2026, 6, 21)},
    };
    for (const Case& c : cases) {
        ZoneScope zone(c.zone);
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.city.cityCode.toStdString() << " "
                                        << c.date.toString(Qt::ISODate).toStdString());
        const auto m = computePrayerTimesWithAdhan(c.method, c.city, std::nullopt, c.date.day(), c.date.month(), {},
                                                   c.date.year());
        ASSERT_TRUE(m);
        const QTimeZone here(QByteArray(c.zone));
        // The reference is given the date and the zone and picks the solar day by itself, so the
        // choice of day is tested along with the times.
        const auto want = reference_prayer_times::dayOfLocalDate(*c.city.lat, *c.city.lng, c.date, here, *c.parameters);
        ASSERT_TRUE(want);
        QStringList wanted;
        for (qint64 s : *want) wanted << QDateTime::fromSecsSinceEpoch(s, here).toString(QStringLiteral("HH:mm"));
        EXPECT_EQ((QStringList{m->fajr, m->shurouq, m->dhuhr, m->asr, m->maghrib, m->isha}), wanted);
        // Read back as instants they are the reference's, in the day's order.
        for (int slot = 0; slot < 6; ++slot) {
            const auto prayer = static_cast<PrayerName>(slot);
            // The texts carry no date, so this checks the date each one is put on. Toronto's noon
            // in May is about 02:14 on a Tokyo clock, which places fajr on the evening before
            // `c.date`. The cast needs the prayer names numbered from fajr to isha in the same
            // order as the reference's slots.
            EXPECT_EQ(m->timeForPrayer(prayer, c.date).toSecsSinceEpoch(), (*want)[slot]) << slot;
        }
    }
}

TEST(ComputedPrayerTimesTest, MethodRulesShowInTheTimes) {
    ZoneScope zone("Asia/Riyadh");
    const CityModel makkah = city("SA", "SA.MAKKAH", 21.4225, 39.8262);
    // These methods set isha by a 90-minute interval and leave maghrib unadjusted, so the gap
    // between the two texts is exactly 90.
    for (const char* id : {"Makkah", "Qatar", "Gulf"}) {
        const auto m = computePrayerTimesWithAdhan(id, makkah, std::nullopt, 11, 3, {}, 2024);
        ASSERT_TRUE(m);
        EXPECT_EQ(minutes(m->isha) - minutes(m->maghrib), 90) << id;
    }
    // Serves as the baseline: its maghrib is the sunset time with nothing added.
    const auto plain = computePrayerTimesWithAdhan("Tunisia", makkah, std::nullopt, 11, 3, {}, 2024);  // no adjustments
    const auto portugal = computePrayerTimesWithAdhan("Portugal", makkah, std::nullopt, 11, 3, {}, 2024);
    EXPECT_EQ(minutes(portugal->maghrib) - minutes(plain->maghrib), 3);
    // Measured from the baseline's maghrib, not from Portugal's own: the interval starts at
    // sunset, before the 3 minutes are added to maghrib.
    EXPECT_EQ(minutes(portugal->isha) - minutes(plain->maghrib), 77);

    const auto jakim = computePrayerTimesWithAdhan("JAKIM", makkah, std::nullopt, 11, 3, {}, 2024);
    // Compares whole records, as these ids share one branch of the parameters.
    EXPECT_EQ(*jakim, *computePrayerTimesWithAdhan("Kemenag", makkah, std::nullopt, 11, 3, {}, 2024));
    EXPECT_EQ(*jakim, *computePrayerTimesWithAdhan("Singapore", makkah, std::nullopt, 11, 3, {}, 2024));

    // Hanafi asr comes later than Shafi for the same method.
    const CityModel karachiShafi = city("SA", "SA.X", 24.8607, 67.0011);
    // Same coordinates as the city above; only the country differs, and with it the madhab. The
    // lower-case code is deliberate input for the country rule.
    const CityModel karachi = city("pk", "PK.KARACHI", 24.8607, 67.0011);
    // Both sides use "MWL", so the angles are equal and only the asr rule can part them. The
    // margin of 30 minutes rules out a difference that is mere rounding.
    EXPECT_GT(minutes(computePrayerTimesWithAdhan("MWL", karachi, std::nullopt, 10, 1, {}, 2024)->asr),
              minutes(computePrayerTimesWithAdhan("MWL", karachiShafi, std::nullopt, 10, 1, {}, 2024)->asr) + 30);
}

TEST(ComputedPrayerTimesTest, MissingCoordinatesOrImpossibleDays) {
    ZoneScope zone("Europe/Istanbul");
    // No coordinates in the city, the argument or the correction table means no record at all.
    EXPECT_FALSE(computePrayerTimesWithAdhan("auto", city("DE", "DE.NOWHERE", {}, {}), std::nullopt, 1, 1, {}, 2024));
    // The correction table is consulted when the city has none.
    EXPECT_TRUE(computePrayerTimesWithAdhan("auto", city("TR", "TR.ADAPAZARI", {}, {}), std::nullopt, 1, 1, {}, 2024));
    // Given coordinates win over the city's.
    const auto given =
        computePrayerTimesWithAdhan("auto", city("TR", "TR.X", 41.0, 29.0), GeoCoordinates{37.0, 35.3}, 1, 6, {}, 2024);
    // This city sits at the very coordinates passed in above, so equal records show that the
    // city's own 41.0 and 29.0 were left out of that computation.
    const auto own = computePrayerTimesWithAdhan("auto", city("TR", "TR.X", 37.0, 35.3), std::nullopt, 1, 6, {}, 2024);
    EXPECT_EQ(*given, *own);
    // 30 February is refused and does not roll over into March.
    EXPECT_FALSE(computePrayerTimesWithAdhan("auto", city("TR", "TR.X", 41.0, 29.0), std::nullopt, 30, 2, {}, 2024));
    // At 78.2 degrees north the sun does not set on 21 June, so there is no sunrise or sunset to
    // compute from.
    EXPECT_FALSE(computePrayerTimesWithAdhan("auto", city("NO", "NO.X", 78.2, 15.6), std::nullopt, 21, 6, {}, 2024));
}

TEST(ComputedPrayerTimesTest, HighLatitudeRuleAtSixtyDegrees) {
    // Helsinki at midsummer: the sun never reaches 18 or 17 degrees below the
    // horizon, so fajr is sunrise less half the night (sunset to the next
    // sunrise) and isha sunset plus half of it. By the exact search of the
    // reference routine: fajr 01:21:59, sunrise 03:54:05, sunset 22:50:10,
    // isha 01:22:16 (of 22 June), Helsinki time.
    ZoneScope zone("Europe/Helsinki");
    // The night lasts about 5 hours 4 minutes, its half about 2 hours 32. Taken from sunrise at
    // 03:54:05 that gives 01:21:59, added to sunset at 22:50:10 it gives 01:22:16 of the next
    // date. Fajr and isha therefore show the same text a day apart.
    const auto m =
        computePrayerTimesWithAdhan("auto", city("FI", "FI.HELSINKI", 60.1699, 24.9384), std::nullopt, 21, 6, {}, 2024);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->fajr, "01:22");
    EXPECT_EQ(m->shurouq, "03:54");
    EXPECT_EQ(m->maghrib, "22:50");
    EXPECT_EQ(m->isha, "01:22");
}

}  // namespace

TEST(ComputedPrayerTimesTest, TextsReadTheComputersClockOnEveryDay) {
    // The six texts against each instant read through a local date-time,
    // over days on which clocks change, north and south, and a zone whose
    // clock jumped a whole day; cities far from the zone included.
    struct Row {
        const char* zone;
        QDate from;
        CityModel city;
    };
    const Row rows[] = {
        {"Europe/Berlin", {2024, 3, 28}, city("DE", "DE.BERLIN", 52.52, 13.405)},
        {"Europe/Berlin", {2024, 10, 24}, city("US", "US.HONOLULU", 21.31, -157.86)},
        {"America/Santiago", {2024, 4, 4}, city("CL", "CL.SANTIAGO", -33.45, -70.66)},
        {"America/Santiago", {2024, 9, 5}, city("JP", "JP.TOKYO", 35.68, 139.69)},
        {"Australia/Lord_Howe", {2024, 4, 4}, city("AU", "AU.SYDNEY", -33.87, 151.21)},
        {"Pacific/Apia", {2011, 12, 27}, city("WS", "WS.APIA", -13.83, -171.76)},
    };
    const PrayerOffsets none;
    for (const Row& r : rows) {
        ZoneScope zone(r.zone);
        // Six days from each start take in the change of the clock as well as ordinary days on
        // both sides of it.
        for (QDate d = r.from; d < r.from.addDays(6); d = d.addDays(1)) {
            const auto m = computePrayerTimesWithAdhan("MWL", r.city, std::nullopt, d.day(), d.month(), none, d.year());
            // The record of a date is the UTC day whose noon comes nearest
            // to noon of that date here (a date the clock skipped has none).
            const bool skipped = QDateTime(d.addDays(-1), QTime(23, 59)).addSecs(120).date() != d;
            if (skipped) continue;
            const QDateTime localNoon(d, QTime(12, 0), Qt::LocalTime);
            std::optional<PrayerInstants> instants;
            const auto distance = [&](const PrayerInstants& i) {
                return std::abs(i[PrayerInstants::dhuhr] - localNoon.toSecsSinceEpoch());
            };
            // A city far from the zone can have its noon on the date before or after its UTC day,
            // so the neighbouring UTC days are tried as well.
            for (int shift = -1; shift <= 1; ++shift) {
                const QDate utc = d.addDays(shift);
                // The latitude passed for the parameters is 0 because they do not depend on it;
                // the real one goes into the coordinates.
                const auto day =
                    PrayerCalculator::compute({*r.city.lat, *r.city.lng}, utc.year(), utc.month(), utc.day(),
                                              parametersForCoordinates("MWL", r.city.countryCode, 0));
                // A date can hold two noons. Honolulu's falls near 22:15 UTC in late October, so
                // on 27 October 2024, when Berlin leaves summer time, it shows there at about
                // 00:15 and again at about 23:15. The second lies some 11 hours 15 minutes from
                // local noon, the first 12 hours 45, so the second is kept.
                if (day && day->localTime(PrayerInstants::dhuhr).date() == d &&
                    (!instants || distance(*day) < distance(*instants)))
                    instants = day;
            }
            ASSERT_TRUE(m && instants) << r.zone << " " << d.toString(Qt::ISODate).toStdString();
            QStringList viaDateTime;
            // Each instant is converted on its own, so a clock change between two prayers of one
            // day shows in the expected texts.
            for (int slot = 0; slot < PrayerInstants::slotCount; ++slot)
                viaDateTime << fmtHm(instants->localTime(slot));
            EXPECT_EQ((QStringList{m->fajr, m->shurouq, m->dhuhr, m->asr, m->maghrib, m->isha}), viaDateTime)
                << r.zone << " " << d.toString(Qt::ISODate).toStdString();
        }
    }
}
