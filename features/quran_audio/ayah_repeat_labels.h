#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QuranAudioService;

// The words for repeating the ayah being recited. A repeat count is 0 for
// none, -1 for without end and n > 0 for n times; every number is written in
// the user's digits.

// The label of a repeat button: "تكرار مستمر", "تكرار الآية", or
// "تكرار n مرات" (the plural even for one).
QString ayahRepeatLabel(int count);
// A number of times: "مرة واحدة", "مرتان", "n مرات" (3 to 10), "بلا توقف"
// (-1), else "n مرة".
QString repeatTimesLabel(int count);
// One tap of the repeat button: 3 → 5 → 10 → without end → off; any other
// count, off included, starts again at 3.
int nextAyahRepeatCount(int count);
// What the toast says once a repeat was set (or ended, for 0).
QString ayahRepeatToast(int ayah, int count);
// The status line of the listener's turn in talqeen: "دورك", then the ayah
// part, then the seconds left and " ث", the present ones joined with " · ".
QString talqeenTurnCaption(std::optional<int> secondsLeft = std::nullopt,
                           std::optional<QString> ayahPart = std::nullopt);

// Asks the engine to repeat the ayah `count` times (0 ends the repeat) and
// says the result in a toast over `context` while it is still there; a
// refusal becomes "تعذر تكرار الآية", never an error.
QCoro::Task<void> repeatAyahFromButton(QPointer<QWidget> context, QuranAudioService& engine, int ayah, int count,
                                       int surah);
