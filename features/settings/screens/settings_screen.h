#pragma once

#include "features/settings/settings_navigation.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class AppearanceSettings;
class QLabel;
class PrayerAlertSettings;
class ReminderSettings;
class SettingsGroup;
class SettingsSwitchRow;

// Asks and changes whether the program starts at sign-in. The host's answer
// is absent when it gave none.
struct LaunchAtSignInPort {
    std::function<QCoro::Task<std::optional<bool>>()> query;
    std::function<QCoro::Task<bool>(bool enabled)> change;
    // Over the desktop channel.
    static LaunchAtSignInPort desktopChannel();
};

// The launch-at-sign-in group: its switch is off and disabled until the
// host has answered; a change shows at once and goes back unless the host
// answers true. Answers that arrive after the group is gone change nothing.
class LaunchAtSignInGroup : public QWidget {
    Q_OBJECT

public:
    explicit LaunchAtSignInGroup(LaunchAtSignInPort port = LaunchAtSignInPort::desktopChannel(),
                                 QWidget* parent = nullptr);

    std::optional<bool> state() const { return m_state; }
    SettingsSwitchRow* switchRow() const { return m_row; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void rebuild();
    QCoro::Task<void> ask();
    QCoro::Task<void> change(bool value);

    LaunchAtSignInPort m_port;
    std::optional<bool> m_state;
    bool m_asked = false;
    QWidget* m_group = nullptr;
    SettingsSwitchRow* m_row = nullptr;
};

// The end of the support row: the count of unread replies, in the user's
// digits, on a gold pill while there are any; otherwise the chevron of an
// ordinary row, so the row still says it leads somewhere.
class SupportUnreadMark : public QWidget {
    Q_OBJECT

public:
    explicit SupportUnreadMark(std::function<int()> unread, QWidget* parent = nullptr);

    // Reads the count again.
    void refresh();
    bool showsCount() const;
    QString countText() const;

private:
    std::function<int()> m_unread;
    QLabel* m_pill = nullptr;
    QWidget* m_chevron = nullptr;
};

// The settings hub ("/settings"): where the user is and how prayer times
// are computed, language, date, appearance and home layout; the
// notification settings with a summary each; launch at sign-in; help and
// about.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    // What the what's-new row asks the navigator to open: the archive of
    // release notes.
    static inline const QString kWhatsNewRoute = QStringLiteral("/whats-new");
    // What the support row asks for: the support chat.
    static inline const QString kSupportRoute = QStringLiteral("/support");
    // What the share row asks for: the invitation to the program, handed to
    // the share sheet (no page of its own).
    static inline const QString kShareRoute = QStringLiteral("share:app");

    explicit SettingsScreen(SettingsPushNamed push, LaunchAtSignInPort launch = LaunchAtSignInPort::desktopChannel(),
                            QWidget* parent = nullptr);

private:
    QWidget* buildGeneralGroup();
    QWidget* buildNotificationsGroup();
    QWidget* buildAboutGroup();
    void open(const QString& route);

    ReminderSettings& m_settings;
    AppearanceSettings& m_appearance;
    PrayerAlertSettings& m_alerts;
    SettingsPushNamed m_push;
};
