#pragma once

#include <QString>

#include <optional>

// Whether a first start has the room it needs on disk. A first start copies
// the shipped databases and writes the first settings before its window can
// show anything; on a disk too full for them it would stop halfway with
// nothing said. A program that has started before keeps running on a full
// disk (its changes stay in memory) and is never held up here.
namespace first_start_room {

// A first start writes about 1.6 MB; the margin covers the stores growing
// over the first minutes.
inline constexpr qint64 kNeededBytes = 8 * 1024 * 1024;

// Why this first start cannot go on, in Arabic then English, for the user;
// none when it can, or when this is not a first start. `available`
// replaces the free space of the disk (tests).
std::optional<QString> problem(std::optional<qint64> available = std::nullopt);

}  // namespace first_start_room
