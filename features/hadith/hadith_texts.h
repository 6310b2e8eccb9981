#pragma once

#include "data/hadith/hadith_model.h"

#include <QList>
#include <QString>

#include <optional>

class Preferences;

// The texts and groupings the hadith screens derive from the records.
namespace hadith_texts {

// Title and chapter when not blank, the text, then a blank line and the
// narrator, and the reference: each line ended, the whole trimmed. The
// grade is not shared.
QString shareText(const HadithModel& hadith);
// The subject of a share: the title, else "حديث <number>".
QString shareSubject(const HadithModel& hadith);

// The trimmed value, or nothing when it is blank or equals (trimmed) one of
// the other candidates.
std::optional<QString> distinctLabel(const std::optional<QString>& value, const QList<std::optional<QString>>& others);

// Where a hadith stands in the open list: "<number> / <count>" over the
// hadiths of its collection, or "حديث <number>" when none is open.
QString positionLabel(const HadithModel& hadith, const QList<HadithModel>& open);

// Every field a search looks in, lower-cased, with U+0000 between them so
// that no match spans two fields.
QString searchBlob(const HadithModel& hadith);
bool matchesBookQuery(const QString& text, const QString& query);
// The [start, length) ranges of every case-blind occurrence of the trimmed
// query, left to right without overlaps.
QList<QPair<int, int>> highlightRanges(const QString& text, const QString& query);

struct Section {
    QString title;
    int rowIndex = 0;
    qint64 firstNumber = 0;
    qint64 lastNumber = 0;
    int count = 0;
    // "<first> - <last> | <count> حديث", or "حديث <first>".
    QString rangeLabel() const;
};

struct Row {
    std::optional<HadithModel> hadith;  // a hadith row, else a section row
    int section = -1;                   // a section row: its index in sections
};

struct Rows {
    QList<Row> rows;
    QList<Section> sections;
};

// Section rows before each run of hadiths sharing a chapter (or a title
// that reads as one); without any, one index entry per hadith.
Rows rowsWithChapterHeaders(const QList<HadithModel>& shown, const std::optional<QString>& collectionName);

// The reader's own display settings.
struct ReadingSettings {
    double fontScale = 1.0;
    double lineHeightScale = 1.0;
    bool showMetadata = true;

    static constexpr double kFontMin = 0.86, kFontMax = 1.28;
    static constexpr double kLineMin = 0.88, kLineMax = 1.14;
    static constexpr double kStep = 0.06;

    static ReadingSettings load(Preferences& store);
    void save(Preferences& store) const;
    ReadingSettings stepFont(int direction) const;
    ReadingSettings stepLineHeight(int direction) const;
    // "106%" and so on.
    QString fontLabel() const;
    // "مضغوط", "عادي" or "مريح".
    QString lineHeightLabel() const;
    bool operator==(const ReadingSettings&) const = default;
};

}  // namespace hadith_texts
