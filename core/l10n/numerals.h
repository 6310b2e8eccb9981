#pragma once

#include "platform/base/observable.h"

#include <QString>
#include <QTime>

#include <functional>
#include <vector>

// Every number the application shows goes through formatNumerals, which
// writes its digits in the style chosen in the settings (Western or Eastern
// Arabic). Text that may carry Eastern digits is brought back with
// toWesternNumerals before it is parsed. A number already composed into a
// text is formatted after composing: formatNumerals(QString::number(n)).

// Eastern Arabic (U+0660..U+0669) and extended Arabic-Indic (U+06F0..U+06F9)
// digits become the Western digit of the same value; all else is kept.
QString toWesternNumerals(const QString& text);

// The text with all its digits in the chosen style. Before the settings
// store is registered (early in start-up) digits are Western.
QString formatNumerals(const QString& text);

// A whole number in the chosen digits: formatNumerals(QString::number(value)).
QString formatNumber(qint64 value);

// At least two Western digits ("07", "12"), for clock fields and date keys;
// pass what is shown through formatNumerals.
QString twoDigits(qint64 value);

// The decimal form of value in Eastern Arabic digits whatever the choice;
// a minus sign is kept.
QString toArabicDigits(qint64 value);

// An Arabic phrase for a number of minutes, with the number in the chosen
// digits. The plural noun is used for exactly 3 to 10.
QString formatArabicMinutes(qint64 minutes);

// Whether clock times are written on the 24-hour dial: the settings store's
// choice, and the 24-hour default before the store is registered.
bool clockUses24Hour();

// Whether a 12-hour clock time carries its morning/evening mark.
enum class ClockMark { shown, hidden };

// A clock time as the user chose to read it: "HH:mm" on the 24-hour dial,
// "hh:mm ص" / "hh:mm م" on the 12-hour one (midnight and noon shown as 12),
// its digits in the chosen style. Every clock the program shows is written
// here, so a change of either choice reaches all of them alike.
QString formatClock(const QTime& time);
QString formatClock(const QTime& time, bool use24Hour, ClockMark mark = ClockMark::shown);

// Calls onChange whenever the digits or the dial are chosen anew, for as long
// as the returned subscriptions are kept; none before the store is
// registered. Text composed once with numbers must follow this to stay live.
[[nodiscard]] std::vector<Subscription> followNumberStyle(const std::function<void()>& onChange);
