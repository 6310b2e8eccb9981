#pragma once

#include "features/quran/reader/page_division_cue.h"

#include <QLabel>

#include <optional>

class MushafChrome;

// The cue of the settled page under the top bar: what starts there (a
// division, a prostration), its labels joined, or nothing.
class ReaderCueLabel : public QLabel {
public:
    explicit ReaderCueLabel(QWidget* parent);

    // True when a cue shows.
    bool showCue(const std::optional<PageCue>& cue);
    void setChrome(const MushafChrome& chrome);
};
