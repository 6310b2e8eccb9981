#pragma once

#include "core/constants/adhan_sounds.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class PrayerAlertSettings;
class SettingsRow;
class SettingsSwitchRow;
class SettingsText;

// How the notification screens open a page: the route and its argument.
using NotificationPushNamed = std::function<void(QWidget* from, const QString& route, const QVariant& arguments)>;

inline const QString kTimingWheelRoute = QStringLiteral("/settings/notifications/timing-wheel");

// The help text and two buttons above the panels: apply the defaults to
// every slot, or switch every slot off. Both act at once.
class TimingToolbar : public QWidget {
    Q_OBJECT

public:
    TimingToolbar(const QString& help, const QString& defaultLabel, const QString& clearLabel,
                  std::function<void()> applyDefaults, std::function<void()> clearAll, QWidget* parent = nullptr);
};

// One slot's panel: its switch with title, subtitle and hint, and while it
// is on, its sound and its minutes.
class PrayerTimingPanel : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString subtitle;
        bool enabled = false;
        std::function<void(bool)> onToggle{};
        std::optional<QString> hint{};
        std::optional<AdhanSoundOption> sound{};  // none: no sound row
        std::function<void()> onPickSound{};
        std::optional<int> minutes{};  // none: no minutes row
        QString minutesLabel{};
        std::function<void()> onMinutes{};
        QWidget* minutesBadge = nullptr;
    };
    explicit PrayerTimingPanel(Options options, QWidget* parent = nullptr);

    SettingsSwitchRow* switchRow() const { return m_switch; }
    SettingsRow* soundRow() const { return m_sound; }
    SettingsRow* minutesRow() const { return m_minutes; }
    SettingsText* hintText() const { return m_hint; }
    const Options& options() const { return m_options; }

private:
    Options m_options;
    SettingsSwitchRow* m_switch = nullptr;
    SettingsRow* m_sound = nullptr;
    SettingsRow* m_minutes = nullptr;
    SettingsText* m_hint = nullptr;
};

// A wheel of minute values: the value in the centre is the selected one,
// and each value that reaches the centre is reported at once.
class TimingWheel : public QWidget {
    Q_OBJECT

public:
    TimingWheel(QList<int> options, int initial, std::function<void(int)> onSelected, QWidget* parent = nullptr);

    static constexpr int kItemExtent = 36;
    int selected() const { return m_options.value(m_index); }
    int selectedIndex() const { return m_index; }
    // Moves by whole items, as a turn of the wheel does.
    void moveBy(int items);
    void moveTo(int index);
    QSize sizeHint() const override { return {240, 220}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QList<int> m_options;
    int m_index = 0;
    std::function<void(int)> m_onSelected;
    qreal m_dragOffset = 0;
    std::optional<qreal> m_dragStart;
    int m_wheelRemainder = 0;
};

// The full page around the wheel, with its heading. Leaving it keeps the
// last value: every value was stored as it passed.
class TimingWheelPickerPage : public QWidget {
    Q_OBJECT

public:
    TimingWheelPickerPage(const QString& title, int initial, QList<int> options, std::function<void(int)> onSelected,
                          std::function<QString(int)> heading = {}, QWidget* parent = nullptr);
    TimingWheel* wheel() const { return m_wheel; }
    QString headingText() const;

    // The page for a route argument {"target": "pre"|"iqamah"|"iqama", "slot": a prayer's key or
    // "jumuah", "title": ...}; the setter follows from the target.
    static QWidget* fromArguments(const QVariant& arguments);

private:
    TimingWheel* m_wheel = nullptr;
    SettingsText* m_heading = nullptr;
    std::function<QString(int)> m_headingFn;
};

// "/settings/notifications/before-athan", "/settings/notifications/after-athan" and
// "/settings/notifications/iqama-time".
class SettingsBeforeAthanScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsBeforeAthanScreen(NotificationPushNamed push, QWidget* parent = nullptr);
};

class SettingsAfterAthanScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsAfterAthanScreen(NotificationPushNamed push, QWidget* parent = nullptr);
};

class SettingsIqamaTimeScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsIqamaTimeScreen(NotificationPushNamed push, QWidget* parent = nullptr);
};

namespace timing_screens {
// The arguments of the wheel page for a target and slot ("jumuah" for Friday).
QVariantMap wheelArguments(const QString& target, const QString& slot, const QString& title, int initial);
// The minute options of a wheel: 1..60, 1..180 for Friday before the adhan,
// 0..60 for the iqama time.
QList<int> wheelOptions(const QString& target, const QString& slot);
// Fills a screen with the toolbar and the rows as a settings page.
void fillTimingPage(QWidget* screen, const QString& title, const QString& help, const QString& clearLabel,
                    std::function<void()> applyDefaults, std::function<void()> clearAll, QList<QWidget*> rows);
}  // namespace timing_screens
