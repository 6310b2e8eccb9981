#pragma once

#include "features/quran_base/view/geometry/mushaf_zoom.h"
#include "features/quran/view/page/mushaf_page.h"

#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class LeafOverview;
class QScrollBar;
class SnappingPager;

// One layout of the reader's pages. The reader moves a view with showPage
// (which reports nothing the reader listens to while it moves it) and hears
// the pages the user brings into view through `onUserPage`.
class ReaderPageView : public QWidget {
public:
    explicit ReaderPageView(QWidget* parent) : QWidget(parent) {}

    // The page the view holds the reading position on.
    virtual int shownPage() const = 0;
    virtual void showPage(int page) = 0;
    // The same move, animated: one turn, or the last turn of a longer jump.
    virtual QCoro::Task<void> moveToPage(int page) = 0;
    // Ends a move under way where it stands, so that whoever waits on it
    // goes on (the view is about to be retired).
    virtual void stopMoving() = 0;
    virtual std::vector<MushafPage*> pages() const = 0;
    // The zoom that the zoom keys step for the page in view.
    virtual MushafZoomController* zoomFor(int page) = 0;
    void updateInputs(const std::function<void(MushafPage::Inputs&)>& change);
    void setMushafPalette(const MushafPalette& palette);
    virtual MushafPage* pageShowing(int page) const;

    std::function<void(int page)> onUserPage;
};

// The two facing pages of a leaf, the odd page on the right whatever the
// interface direction, zoomed together by the leaf's one zoom.
class ReaderSpreadLeaf : public QWidget {
public:
    ReaderSpreadLeaf(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent);
    ~ReaderSpreadLeaf() override;
    void showLeaf(int leaf);
    int leaf() const { return m_leaf; }
    MushafPage* right() const { return m_right; }
    MushafPage* left() const { return m_left; }
    MushafZoomController& zoom() { return m_zoom; }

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

// The paged layouts: one page a leaf, or a spread a leaf, on a snapping
// pager whose leaves are 0.74 of its width. The pager is laid out
// 1 / 0.74 times as wide as the view and clipped by it, so at rest one leaf
// fills the view and the overview can bring the neighbours in.
class ReaderPagedView : public ReaderPageView {
public:
    static constexpr int kTurnMs = 260;

    ReaderPagedView(bool spread, MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent);
    bool spread() const { return m_spread; }
    int shownPage() const override;
    void showPage(int page) override;
    QCoro::Task<void> moveToPage(int page) override;
    void stopMoving() override;
    std::vector<MushafPage*> pages() const override;
    MushafZoomController* zoomFor(int page) override;
    SnappingPager* pager() const { return m_pager; }
    int leafOf(int page) const;
    int lastLeaf() const;
    ReaderSpreadLeaf* spreadLeaf(int leaf) const;
    // The overview's layout of the leaves; null for none.
    void setOverview(const LeafOverview* overview);
    void relayoutLeaves();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_spread;
    int m_last;
    SnappingPager* m_pager = nullptr;
    const LeafOverview* m_overview = nullptr;
};

// Every page in one vertical list of equal slots; only the slots near the
// view hold a page widget, reused as the list moves on. The offset is kept
// as a real number, so that a slow steady scroll moves it by fractions of a
// pixel a frame.
class ReaderContinuousView : public ReaderPageView {
public:
    static constexpr int kLiveSlots = 5;
    static constexpr int kSettleMs = 150;
    static constexpr int kNearMoveMs = 300;

    ReaderContinuousView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent);
    int shownPage() const override { return m_reported; }
    void showPage(int page) override;
    QCoro::Task<void> moveToPage(int page) override;
    void stopMoving() override { m_anim.stop(); }
    std::vector<MushafPage*> pages() const override;
    MushafZoomController* zoomFor(int page) override;
    double slotExtent() const;
    double columnWidth() const;
    QScrollBar* scrollBar() const { return m_bar; }
    double offset() const { return m_offset; }
    double maxOffset() const;
    // Moves the list; a move that is not the user's reports pages as the
    // list passes them (one at a time) but starts no settle of its own.
    void setOffset(double offset);
    // While set, the view reports no pages (the reader moves its
    // surroundings).
    void setHoldPages(bool hold) { m_holdPages = hold; }

    // The user started moving the list (wheel, scroll bar).
    std::function<void()> onUserScroll;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void place();
    void derivePage(bool settled);
    void userMoved();

    QScrollBar* m_bar;
    std::vector<MushafPage*> m_pages;
    int m_last = 1;
    int m_reported = 1;
    double m_offset = 0;
    bool m_moving = false;
    bool m_holdPages = false;
    QTimer m_settle;
    QVariantAnimation m_anim;
};
