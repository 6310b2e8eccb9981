/*
 * Turns groups of similar verses, which name ayahs by one running index, into a JSON object keyed
 * by surah and ayah. hafsAyahCounts takes the length of each surah from the map file, and
 * similarAyahsByPlace adds those lengths up into starting indexes, against which it resolves every
 * index. A place or index out of range ends the work with an exception.
 */
#include "tools/mutashabihat/mutashabihat_builder.h"

#include <QFile>
#include <QJsonArray>

#include <algorithm>
#include <stdexcept>

namespace mutashabihat_builder {

namespace {

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Accepts a single index or an array of them. A missing or non-numeric value becomes -1, which the
// range check in similarAyahsByPlace refuses, so a bad entry stops the run instead of vanishing.
QList<int> indexesOf(const QJsonValue& v) {
    QList<int> out;
    if (v.isArray())
        for (const QJsonValue& a : v.toArray()) out.append(a.toInt(-1));
    else
        out.append(v.toInt(-1));
    return out;
}

}  // namespace

QList<int> hafsAyahCounts(const QString& mapCsvPath) {
    QFile f(mapCsvPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(QStringLiteral("cannot read ") + mapCsvPath);
    QList<int> counts(114, 0);
    f.readLine();  // the header
    while (!f.atEnd()) {
        const QList<QByteArray> cells = f.readLine().trimmed().split(',');
        if (cells.size() < 4) continue;
        for (const QByteArray& place : {cells[2], cells[3]}) {
            const QList<QByteArray> sa = place.split(':');
            const int surah = sa.value(0).toInt();
            if (sa.size() != 2 || surah < 1 || surah > 114)
                fail(QStringLiteral("bad Hafs place ") + QString::fromUtf8(place));
            // Keeping the highest number makes the order of the rows irrelevant; a surah the map
            // does not name keeps the count 0.
            counts[surah - 1] = std::max(counts[surah - 1], sa[1].toInt());
        }
    }
    return counts;
}

QJsonObject similarAyahsByPlace(const QJsonObject& source, const QList<int>& hafsCounts) {
    if (hafsCounts.size() != 114) fail(QStringLiteral("the Hafs counts name %1 surahs").arg(hafsCounts.size()));
    QList<int> firstIndex;  // the absolute index of each surah's first ayah
    int total = 0;
    for (int count : hafsCounts) {
        firstIndex.append(total);
        total += count;
    }
    const auto place = [&](int index) {
        if (index < 0 || index >= total) fail(QStringLiteral("ayah index %1 is outside the Hafs order").arg(index));
        // Finds the first surah starting after the index, and its position from 0 is the wanted
        // surah's number from 1. With counts 7 and 286 the starts are 0, 7 and 293, so index 7
        // gives surah 2 and ayah 7 - 7 + 1 = 1.
        const auto after = std::upper_bound(firstIndex.begin(), firstIndex.end(), index);
        const int surah = int(after - firstIndex.begin());
        return std::pair{surah, index - firstIndex[surah - 1] + 1};
    };

    // The source's parts are numbered; they are read in that order so the
    // result does not depend on the order of the file's keys.
    QList<int> parts;
    for (const QString& k : source.keys()) parts.append(k.toInt());
    std::sort(parts.begin(), parts.end());
    QJsonObject out;
    for (int part : parts) {
        for (const QJsonValue& group : source.value(QString::number(part)).toArray()) {
            // Built once per group, so each ayah of a source run gets the same list.
            QJsonArray similar;
            for (const QJsonValue& m : group[QLatin1String("muts")].toArray())
                for (int index : indexesOf(m[QLatin1String("ayah")])) {
                    const auto [s, a] = place(index);
                    similar.append(QJsonObject{{QStringLiteral("s"), s}, {QStringLiteral("a"), a}});
                }
            for (int index : indexesOf(group[QLatin1String("src")][QLatin1String("ayah")])) {
                const auto [s, a] = place(index);
                const QString key = QStringLiteral("%1:%2").arg(s).arg(a);
                // An ayah can be the source of several groups, so its earlier list is fetched and
                // extended rather than replaced.
                QJsonArray list = out.value(key).toArray();
                for (const QJsonValue& entry : similar)
                    if (!list.contains(entry)) list.append(entry);
                out.insert(key, list);
            }
        }
    }
    return out;
}

}  // namespace mutashabihat_builder
