/*
 * Reads words, roots, names and grammar chapters out of the corpus database and turns the rows
 * into plain records. Each query awaits the handle from db(), answers empty when it is null, and
 * only then runs its SQL with bound arguments. The three place lists share one path: placesSql()
 * builds the statement and places() runs it. Displayed Quran text goes through cleanText(), while
 * roots stay as they are stored.
 */
#include "data/corpus/quran_corpus_repository.h"

#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "data/corpus/corpus_db.h"
#include "data/study/study_rows.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

using namespace study_rows;

namespace {

// The index of a letter in this string is its sort key, which puts the hamza and madda forms of
// alef right after plain alef and before ba.
const QString kAlphabet = QStringLiteral("اأإآبتثجحخدذرزسشصضطظعغفقكلمنهوي");

// Gives the index in kAlphabet, or 99, which lies past its end, for anything else. The length test
// matters because indexOf searches for substrings: "بت" would be found at 4 and an empty string at
// 0.
int letterPosition(const QString& letter) {
    const int at = letter.size() == 1 ? int(kAlphabet.indexOf(letter)) : -1;
    return at < 0 ? 99 : at;
}

// An absent value stays absent instead of turning into an empty cleaned text.
std::optional<QString> cleanedOptional(const SqlRow& row, const QString& column) {
    const std::optional<QString> text = optionalText(row, column);
    if (!text) return std::nullopt;
    return QuranCorpusRepository::cleanText(*text);
}

// A segments text that is not a JSON array of objects costs only the word's
// segments.
QList<CorpusSegment> segmentsOf(const std::optional<QString>& text) {
    QList<CorpusSegment> out;
    if (!text || text->isEmpty()) return out;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return {};
    // A missing key yields an undefined value, so a key that is absent, null or not a string ends
    // up as none alike.
    auto optionalString = [](const QJsonObject& o, const char* key) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) return std::nullopt;
        return v.toString();
    };
    for (const QJsonValue& element : document.array()) {
        // One element that is not an object discards the segments gathered before it too, so a
        // word never shows a partial analysis.
        if (!element.isObject()) return {};
        const QJsonObject o = element.toObject();
        // A segment without a text is still kept, with an empty one.
        out.append({QuranCorpusRepository::cleanText(optionalString(o, "text").value_or(QString())),
                    optionalString(o, "pos_ar"), optionalString(o, "features_ar")});
    }
    return out;
}

// The root is not cleaned, because callers hand it back to root(), rootForms() and rootPlaces(),
// whose queries compare it for equality.
CorpusRoot rootOf(const SqlRow& row) {
    return {requiredText(row, QStringLiteral("root")), requiredInt(row, QStringLiteral("occurrences")),
            requiredInt(row, QStringLiteral("ayahs")), requiredInt(row, QStringLiteral("surahs"))};
}

NahwChapter chapterOf(const SqlRow& row) {
    return {requiredInt(row, QStringLiteral("id")), requiredText(row, QStringLiteral("title")),
            optionalText(row, QStringLiteral("definition")), optionalText(row, QStringLiteral("explanation")),
            requiredInt(row, QStringLiteral("occurrences"))};
}

// The place rows of the Hafs basmala of Al-Fatiha stand in the corpus but
// not in the mushaf: every places query leaves them out before it orders,
// limits and offsets.
constexpr const char* kPlacesSql =
    "SELECT p.surah AS surah, p.ayah AS ayah, p.word AS word, w.text AS text%1 FROM %2 p "
    "JOIN words w ON w.surah = p.surah AND w.ayah = p.ayah AND w.word = p.word "
    "WHERE p.%3 = ? AND NOT (p.surah = 1 AND p.ayah = 1) ORDER BY p.surah, p.ayah, p.word%4";

// Table and key are spliced in as text, so they must be names fixed in the code; the value
// searched for is bound. For "name_places" and "name_id" without lemma or paging the filter reads
// "p.name_id = ?" and takes one argument. Paging adds two markers, so the arguments must then come
// as key, limit, offset.
QString placesSql(const char* table, const char* key, bool withLemma, bool paged) {
    return QString::fromLatin1(kPlacesSql)
        .arg(withLemma ? QStringLiteral(", w.lemma AS lemma") : QString(), QLatin1String(table), QLatin1String(key),
             paged ? QStringLiteral(" LIMIT ? OFFSET ?") : QString());
}

}  // namespace

int CorpusPlace::mushafAyah() const {
    const QList<int> mushaf = qalunAyahNumbersForTafsir(surah, ayah);
    // An ayah the map has no number for keeps its Hafs number.
    return mushaf.isEmpty() ? ayah : mushaf.first();
}

QuranCorpusRepository::QuranCorpusRepository(CorpusDb* db) : m_db(db) {}

QuranCorpusRepository& QuranCorpusRepository::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<QuranCorpusRepository>())
        registry.lazyPut<QuranCorpusRepository>([] { return std::make_shared<QuranCorpusRepository>(); });
    return registry.find<QuranCorpusRepository>();
}

// The shared holder is looked up at each use, not in the constructor, so building a repository
// without a database touches no registry.
CorpusDb& QuranCorpusRepository::db() { return m_db ? *m_db : CorpusDb::instance(); }

// Opens nothing itself: it reads what the last open left behind, so it is false until an open has
// failed.
bool QuranCorpusRepository::isUnavailable() { return db().isMissing() || db().problem().has_value(); }

QString QuranCorpusRepository::cleanText(const QString& text) {
    QString out;
    // Characters are dropped or replaced one for one, so the result never outgrows the input.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x06ED || u == 0x06EB || u == 0x06E3) continue;
        out.append(u == 0x0671 ? QChar(0x0627) : c);
    }
    return out;
}

// Letters at different positions sort by position, and strings outside the alphabet, all at 99,
// sort among themselves by plain comparison. For example "ب", "x", "ا", "a" have the positions 4,
// 99, 0, 99 and come out as "ا", "ب", "a", "x".
QStringList QuranCorpusRepository::sortLetters(QStringList letters) {
    std::stable_sort(letters.begin(), letters.end(), [](const QString& a, const QString& b) {
        const int pa = letterPosition(a), pb = letterPosition(b);
        if (pa != pb) return pa < pb;
        // Equal positions below 99 mean the same letter, so neither goes first; the comparison has
        // to say false there to stay a valid ordering.
        return pa == 99 && a < b;
    });
    return letters;
}

QCoro::Task<QList<CorpusWord>> QuranCorpusRepository::words(int surah, int ayah) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QList<CorpusWord>();
    const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
    // One mushaf ayah can stand for several Hafs ayahs; with none there is nothing to put in the
    // IN list.
    if (hafs.isEmpty()) co_return QList<CorpusWord>();
    try {
        // Both queries below use this clause with the same arguments, so the relations fetched
        // belong to the very ayahs whose words are fetched. The number of markers has to follow
        // the number of Hafs ayahs.
        const QString where = QStringLiteral(" WHERE surah = ? AND ayah IN (%1)").arg(placeholders(hafs.size()));
        const QVariantList args = ayahArgs(surah, hafs);
        const SqlRows rows = database->rawQuery(
            QStringLiteral("SELECT * FROM words") + where + QStringLiteral(" ORDER BY ayah, word"), args);
        const SqlRows relationRows = database->rawQuery(
            QStringLiteral("SELECT ayah, word, relation_ar, chapter_id, part FROM word_relations") + where, args);
        // Grouped by ayah and word, as in "3:2" for word 2 of ayah 3, because the answer may span
        // several ayahs and the word number alone would mix them. The surah is the same throughout
        // and is left out of the key.
        QHash<QString, QList<CorpusRelation>> relations;
        for (const SqlRow& row : relationRows) {
            const QString key = QStringLiteral("%1:%2")
                                    .arg(requiredInt(row, QStringLiteral("ayah")))
                                    .arg(requiredInt(row, QStringLiteral("word")));
            QString text = requiredText(row, QStringLiteral("relation_ar"));
            // The part is joined on before the duplicate check, so one relation with two different
            // parts is kept twice, while an exact repeat is dropped. The first row met supplies
            // the chapter id.
            if (const auto part = optionalText(row, QStringLiteral("part"))) text += QStringLiteral(": ") + *part;
            QList<CorpusRelation>& group = relations[key];
            const bool known = std::any_of(group.cbegin(), group.cend(),
                                           [&text](const CorpusRelation& r) { return r.relation == text; });
            if (!known) group.append({optionalInt(row, QStringLiteral("chapter_id")), text});
        }
        QList<CorpusWord> out;
        for (const SqlRow& row : rows) {
            const QString key = QStringLiteral("%1:%2")
                                    .arg(requiredInt(row, QStringLiteral("ayah")))
                                    .arg(requiredInt(row, QStringLiteral("word")));
            CorpusWord word;
            word.text = cleanText(requiredText(row, QStringLiteral("text")));
            word.partOfSpeech = optionalText(row, QStringLiteral("pos_ar"));
            word.root = optionalText(row, QStringLiteral("root"));
            word.lemma = cleanedOptional(row, QStringLiteral("lemma"));
            word.features = optionalText(row, QStringLiteral("features_ar"));
            word.segments = segmentsOf(optionalText(row, QStringLiteral("segments")));
            // A word without relations gets an empty list; value() does not insert the key as
            // operator[] would.
            word.relations = relations.value(key);
            out.append(std::move(word));
        }
        co_return out;
    } catch (...) {
        co_return QList<CorpusWord>();
    }
}

QCoro::Task<QStringList> QuranCorpusRepository::rootLetters() {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QStringList();
    QStringList letters;
    // The query sets no order, since sortLetters() decides it afterwards.
    for (const SqlRow& row : database->rawQuery(QStringLiteral("SELECT DISTINCT letter FROM roots")))
        letters.append(requiredText(row, QStringLiteral("letter")));
    co_return sortLetters(letters);
}

// The order within a letter is the database's own text order, not that of kAlphabet.
QCoro::Task<QList<CorpusRoot>> QuranCorpusRepository::roots(QString letter) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QList<CorpusRoot>();
    QList<CorpusRoot> out;
    for (const SqlRow& row : database->rawQuery(
             QStringLiteral("SELECT root, occurrences, ayahs, surahs FROM roots WHERE letter = ? ORDER BY root"),
             QVariantList{QVariant(letter)}))
        out.append(rootOf(row));
    co_return out;
}

QCoro::Task<std::optional<CorpusRoot>> QuranCorpusRepository::root(QString key) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return std::nullopt;
    const SqlRows rows =
        database->rawQuery(QStringLiteral("SELECT root, occurrences, ayahs, surahs FROM roots WHERE root = ? LIMIT 1"),
                           QVariantList{QVariant(key)});
    // None means an unknown root here, but also a missing database above; isUnavailable() tells
    // the two apart.
    if (rows.isEmpty()) co_return std::nullopt;
    co_return rootOf(rows.first());
}

QCoro::Task<QList<CorpusRootForm>> QuranCorpusRepository::rootForms(QString root) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QList<CorpusRootForm>();
    QList<CorpusRootForm> out;
    // Forms are cleaned after the query and not merged, so the counts stay those of the stored
    // rows.
    for (const SqlRow& row : database->rawQuery(
             QStringLiteral("SELECT form, occurrences FROM root_forms WHERE root = ? ORDER BY occurrences DESC"),
             QVariantList{QVariant(root)}))
        out.append(
            {cleanText(requiredText(row, QStringLiteral("form"))), requiredInt(row, QStringLiteral("occurrences"))});
    co_return out;
}

// The statement and arguments are taken by value because the coroutine still needs them after it
// has waited for the database.
QCoro::Task<QList<CorpusPlace>> QuranCorpusRepository::places(QString sql, QVariantList args, bool withLemma) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QList<CorpusPlace>();
    try {
        QList<CorpusPlace> out;
        for (const SqlRow& row : database->rawQuery(sql, args)) {
            CorpusPlace place;
            place.surah = int(requiredInt(row, QStringLiteral("surah")));
            place.ayah = int(requiredInt(row, QStringLiteral("ayah")));
            place.text = cleanText(requiredText(row, QStringLiteral("text")));
            // The lemma column exists only in a statement built with it, so this flag must match
            // the one given to placesSql().
            if (withLemma) place.lemma = cleanedOptional(row, QStringLiteral("lemma"));
            out.append(std::move(place));
        }
        co_return out;
    } catch (...) {
        co_return QList<CorpusPlace>();
    }
}

// Asks for every place of the root at once, each with the lemma of its word; both lemma flags have
// to agree.
QCoro::Task<QList<CorpusPlace>> QuranCorpusRepository::rootPlaces(QString root) {
    QVariantList args{QVariant(root)};
    co_return co_await places(placesSql("root_places", "root", true, false), std::move(args), true);
}

QCoro::Task<QList<CorpusName>> QuranCorpusRepository::names() {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QList<CorpusName>();
    QList<CorpusName> out;
    for (const SqlRow& row : database->rawQuery(QStringLiteral(
             "SELECT id, name, description, occurrences, ayahs FROM names ORDER BY sort, occurrences DESC")))
        out.append({requiredInt(row, QStringLiteral("id")), cleanText(requiredText(row, QStringLiteral("name"))),
                    optionalText(row, QStringLiteral("description")), requiredInt(row, QStringLiteral("occurrences")),
                    requiredInt(row, QStringLiteral("ayahs"))});
    co_return out;
}

// One bound argument is enough, as this list has neither a lemma nor paging.
QCoro::Task<QList<CorpusPlace>> QuranCorpusRepository::namePlaces(qint64 nameId) {
    QVariantList args{QVariant(nameId)};
    co_return co_await places(placesSql("name_places", "name_id", false, false), std::move(args), false);
}

// Chapters come by their sort value, and those that share one by falling number of occurrences.
QCoro::Task<QList<NahwChapter>> QuranCorpusRepository::nahwChapters() {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return QList<NahwChapter>();
    QList<NahwChapter> out;
    for (const SqlRow& row : database->rawQuery(QStringLiteral("SELECT id, title, definition, explanation, occurrences "
                                                               "FROM nahw_chapters ORDER BY sort, occurrences DESC")))
        out.append(chapterOf(row));
    co_return out;
}

QCoro::Task<std::optional<NahwChapter>> QuranCorpusRepository::nahwChapter(qint64 id) {
    const DatabasePtr database = co_await db().database();
    if (!database) co_return std::nullopt;
    const SqlRows rows = database->rawQuery(
        QStringLiteral(
            "SELECT id, title, definition, explanation, occurrences FROM nahw_chapters WHERE id = ? LIMIT 1"),
        QVariantList{QVariant(id)});
    if (rows.isEmpty()) co_return std::nullopt;
    co_return chapterOf(rows.first());
}

QCoro::Task<QList<CorpusPlace>> QuranCorpusRepository::nahwPlaces(qint64 chapterId, int offset) {
    // In the order of the markers: key, LIMIT, OFFSET. An offset of 60 skips the first page and
    // gives places 61 to 120, and a negative one counts as 0.
    QVariantList args{QVariant(chapterId), QVariant(kPlacesPage), QVariant(qMax(0, offset))};
    co_return co_await places(placesSql("nahw_places", "chapter_id", false, true), std::move(args), false);
}
