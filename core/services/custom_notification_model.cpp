/*
 * Converts a custom reminder to a one-line JSON text and back. Writing joins the fields by hand in
 * a fixed order, with Qt escaping each value; reading parses the whole text and then checks each
 * field's type. Absent and null fields take defaults, keys it does not know are ignored, and a
 * wrong type throws StateError, so the caller gets a complete record or none.
 */
#include "core/services/custom_notification_model.h"

#include "platform/base/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString textField(const QJsonObject& object, const QString& name, const QString& fallback) {
    const QJsonValue value = object.value(name);
    // A missing key and a null value both take the default.
    if (value.isUndefined() || value.isNull()) return fallback;
    // Other types are not converted: an id of 7 fails instead of becoming "7".
    if (!value.isString()) throw StateError(QStringLiteral("custom reminder: \"%1\" is not a text").arg(name));
    return value.toString();
}

}  // namespace

QString CustomNotificationModel::toJson() const {
    // Qt's JSON objects sort their keys; the stored form keeps the record's
    // own order, so the object is written by hand with Qt escaping each value.
    const auto value = [](const QJsonValue& v) {
        // A QJsonDocument takes an array or object at its top, not a bare text, so the value goes
        // into a one-element array and the two brackets are cut off: ["a\"b"] leaves "a\"b" with
        // its quotes and escape.
        const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QJsonArray days;
    for (int day : daysOfWeek) days.append(day);
    return QStringLiteral("{\"id\":") + value(id) + QStringLiteral(",\"title\":") + value(title) +
           QStringLiteral(",\"body\":") + value(body) + QStringLiteral(",\"time\":") + value(time) +
           QStringLiteral(",\"daysOfWeek\":") + QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact)) +
           QLatin1Char('}');
}

CustomNotificationModel CustomNotificationModel::fromJson(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An array such as ["a"] parses without an error, hence the second test.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw StateError(QStringLiteral("custom reminder: not a JSON object"));
    const QJsonObject object = document.object();

    CustomNotificationModel model;
    model.id = textField(object, QStringLiteral("id"), {});
    model.title = textField(object, QStringLiteral("title"), {});
    model.body = textField(object, QStringLiteral("body"), {});
    model.time = textField(object, QStringLiteral("time"), QStringLiteral("08:00"));
    const QJsonValue days = object.value(QStringLiteral("daysOfWeek"));
    if (!days.isUndefined() && !days.isNull()) {
        if (!days.isArray()) throw StateError(QStringLiteral("custom reminder: \"daysOfWeek\" is not a list"));
        for (const QJsonValue& day : days.toArray()) {
            const double number = day.toDouble(-1e9);
            // JSON has one number type, so 3.0 counts as day 3 while 1.5 fails. A day that is not
            // a number fails at isDouble, whatever the fallback above gave.
            if (!day.isDouble() || number != static_cast<int>(number))
                throw StateError(QStringLiteral("custom reminder: a day is not an integer"));
            model.daysOfWeek.append(static_cast<int>(number));
        }
    }
    return model;
}
