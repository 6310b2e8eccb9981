#pragma once

#include "ui/widgets/sheets/frame_ticker.h"

#include <QString>

#include <functional>
#include <optional>

class Preferences;

// The reader scrolling by itself at one of thirteen steady speeds. Each
// frame moves it by the speed times the time the frame covers; the first
// frame after a start and any frame after a stall longer than 120 ms move
// nothing, so a window brought back from hiding does not leap ahead.
class ReaderAutoScroll {
public:
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 12;
    static constexpr int kDefaultLevel = 8;
    static constexpr double kMaxFrameSeconds = 0.12;
    static constexpr double kEndSlackPx = 0.5;
    static constexpr const char* kLevelKey = "reader_auto_scroll_level";
    // Written by earlier builds: 0 slow, 2 fast, anything else the default.
    static constexpr const char* kOldSpeedKey = "reader_auto_scroll_speed";

    static int clampLevel(int level);
    static double pxPerSecond(int level);
    // The stored level, or one derived from the older key; none when
    // neither is stored.
    static std::optional<int> loadLevel(Preferences& store);

    // What the scroll moves. `pages` is the continuous list; `reflow` the
    // reflowed text (answers false when nothing follows its end). Exactly
    // one of them is used per frame: the reflowed text while `reflowZoom`
    // gives a size.
    struct Surface {
        std::function<std::optional<double>()> offset;
        std::function<double()> maxOffset;
        std::function<void(double)> jumpTo;
        std::function<std::optional<double>()> reflowZoom;
        std::function<bool(double px)> reflowAdvance;
        // Whether frames may move anything now (the layout, a zoom).
        std::function<bool()> canMove;
    };

    // `owner` paces the frames (the reader).
    ReaderAutoScroll(QWidget* owner, Surface surface, std::function<void(bool endReached)> onStopped);

    bool running() const { return m_running; }
    int level() const { return m_level; }
    void setLevel(int level) { m_level = clampLevel(level); }
    // Steps the level and stores it; false when it stayed.
    bool changeLevel(int step, Preferences& store);

    void start();
    // With `endReached` the caller is told even when nothing ran.
    void pause(bool endReached = false);
    // One frame, at `seconds` since the ticker started.
    void onTick(double seconds);
    void advance(double seconds);
    FrameTicker& ticker() { return m_ticker; }

private:
    Surface m_surface;
    std::function<void(bool)> m_onStopped;
    FrameTicker m_ticker;
    bool m_running = false;
    int m_level = kDefaultLevel;
    std::optional<double> m_lastTick;
};
