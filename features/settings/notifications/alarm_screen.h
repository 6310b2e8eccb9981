#pragma once

#include <QCoroTask>
#include <QWidget>

// "/settings/alarms": the full-screen prayer alarm. It asks whether the
// platform has such alarms; this build answers no, so the page says the
// device does not support them.
class SettingsAlarmScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsAlarmScreen(QWidget* parent = nullptr);
    bool answered() const { return m_answered; }

private:
    QCoro::Task<void> ask();
    void showBody(bool supported);

    bool m_answered = false;
};
