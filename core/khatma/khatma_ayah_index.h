#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One ayah of the mushaf: surah 1..114, ayah 1 or more. Written "s:a".
struct KhatmaAyah {
    int surah = 0;
    int ayah = 0;

    // None for a missing text, one without ":" or starting with it, a part
    // that is not a decimal integer, a surah outside 1..114 or an ayah below 1.
    static std::optional<KhatmaAyah> parse(const QString& text);
    static std::optional<KhatmaAyah> parse(const std::optional<QString>& text);

    QString toString() const;
    int compareTo(const KhatmaAyah& other) const;
    bool operator==(const KhatmaAyah&) const = default;
    auto operator<=>(const KhatmaAyah& other) const { return compareTo(other) <=> 0; }
};

inline size_t qHash(const KhatmaAyah& a, size_t seed = 0) { return ::qHash(a.surah * 1000 + a.ayah, seed); }

// A run of ayah indices, both ends included.
struct KhatmaIndexRange {
    int first = 0;
    int last = 0;
    bool operator==(const KhatmaIndexRange&) const = default;
};

// The mushaf in reading order: each ayah with the page it begins on and its
// reading weight, and the ayahs on which thumns begin. Immutable.
class KhatmaAyahIndex {
public:
    // Throws std::invalid_argument "one weight per ayah" or "one page per
    // ayah" when a list has another length. Thumn starts that are not in the
    // index, or not after the last one kept, are skipped.
    KhatmaAyahIndex(QList<KhatmaAyah> ayahs, QList<int> pages, const QList<KhatmaAyah>& thumnStartAyahs,
                    QList<int> weights);

    // The Arabic letters of the text (hamza to yeh with the tatweel, alef
    // wasla, farsi yeh, yeh barree) counted in UTF-16 units; 1 when none.
    static int letterWeight(const QString& text);

    int size() const { return static_cast<int>(m_ayahs.size()); }
    const KhatmaAyah& operator[](int i) const { return m_ayahs.at(i); }
    const QList<KhatmaAyah>& ayahs() const { return m_ayahs; }
    const QList<int>& pages() const { return m_pages; }
    const QList<int>& weights() const { return m_weights; }
    const QList<int>& thumnStarts() const { return m_thumnStarts; }

    std::optional<int> indexOf(const KhatmaAyah& ayah) const;
    // Ayah 1 of the surah and the end of the unbroken run of that surah.
    std::optional<KhatmaIndexRange> surahRange(int surah) const;
    int ayahCount(int surah) const;
    // Divisions of `size` thumns (1 thumn, 2 rub, 8 hizb, 16 juz).
    int divisionCount(int size) const;
    // The n-th division of that size, counting from 1.
    std::optional<KhatmaIndexRange> divisionRange(int size, int n) const;

private:
    QList<KhatmaAyah> m_ayahs;
    QList<int> m_pages;
    QList<int> m_weights;
    QHash<KhatmaAyah, int> m_positions;
    QList<int> m_thumnStarts;
};

// The wards of a plan: the first ayah of each, and the last ayah of the scope.
class KhatmaWards {
public:
    // Throws std::invalid_argument "a khatma has at least one ward" for no
    // starts. The order is the caller's to keep.
    KhatmaWards(QList<KhatmaAyah> starts, KhatmaAyah end);

    // None for a missing or empty starts text, an item that does not parse
    // or is not after the one before, or an end that does not parse or lies
    // before the last start.
    static std::optional<KhatmaWards> decode(const std::optional<QString>& startsText,
                                             const std::optional<QString>& endText);

    const QList<KhatmaAyah>& starts() const { return m_starts; }
    const KhatmaAyah& end() const { return m_end; }
    int count() const { return static_cast<int>(m_starts.size()); }
    QString encodeStarts() const;
    // The ayah indices ward i covers; none when an ayah is not in the index.
    std::optional<KhatmaIndexRange> rangeIn(const KhatmaAyahIndex& index, int i) const;

private:
    QList<KhatmaAyah> m_starts;
    KhatmaAyah m_end;
};

// Which wards are done, one bit per ward, least significant bit first.
class KhatmaDoneSet {
public:
    explicit KhatmaDoneSet(int n = 0);

    // An empty set for a missing or empty text and for text that is not
    // base64url; else the first ceil(n/8) bytes with the bits past n cleared.
    static KhatmaDoneSet decode(const std::optional<QString>& text, int n);

    int size() const { return m_n; }
    bool operator[](int i) const;
    // Indices outside the set are ignored.
    void mark(int i, bool done = true);
    std::optional<int> firstUndone() const;
    int count() const;
    bool isComplete() const { return count() == m_n; }
    // The bytes in base64url with "=" padding; empty for no wards.
    QString encode() const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    int m_n;
    QByteArray m_bytes;
};
