#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A word table that is not one, or whose header, page table or a page block
// runs past its end.
class MushafWordFormatError : public AppError {
public:
    using AppError::AppError;
};

// One word of the print: surah, ayah in the print's numbering, position of
// the word in its ayah.
struct MushafWordKey {
    int surah = 0;
    int ayah = 0;
    int word = 0;

    bool operator==(const MushafWordKey&) const = default;
    // "surah:ayah:word"
    QString toString() const;
};

// A contour that two neighbouring words share, cut between them along a
// polyline in page units.
struct MushafWordCut {
    int contour = 0;
    int first = 0;  // index in the page's words
    int second = 0;
    std::vector<QPointF> points;
};

struct MushafWord {
    MushafWordKey key;
    std::vector<int> contours;         // ascending
    std::vector<int> starredContours;  // ascending
    std::vector<int> cuts;             // into the page's cuts, file order
};

// The words of one page drawing. Owner values, one per contour: 0 no word,
// 0xFFFF left to the ink builder, else the word's number from 1 in the low
// 15 bits with the top bit marking a starred (unspoken) part.
struct MushafPageWords {
    static constexpr quint16 kNoWord = 0;
    static constexpr quint16 kUncovered = 0xFFFF;

    int page = 0;
    int contourCount = 0;
    quint32 fingerprint = 0;
    std::vector<MushafWord> words;
    std::vector<MushafWordCut> cuts;
    std::vector<quint16> owners;
};

using MushafPageWordsRef = std::shared_ptr<const MushafPageWords>;

// The word table, read in place: only the header and the page table are
// decoded up front; a page's block is decoded when it is first asked for and
// kept. Little-endian throughout; every read is checked against the bytes.
class MushafWordAsset {
public:
    // Throws MushafWordFormatError.
    static std::shared_ptr<MushafWordAsset> parse(QByteArray bytes);

    int format() const { return m_format; }
    quint32 version() const { return m_version; }
    quint32 artwork() const { return m_artwork; }
    // In the order of the page table, each page once.
    QList<int> pages() const { return m_pages; }
    bool hasPage(int page) const { return m_entries.contains(page); }

    // Null when the table has no such page; MushafWordFormatError when its
    // block is damaged (records past the end, a word it does not have).
    MushafPageWordsRef page(int page) const;

    // (surah, ayah) → position of the ayah's starred word, over every page;
    // worked out once.
    const std::map<std::pair<int, int>, int>& starredWords() const;
    // The position as recitation word timings count it: they skip the
    // starred word, so a word after it counts one less.
    int spokenIndexForTiming(int surah, int ayah, int word) const;

private:
    struct Entry {
        qint64 offset = 0;
        qint64 length = 0;
    };

    MushafPageWordsRef parsePage(int page, const Entry& entry) const;

    QByteArray m_bytes;
    int m_format = 0;
    quint32 m_version = 0;
    quint32 m_artwork = 0;
    qint64 m_dataStart = 0;
    QList<int> m_pages;
    QHash<int, Entry> m_entries;
    mutable QHash<int, MushafPageWordsRef> m_cache;
    mutable std::optional<std::map<std::pair<int, int>, int>> m_starred;
};

// What the loading worker hands back: the table's identity and its bytes,
// already decompressed and checked.
struct MushafWordChoice {
    quint32 artwork = 0;
    quint32 version = 0;
    QByteArray bytes;
};

// Brotli-decompresses and parses the shipped table, so a bad table fails
// where this runs (a worker). Throws the decoder's or the parser's error.
MushafWordChoice chooseMushafWords(const QByteArray& compressed);
