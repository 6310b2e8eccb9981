/*
 * Runs the study repositories against a real SQLite file that is built from a fixture script anew
 * for each test. Every call goes through awaitTask, so the tests read as plain sequences although
 * the stores are coroutines. Questions are asked in mushaf numbers while the rows are linked by
 * Hafs numbers, and many expectations exist to pin that mapping. The later tests swap the database
 * for an opener that throws or for a spoiled file, and check that the stores answer empty and
 * report the content as missing.
 */
#include "data/study/ayah_note_stores.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_extras_repository.h"
#include "data/study/irab_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/sqlite/sqlite_database.h"

#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <vector>

namespace {

// Works on any list whose items have an id, so that order and duplicates can be compared in one
// line.
QList<qint64> idsOf(const auto& list) {
    QList<qint64> ids;
    for (const auto& item : list) ids.append(item.id);
    return ids;
}

// The stores over the fixture database, and over no database at all.
class StudyStoresTest : public ::testing::Test {
protected:
    // This runs after the members below are constructed, so m_db exists before its file does and
    // must not be asked for anything earlier.
    void SetUp() override { fixtures::buildDatabaseFromFile(m_path, QStringLiteral("data/study/study_fixture.sql")); }

    // The path is captured by value because the opener outlives this call. The coroutine reads it
    // through the lambda object, which therefore has to live until the body has run.
    static StudyExtrasDb::Opener openerOf(QString path) {
        return [path]() -> QCoro::Task<DatabasePtr> {
            SqliteDatabase::Options options;
            // The stores get a read-only connection; a test that changes the file has to open its
            // own.
            options.readOnly = true;
            co_return SqliteDatabase::open(path, options);
        };
    }

    // Members are initialised in the order they are declared: the path needs the directory, the
    // database needs the path and the repository needs the database. Reordering them would read
    // members that are not yet built.
    TempDir m_dir;
    QString m_path = m_dir.file(QStringLiteral("study.db"));
    StudyExtrasDb m_db{openerOf(m_path)};
    StudyExtrasDb m_none{[]() -> QCoro::Task<DatabasePtr> {
        // The co_return after the throw is not reached, but it makes this lambda a coroutine. The
        // error is then kept in the task and raised when that is awaited, instead of escaping from
        // the call to the opener.
        throw AppError(QStringLiteral("not installed"));
        co_return DatabasePtr();
    }};
    StudyExtrasRepository m_extras{&m_db};
};

TEST_F(StudyStoresTest, QuestionSetsAndQuestions) {
    const QList<QaSet> sets = awaitTask(m_extras.qaSets());
    // The sets do not come in id order. The last number of set 1 is 2, as many as the questions
    // qaItems(1) gives below, and set 3 stays in the list with 0.
    EXPECT_EQ(sets, (QList<QaSet>{{2, QStringLiteral("مجموعة أ"), std::nullopt, 1},
                                  {1, QStringLiteral("مجموعة ب"), QStringLiteral("وصف\u00A0المجموعة"), 2},
                                  {3, QStringLiteral("مجموعة ج"), std::nullopt, 0}}));

    const QList<QaItem> items = awaitTask(m_extras.qaItems(1));
    // An ASSERT, since the lines below index the list and an EXPECT would run on into a short one.
    // The same holds for the other size checks in front of an index.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].options, (QStringList{QStringLiteral("1"), QStringLiteral("b")}));
    EXPECT_EQ(items[0].correct, 1);
    EXPECT_EQ(items[1].question, QStringLiteral("سؤال\nثان"));
    // QString's == takes null and empty as equal, so either one passes.
    EXPECT_EQ(items[1].answer, QString());
    EXPECT_TRUE(items[1].options.isEmpty()) << "options that are not JSON give a plain question";
    EXPECT_FALSE(items[1].explanation.has_value());

    // Mushaf 2:1 covers Hafs 2:1 and 2:2: question 10 is linked to both and comes once.
    EXPECT_EQ(idsOf(awaitTask(m_extras.qaForAyah(2, 1))), (QList<qint64>{10, 11}));
    // Mushaf 2:5 is Hafs 2:6, because the first two Hafs ayahs of the surah are one in the mushaf.
    const QList<QaItem> fifth = awaitTask(m_extras.qaForAyah(2, 5));
    ASSERT_EQ(fifth.size(), 1);
    EXPECT_EQ(fifth[0].question, QString());
    EXPECT_TRUE(fifth[0].options.isEmpty()) << "an object is no list of options";
    EXPECT_EQ(fifth[0].explanation, QStringLiteral("شرح"));
}

TEST_F(StudyStoresTest, NotesComeOnceInTheirAyahsOrderWithTalksLast) {
    const QList<StudyNote> similar = awaitTask(m_extras.mutashabihatNotes(2, 1));
    EXPECT_EQ(idsOf(similar), (QList<qint64>{21, 20})) << "by the smallest linked ayah, then id";
    // The places on a note keep their Hafs numbers, although the question was asked with a mushaf
    // number.
    EXPECT_EQ(similar[1].ayahs, (QList<HafsPlace>{{2, 1, 1}, {2, 2, 3}}));
    EXPECT_EQ(similar[1].media.size(), 1);
    EXPECT_TRUE(similar[0].media.isEmpty()) << "bad media JSON gives no media, the note stays";
    EXPECT_FALSE(similar[0].source.has_value());

    const QList<StudyNote> rulings = awaitTask(m_extras.ahkam(2, 5));
    // Note 31 is the talk, so it falls behind 32 in spite of its smaller id.
    EXPECT_EQ(idsOf(rulings), (QList<qint64>{30, 32, 31}));
    // 160 units is past the limit of 149 for a talk caption, so the video alone does not move note
    // 30 to the end.
    EXPECT_EQ(rulings[0].text.size(), 160) << "a long note with a video is no talk";
    EXPECT_EQ(rulings[0].source, QStringLiteral("مؤلف أ"));
    EXPECT_EQ(rulings[2].text, QStringLiteral("حكم الربا"));
    EXPECT_EQ(rulings[2].source, QStringLiteral("مؤلف ب"));
    EXPECT_EQ(rulings[2].media.size(), 1);
}

TEST_F(StudyStoresTest, FatwasNameTheirSourceAndLink) {
    const QList<StudyNote> fatwas = awaitTask(m_extras.fatwas(2, 5));
    ASSERT_EQ(idsOf(fatwas), (QList<qint64>{40, 41, 42}));
    EXPECT_EQ(fatwas[0].title, QStringLiteral("فتوى"));
    // Question and answer are joined into one text under their labels, with a blank line between
    // them.
    EXPECT_EQ(fatwas[0].text, QStringLiteral("السؤال: س\n\nالجواب: ج"));
    // The source joins the mufti's name with the name of the site that the link points to.
    EXPECT_EQ(fatwas[0].source, QStringLiteral("المفتي · موقع الإسلام سؤال وجواب"));
    EXPECT_EQ(fatwas[0].media,
              (QList<StudyNoteMedia>{
                  {QStringLiteral("website"), QStringLiteral("https://www.islamqa.info/ar/answers/1"), std::nullopt}}));
    // Asked as mushaf 2:5 and reported as Hafs 2:6.
    EXPECT_EQ(fatwas[0].ayahs, (QList<HafsPlace>{{2, 6, 6}}));
    // The question label stays even when there is no question text behind it.
    EXPECT_EQ(fatwas[1].text, QStringLiteral("السؤال: \n\nالجواب: ج٢"));
    EXPECT_EQ(fatwas[1].source, QStringLiteral("الموسوعة القرآنية"));
    EXPECT_TRUE(fatwas[1].media.isEmpty()) << "an empty link gives no media";
    // Fatwa 42 does have a link, yet it gets the same general source name as 41, which has none.
    EXPECT_EQ(fatwas[2].source, QStringLiteral("الموسوعة القرآنية"));
    EXPECT_EQ(fatwas[2].media.size(), 1);

    EXPECT_EQ(StudyExtrasRepository::fatwaSiteName(QStringLiteral("https://islamweb.net/ar/fatwa/1")),
              QStringLiteral("إسلام ويب"));
    EXPECT_FALSE(StudyExtrasRepository::fatwaSiteName(QStringLiteral("https://www.www.islamweb.net/")));
    EXPECT_FALSE(StudyExtrasRepository::fatwaSiteName(QStringLiteral("islamweb.net")));
}

TEST_F(StudyStoresTest, AbrogationOccasionsAndSurahInformation) {
    const QList<NasekhEntry> nasekh = awaitTask(m_extras.nasekh(2, 1));
    ASSERT_EQ(nasekh.size(), 2) << "a passage that cleans to nothing is skipped";
    EXPECT_EQ(nasekh[0], (NasekhEntry{QStringLiteral("نص أ"), QStringLiteral("كتاب أ"), QStringLiteral("مؤلف أ"), 338,
                                      QStringLiteral("الأول"), 12}));
    EXPECT_EQ(nasekh[1].passage, QStringLiteral("نص ب"));
    // Compare the skipped passage above: text that cleans to nothing drops its own row, while a
    // missing required column empties the whole answer, so that no partial list passes for a full
    // one.
    EXPECT_TRUE(awaitTask(m_extras.nasekh(112, 1)).isEmpty()) << "a row without its book name spoils the query";

    // Hafs span 1..2: one excerpt ends at 1, one starts at 2; books by their sort.
    const QList<AsbabBookEntry> asbab = awaitTask(m_extras.asbabBooks(2, 1));
    ASSERT_EQ(asbab.size(), 2);
    EXPECT_EQ(asbab[0], (AsbabBookEntry{QStringLiteral("كتاب ب"), QStringLiteral("مؤلف ب"), std::nullopt,
                                        QStringLiteral("يبدأ عند الأخيرة"), 2, 4}));
    EXPECT_EQ(asbab[1].text, QStringLiteral("ينتهي عند الأولى"));
    EXPECT_EQ(asbab[1].deathYear, 468);

    // Absent columns stay none one by one; a surah without information, such as 3 below, gives
    // none as a whole.
    EXPECT_EQ(awaitTask(m_extras.surahInfo(2)),
              (SurahInfo{QStringLiteral("مدنية"), 87, QStringLiteral("مقدمة"), std::nullopt, std::nullopt, std::nullopt,
                         QStringLiteral("فضل"), std::nullopt}));
    EXPECT_FALSE(awaitTask(m_extras.surahInfo(3)).has_value());
}

TEST_F(StudyStoresTest, SarfEntriesKnowTheirSharedSpans) {
    IrabRepository irab(&m_db);
    // Shared by 5..7 and asked at 6: begins earlier.
    const QList<SarfEntry> sixth = awaitTask(irab.getEntries(10, 6));
    ASSERT_EQ(sixth.size(), 2) << "a text seen once already is not repeated";
    // withAyah names the earlier ayah under which the shared text is shown, here 5 for the span 5
    // to 7.
    EXPECT_EQ(sixth[0].withAyah, 5);
    EXPECT_EQ(sixth[0].fromAyah, 5);
    EXPECT_EQ(sixth[0].toAyah, 7);
    EXPECT_EQ(sixth[1].text, QStringLiteral("خاص\nبالسادسة"));
    EXPECT_FALSE(sixth[1].fromAyah.has_value()) << "one ayah has no range";
    // The shared text is not repeated at ayah 6. The ayah's own text comes first, then a line
    // pointing back to ayah 5, where the next expectation finds the full text under a heading with
    // its range.
    EXPECT_EQ(awaitTask(irab.getFullIrab(10, 6)), QStringLiteral("كتاب آخر\nخاص\nبالسادسة\n\nتُعرب مع الآية 5 أعلاه."));
    EXPECT_EQ(awaitTask(irab.getFullIrab(10, 5)), QStringLiteral("المجتبى · مؤلف م · الآيات من 5 إلى 7\nمشترك"));
    // Ayah 4 has no text of its own, and its two earlier starting ayahs, 1 and 3, are merged into
    // one pointing line.
    EXPECT_EQ(awaitTask(irab.getFullIrab(10, 4)), QStringLiteral("تُعرب مع الآية 1 و3 أعلاه."));
    EXPECT_FALSE(awaitTask(irab.getFullIrab(10, 9)).has_value());

    // Mushaf 2:1 gets both Hafs ayahs' texts, each once.
    const QList<SarfEntry> first = awaitTask(irab.getEntries(2, 1));
    ASSERT_EQ(first.size(), 2);
    // With only an author or only a book present, the label is that one name, without a separator.
    EXPECT_EQ(first[0].bookLabel(), QStringLiteral("مؤلف و"));
    EXPECT_EQ(first[1].bookLabel(), QStringLiteral("كتاب و"));
    // Hafs 2:6..7 is mushaf 2:5..6: the numbers shown are the mushaf's.
    const QList<SarfEntry> spread = awaitTask(irab.getEntries(2, 6));
    ASSERT_EQ(spread.size(), 1);
    // Hafs 6 is shown as mushaf 5, so span and pointer agree with the numbers the reader sees.
    EXPECT_EQ(spread[0].withAyah, 5);
    EXPECT_EQ(spread[0].fromAyah, 5);
    EXPECT_EQ(spread[0].toAyah, 6);
}

TEST_F(StudyStoresTest, BalaghaFiltersShortAndSeriesNotes) {
    // The temporary repository lives until the end of the full expression, so awaitTask has
    // finished with it before it is destroyed.
    EXPECT_EQ(idsOf(awaitTask(BalaghaRepository(&m_db).getNotes(2, 1))), (QList<qint64>{60, 62}));
}

TEST_F(StudyStoresTest, WaqafatPutWrittenNotesBeforeRetitledTalks) {
    const QList<WaqfaNote> notes = awaitTask(WaqafatRepository(&m_db).getNotes(2, 1));
    // Written notes come first whichever table they are from: 71 from a book and 80 from the topic
    // notes. The talks 70 and 72 follow, although 70 has the smallest id.
    ASSERT_EQ(idsOf(notes), (QList<qint64>{71, 80, 70, 72}));
    EXPECT_EQ(notes[0].bookName, QStringLiteral("كتاب"));
    EXPECT_FALSE(notes[1].bookName.has_value()) << "topic notes have no book";
    EXPECT_EQ(notes[2].text, QStringLiteral("مقطع مرئي"));
    EXPECT_EQ(notes[3].text, QStringLiteral("التدبر"));

    // A study database without topic notes still answers its waqafat.
    SqliteDatabase::open(m_path)->execute(QStringLiteral("DROP TABLE topic_notes; DROP TABLE topic_notes_by_ayah;"));
    EXPECT_EQ(idsOf(awaitTask(WaqafatRepository(&m_db).getNotes(2, 1))), (QList<qint64>{71, 70, 72}));
}

TEST_F(StudyStoresTest, TopicsAndTheirAyahsInMushafNumbers) {
    AyahTopicsRepository topics(&m_db);
    EXPECT_EQ(awaitTask(topics.getTopics(2, 1)),
              (QList<AyahTopic>{
                  {1, QStringLiteral("الصلاة")}, {3, QStringLiteral("الزكاة")}, {2, QStringLiteral("الإيمان")}}));
    // Hafs 1:1 is skipped; Hafs 2:1 and 2:2 are both mushaf 2:1.
    EXPECT_EQ(awaitTask(topics.getAyahsForTopic(1)), (QList<QPair<int, int>>{{1, 1}, {2, 1}, {2, 5}}));
}

TEST_F(StudyStoresTest, WordMeaningsInAyahOrder) {
    WordMeaningsRepository meanings(&m_db);
    EXPECT_TRUE(awaitTask(meanings.isAvailable()));
    EXPECT_EQ(awaitTask(meanings.getWords(2, 1)),
              (QList<WordMeaning>{{QStringLiteral("كلمة أ"), QStringLiteral("معنى أ"), std::nullopt, std::nullopt},
                                  {QStringLiteral("كلمة ب"), QStringLiteral("معنى ب"), QStringLiteral("كتاب"),
                                   QStringLiteral("مؤلف")}}));
    EXPECT_TRUE(awaitTask(meanings.getWords(3, 1)).isEmpty()) << "a word that is not a text spoils the query";
}

TEST_F(StudyStoresTest, WithoutTheDatabaseEveryAnswerIsEmpty) {
    // The opener of m_none throws, so these lines also check that the error ends inside the stores
    // and does not come out of awaitTask.
    StudyExtrasRepository extras(&m_none);
    EXPECT_TRUE(awaitTask(extras.qaSets()).isEmpty());
    EXPECT_TRUE(awaitTask(extras.ahkam(2, 5)).isEmpty());
    EXPECT_TRUE(awaitTask(extras.fatwas(2, 5)).isEmpty());
    EXPECT_FALSE(awaitTask(extras.surahInfo(2)).has_value());
    EXPECT_FALSE(awaitTask(IrabRepository(&m_none).getFullIrab(10, 5)).has_value());
    EXPECT_TRUE(awaitTask(BalaghaRepository(&m_none).getNotes(2, 1)).isEmpty());
    EXPECT_TRUE(awaitTask(WaqafatRepository(&m_none).getNotes(2, 1)).isEmpty());
    EXPECT_TRUE(awaitTask(AyahTopicsRepository(&m_none).getAyahsForTopic(1)).isEmpty());
    WordMeaningsRepository meanings(&m_none);
    EXPECT_FALSE(awaitTask(meanings.isAvailable()));
    EXPECT_TRUE(awaitTask(meanings.getWords(2, 1)).isEmpty());
}

// Both values come from one repository and one question, so that "empty" and "missing" describe
// the same answer.
struct Answer {
    bool empty;
    bool missing;
};

// Each per-ayah store over a database, asked for an ayah that the fixture
// gives nothing: whether it answered empty, and whether it says the content
// is not installed.
struct StoreAsk {
    const char* store;
    std::function<Answer(StudyExtrasDb*)> ask;
};

// The table is built on first use and then shared. The lambdas capture nothing and make a fresh
// repository for each call, so no store carries state from one database to the next.
const std::vector<StoreAsk>& perAyahStores() {
    static const std::vector<StoreAsk> stores{
        {"sarf",
         [](StudyExtrasDb* db) {
             // The answer is awaited before isMissing is read, because whether the database can be
             // opened is known only after a question. The other entries keep the same order.
             IrabRepository r(db);
             const bool empty = awaitTask(r.getEntries(114, 1)).isEmpty();
             return Answer{empty, r.isMissing()};
         }},
        {"balagha",
         [](StudyExtrasDb* db) {
             BalaghaRepository r(db);
             const bool empty = awaitTask(r.getNotes(114, 1)).isEmpty();
             return Answer{empty, r.isMissing()};
         }},
        {"waqafat",
         [](StudyExtrasDb* db) {
             WaqafatRepository r(db);
             const bool empty = awaitTask(r.getNotes(114, 1)).isEmpty();
             return Answer{empty, r.isMissing()};
         }},
        {"topics",
         [](StudyExtrasDb* db) {
             AyahTopicsRepository r(db);
             const bool empty = awaitTask(r.getTopics(114, 1)).isEmpty();
             return Answer{empty, r.isMissing()};
         }},
        {"word meanings",
         [](StudyExtrasDb* db) {
             WordMeaningsRepository r(db);
             const bool empty = awaitTask(r.getWords(114, 1)).isEmpty();
             return Answer{empty, r.isMissing()};
         }},
    };
    return stores;
}

// An empty answer is one of two things: the ayah has nothing, or the
// database is not there to be read (not installed, or failing to open).
// Each store tells them apart once it has answered.
TEST_F(StudyStoresTest, EachStoreTellsADatabaseThatIsNotInstalledFromAnAyahWithNothing) {
    // A different error type from the one in m_none: here the asset is missing, there the opening
    // fails. Both have to be reported as missing content.
    StudyExtrasDb absent{[]() -> QCoro::Task<DatabasePtr> {
        throw AssetMissingError(QString::fromLatin1(StudyExtrasDb::kAsset));
        co_return DatabasePtr();
    }};
    // The installed database is the control: its answers are just as empty, but missing has to be
    // false.
    const struct {
        const char* database;
        StudyExtrasDb* db;
        bool missing;
    } databases[] = {{"installed", &m_db, false}, {"not installed", &absent, true}, {"unopenable", &m_none, true}};
    for (const auto& d : databases)
        for (const auto& store : perAyahStores()) {
            SCOPED_TRACE(std::string(store.store) + " over the " + d.database + " database");
            const Answer a = store.ask(d.db);
            EXPECT_TRUE(a.empty);
            EXPECT_EQ(a.missing, d.missing);
        }
    // This database would open well, but nobody has asked it yet. A false here means "not known to
    // be unavailable", not "installed".
    EXPECT_FALSE(StudyExtrasDb(openerOf(m_path)).isUnavailable()) << "nothing is known before an open";
}

// SQLite opens any file and fails only when it reads: a file in the
// database's place that is not it must not pass for a database whose every
// ayah has nothing. Each store, over each such file, says the content is
// not installed.
TEST_F(StudyStoresTest, AFileInTheDatabasesPlaceThatIsNotItAnswersAsNotInstalled) {
    QFile fixture(m_path);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray whole = fixture.readAll();
    fixture.close();
    // More than 32768 bytes ensures that half the file still holds the first page and that there
    // are later pages to overwrite.
    ASSERT_GT(whole.size(), 8 * 4096) << "the fixture spans pages to cut and spoil";
    const auto spoiled = [&whole] {
        // The first page (the schema) reads; every table's pages are noise.
        QByteArray bytes = whole;
        // Starting at 4096 leaves the first page whole. The noise is computed from the position,
        // for example 0 at 4096 and 131 at 4097, so that a failure repeats exactly.
        for (qsizetype i = 4096; i < bytes.size(); ++i) bytes[i] = char((i * 131) & 0xff);
        return bytes;
    };
    // Each lays its file under the name given and answers its path.
    const struct {
        const char* file;
        std::function<QString(const TempDir&, const QString&)> lay;
    } files[] = {
        {"not a database", [](const TempDir& d, const QString& n) { return d.write(n, QByteArray(20000, 'x')); }},
        {"cut short",
         [&whole](const TempDir& d, const QString& n) { return d.write(n, whole.left(whole.size() / 2)); }},
        {"damaged inside", [&spoiled](const TempDir& d, const QString& n) { return d.write(n, spoiled()); }},
        {"another database",
         [](const TempDir& d, const QString& n) {
             // A sound database with the wrong tables, so it opens and reads without damage. The
             // connection is temporary and closes before the store opens the file.
             SqliteDatabase::open(d.file(n))->execute(
                 QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
             return d.file(n);
         }},
    };
    for (const auto& f : files) {
        const QString path =
            f.lay(m_dir, QString::fromLatin1(f.file).replace(QLatin1Char(' '), QLatin1Char('_')) + ".db");
        for (const auto& store : perAyahStores()) {
            SCOPED_TRACE(std::string(store.store) + " over a file that is " + f.file);
            // A new database object for each store, so that each one has to discover the bad file
            // itself and cannot profit from a failure noted by the store before it.
            StudyExtrasDb db{openerOf(path)};
            const Answer a = store.ask(&db);
            EXPECT_TRUE(a.empty);
            EXPECT_TRUE(a.missing);
            // The reason has to be kept as well, not just the fact that the content is missing.
            EXPECT_TRUE(db.problem().has_value());
        }
    }
}

}  // namespace
