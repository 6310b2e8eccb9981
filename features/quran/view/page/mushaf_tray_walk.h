#pragma once

#include "platform/base/observable.h"

#include <optional>

// An ayah that one page hands the tray to on another page: the page it lies
// on and its surah and ayah.
struct MushafHandOver {
    int surah = 0;
    int ayah = 0;
    int page = 0;
    bool operator==(const MushafHandOver&) const = default;
};

// The ayah tray's walk across the reader's pages, shared by every page view
// of the reader: the ayah the tray is open on, if any (pages show no hover
// glow meanwhile), and an ayah handed to another page, which that page
// selects once its ayahs are in. `count` is raised by one at every hand-over.
class MushafTrayWalk {
public:
    static MushafTrayWalk& shared();

    Observable<int> count{0};
    Observable<std::optional<MushafHandOver>> selected{std::nullopt};

    const std::optional<MushafHandOver>& pending() const { return m_pending; }
    void handTo(MushafHandOver record) {
        m_pending = record;
        count.set(count.value() + 1);
    }
    // Taken by the page it names, without telling the others.
    std::optional<MushafHandOver> takeFor(int page) {
        if (!m_pending || m_pending->page != page) return std::nullopt;
        return std::exchange(m_pending, std::nullopt);
    }
    void drop() { m_pending.reset(); }

    // A page scrolled its content under an open tray (the phone-landscape
    // page): `scrolls` is raised by one each time, and the page and how far
    // its content moved up since the tray opened are kept beside it.
    Observable<int> scrolls{0};
    int scrolledPage() const { return m_scrolledPage; }
    double scrolledBy() const { return m_scrolledBy; }
    void noteScroll(int page, double by) {
        m_scrolledPage = page;
        m_scrolledBy = by;
        scrolls.set(scrolls.value() + 1);
    }

private:
    std::optional<MushafHandOver> m_pending;
    int m_scrolledPage = 0;
    double m_scrolledBy = 0;
};
