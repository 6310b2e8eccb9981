#pragma once

#include <cmath>

// Halves rounded away from zero, as the page drawings' coordinates were
// rounded when their indexes and fingerprints were made; written out rather
// than std::llround so a sum landing a hair under .5 rounds as it did there.
inline long long roundHalfAway(double v) {
    return v < 0 ? -static_cast<long long>(std::floor(-v + 0.5)) : static_cast<long long>(std::floor(v + 0.5));
}
