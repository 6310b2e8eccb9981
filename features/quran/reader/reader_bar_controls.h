#pragma once

#include <qcoro/qcorotask.h>

#include <QTimer>

class BottomBarIdleAction;
class BottomBarQuranPlayer;
class GlassBackButton;
class MushafChrome;
class MushafDotPageSlider;
class MushafPalette;
class MushafReaderScreen;
class QLabel;
class QWidget;
class ReaderBarBand;
class ReaderSearchBar;
class SolidChromeIconButton;

// The reader's two bars and their controls: back, the menu, the search,
// the reading plans and the index above; listen, the page turns, the dot
// slider and the settings below, with the steady scroll's row and the
// recitation's band under them. A short wide window (a phone held
// sideways) carries the slider alone with a row of settings and recitation
// under it, and the band waits out of sight.
class ReaderBarControls {
public:
    explicit ReaderBarControls(MushafReaderScreen& screen);

    // The buttons, then the bars around them; the recitation must stand.
    void build();
    // The bottom bar's form for the window's shape.
    void applyLayout();
    void applyPalette(const MushafPalette& palette, const MushafChrome& chrome);
    // What the slider's preview names for the page it shows, and the pages
    // about it drawn ahead once the drag dwells there.
    void syncSliderPreview();
    // The slider's taller ticks stand on the pages where a surah opens.
    QCoro::Task<void> markSurahStarts();

    ReaderBarBand* top() const { return m_topBar; }
    ReaderBarBand* bottom() const { return m_bottomBar; }
    SolidChromeIconButton* next() const { return m_next; }
    SolidChromeIconButton* previous() const { return m_previous; }
    GlassBackButton* back() const { return m_back; }
    QWidget* index() const { return m_index; }
    QLabel* pageReadout() const { return m_pageReadout; }
    SolidChromeIconButton* menuButton() const { return m_menuButton; }
    ReaderSearchBar* searchBar() const { return m_searchBar; }
    MushafDotPageSlider* slider() const { return m_slider; }
    BottomBarIdleAction* listen() const { return m_listen; }
    BottomBarIdleAction* settingsButton() const { return m_settingsButton; }
    BottomBarQuranPlayer* player() const { return m_player; }
    SolidChromeIconButton* landscapeSettings() const { return m_landscapeSettings; }
    SolidChromeIconButton* landscapeRecitation() const { return m_landscapeRecitation; }
    bool phoneLandscape() const { return m_phoneLandscapeBars; }

private:
    void buildButtons();
    void buildRecitationControls();

    MushafReaderScreen& m_screen;
    SolidChromeIconButton* m_next = nullptr;
    SolidChromeIconButton* m_previous = nullptr;
    QWidget* m_index = nullptr;
    SolidChromeIconButton* m_khatmaPlans = nullptr;
    GlassBackButton* m_back = nullptr;
    ReaderBarBand* m_topBar = nullptr;
    ReaderBarBand* m_bottomBar = nullptr;
    QLabel* m_pageReadout = nullptr;
    SolidChromeIconButton* m_menuButton = nullptr;
    ReaderSearchBar* m_searchBar = nullptr;
    MushafDotPageSlider* m_slider = nullptr;
    BottomBarIdleAction* m_settingsButton = nullptr;
    BottomBarIdleAction* m_listen = nullptr;
    BottomBarQuranPlayer* m_player = nullptr;
    QTimer m_playerSettle;
    QWidget* m_landscapeControls = nullptr;
    SolidChromeIconButton* m_landscapeSettings = nullptr;
    SolidChromeIconButton* m_landscapeRecitation = nullptr;
    QWidget* m_parking = nullptr;
    bool m_phoneLandscapeBars = false;
    int m_previewGeneration = 0;
    QTimer m_previewPrecache;
};
