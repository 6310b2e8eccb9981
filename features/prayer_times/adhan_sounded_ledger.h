#pragma once

#include "core/constants/prayer_name.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Preferences;

// Which prayers of which prayer days have already sounded their in-app
// adhan. A prayer is known by its name and the calendar date of the day it
// belongs to (and whether it is the first fajr), never by its instant: an
// offset change, a time-zone change, a reload or the repeated hour of a
// daylight-saving change can move the instant of the same prayer, and that
// prayer must not sound again. Kept in the preferences, so that a restart
// soon after an adhan does not sound it a second time.
class AdhanSoundedLedger {
public:
    static inline const QString kPreferenceKey = QStringLiteral("duviz_sounded");
    // Entries of days this much older than the newest one are dropped.
    static constexpr int kKeepDays = 2;

    // Without preferences, the process-wide store.
    explicit AdhanSoundedLedger(Preferences* preferences = nullptr);

    bool hasSounded(PrayerName prayer, const QDate& day, bool firstFajr) const;
    // Remembers the prayer with the instant it sounded at.
    void noteSounded(PrayerName prayer, const QDate& day, bool firstFajr, const QDateTime& instant);

private:
    struct Entry {
        QString prayer;  // the prayer's key, "first_fajr" for the first fajr
        QDate day;
        QDateTime instant;
    };
    static QString keyOf(PrayerName prayer, bool firstFajr);
    Preferences& store() const;
    void load() const;

    Preferences* m_preferences;
    mutable bool m_loaded = false;
    mutable QList<Entry> m_entries;
};
