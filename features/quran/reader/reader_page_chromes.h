#pragma once

class MushafPalette;
class MushafReaderScreen;
class PersistentReaderChrome;
class QColor;
class QWidget;

// The quiet page chrome that stands in for the bars: one over a single
// page, one over each half of a spread (the left-hand one only then), or
// one header over the continuous scroll, each placed on its page's paper.
class ReaderPageChromes {
public:
    explicit ReaderPageChromes(MushafReaderScreen& screen) : m_screen(screen) {}

    void build();
    // A chrome with the reader's actions (index, bookmark, prayer times),
    // also the foot under a page scrolled sideways.
    PersistentReaderChrome* make(QWidget* parent);
    PersistentReaderChrome* right() const { return m_right; }
    PersistentReaderChrome* left() const { return m_left; }
    // Under a page scrolled sideways, its printed foot with the plate, lined
    // up with the page's sides.
    PersistentReaderChrome* landscapeFoot(QWidget* parent, int page);

    void place();
    // Shows the chrome (and the left-hand one of a spread) or hides it.
    void show(bool quiet, bool left);
    // The saved pages changed.
    void refresh();
    void setPalette(const MushafPalette& palette, const QColor& ground);

private:
    MushafReaderScreen& m_screen;
    PersistentReaderChrome* m_right = nullptr;
    PersistentReaderChrome* m_left = nullptr;
};
