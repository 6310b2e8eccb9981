/*
 * Turns the JSON text of a daily content pool into typed items and decides whether one pool may
 * take another's place. parseDailyContent wraps parseDailyContentQuietly and adds a debug line;
 * the quiet form decodes the text, checks the root and hands each array element to fromJson, and
 * one rejected element rejects the pool. Parsing accepts a pool that lacks a required collection;
 * canReplaceDailyContent is what tests for those, so a caller that replaces a pool needs both
 * steps.
 */
#include "features/home/daily_content/daily_content_item.h"

#include "platform/base/json_fields.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <climits>
#include <cmath>

namespace {

// JSON does not tell 7 from 7.0; a whole number within range counts as an
// integer, anything with a fraction does not.
bool hasNonBlank(const QString& text) {
    for (QChar c : text) {
        if (!c.isSpace()) return true;
    }
    return false;
}

}  // namespace

std::optional<DailyContentItem> DailyContentItem::fromJson(const QJsonObject& map) {
    const QJsonValue id = map.value(QStringLiteral("id"));
    const QJsonValue text = map.value(QStringLiteral("text"));
    if (!id.isString() || id.toString().isEmpty()) return std::nullopt;
    if (!text.isString() || !hasNonBlank(text.toString())) return std::nullopt;

    DailyContentItem item;
    item.id = id.toString();
    item.text = text.toString();
    // The remaining fields are lenient: a source, surah or ayah of the wrong type is dropped and
    // the item still counts.
    const QJsonValue source = map.value(QStringLiteral("source"));
    item.source = source.isString() ? source.toString() : QString();
    const QJsonValue surah = map.value(QStringLiteral("surah"));
    if (surah.isString()) item.surah = surah.toString();
    const auto ayah = exactJsonInteger(map.value(QStringLiteral("ayah")));
    // The range check comes before the cast, which could not hold a larger value: an ayah of
    // 2147483648 is left empty.
    if (ayah && *ayah >= INT_MIN && *ayah <= INT_MAX) item.ayah = static_cast<int>(*ayah);
    return item;
}

const QStringList& requiredDailyContentCollections() {
    static const QStringList names = {
        QStringLiteral("dua"),          QStringLiteral("verse"),      QStringLiteral("hadith"),
        QStringLiteral("reminder"),     QStringLiteral("duviz_body"), QStringLiteral("morning_body"),
        QStringLiteral("evening_body"),
    };
    return names;
}

bool canReplaceDailyContent(const DailyContentSet& set, qint64 currentVersion) {
    // An equal version is refused too, so with version 7 active another 7 changes nothing and 8
    // goes on to the collection check.
    if (set.version <= currentVersion) return false;
    for (const QString& name : requiredDailyContentCollections()) {
        if (!set.has(name)) return false;
    }
    return true;
}

std::optional<DailyContentSet> parseDailyContent(const QString& text, const QString& label) {
    QString decodeError;
    auto set = parseDailyContentQuietly(text, &decodeError);
    if (!decodeError.isEmpty())
        qDebug().noquote() << QStringLiteral("daily content: ") + label + QStringLiteral(" pool ignored — ") +
                                  decodeError;
    return set;
}

std::optional<DailyContentSet> parseDailyContentQuietly(const QString& text, QString* decodeError) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        // The string is written on this path alone, so a caller that tells a decode failure from a
        // broken rule must pass it in empty; null is allowed.
        if (decodeError)
            *decodeError = error.errorString() + QStringLiteral(" at offset ") + QString::number(error.offset);
        return std::nullopt;
    }
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();

    const auto version = exactJsonInteger(root.value(QStringLiteral("version")));
    const QJsonValue collections = root.value(QStringLiteral("collections"));
    if (!version || !collections.isObject()) return std::nullopt;

    DailyContentSet set;
    set.version = *version;
    const QJsonObject named = collections.toObject();
    for (auto it = named.begin(); it != named.end(); ++it) {
        if (!it.value().isArray()) return std::nullopt;
        QList<DailyContentItem> items;
        for (const QJsonValue& element : it.value().toArray()) {
            if (!element.isObject()) return std::nullopt;
            auto item = DailyContentItem::fromJson(element.toObject());
            if (!item) return std::nullopt;
            items.append(std::move(*item));
        }
        // Refusing an empty array keeps the map and has() in agreement: a name that is present has
        // an item to show.
        if (items.isEmpty()) return std::nullopt;
        set.collections.insert(it.key(), std::move(items));
    }
    return set;
}
