#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// A JSON number that is a whole number a double holds exactly (within
// 2^53), or none for anything else.
std::optional<qint64> exactJsonInteger(const QJsonValue& value);

// The fields of one JSON record, read by type. A field that is absent or
// null is "none"; a field of another type goes to the record's fault, which
// throws the reader's own error (each format reports its faults its own way,
// so the fault is the reader's, not this class's).
class JsonFields {
public:
    // Given the field's key and what it should have been ("text", "a number"
    // …). It must throw; should it return, std::logic_error is thrown.
    using Fault = std::function<void(const QString& key, const char* expected)>;

    JsonFields(QJsonObject record, Fault fault) : m_record(std::move(record)), m_fault(std::move(fault)) {}

    static bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

    const QJsonObject& record() const { return m_record; }

    std::optional<QString> optionalText(const QString& key) const;
    QString requiredText(const QString& key) const;
    std::optional<double> optionalNumber(const QString& key) const;
    std::optional<bool> optionalBool(const QString& key) const;
    // A whole number within int; 3.5 is not one.
    std::optional<int> optionalInt(const QString& key) const;
    int requiredInt(const QString& key) const;
    // Any number, a fraction cut off towards zero; integers beyond a double's
    // exact range keep every digit.
    std::optional<qint64> optionalInteger(const QString& key) const;
    qint64 requiredInteger(const QString& key) const;
    QJsonArray optionalArray(const QString& key) const;  // none: an empty list
    QJsonObject requiredObject(const QString& key) const;

private:
    [[noreturn]] void fail(const QString& key, const char* expected) const;

    QJsonObject m_record;
    Fault m_fault;
};
