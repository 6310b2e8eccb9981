#pragma once

#include <QString>

#include <functional>

class QWidget;

// The face of a library page whose content could not be loaded: a back
// button (when the navigator can go back), what failed, the error's text
// and a retry.
QWidget* libraryErrorFace(const QString& title, const QString& detail, std::function<void()> retry, QWidget* context);
