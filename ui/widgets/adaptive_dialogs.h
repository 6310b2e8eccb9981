#pragma once

#include <QCoroTask>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

// Prompts of the shared control set. Each is modal to the context's window
// (the time picker as a sheet over it) and completes when it is closed.
namespace AdaptivePickers {
// The chosen time of day, or nullopt when the picker is dismissed: a sheet
// of the hour and the minute in the chosen digits, cancel and done.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial);
}  // namespace AdaptivePickers

// One action of an alert: its label and whether it is the destructive one.
struct AdaptiveAlertAction {
    QString label;
    bool destructive = false;
};

// An alert with a title, a message and a row of actions; completes with the
// index of the chosen action, or nullopt when it was closed another way.
QCoro::Task<std::optional<int>> showAdaptiveAlert(QWidget* context, QString title, QString message,
                                                  QList<AdaptiveAlertAction> actions);

// Asked before a downloaded recitation is removed: true when confirmed.
QCoro::Task<bool> showConfirmDeleteDownload(QWidget* context, QString name);
// Asked before leftover recordings of a reciter are cleared: true to delete.
// `megabytes` is already formatted by the caller.
QCoro::Task<bool> showConfirmDeleteLeftoverRecordings(QWidget* context, QString megabytes, QString reciterName);
