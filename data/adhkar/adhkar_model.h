#pragma once

#include "platform/sqlite/sqlite_database.h"

#include <QString>

#include <optional>

// The records of the classic adhkar store, each built from one row. A row
// whose required value is missing, or whose value has the wrong kind, is
// refused with AdhkarRowError: no row is read half-right.
class AdhkarRowError : public AppError {
public:
    using AppError::AppError;
};

struct DhikrItem {
    qint64 id = 0;
    qint64 categoryId = 0;
    QString textAr;
    int count = 1;
    QString source;
    QString grade;
    QString reference;
    // The collections database's key for the same text, and "quran" when
    // the text is Quran after its prose head; absent in an older copy.
    std::optional<QString> entryKey;
    QString sourceType;

    static DhikrItem fromMap(const SqlRow& row);
    bool operator==(const DhikrItem&) const = default;
};

struct DhikrCategory {
    qint64 id = 0;
    QString nameAr;
    QString slug;
    QString icon;
    QString section = QStringLiteral("main");
    int itemCount = 0;

    bool isMain() const { return section == QLatin1String("main"); }
    bool isFeaturedDua() const { return section == QLatin1String("dua"); }

    static DhikrCategory fromMap(const SqlRow& row);
    bool operator==(const DhikrCategory&) const = default;
};
