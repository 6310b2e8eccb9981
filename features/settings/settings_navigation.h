#pragma once

#include <QString>

#include <functional>

class QWidget;

// How a settings screen opens another page: the named route, from the page
// that asks (the application's navigator is found from it).
using SettingsPushNamed = std::function<void(QWidget* from, const QString& route)>;
