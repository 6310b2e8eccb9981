#pragma once

#include "ui/theme/app_text_style.h"
#include "features/home/daily_content/daily_content_pool.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class QuranRepository;

// The surah and ayah a pool key names ("quran-094-005"); none for a key
// that names no ayah.
std::optional<std::pair<int, int>> verseKeyAyah(const QString& key);

// An ayah's words as the print stores them, without the print's ayah number
// after the last no-break space and without stray direction marks.
QString quranAyahWords(const QString& printText);

// The verse of `date` as the pool picks it, quoted from the shipped Quran
// text: the pool's key names the ayah (in the common numbering, mapped to
// the mushaf's), the Quran database gives its words and the mushaf's ayah
// number. None when the pool has no verse, its key names no ayah, or the
// Quran text cannot be read (said in one line). Kept per day once read.
QCoro::Task<std::optional<VerseData>> quranVerseOfDay(QuranRepository& repository, QDate date);

// The verse of `date` if it was read already.
std::optional<VerseData> cachedQuranVerseOfDay(QDate date);

// The Quran text style in the shipped text's own face, which alone draws
// its marks.
AppTextStyle quranVerseStyle(qreal size, int weight, qreal height);
