#pragma once

#include "platform/base/observable.h"

#include <QString>

// The reflowed reader's two settings: the size of the reflowed text, which
// is also the switch between the printed page (below ×1.1) and the reflowed
// text, and whether the text follows the recitation. Loaded once, saved on
// every change; a store that cannot be read or written leaves the values as
// they are.
class ReflowPrefs {
public:
    static constexpr const char* kZoomKey = "reader_reflow_zoom";
    static constexpr const char* kFollowKey = "reader_reflow_follow";
    static constexpr double kOnAt = 1.1;
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 3.0;

    static ReflowPrefs& instance();

    Observable<double> zoom{1.0};
    Observable<bool> follow{true};

    void load();
    bool on() const { return zoom.value() >= kOnAt - 1e-9; }
    // Below ×1.1 the page as printed; otherwise the size in tenths.
    void set(double value);
    // One tenth up or down, as the zoom keys step it; below ×1.1 the print.
    void step(int tenths);
    void setFollow(bool value);

    // Tests start from the defaults and an unread store.
    void resetForTesting();

private:
    bool m_loaded = false;
};

namespace ReflowStrings {
// "×1.5", in the reader's digits.
QString size(double value);
}  // namespace ReflowStrings
