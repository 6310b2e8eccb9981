#pragma once

#include <QWidget>

#include <functional>

class PrayerTimesController;
class PrayerAlertSettings;
class SettingsObserver;
class SettingsPage;

// "/settings/prayer-times": the prayer-times settings, leading to the manual
// correction page.
class SettingsPrayerTimesScreen : public QWidget {
    Q_OBJECT

public:
    // `openManual` opens "/settings/prayer-times/manual" on the page's navigator.
    explicit SettingsPrayerTimesScreen(std::function<void(QWidget* context)> openManual, QWidget* parent = nullptr);
    SettingsPage* page() const { return m_page; }

private:
    SettingsPage* m_page;
};

// "/settings/prayer-times/manual": one stepper per slot (-30..30 minutes)
// beside today's time with its offset. Both the settings store and the
// prayer-times controller must be registered.
class SettingsManualCorrectionScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsManualCorrectionScreen(QWidget* parent = nullptr);
    SettingsPage* page() const { return m_page; }
    SettingsObserver* group() const { return m_group; }

    // The row title of a slot: its name, then today's time with its offset
    // while today is loaded.
    static QString rowTitle(const QString& name, const QString& displayedTime);

private:
    PrayerAlertSettings& m_settings;
    PrayerTimesController& m_controller;
    SettingsPage* m_page;
    SettingsObserver* m_group;
};
