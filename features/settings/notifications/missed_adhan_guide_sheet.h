#pragma once

#include "core/notifications/missed_adhan_guide.h"

#include <qcoro/qcorotask.h>

class QWidget;

// The sheet shown after a missed adhan: why it was missed on the maker's
// phone, the guide's steps numbered in the user's digits, a button that opens
// the maker's settings (the sheet stays open) and one that switches the
// sheet off for good. Completes when the sheet closes.
QCoro::Task<void> presentMissedAdhanGuideSheet(QWidget* context, OemGuide guide);
// The sheet's content, as the sheet holds it.
QWidget* missedAdhanGuideBody(const OemGuide& guide);
