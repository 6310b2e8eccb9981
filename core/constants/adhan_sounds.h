#pragma once

#include "core/constants/prayer_name.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One choosable sound: an asset tone, an adhan voice (downloaded on demand),
// or one of the pseudo-sounds "silent" and "system_notification".
struct AdhanSoundOption {
    QString id;
    QString label;
    std::optional<QString> subtitle;
    std::optional<QString> assetPath;      // "assets/audio/notification/<file>"
    std::optional<QString> soundResource;  // the file name without ".mp3"
    std::optional<double> durationSeconds;
    std::optional<QString> cutSoundName;  // never set on the desktop
    bool isDownloadableVoice = false;
    std::optional<QString> filePath;  // local file of an installed voice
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
    AdhanSoundOption copyWith(const Changes& changes) const;

    bool operator==(const AdhanSoundOption&) const = default;
};

// One adhan voice, built in or read from the voice catalogue.
struct AdhanVoiceInfo {
    QString id;
    QString name;
    std::optional<QString> subtitle;
    double seconds = 0;
    std::optional<double> takbirEndSeconds;
    bool isFajr = false;                 // offered for fajr only
    std::optional<QString> fajrVariant;  // id of this voice's fajr version

    AdhanSoundOption toOption() const;
    bool operator==(const AdhanVoiceInfo&) const = default;
};

// Where an installed voice lives on disk; the cut names exist only where
// the platform keeps a notification-sounds folder.
struct AdhanVoiceLocal {
    QString audioPath;
    std::optional<QString> iosCut;
    std::optional<QString> iosTakbir;
};

// The voice store's look-up by voice id; none when not installed.
using AdhanVoiceLookup = std::function<std::optional<AdhanVoiceLocal>(const QString& id)>;

// The fixed sound lists and the rules that turn a choice into a playable
// sound. Lists are built once on first use; only the catalogue voices
// change, whenever the voice store reads a catalogue. UI thread only.
namespace AdhanSounds {

inline const QString kAssetFolder = QStringLiteral("assets/audio/notification");
// The shipped recordings a new profile starts with (the ids of the voices'
// install list).
inline constexpr const char* kShippedAdhanVoiceId = "adhan_beautiful";
inline constexpr const char* kShippedFajrVoiceId = "adhan_malmo_fajr";

AdhanSoundOption assetSound(const QString& id, const QString& label, const QString& fileName, double seconds,
                            std::optional<QString> subtitle = std::nullopt);

const AdhanSoundOption& silent();
const AdhanSoundOption& systemNotification();
const AdhanSoundOption& fajrAlarm();

const QList<AdhanSoundOption>& toneReminderSounds();
const QList<AdhanSoundOption>& prayerSpecificBeforeSounds();
const QList<AdhanSoundOption>& prayerSpecificAfterSounds();
const QList<AdhanSoundOption>& eqamaSounds();
const QList<AdhanSoundOption>& adhkarNotificationSounds();
const QList<AdhanSoundOption>& specialReminderSounds();
const QList<AdhanSoundOption>& fastingNotificationSounds();
const QList<AdhanSoundOption>& beforeAthanReminderSounds();
const QList<AdhanSoundOption>& shurouqReminderSounds();
const QList<AdhanSoundOption>& iqamahReminderSounds();

// The short spoken announcement of a prayer ("on_prayer"); with `jumuah`
// set, dhuhr announces the Friday prayer. Shurouq has none: asking for it
// gives the system sound, its default.
AdhanSoundOption announceAdhanSoundFor(PrayerName prayer, bool jumuah = false);

const QList<AdhanVoiceInfo>& builtInAdhanVoices();
const QList<AdhanVoiceInfo>& catalogAdhanVoices();
void setCatalogAdhanVoices(QList<AdhanVoiceInfo> voices);  // the voice store
// Catalogue voices in order, then each built-in whose id they do not use.
QList<AdhanVoiceInfo> adhanVoices();
QList<AdhanSoundOption> normalAdhanSounds();
QList<AdhanSoundOption> fajrAdhanSounds();

const QList<AdhanSoundOption>& reminderSoundsForPrayer(PrayerName prayer);
QList<AdhanSoundOption> adhanSoundsForPrayer(PrayerName prayer, bool fajrWithSubh);
// A shipped adhan recording; at fajr the fajr one, unless the fajr voices
// are switched off (`fajrWithSubh`).
AdhanSoundOption defaultAdhanSoundForPrayer(PrayerName prayer, bool fajrWithSubh = true);
AdhanSoundOption beforeDefaultForPrayer(PrayerName prayer);
AdhanSoundOption afterDefaultForPrayer(PrayerName prayer);
AdhanSoundOption defaultJumuahPreAthanSound();
AdhanSoundOption defaultJumuahIqamahSound();
AdhanSoundOption defaultGeneralNotificationSound();
AdhanSoundOption defaultMorningAdhkarSound();
AdhanSoundOption defaultEveningAdhkarSound();
AdhanSoundOption defaultSpecialReminderSound(const QString& kind);
AdhanSoundOption defaultFastingReminderSound(const QString& kind);

AdhanSoundOption jumuahAdhanSound(const AdhanSoundOption& option);
AdhanSoundOption adhanSoundForScheduledSlot(PrayerName prayer, const QDate& date, const AdhanSoundOption& option);
// Resolves a chosen adhan sound to what can be played now: an installed
// voice gets its file (cut at the end of the opening takbir with the short
// adhan on); a missing voice falls back to the prayer's announcement.
AdhanSoundOption playableAdhanSound(const AdhanSoundOption& option, const AdhanVoiceLookup& lookup, PrayerName prayer,
                                    bool shortAdhan);
// -1 when the device volume is followed, else the percent within 0..100.
int adhanVolumePayload(bool followDevice, qint64 percent);

}  // namespace AdhanSounds
