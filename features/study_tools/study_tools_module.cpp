/*
 * Registers the study tool pages as routes and hands them the callbacks through which they open
 * further pages. Pages opened from a widget go through studyNavigation(), which looks up the
 * navigator around that widget. Stored places have no such widget, so their openers build the page
 * and put it on the main navigator through pushOnWindow(). bindServices registers the shared
 * StudyPlaceOpeners, and startServices then fills its root, name, nahw and qaList slots.
 */
#include "features/study_tools/study_tools_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "features/study_tools/corpus_screens.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/qa_screens.h"
#include "features/study_tools/study_saved_screen.h"
#include "features/study_tools/study_tools_screen.h"
#include "features/study_tools/word_quiz_screens.h"

StudyNavigation studyNavigation() {
    StudyNavigation navigation;
    navigation.pushPage = [](QWidget* from, QWidget* page) { navigation::pushPage(from, page); };
    // The page arrives already built and with no owner, so it is deleted here when no navigator
    // can take it.
    navigation.replacePage = [](QWidget* from, QWidget* page) {
        Navigator* navigator = Navigator::of(from);
        if (!navigator) {
            delete page;
            return;
        }
        // Popping first keeps the finished page from staying underneath. The first page of a
        // navigator cannot be popped, so there the new page goes on top of it.
        if (navigator->canPop()) navigator->pop();
        navigator->pushPage(page);
    };
    navigation.pushRoute = [](QWidget* from, const QString& route) { navigation::pushRoute(from, route); };
    return navigation;
}

namespace {

// The corpus and question places open their pages over whatever the
// window shows.
void pushOnWindow(QWidget* page) {
    if (Navigator* navigator = Navigator::main())
        navigator->pushPage(page);
    else
        delete page;
}

void fillStudyPlaceOpeners(StudyPlaceOpeners& openers) {
    openers.root = [](const QString& root) { pushOnWindow(new CorpusRootScreen(root, studyNavigation())); };
    openers.name = [](int id) { pushOnWindow(new CorpusNameByIdScreen(id, studyNavigation())); };
    openers.nahw = [](int id) { pushOnWindow(new NahwChapterScreen(id, studyNavigation())); };
    openers.qaList = [](int setId, const QString& title, int count, std::optional<int> item) {
        // An absent item stays nullopt and does not turn into id 0.
        pushOnWindow(new QaListScreen(QaSet{setId, title, std::nullopt, count},
                                      item ? std::optional<qint64>(*item) : std::nullopt));
    };
}

}  // namespace

AppModule studyToolsModule() {
    AppModule module;
    module.name = "study_tools";
    module.routes = [] {
        std::vector<RouteDefinition> routes;
        routes.push_back(RouteDefinition{QStringLiteral("/study-tools"), [](const QVariant&) -> QWidget* {
                                             navigation::OwnRoutes own;
                                             return own.bind(new StudyToolsScreen(own.push()));
                                         }});
        routes.push_back(
            RouteDefinition{QStringLiteral("/study-tools/saved"), [](const QVariant& arguments) -> QWidget* {
                                // Opening the route without a usable tab number gives 0, the saved
                                // tab; 1 is the recent list.
                                return new StudySavedScreen(arguments.toMap().value(QStringLiteral("tab")).toInt());
                            }});
        routes.push_back(route_rows::screen("/study/roots", [] { return new CorpusRootsScreen(studyNavigation()); }));
        routes.push_back(route_rows::screen("/study/names", [] { return new CorpusNamesScreen(studyNavigation()); }));
        routes.push_back(route_rows::screen("/study/nahw", [] { return new NahwChaptersScreen(studyNavigation()); }));
        routes.push_back(route_rows::screen("/study/qa", [] { return new QaSetsScreen(studyNavigation()); }));
        routes.push_back(
            route_rows::screen("/study/word-quiz", [] { return new WordQuizSurahsScreen(studyNavigation()); }));
        return routes;
    };
    // The study screens that reopen stored places fill their slot; until a
    // screen is there its places say they cannot be opened.
    module.bindServices = [](Registry& registry) {
        // Openers that are already registered are kept, so a slot filled earlier is not lost.
        if (!registry.isRegistered<StudyPlaceOpeners>())
            registry.lazyPut<StudyPlaceOpeners>([] { return std::make_shared<StudyPlaceOpeners>(); });
    };
    module.startServices = [](Registry&) { fillStudyPlaceOpeners(StudyPlaceOpeners::instance()); };
    return module;
}
