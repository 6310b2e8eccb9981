#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The similar-verses list the reader ships, keyed "surah:ayah" in Hafs
// numbering, written from the source list kept in assets/sources/mutashabihat.
namespace mutashabihat_builder {

// The number of Hafs ayahs of each surah (index 0 is surah 1), read from the
// Qalun-to-Hafs map as the highest Hafs ayah it names in each surah.
QList<int> hafsAyahCounts(const QString& mapCsvPath);

// The source groups each name a source ayah (or a run of them) and the
// ayahs similar to it by their absolute index in the Hafs order, counted
// from 0 at al-Fatiha's first ayah. The result maps each source ayah's
// "surah:ayah" to its similar ayahs as {"s", "a"} objects, each once, in the
// order the source names them.
QJsonObject similarAyahsByPlace(const QJsonObject& source, const QList<int>& hafsCounts);

}  // namespace mutashabihat_builder
