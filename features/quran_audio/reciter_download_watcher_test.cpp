#include "features/quran_audio/reciter_download_watcher.h"

#include <gtest/gtest.h>

namespace {

SurahDownloadState downloaded(int surah) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    s.status = SurahDownloadStatus::downloaded;
    s.health = SurahCacheHealth::valid;
    s.timingStatus = TimingDownloadStatus::ready;
    return s;
}

// Progress of one surah reaches that surah's listeners only; the counts are
// published when a count changes; the revision moves at every change.
TEST(SurahDownloadWatcherTest, OneSurahsChangeReachesOnlyItsOwnListeners) {
    Observable<QMap<int, SurahDownloadState>> states;
    states.set({{1, downloaded(1)}});
    SurahDownloadWatcher watcher(states);
    EXPECT_EQ(watcher.revision.value(), 1);
    EXPECT_EQ(watcher.stats.value().onDevice, 1);
    EXPECT_EQ(watcher.notifierCount(), 0);

    // Made on first request, from the map or fresh.
    EXPECT_EQ(watcher.notifier(1).value(), downloaded(1));
    EXPECT_EQ(watcher.notifier(2).value(), SurahDownloadState::fresh(2));
    EXPECT_EQ(watcher.notifierCount(), 2);

    int toldOne = 0, toldTwo = 0, toldStats = 0;
    auto a = watcher.notifier(1).subscribe([&](const SurahDownloadState&) { ++toldOne; });
    auto b = watcher.notifier(2).subscribe([&](const SurahDownloadState&) { ++toldTwo; });
    auto c = watcher.stats.subscribe([&](const ReciterDownloadStats&) { ++toldStats; });

    SurahDownloadState going = SurahDownloadState::fresh(2);
    going.status = SurahDownloadStatus::downloading;
    going.progress = 0.2;
    states.update([&](auto& m) { m.insert(2, going); });
    EXPECT_EQ(toldOne, 0);
    EXPECT_EQ(toldTwo, 1);
    EXPECT_EQ(toldStats, 1);
    EXPECT_EQ(watcher.stats.value().inProgress, 1);
    EXPECT_EQ(watcher.revision.value(), 2);

    // More progress changes the row but no count.
    going.progress = 0.6;
    states.update([&](auto& m) { m.insert(2, going); });
    EXPECT_EQ(toldTwo, 2);
    EXPECT_EQ(toldStats, 1);
    EXPECT_EQ(watcher.notifier(2).value().progress, 0.6);
    EXPECT_EQ(watcher.revision.value(), 3);

    // A surah that leaves the map reads as not downloaded again.
    states.set({});
    EXPECT_EQ(watcher.notifier(1).value(), SurahDownloadState::fresh(1));
    EXPECT_EQ(watcher.stats.value(), ReciterDownloadStats{});
    EXPECT_EQ(toldOne, 1);
}

TEST(SurahDownloadWatcherTest, AListenerMayAskForANewSurahWhileItIsTold) {
    Observable<QMap<int, SurahDownloadState>> states;
    SurahDownloadWatcher watcher(states);
    auto first = watcher.notifier(1).subscribe([&](const SurahDownloadState&) { watcher.notifier(50); });
    states.set({{1, downloaded(1)}, {50, downloaded(50)}});
    EXPECT_EQ(watcher.notifier(50).value(), downloaded(50));
    // A watcher that is gone no longer listens.
    {
        SurahDownloadWatcher other(states);
        EXPECT_EQ(states.listenerCount(), 2);
    }
    EXPECT_EQ(states.listenerCount(), 1);
}

}  // namespace
