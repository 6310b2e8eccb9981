#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Units of the canonical search text that are not plain letters: places
// where everyday spelling may write one of several letters, so the query
// classes accept each of them for more than one typed letter.
namespace quran_units {
inline constexpr char16_t kWawSeatedAlif = 0xE001;      // alif class, waw class
inline constexpr char16_t kMaqsuraSeatedAlif = 0xE002;  // alif class
inline constexpr char16_t kOpenHamza = 0xE003;          // alif class, hamza class
inline constexpr char16_t kAlifAfterHamza = 0xE004;     // alif class, yeh class
inline constexpr char16_t kHamzaAbove = 0x0654;
inline constexpr char16_t kShortAlif = 0x0670;
inline constexpr char16_t kSmallWaw = 0x06E5;
inline constexpr char16_t kSmallYeh = 0x06E6;
inline constexpr char16_t kSmallNoon = 0x06E8;
}  // namespace quran_units

// A verse text turned into its canonical search text: mostly plain letters
// in everyday spelling, one unit per code unit of `canonical`, each
// remembering the span [start, end) of the source it stands for, so that a
// match in the canonical text can be highlighted in the verse as printed.
// Pure computation: any input gives a (possibly empty) result.
struct QuranSearchText {
    QString source;     // exactly as passed in, trailing ayah number included
    QString canonical;  // the unit codes in order
    std::optional<QList<int>> starts;
    std::optional<QList<int>> ends;

    static QuranSearchText of(const QString& text);
    static QString canonicalOf(const QString& text);

    // The source span of the canonical range [start, end), end > start,
    // widened over the marks, small letters and tatweel that trail its last
    // letter. Throws StateError when the offsets are absent.
    std::pair<int, int> textRange(int start, int end) const;
};

namespace quran_search_text {

// The canonical text of every verse, written beside it by the build into
// the shipped database, so that the first search reads it instead of
// building it: the column of the verses table, and a table of one row
// naming the rules it was built by. The same rules cover the written forms
// of the words stored beside it (quran_written_forms). Their number moves
// with every change that alters a canonical text, a written form or its
// key; a database that stores another number (or none) is searched by
// building both as the program's rules make them.
//
// 2: the written forms stored too.
inline constexpr int kRulesVersion = 2;
inline constexpr const char* kStoredColumn = "search_text";
inline constexpr const char* kRulesTable = "search_text_rules";

// The verse text without its trailing run of white space and digits (the
// printed ayah number); what remains is a prefix of the text.
QStringView withoutTrailingAyahNumber(QStringView text);

// A combining mark in the sense of the clusters: it joins the base before it.
bool isClusterMark(char16_t u);

}  // namespace quran_search_text
