#include "core/l10n/language_apply_effect.h"

namespace {

// Parameters by value: the coroutine frame keeps the steps alive for as long
// as it runs, even if the effect is removed meanwhile.
QCoro::Task<void> apply(std::shared_ptr<const LanguageApplySteps> steps, QString languageCode) {
    if (steps->untilNavigationUses) co_await steps->untilNavigationUses(languageCode);
    if (steps->startWidgetRefresh) steps->startWidgetRefresh();
    if (steps->rescheduleNotifications) co_await steps->rescheduleNotifications();
}

}  // namespace

AppLanguage::Effect languageApplyEffect(LanguageApplySteps steps) {
    auto shared = std::make_shared<const LanguageApplySteps>(std::move(steps));
    return [shared](const QString& languageCode) { return apply(shared, languageCode); };
}
