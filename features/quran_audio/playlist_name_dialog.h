#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// Asks for a playlist's name: the text as typed (the store cleans it), or
// none when the dialog was cancelled or closed.
QCoro::Task<std::optional<QString>> promptPlaylistName(QWidget* context, QString title, QString initial = {});
