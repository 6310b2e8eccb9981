#include "app/saved_city_notice.h"

#include "app/router.h"
#include "app/sabelune_app.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "ui/widgets/app_toast.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QObject>
#include <QPointer>

#include <chrono>

namespace {

// Holds the subscription for the life of the application's root.
class SavedCityNotFoundWatch : public QObject {
public:
    SavedCityNotFoundWatch(SabeluneApp* app, PrayerTimesController& controller) : QObject(app), m_app(app) {
        if (const auto& name = controller.savedCityNotFound.value()) show(*name);
        m_subscription = controller.savedCityNotFound.subscribe([this](const std::optional<QString>& name) {
            if (name) show(*name);
        });
    }

private:
    void show(const QString& name) {
        if (m_shown || !m_app) return;
        m_shown = true;
        const bool ar = AppLanguage::isArabic();
        AppToastOptions options;
        options.actionLabel = ar ? QStringLiteral("اختيار المدينة") : QStringLiteral("Choose city");
        QPointer<SabeluneApp> app = m_app;
        options.onAction = [app] {
            if (app) app->router().push(QStringLiteral("/city-picker"));
        };
        options.duration = std::chrono::seconds(12);
        options.dismissOnTouch = true;
        options.maxLines = std::nullopt;
        AppToast::show(m_app->window(), savedCityNotFoundNotice(name), faSolid(0xF3C5), options);
    }

    QPointer<SabeluneApp> m_app;
    Subscription m_subscription;
    bool m_shown = false;
};

}  // namespace

QString savedCityNotFoundNotice(const QString& cityName) {
    return AppLanguage::isArabic()
               ? QStringLiteral(
                     "لم تعد مدينتك «%1» في قائمة المدن، فالمواقيت المعروضة لمدينة بديلة. اختر مدينتك من جديد.")
                     .arg(cityName)
               : QStringLiteral("Your city “%1” is no longer in the city list; the times shown are for a stand-in. "
                                "Choose your city again.")
                     .arg(cityName);
}

void watchSavedCityNotFound(SabeluneApp* app) {
    auto* controller = Registry::instance().tryFind<PrayerTimesController>();
    if (!app || !controller) return;
    new SavedCityNotFoundWatch(app, *controller);
}
