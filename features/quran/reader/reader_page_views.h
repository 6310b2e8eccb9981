#pragma once

#include "features/quran/view/geometry/mushaf_zoom.h"
#include "features/quran/view/page/mushaf_page.h"

#include <QWidget>

#include <functional>
#include <vector>

class MushafPagePager;
class QScrollBar;

// One layout of the reader's pages. The reader moves a view with showPage
// (which reports nothing) and hears the pages the user scrolls to through
// `onUserPage`; the paged views move only when the reader tells them.
class ReaderPageView : public QWidget {
public:
    explicit ReaderPageView(QWidget* parent) : QWidget(parent) {}

    // The page the view holds the reading position on.
    virtual int shownPage() const = 0;
    virtual void showPage(int page) = 0;
    virtual std::vector<MushafPage*> pages() const = 0;
    // The zoom that the zoom keys step for the page in view.
    virtual MushafZoomController* zoomFor(int page) = 0;
    void updateInputs(const std::function<void(MushafPage::Inputs&)>& change);
    void setMushafPalette(const MushafPalette& palette);
    virtual MushafPage* pageShowing(int page) const;

    std::function<void(int page)> onUserPage;
};

// One page at a time, its neighbours laid out ahead.
class ReaderSingleView : public ReaderPageView {
public:
    ReaderSingleView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent);
    int shownPage() const override;
    void showPage(int page) override;
    std::vector<MushafPage*> pages() const override;
    MushafZoomController* zoomFor(int page) override;
    // The pager's own choice where a spare widget holds the same page.
    MushafPage* pageShowing(int page) const override;
    MushafPagePager* pager() const { return m_pager; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MushafPagePager* m_pager;
};

// The two pages of a leaf side by side, the odd page on the right, zoomed
// together by one shared zoom.
class ReaderSpreadView : public ReaderPageView {
public:
    ReaderSpreadView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent);
    ~ReaderSpreadView() override;
    int shownPage() const override;
    void showPage(int page) override;
    std::vector<MushafPage*> pages() const override;
    MushafZoomController* zoomFor(int) override { return &m_zoom; }
    int leaf() const { return m_leaf; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    MushafZoomController m_zoom;
    MushafPage* m_right = nullptr;
    MushafPage* m_left = nullptr;
    int m_leaf = 0;
    int m_last = 1;
};

// Every page in one vertical scroll, a slot each; only the slots near the
// view hold a page widget, reused as the scroll moves on.
class ReaderContinuousView : public ReaderPageView {
public:
    static constexpr double kSlotTopGap = 36;
    static constexpr int kLiveSlots = 5;

    ReaderContinuousView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent);
    int shownPage() const override { return m_reported; }
    void showPage(int page) override;
    std::vector<MushafPage*> pages() const override;
    MushafZoomController* zoomFor(int page) override;
    double slotExtent() const;
    QScrollBar* scrollBar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void place();
    void scrolled();
    int pageAtCentre() const;

    QScrollBar* m_bar;
    std::vector<MushafPage*> m_pages;
    int m_last = 1;
    int m_reported = 1;
    bool m_moving = false;
};
