/*
 * Encodes each member to bytes as it is added and joins them only when the text is asked for, so
 * insertion order survives.
 */
#include "data/support/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray encodeJsonValue(const QJsonValue& value) {
    // QJsonDocument encodes only containers: wrap the value in a list and
    // take the brackets off again.
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The brackets are one byte each: `["a"]`, 5 bytes, gives the 3 bytes `"a"`.
    return list.mid(1, list.size() - 2);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value) {
    return addRaw(key, encodeJsonValue(value));
}

OrderedJsonObject& OrderedJsonObject::addRaw(const QString& key, const QByteArray& json) {
    // The key passes through the value encoder too, so quotes inside it come out escaped.
    m_members.append(encodeJsonValue(key) + ':' + json);
    return *this;
}

QByteArray OrderedJsonObject::bytes() const { return '{' + m_members.join(',') + '}'; }

QByteArray orderedJsonArray(const QByteArrayList& elements) { return '[' + elements.join(',') + ']'; }

QByteArray orderedJsonObject(const OrderedJsonFields& fields) {
    OrderedJsonObject o;
    for (const auto& [key, value] : fields) o.add(key, value);
    return o.bytes();
}
