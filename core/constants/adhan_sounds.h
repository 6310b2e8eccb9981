#pragma once

#include "core/constants/prayer_name.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One choosable sound: an asset tone, an adhan voice (downloaded on demand),
// or one of the pseudo-sounds "silent" and "system_notification".
struct DuvizSoundOption {
    QString id;
    QString label;
    std::optional<QString> subtitle;
    std::optional<QString> assetPath;      // "assets/audio/notification/<file>"
    std::optional<QString> soundResource;  // the file name without ".mp3"
    std::optional<double> durationSeconds;
    std::optional<QString> cutSoundName;   // never set on the desktop
    bool isDownloadableVoice = false;
    std::optional<QString> filePath;       // local file of an installed voice
    std::optional<double> takbirEndSeconds;
    std::optional<double> playUntilSeconds;

    bool usesSystemNotificationSound() const;
    bool isSilent() const;

    // Fields that copyWith may replace; an empty field keeps the old value.
    struct Changes {
        std::optional<QString> soundResource;
        std::optional<QString> cutSoundName;
        std::optional<double> durationSeconds;
        std::optional<QString> filePath;
        std::optional<double> playUntilSeconds;
    };
    DuvizSoundOption copyWith(const Changes& changes) const;

    bool operator==(const DuvizSoundOption&) const = default;
};

// One adhan voice, built in or read from the voice catalogue.
struct DuvizVoiceInfo {
    QString id;
    QString name;
    std::optional<QString> subtitle;
    double seconds = 0;
    std::optional<double> takbirEndSeconds;
    bool isFajr = false;                 // offered for fajr only
    std::optional<QString> fajrVariant;  // id of this voice's fajr version

    DuvizSoundOption toOption() const;
    bool operator==(const DuvizVoiceInfo&) const = default;
};

// Where an installed voice lives on disk; the cut names exist only where
// the platform keeps a notification-sounds folder.
struct DuvizVoiceLocal {
    QString audioPath;
    std::optional<QString> iosCut;
    std::optional<QString> iosTakbir;
};

// The voice store's look-up by voice id; none when not installed.
using DuvizVoiceLookup = std::function<std::optional<DuvizVoiceLocal>(const QString& id)>;

// The fixed sound lists and the rules that turn a choice into a playable
// sound. Lists are built once on first use; only the catalogue voices
// change, whenever the voice store reads a catalogue. UI thread only.
namespace DuvizSounds {

inline const QString kAssetFolder = QStringLiteral("assets/audio/notification");

DuvizSoundOption assetSound(const QString& id, const QString& label, const QString& fileName,
                            double seconds, std::optional<QString> subtitle = std::nullopt);

const DuvizSoundOption& silent();
const DuvizSoundOption& systemNotification();
const DuvizSoundOption& fajrAlarm();

const QList<DuvizSoundOption>& toneReminderSounds();
const QList<DuvizSoundOption>& prayerSpecificBeforeSounds();
const QList<DuvizSoundOption>& prayerSpecificAfterSounds();
const QList<DuvizSoundOption>& eqamaSounds();
const QList<DuvizSoundOption>& adhkarNotificationSounds();
const QList<DuvizSoundOption>& specialReminderSounds();
const QList<DuvizSoundOption>& fastingNotificationSounds();
const QList<DuvizSoundOption>& beforeAthanReminderSounds();
const QList<DuvizSoundOption>& shurouqReminderSounds();
const QList<DuvizSoundOption>& iqamahReminderSounds();

// The short spoken announcement of a prayer ("on_prayer"); with `jumuah`
// set, dhuhr announces the Friday prayer. Shurouq has none: asking for it
// gives the system sound, its default.
DuvizSoundOption announceDuvizSoundFor(PrayerName prayer, bool jumuah = false);

const QList<DuvizVoiceInfo>& builtInDuvizVoices();
const QList<DuvizVoiceInfo>& catalogDuvizVoices();
void setCatalogDuvizVoices(QList<DuvizVoiceInfo> voices);  // the voice store
// Catalogue voices in order, then each built-in whose id they do not use.
QList<DuvizVoiceInfo> duvizVoices();
QList<DuvizSoundOption> normalDuvizSounds();
QList<DuvizSoundOption> fajrDuvizSounds();

const QList<DuvizSoundOption>& reminderSoundsForPrayer(PrayerName prayer);
QList<DuvizSoundOption> duvizSoundsForPrayer(PrayerName prayer, bool fajrWithSubh);
DuvizSoundOption defaultDuvizSoundForPrayer(PrayerName prayer);
DuvizSoundOption beforeDefaultForPrayer(PrayerName prayer);
DuvizSoundOption afterDefaultForPrayer(PrayerName prayer);
DuvizSoundOption defaultJumuahPreAthanSound();
DuvizSoundOption defaultJumuahIqamahSound();
DuvizSoundOption defaultGeneralNotificationSound();
DuvizSoundOption defaultMorningAdhkarSound();
DuvizSoundOption defaultEveningAdhkarSound();
DuvizSoundOption defaultSpecialReminderSound(const QString& kind);
DuvizSoundOption defaultFastingReminderSound(const QString& kind);

DuvizSoundOption jumuahDuvizSound(const DuvizSoundOption& option);
DuvizSoundOption duvizSoundForScheduledSlot(PrayerName prayer, const QDate& date,
                                            const DuvizSoundOption& option);
// Resolves a chosen adhan sound to what can be played now: an installed
// voice gets its file (cut at the end of the opening takbir with the short
// adhan on); a missing voice falls back to the prayer's announcement.
DuvizSoundOption playableDuvizSound(const DuvizSoundOption& option, const DuvizVoiceLookup& lookup,
                                    PrayerName prayer, bool shortDuviz);
// -1 when the device volume is followed, else the percent within 0..100.
int duvizVolumePayload(bool followDevice, qint64 percent);

}  // namespace DuvizSounds
