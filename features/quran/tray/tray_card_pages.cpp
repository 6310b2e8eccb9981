/*
 * Keeps the carousel's pages in step with the tray's tools, where page p shows tools[p - 1] and
 * page 0 has no tool. Pages come from the maker given at construction, either all at once in
 * build() or one by one in rebuildReading(). setCarousel() has to come before both, as they use
 * the carousel without a test. fit() measures the page at rest and leaves the decision on its
 * height to TrayPaging.
 */
#include "features/quran/tray/tray_card_pages.h"

#include "core/services/study_text_scale.h"
#include "features/quran/tray/tray_carousel.h"
#include "features/quran/tray/tray_rows.h"

#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Whether a tool's card shows what a load answers.
bool cardReads(TrayTool tool, TrayLoader which) {
    using T = TrayTool;
    using L = TrayLoader;
    switch (tool) {
    case T::tafsir:
        return which == L::tafsirBooks || which == L::mukhtasarExtras;
    case T::mutashabihat:
    case T::asbab:
    case T::qiraat:
        return which == trayLoaderOf(tool) || which == L::studyExtras;
    default:
        // trayLoaderOf may give no loader, and an empty optional equals no load, so such a card is
        // not built again for any.
        return trayLoaderOf(tool) == which;
    }
}

}  // namespace

TrayCardPages::TrayCardPages(Make make) : m_make(std::move(make)) {}

int TrayCardPages::nearest(int count) const {
    if (!m_carousel) return m_paging.current();
    // Rounds to the closer page: 2.4 gives 2 and 2.6 gives 3. The count must be at least 1, or the
    // bounds of the clamp cross.
    return std::clamp(static_cast<int>(std::lround(m_carousel->position())), 0, count - 1);
}

void TrayCardPages::build(int count, bool sheetDrag) {
    std::vector<QWidget*> pages;
    for (int p = 0; p < count; ++p) pages.push_back(m_make(p));
    m_carousel->setPages(std::move(pages));
    m_carousel->setSheetDrag(sheetDrag);
    // With fewer pages than before the index is held to the last one: page 5 of a tray now holding
    // 4 becomes 3.
    if (!m_carousel->scrolling()) m_carousel->jumpTo(std::min(m_paging.current(), count - 1));
}

bool TrayCardPages::rebuildReading(const QList<TrayTool>& tools, std::optional<TrayLoader> which) {
    bool current = false;
    // Both bounds are needed, since the tool list may differ in length from the pages now
    // standing.
    for (int p = 1; p < m_carousel->pageCount() && p <= tools.size(); ++p) {
        const TrayTool tool = tools[p - 1];
        QList<TrayTool> parts = trayShownParts(tool);
        // A tool without parts stands for itself, so the test below has something to look at.
        if (parts.isEmpty()) parts << tool;
        const bool reads =
            !which || std::any_of(parts.begin(), parts.end(), [&](TrayTool t) { return cardReads(t, *which); });
        if (!reads) continue;
        // The tab strip of a merged card counts what each part holds.
        m_carousel->replacePage(p, m_make(p));
        current = current || p == m_paging.current();
    }
    return current;
}

bool TrayCardPages::fit(const QList<TrayTool>& tools, const AyahTrayLayout& layout) {
    // While the carousel moves, the page measured would not be the one it comes to rest on.
    if (!layout.fitLimit || (m_carousel && m_carousel->scrolling())) return false;
    const int p = nearest(static_cast<int>(tools.size()) + 1);
    std::optional<double> fitted;
    QWidget* page = m_carousel ? m_carousel->pageWidget(p) : nullptr;
    auto* scroll = page ? page->findChild<QScrollArea*>(QStringLiteral("tray-card-body")) : nullptr;
    if (p == 0) {
        if (!scroll || !scroll->widget()) return false;
        // Positive when the list is taller than its window, negative when there is room to spare:
        // 520 in a window of 400 gives 120.
        const double overflow = scroll->widget()->sizeHint().height() - scroll->viewport()->height();
        fitted = TrayPaging::allToolsHeight(layout.detailHeight, overflow, *layout.fitLimit);
    } else if (p <= tools.size() && tools[p - 1] != TrayTool::audio && scroll) {
        // Grow until the body shows five lines.
        const auto line = TrayPaging::bodyLine(tools[p - 1] == TrayTool::tafsir, StudyTextScale::current().value());
        fitted = TrayPaging::toolHeight(layout.detailHeight, line, scroll->viewport()->height(), layout.growLimit);
        // No height from toolHeight ends here and leaves TrayPaging untouched. The audio card, or
        // a card without a scrolling body, goes on to it with no fitted height instead.
        if (!fitted) return false;
    }
    return m_paging.fit(p, fitted, layout.detailHeight);
}
