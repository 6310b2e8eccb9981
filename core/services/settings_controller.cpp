#include "core/services/settings_controller.h"

#include "core/services/reminder_settings.h"
#include "core/services/settings_controller_support.h"
#include "core/services/study_text_scale.h"
#include "platform/base/error_text.h"

#include <QCoroSignal>
#include <QPointer>

using namespace settings_support;

SettingsController::SettingsController(QObject* parent) : QObject(parent) {}

SettingsController::~SettingsController() = default;

void SettingsController::onInit() {
    if (m_initialised) return;
    m_initialised = true;
    startDetached(load());
}

QCoro::Task<void> SettingsController::ready() {
    if (m_ready) co_return;
    co_await qCoro(this, &SettingsController::readyCompleted);
}

void SettingsController::completeReady() {
    if (m_ready) return;
    m_ready = true;
    emit readyCompleted();
}

QCoro::Task<void> SettingsController::load() {
    QPointer<SettingsController> self(this);
    try {
        StudyTextScale::load();
    } catch (const std::exception& e) {
        // Values read so far stay; the rest keep their initial values.
        m_loadError = errorText(e);
        completeReady();
        throw;
    }
    // The groups were loaded as they were bound; the planner, bound after
    // them, learns the dhikr reminders once.
    try {
        if (auto* reminders = service<ReminderSettings>()) co_await reminders->rescheduleAdhkarReminders();
    } catch (...) {}
    if (self) completeReady();
}
