#pragma once

#include "features/quran/view/page/mushaf_page.h"

#include <QWidget>

#include <array>
#include <functional>

// The page in view and its two neighbours, each a page of its own laid out
// at full size: the neighbours wait just outside the view, drawn ahead into
// their snapshots, so that turning a page only moves one into place. The
// page that falls out of reach is reused for the next neighbour.
class MushafPagePager : public QWidget {
public:
    // `inputs` stands for every page (its page number is set per page).
    MushafPagePager(MushafPage::Inputs inputs, MushafPageServices services, int lastPage, QWidget* parent = nullptr);

    int currentPage() const { return m_current; }
    int lastPage() const { return m_last; }
    // Clamped to the pages there are.
    void showPage(int page);
    MushafPage* current() const;
    // The page widget showing `page`, or null when none does.
    MushafPage* pageShowing(int page) const;
    // Applies a change to every page (the page numbers stay).
    void updateInputs(const std::function<void(MushafPage::Inputs&)>& change);
    void setMushafPalette(const MushafPalette& palette);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::array<MushafPage*, 3> m_pages{};
    int m_current = 1;
    int m_last = 1;
};
