#include "features/home/screen/home_clock_format.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <QCoreApplication>

namespace {

QString dialText(const QDateTime& time, bool withMark) {
    const QTime t = time.time();
    if (homeUses24HourDial()) return formatNumerals(twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()));
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QString text = twoDigits(h12) + QLatin1Char(':') + twoDigits(t.minute());
    if (withMark)
        text += QLatin1Char(' ') + (t.hour() < 12 ? QCoreApplication::translate("HomeClockFormat", "ص")
                                                  : QCoreApplication::translate("HomeClockFormat", "م"));
    return formatNumerals(text);
}

}  // namespace

bool homeUses24HourDial() {
    try {
        auto* settings = Registry::instance().tryFind<AppearanceSettings>();
        return !settings || settings->use24HourFormat.value();
    } catch (...) {
        return true;  // a store that cannot be built reads as the 24-hour default
    }
}

QString fmtHHMM(const QDateTime& time) { return dialText(time, true); }

QString fmtClockShort(const QDateTime& time) { return dialText(time, false); }
