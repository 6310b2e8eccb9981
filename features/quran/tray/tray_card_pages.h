#pragma once

#include "features/quran/tray/ayah_tray_content.h"
#include "features/quran/tray/tray_layout.h"
#include "features/quran/tray/tray_paging.h"

#include <QList>

#include <functional>
#include <optional>

class QWidget;
class TrayCarousel;

// The pages of a tray's carousel, one a card: page 0 the all-tools card,
// page i the card of the i-th tool. They are built with the tray's maker,
// those whose cards read a load that answered are built again, and the card
// at rest is fitted to its content (the heights kept by TrayPaging).
class TrayCardPages {
public:
    using Make = std::function<QWidget*(int page)>;
    explicit TrayCardPages(Make make);
    void setCarousel(TrayCarousel* carousel) { m_carousel = carousel; }

    TrayPaging& paging() { return m_paging; }
    const TrayPaging& paging() const { return m_paging; }
    // The page the carousel stands nearest to, among `count` pages.
    int nearest(int count) const;

    // Builds `count` pages anew. The carousel keeps its page index, so the
    // card under it may change; a jump on its way goes on.
    void build(int count, bool sheetDrag);
    // Builds again the cards of `tools` that read `which` (every card for
    // none); true when the card at rest was one of them.
    bool rebuildReading(const QList<TrayTool>& tools, std::optional<TrayLoader> which);
    // Fits the card at rest once the carousel stops: the all-tools card to
    // its whole list, another card to five lines of its body, within the
    // layout's limits. True when the layout changes with it.
    bool fit(const QList<TrayTool>& tools, const AyahTrayLayout& layout);

private:
    Make m_make;
    TrayCarousel* m_carousel = nullptr;
    TrayPaging m_paging;
};
