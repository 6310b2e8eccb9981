/*
 * Remembers sounded prayers as a list of key, day and instant, kept in one preference as lines of
 * three parts. The list is read on the first question or note; after that the copy in memory is
 * the one consulted. A new entry is added, old days are dropped and the whole list is written
 * back.
 */
#include "features/prayer_times/adhan_sounded_ledger.h"

#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace {

// A key containing this character would split into too many parts and be skipped on reading.
const QLatin1Char kSeparator('|');

}  // namespace

AdhanSoundedLedger::AdhanSoundedLedger(Preferences* preferences) : m_preferences(preferences) {}

Preferences& AdhanSoundedLedger::store() const { return m_preferences ? *m_preferences : Preferences::instance(); }

QString AdhanSoundedLedger::keyOf(PrayerName prayer, bool firstFajr) {
    return firstFajr ? QStringLiteral("first_fajr") : prayerNameKey(prayer);
}

void AdhanSoundedLedger::load() const {
    if (m_loaded) return;
    // Set before reading, so a failed read is not tried again and the list stays empty.
    m_loaded = true;
    std::optional<QStringList> stored;
    try {
        stored = prefs::readStringList(store(), kPreferenceKey);
    } catch (const StateError&) {
        // A value of another type is no record at all; the next adhan
        // writes a sound one over it.
        qDebug().noquote() << QStringLiteral("[PrayerTimesController] ignored an unreadable adhan record");
    }
    if (!stored) return;
    for (const QString& line : *stored) {
        const QStringList parts = line.split(kSeparator);
        if (parts.size() != 3) continue;
        Entry entry{parts[0], QDate::fromString(parts[1], Qt::ISODate),
                    QDateTime::fromString(parts[2], Qt::ISODateWithMs)};
        // The instant is not checked, since only key and day decide a match.
        if (entry.prayer.isEmpty() || !entry.day.isValid()) continue;
        m_entries.append(entry);
    }
}

bool AdhanSoundedLedger::hasSounded(PrayerName prayer, const QDate& day, bool firstFajr) const {
    load();
    const QString key = keyOf(prayer, firstFajr);
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&](const Entry& entry) { return entry.prayer == key && entry.day == day; });
}

void AdhanSoundedLedger::noteSounded(PrayerName prayer, const QDate& day, bool firstFajr, const QDateTime& instant) {
    // Also loads the list; without that, the write below would lose the stored entries.
    if (hasSounded(prayer, day, firstFajr)) return;
    m_entries.append(Entry{keyOf(prayer, firstFajr), day, instant});

    QDate newest = day;
    for (const Entry& entry : m_entries) newest = std::max(newest, entry.day);
    // With the 10th as newest day, the 8th is the oldest kept.
    const QDate oldest = newest.addDays(-kKeepDays);
    m_entries.removeIf([&oldest](const Entry& entry) { return entry.day < oldest; });

    QStringList lines;
    // A fixed offset puts the UTC offset into the text, which plain local time would leave out.
    for (const Entry& entry : m_entries)
        lines.append(entry.prayer + kSeparator + entry.day.toString(Qt::ISODate) + kSeparator +
                     entry.instant.toOffsetFromUtc(entry.instant.offsetFromUtc()).toString(Qt::ISODateWithMs));
    try {
        store().setStringList(kPreferenceKey, lines);
    } catch (const std::exception& error) {
        // Still remembered for this run; only a restart could repeat it.
        qDebug().noquote() << QStringLiteral("[PrayerTimesController] could not store the adhan record: ") +
                                  QString::fromUtf8(error.what());
    }
}
