#pragma once

#include "platform/base/errors.h"
#include "platform/sqlite/sqlite_database.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// A row whose required column is missing or of the wrong type.
class HadithTypeError : public AppError {
public:
    using AppError::AppError;
};

// One hadith. Ids: a JSON hadith has its own "id", or collection id × 100000
// + number; a database hadith has its row id; the hadiths of the day have
// negative ids (see HadithRepository).
struct HadithModel {
    qint64 id = 0;
    qint64 collectionId = 0;
    qint64 number = 0;
    std::optional<QString> chapterAr;
    std::optional<QString> titleAr;
    QString textAr;  // never none: "" when a record has no text
    std::optional<QString> narratorAr;
    std::optional<QString> gradeAr;
    std::optional<QString> reference;

    // A row of the "hadiths" table; throws HadithTypeError.
    static HadithModel fromMap(const SqlRow& row);
    bool operator==(const HadithModel&) const = default;
};

Q_DECLARE_METATYPE(HadithModel)

// One book of hadiths. The count is the data's own, never recounted; the
// English name of the data is read and dropped.
struct HadithCollection {
    qint64 id = 0;
    QString nameAr;
    qint64 hadithCount = 0;
    QString slug;

    // A row of the "collections" table; throws HadithTypeError.
    static HadithCollection fromMap(const SqlRow& row);
    static QString defaultSlug(qint64 id) { return QStringLiteral("collection_") + QString::number(id); }
    bool operator==(const HadithCollection&) const = default;
};

// Orders by collection, then number (the order of favourites and of all
// hadiths together).
void sortByCollectionAndNumber(QList<HadithModel>& hadiths);
void sortByNumber(QList<HadithModel>& hadiths);
