/*
 * Reads the i'rab and morphology entries of an ayah from the study database and can lay them out
 * as one labelled text. getEntries turns the mushaf ayah into Hafs numbers, drops repeated texts,
 * and looks up how far each text stretches over the surah, turning that span back into mushaf
 * numbers. getFullIrab builds on those entries: texts that begin at an earlier ayah are reduced to
 * a closing cross-reference, and the others are printed under their book label.
 */
#include "data/study/irab_repository.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_rows.h"
#include "data/study/study_text.h"

#include <QSet>

#include <algorithm>
#include <set>

using namespace study_rows;

namespace {

// Books labelled by a short title. The authors' names are the entry's own;
// a death year is shown only where the study data supplies one.
struct KnownBook {
    // Compared with the start of the stored book name, so longer forms of a title match too; the
    // first matching entry wins.
    const char16_t* prefix;
    const char16_t* title;
    std::optional<int> deathYear;
};

const KnownBook kKnownBooks[] = {
    {u"المجتبى", u"المجتبى", std::nullopt},
    {u"التبيان", u"التبيان", std::nullopt},
};

// Never empty: an ayah without a mapping stands for itself. getEntries relies on this when it
// takes the smallest number.
QList<int> hafsNumbers(int surah, int ayah) {
    QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
    if (hafs.isEmpty()) hafs.append(ayah);
    return hafs;
}

// One Hafs ayah may map to several mushaf ayahs. A span starts at the first of them and, through
// lastMushaf, ends at the last.
int firstMushaf(int surah, int hafs) {
    const QList<int> m = qalunAyahNumbersForTafsir(surah, hafs);
    return m.isEmpty() ? hafs : m.first();
}

int lastMushaf(int surah, int hafs) {
    const QList<int> m = qalunAyahNumbersForTafsir(surah, hafs);
    return m.isEmpty() ? hafs : m.last();
}

}  // namespace

QString SarfEntry::bookLabel() const {
    const QString name = bookName.value_or(QString());
    const QString author = bookAuthor.value_or(QString());
    for (const KnownBook& book : kKnownBooks) {
        if (!name.startsWith(QString::fromUtf16(book.prefix))) continue;
        QString label = QString::fromUtf16(book.title);
        if (!author.isEmpty()) label += QStringLiteral(" · ") + author;
        if (book.deathYear)
            label += QStringLiteral(" (ت ") + formatNumerals(QString::number(*book.deathYear)) + QStringLiteral(" هـ)");
        return label;
    }
    // Empty parts are left out, so a missing name or author leaves no stray separator.
    QStringList parts;
    if (!name.isEmpty()) parts.append(name);
    if (!author.isEmpty()) parts.append(author);
    return parts.join(QStringLiteral(" · "));
}

IrabRepository::IrabRepository(StudyExtrasDb* db) : m_db(db) {}

IrabRepository& IrabRepository::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<IrabRepository>())
        registry.lazyPut<IrabRepository>([] { return std::make_shared<IrabRepository>(); });
    return registry.find<IrabRepository>();
}

// Without a given database the shared one is looked up on each call, here and in getEntries.
bool IrabRepository::isMissing() const { return (m_db ? *m_db : StudyExtrasDb::instance()).isUnavailable(); }

QCoro::Task<QList<SarfEntry>> IrabRepository::getEntries(int surah, int ayah) {
    const DatabasePtr database = co_await (m_db ? *m_db : StudyExtrasDb::instance()).database();
    if (!database) co_return {};
    try {
        const QList<int> hafs = hafsNumbers(surah, ayah);
        const int smallest = *std::min_element(hafs.begin(), hafs.end());
        // Ordering by id fixes which of several equal texts is kept: the lowest id, whose book
        // then labels the entry.
        const SqlRows rows =
            database->rawQuery(QStringLiteral("SELECT * FROM sarf WHERE surah = ? AND ayah IN (%1) ORDER BY id")
                                   .arg(placeholders(hafs.size())),
                               ayahArgs(surah, hafs));
        QSet<QString> seen;
        QList<SarfEntry> entries;
        for (const SqlRow& row : rows) {
            // Repeats are judged on the stored text, before cleaning, because the span query below
            // has to match the same stored value.
            const QString content = optionalText(row, QStringLiteral("content")).value_or(QString());
            if (seen.contains(content)) continue;
            seen.insert(content);
            // Searches the whole surah, not just the asked ayahs, to find where this book's text
            // begins and ends.
            const SqlRows span = database->rawQuery(
                QStringLiteral(
                    "SELECT MIN(ayah) AS a, MAX(ayah) AS b FROM sarf WHERE surah = ? AND book_id = ? AND content = ?"),
                {surah, row.value(QStringLiteral("book_id")), content});
            std::optional<qint64> low, high;
            if (!span.isEmpty()) {
                low = optionalInt(span.first(), QStringLiteral("a"));
                high = optionalInt(span.first(), QStringLiteral("b"));
            }
            SarfEntry entry;
            entry.text = cleanStudyText(content);
            entry.bookName = optionalText(row, QStringLiteral("book_name"));
            entry.bookAuthor = optionalText(row, QStringLiteral("book_author"));
            if (low && high) {
                const int from = firstMushaf(surah, static_cast<int>(*low));
                const int to = lastMushaf(surah, static_cast<int>(*high));
                // Compared after conversion: a text shared by two Hafs ayahs that both map to
                // mushaf ayah 1 gives 1 and 1, hence no span.
                if (from != to) {
                    entry.fromAyah = from;
                    entry.toAyah = to;
                }
            }
            // The text began before the asked ayah. With Hafs 7 asked and a text stored for 5 to
            // 8, low is 5 and the entry points to the mushaf number of 5.
            if (low && *low < smallest) {
                const int with = firstMushaf(surah, static_cast<int>(*low));
                // An earlier Hafs ayah can still map to the asked mushaf ayah, which must not
                // refer to itself.
                if (with != ayah) entry.withAyah = with;
            }
            entries.append(entry);
        }
        co_return entries;
    } catch (...) {
        (m_db ? *m_db : StudyExtrasDb::instance()).noteFailure(std::current_exception());
        // Entries gathered before the error are dropped too, so a caller never gets a partial
        // list.
        co_return {};
    }
}

QCoro::Task<std::optional<QString>> IrabRepository::getFullIrab(int surah, int ayah) {
    const QList<SarfEntry> entries = co_await getEntries(surah, ayah);
    if (entries.isEmpty()) co_return std::nullopt;
    QStringList blocks;
    // A set, so several entries starting at the same ayah name it once, and the numbers come out
    // ascending.
    std::set<int> with;
    for (const SarfEntry& entry : entries) {
        if (entry.withAyah) {
            with.insert(*entry.withAyah);
            continue;
        }
        QString head = entry.bookLabel();
        // getEntries sets both ends of the span together, so toAyah can be read once fromAyah is
        // there.
        if (entry.fromAyah)
            head += QStringLiteral(" · ") +
                    formatNumerals(QStringLiteral("الآيات من %1 إلى %2").arg(*entry.fromAyah).arg(*entry.toAyah));
        blocks.append(head + QLatin1Char('\n') + entry.text);
    }
    // Starts at 3 and 5 give one line naming both. When every entry is shared, this line is the
    // whole answer.
    if (!with.empty()) {
        QStringList numbers;
        for (int n : with) numbers.append(formatNumerals(QString::number(n)));
        blocks.append(QStringLiteral("تُعرب مع الآية ") + numbers.join(QStringLiteral(" و")) +
                      QStringLiteral(" أعلاه."));
    }
    co_return blocks.join(QStringLiteral("\n\n"));
}
