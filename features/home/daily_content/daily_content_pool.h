#pragma once

#include "features/home/daily_content/daily_content_item.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AssetBundle;

enum class DailyContentOrigin { none, core, override };

// One verse of the day.
struct VerseData {
    QString surah;  // "" when the item has none
    int ayah = 0;   // 0 when the item has none
    QString text;
    QString key;  // the pool's id: "quran-094-005" names surah 94, ayah 5
};

// The daily content pool: the shipped asset, or the stored copy of a newer,
// complete pool fetched from the content server. It is loaded once per run
// and never changes afterwards.
class DailyContentPool {
public:
    static constexpr const char* kAssetName = "assets/data/daily_content.json";

    static DailyContentPool& instance();

    // `bundle` defaults to the application's bundle.
    explicit DailyContentPool(AssetBundle* bundle = nullptr);

    // The first call starts the load; every later call returns the same
    // future whatever its argument, also when that load failed.
    QFuture<void> load(std::optional<QString> overrideFile = std::nullopt);

    qint64 version() const { return m_active.version; }
    DailyContentOrigin origin() const { return m_origin; }
    const DailyContentSet& active() const { return m_active; }

    // The active set's collection of that name; empty when there is none.
    QList<DailyContentItem> collection(const QString& name) const;
    QStringList texts(const QString& name) const;

    QStringList duas() const { return texts(QStringLiteral("dua")); }
    QList<DailyContentItem> duaItems() const { return collection(QStringLiteral("dua")); }
    QList<DailyContentItem> homeReminderItems() const { return collection(QStringLiteral("reminder")); }
    QList<VerseData> verses() const;

private:
    QCoro::Task<void> loadOnce(std::optional<QString> overrideFile);

    AssetBundle* m_bundle;
    DailyContentSet m_active;
    DailyContentOrigin m_origin = DailyContentOrigin::none;
    std::optional<QFuture<void>> m_load;
};

// Accessors over the pool's instance; each builds its result anew.
QStringList kDuas();
QList<DailyContentItem> kDuaItems();
QList<DailyContentItem> kHomeReminderItems();
QList<VerseData> kVerses();

// 2020-01-01, the day with index 0.
QDate dailyContentEpochDate();

// The number of local calendar days from 2020-01-01 to the local date of
// `now` (the clock's current time when none is given); never negative. It
// changes at local midnight whatever the daylight-saving shifts.
int dailyContentIndex(std::optional<QDateTime> now = std::nullopt);
int dailyContentIndexForDate(const QDate& localDate);

// The item of the day: (day index + salt) modulo the list's length.
template <typename T>
std::optional<T> dailyPick(const QList<T>& items, int salt = 0) {
    if (items.isEmpty()) return std::nullopt;
    const qint64 n = items.size();
    qint64 at = (static_cast<qint64>(dailyContentIndex()) + salt) % n;
    if (at < 0) at += n;
    return items.at(at);
}

template <typename T>
std::optional<T> dailyItem(const QList<T>& items) {
    return dailyPick(items, 0);
}

// The index within kDuas() of the dua of the given local day. Throws
// StateError when the pool holds no dua.
int dailyDuaIndexFor(const QDate& date);
