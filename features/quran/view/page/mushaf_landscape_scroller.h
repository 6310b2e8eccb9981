#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class MushafPage;

// The scroll of the phone-landscape page: laid out at the full width, the
// page scrolls up and down under the header reserve with the printed foot
// the reader makes for it, and a tray open on one of its ayahs moves with
// it. Outside that layout the page's view fills the page and stands still.
class MushafLandscapeScroller {
public:
    explicit MushafLandscapeScroller(MushafPage& page);

    double offset() const { return m_offset; }
    // The foot under the scrolled page; none outside that layout or with
    // the page chrome off.
    QWidget* footer() const { return m_footer; }
    double maxOffset() const;
    // Moves the scroll (clamped); a zoomed or pinched page does not scroll.
    void setOffset(double offset);
    double headerReserve() const;

    // Lays the page's view (its zoom viewer, else its body) and the foot out
    // at the scroll.
    void place();
    // The foot is made anew at the next layout (another page, look or
    // chrome setting).
    void dropFooter();
    // Another page starts at its top.
    void toTop();
    // A tray opened (on this page or another) or closed: a scroll from here
    // on moves a tray on this page by what it adds.
    void trayOpened(bool onThisPage);

private:
    double footerHeight() const;

    MushafPage& m_page;
    double m_offset = 0;
    QPointer<QWidget> m_footer;
    // Where the scroll stood when the tray opened on this page.
    std::optional<double> m_trayOffset;
};
