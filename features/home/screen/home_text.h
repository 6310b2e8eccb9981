#pragma once

#include "core/constants/prayer_name.h"

#include <QDate>
#include <QString>

// The home page's own texts in the interface language: Arabic first, with
// an English form for the English interface.
QString homeText(const char* arabic, const char* english);

// The name a prayer goes by on a date: "الجمعة" for dhuhr on a Friday.
QString homePrayerName(PrayerName prayer, const QDate& date);

// The prayer-times controller writes the hero's headline and labels in
// Arabic; in the English interface they are shown in English. Texts it does
// not know are kept as they are.
QString homeHeroText(const QString& arabic);
