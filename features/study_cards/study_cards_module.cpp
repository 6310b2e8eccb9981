/*
 * Builds the app module whose bindServices step offers the study tray cards to the registry.
 */
#include "features/study_cards/study_cards_module.h"

#include "core/services/registry.h"
#include "features/study_cards/translation_tray_card.h"

AppModule studyCardsModule() {
    AppModule module;
    module.name = "study_cards";
    module.bindServices = [](Registry& registry) { offerStudyTrayCards(registry); };
    return module;
}
