#pragma once

#include "core/l10n/app_language.h"

#include <QString>

// The qibla and mosques screens' own texts in the interface language.
inline QString qiblaText(const char* arabic, const char* english) {
    return QString::fromUtf8(AppLanguage::isArabic() ? arabic : english);
}
