#pragma once

class Engine;
class QWidget;

// The instants of start-up that the start-time bench reads: with the
// environment variable SABELUNE_START_MARKS set, the first frame of the root
// and the moment home shows its sections are written to the error stream as
// "[start-mark] NAME EPOCH_MS", wall-clock milliseconds that the bench sets
// against the instant it launched the program. Unset, nothing is watched.
namespace StartMarks {
bool enabled();
// Writes the mark NAME now, when marks are on.
void note(const char* name);
void watch(Engine& engine, QWidget* root);
}  // namespace StartMarks
