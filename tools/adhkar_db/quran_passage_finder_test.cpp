/*
 * Checks the passage finder against the real adhkar and Qalun sources, and the folding on pairs of
 * literal spellings. The suite builds both databases and the passage table once in a temporary
 * directory, and its tests only read them: queryText fetches single values from SQLite, while the
 * table stays in memory as JSON. The records are held against a list of expected passages, against
 * the reader's own cutting of the stored texts, and against the ayahs read again from their
 * source. The folding test stands apart and needs none of the built files.
 */
#include "tools/adhkar_db/quran_passage_finder.h"

#include "features/adhkar/adhkar_quran_text.h"
#include "tools/adhkar_db/adhkar_db_builder.h"

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kHisn = QStringLiteral("tools/adhkar_db/source/hisn_almuslim/azkar.json");
const QString kMorningEvening = QStringLiteral("tools/adhkar_db/source/morning_evening_adhkar/ar.json");
const QString kQalun = QStringLiteral("tools/quran_db/source/QaloonData_v10.json");

// One column of the first row of a query, or "" when none.
QString queryText(const QString& dbPath, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    QString out;
    // An SQL error, an empty result and a NULL all leave the answer empty, so a query that does
    // not fit the schema shows up as a failed comparison in the test.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The column's bytes belong to the statement, so they had to be copied into out before this.
    // Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Both databases and the table, written once from the real sources.
class QuranPassageFinderTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so what is built here is kept in static
    // members. The builds then run once for the suite.
    static void SetUpTestSuite() {
        dir = new TempDir;
        const AdhkarDbInputs in{fixtures::sourcePath(kHisn), fixtures::sourcePath(kMorningEvening),
                                dir->file("adhkar_v2.db")};
        const AdhkarQuranInputs quran{fixtures::sourcePath(kQalun), dir->file("passages.json")};
        result = buildAdhkarDatabase(in, quran);
        // The classic build gets the same sources and its own output file, with an empty path in
        // place of the passage table.
        classic = buildClassicAdhkarDatabase({in.hisnJson, in.morningEveningJson, dir->file("adhkar.db")},
                                             {quran.qalunJson, QString()});
        QFile file(quran.passagesJson);
        file.open(QIODevice::ReadOnly);
        // The table is parsed back from the written file, so the tests see what a reader would
        // load and not the builder's own objects.
        table = QJsonDocument::fromJson(file.readAll()).object();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // The Arabic text as the database stores it. The run indexes and keys in the table are checked
    // by cutting this text again.
    static QString entryText(const QString& key) {
        return queryText(dir->file("adhkar_v2.db"), QStringLiteral("SELECT t.text_ar FROM recitation_entries e JOIN "
                                                                   "text_units t ON t.id = e.text_unit_id "
                                                                   "WHERE e.entry_key = '%1'")
                                                        .arg(key));
    }
    // The tests expect "quran" for an entry that is Quran as a whole and "book" for the rest,
    // including those that only quote it in brackets.
    static QString sourceType(const QString& key) {
        return queryText(dir->file("adhkar_v2.db"),
                         QStringLiteral("SELECT s.source_type FROM entry_sources s JOIN recitation_entries e ON "
                                        "e.id = s.recitation_entry_id WHERE e.entry_key = '%1'")
                             .arg(key));
    }
    static inline TempDir* dir = nullptr;
    static inline AdhkarDbResult result;
    static inline ClassicAdhkarDbResult classic;
    static inline QJsonObject table;
};

// The record one entry should have. The run counts prose runs as well, so 1 means that one run
// comes before the Quran. Whether the text is bracketed decides both how the reader is asked to
// cut it and which source type the entry should carry.
struct Expected {
    const char* key;
    int surah, first, last;
    qint64 run;
    bool basmala;
    bool bracketed;
};

// The Quran of the morning and evening adhkar in both books, numbered as
// the Qalun count numbers its ayahs (Ayat al-Kursi is 2:253-254 there).
constexpr Expected kMorningEveningQuran[] = {
    {"re_hisn_001_01", 2, 253, 254, 1, false, false},  // after the isti'adha
    {"re_hisn_001_02", 112, 1, 4, 0, true, false},    {"re_hisn_001_03", 113, 1, 5, 0, true, false},
    {"re_hisn_001_04", 114, 1, 6, 0, true, false},    {"re_hisn_002_01", 2, 253, 254, 1, false, false},
    {"re_hisn_002_02", 2, 284, 285, 1, false, false}, {"re_me_002", 2, 253, 254, 1, false, true},
    {"re_me_003", 2, 284, 285, 1, false, true},       {"re_hisn_002_03", 112, 1, 4, 0, true, false},
    {"re_hisn_002_04", 113, 1, 5, 0, true, false},    {"re_hisn_002_05", 114, 1, 6, 0, true, false},
    {"re_me_004", 112, 1, 4, 0, false, false},        {"re_me_005", 113, 1, 5, 0, false, false},
    {"re_me_006", 114, 1, 6, 0, false, false},
};

// Every listed entry must have exactly one record, leading to the listed surah and ayahs. The
// stored text is then cut again to show that the record's index and key name the very run a reader
// will find.
TEST_F(QuranPassageFinderTest, TheMorningAndEveningQuranIsFoundAsWholeQalunAyahs) {
    const QJsonObject entries = table.value(QStringLiteral("entries")).toObject();
    const QJsonObject passages = table.value(QStringLiteral("passages")).toObject();
    for (const Expected& e : kMorningEveningQuran) {
        SCOPED_TRACE(e.key);
        const QJsonArray records = entries.value(QString::fromLatin1(e.key)).toArray();
        // An ASSERT leaves the whole test, so the first entry with a wrong number of records ends
        // the loop. It comes before first(), which needs a record to be there.
        ASSERT_EQ(records.size(), 1);
        const QJsonObject r = records.first().toObject();
        EXPECT_EQ(r.value(QStringLiteral("i")).toInteger(), e.run);
        // The table leaves "b" out when there is no basmala, and toBool() turns the absent value
        // into the false expected here.
        EXPECT_EQ(r.value(QStringLiteral("b")).toBool(), e.basmala);
        const QJsonObject p = passages.value(r.value(QStringLiteral("p")).toString()).toObject();
        EXPECT_EQ(p.value(QStringLiteral("s")).toInt(), e.surah);
        EXPECT_EQ(p.value(QStringLiteral("a")).toInt(), e.first);
        EXPECT_EQ(p.value(QStringLiteral("z")).toInt(), e.last);
        // One text per ayah with both ends counted: 2:253 to 2:254 gives 254 - 253 + 1 = 2.
        EXPECT_EQ(p.value(QStringLiteral("t")).toArray().size(), e.last - e.first + 1);
        // The key is the reader's own for the run it will cut.
        const QList<AdhkarTextRun> runs = adhkarQuranRuns(entryText(QString::fromLatin1(e.key)), !e.bracketed);
        // Guards the indexing below, which must stay inside the list.
        ASSERT_GT(runs.size(), e.run);
        EXPECT_TRUE(runs[e.run].isQuran);
        EXPECT_EQ(r.value(QStringLiteral("k")).toString(), adhkarRunKey(runs[e.run].text));
        // Only an entry the reader would not cut by its brackets is marked
        // as Quran as a whole.
        EXPECT_EQ(sourceType(QString::fromLatin1(e.key)), e.bracketed ? "book" : "quran");
    }
    EXPECT_TRUE(table.value(QStringLiteral("basmala")).toString().startsWith(QStringLiteral("بِسْمِ")));
    // The skeleton pins both ends of the cut: a basmala taken too long from an-Naml 30 would leave
    // extra letters here.
    EXPECT_EQ(adhkarQuranSkeleton(table.value(QStringLiteral("basmala")).toString()),
              QStringLiteral("بسمللهلرحمنلرحيم"));
}

// First makes sure that three prose duas have no record and count as book texts. Then it goes
// through every record in the table, not just the expected ones, and compares its passage with the
// Qalun source and with the entry it was found in.
TEST_F(QuranPassageFinderTest, ProseDuasAreNotQuranAndEveryFoundPassageIsTheQuransText) {
    const QJsonObject entries = table.value(QStringLiteral("entries")).toObject();
    // The morning's «أصبحنا وأصبح الملك لله» and the evening's «أمسينا».
    for (const char* key : {"re_hisn_001_05", "re_hisn_002_06", "re_me_001"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(entries.contains(QString::fromLatin1(key)));
        EXPECT_EQ(sourceType(QString::fromLatin1(key)), "book");
    }
    // Every record's passage folds to the letters of the run it names.
    const QJsonObject passages = table.value(QStringLiteral("passages")).toObject();
    // Read again from the source, so the table's copy of the ayahs is compared with something
    // other than itself.
    const QList<QalunAyah> quran = readQalunText(fixtures::sourcePath(kQalun));
    int records = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QString text = entryText(it.key());
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject r = v.toObject();
            const QJsonObject p = passages.value(r.value(QStringLiteral("p")).toString()).toObject();
            QString ayahs;
            for (const QalunAyah& a : quran)
                if (a.surah == p.value(QStringLiteral("s")).toInt() && a.ayah >= p.value(QStringLiteral("a")).toInt() &&
                    a.ayah <= p.value(QStringLiteral("z")).toInt())
                    ayahs += a.text;
            QString t;
            for (const QJsonValue& ayah : p.value(QStringLiteral("t")).toArray()) t += ayah.toString();
            // Comparing the joined texts also catches an ayah that was left out or put in the
            // wrong order.
            EXPECT_EQ(t, ayahs) << qPrintable(it.key());
            EXPECT_FALSE(quranMatchFolding(text).isEmpty());
            // The entry has to contain the passage, not equal it, because prose or a basmala may
            // stand around the ayahs.
            EXPECT_TRUE(quranMatchFolding(text).contains(quranMatchFolding(ayahs))) << qPrintable(it.key());
            ++records;
        }
    }
    // Ties the records in the file to the number the builder reported.
    EXPECT_EQ(records, result.passages);
    // The expected list has 14 entries, 2 of them bracketed, which leaves 12 marked as Quran as a
    // whole; the sources may hold more.
    EXPECT_GE(result.quranEntries, 12);
}

// Looks the same entries up in both databases by their key, which is what joins the two. Place,
// text and Quran mark in the classic database must agree with the collections database.
TEST_F(QuranPassageFinderTest, TheClassicItemsCarryTheirEntryKeyAndTheQuranMark) {
    const QString db = dir->file("adhkar.db");
    EXPECT_EQ(queryText(db, QStringLiteral("SELECT entry_key FROM adhkar a JOIN categories c ON c.id = a.category_id "
                                           "WHERE c.slug = 'sabah' AND a.order_index = 1")),
              "re_hisn_001_01");
    EXPECT_EQ(queryText(db, QStringLiteral("SELECT text_ar FROM adhkar WHERE entry_key = 're_hisn_002_02'")),
              entryText(QStringLiteral("re_hisn_002_02")));
    // The Hisn entries marked in the collections database, and no other.
    int hisnMarked = 0;
    // The prefix leaves out the re_me_ entries, and the source type leaves out entries that have a
    // passage only inside brackets.
    for (const QString& key : table.value(QStringLiteral("entries")).toObject().keys())
        if (key.startsWith(QStringLiteral("re_hisn_")) && sourceType(key) == QStringLiteral("quran")) ++hisnMarked;
    EXPECT_EQ(classic.quranItems, hisnMarked);
    // The count is asked of the build result above and of the rows here, so a mark that was
    // counted but not stored would show.
    EXPECT_EQ(queryText(db, QStringLiteral("SELECT COUNT(*) FROM adhkar WHERE source_type = 'quran'")).toInt(),
              hisnMarked);
    EXPECT_EQ(queryText(db, QStringLiteral("SELECT source_type FROM adhkar WHERE entry_key = 're_hisn_001_05'")),
              "book");
}

// Folds an adhkar spelling and a Qalun spelling of the same words and compares the results. The
// cases marked false matter as much as the others: they show that the folding does not make
// different words equal, as with «يَعْلَمُ» and «تَعْلَمُ», which differ in one letter.
TEST(QuranMatchFolding, TheNamedSpellingPairsMatchAndOtherLettersDoNot) {
    struct Case {
        const char* adhkar;
        const char* qalun;
        bool same;
    };
    const Case cases[] = {
        {"وَلَا يَؤُودُهُ حِفْظُهُمَا", "وَلَا يَـُٔودُهُۥ حِفْظُهُمَاۖ", true},
        {"أَنْتَ مَوْلَانَا", "أَنتَ مَوْلَيٰنَا", true},
        {"عَلَى الْقَوْمِ", "عَلَي اَ۬لْقَوْمِ", true},
        {"عَلَى الْقَوْمِ", "عَلَىٰ اَ۬لْقَوْمِ", true},  // a final seat stays a yeh
        {"الصَّلَاةَ", "اَ۬لصَّلَوٰةَ", false},       // the waw of the Qalun rasm stays: no pair names it
        {"رَبِّ الْعَالَمِينَ", "رَبِّ اِ۬لْعَٰلَمِينَ ١", true},
        {"يَعْلَمُ", "تَعْلَمُ", false},
    };
    // The outcome of the comparison is itself compared with `same`, so both kinds of case go
    // through one check; a failure prints the adhkar spelling.
    for (const Case& c : cases)
        EXPECT_EQ(quranMatchFolding(QString::fromUtf8(c.adhkar)) == quranMatchFolding(QString::fromUtf8(c.qalun)),
                  c.same)
            << c.adhkar;
}

}  // namespace
