#include "features/adhan/next_prayer_tray_tip.h"

#include "core/l10n/numerals.h"
#include "core/prayer/prayer_time_model.h"
#include "core/startup/detached_task.h"
#include "features/adhan/windows_desktop_bridge.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"

#include <cstdlib>

NextPrayerTrayTip::NextPrayerTrayTip(PrayerTimesController& prayers) : m_prayers(prayers) {
    m_subscriptions.push_back(m_prayers.countdown.subscribe([this](const QString&) { refresh(); }));
    m_subscriptions.push_back(m_prayers.nextPrayerTime.subscribe([this](const auto&) { refresh(); }));
    // The tip is sent only when its text changes, so a new choice of digits
    // or dial is sent at once rather than at the next countdown tick.
    for (auto& each : followNumberStyle([this] { refresh(); })) m_subscriptions.push_back(std::move(each));
    refresh();
}

QString NextPrayerTrayTip::textFor(std::optional<PrayerName> prayer, const std::optional<QDateTime>& at) {
    if (!prayer || !at || !at->isValid()) return {};
    return prayerArabicName(*prayer) + u' ' + formatClock(at->toLocalTime().time());
}

void NextPrayerTrayTip::refresh() {
    const QString text = textFor(m_prayers.nextPrayer.value(), m_prayers.nextPrayerTime.value());
    const QDateTime now = Clock::get().now();
    if (m_sentAt.isValid() && text == m_sent && std::abs(m_sentAt.secsTo(now)) < 60) return;
    m_sentAt = now;
    m_sent = text;
    startDetached(WindowsDesktopBridge::setTrayTip(text));
}
