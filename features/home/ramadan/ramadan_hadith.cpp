/*
 * Finds the hadith for a daily content day by turning its index into a Gregorian date, that into a
 * Hijri date, and the Hijri day into a row of a JSON table. The table is parsed strictly and kept
 * in one cache for the whole process. Parsing reports trouble by throwing; forDayIndex catches it,
 * logs one line and answers with nothing.
 */
#include "features/home/ramadan/ramadan_hadith.h"

#include "core/content/content_loader.h"
#include "platform/base/errors.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "platform/hijri/hijri_calendar.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <exception>

namespace {

constexpr int kRamadan = 9;

// An empty optional means that no table has been read yet. Being a static, it is shared by all
// callers, whichever bundle they pass.
std::optional<RamadanHadith::Table>& cachedTable() {
    static std::optional<RamadanHadith::Table> table;
    return table;
}

class RamadanTableError : public StateError {
public:
    using StateError::StateError;
};

}  // namespace

void RamadanHadith::clearCache() { cachedTable().reset(); }

// One bad entry rejects the whole table, so a caller never gets part of it.
RamadanHadith::Table RamadanHadith::parseTable(const QString& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw RamadanTableError(QStringLiteral("the table is not JSON: ") + error.errorString());
    if (!doc.isObject() || !doc.object().value(QStringLiteral("days")).isArray())
        throw RamadanTableError(QStringLiteral("the table has no \"days\" array"));

    Table table;
    for (const QJsonValue& value : doc.object().value(QStringLiteral("days")).toArray()) {
        if (!value.isObject()) throw RamadanTableError(QStringLiteral("an entry is not an object"));
        const QJsonObject entry = value.toObject();
        const QJsonValue day = entry.value(QStringLiteral("day"));
        const QJsonValue text = entry.value(QStringLiteral("text"));
        const QJsonValue source = entry.value(QStringLiteral("source"));
        // JSON has only one number type, so whole numbers are checked by hand: 5.0 passes, 5.5
        // does not. A value that is no number becomes -1 here and is refused as well.
        const double d = day.toDouble(-1);
        if (!day.isDouble() || std::trunc(d) != d || d < 1 || d > 30)
            throw RamadanTableError(QStringLiteral("an entry's \"day\" is not a day of the month"));
        if (!text.isString()) throw RamadanTableError(QStringLiteral("an entry's \"text\" is not a text"));
        // The source may be missing or null, and is then stored as an empty string.
        if (!source.isUndefined() && !source.isNull() && !source.isString())
            throw RamadanTableError(QStringLiteral("an entry's \"source\" is not a text"));
        // Inserting replaces an earlier entry for the same day, so the later one wins.
        table.insert(static_cast<int>(d), {source.toString(), text.toString()});
    }
    return table;
}

QCoro::Task<RamadanHadith::Table> RamadanHadith::load(AssetBundle* bundle) {
    if (cachedTable()) {
        // co_return moves from an lvalue it is given; hand it a copy.
        Table kept = *cachedTable();
        co_return kept;
    }
    const QString json = co_await loadContentString(QString::fromLatin1(kAssetName), bundle);
    // Parsing comes before the cache is set: if it throws, nothing is kept and the next lookup
    // reads the asset again.
    Table table = parseTable(json);
    cachedTable() = table;
    co_return table;
}

QCoro::Task<std::optional<RamadanHadithEntry>> RamadanHadith::forDayIndex(int dayIndex, int correction,
                                                                          AssetBundle* bundle) {
    // Index 1885 with correction 1 gives the same date as index 1886 with none. The sum is made in
    // 64 bits, so it cannot overflow an int.
    const QDate date = dailyContentEpochDate().addDays(qint64(dayIndex) + correction);
    const HijriDate hijri = HijriCalendar::fromGregorian(date);
    // Leaving before load means that days outside Ramadan never touch the asset.
    if (hijri.month != kRamadan) co_return std::nullopt;

    try {
        const Table table = co_await load(bundle);
        // Needed before last() below, which must not be called on an empty map.
        if (table.isEmpty()) throw RamadanTableError(QStringLiteral("the table has no days"));
        // A month longer than the table repeats its last day.
        const auto entry = table.contains(hijri.day) ? table.value(hijri.day) : table.last();
        co_return RamadanHadithEntry{hijri.day, entry.first, entry.second};
    } catch (const std::exception& e) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        qDebug().noquote() << QStringLiteral("[RamadanHadith] ") + (app ? app->message() : QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}
