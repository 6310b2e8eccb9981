#pragma once

#include <QString>

#include <functional>

// Problems found below the screens that the user must hear about, each told
// once per run: shipped data that could not be installed, a disk too full
// to save a change, a damaged store rebuilt. They are reported where they
// happen; the window, once up, shows each in its own words (reports made
// before then wait for it). Used from the main thread.
namespace user_notice {

enum class Kind {
    prayerDataNotInstalled,  // the shipped prayer database could not be copied
    prayerDataUnreadable,    // the prayer database on disk could not be read now (full disk, read error)
    storeRebuilt,            // a store of the user's was damaged: set aside, rebuilt, what could be read kept
    storeRecopied,           // a copy of shipped data was damaged and was copied again
    diskFull,                // a change could not be written; it is kept in memory for the run
    writeRefused,            // as diskFull, for a profile folder that refuses writes (read-only, no permission)
};

// The stores a notice names.
enum class Store {
    none,
    quranNotes,      // the user's notes on ayahs
    readingStats,    // pages read per day
    khatmaPlans,     // reading plans and their days
    adhkar,          // classic adhkar: tasbih, counts, bookmarks
    adhkarProgress,  // the adhkar collections' counts, routines and the user's collections
    quranText,       // the copy of the Quran text
    prayerTimes,     // the copy of the prayer-time tables
    hadith,          // the copy of the hadith collections
    adhkarContent,   // the copy of the adhkar collections
    studyMaterial,   // the copies of the study material
};

struct Notice {
    Kind kind = Kind::diskFull;
    Store store = Store::none;
    // storeRebuilt: the records carried over from the damaged file.
    qint64 kept = 0;
    bool operator==(const Notice&) const = default;
};

// Tells the user about `kind` unless it was told already this run.
void report(Kind kind);
// Tells the user that `store` was damaged and rebuilt with `kept` records
// read from it; once per store and run.
void reportStoreRebuilt(Store store, qint64 kept);
// Tells the user that a change to `store` was not written for `kind`
// (diskFull or writeRefused) and is kept; once per store and cause and run.
void reportWriteKept(Kind kind, Store store);
// Tells the user that the copy `store` was damaged and copied again; once
// per store and run.
void reportStoreRecopied(Store store);

// Receives every notice, those waiting first; nullptr stops delivery.
void setPresenter(std::function<void(const Notice&)> presenter);

// Forgets what was told and what waits (tests).
void resetForTesting();

}  // namespace user_notice
