#pragma once

#include "core/constants/prayer_name.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <vector>

class PrayerTimesController;
class QLabel;
class PrayerAlertSettings;
class SheetRoute;
class SolidChromeIconButton;
class QPushButton;

// Moves one prayer by whole minutes (-30..30): minus and plus steps around
// the prayer's time on the viewed day, and a reset. Every change goes
// through the settings store, which reloads the controller's days; the
// panel follows the stored offset and the reloaded time.
class PrayerOffsetPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinOffset = -30;
    static constexpr int kMaxOffset = 30;

    // The controller is looked up and may be missing; the settings store
    // must be registered.
    explicit PrayerOffsetPanel(PrayerName prayer, QWidget* parent = nullptr);

    PrayerName prayer() const { return m_prayer; }
    int offset() const;
    // Stores the offset, clamped to -30..30.
    void setOffset(int minutes);

    // "بدون تعديل" for 0, else U+2212 or "+" and the minutes in words.
    static QString offsetLabel(int minutes);

private:
    void refresh();

    PrayerName m_prayer;
    PrayerAlertSettings& m_settings;
    PrayerTimesController* m_controller;
    QLabel* m_title = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_offsetLabel = nullptr;
    SolidChromeIconButton* m_minus = nullptr;
    SolidChromeIconButton* m_plus = nullptr;
    QPushButton* m_reset = nullptr;
    std::vector<Subscription> m_subscriptions;
};

// The panel in the common draggable sheet (0.42 of the height, 0.3..0.6).
SheetRoute* openPrayerOffsetSheet(QWidget* context, PrayerName prayer);
QCoro::Task<void> showPrayerOffsetSheet(QWidget* context, PrayerName prayer);
