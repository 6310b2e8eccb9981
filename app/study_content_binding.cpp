/*
 * Binds the study stores and the sayings pack to factories that run when a store is first asked
 * for, not here. Each binding sits behind an isRegistered check, so a store that is already
 * registered keeps its place and a second call changes nothing.
 */
#include "app/study_content_binding.h"

#include "core/services/registry.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "data/study/study_text.h"
#include "data/study_json/study_content_repository.h"
#include "core/hosts/server_hosts.h"

void registerStudyContent(Registry& registry) {
    if (!registry.isRegistered<StudyContentRepository>())
        registry.lazyPut<StudyContentRepository>([] { return std::make_shared<StudyContentRepository>(); });
    // The extras (study database and readings in one) are bound with the
    // other study database stores.
    if (!registry.isRegistered<QiraatRepository>())
        registry.lazyPut<QiraatRepository>([] {
            // StudyExtrasRepository is looked up when this factory runs, so it may be bound after
            // this function, but must be bound before the first use of QiraatRepository.
            return std::make_shared<QiraatRepository>(Registry::instance().find<StudyExtrasRepository>(),
                                                      &cleanStudyText);
        });
    if (!registry.isRegistered<AsbabAlNuzoolRepository>())
        registry.lazyPut<AsbabAlNuzoolRepository>(
            [] { return std::make_shared<AsbabAlNuzoolRepository>(&cleanStudyText); });
    if (!registry.isRegistered<MutashabihatRepository>())
        registry.lazyPut<MutashabihatRepository>([] { return std::make_shared<MutashabihatRepository>(); });
    if (!registry.isRegistered<NuzhaRepository>())
        registry.lazyPut<NuzhaRepository>([] { return std::make_shared<NuzhaRepository>(); });
    if (!registry.isRegistered<SayingsPack>())
        registry.lazyPut<SayingsPack>([] {
            // The pack gets a function rather than an address, so the host is read when the pack
            // calls it; with no content host the result is an empty QUrl.
            return std::make_shared<SayingsPack>(
                SayingsPack::ServerLookup([] { return hostBase(ServerHost::content).value_or(QUrl()); }));
        });
    if (!registry.isRegistered<SayingsRepository>())
        registry.lazyPut<SayingsRepository>(
            [] { return std::make_shared<SayingsRepository>(Registry::instance().find<SayingsPack>()); });
}
