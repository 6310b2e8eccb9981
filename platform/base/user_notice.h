#pragma once

#include <QString>

#include <functional>

// Problems found below the screens that the user must hear about, each told
// once per run: shipped data that could not be installed, a disk too full
// to save a change. They are reported where they happen; the window, once
// up, shows each in its own words (reports made before then wait for it).
// Used from the main thread.
namespace user_notice {

enum class Kind {
    prayerDataNotInstalled,  // the shipped prayer database could not be copied
    dhikrStoreRebuilt,       // the adhkar store was damaged, set aside and rebuilt
    dhikrProgressReset,      // the adhkar routine progress was damaged and set aside
    diskFull,                // a change could not be saved
};

// Tells the user about `kind` unless it was told already this run.
void report(Kind kind);

// Receives every notice, those waiting first; nullptr stops delivery.
void setPresenter(std::function<void(Kind)> presenter);

// Forgets what was told and what waits (tests).
void resetForTesting();

}  // namespace user_notice
