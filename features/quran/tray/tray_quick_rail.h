#pragma once

class AyahActionCarouselOverlay;
class QWidget;

// The tray's quick rail: play, share, copy, the tools, the tafsir and the
// bookmark of the selected ayah, beside it on a glass pill, or bare at the
// head of the docked sheet's first card. Built anew with every rebuild of
// the tray.
class TrayQuickRail {
public:
    explicit TrayQuickRail(AyahActionCarouselOverlay* tray);
    QWidget* build(bool bare);

private:
    AyahActionCarouselOverlay* m_tray;
};
