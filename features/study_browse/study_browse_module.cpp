/*
 * Describes the module that serves the browse route and lets stored study places reopen on it. The
 * route's builder turns a map of arguments into the screen of one feature, or into a page saying
 * that no such feature exists. Once services start, an opener packs a feature, surah and ayah into
 * the same kind of map and pushes the route, so the key names and the feature's spelling must
 * agree on both sides.
 */
#include "features/study_browse/study_browse_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/navigation/unavailable_page.h"
#include "core/study_marks/browse_feature.h"
#include "features/study_browse/feature_browse_screen.h"
#include "features/study_tools/open_study_place.h"

#include <QCoreApplication>

AppModule studyBrowseModule() {
    AppModule module;
    module.name = "study_browse";
    module.routes = [] {
        // {"feature"} names the study feature, optional {"surah"} and {"ayah"}
        // open that surah's ayahs at that ayah. A name that is no feature
        // says so.
        RouteDefinition browse =
            route_rows::unavailable("/quran/browse", QT_TRANSLATE_NOOP("RouteTitles", "تصفح الآيات"));
        // Replaces the builder that came with the unavailable row; the row's path and title stay
        // as they were set.
        browse.builder = [](const QVariant& arguments) -> QWidget* {
            const QVariantMap map = arguments.toMap();
            const auto feature = browseFeatureNamed(map.value(QStringLiteral("feature")).toString());
            if (!feature)
                return new UnavailablePage(
                    QCoreApplication::translate("StudyBrowseModule", "تصفح الآيات"),
                    QCoreApplication::translate("StudyBrowseModule", "لا توجد ميزة دراسة بهذا الاسم."));
            return new FeatureBrowseScreen(*feature, route_rows::wholeNumber(map.value(QStringLiteral("surah"))),
                                           route_rows::wholeNumber(map.value(QStringLiteral("ayah"))));
        };
        return std::vector<RouteDefinition>{browse};
    };
    // A stored place of a browsed feature reopens its ayahs on the window.
    module.startServices = [](Registry&) {
        StudyPlaceOpeners::instance().browse = [](BrowseFeature feature, std::optional<int> surah,
                                                  std::optional<int> ayah) {
            Navigator* navigator = Navigator::main();
            if (!navigator) return;
            QVariantMap arguments{{QStringLiteral("feature"), browseFeatureName(feature)}};
            // An absent surah or ayah is left out of the map, so the builder reads an invalid
            // QVariant for it instead of a made-up number.
            if (surah) arguments.insert(QStringLiteral("surah"), *surah);
            if (ayah) arguments.insert(QStringLiteral("ayah"), *ayah);
            navigator->push(QStringLiteral("/quran/browse"), arguments);
        };
    };
    return module;
}
