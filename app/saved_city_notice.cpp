/*
 * Tells the user with a toast that the saved city is gone from the list, and offers the city
 * picker. A watch object owned by the root listens to the prayer times controller and shows the
 * toast at most once.
 */
#include "app/saved_city_notice.h"

#include "app/router.h"
#include "app/sabelune_app.h"
#include "core/services/registry.h"
#include "ui/widgets/app_toast.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace {

// Holds the subscription for the life of the application's root.
class SavedCityNotFoundWatch : public QObject {
public:
    SavedCityNotFoundWatch(SabeluneApp* app, PrayerTimesController& controller) : QObject(app), m_app(app) {
        // The name may have been reported before the watch began, so the present value is read as
        // well as later changes.
        if (const auto& name = controller.savedCityNotFound.value()) show(*name);
        m_subscription = controller.savedCityNotFound.subscribe([this](const std::optional<QString>& name) {
            if (name) show(*name);
        });
    }

private:
    void show(const QString& name) {
        if (m_shown || !m_app) return;
        m_shown = true;
        AppToastOptions options;
        options.actionLabel = QCoreApplication::translate("SavedCityNotice", "اختيار المدينة");
        // The action holds a guarded pointer of its own, so a press after the root is gone does
        // nothing.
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
    // The name goes in after translation, so the lookup text is the same for every city.
    return QCoreApplication::translate(
               "SavedCityNotice",
               "لم تعد مدينتك «%1» في قائمة المدن، فالمواقيت المعروضة لمدينة بديلة. اختر مدينتك من جديد.")
        .arg(cityName);
}

void watchSavedCityNotFound(SabeluneApp* app) {
    // The controller must be registered by now; otherwise no watch is made, and nothing tries
    // again later.
    auto* controller = Registry::instance().tryFind<PrayerTimesController>();
    if (!app || !controller) return;
    new SavedCityNotFoundWatch(app, *controller);
}
