#pragma once

// Preference keys of the adhan and dhikr settings. Profiles were first
// written under these spellings, so they stay as they are whatever the code
// calls the settings; every reader and writer goes through these names.
namespace stored_preference_keys {

inline constexpr char kAdhanSoundPrefix[] = "duviz_sound_";             // + prayer key
inline constexpr char kPreAdhanMinutesPrefix[] = "pre_duviz_minutes_";  // + prayer key
inline constexpr char kPreAdhanMinutesJumuah[] = "pre_duviz_minutes_jumuah";
inline constexpr char kDhikrReminderEnabledPrefix[] = "doziv_reminder_enabled_";      // + option id
inline constexpr char kDhikrReminderFrequencyPrefix[] = "doziv_reminder_frequency_";  // + option id
inline constexpr char kAdhanMuteByButtons[] = "duviz_mute_by_buttons";
inline constexpr char kAdhanVolumeFollowDevice[] = "duviz_volume_follow_device";
inline constexpr char kAdhanVolumePercent[] = "duviz_volume_percent";
inline constexpr char kFajrAdhanWithSubh[] = "fajr_duviz_with_subh";
inline constexpr char kAdhanShort[] = "duviz_short";
inline constexpr char kAdhanVoiceServer[] = "duviz_voice_server";

// What the pickers of two number settings offer, either way from zero; a
// stored value outside is brought to the nearest end before use.
inline constexpr int kHijriCorrectionLimit = 3;  // days
inline constexpr int kPrayerOffsetLimit = 30;    // minutes

}  // namespace stored_preference_keys
