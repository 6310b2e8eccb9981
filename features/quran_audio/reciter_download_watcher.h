#pragma once

#include "features/quran_audio/surah_download_state.h"
#include "platform/base/observable.h"

#include <QMap>

#include <map>
#include <memory>

// Five counts over the per-surah states of the selected recitation; one
// state can count in several.
struct ReciterDownloadStats {
    // A valid copy on the device.
    int onDevice = 0;
    // Downloaded with ready timings and not outdated: plays ayah by ayah.
    int ayahByAyah = 0;
    // Downloading, verifying, or fetching its timings.
    int inProgress = 0;
    // Broken local audio.
    int needsRepair = 0;
    // An intact copy that the catalogue has since replaced.
    int updatesAvailable = 0;

    bool operator==(const ReciterDownloadStats&) const = default;

    static ReciterDownloadStats of(const QMap<int, SurahDownloadState>& states);
};

// Turns the download controller's one map of per-surah states into one
// observable per surah (made when first asked for), the counts, and a
// counter raised at every change of the map, so that a screen rebuilds only
// the rows whose surah changed.
class SurahDownloadWatcher {
public:
    explicit SurahDownloadWatcher(Observable<QMap<int, SurahDownloadState>>& states);
    SurahDownloadWatcher(const SurahDownloadWatcher&) = delete;
    SurahDownloadWatcher& operator=(const SurahDownloadWatcher&) = delete;

    // The surah's observable; its first value is the map's state, or a
    // fresh one.
    Observable<SurahDownloadState>& notifier(int surah);
    SurahDownloadState stateFor(int surah) const;

    // Published only when one of the counts changes.
    Observable<ReciterDownloadStats> stats;
    // Raised by one at every synchronisation.
    Observable<int> revision{0};

    int notifierCount() const { return int(m_notifiers.size()); }

private:
    void sync();

    Observable<QMap<int, SurahDownloadState>>& m_states;
    std::map<int, std::unique_ptr<Observable<SurahDownloadState>>> m_notifiers;
    Subscription m_subscription;
};
