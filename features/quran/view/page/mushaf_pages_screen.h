#pragma once

#include "features/quran/view/frame/print_full_page_controller.h"
#include "features/quran/view/page/mushaf_page_data.h"
#include "features/quran/view/page/mushaf_touches.h"
#include "platform/base/observable.h"

#include <QWidget>

#include <memory>
#include <vector>

class MushafPage;
class MushafPagePager;
class MushafPagePictures;
class MushafTheme;
class SettingsController;
class SolidChromeIconButton;
class GlassBackButton;

// The installed mushaf pages one at a time, from the first: the page zooms
// and reveals its printed frame, and the arrow keys, Page Up and Page Down,
// the wheel over a page at fit and the two side buttons turn it. The pages
// run right to left as in a bound mushaf: the next page is to the left.
class MushafPagesScreen : public QWidget {
public:
    // Reads the page store, region data, placements, theme and settings
    // from the registry.
    explicit MushafPagesScreen(QWidget* parent = nullptr);
    ~MushafPagesScreen() override;

    int currentPage() const;
    int lastPage() const;
    void showPage(int page);
    void nextPage() { showPage(currentPage() + 1); }
    void previousPage() { showPage(currentPage() - 1); }
    // The page in view.
    MushafPage* page() const;
    MushafPagePager* pager() const { return m_pager; }
    PrintFullPageController& fullPage() { return m_fullPage; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeButtons();
    void applyTheme();
    bool tabletSized() const;

    MushafPagePictures& m_pictures;
    MushafTheme* m_theme;
    SettingsController* m_settings;
    std::unique_ptr<MushafPageData> m_data;
    PrintFullPageController m_fullPage;
    MushafTouches m_touches;
    MushafPagePager* m_pager = nullptr;
    SolidChromeIconButton* m_next = nullptr;
    SolidChromeIconButton* m_previous = nullptr;
    GlassBackButton* m_back = nullptr;
    int m_wheel = 0;
    std::vector<Subscription> m_subscriptions;
};
