#pragma once

#include "data/hadith/hadith_model.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/share/dhikr_card.h"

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

// The image cards of the same texts: the title names the exported file, the
// footer is the line under the text.
// "دعاء" with the trimmed source as footer, "دعاء" again when it has none.
DhikrCard duaShareCard(const QString& text, const QString& source);
// "آية" with "سُورَةُ <surah> ﴿<ayah>﴾", the ayah in the chosen digits.
DhikrCard verseShareCard(const VerseData& verse);
// The hadith's title (else "حديث") with narrator, reference and grade joined
// by " • ", each only when it is there.
DhikrCard hadithShareCard(const HadithModel& hadith);
