/*
 * Builds the program's single list of feature modules and flattens their route rows into one
 * table. appModules keeps the list for the whole run, and appRoutes walks it afresh on each call,
 * so the order of the list alone decides the order of the routes. Moving an entry therefore moves
 * all its rows.
 */
#include "app/app_modules.h"

#include "app/app_services_module.h"
#include "app/app_shell_module.h"
#include "features/adhan/adhan_module.h"
#include "features/adhkar/adhkar_module.h"
#include "features/adhkar_collections/adhkar_collections_module.h"
#include "features/adhkar_home/adhkar_home_module.h"
#include "features/asma_husna/asma_husna_module.h"
#include "features/calendar/calendar_module.h"
#include "features/hadith/hadith_module.h"
#include "features/home/home_module.h"
#include "features/khatma/khatma_module.h"
#include "features/library_packs/library_packs_module.h"
#include "features/mosques/mosques_module.h"
#include "features/prayer_times/prayer_times_module.h"
#include "features/qibla/qibla_module.h"
#include "features/quran/quran_module.h"
#include "features/quran_audio/quran_audio_module.h"
#include "features/quran_base/quran_base_module.h"
#include "features/settings/settings_module.h"
#include "features/share/share_module.h"
#include "features/study_browse/study_browse_module.h"
#include "features/study_cards/study_cards_module.h"
#include "features/study_tools/study_tools_module.h"
#include "features/support/support_module.h"
#include "features/tafsir/tafsir_module.h"
#include "features/tasbih/tasbih_module.h"
#include "features/tasbih_voice/tasbih_voice_module.h"
#include "features/zakat/zakat_module.h"

// The list is a function-local static: the module factories run once, on the first call, and the
// returned reference stays valid afterwards.
const std::vector<AppModule>& appModules() {
    // The shell's own services come first and the shared ones next; the
    // adhan's starter is in place before the prayer times start.
    static const std::vector<AppModule> modules{
        appShellModule(),   appServicesModule(), quranBaseModule(),    quranModule(),
        khatmaModule(),     quranAudioModule(),  shareModule(),        tafsirModule(),
        studyToolsModule(), studyBrowseModule(), libraryPacksModule(), adhkarHomeModule(),
        adhkarModule(),     tasbihVoiceModule(), tasbihModule(),       adhkarCollectionsModule(),
        qiblaModule(),      homeModule(),        calendarModule(),     supportModule(),
        settingsModule(),   adhanModule(),       prayerTimesModule(),  zakatModule(),
        mosquesModule(),    hadithModule(),      asmaHusnaModule(),    studyCardsModule(),
    };
    return modules;
}

std::vector<RouteDefinition> appRoutes() {
    std::vector<RouteDefinition> routes;
    for (const AppModule& module : appModules()) {
        // A module may have no routes function; it then adds no rows but keeps its place in the
        // list.
        if (!module.routes) continue;
        // The rows are moved out of what routes() returns. That function has to build new rows on
        // each call: a kept list handed out by reference would be left with emptied rows for the
        // next caller.
        for (RouteDefinition& row : module.routes()) routes.push_back(std::move(row));
    }
    return routes;
}
