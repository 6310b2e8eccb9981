#pragma once

#include "features/quran/reader/reader_auto_scroll.h"

#include <QTimer>

class MushafReaderScreen;
class QWidget;
class ReaderAutoScrollRow;

// The reader's steady scroll and what shows it: the row of controls in the
// bottom bar (start, slower, faster), the glyph a double tap flashes in the
// middle, and the pulse along the edge while it runs. A paged window that
// offers it (a phone held sideways) first becomes the continuous list, and
// the scroll starts once the list stands.
class ReaderAutoScrollControls {
public:
    explicit ReaderAutoScrollControls(MushafReaderScreen& screen);

    // The glyph, the pulse and the row, over the screen's pages.
    void build();
    ReaderAutoScroll& engine() { return m_autoScroll; }
    ReaderAutoScrollRow* row() const { return m_row; }
    bool glyphVisible() const { return m_glyphVisible; }

    bool available() const;
    void toggle();
    void handleDoubleTap();
    void changeLevel(int step);
    // Shows the row, the pulse and the glyph as the scroll stands.
    void place();
    void raiseGlyph();
    // A layout switch: to the paged layouts stops the scroll; once a
    // continuous list asked for by toggle() stands, it starts.
    void leaveContinuous();
    void continuousStands(bool continuous);
    void stop();

private:
    void startNow();
    void stopped(bool endReached);
    void flashGlyph(bool showsPlay);

    MushafReaderScreen& m_screen;
    ReaderAutoScroll m_autoScroll;
    bool m_afterSwitch = false;
    ReaderAutoScrollRow* m_row = nullptr;
    QWidget* m_glyph = nullptr;
    QWidget* m_pulse = nullptr;
    bool m_glyphVisible = false;
    bool m_glyphShowsPlay = false;
    QTimer m_glyphTimer;
};
