#pragma once

#include <QCoroTask>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

class AssetBundle;

// The hadith of one day of Ramadan.
struct RamadanHadithEntry {
    int day = 0;  // the Hijri day of the date asked for
    QString source;
    QString text;
};

// One hadith for each day of Ramadan, from "assets/data/ramadan_hadith.json".
// The table is read on the first lookup that falls in Ramadan and then kept
// for the whole run.
class RamadanHadith {
public:
    static constexpr const char* kAssetName = "assets/data/ramadan_hadith.json";

    // The Ramadan hadith of the day `dayIndex` (a daily content day index)
    // moved by the Hijri correction, or nothing outside Ramadan. A day the
    // table lacks gets its last day's entry. A table that cannot be read
    // gives nothing and one "[RamadanHadith] " line. `bundle` defaults to
    // the application's bundle.
    static QCoro::Task<std::optional<RamadanHadithEntry>> forDayIndex(int dayIndex, int correction,
                                                                      AssetBundle* bundle = nullptr);

    // Forgets the table kept in memory (tests).
    static void clearCache();

    using Table = QMap<int, QPair<QString, QString>>;  // day -> (source, text)
    static Table parseTable(const QString& json);

private:
    static QCoro::Task<Table> load(AssetBundle* bundle);
};
