#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

// How the ayahs of the shipped Quran text (Qalun numbering) line up with the
// Hafs numbering of the English translation and of other content keyed by
// Hafs numbers. The build's Quran data tool writes the table from a
// word-by-word alignment of the two texts, so it agrees with the text the
// program shows; the fixed range tables of ayah_number_maps.h stay for
// files stored under the older numbering.
//
// One ayah of either numbering may cover several of the other, so every
// answer is a list in ascending order. An ayah the table does not know
// answers the empty list.
class AyahAlignment {
public:
    static constexpr const char* kAssetName = "assets/data/quran_hafs_alignment.json";

    AyahAlignment() = default;

    // {"qalunToHafs": [surah 1: [ayah 1: [hafs, ...], ...], ...]}: surahs in
    // order from 1, each a non-empty list of non-empty lists of ascending
    // Hafs ayah numbers. Throws ContentFormatError on any other shape.
    static AyahAlignment parse(const QJsonValue& json);

    QList<int> hafsAyahsForQalun(int surah, int ayah) const;
    // As hafsAyahsForQalun, without the basmala of surah 1 (Hafs 1:1) when
    // more remains: it carries no words of the Qalun text.
    QList<int> hafsWordAyahsForQalun(int surah, int ayah) const;
    QList<int> qalunAyahsForHafs(int surah, int ayah) const;

    int qalunAyahCount(int surah) const;
    int hafsAyahCount(int surah) const;
    bool isEmpty() const { return m_toHafs.isEmpty(); }

private:
    using Table = QList<QList<QList<int>>>;  // surah - 1 -> ayah - 1 -> other numbering
    static QList<int> lookUp(const Table& table, int surah, int ayah);

    Table m_toHafs;
    Table m_toQalun;
};

// The shipped text's own alignment, read once for each asset folder (any
// thread may ask); empty when the folder has none or it cannot be read.
std::shared_ptr<const AyahAlignment> shippedAyahAlignment();
