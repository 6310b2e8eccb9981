#include "data/quran/quran_repository.h"

#include "data/quran/search/quran_search_text.h"
#include "data/quran/search/quran_written_forms.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QFile>

#include <chrono>

namespace {

using namespace std::chrono_literals;

QString u(const char16_t* s) { return QString::fromUtf16(s); }

QStringList keysOf(const QList<VerseModel>& verses) {
    QStringList keys;
    for (const VerseModel& v : verses) keys.append(QStringLiteral("%1:%2").arg(v.surahNum).arg(v.ayahNum));
    return keys;
}

// What the database stores for the search beside the verses.
enum class Stored { none, asBuilt, otherRules };

class QuranVerseSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        prefs->setInt(QString::fromLatin1(QuranRepository::kVersionKey), QuranRepository::kShippedVersion);
        useDatabase(Stored::none);
    }
    std::unique_ptr<QuranRepository> makeRepository() {
        return std::make_unique<QuranRepository>(
            [this](bool) -> QCoro::Task<DatabasePtr> {
                ++opens;
                co_await QCoro::sleepFor(5ms);
                if (failOpens > 0) {
                    --failOpens;
                    throw SqliteError(QStringLiteral("unable to open database file"));
                }
                co_return DatabasePtr(db);
            },
            prefs.get());
    }
    void TearDown() override {
        repo.reset();
        db->close();
    }

    QuranVerseSearch search(const char16_t* query) { return awaitTask(repo->searchVersesDetailed(u(query))); }

    // The fixture, on a fresh repository, as an older build wrote it (in
    // UTF-8, with nothing stored for the search), as this build writes it
    // (in UTF-16, each verse's canonical text beside it and the written
    // forms of the words in a table), or with both stored by other rules
    // than the program's (another verse's text and forms), which the search
    // must leave for what it builds.
    void useDatabase(Stored stored) {
        repo.reset();
        if (db) db->close();
        const QString path = dir.file("quran.db");
        QFile::remove(path);
        QByteArray sql = fixtures::readSource(QStringLiteral("data/quran/search/search_fixture.sql"));
        if (stored == Stored::asBuilt) sql.prepend("PRAGMA encoding = 'UTF-16le';\n");
        fixtures::buildDatabase(path, sql);
        db = SqliteDatabase::open(path);
        if (stored != Stored::none) {
            const bool asBuilt = stored == Stored::asBuilt;
            storeSearchData(quran_search_text::kRulesVersion + (asBuilt ? 0 : 1), asBuilt ? 0 : 1);
        }
        repo = makeRepository();
    }
    // Each verse gets the search data of the verse `shift` places after it.
    void storeSearchData(int rules, qsizetype shift) {
        db->execute(QStringLiteral("ALTER TABLE verses ADD COLUMN search_text TEXT;"
                                   "CREATE TABLE search_text_rules (version INTEGER NOT NULL);") +
                    QLatin1String(quran_written_forms::kCreateTable));
        db->execute(QStringLiteral("INSERT INTO search_text_rules VALUES (?)"), {rules});
        const SqlRows verses =
            db->rawQuery(QStringLiteral("SELECT rowid, text_ar FROM verses ORDER BY surah_num, ayah_num"));
        QStringList texts;
        for (qsizetype i = 0; i < verses.size(); ++i)
            texts.append(verses.at((i + shift) % verses.size()).value("text_ar").toString());
        for (qsizetype i = 0; i < verses.size(); ++i)
            db->execute(QStringLiteral("UPDATE verses SET search_text = ? WHERE rowid = ?"),
                        {QuranSearchText::canonicalOf(texts.at(i)), verses.at(i).value("rowid")});
        const QList<QuranWrittenForm> forms = quranWrittenForms(texts);
        for (qsizetype at = 0; at < forms.size(); ++at)
            db->execute(QString::fromLatin1(quran_written_forms::kInsert),
                        {forms[at].key, at, forms[at].form, forms[at].count,
                         quran_written_forms::encodeVerses(forms[at].verses)});
    }
    // `check` on each database, on a search asked first, before the
    // preparation at idle builds the words, what narrows a search and the
    // near forms of every word, and then after it; the one debug line where
    // the search builds what the database does not store.
    template <typename Check>
    void forEachSearchState(Check check) {
        for (const Stored stored : {Stored::none, Stored::asBuilt, Stored::otherRules}) {
            useDatabase(stored);
            const DebugCapture log;
            for (const bool prepared : {false, true}) {
                if (prepared) awaitTask(repo->prepareSearch());
                ASSERT_EQ(repo->searchPrepared(), prepared);
                check(std::string(prepared ? " prepared" : "") + " stored " + std::to_string(int(stored)));
            }
            EXPECT_EQ(log.count(QStringLiteral("[quran] the installed text stores no search text of these rules: "
                                               "the first search builds it")),
                      stored == Stored::asBuilt ? 0 : 1)
                << int(stored);
        }
    }

    TempDir dir;
    DatabasePtr db;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<QuranRepository> repo;
    int opens = 0;
    int failOpens = 0;
};

TEST_F(QuranVerseSearchTest, WholeWordMatchesComeFirstInVerseOrder) {
    struct Case {
        const char16_t* query;
        QStringList verses;
        int wholeWords;
    } cases[] = {
        // "عليهم" is a word in 1:6, 1:7, 2:5 and 105:3.
        {u"عليهم", {"1:6", "1:7", "2:5", "105:3"}, 4},
        // "الذين" stands alone or behind waw.
        {u"الذين", {"1:6", "2:2", "2:3", "2:5", "2:216", "7:34"}, 6},
        // Behind a proclitic fa in "فَعَلَ" (105:1) it counts as a word; the
        // rest have it inside longer words.
        {u"عل", {"105:1", "1:6", "1:7", "2:4", "2:5", "105:2", "105:3", "105:5"}, 1},
        // A word in 1:1 only: "رَّبِّهِمْ" (2:4) and "رَبُّكَ" (105:1) are longer.
        {u"رب", {"1:1", "2:4", "105:1"}, 1},
        {u"الحمد لله", {"1:1"}, 1},
        {u"الرحمان", {"1:2"}, 1},
        {u"الفيل", {"105:1"}, 1},
        {u"سجيل", {"105:4"}, 1},
        {u"زيتون", {}, 0},
        // Mercy with the closed and the open teh; not "he had mercy on him"
        // (6:17) nor "he will have mercy on them" (9:72).
        {u"رحمة", {"2:216", "7:55", "31:2"}, 3},
        {u"رحمة الله", {"2:216", "7:55"}, 2},
        // A typed heh is a heh; the teh marbuta of 31:2 only loosely.
        {u"رحمه", {"6:17", "9:72", "31:2"}, 1},
    };
    forEachSearchState([&](const std::string& state) {
        for (const Case& c : cases) {
            const QuranVerseSearch found = search(c.query);
            const std::string label = QString::fromUtf16(c.query).toStdString() + state;
            EXPECT_EQ(keysOf(found.verses), c.verses) << label;
            EXPECT_EQ(found.wholeWordCount, c.wholeWords) << label;
        }
    });
}

TEST_F(QuranVerseSearchTest, NearFormsForOneWordOnly) {
    forEachSearchState([&](const std::string& state) {
        // "الكتب" is not how 2:1 writes "the book", but it shares its key.
        const QuranVerseSearch book = search(u"الكتب");
        EXPECT_TRUE(book.verses.isEmpty()) << state;
        ASSERT_EQ(book.near.size(), 1) << state;
        EXPECT_EQ(book.near[0].form, u(u"اَ۬لْكِتَٰبُ")) << state;
        EXPECT_EQ(book.near[0].forms, QSet<QString>{u(u"اَ۬لْكِتَٰبُ")}) << state;
        EXPECT_EQ(book.near[0].count, 1) << state;
        EXPECT_EQ(keysOf(book.near[0].verses), QStringList{"2:1"}) << state;
        // The heh of "he had mercy on him" is offered beside mercy, not in
        // it.
        const QuranVerseSearch mercy = search(u"رحمة");
        ASSERT_EQ(mercy.near.size(), 1) << state;
        EXPECT_EQ(mercy.near[0].form, u(u"رَحِمَهُۥۖ")) << state;
        EXPECT_EQ(keysOf(mercy.near[0].verses), QStringList{"6:17"}) << state;
        // Without the hamza's seat: the word of the last verse of the text.
        const QuranVerseSearch eaten = search(u"مكول");
        EXPECT_TRUE(eaten.verses.isEmpty()) << state;
        ASSERT_EQ(eaten.near.size(), 1) << state;
        EXPECT_EQ(eaten.near[0].form, u(u"مَّأْكُولِۢۖ")) << state;
        EXPECT_EQ(keysOf(eaten.near[0].verses), QStringList{"105:5"}) << state;
        // A phrase never gets near forms, found or not.
        EXPECT_TRUE(search(u"الكتب لا").near.isEmpty()) << state;
        EXPECT_TRUE(search(u"ذلك الكتاب").near.isEmpty()) << state;
        EXPECT_EQ(keysOf(search(u"ذلك الكتاب").verses), QStringList{"2:1"}) << state;
    });
}

TEST_F(QuranVerseSearchTest, UnsearchableQueriesAndFailuresGiveTheEmptyResult) {
    for (const char16_t* q : {u"", u"ب", u"ُ ّ", u"  "}) EXPECT_TRUE(search(q).isEmpty());
    EXPECT_EQ(opens, 0);  // the database was not touched

    failOpens = 1;
    const QuranVerseSearch failed = search(u"الفيل");
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(failed.wholeWordCount, 0);
    // The failed load left nothing pending: the next search builds the index.
    EXPECT_EQ(keysOf(search(u"الفيل").verses), QStringList{"105:1"});
}

TEST_F(QuranVerseSearchTest, OverlappingFirstSearchesBothAnswer) {
    testing_support::Running<QuranVerseSearch> first(repo->searchVersesDetailed(u(u"الفيل")));
    testing_support::Running<QuranVerseSearch> second(repo->searchVersesDetailed(u(u"سجيل")));
    EXPECT_EQ(keysOf(first.wait().verses), QStringList{"105:1"});
    EXPECT_EQ(keysOf(second.wait().verses), QStringList{"105:4"});
    EXPECT_EQ(opens, 1);
}

}  // namespace
