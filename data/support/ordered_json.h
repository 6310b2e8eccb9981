#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// Compact JSON text whose object keys stay in the order they were added
// (QJsonObject sorts them), for records whose key order is fixed.
class OrderedJsonObject {
public:
    OrderedJsonObject& add(const QString& key, const QJsonValue& value);
    // `json` is already encoded JSON text (an object or a list).
    OrderedJsonObject& addRaw(const QString& key, const QByteArray& json);
    QByteArray bytes() const;

private:
    QByteArrayList m_members;
};

QByteArray orderedJsonArray(const QByteArrayList& elements);
QByteArray encodeJsonValue(const QJsonValue& value);

// Fields of an object in the order they are written.
using OrderedJsonFields = QList<QPair<QString, QJsonValue>>;
QByteArray orderedJsonObject(const OrderedJsonFields& fields);
