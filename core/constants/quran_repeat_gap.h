#pragma once

#include <algorithm>

// The pause between repeats of an ayah or passage: a fixed number of
// seconds, or the special gap as long as the recitation itself. Stored as
// a code: -1 for the special gap, otherwise the seconds.
struct QuranRepeatGap {
    int seconds = 0;
    bool fromRecitation = false;

    static QuranRepeatGap fromCode(int code) {
        if (code < 0) return {0, true};
        return {std::min(code, 60), false};
    }
    int code() const { return fromRecitation ? -1 : seconds; }
    // The pause after a recitation of `duration` seconds.
    double after(double duration) const { return fromRecitation ? duration : seconds; }

    bool operator==(const QuranRepeatGap&) const = default;
};
