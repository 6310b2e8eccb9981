#include "core/l10n/city_name.h"

#include "core/l10n/app_language.h"
#include "core/prayer/city_display_formatter.h"

QString cityNameInInterfaceLanguage(const CityModel& city) {
    const QString arabic = CityDisplayFormatter::primaryLabel(city);
    if (AppLanguage::isArabic()) return arabic;
    // A code without a Latin name comes back upper-cased whole; that is no
    // name to show.
    const QString latin = CityDisplayFormatter::cityFromCode(city.cityCode);
    if (latin.isEmpty() || latin == city.cityCode.toUpper()) return arabic;
    return latin;
}
