/*
 * Gathers the labels of one plan by awaiting the plan service one call after another, then returns
 * them in a single value.
 */
#include "features/khatma/khatma_facts.h"

#include "features/khatma/khatma_plan_service.h"

QCoro::Task<KhatmaFacts> KhatmaFacts::load(KhatmaPlanService& service, KhatmaModel plan) {
    KhatmaFacts facts;
    facts.scopeLabel = co_await service.scopeLabel(plan);
    facts.wardPages = co_await service.wardPages(plan);
    if (const auto current = plan.currentWard()) {
        facts.wardLabel = co_await service.wardLabel(plan, *current);
        // An index past the page list leaves pagesLabel unset.
        if (facts.wardPages && *current < facts.wardPages->size())
            facts.pagesLabel = KhatmaPlanService::pagesLabel(facts.wardPages->at(*current));
    }
    facts.otherMushaf = !KhatmaPlanService::readsHere(plan);
    co_return facts;
}
