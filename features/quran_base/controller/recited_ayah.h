#pragma once

// The ayah a recitation is sounding, numbered as the mushaf numbers it, and
// whether it sounds now (paused and buffering keep it, not playing).
struct RecitedAyah {
    int surah = 0;
    int ayah = 0;
    bool playing = false;
    bool operator==(const RecitedAyah&) const = default;
};
