#pragma once

#include <QCoreApplication>
#include <QString>

// The speech model's and the recogniser's failure texts, as the user sees them.
namespace tasmee_texts {
inline QString incomplete() { return QCoreApplication::translate("TasmeeTexts", "الملف المُنزَّل غير مكتمل"); }
inline QString connection() { return QCoreApplication::translate("TasmeeTexts", "تعذّر الاتصال — تحقّق من الشبكة"); }
inline QString downloadFailed() { return QCoreApplication::translate("TasmeeTexts", "تعذّر تنزيل نموذج التسميع"); }
inline QString modelNotReady() { return QCoreApplication::translate("TasmeeTexts", "تعذّر تجهيز نموذج التسميع"); }
inline QString listenFailed() { return QCoreApplication::translate("TasmeeTexts", "تعذّر بدء الاستماع"); }
}  // namespace tasmee_texts
