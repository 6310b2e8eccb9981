#pragma once

#include "core/content/content_loader.h"
#include "platform/base/error_text.h"

#include <QDebug>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

// Strict readers for the study JSON files: an element of another type than
// the file's format states is a ContentFormatError naming what was read, so a
// damaged file fails the call instead of answering a wrong value.
namespace study_json {

inline bool isInteger(const QJsonValue& v) {
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15;
}

inline qint64 intOf(const QJsonValue& v, const char* what) {
    if (!isInteger(v)) throw ContentFormatError(QStringLiteral("%1 is not an integer").arg(QLatin1String(what)));
    return static_cast<qint64>(v.toDouble());
}

inline QString textOf(const QJsonValue& v, const char* what) {
    if (!v.isString()) throw ContentFormatError(QStringLiteral("%1 is not a text").arg(QLatin1String(what)));
    return v.toString();
}

inline QJsonArray arrayOf(const QJsonValue& v, const char* what) {
    if (!v.isArray()) throw ContentFormatError(QStringLiteral("%1 is not an array").arg(QLatin1String(what)));
    return v.toArray();
}

inline QJsonObject objectOf(const QJsonValue& v, const char* what) {
    if (!v.isObject()) throw ContentFormatError(QStringLiteral("%1 is not an object").arg(QLatin1String(what)));
    return v.toObject();
}

// Element `i` of an array; a short array is a format error too.
inline QJsonValue at(const QJsonArray& a, qsizetype i, const char* what) {
    if (i < 0 || i >= a.size())
        throw ContentFormatError(QStringLiteral("%1 has no element %2").arg(QLatin1String(what)).arg(i));
    return a.at(i);
}

// An array that may be missing: undefined and null give an empty one.
inline QJsonArray optionalArray(const QJsonValue& v, const char* what) {
    if (v.isUndefined() || v.isNull()) return {};
    return arrayOf(v, what);
}

// One line that says which study file is missing or damaged, so a user who
// sees an empty card can tell "not installed" from "broken".
inline void reportUnreadable(const QString& path, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AssetMissingError&) {
        qDebug().noquote() << QStringLiteral("[StudyContent] %1 is not installed").arg(path);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[StudyContent] %1 could not be read: %2").arg(path, errorText(error));
    }
}

}  // namespace study_json
