#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

class PrayerAlertSettings;

// Opens the system page where the user lets the program control the
// do-not-disturb mode; this build has none, so nothing opens.
namespace PrayerSilenceService {
QCoro::Task<void> openAccessSettings();
}

// Explains the do-not-disturb permission: true to open the system page,
// false (or none) for not now.
QCoro::Task<std::optional<bool>> showAccessExplainer(QWidget* context);

// "/settings/prayer-silence": silencing the ringer at each adhan for some
// minutes per prayer. It needs the do-not-disturb permission, which this
// build never has, so the switch only explains.
class SettingsPrayerSilenceScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPrayerSilenceScreen(QWidget* parent = nullptr);

    const std::optional<bool>& accessGranted() const { return m_access; }
    bool pendingEnable() const { return m_pending; }
    QCoro::Task<void> refresh();
    QCoro::Task<void> toggle(bool value);

private:
    PrayerAlertSettings& m_settings;
    std::optional<bool> m_access;
    bool m_pending = false;
    class SettingsObserver* m_master = nullptr;
    class SettingsObserver* m_details = nullptr;
};
