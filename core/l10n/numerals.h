#pragma once

#include <QString>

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
