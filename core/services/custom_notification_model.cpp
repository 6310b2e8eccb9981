#include "core/services/custom_notification_model.h"

#include "platform/base/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString textField(const QJsonObject& object, const QString& name, const QString& fallback) {
    const QJsonValue value = object.value(name);
    if (value.isUndefined()) return fallback;
    if (!value.isString())
        throw StateError(QStringLiteral("custom reminder: \"%1\" is not a text").arg(name));
    return value.toString();
}

}  // namespace

QString CustomNotificationModel::toJson() const {
    QJsonArray days;
    for (int day : daysOfWeek) days.append(day);
    const QJsonObject object{{QStringLiteral("id"), id},
                             {QStringLiteral("title"), title},
                             {QStringLiteral("body"), body},
                             {QStringLiteral("time"), time},
                             {QStringLiteral("daysOfWeek"), days}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

CustomNotificationModel CustomNotificationModel::fromJson(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw StateError(QStringLiteral("custom reminder: not a JSON object"));
    const QJsonObject object = document.object();

    CustomNotificationModel model;
    model.id = textField(object, QStringLiteral("id"), {});
    model.title = textField(object, QStringLiteral("title"), {});
    model.body = textField(object, QStringLiteral("body"), {});
    model.time = textField(object, QStringLiteral("time"), QStringLiteral("08:00"));
    const QJsonValue days = object.value(QStringLiteral("daysOfWeek"));
    if (!days.isUndefined()) {
        if (!days.isArray())
            throw StateError(QStringLiteral("custom reminder: \"daysOfWeek\" is not a list"));
        for (const QJsonValue& day : days.toArray()) {
            const double number = day.toDouble(-1e9);
            if (!day.isDouble() || number != static_cast<int>(number))
                throw StateError(QStringLiteral("custom reminder: a day is not an integer"));
            model.daysOfWeek.append(static_cast<int>(number));
        }
    }
    return model;
}
