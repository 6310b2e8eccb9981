#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

// The one-time sheet that tells of the full-screen fajr alarm, with a button
// that asks for the alarm right and switches fajr's alarm on, «لاحقًا», and
// «تخصيص» for the alarm settings. Completes when the sheet closes.
QCoro::Task<void> presentAlarmAnnouncementSheet(QWidget* context);
// The sheet's content, as the sheet holds it.
QWidget* alarmAnnouncementBody();
