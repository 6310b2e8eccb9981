#pragma once

#include "core/constants/prayer_name.h"
#include "platform/base/observable.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class PrayerTimesController;

// Keeps the notification-area icon's tip on the next prayer and its time
// ("العصر 15:44"), checked on every countdown tick and sent to the host when
// it changes, and once a minute besides (a host that was not listening yet
// at start-up gets it then).
class NextPrayerTrayTip {
public:
    explicit NextPrayerTrayTip(PrayerTimesController& prayers);

    static QString textFor(std::optional<PrayerName> prayer, const std::optional<QDateTime>& at);
    const QString& lastSent() const { return m_sent; }

private:
    void refresh();

    PrayerTimesController& m_prayers;
    QString m_sent;
    QDateTime m_sentAt;
    std::vector<Subscription> m_subscriptions;
};
