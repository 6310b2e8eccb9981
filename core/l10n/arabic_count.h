#pragma once

#include "core/l10n/app_localizations.h"

#include <QString>

// The form the plural rules of "ar" or "en" give `count` (ICU's rules: in
// Arabic 0 zero, 1 one, 2 two, 3–10 few, 11–99 many, 100 other); "other"
// for any other language.
PluralForm pluralFormFor(const QString& language, qint64 count);

// A counted Arabic noun in each form the language's plural rules name, the
// number standing as %1 where it is written: "لا نتائج", "نتيجة واحدة",
// "نتيجتان", "%1 نتائج", "%1 نتيجة", "%1 نتيجة".
struct ArabicCounted {
    QString zero;
    QString one;
    QString two;
    QString few;    // 3 to 10 (and 103 to 110, …)
    QString many;   // 11 to 99 (and 111 to 199, …)
    QString other;  // 100, 101, 102, …
};

// The phrase for `count`, its number in the user's digits.
QString arabicCount(qint64 count, const ArabicCounted& noun);
