#include "features/quran/reader/reader_page_views.h"

#include "features/quran/reader/reader_layout_mode.h"
#include "features/quran/view/geometry/mushaf_page_fit.h"
#include "features/quran/view/page/mushaf_page_pager.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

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

MushafPage* ReaderPageView::pageShowing(int page) const {
    for (MushafPage* p : pages())
        if (p->inputs().page == page) return p;
    return nullptr;
}

// ----- one page

ReaderSingleView::ReaderSingleView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage,
                                   QWidget* parent)
    : ReaderPageView(parent) {
    inputs.inSpread = false;
    inputs.continuous = false;
    m_pager = new MushafPagePager(std::move(inputs), services, lastPage, this);
}

int ReaderSingleView::shownPage() const { return m_pager->currentPage(); }
void ReaderSingleView::showPage(int page) { m_pager->showPage(page); }

std::vector<MushafPage*> ReaderSingleView::pages() const {
    std::vector<MushafPage*> out;
    for (MushafPage* p : m_pager->findChildren<MushafPage*>(Qt::FindDirectChildrenOnly)) out.push_back(p);
    return out;
}

MushafPage* ReaderSingleView::pageShowing(int page) const { return m_pager->pageShowing(page); }

MushafZoomController* ReaderSingleView::zoomFor(int page) {
    MushafPage* p = pageShowing(page);
    return p ? &p->pageZoom() : nullptr;
}

void ReaderSingleView::resizeEvent(QResizeEvent*) { m_pager->setGeometry(rect()); }

// ----- the spread

ReaderSpreadView::ReaderSpreadView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage,
                                   QWidget* parent)
    : ReaderPageView(parent), m_last(std::max(lastPage, 1)) {
    setAttribute(Qt::WA_NoSystemBackground);
    m_leaf = readerLeafOf(std::clamp(inputs.page, 1, m_last));
    inputs.inSpread = true;
    inputs.continuous = false;
    inputs.sharedZoom = &m_zoom;
    MushafPage::Inputs right = inputs, left = inputs;
    right.page = 2 * m_leaf + 1;
    left.page = std::min(2 * m_leaf + 2, m_last);
    m_right = new MushafPage(std::move(right), services, this);
    m_left = new MushafPage(std::move(left), services, this);
    m_right->setObjectName(QStringLiteral("mushafSpreadRight"));
    m_left->setObjectName(QStringLiteral("mushafSpreadLeft"));
    place();
}

ReaderSpreadView::~ReaderSpreadView() {
    // The pages listen to the shared zoom: they go first.
    delete m_right;
    delete m_left;
}

int ReaderSpreadView::shownPage() const { return 2 * m_leaf + 1; }

void ReaderSpreadView::showPage(int page) {
    const int leaf = std::clamp(readerLeafOf(page), 0, readerLastLeaf(m_last));
    if (leaf == m_leaf) return;
    m_leaf = leaf;
    m_zoom.setValue(QTransform());
    for (auto [w, p] : {std::pair{m_right, 2 * leaf + 1}, std::pair{m_left, 2 * leaf + 2}}) {
        MushafPage::Inputs in = w->inputs();
        in.page = std::min(p, m_last);
        w->setInputs(std::move(in));
    }
    place();
}

std::vector<MushafPage*> ReaderSpreadView::pages() const { return {m_right, m_left}; }

void ReaderSpreadView::resizeEvent(QResizeEvent*) { place(); }

void ReaderSpreadView::place() {
    const int half = width() / 2;
    m_left->setGeometry(0, 0, half, height());
    m_right->setGeometry(half, 0, width() - half, height());
    // A last leaf with one page shows it alone on the right.
    m_left->setVisible(2 * m_leaf + 2 <= m_last);
    MushafZoom::registerViewport(m_zoom, size());
}

// ----- the continuous scroll

ReaderContinuousView::ReaderContinuousView(MushafPage::Inputs inputs, MushafPageServices services, int lastPage,
                                           QWidget* parent)
    : ReaderPageView(parent), m_last(std::max(lastPage, 1)) {
    setAttribute(Qt::WA_NoSystemBackground);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("mushafScrollBar"));
    inputs.inSpread = false;
    inputs.continuous = true;
    inputs.slotTopGap = kSlotTopGap;
    m_reported = std::clamp(inputs.page, 1, m_last);
    for (int i = 0; i < kLiveSlots; ++i) {
        MushafPage::Inputs in = inputs;
        in.page = std::clamp(m_reported - kLiveSlots / 2 + i, 1, m_last);
        auto* page = new MushafPage(std::move(in), services, this);
        page->setObjectName(QStringLiteral("mushafPage"));
        m_pages.push_back(page);
    }
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { scrolled(); });
}

std::vector<MushafPage*> ReaderContinuousView::pages() const { return m_pages; }

double ReaderContinuousView::slotExtent() const {
    const double w = std::min<double>(std::max(1, width() - m_bar->sizeHint().width() - 32), kMushafMaxPageWidth);
    return w / kMushafPageAspect + kSlotTopGap;
}

MushafZoomController* ReaderContinuousView::zoomFor(int page) {
    MushafPage* p = pageShowing(page);
    return p ? &p->pageZoom() : nullptr;
}

void ReaderContinuousView::showPage(int page) {
    page = std::clamp(page, 1, m_last);
    m_reported = page;
    const int target = static_cast<int>(std::lround((page - 1) * slotExtent()));
    // Only a move of half a slot or more: a view already on the page stays.
    if (std::abs(m_bar->value() - target) >= slotExtent() / 2) {
        m_moving = true;
        m_bar->setValue(target);
        m_moving = false;
    }
    place();
}

int ReaderContinuousView::pageAtCentre() const {
    const double slot = slotExtent();
    return std::clamp(static_cast<int>(std::floor((m_bar->value() + height() / 2.0) / slot)) + 1, 1, m_last);
}

void ReaderContinuousView::scrolled() {
    place();
    if (m_moving) return;
    const int page = pageAtCentre();
    if (page == m_reported) return;
    m_reported = page;
    if (onUserPage) onUserPage(page);
}

void ReaderContinuousView::place() {
    const double slot = slotExtent();
    const int barWidth = m_bar->sizeHint().width();
    const double w = slot > kSlotTopGap ? (slot - kSlotTopGap) * kMushafPageAspect : 1;
    const int first = std::clamp(static_cast<int>(m_bar->value() / slot) + 1 - kLiveSlots / 2, 1,
                                 std::max(1, m_last - kLiveSlots + 1));
    std::vector<bool> taken(m_pages.size(), false);
    std::vector<int> missing;
    for (int p = first; p < first + kLiveSlots && p <= m_last; ++p) {
        bool found = false;
        for (size_t i = 0; i < m_pages.size() && !found; ++i)
            if (!taken[i] && m_pages[i]->inputs().page == p) taken[i] = found = true;
        if (!found) missing.push_back(p);
    }
    for (int p : missing)
        for (size_t i = 0; i < m_pages.size(); ++i) {
            if (taken[i]) continue;
            taken[i] = true;
            MushafPage::Inputs in = m_pages[i]->inputs();
            in.page = p;
            m_pages[i]->pageZoom().setValue(QTransform());
            m_pages[i]->setInputs(std::move(in));
            break;
        }
    const int left = static_cast<int>((width() - barWidth - w) / 2);
    for (MushafPage* page : m_pages) {
        const int y = static_cast<int>(std::lround((page->inputs().page - 1) * slot - m_bar->value()));
        MushafPage::Inputs in = page->inputs();
        if (!in.slotWidth || std::abs(*in.slotWidth - w) > 0.5) {
            in.slotWidth = w;
            page->setInputs(std::move(in));
        }
        page->setGeometry(left, y, static_cast<int>(w), static_cast<int>(slot));
    }
    m_bar->raise();
}

void ReaderContinuousView::resizeEvent(QResizeEvent*) {
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    const double slot = slotExtent();
    m_moving = true;
    m_bar->setRange(0, std::max(0, static_cast<int>((m_last - 1) * slot + slot - height())));
    m_bar->setPageStep(std::max(1, height()));
    m_bar->setSingleStep(std::max(1, static_cast<int>(slot / 8)));
    m_bar->setValue(static_cast<int>(std::lround((m_reported - 1) * slot)));
    m_moving = false;
    place();
}

void ReaderContinuousView::wheelEvent(QWheelEvent* event) {
    const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y();
    m_bar->setValue(m_bar->value() - dy);
    event->accept();
}
