/*
 * Splits one map of surah states into an observable per surah, so that a listener hears only of
 * its own surah. The constructor subscribes to the map, and each change runs sync(), which sets
 * the surah observables first, then the counts, then the revision, so a revision listener already
 * reads current values. The map is held by reference and must outlive the watcher.
 */
#include "features/quran_audio/reciter_download_watcher.h"

ReciterDownloadStats ReciterDownloadStats::of(const QMap<int, SurahDownloadState>& states) {
    ReciterDownloadStats stats;
    for (const SurahDownloadState& s : states) {
        if (s.health == SurahCacheHealth::valid) ++stats.onDevice;
        if (s.canPlayAyah()) ++stats.ayahByAyah;
        if (s.transferring() || s.timingStatus == TimingDownloadStatus::downloading) ++stats.inProgress;
        if (s.hasBrokenLocalAudio()) ++stats.needsRepair;
        if (s.outdatedCopy) ++stats.updatesAvailable;
    }
    return stats;
}

SurahDownloadWatcher::SurahDownloadWatcher(Observable<QMap<int, SurahDownloadState>>& states) : m_states(states) {
    m_subscription = m_states.subscribe([this](const QMap<int, SurahDownloadState>&) { sync(); });
    // Subscribing does not report the present value, so the first pass is run by hand.
    sync();
}

SurahDownloadState SurahDownloadWatcher::stateFor(int surah) const {
    const auto& map = m_states.value();
    const auto it = map.constFind(surah);
    return it != map.constEnd() ? *it : SurahDownloadState::fresh(surah);
}

Observable<SurahDownloadState>& SurahDownloadWatcher::notifier(int surah) {
    // Entries are never erased and sit behind a unique_ptr, so the returned reference stays good
    // for the watcher's life.
    auto& slot = m_notifiers[surah];
    if (!slot) slot = std::make_unique<Observable<SurahDownloadState>>(stateFor(surah));
    return *slot;
}

void SurahDownloadWatcher::sync() {
    // A listener may ask for a new surah while it is told; take the list first.
    std::vector<std::pair<int, Observable<SurahDownloadState>*>> existing;
    existing.reserve(m_notifiers.size());
    for (auto& [surah, notifier] : m_notifiers) existing.emplace_back(surah, notifier.get());
    for (auto& [surah, notifier] : existing) notifier->set(stateFor(surah));
    stats.set(ReciterDownloadStats::of(m_states.value()));
    revision.set(revision.value() + 1);
}
