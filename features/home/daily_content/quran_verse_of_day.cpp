/*
 * Finds the verse of a given day and quotes it from the Quran database. The date picks a pool
 * entry, its key is parsed into surah and ayah, the ayah is mapped to the mushaf's numbering, and
 * the repository supplies the words. A successful result goes into a cache for one day, which the
 * synchronous lookup and the coroutine both read.
 */
#include "features/home/daily_content/quran_verse_of_day.h"

#include "core/quran/ayah_number_maps.h"
#include "core/quran/quran_text_font.h"
#include "ui/theme/app_text_styles.h"
#include "data/quran/quran_repository.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

struct Cached {
    QDate date;
    VerseData verse;
};

// Holds a single day: storing another date replaces the previous one.
std::optional<Cached>& cache() {
    static std::optional<Cached> value;
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> verseKeyAyah(const QString& key) {
    // `\z` matches only at the very end, while `$` would also accept a key followed by a newline.
    static const QRegularExpression pattern(QStringLiteral("^quran-([0-9]{3})-([0-9]{3})\\z"));
    const auto match = pattern.match(key);
    if (!match.hasMatch()) return std::nullopt;
    const int surah = match.captured(1).toInt();
    const int ayah = match.captured(2).toInt();
    // Three digits can also spell 000 or 115 to 999, which name no surah. The ayah has no upper
    // check here; one the database lacks ends later as a missing verse.
    if (surah < 1 || surah > 114 || ayah < 1) return std::nullopt;
    return std::pair{surah, ayah};
}

QString quranAyahWords(const QString& printText) {
    QString text = printText;
    // Removed first, since a direction mark after the ayah number would count as a non-digit below
    // and keep the number in the text.
    text.remove(QChar(0x200F));
    const qsizetype cut = text.lastIndexOf(QChar(0x00A0));
    if (cut >= 0) {
        // False when nothing follows the space, so an empty tail does not pass as a number;
        // trimmed() then drops the space itself.
        bool number = cut + 1 < text.size();
        for (qsizetype i = cut + 1; i < text.size(); ++i)
            if (!text.at(i).isDigit()) number = false;
        if (number) text.truncate(cut);
    }
    return text.trimmed();
}

std::optional<VerseData> cachedQuranVerseOfDay(QDate date) {
    if (cache() && cache()->date == date) return cache()->verse;
    return std::nullopt;
}

QCoro::Task<std::optional<VerseData>> quranVerseOfDay(QuranRepository& repository, QDate date) {
    if (auto cached = cachedQuranVerseOfDay(date)) co_return cached;
    const QList<VerseData> verses = kVerses();
    if (verses.isEmpty()) co_return std::nullopt;
    // The remainder keeps the index inside the list: index 10 with 7 verses picks entry 3.
    const VerseData picked = verses.at(dailyContentIndexForDate(date) % verses.size());
    const auto key = verseKeyAyah(picked.key);
    if (!key) co_return std::nullopt;
    const QList<int> mushaf = qalunAyahNumbersForTafsir(key->first, key->second);
    // The mapping can give several mushaf ayahs, of which the first is quoted; without a mapping
    // the key's own number is used.
    const int ayah = mushaf.isEmpty() ? key->second : mushaf.first();
    std::optional<VerseModel> verse;
    try {
        verse = co_await repository.getVerse(key->first, ayah);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[home] verse of the day: the Quran text cannot be read —" << e.what();
        co_return std::nullopt;
    }
    if (!verse) {
        qDebug().noquote() << "[home] verse of the day: no ayah" << key->first << ":" << ayah << "in the Quran text";
        co_return std::nullopt;
    }
    // The remaining fields, such as the surah name, stay as the pool has them.
    VerseData out = picked;
    out.text = quranAyahWords(verse->textAr);
    out.ayah = verse->ayahNum;
    // Reached only on success, so after a failure the next call for the same date tries again.
    cache() = Cached{date, out};
    co_return out;
}

AppTextStyle quranVerseStyle(qreal size, int weight, qreal height) {
    AppTextStyle style = AppTextStyles::quranText(size, weight, height);
    style.families = {QuranTextFont::family};
    return style;
}
