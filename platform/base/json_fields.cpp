/*
 * Reads the fields of one JSON record by key and type. The optional readers turn a missing or null
 * value into none, or an empty list, before they check the type; a mismatch goes to fail(), which
 * throws. Whole numbers follow three rules: exactJsonInteger() stays within 2^53, wholeInt()
 * within int, and optionalInteger() cuts a fraction off.
 */
#include "platform/base/json_fields.h"

#include <QVariant>

#include <cmath>
#include <limits>
#include <stdexcept>

std::optional<qint64> exactJsonInteger(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // The bound is inclusive and keeps the cast within qint64: 9007199254740992 passes, twice that
    // does not, although it is whole.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return static_cast<qint64>(d);
}

void JsonFields::fail(const QString& key, const char* expected) const {
    // An empty fault is skipped. The throw below keeps the noreturn promise, on which the readers
    // rely when they use the value straight after fail().
    if (m_fault) m_fault(key, expected);
    throw std::logic_error("a JSON record's fault returned for the field " + key.toStdString());
}

std::optional<QString> JsonFields::optionalText(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (absent(v)) return std::nullopt;
    if (!v.isString()) fail(key, "text");
    return v.toString();
}

QString JsonFields::requiredText(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (!v.isString()) fail(key, "text");
    return v.toString();
}

std::optional<double> JsonFields::optionalNumber(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (absent(v)) return std::nullopt;
    if (!v.isDouble()) fail(key, "a number");
    return v.toDouble();
}

std::optional<bool> JsonFields::optionalBool(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (absent(v)) return std::nullopt;
    if (!v.isBool()) fail(key, "true or false");
    return v.toBool();
}

namespace {

std::optional<int> wholeInt(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // Tested before the cast, since converting a double outside int's range is undefined. 3.5
    // differs from its floor 3; 1e12 is whole but above 2147483647.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

std::optional<int> JsonFields::optionalInt(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (absent(v)) return std::nullopt;
    const std::optional<int> n = wholeInt(v);
    if (!n) fail(key, "an integer");
    return n;
}

int JsonFields::requiredInt(const QString& key) const {
    const std::optional<int> n = wholeInt(m_record.value(key));
    if (!n) fail(key, "an integer");
    return *n;
}

std::optional<qint64> JsonFields::optionalInteger(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (absent(v)) return std::nullopt;
    if (!v.isDouble()) fail(key, "a number");
    const QVariant raw = v.toVariant();
    // A number stored as an integer is taken as such, for a double would round 9007199254740993 to
    // 9007199254740992; 2.5 is stored as a double and gives 2.
    return raw.typeId() == QMetaType::LongLong ? raw.toLongLong() : static_cast<qint64>(v.toDouble());
}

qint64 JsonFields::requiredInteger(const QString& key) const {
    // A wrong type has already failed inside, so none here means missing or null.
    const std::optional<qint64> n = optionalInteger(key);
    if (!n) fail(key, "a number");
    return *n;
}

QJsonArray JsonFields::optionalArray(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (absent(v)) return {};
    if (!v.isArray()) fail(key, "a list");
    return v.toArray();
}

QJsonObject JsonFields::requiredObject(const QString& key) const {
    const QJsonValue v = m_record.value(key);
    if (!v.isObject()) fail(key, "an object");
    return v.toObject();
}
