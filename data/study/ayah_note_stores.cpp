/*
 * Fetches what the study database holds on an ayah: rhetoric notes, reflections, topics and word
 * meanings, and the ayahs of a given topic. The per-ayah queries go through shared helpers that
 * take the SQL, the ayah and a function that turns a row into a value. Notes are then reordered so
 * that written ones come before talks. The repositories use the database they were given or else
 * the shared one, and a missing database gives empty lists.
 */
#include "data/study/ayah_note_stores.h"

#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_queries.h"
#include "data/study/study_text.h"

#include <QSet>

using namespace study_rows;

namespace {

// Registers a default only where the type has none yet, so a repository registered earlier stays
// in place and is the one returned.
template <typename T>
T& registered() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<T>()) registry.lazyPut<T>([] { return std::make_shared<T>(); });
    return registry.find<T>();
}

StudyExtrasDb& studyDb(StudyExtrasDb* db) { return db ? *db : StudyExtrasDb::instance(); }

QString cleanedOrEmpty(const SqlRow& row, const QString& column) {
    return cleanStudyText(optionalText(row, column).value_or(QString()));
}

// Shared by both note types, so each note query has to supply these five columns under these
// names. It returns an optional to fit the row readers, but does not itself refuse a row.
template <typename Note>
std::optional<Note> readNote(const SqlRow& row) {
    Note note;
    note.id = requiredInt(row, QStringLiteral("id"));
    note.text = cleanedOrEmpty(row, QStringLiteral("note_text"));
    note.source = optionalText(row, QStringLiteral("source"));
    note.bookName = optionalText(row, QStringLiteral("book_name"));
    note.media = StudyNoteMedia::parse(optionalText(row, QStringLiteral("media")).value_or(QString()));
    return note;
}

// Splits the notes in one pass, keeping the incoming order within both groups. Talks are copied
// because their text is replaced by a title, while written notes go through unchanged.
template <typename Note>
QList<Note> writtenThenTalksOf(const QList<Note>& notes) {
    QList<Note> written, talks;
    for (const Note& note : notes) {
        if (!note.isTalk()) {
            written.append(note);
            continue;
        }
        Note talk = note;
        talk.text = StudyNote::talkTitle(note.text, QStringLiteral("مقطع مرئي"));
        talks.append(talk);
    }
    return written + talks;
}

}  // namespace

QList<BalaghaNote> BalaghaNote::writtenThenTalks(const QList<BalaghaNote>& notes) { return writtenThenTalksOf(notes); }
QList<WaqfaNote> WaqfaNote::writtenThenTalks(const QList<WaqfaNote>& notes) { return writtenThenTalksOf(notes); }

AyahTopic AyahTopic::fromMap(const SqlRow& row) {
    return {optionalInt(row, QStringLiteral("topic_id")), cleanedOrEmpty(row, QStringLiteral("topic_name"))};
}

WordMeaning WordMeaning::fromMap(const SqlRow& row) {
    return {cleanedOrEmpty(row, QStringLiteral("word_text")), cleanedOrEmpty(row, QStringLiteral("meaning")),
            optionalText(row, QStringLiteral("book_name")), optionalText(row, QStringLiteral("book_author"))};
}

BalaghaRepository& BalaghaRepository::instance() { return registered<BalaghaRepository>(); }
WaqafatRepository& WaqafatRepository::instance() { return registered<WaqafatRepository>(); }
AyahTopicsRepository& AyahTopicsRepository::instance() { return registered<AyahTopicsRepository>(); }
WordMeaningsRepository& WordMeaningsRepository::instance() { return registered<WordMeaningsRepository>(); }

bool BalaghaRepository::isMissing() const { return studyDb(m_db).isUnavailable(); }
bool WaqafatRepository::isMissing() const { return studyDb(m_db).isUnavailable(); }
bool AyahTopicsRepository::isMissing() const { return studyDb(m_db).isUnavailable(); }
bool WordMeaningsRepository::isMissing() const { return studyDb(m_db).isUnavailable(); }

// One note may be tied to several of the ayahs in the IN list; GROUP BY returns it once, placed by
// the earliest of them. The text filters work on the stored text, before cleaning: a note of 25
// characters is dropped and one of 26 is kept.
QCoro::Task<QList<BalaghaNote>> BalaghaRepository::getNotes(int surah, int ayah) {
    const QList<BalaghaNote> notes = co_await perAyah<BalaghaNote>(
        studyDb(m_db),
        QStringLiteral("SELECT b.id, b.note_text, b.source, b.book_name, b.media "
                       "FROM balagha_by_ayah ba JOIN balagha b ON b.id = ba.note_id "
                       "WHERE ba.surah = ? AND ba.ayah IN (%1) AND b.note_text NOT LIKE 'وقفات مع%' "
                       "AND length(b.note_text) > 25 GROUP BY b.id ORDER BY min(ba.ayah), b.id"),
        surah, ayah, readNote<BalaghaNote>);
    co_return BalaghaNote::writtenThenTalks(notes);
}

// Joins two sources, reflections and topic notes. The second query selects NULL AS book_name
// because readNote reads that column, and topic notes take no value for it.
QCoro::Task<QList<WaqfaNote>> WaqafatRepository::getNotes(int surah, int ayah) {
    std::optional<QList<WaqfaNote>> notes = co_await tryPerAyah<WaqfaNote>(
        studyDb(m_db),
        QStringLiteral("SELECT w.id, w.note_text, w.source, w.book_name, w.media "
                       "FROM waqafat_by_ayah wa JOIN waqafat w ON w.id = wa.note_id "
                       "WHERE wa.surah = ? AND wa.ayah IN (%1) GROUP BY w.id ORDER BY min(wa.ayah), w.id"),
        surah, ayah, readNote<WaqfaNote>);
    // Only a query that gave no result at all ends here. An empty list goes on, so an ayah without
    // reflections can still show its topic notes.
    if (!notes) co_return {};
    // Older study databases have no topic notes: the waqafat stand alone.
    const QList<WaqfaNote> topicNotes = co_await perAyah<WaqfaNote>(
        studyDb(m_db),
        QStringLiteral("SELECT t.id, t.note_text, t.source, NULL AS book_name, t.media "
                       "FROM topic_notes_by_ayah ta JOIN topic_notes t ON t.id = ta.note_id "
                       "WHERE ta.surah = ? AND ta.ayah IN (%1) GROUP BY t.id ORDER BY min(ta.ayah), t.id"),
        surah, ayah, readNote<WaqfaNote>);
    // The lists are joined before the split, so written topic notes come ahead of the talks among
    // the reflections.
    co_return WaqfaNote::writtenThenTalks(*notes + topicNotes);
}

// A topic tied to several of the ayahs appears once, at its earliest ayah; topics of the same ayah
// keep the order in which they lie in the table.
QCoro::Task<QList<AyahTopic>> AyahTopicsRepository::getTopics(int surah, int ayah) {
    return perAyah<AyahTopic>(studyDb(m_db),
                              QStringLiteral("SELECT * FROM topics_by_ayah WHERE surah = ? AND ayah IN (%1) "
                                             "GROUP BY topic_id ORDER BY min(ayah), min(rowid)"),
                              surah, ayah, [](const SqlRow& row) { return std::optional(AyahTopic::fromMap(row)); });
}

// The table counts ayahs by Hafs, while the pairs returned use the numbers of the mushaf shown.
// Rows are read in ascending order and the result keeps it.
QCoro::Task<QList<QPair<int, int>>> AyahTopicsRepository::getAyahsForTopic(qint64 topicId) {
    const DatabasePtr db = co_await studyDb(m_db).database();
    if (!db) co_return {};
    try {
        QList<QPair<int, int>> ayahs;
        QSet<QPair<int, int>> seen;
        for (const SqlRow& row : db->rawQuery(
                 QStringLiteral("SELECT surah, ayah FROM topics_by_ayah WHERE topic_id = ? ORDER BY surah, ayah"),
                 {topicId})) {
            const int surah = static_cast<int>(requiredInt(row, QStringLiteral("surah")));
            const int hafs = static_cast<int>(requiredInt(row, QStringLiteral("ayah")));
            // Hafs 1:1 is the basmala, which the mushaf does not count.
            if (surah == 1 && hafs == 1) continue;
            const QList<int> mushaf = qalunAyahNumbersForTafsir(surah, hafs);
            // Where the map has no number for the ayah, its Hafs number is kept; where it has
            // several, the first is taken.
            const QPair<int, int> place{surah, mushaf.isEmpty() ? hafs : mushaf.first()};
            // Two Hafs ayahs can share one mushaf ayah, as Hafs 11:82 and 11:83 do in Qalun 11:82,
            // and the place should be listed once.
            if (seen.contains(place)) continue;
            seen.insert(place);
            ayahs.append(place);
        }
        co_return ayahs;
    } catch (...) {
        // The failure is passed to the database object and the caller gets an empty list, without
        // the places gathered up to then.
        studyDb(m_db).noteFailure(std::current_exception());
        co_return {};
    }
}

// Waits for the database handle, where null means there is none; isMissing() answers at once
// without waiting.
QCoro::Task<bool> WordMeaningsRepository::isAvailable() {
    const DatabasePtr db = co_await studyDb(m_db).database();
    co_return db != nullptr;
}

// There is no grouping here, unlike in the topic query: a word explained in several rows keeps
// them all, by ayah and then by id.
QCoro::Task<QList<WordMeaning>> WordMeaningsRepository::getWords(int surah, int ayah) {
    return perAyah<WordMeaning>(
        studyDb(m_db), QStringLiteral("SELECT * FROM meanings WHERE surah = ? AND ayah IN (%1) ORDER BY ayah, id"),
        surah, ayah, [](const SqlRow& row) { return std::optional(WordMeaning::fromMap(row)); });
}
