/*
 * Gives the page its spoken label and its list of named actions, and carries out an action when
 * one is run. An action leads to a surah card, a medallion card or the tray of an ayah on the
 * page. Cards are opened by detached coroutines, so a call may return before its card shows.
 */
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

#include "core/startup/detached_task.h"
#include "features/quran/view/page/mushaf_page_cards.h"
#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"

// ----- cards and named actions

QString MushafPage::pageSemanticsLabel() const {
    // Stays empty without a controller or when it has no chrome for this page; the label is then
    // built from the page number alone.
    QString surah;
    if (QuranController* controller = mushaf_page_parts::quranController())
        if (const std::optional<MushafPageChrome> chrome = controller->peekChromeForLibyanPage(m_inputs.page))
            surah = chrome->surahName;
    return mushafPageSemanticsLabel(m_inputs.page, surah);
}

QList<MushafPageAction> MushafPage::pageSemanticsActions() const {
    if (m_inputs.inOverview) return {};
    // Medallions only once the printed frame's data is in.
    return mushafPageActions(m_ayahs, m_placements && m_placements->loaded() ? medallions() : nullptr);
}

void MushafPage::runPageAction(const MushafPageAction& action) {
    switch (action.kind) {
    case MushafPageAction::Kind::surahCard:
        return showSurahCardFor(action.surah);
    case MushafPageAction::Kind::medallionCard:
        return showMedallionCard(action.medallion);
    case MushafPageAction::Kind::ayahTools:
        // The ayah is looked up again by its numbers, as the page may have changed since the
        // action was listed. No match does nothing.
        for (const MushafAyahRegionRef& a : m_ayahs)
            if (a->surah == action.surah && a->ayah == action.ayah) return selectAyahByKey(a, false);
        return;
    }
}

void MushafPage::refreshSemantics() {
    if (!m_body) return;
    m_body->setAccessibleName(pageSemanticsLabel());
    m_body->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void MushafPage::showSurahCardFor(int surah) { startDetached(mushaf_page_cards::openSurahCard(this, surah)); }

void MushafPage::showMedallionCard(int index) {
    const std::vector<PrintMedallion>* all = medallions();
    // The index may come from an earlier list, so it is checked against the present one.
    if (!all || index < 0 || size_t(index) >= all->size()) return;
    startDetached(mushaf_page_cards::openMedallionCard(this, (*all)[size_t(index)]));
}
