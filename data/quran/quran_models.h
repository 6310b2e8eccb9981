#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Rows of the Quran text database. Conversions check the storage class of
// every column they read: a value of another type fails the conversion
// (SqliteError), and with it the whole query that read the row.

// The printed form of a surah name: surah 42's name is printed with a final
// alef maksura where the data spells yeh.
QString surahNameAsPrinted(int num, const QString& name);

struct SurahModel {
    int num = 0;
    QString nameAr;
    QString nameEn;
    int ayahCount = 0;
    QString revelationType;  // "M" for Makki; a missing type counts as Makki

    bool isMakki() const { return revelationType == QLatin1String("M"); }
    QString revelationLabel() const;

    static SurahModel fromMap(const SqlRow& row);
};

struct VerseModel {
    int surahNum = 0;
    int ayahNum = 0;
    QString textAr;  // ends with the print's ayah number
    // The page of the ayah in the installed print; absent when the row was
    // read without that column (the list of all verses).
    std::optional<int> kfgqpcPage;

    static VerseModel fromMap(const SqlRow& row);
    bool operator==(const VerseModel&) const = default;
};

using VerseList = std::shared_ptr<const QList<VerseModel>>;

struct JuzStartRow {
    int num = 0;
    int surahNum = 0;
    int ayahNum = 0;
    bool operator==(const JuzStartRow&) const = default;
};

namespace quran_rows {

// Column readers that insist on the storage class.
int requiredInt(const SqlRow& row, const QString& column);
std::optional<int> optionalInt(const SqlRow& row, const QString& column);
QString requiredText(const SqlRow& row, const QString& column);
std::optional<QString> optionalText(const SqlRow& row, const QString& column);

}  // namespace quran_rows
