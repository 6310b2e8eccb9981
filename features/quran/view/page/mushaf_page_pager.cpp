/*
 * Shows one page at a time out of three page widgets and turns pages by moving them. A turn works
 * out which page numbers must be held, gives each missing one to a widget holding none of them,
 * then places the widgets around the current page. The page number in a widget's own inputs is the
 * only record of what it shows, so lookup, reuse and placing all read it there.
 */
#include "features/quran/view/page/mushaf_page_pager.h"

#include <algorithm>

MushafPagePager::MushafPagePager(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent)
    : QWidget(parent), m_last(std::max(lastPage, 1)) {
    setAttribute(Qt::WA_NoSystemBackground);
    const int first = std::clamp(inputs.page, 1, m_last);
    m_current = first;
    for (int i = 0; i < 3; ++i) {
        MushafPage::Inputs in = inputs;
        // At either end the clamp repeats a page: starting at page 1 gives the widgets pages 1, 1
        // and 2. Lookup takes the first match.
        in.page = std::clamp(first - 1 + i, 1, m_last);
        m_pages[size_t(i)] = new MushafPage(std::move(in), services, this);
        m_pages[size_t(i)]->setObjectName(QStringLiteral("mushafPage"));
    }
    showPage(first);
}

MushafPage* MushafPagePager::pageShowing(int page) const {
    for (MushafPage* p : m_pages)
        if (p->inputs().page == page) return p;
    return nullptr;
}

MushafPage* MushafPagePager::current() const { return pageShowing(m_current); }

void MushafPagePager::showPage(int page) {
    m_current = std::clamp(page, 1, m_last);
    // Which pages are wanted, and which widgets hold none of them.
    std::vector<int> wanted;
    for (int p : {m_current, m_current + 1, m_current - 1})
        if (p >= 1 && p <= m_last) wanted.push_back(p);
    std::array<bool, 3> kept{};
    std::vector<int> missing;
    for (int p : wanted) {
        bool found = false;
        // Each wanted page claims one widget, so a second widget with the same page stays free.
        // Going from 10 to 11, the widgets with 10 and 11 are kept and the one with 9 takes 12.
        for (size_t i = 0; i < m_pages.size() && !found; ++i)
            if (!kept[i] && m_pages[i]->inputs().page == p) kept[i] = found = true;
        if (!found) missing.push_back(p);
    }
    for (int p : missing)
        for (size_t i = 0; i < m_pages.size(); ++i) {
            if (kept[i]) continue;
            kept[i] = true;
            MushafPage::Inputs in = m_pages[i]->inputs();
            in.page = p;
            // A page coming into reach starts at fit.
            m_pages[i]->pageZoom().setValue(QTransform());
            m_pages[i]->setInputs(std::move(in));
            break;
        }
    place();
}

void MushafPagePager::updateInputs(const std::function<void(MushafPage::Inputs&)>& change) {
    for (MushafPage* w : m_pages) {
        MushafPage::Inputs in = w->inputs();
        change(in);
        w->setInputs(std::move(in));
    }
}

void MushafPagePager::setMushafPalette(const MushafPalette& palette) {
    for (MushafPage* w : m_pages) w->setMushafPalette(palette);
}

void MushafPagePager::place() {
    MushafPage* shown = current();
    for (MushafPage* w : m_pages) {
        // A neighbour waits beyond the view's edge at the same size, so
        // moving it in lays nothing out again.
        const int offset = w == shown ? 0 : (w->inputs().page > m_current ? -1 : 1) * (width() + 16);
        w->setGeometry(rect().translated(offset, 0));
        w->show();
    }
    if (shown) shown->raise();
}

void MushafPagePager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}
