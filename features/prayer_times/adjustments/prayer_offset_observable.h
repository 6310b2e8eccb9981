/*
 * Maps a slot to the store's own observable, returned by reference so that callers can both read
 * it and subscribe to it.
 */
#pragma once

#include "core/constants/prayer_name.h"
#include "core/services/prayer_alert_settings.h"

// The settings store's observable offset of one slot.
inline Observable<int>& offsetObservable(PrayerAlertSettings& settings, PrayerName prayer) {
    switch (prayer) {
    case PrayerName::fajr:
        return settings.offsetFajr;
    case PrayerName::shurouq:
        return settings.offsetShurouq;
    case PrayerName::dhuhr:
        return settings.offsetDhuhr;
    case PrayerName::asr:
        return settings.offsetAsr;
    case PrayerName::maghrib:
        return settings.offsetMaghrib;
    case PrayerName::isha:
        return settings.offsetIsha;
    }
    // A value matching none of the cases gets the Fajr offset.
    return settings.offsetFajr;
}
