#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A text for a JSON record, or null where there is none.
inline QJsonValue textOrNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }
