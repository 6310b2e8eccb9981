#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringDecoder>

#include <cmath>
#include <optional>

// How catalogue readers take a member as text: missing and null are empty,
// numbers and booleans are written out, arrays and objects count as empty.
inline QString jsonTextOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// The trimmed text, none when empty.
inline std::optional<QString> jsonOptionalText(const QJsonValue& value) {
    const QString text = jsonTextOf(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Bytes as strict UTF-8 text, none when any sequence is malformed.
inline std::optional<QString> strictUtf8Text(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}
