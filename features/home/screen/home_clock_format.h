#pragma once

#include <QDateTime>
#include <QString>

// The clock texts of the home page. The dial follows the settings store's
// 24-hour option (24 hours when the store is not registered); digits go
// through formatNumerals.

// "HH:mm", or on the 12-hour dial "hh:mm ص" / "hh:mm م" (0 shown as 12).
QString fmtHHMM(const QDateTime& time);
// The same dial without the morning/evening mark.
QString fmtClockShort(const QDateTime& time);
// Whether the home clocks use the 24-hour dial now.
bool homeUses24HourDial();
