#pragma once

#include "platform/base/user_notice.h"

#include <QString>

class SabeluneApp;

// The words of each notice, in the interface language: for a damaged store,
// which one it was and how much of it was kept.
QString userNoticeText(const user_notice::Notice& notice);
QString userNoticeText(user_notice::Kind kind);

// Shows the notices reported below the screens as toasts over `app`'s
// window, one after another, until `app` is gone.
void presentUserNotices(SabeluneApp* app);
