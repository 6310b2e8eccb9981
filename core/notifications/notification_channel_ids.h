#pragma once

// Channel id prefixes and payloads of planned notifications. Alerts already
// handed to the system carry them, and cancelling or recognising those alerts
// after an update needs the same spelling, so they keep the names they were
// first planned with.
namespace notification_channel_ids {

inline constexpr char kAdhanPrefix[] = "duviz_v3_";
inline constexpr char kPreAdhanPrefix[] = "pre_duviz_v3_";
inline constexpr char kDhikrReminderPrefix[] = "doziv_reminder_v3_";
inline constexpr char kOccasionsPrefix[] = "doziv_occasions_v3_";
inline constexpr char kKhatmaPrefix[] = "doziv_khatma_v3_";
// The payload of a periodic dhikr reminder: this prefix and the option id.
inline constexpr char kDhikrReminderPayloadPrefix[] = "doziv_reminder:";

}  // namespace notification_channel_ids
