#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// The shell's first page: the home screen with the date, Hijri calendar and
// moon cards and the monthly and date sheets put in.
QWidget* buildHomePage(QWidget* parent, std::function<void(const QString&, const QVariantMap&)> pushNamed);
