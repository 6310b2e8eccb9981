#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

// "/settings/alarms": the full-screen prayer alarm. It asks whether the
// platform has such alarms: where it has, the alarm settings; where not (this
// desktop), a page saying the device does not support them.
class SettingsAlarmScreen : public QWidget {
    Q_OBJECT

public:
    using SupportQuestion = std::function<QCoro::Task<bool>()>;
    explicit SettingsAlarmScreen(QWidget* parent = nullptr);
    explicit SettingsAlarmScreen(SupportQuestion isSupported, QWidget* parent = nullptr);
    bool answered() const { return m_answered; }

private:
    QCoro::Task<void> ask();
    void showBody(bool supported);

    SupportQuestion m_isSupported;
    bool m_answered = false;
};
