/*
 * Turns the JSON source books into two SQLite databases. Both builders take the same path:
 * readSourceBooks loads and checks the input, a fresh ".part" file gets the schema and one
 * transaction of rows, markQuranEntries flags the Quran entries when a Qalun text is given, and
 * renameOver moves the finished file onto the target. A chapter's number is the order in which its
 * title first appears, and hisnEntryKey builds the entry key from that number and the place in the
 * chapter. Both builders must therefore count alike, or one text would get different keys in the
 * two databases.
 */
#include "tools/adhkar_db/adhkar_db_builder.h"

#include "tools/adhkar_db/quran_passage_finder.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

// Marked noreturn because callers carry on as if the failed case were gone: the column lookup in
// readSourceBooks, for one, returns its index right after the check.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Owns the connection to the file being built. Both builders declare it before their Inserts, so
// it is destroyed after them; sqlite3_close refuses a connection that still has unfinalized
// statements.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // A failed open can still hand back a handle, which carries the message and has to be
            // closed; it is null only when memory ran out. The throw leaves the constructor
            // unfinished, so ~Db will not run and the close must happen here, after the message
            // has been copied.
            const QString error = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
            sqlite3_close(handle);
            handle = nullptr;
            fail(QStringLiteral("cannot create %1: %2").arg(path, error));
        }
    }
    ~Db() { sqlite3_close(handle); }
    // Accepts several statements separated by semicolons. SQLite allocates the error text, so it
    // is copied and freed before fail throws.
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString text = QString::fromUtf8(error ? error : "unknown error");
            sqlite3_free(error);
            fail(QStringLiteral("SQL failed: %1").arg(text));
        }
    }
};

// One prepared insert; values are bound, never pasted.
struct Insert {
    // Borrowed from the Db, which has to outlive this object; kept for the error texts.
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    // The length -1 makes SQLite read the SQL up to its terminating zero. When preparing fails, s
    // stays null, so the throw leaves no statement behind.
    Insert(Db& d, const char* sql) : db(d.handle) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            fail(QStringLiteral("SQL prepare failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Insert() { sqlite3_finalize(s); }
    // Binds values[0] to parameter 1, values[1] to parameter 2 and so on, then executes the
    // statement once. The UPDATE of markQuranEntries runs through here too: like an insert it
    // returns no rows and ends in SQLITE_DONE, even when it matches nothing.
    void run(const QVariantList& values) {
        // A stepped statement takes new bindings only after a reset, and the reset keeps the old
        // values. Clearing them makes a parameter without a value NULL instead of a leftover from
        // the row before.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            // A {} in the callers' lists is an invalid QVariant and ends up as NULL. Columns
            // declared NOT NULL need a real value, which is why addEntry passes QString() for the
            // display title.
            if (!v.isValid() || v.isNull()) {
                sqlite3_bind_null(s, i + 1);
            } else if (v.typeId() == QMetaType::QString) {
                const QByteArray utf8 = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes: utf8 is destroyed at the end of
                // this branch, before sqlite3_step reads them.
                sqlite3_bind_text(s, i + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(QStringLiteral("insert failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
};

// Most inserts in buildAdhkarDatabase name no columns, so their value lists follow the column
// order here; a column added or moved must be matched there. entry_key is unique but
// entry_fingerprint is not, because two entries may share one normalized text.
constexpr const char* kSchema = R"sql(
CREATE TABLE content_meta (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE text_units (id INTEGER PRIMARY KEY, text_ar TEXT NOT NULL, text_norm TEXT NOT NULL);
CREATE TABLE collections (id TEXT PRIMARY KEY, slug TEXT NOT NULL, title_ar TEXT NOT NULL,
  collection_type TEXT NOT NULL, review_status TEXT, sort_order INTEGER, is_browsable INTEGER, is_permanent INTEGER);
CREATE TABLE collection_chapters (id INTEGER PRIMARY KEY, collection_id TEXT NOT NULL, source_chapter_id TEXT NOT NULL,
  title_ar TEXT NOT NULL, sort_order INTEGER, review_status TEXT);
CREATE TABLE categories (id TEXT PRIMARY KEY, slug TEXT NOT NULL, section_id TEXT NOT NULL, parent_category_id TEXT,
  title_ar TEXT NOT NULL, subtitle_ar TEXT, category_type TEXT, home_visibility TEXT, review_status TEXT,
  home_priority INTEGER, sort_order INTEGER, is_discoverable INTEGER);
CREATE TABLE recitation_entries (id INTEGER PRIMARY KEY, entry_key TEXT NOT NULL UNIQUE, entry_fingerprint TEXT NOT NULL,
  text_unit_id INTEGER NOT NULL, context_key TEXT NOT NULL, display_title_ar TEXT NOT NULL, repeat_count INTEGER,
  verification_status TEXT NOT NULL, scholarly_review_status TEXT, benefit_display_ar TEXT, conflict_flags_json TEXT,
  preferred_source_attestation_id INTEGER);
CREATE TABLE entry_sources (id INTEGER PRIMARY KEY, recitation_entry_id INTEGER NOT NULL, collection_id TEXT NOT NULL,
  collection_chapter_id INTEGER, source_type TEXT NOT NULL, original_text_ar TEXT NOT NULL, reference_raw TEXT,
  benefit_raw TEXT, grade_raw TEXT, source_citation_raw TEXT, review_notes TEXT, is_preferred_for_display INTEGER,
  legacy_row_id INTEGER);
CREATE TABLE entry_categories (recitation_entry_id INTEGER NOT NULL, category_id TEXT NOT NULL, sort_order INTEGER NOT NULL,
  is_primary INTEGER NOT NULL, PRIMARY KEY (recitation_entry_id, category_id, sort_order));
CREATE TABLE recitation_entry_identity_aliases (old_entry_key TEXT PRIMARY KEY, new_entry_key TEXT NOT NULL);
CREATE INDEX idx_entry_categories_category ON entry_categories (category_id, sort_order);
CREATE INDEX idx_entry_sources_entry ON entry_sources (recitation_entry_id);
CREATE INDEX idx_entry_sources_collection ON entry_sources (collection_id);
CREATE INDEX idx_entry_sources_chapter ON entry_sources (collection_chapter_id);
)sql";

// Hisn al-Muslim chapters (1-based, book order) that the daily routines and
// the prayer section read. Every other chapter is a category of its own.
struct FixedChapter {
    // The number a title gets by first appearance, from 1. No title is compared, so a changed
    // chapter order in the source calls for new numbers here, in kTravelChapters and in
    // isPrayerChapter.
    int chapter;
    const char* categoryId;
    const char* sectionId;
};
// Chapter 26 also lies in the range of isPrayerChapter, but the id, section and type set from this
// table win. Chapter 4 is not listed and so becomes cat_hisn_004.
constexpr FixedChapter kFixedChapters[] = {
    {1, "cat_sabah", "sec_daily"},  {2, "cat_masaa", "sec_daily"},
    {3, "cat_wakeup", "sec_daily"}, {26, "cat_after_salah_prayer", "sec_prayer"},
    {28, "cat_sleep", "sec_daily"},
};
// The travel duas of Hisn al-Muslim (chapters in book order), gathered in
// the category the home's travel card opens; each stays in its own chapter
// too.
constexpr const char* kTravelCategory = "cat_travel";
// Not a plain range: 96, 97 and 100 lie between these but are not gathered. The list only decides
// membership; the order inside the travel category comes from the source rows.
constexpr int kTravelChapters[] = {94, 95, 98, 99, 101, 102, 103, 104};
bool isTravelChapter(int chapter) { return std::ranges::find(kTravelChapters, chapter) != std::end(kTravelChapters); }

// Chapters about the prayer itself: the adhan, the mosque and the prayer's
// parts, istikhara and witr.
bool isPrayerChapter(int chapter) { return (chapter >= 13 && chapter <= 27) || chapter == 32 || chapter == 33; }

// Callers take the object or the array of the result. A document of the other kind gives them an
// empty one, which readSourceBooks then reports as a missing column or an empty list.
QJsonDocument readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1 is not valid JSON: %2").arg(path, error.errorString()));
    return doc;
}

// A missing field, a value that is not a string and a blank string all become NULL, so "IS NOT
// NULL" in a query means the book really gives something.
QVariant textOrNull(const QJsonValue& v) {
    if (!v.isString()) return {};
    const QString text = v.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Accepts a JSON number or a string holding a whole number. 3 and " 3 " both give 3, and 3.7 as a
// number is cut to 3; 0, a negative value or other text gives NULL, meaning that no count is
// stated.
QVariant countOrNull(const QJsonValue& v) {
    if (v.isDouble() && v.toDouble() >= 1) return QVariant(static_cast<qint64>(v.toDouble()));
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok && n >= 1) return QVariant(n);
    }
    return {};
}

// "re/" and the first 20 hex digits (10 bytes) of the SHA-1 of the normalized text. Texts that
// differ only in diacritics get the same value, and a change to normalizeArabicForSearch changes
// the fingerprints of the texts it affects.
QString fingerprint(const QString& norm) {
    return QStringLiteral("re/") +
           QString::fromLatin1(QCryptographicHash::hash(norm.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

// Both books as read from their files, with the Hisn table's column
// positions; throws on a file that is missing, malformed or empty.
struct SourceBooks {
    QJsonArray hisnRows;
    // Zero-based indexes into each row's array, looked up by name. The morning and evening list
    // needs none, as its items are objects read by key.
    int cCategory = 0, cZekr = 0, cDescription = 0, cCount = 0, cReference = 0;
    QJsonArray morningEvening;
};

// Runs before either builder touches its output, so input that fails here leaves no ".part" file
// behind. The classic builder calls it too and therefore also needs a readable second book, though
// it writes nothing from it.
SourceBooks readSourceBooks(const AdhkarDbInputs& in) {
    const QJsonObject hisn = readJson(in.hisnJson).object();
    SourceBooks books;
    books.hisnRows = hisn.value(QStringLiteral("rows")).toArray();
    QStringList hisnColumns;
    for (const QJsonValue& c : hisn.value(QStringLiteral("columns")).toArray())
        hisnColumns << c.toObject().value(QStringLiteral("name")).toString();
    // The place of a name in "columns" is the place of its value in each row. Looking it up lets
    // the export reorder its columns, while a missing one stops the build instead of silently
    // reading the wrong field.
    const auto column = [&](const char* name) {
        const int i = hisnColumns.indexOf(QString::fromLatin1(name));
        if (i < 0) fail(QStringLiteral("%1 has no column \"%2\"").arg(in.hisnJson, QString::fromLatin1(name)));
        return i;
    };
    books.cCategory = column("category");
    books.cZekr = column("zekr");
    books.cDescription = column("description");
    books.cCount = column("count");
    books.cReference = column("reference");
    if (books.hisnRows.isEmpty()) fail(QStringLiteral("%1 holds no rows").arg(in.hisnJson));
    books.morningEvening = readJson(in.morningEveningJson).array();
    if (books.morningEvening.isEmpty()) fail(QStringLiteral("%1 holds no adhkar").arg(in.morningEveningJson));
    return books;
}

// A Hisn al-Muslim entry's key in both databases: its chapter and its
// place in it, from 1.
QString hisnEntryKey(qint64 chapter, int place) {
    // Zero padding keeps the keys in book order when sorted as text: chapter 3, place 7 gives
    // re_hisn_003_07. A wider number is not cut.
    return QStringLiteral("re_hisn_%1_%2").arg(chapter, 3, 10, QLatin1Char('0')).arg(place, 2, 10, QLatin1Char('0'));
}

// Finds the Quran among the texts and marks the entries that are Quran
// through the statement given (bound to the entry key); answers how many.
int markQuranEntries(const QList<AdhkarSourceText>& texts, const AdhkarQuranInputs& quran, Insert& mark,
                     int* passages = nullptr) {
    // Without a Qalun text nothing is marked and passages keeps the value the caller gave it.
    if (quran.qalunJson.isEmpty()) return 0;
    const QList<QalunAyah> ayahs = readQalunText(quran.qalunJson);
    const QuranPassageTable table = findQuranPassages(texts, ayahs);
    const QStringList keys = table.wholeQuranKeys();
    // The keys are those put into texts by the builders, so each statement must match on the same
    // entry_key it was inserted with.
    for (const QString& key : keys) mark.run({key});
    // Counts the passages found, not the entries marked: the return value covers only the entries
    // in wholeQuranKeys.
    if (passages) *passages = static_cast<int>(table.found.size());
    if (!quran.passagesJson.isEmpty()) writeQuranPassageTable(table, ayahs, quran.passagesJson);
    return static_cast<int>(keys.size());
}

void renameOver(const QString& from, const QString& to) {
    std::error_code ec;
    // Replaces an existing target. The error_code overload is used so that a failure goes through
    // fail with the target's name rather than as a filesystem exception.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec) fail(QStringLiteral("cannot move %1 into place: %2").arg(to, QString::fromStdString(ec.message())));
}

}  // namespace

QString normalizeArabicForSearch(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Dropped outright: the combining marks, including a combining hamza, the superscript alef
        // and the tatweel. U+0671 lies between these ranges and is not dropped, since the next
        // test turns it into a plain alef.
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || (u >= 0x06D6 && u <= 0x06ED) || u == 0x0640) continue;
        if (u == 0x0622 || u == 0x0623 || u == 0x0625 || u == 0x0671) {
            out += QChar(0x0627);
        } else if (u == 0x0649) {
            // Makes a word match whether its last letter is written with or without the dots.
            // Other letters pass unchanged, among them ta marbuta and hamza on waw or ya.
            out += QChar(0x064A);
        } else {
            out += c;
        }
    }
    // Runs after the marks are gone, so spaces that had only a dropped character between them also
    // join into one. Static, so the pattern is built once.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return out.replace(spaces, QStringLiteral(" ")).trimmed();
}

// Writes the first book row by row, creating a chapter and its category when a title first
// appears, then the second book as one morning and one evening chapter. The id counters run on
// across both books, so the order of the steps decides the ids.
AdhkarDbResult buildAdhkarDatabase(const AdhkarDbInputs& in, const AdhkarQuranInputs& quran) {
    const SourceBooks books = readSourceBooks(in);
    const QJsonArray& hisnRows = books.hisnRows;
    const QJsonArray& morningEvening = books.morningEvening;
    const int cCategory = books.cCategory, cZekr = books.cZekr, cDescription = books.cDescription,
              cCount = books.cCount, cReference = books.cReference;

    const QString part = in.outputDb + QStringLiteral(".part");
    // The open would reuse a file left by an interrupted run, and the CREATE TABLE statements
    // would then fail on its tables.
    QFile::remove(part);
    AdhkarDbResult result;
    try {
        Db db(part);
        // A rollback journal and disk syncs protect an existing database from a crash; this file
        // is thrown away on failure, so speed comes first. Set before BEGIN because these modes
        // cannot be changed inside a transaction.
        db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        // Must come before the Inserts: preparing a statement already checks that its table and
        // columns exist.
        db.exec(kSchema);
        db.exec("BEGIN");
        Insert meta(db, "INSERT INTO content_meta (key, value) VALUES (?, ?)");
        Insert collection(db, "INSERT INTO collections VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Insert chapter(db, "INSERT INTO collection_chapters VALUES (?, ?, ?, ?, ?, ?)");
        Insert category(db, "INSERT INTO categories VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert unit(db, "INSERT INTO text_units VALUES (?, ?, ?)");
        Insert entry(db, "INSERT INTO recitation_entries VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert source(db, "INSERT INTO entry_sources VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert placed(db, "INSERT INTO entry_categories VALUES (?, ?, ?, ?)");

        meta.run({QStringLiteral("content_version"), QString::fromLatin1(kAdhkarV2ContentVersion)});
        meta.run({QStringLiteral("sources"), QStringLiteral("hisn_almuslim, morning_evening_adhkar")});

        const QString hisnId = QStringLiteral("hisn_almuslim");
        const QString meId = QStringLiteral("morning_evening_adhkar");
        collection.run({hisnId, hisnId, QStringLiteral("حصن المسلم"), QStringLiteral("book"), {}, 1, 1, 1});
        collection.run({meId, meId, QStringLiteral("أذكار الصباح والمساء"), QStringLiteral("book"), {}, 2, 1, 1});

        qint64 nextEntry = 1, nextSource = 1, nextChapter = 1;
        QList<AdhkarSourceText> texts;
        // Writes the text unit and the entry under one shared id and records the text for the
        // Quran search. It reads nextSource without advancing it, so the caller must write the
        // entry's first source row next, before another addEntry; otherwise
        // preferred_source_attestation_id would point to a foreign row.
        const auto addEntry = [&](const QString& key, const QString& context, const QString& text,
                                  const QVariant& count, const QVariant& benefit) {
            texts << AdhkarSourceText{key, text};
            const QString norm = normalizeArabicForSearch(text);
            const qint64 id = nextEntry++;
            unit.run({id, text, norm});
            // The preferred attestation is the entry's first source row,
            // written right after it.
            entry.run({id,
                       key,
                       fingerprint(norm),
                       id,
                       context,
                       QString(),
                       count,
                       QStringLiteral("source_text"),
                       {},
                       benefit,
                       {},
                       nextSource});
            return id;
        };

        // Hisn al-Muslim: chapters in the order the rows first name them.
        std::map<QString, qint64> chapterIds;
        // This map and the two after it are keyed by chapter title, so rows of a chapter need not
        // stand together: a title that returns later goes on counting in its first chapter.
        std::map<QString, QString> categoryOf;
        std::map<QString, int> placedInCategory;
        std::map<QString, int> chapterNumberOf;
        int travelPlaced = 0;
        int chapterNumber = 0, rowNumber = 0;
        for (const QJsonValue& value : hisnRows) {
            const QJsonArray row = value.toArray();
            ++rowNumber;
            const QString title = row.at(cCategory).toString().trimmed();
            const QString text = row.at(cZekr).toString().trimmed();
            if (title.isEmpty() || text.isEmpty())
                fail(QStringLiteral("%1: row %2 has no chapter or no text").arg(in.hisnJson).arg(rowNumber));
            // A new title opens a chapter. chapterNumber and nextChapter both start at 1 and
            // advance together here, so the chapter's id equals its number in this book, and
            // hisnEntryKey can be given the id.
            if (!chapterIds.count(title)) {
                ++chapterNumber;
                const qint64 chapterId = nextChapter++;
                chapterIds[title] = chapterId;
                chapter.run({chapterId, hisnId, QString::number(chapterNumber), title, chapterNumber, {}});
                // The default for a chapter outside kFixedChapters: chapter 94 becomes
                // cat_hisn_094 in section sec_hisn with type topic.
                QString categoryId = QStringLiteral("cat_hisn_%1").arg(chapterNumber, 3, 10, QLatin1Char('0'));
                QString section =
                    isPrayerChapter(chapterNumber) ? QStringLiteral("sec_prayer") : QStringLiteral("sec_hisn");
                QString type = QStringLiteral("topic");
                for (const FixedChapter& fixed : kFixedChapters) {
                    if (fixed.chapter != chapterNumber) continue;
                    categoryId = QString::fromLatin1(fixed.categoryId);
                    section = QString::fromLatin1(fixed.sectionId);
                    type = QStringLiteral("routine");
                }
                categoryOf[title] = categoryId;
                chapterNumberOf[title] = chapterNumber;
                category.run({categoryId,
                              categoryId.mid(4),
                              section,
                              {},
                              title,
                              {},
                              type,
                              QStringLiteral("visible"),
                              QStringLiteral("source_chapter"),
                              chapterNumber,
                              chapterNumber,
                              1});
                ++result.categories;
            }
            // Counts from 0 and is stored so as the sort order, while the key counts from 1: the
            // first row of chapter 1 has sort_order 0 and key re_hisn_001_01.
            const int position = placedInCategory[title]++;
            const QString key = hisnEntryKey(chapterIds[title], position + 1);
            const QVariant benefit = textOrNull(row.at(cDescription));
            const qint64 id = addEntry(key, hisnId, text, countOrNull(row.at(cCount)), benefit);
            source.run({nextSource++,
                        id,
                        hisnId,
                        chapterIds[title],
                        QStringLiteral("book"),
                        text,
                        textOrNull(row.at(cReference)),
                        benefit,
                        {},
                        {},
                        {},
                        1,
                        rowNumber});
            // The entry's own chapter is its primary category; the travel category below is added
            // with is_primary 0.
            placed.run({id, categoryOf[title], position, 1});
            if (isTravelChapter(chapterNumberOf[title])) {
                // The category row is written with the first travel entry, so a source without
                // such chapters gets no empty travel category. It takes that chapter's number as
                // its home priority and sort order.
                if (travelPlaced == 0) {
                    category.run({QString::fromLatin1(kTravelCategory),
                                  QStringLiteral("travel"),
                                  QStringLiteral("sec_hisn"),
                                  {},
                                  QStringLiteral("أذكار السفر"),
                                  {},
                                  QStringLiteral("topic"),
                                  QStringLiteral("visible"),
                                  QStringLiteral("gathered"),
                                  chapterNumberOf[title],
                                  chapterNumberOf[title],
                                  1});
                    ++result.categories;
                }
                // Numbered across all the travel chapters, not within each, which keeps the
                // gathered list in the order of the source rows.
                placed.run({id, QString::fromLatin1(kTravelCategory), travelPlaced++, 0});
            }
            if (categoryOf[title] == QStringLiteral("cat_sabah")) ++result.morningEntries;
            ++result.entries;
        }

        // The morning and evening list: a morning and an evening chapter; an
        // entry said at both times is attested in both.
        const qint64 morning = nextChapter++, evening = nextChapter++;
        chapter.run({morning, meId, QStringLiteral("morning"), QStringLiteral("أذكار الصباح"), 1, {}});
        chapter.run({evening, meId, QStringLiteral("evening"), QStringLiteral("أذكار المساء"), 2, {}});
        int order = 0;
        for (const QJsonValue& value : morningEvening) {
            const QJsonObject row = value.toObject();
            ++order;
            const QString text = row.value(QStringLiteral("content")).toString().trimmed();
            // A missing or non-numeric type becomes -1 and is rejected below. Only 0, 1 and 2
            // pass, so the loop further down writes at least one source row per entry, which
            // addEntry relies on.
            const int type = row.value(QStringLiteral("type")).toInt(-1);
            if (text.isEmpty() || type < 0 || type > 2)
                fail(
                    QStringLiteral("%1: item %2 has no text or an unknown type").arg(in.morningEveningJson).arg(order));
            const QVariant benefit = textOrNull(row.value(QStringLiteral("fadl")));
            const QVariant reference = textOrNull(row.value(QStringLiteral("source")));
            const qint64 id = addEntry(QStringLiteral("re_me_%1").arg(order, 3, 10, QLatin1Char('0')), meId, text,
                                       countOrNull(row.value(QStringLiteral("count"))), benefit);
            // Type 0 gives two source rows, type 1 only the morning one and type 2 only the
            // evening one. Morning comes first, so for type 0 the preferred attestation is the
            // morning row.
            for (const qint64 chapterId : {morning, evening}) {
                if ((chapterId == morning && type == 2) || (chapterId == evening && type == 1)) continue;
                source.run({nextSource++,
                            id,
                            meId,
                            chapterId,
                            QStringLiteral("book"),
                            text,
                            reference,
                            benefit,
                            {},
                            {},
                            {},
                            1,
                            order});
            }
            ++result.entries;
        }
        // nextChapter is the next free id, so one less is the number of chapters of both books
        // together.
        result.chapters = static_cast<int>(nextChapter - 1);
        // entry_sources has no entry_key, hence the subquery. It changes all source rows of an
        // entry, so one attested both morning and evening is marked in both.
        Insert mark(db, "UPDATE entry_sources SET source_type = 'quran' WHERE recitation_entry_id = "
                        "(SELECT id FROM recitation_entries WHERE entry_key = ?)");
        result.quranEntries = markQuranEntries(texts, quran, mark, &result.passages);
        db.exec("COMMIT");
        // VACUUM cannot run inside a transaction and so follows COMMIT. The 13 is written out here
        // apart from kAdhkarV2ContentVersion; changing one does not change the other.
        db.exec("PRAGMA user_version = 13; VACUUM;");
    } catch (...) {
        // By the time this runs, unwinding has finalized the statements and closed the Db, so the
        // file is no longer open when it is removed.
        QFile::remove(part);
        throw;
    }
    // Outside the try block, where the Db is already closed and the file complete; until this line
    // the old database is still in place.
    renameOver(part, in.outputDb);
    return result;
}

namespace {

// Both inserts in buildClassicAdhkarDatabase are positional, 6 values for categories and 13 for
// adhkar, so they must follow this column order. The slug is unique, so classicSlug may not give
// two chapters the same one.
constexpr const char* kClassicSchema = R"sql(
CREATE TABLE categories (id INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, slug TEXT NOT NULL UNIQUE, icon TEXT,
  section TEXT NOT NULL DEFAULT 'main', order_index INTEGER NOT NULL);
CREATE TABLE adhkar (id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL REFERENCES categories (id),
  text_ar TEXT NOT NULL, count INTEGER, source TEXT, grade TEXT, reference TEXT, occasion_tags TEXT, benefit TEXT,
  source_type TEXT, text_norm TEXT, order_index INTEGER NOT NULL, entry_key TEXT);
CREATE INDEX idx_adhkar_category ON adhkar (category_id, order_index);
)sql";

// The classic pages show the main wirds in their grid and every other
// chapter under «المزيد»; the section "dua" is for a featured duas card the
// book has no chapter for, and a chapter put there would be shown nowhere.
QString classicSection(const QString& title) {
    // Only the start of the title counts: «أذكار الاستيقاظ من النوم» goes to main, while a title
    // beginning with «دعاء» goes to hisn.
    if (title.startsWith(QStringLiteral("أذكار"))) return QStringLiteral("main");
    return QStringLiteral("hisn");
}

// The slug of a Hisn chapter in the classic database: the morning and the
// evening adhkar go by the names the daily card looks for, the others by
// their place in the book.
QString classicSlug(qint64 chapter) {
    if (chapter == 1) return QStringLiteral("sabah");
    if (chapter == 2) return QStringLiteral("masaa");
    return QStringLiteral("hisn_%1").arg(chapter, 3, 10, QLatin1Char('0'));
}

}  // namespace

// Uses one flat table: each Hisn row becomes one item that carries its own key, reference and
// normalized text. Chapters, places and trimming are handled as in buildAdhkarDatabase, which is
// what keeps the entry keys equal.
ClassicAdhkarDbResult buildClassicAdhkarDatabase(const AdhkarDbInputs& in, const AdhkarQuranInputs& quran) {
    const SourceBooks books = readSourceBooks(in);
    const QJsonArray& hisnRows = books.hisnRows;
    const int cCategory = books.cCategory, cZekr = books.cZekr, cDescription = books.cDescription,
              cCount = books.cCount, cReference = books.cReference;

    const QString part = in.outputDb + QStringLiteral(".part");
    QFile::remove(part);
    ClassicAdhkarDbResult result;
    try {
        Db db(part);
        db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        db.exec(kClassicSchema);
        db.exec("BEGIN");
        Insert category(db, "INSERT INTO categories VALUES (?, ?, ?, ?, ?, ?)");
        Insert item(db, "INSERT INTO adhkar VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QString hisnBook = QStringLiteral("حصن المسلم");

        qint64 nextItem = 1;
        QList<AdhkarSourceText> texts;
        // Category id and order together make the key, so order must be the place within the
        // category counted from 1, not the row number.
        const auto addItem = [&](qint64 categoryId, const QString& text, const QVariant& count, const QString& book,
                                 const QVariant& reference, const QVariant& benefit, int order) {
            const QString key = hisnEntryKey(categoryId, order);
            texts << AdhkarSourceText{key, text};
            item.run({nextItem++,
                      categoryId,
                      text,
                      count,
                      book,
                      {},
                      reference,
                      {},
                      benefit,
                      QStringLiteral("book"),
                      normalizeArabicForSearch(text),
                      order,
                      key});
            ++result.items;
        };

        std::map<QString, qint64> categoryIds;
        std::map<qint64, int> placed;
        int rowNumber = 0;
        for (const QJsonValue& value : hisnRows) {
            const QJsonArray row = value.toArray();
            ++rowNumber;
            const QString title = row.at(cCategory).toString().trimmed();
            const QString text = row.at(cZekr).toString().trimmed();
            if (title.isEmpty() || text.isEmpty())
                fail(QStringLiteral("%1: row %2 has no chapter or no text").arg(in.hisnJson).arg(rowNumber));
            if (!categoryIds.count(title)) {
                // Taken before the title is inserted, so the first title gets 1, the next 2 and so
                // on: the same numbers the collections builder gives its chapters.
                const qint64 id = static_cast<qint64>(categoryIds.size()) + 1;
                categoryIds[title] = id;
                category.run({id, title, classicSlug(id), {}, classicSection(title), id});
                ++result.categories;
            }
            const qint64 categoryId = categoryIds[title];
            addItem(categoryId, text, countOrNull(row.at(cCount)), hisnBook, textOrNull(row.at(cReference)),
                    textOrNull(row.at(cDescription)), ++placed[categoryId]);
        }

        // The second book's morning and evening lists stay out: a second
        // pair of the same names would stand beside the main ones. The
        // collections reader offers that book whole.
        Insert mark(db, "UPDATE adhkar SET source_type = 'quran' WHERE entry_key = ?");
        // No passages pointer is given, as this result reports only the number of items marked.
        result.quranItems = markQuranEntries(texts, quran, mark);
        db.exec("COMMIT");
        db.exec("VACUUM;");
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    renameOver(part, in.outputDb);
    return result;
}
