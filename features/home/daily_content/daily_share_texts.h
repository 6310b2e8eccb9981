#pragma once

#include <QString>

#include <optional>

// The texts the daily content screens copy and share.

// "دُعاء اليوم", the text, and the trimmed source when there is one.
QString buildDuaShareText(const QString& text, const QString& source);
// "﴿text﴾" and "سورة <surah>" on the next line, digits in the chosen style.
QString buildVerseShareText(const QString& surah, const QString& text);
// Title, text, an empty line and "الراوي: …", then "reference | grade";
// absent or blank parts are left out and the whole is trimmed.
QString buildHadithShareText(const std::optional<QString>& grade, const std::optional<QString>& narrator,
                             const std::optional<QString>& reference, const QString& text,
                             const std::optional<QString>& title);
