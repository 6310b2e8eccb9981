#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The settings store's loading, once every group is in place. The groups
// (settings_group.h) each load their own values as they are bound; start-up
// binds them all, then calls onInit(), which reads what no group owns (the
// study text scale) and hands the loaded reminders to the planner once.
// Readers that need loaded values await ready(), which therefore completes
// only after every room's group has loaded. UI thread only.
class SettingsController : public QObject {
    Q_OBJECT

public:
    explicit SettingsController(QObject* parent = nullptr);
    ~SettingsController() override;

    // Starts loading.
    void onInit();
    // Completes once loading has ended, successfully or not.
    QCoro::Task<void> ready();
    bool isReady() const { return m_ready; }
    // The error that stopped loading, if one did.
    const std::optional<QString>& loadError() const { return m_loadError; }

signals:
    void readyCompleted();

private:
    QCoro::Task<void> load();
    void completeReady();

    bool m_initialised = false;
    bool m_ready = false;
    std::optional<QString> m_loadError;
};
