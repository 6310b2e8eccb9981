#pragma once

// The speech model's and the recogniser's failure texts, as the user sees them.
namespace tasmee_texts {
inline constexpr const char* kIncomplete = "الملف المُنزَّل غير مكتمل";
inline constexpr const char* kConnection = "تعذّر الاتصال — تحقّق من الشبكة";
inline constexpr const char* kDownloadFailed = "تعذّر تنزيل نموذج التسميع";
inline constexpr const char* kModelNotReady = "تعذّر تجهيز نموذج التسميع";
inline constexpr const char* kListenFailed = "تعذّر بدء الاستماع";
}  // namespace tasmee_texts
