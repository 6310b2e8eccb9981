/*
 * Copies the controller's highlighted and recited ayah into the data of the page that owns this
 * object. Each subscription only signals a change: the carry methods ignore the value they are
 * handed and read the controller and the page's data afresh, doing nothing if either is null. With
 * no controller at construction, nothing is subscribed.
 */
#include "features/quran/view/page/mushaf_highlight_follower.h"

#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

MushafHighlightFollower::MushafHighlightFollower(MushafPage* page) : QObject(page), m_page(page) {
    QuranController* controller = mushaf_page_parts::quranController();
    if (!controller) return;
    m_ayah = controller->highlightedAyah.subscribe([this](const MushafAyahRegionRef&) { carry(); });
    // The generation is stored in the highlight beside the ayah, so a change in it alone has to
    // reach the page too.
    m_generation = controller->highlightGeneration.subscribe([this](const int&) { carry(); });
    m_recited = controller->recitedAyah.subscribe([this](const std::optional<RecitedAyah>&) { carryRecited(); });
    // A page made while an ayah is being recited lights it at once.
    carryRecited();
}

void MushafHighlightFollower::carry() {
    MushafPageData* data = m_page->inputs().data;
    QuranController* controller = mushaf_page_parts::quranController();
    if (!data || !controller) return;
    const MushafAyahRegionRef& ayah = controller->highlightedAyah.value();
    data->highlight.set(ayah ? std::optional<MushafPageHighlight>(MushafPageHighlight{
                                   ayah->surah, ayah->ayah, controller->highlightGeneration.value()})
                             : std::nullopt);
}

void MushafHighlightFollower::carryRecited() {
    MushafPageData* data = m_page->inputs().data;
    QuranController* controller = mushaf_page_parts::quranController();
    if (data && controller) data->recited.set(controller->recitedAyah.value());
}
