/*
 * Command-line front of buildPrayerDatabase: it places the arguments in a PrayerDbInputs, runs the
 * build and prints the lines and counts that come back. The exit status is 2 for a wrong number of
 * arguments, 1 when the build throws, and 0 otherwise.
 */
#include "tools/prayer_db/prayer_db_builder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// make_prayer_db <cities.db> <gazetteer.json> <extra_names.json> <fixed_codes.json> <out tawkit.db> <out supplement.json>
//                [<Locations.xml> <locations.mo> [<zone.tab>]]
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = QCoreApplication::arguments();
    // The counts include the program name: 7 is the six required paths, 9 adds the location pair
    // and 10 the zone table. 8 is refused because the two location files only come together.
    if (args.size() != 7 && args.size() != 9 && args.size() != 10) {
        std::fprintf(stderr,
                     "usage: %s CITIES_DB GAZETTEER_JSON EXTRA_NAMES_JSON FIXED_CODES_JSON OUTPUT_DB SUPPLEMENT_JSON "
                     "[LOCATIONS_XML LOCATIONS_MO [ZONE_TAB]]\n",
                     argv[0]);
        return 2;
    }
    try {
        PrayerDbInputs inputs{args[1], args[2], args[3], args[4], args[5], args[6], {}, {}, {}};
        if (args.size() >= 9) {
            inputs.locationsXml = args[7];
            inputs.locationsMo = args[8];
        }
        if (args.size() == 10) inputs.zoneTab = args[9];
        const auto result = buildPrayerDatabase(inputs);
        // Nothing to rebuild counts as success and ends before the summary.
        if (!result.rebuilt) {
            std::printf("prayer database: up to date\n");
            return 0;
        }
        for (const QString& line : result.flagged) std::printf("make_prayer_db: %s\n", qPrintable(line));
        std::printf("prayer database: %d cities, %d Arabic names (%d from the location list, %d from the time "
                    "zones); %d Latin names restored; %d placed from the gazetteer, %d left out\n",
                    result.cities, result.arabicNames, result.worldNames, result.zoneNames, result.restoredSpellings,
                    result.fromGazetteer, result.leftOut);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_prayer_db: %s\n", e.what());
        return 1;
    }
}
