#pragma once

#include <QString>

#include <optional>

enum class SurahDownloadStatus { notDownloaded, queued, downloading, verifying, downloaded, paused, failed };
enum class TimingDownloadStatus { notNeeded, missing, downloading, ready, failed };
// What lies on disk for a surah, as the cache store inspects it, plus
// `downloading` while a transfer runs.
enum class SurahCacheHealth { missing, partial, valid, corrupt, downloading };

// The download state of one surah of the selected recitation. Immutable in
// use: every change is published as a new value.
struct SurahDownloadState {
    int surah = 0;
    SurahDownloadStatus status = SurahDownloadStatus::notDownloaded;
    TimingDownloadStatus timingStatus = TimingDownloadStatus::missing;
    SurahCacheHealth health = SurahCacheHealth::missing;
    double progress = 0;
    qint64 receivedBytes = 0;
    std::optional<qint64> totalBytes;
    std::optional<QString> localPath;
    std::optional<QString> timingPath;
    std::optional<QString> message;
    // An intact copy of a recording the catalogue has since replaced: it
    // stays playable as a whole surah until the new one is in.
    bool outdatedCopy = false;

    bool operator==(const SurahDownloadState&) const = default;

    static SurahDownloadState fresh(int surah) {
        SurahDownloadState s;
        s.surah = surah;
        return s;
    }

    bool transferring() const {
        return status == SurahDownloadStatus::downloading || status == SurahDownloadStatus::verifying;
    }
    bool canPlaySurah() const {
        if (transferring() || timingStatus == TimingDownloadStatus::downloading) return outdatedCopy;
        return true;
    }
    bool canPlayAyah() const {
        return status == SurahDownloadStatus::downloaded && timingStatus == TimingDownloadStatus::ready &&
               !outdatedCopy;
    }
    bool hasBrokenLocalAudio() const {
        return (health == SurahCacheHealth::partial && status != SurahDownloadStatus::paused) ||
               health == SurahCacheHealth::corrupt;
    }
    bool isPending() const {
        return status == SurahDownloadStatus::queued || transferring() ||
               timingStatus == TimingDownloadStatus::downloading;
    }
};
