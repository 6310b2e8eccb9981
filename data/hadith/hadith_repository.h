#pragma once

#include "data/hadith/hadith_data_source.h"
#include "platform/base/errors.h"

#include <QPair>

#include <functional>
#include <memory>
#include <vector>

class Preferences;

// Every source failed. `nothingInstalled` tells that each of them failed
// only because its content is not installed, so screens can say so rather
// than report a fault.
class HadithSourcesFailedError : public StateError {
public:
    HadithSourcesFailedError(const QString& lastError, bool nothingInstalled)
        : StateError(QStringLiteral("Hadith data sources failed: ") + lastError), m_nothingInstalled(nothingInstalled) {
    }
    bool nothingInstalled() const { return m_nothingInstalled; }

private:
    bool m_nothingInstalled;
};

// The one entry to hadith data: asks its sources in order until one answers,
// and picks the hadith of the day (Ramadan, then curated, then from the
// collections).
class HadithRepository {
public:
    struct RamadanDay {
        int day = 0;  // Hijri day of the month
        QString source;
        QString text;
    };
    // What the day's other content offers; the home dashboard fills these.
    struct DailyHooks {
        // The Ramadan hadith of a day index moved by a correction in days,
        // or nothing outside Ramadan.
        std::function<QCoro::Task<std::optional<RamadanDay>>(qint64 dayIndex, int correction)> ramadan;
        // The curated hadiths (text, source) of the daily content, or nothing
        // while that content is not loaded.
        std::function<std::optional<QList<QPair<QString, QString>>>()> curated;
    };

    // `preferences` (the process's store when null) holds the Hijri
    // correction.
    HadithRepository(std::vector<std::shared_ptr<HadithDataSource>> sources, DailyHooks hooks = {},
                     Preferences* preferences = nullptr);

    // A JSON source over the shipped index, then the database: new objects
    // with empty caches at every call.
    static std::vector<std::shared_ptr<HadithDataSource>> buildSources();

    QCoro::Task<QList<HadithCollection>> getCollections();
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64 collectionId);
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64 dayIndex);

    std::optional<HadithModel> curatedHadithOfDay(qint64 dayIndex) const;
    int hijriCorrection() const;

    static HadithModel ramadanHadith(const RamadanDay& entry);

private:
    template <typename T>
    QCoro::Task<T> runWithFallback(std::function<QCoro::Task<T>(HadithDataSource&)> operation);

    std::vector<std::shared_ptr<HadithDataSource>> m_sources;
    DailyHooks m_hooks;
    Preferences* m_preferences;
};
