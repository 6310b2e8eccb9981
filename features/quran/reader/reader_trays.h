#pragma once

#include <optional>

class AyahTrayHost;
class MushafReaderScreen;
struct MushafAyahTap;

// The ayah tray over the pages: a click on an ayah opens it in the bars'
// place, a click while it is up steps it to the ayah clicked, a click off
// the ayahs shows or hides the bars; the recitation steps it, hands its
// card on to the ayah recited or closes it.
class ReaderTrays {
public:
    explicit ReaderTrays(MushafReaderScreen& screen) : m_screen(screen) {}

    void build();
    // The tray's hooks into the recitation, once the recitation stands.
    void wireRecitation();
    AyahTrayHost* host() const { return m_host; }
    // A tray is up and not on its way out.
    bool open() const;
    std::optional<int> openPage() const;
    void handTo(int surah, int ayah, int page);
    void click(const MushafAyahTap& tap);

private:
    MushafReaderScreen& m_screen;
    AyahTrayHost* m_host = nullptr;
};
