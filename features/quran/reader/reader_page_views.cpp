/*
 * Lays out the reader's pages in two ways: as leaves on a snapping pager, with one page or a
 * facing pair to a leaf, or as one long vertical list. Both reuse page widgets by giving them a
 * new page number, which also returns them to unzoomed. The paged view leaves movement and
 * position to the pager and converts between leaf indexes and page numbers. The list keeps its own
 * real-valued offset, which the scroll bar, the wheel and the animation all change, and places its
 * widgets from that. Pages reached on the way go out through onUserPage.
 */
#include "features/quran/reader/reader_page_views.h"

#include "ui/widgets/snapping_pager.h"
#include "features/quran/reader/leaf_overview.h"
#include "features/quran/reader/reader_layout_mode.h"
#include "features/quran/reader/reader_paging_rules.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

// Works on a copy of each page's inputs and hands it back through setInputs. The page number, the
// slot sizes and the shared zoom travel in the same struct, so the change should touch just the
// fields it is meant for.
void ReaderPageView::updateInputs(const std::function<void(MushafPage::Inputs&)>& change) {
    for (MushafPage* p : pages()) {
        MushafPage::Inputs in = p->inputs();
        change(in);
        p->setInputs(std::move(in));
    }
}

void ReaderPageView::setMushafPalette(const MushafPalette& palette) {
    for (MushafPage* p : pages()) p->setMushafPalette(palette);
}

// Visibility is asked relative to this view, so the answer does not depend on the view itself
// being on screen. The check also skips the hidden left page of a last leaf, which carries the
// same number as the right one.
MushafPage* ReaderPageView::pageShowing(int page) const {
    for (MushafPage* p : pages())
        if (p->inputs().page == page && p->isVisibleTo(this)) return p;
    return nullptr;
}

namespace {

// A page that comes into reach starts at fit.
void rebindPage(MushafPage* page, int number) {
    // A widget already on this page keeps its zoom.
    if (page->inputs().page == number) return;
    MushafPage::Inputs in = page->inputs();
    in.page = number;
    page->pageZoom().setValue(QTransform());
    page->setInputs(std::move(in));
}

}  // namespace

// ----- a spread leaf

ReaderSpreadLeaf::ReaderSpreadLeaf(MushafPage::Inputs inputs, MushafPageServices services, int lastPage,
                                   QWidget* parent)
    : QWidget(parent), m_last(std::max(lastPage, 1)) {
    setAttribute(Qt::WA_NoSystemBackground);
    m_leaf = readerLeafOf(std::clamp(inputs.page, 1, m_last));
    inputs.inSpread = true;
    inputs.continuous = false;
    inputs.sharedZoom = &m_zoom;
    MushafPage::Inputs right = inputs, left = inputs;
    // Leaves count from 0 and pages from 1: leaf 3 holds page 7 on the right and page 8 on the
    // left. With 5 pages, leaf 2 has no page 6, so the left widget takes page 5 as a valid number
    // and place hides it.
    right.page = 2 * m_leaf + 1;
    left.page = std::min(2 * m_leaf + 2, m_last);
    m_right = new MushafPage(std::move(right), services, this);
    m_left = new MushafPage(std::move(left), services, this);
    m_right->setObjectName(QStringLiteral("mushafSpreadRight"));
    m_left->setObjectName(QStringLiteral("mushafSpreadLeft"));
    place();
}

// Members are destroyed before the QWidget base deletes its children, so without these deletes the
// pages would outlive m_zoom.
ReaderSpreadLeaf::~ReaderSpreadLeaf() {
    // The pages listen to the shared zoom: they go first.
    delete m_right;
    delete m_left;
}

void ReaderSpreadLeaf::showLeaf(int leaf) {
    leaf = std::clamp(leaf, 0, readerLastLeaf(m_last));
    // Each spread comes into view unzoomed.
    m_zoom.setValue(QTransform());
    // The zoom is reset before this test, so showing the same leaf again also brings it back to
    // fit.
    if (leaf == m_leaf) return;
    m_leaf = leaf;
    rebindPage(m_right, 2 * leaf + 1);
    rebindPage(m_left, std::min(2 * leaf + 2, m_last));
    place();
}

void ReaderSpreadLeaf::resizeEvent(QResizeEvent*) { place(); }

void ReaderSpreadLeaf::place() {
    // Left to right whatever the interface direction: the even page on the left.
    const int half = width() / 2;
    // The right page takes the odd pixel: a width of 391 splits into 195 and 196, leaving no gap.
    m_left->setGeometry(0, 0, half, height());
    m_right->setGeometry(half, 0, width() - half, height());
    // A last leaf with one page shows it alone on the right.
    m_left->setVisible(2 * m_leaf + 2 <= m_last);
    // The zoom is shared by both pages, so its viewport is the whole leaf and not one half.
    MushafZoom::registerViewport(m_zoom, size());
}

// ----- the paged layouts

ReaderPagedView::ReaderPagedView(bool spread, MushafPage::Inputs inputs, MushafPageServices services, int lastPage,
                                 QWidget* parent)
    : ReaderPageView(parent), m_spread(spread), m_last(std::max(lastPage, 1)) {
    setAttribute(Qt::WA_NoSystemBackground);
    const int page = std::clamp(inputs.page, 1, m_last);
    SnappingPager::Leaves leaves;
    if (spread) {
        // Captures by value, since the pager keeps this function after the constructor's arguments
        // are gone.
        leaves.create = [inputs, services, last = m_last](QWidget* parent) -> QWidget* {
            return new ReaderSpreadLeaf(inputs, services, last, parent);
        };
        leaves.bind = [](QWidget* leaf, int index) { static_cast<ReaderSpreadLeaf*>(leaf)->showLeaf(index); };
    } else {
        MushafPage::Inputs single = inputs;
        single.inSpread = false;
        single.continuous = false;
        leaves.create = [single, services](QWidget* parent) -> QWidget* {
            auto* p = new MushafPage(single, services, parent);
            p->setObjectName(QStringLiteral("mushafPage"));
            return p;
        };
        leaves.bind = [](QWidget* leaf, int index) { rebindPage(static_cast<MushafPage*>(leaf), index + 1); };
    }
    // readerLastLeaf gives an index, so the count is one more. In the single layout there is a
    // leaf for each page.
    const int count = spread ? readerLastLeaf(m_last) + 1 : m_last;
    m_pager = new SnappingPager(count, LeafOverview::kViewportFraction, std::move(leaves), leafOf(page), this);
    m_pager->setObjectName(QStringLiteral("mushafPager"));
    // Without an overview the pager's own rectangle stands. Otherwise the side passed on is 0 for
    // a spread, -1 for an odd page and 1 for an even one: index 0 is page 1 and gets -1.
    m_pager->leafGeometry = [this](int index, const QRectF& natural) {
        if (!m_overview) return natural;
        const int side = m_spread ? 0 : ((index + 1) % 2 == 1 ? -1 : 1);
        return m_overview->leafRect(natural, QSizeF(m_pager->size()), side);
    };
    QObject::connect(m_pager, &SnappingPager::pageChanged, this, [this](int index) {
        // A spread reports its right-hand page: index 3 gives page 7.
        if (onUserPage) onUserPage(m_spread ? std::min(2 * index + 1, m_last) : index + 1);
    });
}

int ReaderPagedView::leafOf(int page) const {
    page = std::clamp(page, 1, m_last);
    return m_spread ? readerLeafOf(page) : page - 1;
}

int ReaderPagedView::lastLeaf() const { return m_pager->count() - 1; }

int ReaderPagedView::shownPage() const {
    // Part way through a turn the nearer leaf counts: position 2.6 rounds to leaf 3, which is page
    // 4, or page 7 in a spread. A spread therefore answers 7 even after showPage(8).
    const int leaf = int(std::lround(m_pager->position()));
    return m_spread ? std::min(2 * leaf + 1, m_last) : leaf + 1;
}

void ReaderPagedView::showPage(int page) { m_pager->jumpTo(leafOf(page)); }

QCoro::Task<void> ReaderPagedView::moveToPage(int page) {
    co_await m_pager->animateTo(leafOf(page), kTurnMs, QEasingCurve::OutCubic);
}

void ReaderPagedView::stopMoving() {
    // Lands on the nearest leaf, and leaves a pager at rest alone.
    if (m_pager->isScrolling()) m_pager->jumpTo(int(std::lround(m_pager->position())));
}

ReaderSpreadLeaf* ReaderPagedView::spreadLeaf(int leaf) const {
    // In the single layout the leaves are MushafPage widgets, so the cast would be wrong there.
    return m_spread ? static_cast<ReaderSpreadLeaf*>(m_pager->leafAt(leaf)) : nullptr;
}

std::vector<MushafPage*> ReaderPagedView::pages() const {
    std::vector<MushafPage*> out;
    // The casts rely on the constructor's create functions, which make one leaf type for each
    // layout.
    for (QWidget* leaf : m_pager->leaves()) {
        if (m_spread) {
            auto* s = static_cast<ReaderSpreadLeaf*>(leaf);
            out.push_back(s->right());
            out.push_back(s->left());
        } else {
            out.push_back(static_cast<MushafPage*>(leaf));
        }
    }
    return out;
}

MushafZoomController* ReaderPagedView::zoomFor(int page) {
    // A spread has one zoom for both pages; a single page has its own. The result is null when no
    // widget holds the page, so callers must check it.
    if (m_spread) {
        ReaderSpreadLeaf* leaf = spreadLeaf(leafOf(page));
        return leaf ? &leaf->zoom() : nullptr;
    }
    MushafPage* p = pageShowing(page);
    return p ? &p->pageZoom() : nullptr;
}

void ReaderPagedView::setOverview(const LeafOverview* overview) {
    // The overview is kept by pointer and not owned: it must stay alive until another or null is
    // set. When its own state changes, relayoutLeaves applies it.
    m_overview = overview;
    relayoutLeaves();
}

void ReaderPagedView::relayoutLeaves() { m_pager->relayout(); }

void ReaderPagedView::resizeEvent(QResizeEvent*) {
    // At a width of 390 the pager is 390 / 0.74 = 527 wide and starts at x -68, so a leaf of 0.74
    // of it covers the view.
    const int wide = int(std::lround(width() / LeafOverview::kViewportFraction));
    m_pager->setGeometry((width() - wide) / 2, 0, wide, height());
}

// ----- the continuous list

ReaderContinuousView::ReaderContinuousView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage,
                                           QWidget* parent)
    : ReaderPageView(parent), m_last(std::max(lastPage, 1)) {
    setAttribute(Qt::WA_NoSystemBackground);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("mushafScrollBar"));
    inputs.inSpread = false;
    inputs.continuous = true;
    // The printed frame is the page's alone: in the list it would shrink each
    // page inside a slot laid out for the bare page, leaving gaps above and
    // below that the neighbours do not fill.
    inputs.fullPage = nullptr;
    inputs.slotTopGap = ContinuousSlots::kGap;
    inputs.slotHeightScale = 1.0;
    m_reported = std::clamp(inputs.page, 1, m_last);
    for (int i = 0; i < kLiveSlots; ++i) {
        MushafPage::Inputs in = inputs;
        // Starting on page 10 the five widgets take pages 8 to 12. Starting on page 1 they take 1,
        // 1, 1, 2 and 3 after clamping; place later gives the duplicates to pages 4 and 5.
        in.page = std::clamp(m_reported - kLiveSlots / 2 + i, 1, m_last);
        auto* page = new MushafPage(std::move(in), services, this);
        page->setObjectName(QStringLiteral("mushafPage"));
        m_pages.push_back(page);
    }
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    QObject::connect(&m_settle, &QTimer::timeout, this, [this] { derivePage(true); });
    QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        // Values the view sets itself are ignored. Otherwise the bar's whole number would
        // overwrite the fractional offset, and the move would count as the user's.
        if (m_moving) return;
        m_offset = value;
        place();
        derivePage(false);
        userMoved();
    });
    QObject::connect(&m_anim, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { setOffset(v.toDouble()); });
}

std::vector<MushafPage*> ReaderContinuousView::pages() const { return m_pages; }

double ReaderContinuousView::columnWidth() const {
    const double shortest = std::min(width(), height());
    // A shorter side of 390 gives 6.24, raised to the minimum of 10. A side of 800 gives 12.8,
    // then times 1.28 about 16.4.
    const double margin = std::clamp(shortest * 0.016, 10.0, 20.0) * (shortest >= 600 ? 1.28 : 1.0);
    return ContinuousSlots::columnWidth(width() - m_bar->sizeHint().width(), margin);
}

double ReaderContinuousView::slotExtent() const { return ContinuousSlots::slotHeight(columnWidth()); }

// Stops the list with its last slot at the bottom of the view: 10 slots of 600 in a height of 800
// give 5200. A list shorter than the view gives 0.
double ReaderContinuousView::maxOffset() const { return std::max(0.0, m_last * slotExtent() - height()); }

MushafZoomController* ReaderContinuousView::zoomFor(int page) {
    MushafPage* p = pageShowing(page);
    return p ? &p->pageZoom() : nullptr;
}

void ReaderContinuousView::setOffset(double offset) {
    m_offset = std::clamp(offset, 0.0, maxOffset());
    // The bar gets the rounded offset while m_offset keeps the fraction; the flag stops the bar's
    // signal from writing the rounded value back.
    m_moving = true;
    m_bar->setValue(int(std::lround(m_offset)));
    m_moving = false;
    place();
    derivePage(false);
}

void ReaderContinuousView::showPage(int page) {
    page = std::clamp(page, 1, m_last);
    m_anim.stop();
    const double slot = slotExtent();
    const double target = std::clamp((page - 1) * slot, 0.0, maxOffset());
    // Only a move of half a slot or more: a view already on the page stays.
    m_reported = page;
    // With slots of 600, page 3 starts at 1200. From offset 1300 the difference is 100, under 300,
    // so the list stays where it is. The page is recorded either way, and onUserPage is not
    // called.
    if (std::abs(m_offset - target) >= slot / 2) {
        m_offset = target;
        m_moving = true;
        m_bar->setValue(int(std::lround(m_offset)));
        m_moving = false;
    }
    place();
}

QCoro::Task<void> ReaderContinuousView::moveToPage(int page) {
    page = std::clamp(page, 1, m_last);
    const double target = std::clamp((page - 1) * slotExtent(), 0.0, maxOffset());
    m_anim.stop();
    m_anim.setStartValue(m_offset);
    m_anim.setEndValue(target);
    m_anim.setDuration(kNearMoveMs);
    m_anim.setEasingCurve(QEasingCurve::OutCubic);
    // The view may be destroyed during the wait, so the pointer is tested before m_anim or
    // m_reported is touched again.
    QPointer<ReaderContinuousView> self(this);
    m_anim.start();
    while (self && m_anim.state() != QAbstractAnimation::Stopped)
        co_await qCoro(&m_anim, &QAbstractAnimation::stateChanged);
    // Near the end the target is held back to maxOffset, so the offset alone may point to an
    // earlier page; the requested page is recorded here.
    if (self) m_reported = page;
}

void ReaderContinuousView::derivePage(bool settled) {
    if (m_holdPages) return;
    // The current page goes in with the offset, and an empty result keeps it.
    const std::optional<int> page = ContinuousSlots::pageAt(m_offset, slotExtent(), m_reported, m_last, settled);
    if (!page) return;
    // Stored before the callback, so a listener that asks for shownPage gets the new page.
    m_reported = *page;
    if (onUserPage) onUserPage(*page);
}

void ReaderContinuousView::userMoved() {
    // Starting a running timer restarts it, so the settled check comes kSettleMs after the user's
    // last move.
    m_settle.start();
    if (onUserScroll) onUserScroll();
}

void ReaderContinuousView::place() {
    const double slot = slotExtent();
    const double w = columnWidth();
    // The window begins two pages before the one at the top: offset 6000 with slots of 600 has
    // page 11 on top and starts at 9. At either end it is held inside the list, and the inner max
    // keeps the clamp's bounds in order when there are fewer pages than slots.
    const int first = std::clamp(int(m_offset / slot) + 1 - kLiveSlots / 2, 1, std::max(1, m_last - kLiveSlots + 1));
    std::vector<bool> taken(m_pages.size(), false);
    std::vector<int> missing;
    for (int p = first; p < first + kLiveSlots && p <= m_last; ++p) {
        bool found = false;
        // Widgets already on a wanted page are claimed first, so pages still in reach keep their
        // widget and zoom. One widget is claimed for each page, which leaves duplicates free.
        for (size_t i = 0; i < m_pages.size() && !found; ++i)
            if (!taken[i] && m_pages[i]->inputs().page == p) taken[i] = found = true;
        if (!found) missing.push_back(p);
    }
    // The window has no more pages than there are widgets, so each missing page finds a free one.
    for (int p : missing)
        for (size_t i = 0; i < m_pages.size(); ++i) {
            if (taken[i]) continue;
            taken[i] = true;
            rebindPage(m_pages[i], p);
            break;
        }
    const int barWidth = m_bar->sizeHint().width();
    const int left = int((width() - barWidth - w) / 2);
    for (MushafPage* page : m_pages) {
        const int y = int(std::lround((page->inputs().page - 1) * slot - m_offset));
        MushafPage::Inputs in = page->inputs();
        // This runs on every scroll step, so the inputs are set again only for a width change of
        // more than half a pixel.
        if (!in.slotWidth || std::abs(*in.slotWidth - w) > 0.5) {
            in.slotWidth = w;
            page->setInputs(std::move(in));
        }
        page->setGeometry(left, y, int(w), int(std::lround(slot)));
    }
    // The pages are siblings of the bar and could otherwise cover it.
    m_bar->raise();
}

void ReaderContinuousView::resizeEvent(QResizeEvent*) {
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    const double slot = slotExtent();
    // Covers setRange as well, which can move the bar's value by clamping it and send the signal.
    m_moving = true;
    m_bar->setRange(0, int(std::lround(maxOffset())));
    m_bar->setPageStep(std::max(1, height()));
    m_bar->setSingleStep(std::max(1, int(slot / 8)));
    // The slot height follows the width, so an old offset would fall on another page. The offset
    // is worked out again from the reported page, which goes to the top where the list's end
    // allows.
    m_offset = std::clamp((m_reported - 1) * slot, 0.0, maxOffset());
    m_bar->setValue(int(std::lround(m_offset)));
    m_moving = false;
    place();
}

void ReaderContinuousView::wheelEvent(QWheelEvent* event) {
    // Devices that report pixels are followed exactly; for others the angle is used as pixels, so
    // a usual notch of 120 moves the list by 120.
    const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y();
    // A running animation would overwrite the new offset at its next step.
    m_anim.stop();
    setOffset(m_offset - dy);
    // setOffset does not start the settle timer, so the wheel has to report the user's move
    // itself.
    userMoved();
    event->accept();
}
