#pragma once

#include "core/constants/prayer_name.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

// The home page's own texts: HomeText::tr("…") with the Arabic text, whose
// English form the English catalogue holds.
struct HomeText {
    Q_DECLARE_TR_FUNCTIONS(HomeText)
};

// The name a prayer goes by on a date: "الجمعة" for dhuhr on a Friday.
QString homePrayerName(PrayerName prayer, const QDate& date);

// The prayer-times controller writes the hero's headline and labels in
// Arabic; in the English interface they are shown in English. Texts it does
// not know are kept as they are.
QString homeHeroText(const QString& arabic);
