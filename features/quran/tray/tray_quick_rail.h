#pragma once

class AyahActionCarouselOverlay;
class QWidget;
class TrayFaButton;

// The tray's quick rail: play, share, copy, the tools, the tafsir and the
// bookmark of the selected ayah, beside it on a glass pill, or bare at the
// head of the docked sheet's first card. Built anew with every rebuild of
// the tray.
class TrayQuickRail {
public:
    explicit TrayQuickRail(AyahActionCarouselOverlay* tray);
    QWidget* build(bool bare);
    // Gives the rail's play slot the face of the recitation as it stands
    // for the tray's ayah.
    static void showPlayback(TrayFaButton* play, int surah, int ayah);

private:
    AyahActionCarouselOverlay* m_tray;
};
