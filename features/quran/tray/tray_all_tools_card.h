#pragma once

class AyahActionCarouselOverlay;
class QWidget;

// The all-tools card of a tray, page 0 of its carousel, built anew whenever
// the tray rebuilds. Across builds it keeps only that the groups were just
// opened: the next build then glides the toggle to the top of the list.
class TrayAllToolsCard {
public:
    explicit TrayAllToolsCard(AyahActionCarouselOverlay* tray);
    QWidget* build();

private:
    AyahActionCarouselOverlay* m_tray;
    bool m_reveal = false;
    // The groups were just closed: the next build turns the chevron back.
    bool m_hide = false;
};
