/*
 * Answers hadith requests by asking its sources in order until one succeeds. Collections and their
 * hadiths go straight to runWithFallback. The hadith of the day first tries two optional hooks, a
 * Ramadan entry and then a curated list, and turns to the sources only if neither gives one.
 */
#include "data/hadith/hadith_repository.h"

#include "core/services/stored_preference_keys.h"

#include "data/hadith/hadith_json_data_source.h"
#include "data/hadith/hadith_sqlite_data_source.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/error_text.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

namespace {

// Lets an empty source text become an absent reference, not a blank one.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// An exception_ptr can be examined only by throwing it again. It must not be null, which holds for
// the pointer taken inside the catch block below.
bool isNotInstalled(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AssetMissingError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

HadithRepository::HadithRepository(std::vector<std::shared_ptr<HadithDataSource>> sources, DailyHooks hooks,
                                   Preferences* preferences)
    : m_sources(std::move(sources)), m_hooks(std::move(hooks)), m_preferences(preferences) {}

std::vector<std::shared_ptr<HadithDataSource>> HadithRepository::buildSources() {
    // The order matters: the database is asked only when the JSON source throws.
    return {std::make_shared<HadithJsonDataSource>(QString::fromLatin1(HadithJsonDataSource::kIndexAsset)),
            std::make_shared<HadithSqliteDataSource>()};
}

template <typename T>
QCoro::Task<T> HadithRepository::runWithFallback(std::function<QCoro::Task<T>(HadithDataSource&)> operation) {
    // The sources are held here too, so a caller still waiting keeps them
    // alive whatever happens to the repository meanwhile.
    const auto sources = m_sources;
    std::exception_ptr last;
    // Stays true only while every failure is a missing asset; one failure of another kind clears
    // it for good. It is also true when there are no sources at all.
    bool nothingInstalled = true;
    for (const auto& source : sources) {
        // For the hadith of the day T is itself an optional. A source that answers with nothing
        // has still succeeded, so the outer optional is set and the next source is not asked.
        std::optional<T> result;
        try {
            result = co_await operation(*source);
        } catch (...) {
            last = std::current_exception();
            nothingInstalled = nothingInstalled && isNotInstalled(last);
            continue;
        }
        co_return std::move(*result);
    }
    throw HadithSourcesFailedError(last ? errorText(last) : QStringLiteral("no source"), nothingInstalled);
}

QCoro::Task<QList<HadithCollection>> HadithRepository::getCollections() {
    return runWithFallback<QList<HadithCollection>>([](HadithDataSource& s) { return s.getCollections(); });
}

QCoro::Task<QList<HadithModel>> HadithRepository::getHadithsByCollection(qint64 collectionId) {
    return runWithFallback<QList<HadithModel>>(
        [collectionId](HadithDataSource& s) { return s.getHadithsByCollection(collectionId); });
}

// The correction is optional input: an absent value or any failure to read it counts as 0, so
// preferences cannot stop the hadith of the day.
int HadithRepository::hijriCorrection() const {
    try {
        Preferences& prefs = m_preferences ? *m_preferences : Preferences::instance();
        return static_cast<int>(prefs::readIntInRange(prefs, QStringLiteral("hijri_correction"),
                                                      -stored_preference_keys::kHijriCorrectionLimit,
                                                      stored_preference_keys::kHijriCorrectionLimit)
                                    .value_or(0));
    } catch (...) {
        return 0;
    }
}

HadithModel HadithRepository::ramadanHadith(const RamadanDay& entry) {
    HadithModel h;
    // Day 5 gives -100005. Curated ids run down from -1, so the two groups stay apart while the
    // curated list has at most 100000 items.
    h.id = -100000 - entry.day;
    h.collectionId = 0;
    h.number = entry.day;
    h.textAr = entry.text;
    h.reference = nonEmpty(entry.source);
    return h;
}

std::optional<HadithModel> HadithRepository::curatedHadithOfDay(qint64 dayIndex) const {
    if (!m_hooks.curated) return std::nullopt;
    const auto items = m_hooks.curated();
    if (!items || items->isEmpty()) return std::nullopt;
    // The list repeats once it runs out, also for negative days: with 3 items, day -1 takes index
    // 2 and so gets id -3 and number 3.
    const qint64 index = wrappedIndex(dayIndex, items->size());
    HadithModel h;
    h.id = -(index + 1);
    h.number = index + 1;
    h.textAr = items->at(index).first;
    h.reference = nonEmpty(items->at(index).second);
    return h;
}

// Only source reads have a fallback; an exception from a hook goes to the caller.
QCoro::Task<std::optional<HadithModel>> HadithRepository::getHadithOfDay(qint64 dayIndex) {
    const int correction = hijriCorrection();
    if (m_hooks.ramadan) {
        // The copy lives in the coroutine frame, so the callable outlasts the wait for its task.
        const auto ramadan = m_hooks.ramadan;
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        const std::optional<RamadanDay> entry = co_await ramadan(dayIndex, correction);
        if (entry) co_return ramadanHadith(*entry);
    }
    if (auto curated = curatedHadithOfDay(dayIndex)) co_return curated;
    // The task is made apart from the await, so the frame does not hold the
    // operation's closure.
    QCoro::Task<std::optional<HadithModel>> fallback = runWithFallback<std::optional<HadithModel>>(
        [dayIndex](HadithDataSource& s) { return s.getHadithOfDay(dayIndex); });
    co_return co_await std::move(fallback);
}
