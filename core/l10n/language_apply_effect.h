#pragma once

#include "core/l10n/app_language.h"

#include <QCoroTask>

#include <functional>

// What has to follow a change of the interface language beyond the root
// application's own rebuild. Start-up supplies each step; a step left empty
// is skipped. The widget and notification steps decide for themselves
// whether their service is registered at the time they run.
struct LanguageApplySteps {
    // Completes once the navigation layer uses the new language.
    std::function<QCoro::Task<void>(const QString& languageCode)> untilNavigationUses = {};
    // Starts the prayer widgets' refresh without waiting for it.
    std::function<void()> startWidgetRefresh = {};
    // Rebuilds every planned notification in the new language.
    std::function<QCoro::Task<void>()> rescheduleNotifications = {};
};

// The language effect start-up registers with AppLanguage::onChanged: the
// three steps in order. A failure of an awaited step reaches the caller.
AppLanguage::Effect languageApplyEffect(LanguageApplySteps steps);
