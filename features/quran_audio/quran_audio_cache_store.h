#pragma once

#include "features/quran_audio/recitation.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What is known of a downloaded surah file.
struct LocalSurahAudio {
    qint64 bytes = 0;
    std::optional<QString> md5{};
    std::optional<SurahAudioIdentity> identity{};  // what it was downloaded for

    bool operator==(const LocalSurahAudio&) const = default;
};

// False without a description (no intact file), else the identity's rule.
bool isOutdatedSurahCopy(const SurahAudioIdentity& identity, const std::optional<LocalSurahAudio>& local);

// How the recitation engine asks about files on disk.
class QuranAudioCacheStore {
public:
    virtual ~QuranAudioCacheStore() = default;
    virtual QCoro::Task<std::optional<QString>> getLocalSurahPath(QString reciterId, int surah) = 0;
    virtual QCoro::Task<std::optional<LocalSurahAudio>> describeLocalSurah(QString reciterId, int surah) = 0;
    virtual QCoro::Task<std::optional<QString>> getLocalTimingPath(QString reciterId, int surah) = 0;
    virtual QCoro::Task<std::optional<QString>> getLocalWordTimingPath(QString reciterId, int surah) = 0;
    virtual QCoro::Task<void> saveWordTiming(QString reciterId, int surah, QString text) = 0;
};

// A store without a disk: nothing is ever local.
class NoopQuranAudioCacheStore : public QuranAudioCacheStore {
public:
    QCoro::Task<std::optional<QString>> getLocalSurahPath(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<LocalSurahAudio>> describeLocalSurah(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getLocalTimingPath(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getLocalWordTimingPath(QString, int) override { co_return std::nullopt; }
    QCoro::Task<void> saveWordTiming(QString, int, QString) override { co_return; }
};
