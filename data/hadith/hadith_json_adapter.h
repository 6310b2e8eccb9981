#pragma once

#include "data/hadith/hadith_model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

// Reads hadiths and collections from JSON of many shapes, tolerating
// missing, null and mistyped fields. Keys are compared exactly.
namespace HadithJsonAdapter {

// The value of the first of `keys` that the object holds, a present null
// included (a null stops the search); nothing when it holds none of them.
std::optional<QJsonValue> pick(const QJsonObject& object, const QStringList& keys);
// Nothing and null stay nothing; anything else becomes its text, trimmed;
// an empty result is nothing.
std::optional<QString> asString(const std::optional<QJsonValue>& value);
// Nothing and null stay nothing; an integer as it is; another number cut
// toward zero; anything else as trimmed text of an optional sign and
// decimal digits, else nothing.
std::optional<qint64> asInt(const std::optional<QJsonValue>& value);

HadithModel hadithFromJson(const QJsonObject& object, qint64 collectionId, qint64 fallbackNumber,
                           const std::optional<QString>& chapterLabel);
HadithCollection collectionFromJson(const QJsonObject& object);

// The label an object gives the hadiths under its section keys.
std::optional<QString> chapterLabelFromMap(const QJsonObject& object);
// An object with a text key and a number key, compared in lower case.
bool looksLikeHadithMap(const QJsonObject& object);

// Every hadith-like object of the tree in walk order, each with the
// chapter label it inherits, built into a hadith of the collection (its
// 1-based walk position as fallback number), sorted by number.
QList<HadithModel> hadithsFromTree(const QJsonValue& root, qint64 collectionId);

// A collection file's text: decodes it (the root must be an object) and
// walks it. Throws ContentFormatError for text that is not such JSON.
QList<HadithModel> parseCollectionFile(const QString& json, qint64 collectionId, const QString& what);

}  // namespace HadithJsonAdapter
