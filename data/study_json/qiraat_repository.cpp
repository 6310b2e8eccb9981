/*
 * Joins the word readings of an ayah with the words of its text and flattens them for display.
 * qiraatAshr asks the readings index which word numbers have readings, takes the words from the
 * verse text source, and builds one item for a word read alone and one for it joined to the next.
 * QiraatRepository turns each row of these items into a labelled entry. Word numbers start at 1
 * and count spoken words only, so spokenWords has to split the text the same way the index counts.
 */
#include "data/study_json/qiraat_repository.h"

#include "data/study/study_extras_repository.h"

#include "core/services/registry.h"
#include "data/quran/quran_repository.h"
#include "data/study_json/study_content_repository.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

const QString kQalunTag = QStringLiteral("قالون عن نافع");
const QString kHafsTag = QStringLiteral("حفص عن عاصم");

// Copies the rows with their tags, then brings the first Qalun row to the front while the others
// keep their order: A, B, C with B as Qalun becomes B, A, C.
QList<QiraaAshrRow> qalunFirst(const QList<ReadingRow>& rows) {
    QList<QiraaAshrRow> out;
    for (const ReadingRow& row : rows) {
        QiraaAshrRow r{row.readers, {}, row.text};
        if (row.qalun) r.tags.append(kQalunTag);
        if (row.hafs) r.tags.append(kHafsTag);
        out.append(r);
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (!out[i].tags.contains(kQalunTag)) continue;
        if (i > 0) out.move(i, 0);
        break;
    }
    return out;
}

}  // namespace

VerseTextSource registeredVerseText() {
    // The registry is asked on every call, so a text store registered after this function was
    // created is still found.
    return [](int surah, int ayah) -> QCoro::Task<std::optional<QString>> {
        auto* quran = Registry::instance().tryFind<QuranRepository>();
        if (!quran) co_return std::nullopt;
        const std::optional<VerseModel> verse = co_await quran->getVerse(surah, ayah);
        if (!verse) co_return std::nullopt;
        co_return verse->textAr;
    };
}

// The readings half of the extras: the study database half lives with the
// other database stores.

StudyContentRepository& StudyExtrasRepository::content() {
    return m_content ? *m_content : Registry::instance().find<StudyContentRepository>();
}

QStringList StudyExtrasRepository::spokenWords(const QString& text) {
    // Arabic-Indic digits and their extended forms go before the split, so an ayah number standing
    // alone leaves nothing behind and does not count as a word.
    static const QRegularExpression digits(QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"));
    // With Unicode properties \s also matches a no-break space, which would otherwise glue two
    // words into one.
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString plain = text;
    plain.remove(digits);
    QStringList words;
    // The mark ۞ standing alone is not spoken; counting it would shift the number of every word
    // after it.
    for (const QString& piece : plain.split(spaces, Qt::SkipEmptyParts))
        if (piece != QStringLiteral("۞")) words.append(piece);
    return words;
}

QCoro::Task<QStringList> StudyExtrasRepository::spokenWordsOf(int surah, int ayah) {
    std::optional<QString> text;
    if (m_verses) text = co_await m_verses(surah, ayah);
    if (!text) co_return QStringList();
    co_return spokenWords(*text);
}

bool StudyExtrasRepository::readingsMissing() {
    // With no content store registered the answer is false: nothing is known to be missing.
    StudyContentRepository* files = m_content ? m_content : Registry::instance().tryFind<StudyContentRepository>();
    return files && files->isMissing(QString::fromLatin1(StudyContentRepository::kWordReadingsAsset));
}

QCoro::Task<QList<QiraaAshrWord>> StudyExtrasRepository::qiraatAshr(int surah, int ayah) {
    QList<QiraaAshrWord> out;
    try {
        const auto index = co_await content().readings();
        const QList<int> numbers = index->wordsOfAyah(surah, ayah);
        if (numbers.isEmpty()) co_return out;
        const QStringList spoken = co_await spokenWordsOf(surah, ayah);
        for (int w : numbers) {
            const WordReading r = index->reading(surah, ayah, w);
            // Word 3 is spoken[2]. A number beyond the text, or a text that is not at hand, leaves
            // the word empty but keeps its readings.
            const QString text = w >= 1 && w <= spoken.size() ? spoken[w - 1] : QString();
            if (!r.alone.isEmpty()) out.append(QiraaAshrWord{text, QStringLiteral("word"), qalunFirst(r.alone), w, r});
            if (!r.joined.isEmpty()) {
                // Since the list starts at 0, spoken[w] is the word after word w; the last word
                // has none and stands alone.
                const QString two = w >= 1 && w < spoken.size() ? text + QLatin1Char(' ') + spoken[w] : text;
                out.append(QiraaAshrWord{two, QStringLiteral("two"), qalunFirst(r.joined), w, r});
            }
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[StudyContent] readings of %1:%2 unreadable: %3")
                                  .arg(surah)
                                  .arg(ayah)
                                  .arg(errorText(std::current_exception()));
        // Words collected before the failure are dropped, so a caller gets the whole ayah or
        // nothing.
        co_return QList<QiraaAshrWord>();
    }
    co_return out;
}

// Holds a reference, so the extras must outlive this object.
QiraatRepository::QiraatRepository(StudyExtrasRepository& extras, StudyTextCleaner clean)
    : m_extras(extras), m_clean(std::move(clean)) {}

bool QiraatRepository::isMissing() { return m_extras.readingsMissing(); }

QCoro::Task<QList<QiraaEntry>> QiraatRepository::getReadings(int surah, int ayah) {
    const QList<QiraaAshrWord> words = co_await m_extras.qiraatAshr(surah, ayah);
    QList<QiraaEntry> out;
    // One entry per row, so a word with three rows repeats its label three times. Only the text of
    // the reading passes through the cleaner; label and readers stay as they are.
    for (const QiraaAshrWord& word : words) {
        const QString label =
            word.kind == QLatin1String("two") ? word.text + QStringLiteral(" (إذا وُصلت بما بعدها)") : word.text;
        for (const QiraaAshrRow& row : word.rows)
            out.append(QiraaEntry{label, m_clean ? m_clean(row.text) : row.text, row.readers});
    }
    co_return out;
}
