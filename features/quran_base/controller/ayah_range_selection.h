#pragma once

#include "platform/base/observable.h"

#include <optional>

struct AyahRef {
    int surah = 0;
    int ayah = 0;
    bool operator==(const AyahRef&) const = default;
};

// A run of ayahs within one surah.
struct AyahRange {
    int surah = 0;
    int first = 0;
    int last = 0;
    bool operator==(const AyahRange&) const = default;
};

// The ayah range the user is picking, shared by every reader view and the
// range bar: an anchor ayah, then a second ayah of the same surah completes
// the range. `changed` is raised by one at every change.
class AyahRangeSelection {
public:
    std::optional<AyahRef> anchor() const { return m_anchor; }
    std::optional<AyahRange> range() const { return m_range; }
    Observable<int> changed{0};

    void begin(AyahRef ayah);
    // False when nothing was begun or the ayah lies in another surah.
    bool complete(AyahRef ayah);
    void clear();

    bool isArming() const { return m_anchor && !m_range; }
    bool isActive() const { return m_anchor || m_range; }

private:
    void notify() { changed.set(changed.value() + 1); }

    std::optional<AyahRef> m_anchor;
    std::optional<AyahRange> m_range;
};
