#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One text of the daily content pool.
struct DailyContentItem {
    QString text;    // as stored, untrimmed; never blank
    QString source;  // attribution, "" when none
    std::optional<QString> surah;
    std::optional<int> ayah;
    QString id;  // never empty

    // Nothing when the map breaks an item rule: "id" must be a non-empty
    // text and "text" a text with a non-blank character.
    static std::optional<DailyContentItem> fromJson(const QJsonObject& map);
};

// One parsed pool. Every collection it holds has at least one item.
struct DailyContentSet {
    qint64 version = 0;
    QMap<QString, QList<DailyContentItem>> collections;

    bool has(const QString& name) const { return !collections.value(name).isEmpty(); }
};

// The collections a pool must carry before it can replace another.
const QStringList& requiredDailyContentCollections();

// Whether `set` may replace a pool of `currentVersion`: newer, and holding
// every required collection.
bool canReplaceDailyContent(const DailyContentSet& set, qint64 currentVersion);

// Parses a pool; a single fault anywhere rejects it whole. Text that does not
// decode as JSON prints "daily content: <label> pool ignored — <error>";
// structural rejections print nothing.
std::optional<DailyContentSet> parseDailyContent(const QString& text, const QString& label);
// The same without printing: a text that is not JSON sets `decodeError`.
std::optional<DailyContentSet> parseDailyContentQuietly(const QString& text, QString* decodeError);
