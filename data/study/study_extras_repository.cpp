/*
 * Reads the encyclopedia tables of the study database and turns their rows into plain values. Each
 * query awaits the shared database first. Most questions about an ayah go through perAyah, which
 * takes the SQL, with %1 left open for the list of ayahs, and a reader for one row; the other
 * methods run their query themselves, pass an error to noteFailure and answer empty. Row readers
 * depend on column names, so the SQL aliases columns where tables differ.
 */
#include "data/study/study_extras_repository.h"

#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_queries.h"
#include "data/study/study_text.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

using namespace study_rows;

namespace {

std::optional<QString> cleaned(const SqlRow& row, const QString& column) {
    optionalText(row, column);  // a column of another type is an error
    return cleanOptionalStudyText(row.value(column));
}

// A column that is null, empty, not JSON or not an array gives no options instead of an error, so
// the question itself is still returned. Each array element yields one string, which keeps the
// positions of the array: ["a", 2, true, null] becomes "a", "2", "true", "null".
QStringList parseOptions(const QVariant& column) {
    if (isNull(column)) return {};
    const QString text = column.toString();
    if (text.isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    QStringList options;
    for (const QJsonValue& v : doc.array()) {
        if (v.isString())
            options.append(v.toString());
        else if (v.isDouble())
            options.append(QVariant(v.toDouble()).toString());
        else if (v.isBool())
            options.append(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (v.isNull())
            options.append(QStringLiteral("null"));
        else if (v.isArray())
            options.append(QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)));
        else
            options.append(QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)));
    }
    return options;
}

std::optional<QaItem> readQa(const SqlRow& row) {
    QaItem item;
    item.id = requiredInt(row, QStringLiteral("id"));
    item.question = cleaned(row, QStringLiteral("question")).value_or(QString());
    item.answer = cleaned(row, QStringLiteral("answer")).value_or(QString());
    item.options = parseOptions(row.value(QStringLiteral("options")));
    item.correct = optionalInt(row, QStringLiteral("correct"));
    item.explanation = cleaned(row, QStringLiteral("explanation"));
    return item;
}

// Shared by the note tables, so each query must supply id, note_text, source, media and ayahs_ref
// under exactly these names. Null media or places are read as empty text, which parses to an empty
// list.
std::optional<StudyNote> readExtrasNote(const SqlRow& row) {
    StudyNote note;
    note.id = requiredInt(row, QStringLiteral("id"));
    note.text = cleaned(row, QStringLiteral("note_text")).value_or(QString());
    note.source = cleaned(row, QStringLiteral("source"));
    note.media = StudyNoteMedia::parse(optionalText(row, QStringLiteral("media")).value_or(QString()));
    note.ayahs = HafsPlace::parse(optionalText(row, QStringLiteral("ayahs_ref")).value_or(QString()));
    return note;
}

}  // namespace

// The pointers are kept but not owned, so objects passed in must outlive the repository. A null db
// is not resolved here but on use, in db().
StudyExtrasRepository::StudyExtrasRepository(StudyExtrasDb* db, StudyContentRepository* content, VerseTextSource verses)
    : m_db(db), m_content(content), m_verses(verses ? std::move(verses) : registeredVerseText()) {}

StudyExtrasRepository& StudyExtrasRepository::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<StudyExtrasRepository>())
        registry.lazyPut<StudyExtrasRepository>([] { return std::make_shared<StudyExtrasRepository>(); });
    return registry.find<StudyExtrasRepository>();
}

// Looked up on every call instead of stored, so building a repository does not yet create the
// registry's study database.
StudyExtrasDb& StudyExtrasRepository::db() { return m_db ? *m_db : StudyExtrasDb::instance(); }

bool StudyExtrasRepository::isUnavailable() { return db().isUnavailable(); }

QCoro::Task<QList<QaSet>> StudyExtrasRepository::qaSets() {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return {};
    // The list lives inside the try block, so one bad row drops the rows already read: the caller
    // gets the whole list or an empty one, never a part.
    try {
        QList<QaSet> sets;
        for (const SqlRow& row : database->rawQuery(
                 QStringLiteral("SELECT id, title, description, count FROM qa_sets ORDER BY sort, id"))) {
            // The values fill QaSet by position, so their order must follow the order of its
            // fields.
            sets.append({requiredInt(row, QStringLiteral("id")), requiredText(row, QStringLiteral("title")),
                         cleaned(row, QStringLiteral("description")), requiredInt(row, QStringLiteral("count"))});
        }
        co_return sets;
    } catch (...) {
        db().noteFailure(std::current_exception());
        co_return {};
    }
}

QCoro::Task<QList<QaItem>> StudyExtrasRepository::qaItems(qint64 setId) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return {};
    try {
        QList<QaItem> items;
        // readQa returns an optional only to fit the reader type of perAyah; it fills an item for
        // every row or throws, so the result can be dereferenced unchecked. An unknown set matches
        // no rows and gives an empty list.
        for (const SqlRow& row :
             database->rawQuery(QStringLiteral("SELECT * FROM qa WHERE set_id = ? ORDER BY id"), {setId}))
            items.append(*readQa(row));
        co_return items;
    } catch (...) {
        db().noteFailure(std::current_exception());
        co_return {};
    }
}

// One mushaf ayah can stand for several Hafs ayahs. A question linked to two of them would come
// out of the join twice; grouping by its id keeps it once.
QCoro::Task<QList<QaItem>> StudyExtrasRepository::qaForAyah(int surah, int ayah) {
    co_return co_await perAyah<QaItem>(
        db(),
        QStringLiteral("SELECT q.* FROM qa q JOIN qa_by_ayah l ON q.id = l.qa_id "
                       "WHERE l.surah = ? AND l.ayah IN (%1) GROUP BY q.id ORDER BY q.id"),
        surah, ayah, readQa);
}

// The SQL is taken by value because this is a coroutine: a reference could dangle once the call is
// suspended.
QCoro::Task<QList<StudyNote>> StudyExtrasRepository::notes(QString sql, int surah, int ayah) {
    co_return co_await perAyah<StudyNote>(db(), std::move(sql), surah, ayah, readExtrasNote);
}

// This table supplies no source, so NULL fills the column that readExtrasNote asks for. Notes are
// ordered by the first requested ayah they are linked to: when ayahs 3 and 4 are asked for, note 9
// on ayah 3 comes before note 2 on ayah 4.
QCoro::Task<QList<StudyNote>> StudyExtrasRepository::mutashabihatNotes(int surah, int ayah) {
    co_return co_await notes(
        QStringLiteral("SELECT n.id, n.note_text, NULL AS source, n.media, n.ayahs_ref "
                       "FROM mutashabihat_notes n JOIN mutashabihat_by_ayah l ON n.id = l.note_id "
                       "WHERE l.surah = ? AND l.ayah IN (%1) GROUP BY n.id ORDER BY min(l.ayah), n.id"),
        surah, ayah);
}

QCoro::Task<QList<StudyNote>> StudyExtrasRepository::ahkam(int surah, int ayah) {
    const QList<StudyNote> found =
        co_await notes(QStringLiteral("SELECT n.id, n.note_text, n.author AS source, n.media, n.ayahs_ref "
                                      "FROM ahkam_notes n JOIN ahkam_by_ayah l ON n.id = l.note_id "
                                      "WHERE l.surah = ? AND l.ayah IN (%1) GROUP BY n.id ORDER BY min(l.ayah), n.id"),
                       surah, ayah);
    // Two lists keep the query's order within each group; joining them at the end puts every
    // written note before the first talk.
    QList<StudyNote> written, talks;
    for (const StudyNote& note : found) {
        if (!StudyNote::isTalkNote(note.text, note.media)) {
            written.append(note);
            continue;
        }
        // Works on a copy, because the short title replaces the text while the id, source, media
        // and places stay as they were read.
        StudyNote talk = note;
        talk.title.reset();
        talk.text = StudyNote::talkTitle(note.text);
        talks.append(talk);
    }
    co_return written + talks;
}

std::optional<QString> StudyExtrasRepository::fatwaSiteName(const QString& sourceUrl) {
    // The answering sites, by the host of their own pages.
    static const QHash<QString, QString> sites{
        {QStringLiteral("islamqa.info"), QStringLiteral("موقع الإسلام سؤال وجواب")},
        {QStringLiteral("islamway.net"), QStringLiteral("موقع طريق الإسلام")},
        {QStringLiteral("ar.islamway.net"), QStringLiteral("موقع طريق الإسلام")},
        {QStringLiteral("islamweb.net"), QStringLiteral("إسلام ويب")},
    };
    // Text without a scheme, such as "islamway.net/x", is parsed as a path and has no host, so it
    // gets no name.
    const QUrl url(sourceUrl.trimmed());
    QString host = url.host().toLower();
    if (host.isEmpty()) return std::nullopt;
    // Only this prefix is dropped and the lookup is exact, so any other subdomain needs an entry
    // of its own, as ar.islamway.net has.
    if (host.startsWith(QLatin1String("www."))) host = host.mid(4);
    const auto found = sites.constFind(host);
    if (found == sites.constEnd()) return std::nullopt;
    return *found;
}

QCoro::Task<QList<StudyNote>> StudyExtrasRepository::fatwas(int surah, int ayah) {
    co_return co_await perAyah<StudyNote>(
        db(),
        QStringLiteral("SELECT f.id, f.title, f.question, f.answer, f.mufti, f.source_url, f.ayahs_ref "
                       "FROM fatwas f JOIN fatwas_by_ayah l ON f.id = l.fatwa_id "
                       "WHERE l.surah = ? AND l.ayah IN (%1) GROUP BY f.id ORDER BY min(l.ayah), f.id"),
        surah, ayah, [](const SqlRow& row) -> std::optional<StudyNote> {
            StudyNote note;
            note.id = requiredInt(row, QStringLiteral("id"));
            note.title = cleaned(row, QStringLiteral("title"));
            // Both labels are written even when the question or the answer is absent, so the text
            // is never empty.
            note.text = QStringLiteral("السؤال: ") + cleaned(row, QStringLiteral("question")).value_or(QString()) +
                        QStringLiteral("\n\nالجواب: ") + cleaned(row, QStringLiteral("answer")).value_or(QString());
            // Read without the text cleaning, so the link is kept as stored.
            const std::optional<QString> url = optionalText(row, QStringLiteral("source_url"));
            QStringList source;
            if (const auto mufti = cleaned(row, QStringLiteral("mufti"))) source.append(*mufti);
            if (url)
                if (const auto site = StudyExtrasRepository::fatwaSiteName(*url)) source.append(*site);
            // The mufti comes first and the site second, joined by a dot; one alone stands without
            // the dot, and the general name is used only when both are absent.
            note.source = source.isEmpty() ? QStringLiteral("الموسوعة القرآنية") : source.join(QStringLiteral(" · "));
            // The link is kept even when its site has no known name.
            if (url && !url->isEmpty()) note.media.append({QStringLiteral("website"), *url, std::nullopt});
            note.ayahs = HafsPlace::parse(optionalText(row, QStringLiteral("ayahs_ref")).value_or(QString()));
            return note;
        });
}

QCoro::Task<QList<NasekhEntry>> StudyExtrasRepository::nasekh(int surah, int ayah) {
    co_return co_await perAyah<NasekhEntry>(
        db(), QStringLiteral("SELECT * FROM nasekh WHERE surah = ? AND ayah IN (%1) ORDER BY ayah, book_id"), surah,
        ayah, [](const SqlRow& row) -> std::optional<NasekhEntry> {
            const std::optional<QString> passage = cleaned(row, QStringLiteral("passage"));
            // Returning nothing skips the row. This comes before the required columns are read, so
            // a row without a passage cannot fail the query over a missing book name or author.
            if (!passage) return std::nullopt;
            return NasekhEntry{*passage,
                               requiredText(row, QStringLiteral("book_name")),
                               requiredText(row, QStringLiteral("author")),
                               optionalInt(row, QStringLiteral("death_year")),
                               optionalText(row, QStringLiteral("part")),
                               optionalInt(row, QStringLiteral("page"))};
        });
}

// Entries here cover a span of ayahs, so the query compares ranges and cannot use the list of
// single ayahs that perAyah works with.
QCoro::Task<QList<AsbabBookEntry>> StudyExtrasRepository::asbabBooks(int surah, int ayah) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return {};
    try {
        const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
        // Must come before the minimum and maximum: on an empty list both searches return the end
        // iterator, which may not be dereferenced.
        if (hafs.isEmpty()) co_return {};
        const int low = *std::min_element(hafs.begin(), hafs.end());
        const int high = *std::max_element(hafs.begin(), hafs.end());
        QList<AsbabBookEntry> entries;
        // Two spans overlap when each starts no later than the other ends, so high is bound to
        // ayah_from and low to ayah_to. For Hafs ayahs 6 to 7, an entry on 1 to 6 is kept (1 <= 7
        // and 6 >= 6), while one on 8 to 9 is not (8 > 7).
        for (const SqlRow& row : database->rawQuery(
                 QStringLiteral("SELECT e.id, e.ayah_from, e.ayah_to, e.text, b.title, b.author, b.death_year "
                                "FROM asbab_entries e JOIN asbab_books b ON b.book_id = e.book_id "
                                "WHERE e.surah = ? AND e.ayah_from <= ? AND e.ayah_to >= ? "
                                "ORDER BY b.sort, e.ayah_from, e.id"),
                 {surah, high, low})) {
            const std::optional<QString> text = cleaned(row, QStringLiteral("text"));
            // An entry without text is left out before its other columns are checked.
            if (!text) continue;
            entries.append({requiredText(row, QStringLiteral("title")), requiredText(row, QStringLiteral("author")),
                            optionalInt(row, QStringLiteral("death_year")), *text,
                            static_cast<int>(requiredInt(row, QStringLiteral("ayah_from"))),
                            static_cast<int>(requiredInt(row, QStringLiteral("ayah_to")))});
        }
        co_return entries;
    } catch (...) {
        db().noteFailure(std::current_exception());
        co_return {};
    }
}

QCoro::Task<std::optional<SurahInfo>> StudyExtrasRepository::surahInfo(int surah) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return std::nullopt;
    try {
        const SqlRows rows = database->rawQuery(QStringLiteral("SELECT * FROM surah_info WHERE surah = ?"), {surah});
        // A surah without a row gives the same answer as a failed read; isUnavailable() tells a
        // caller whether the database is the cause.
        if (rows.isEmpty()) co_return std::nullopt;
        const SqlRow& row = rows.first();
        // Filled by position: most fields share one type, so two swapped lines would compile and
        // silently exchange their texts.
        co_return SurahInfo{
            cleaned(row, QStringLiteral("revelation_type")), optionalInt(row, QStringLiteral("revelation_order")),
            cleaned(row, QStringLiteral("introduction")),    cleaned(row, QStringLiteral("names")),
            cleaned(row, QStringLiteral("purposes")),        cleaned(row, QStringLiteral("topics")),
            cleaned(row, QStringLiteral("virtues")),         cleaned(row, QStringLiteral("prophet_guidance"))};
    } catch (...) {
        db().noteFailure(std::current_exception());
        co_return std::nullopt;
    }
}
