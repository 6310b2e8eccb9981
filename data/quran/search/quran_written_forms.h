#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The written forms of the Quran's words, marks included, each with its
// alif-blind key, how often it occurs and in which verses: what the near
// forms of a one-word query are made of. The build stores them beside the
// text, so that a search asked before the near forms are built looks up its
// own key instead of reading every verse.

// One written form of a word.
struct QuranWrittenForm {
    QString key;  // alifBlindKey(form), never empty
    QString form;
    int count = 0;      // occurrences in the whole text
    QList<int> verses;  // indices into the verse list, ascending

    bool operator==(const QuranWrittenForm&) const = default;
};

// Every written form of the verse texts (ayah numbers left out) with a
// non-empty key, in the order first met.
QList<QuranWrittenForm> quranWrittenForms(const QStringList& verseTexts);
// Only those of one key, in the same order; none for an empty key.
QList<QuranWrittenForm> quranWrittenFormsOfKey(const QStringList& verseTexts, const QString& key);

// Marks, tatweel, small letters, Quranic signs and direction marks: what a
// query and a Quran word lose before they are compared.
bool isQuranWordMark(char16_t u);
// A word without marks, tatweel, small letters, annotation signs and
// direction marks.
QString quranWordSkeleton(const QString& word);
// The skeleton without alifs, with one yeh, heh for teh marbuta and a bare
// hamza for the seated ones.
QString alifBlindKey(const QString& word);

namespace quran_written_forms {

// The table the build writes them into, one row a form numbered in the
// order first met, kept by key so that the forms of one key lie together.
// Covered by the stored search text's rules
// (quran_search_text::kRulesVersion): a database of other rules stores
// neither.
inline constexpr const char* kTable = "written_forms";
inline constexpr const char* kCreateTable =
    "CREATE TABLE written_forms (key TEXT NOT NULL, ordinal INTEGER NOT NULL, form TEXT NOT NULL,"
    " count INTEGER NOT NULL, verses BLOB NOT NULL, PRIMARY KEY (key, ordinal)) WITHOUT ROWID";
inline constexpr const char* kInsert = "INSERT INTO written_forms VALUES (?, ?, ?, ?, ?)";
// The forms of one key, in the order first met.
inline constexpr const char* kSelectOfKey =
    "SELECT form, count, verses FROM written_forms WHERE key = ? ORDER BY ordinal";

// A form's verses as stored: 32-bit little-endian indices.
QByteArray encodeVerses(const QList<int>& verses);
// Nothing for bytes that are not a whole number of indices, or not
// ascending indices into a text of `verseCount` verses.
std::optional<QList<int>> decodeVerses(QByteArrayView bytes, qsizetype verseCount);

}  // namespace quran_written_forms
