/*
 * Exercises the corpus repository end to end, with small databases in temporary folders. A test
 * first builds a database from SQL at the asset path; the next repository call then opens it
 * through CorpusDb, which leaves a copy in the databases folder, and the answers are compared with
 * exact expected lists. Asset root and databases folder are process-wide settings, so the fixture
 * sets them before each test and takes them back afterwards. The last tests turn to failure: no
 * corpus at all, an open that fails while two callers wait for it, and rows with NULL where a
 * value is needed.
 */
#include "data/corpus/corpus_db.h"
#include "data/corpus/quran_corpus_repository.h"

#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPromise>

namespace {

using testing_support::Running;

constexpr const char* kFixture = "data/corpus/corpus_fixture.sql";

QStringList textsOf(const QList<CorpusWord>& words) {
    QStringList out;
    for (const CorpusWord& w : words) out.append(w.text);
    return out;
}

// Builds keys such as "1:2>1": Hafs surah 1, ayah 2, held by mushaf ayah 1. The word's position is
// not in the key, so several places in one ayah give equal keys.
QStringList placeKeys(const QList<CorpusPlace>& places) {
    QStringList out;
    for (const CorpusPlace& p : places)
        out.append(QStringLiteral("%1:%2>%3").arg(p.surah).arg(p.ayah).arg(p.mushafAyah()));
    return out;
}

class CorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
    }
    void TearDown() override {
        // Closing comes first, while both folders are still set: it waits a bounded time for
        // requests still running, and these must end in this test's folder. It also empties the
        // cache of open databases, whose keys hold the file name but not the folder; otherwise the
        // next test could be handed this test's database.
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // The corpus as the program ships it, in its assets.
    void ship(const QString& sqlFixture = QString::fromLatin1(kFixture)) {
        const QString asset = m_assets.file(QLatin1String(CorpusDb::kAsset));
        // SQLite creates a missing file but not a missing folder, so the asset's folder has to
        // exist before the database is built.
        QDir().mkpath(QFileInfo(asset).path());
        fixtures::buildDatabaseFromFile(asset, sqlFixture);
    }
    // Writes to the same asset path as ship(), for tests that need their own tables or broken
    // rows.
    void shipSql(const QByteArray& sql) {
        const QString asset = m_assets.file(QLatin1String(CorpusDb::kAsset));
        QDir().mkpath(QFileInfo(asset).path());
        fixtures::buildDatabase(asset, sql);
    }

    // Members are destroyed in reverse order: the repository goes before the database it points
    // to, and the folders go last.
    TempDir m_assets;
    TempDir m_databases;
    CorpusDb m_db;
    QuranCorpusRepository m_repo{&m_db};
};

// The words of a mushaf ayah: the Hafs basmala never, two Hafs ayahs in
// order, texts and lemmas cleaned, roots and features as stored, segments
// only from a JSON array of objects, and each relation once per word.
TEST_F(CorpusTest, WordsOfAMushafAyah) {
    ship();
    // The arguments are mushaf numbers. Mushaf 1:1 is Hafs 1:2, so the list starts after the
    // basmala.
    const QList<CorpusWord> fatiha = awaitTask(m_repo.words(1, 1));
    // ASSERT rather than EXPECT, because the checks below index up to fatiha[3] and must not run
    // on a shorter list.
    ASSERT_EQ(textsOf(fatiha), (QStringList{QStringLiteral("الْحَمْدُ"), QStringLiteral("لِلَّهِ"), QStringLiteral("رَبِّ"),
                                            QStringLiteral("الْعَٰلَمِينَ")}));
    const CorpusWord& first = fatiha[0];
    EXPECT_EQ(first.root, QStringLiteral("حمد"));
    EXPECT_EQ(first.partOfSpeech, QStringLiteral("اسم"));
    EXPECT_EQ(first.features, QStringLiteral("مرفوع"));
    // Segments keep their stored order, and their texts joined give the whole word. A feature that
    // is absent is nullopt, not an empty string.
    EXPECT_EQ(first.segments,
              (QList<CorpusSegment>{{QStringLiteral("الْ"), QStringLiteral("أداة تعريف"), std::nullopt},
                                    {QStringLiteral("حَمْدُ"), QStringLiteral("اسم"), QStringLiteral("مرفوع")}}));
    // Same text twice under two chapters: the first row's chapter wins.
    EXPECT_EQ(first.relations, (QList<CorpusRelation>{{3, QStringLiteral("مبتدأ")}}));
    EXPECT_EQ(fatiha[1].lemma, QStringLiteral("اللَّه"));
    EXPECT_EQ(fatiha[1].relations, (QList<CorpusRelation>{{3, QStringLiteral("خبر: شبه جملة")}}));
    EXPECT_EQ(fatiha[2].relations, (QList<CorpusRelation>{{std::nullopt, QStringLiteral("مضاف إليه")},
                                                          {5, QStringLiteral("نعت: للفظ الجلالة")}}));
    // NULL, empty and not JSON: no segments, the word stays.
    EXPECT_TRUE(fatiha[1].segments.isEmpty());
    EXPECT_TRUE(fatiha[2].segments.isEmpty());
    EXPECT_TRUE(fatiha[3].segments.isEmpty());
    EXPECT_TRUE(fatiha[3].relations.isEmpty());

    // Mushaf 2:1 is Hafs 2:1 and 2:2, the lower first; an array of numbers
    // is no segment list, an object without a text is a segment with none.
    const QList<CorpusWord> opening = awaitTask(m_repo.words(2, 1));
    EXPECT_EQ(textsOf(opening), (QStringList{QStringLiteral("الٓمٓ"), QStringLiteral("ذَٰلِكَ"), QStringLiteral("الْكِتَٰبُ")}));
    EXPECT_TRUE(opening[0].segments.isEmpty());
    // Qt treats a null and an empty QString as equal, so this check accepts either for the missing
    // text.
    EXPECT_EQ(opening[1].segments, (QList<CorpusSegment>{{QString(), QStringLiteral("اسم"), std::nullopt}}));
    // The three small marks go.
    EXPECT_EQ(textsOf(awaitTask(m_repo.words(2, 2))),
              (QStringList{QStringLiteral("عَلِيمٌ"), QStringLiteral("يَعْلَمُ"), QStringLiteral("عِلْمًا")}));
    EXPECT_TRUE(awaitTask(m_repo.words(9, 9)).isEmpty());
}

TEST_F(CorpusTest, LettersRootsAndForms) {
    ship();
    // Alphabet order, the hamza on its own (outside the alphabet) last.
    EXPECT_EQ(awaitTask(m_repo.rootLetters()),
              (QStringList{QStringLiteral("أ"), QStringLiteral("ح"), QStringLiteral("ر"), QStringLiteral("س"),
                           QStringLiteral("ع"), QStringLiteral("ك"), QStringLiteral("ء")}));
    EXPECT_EQ(awaitTask(m_repo.roots(QStringLiteral("ع"))),
              (QList<CorpusRoot>{{QStringLiteral("عبد"), 275, 250, 70}, {QStringLiteral("علم"), 854, 750, 95}}));
    // A letter that no root starts with, missing from the seven above, gives an empty list and no
    // error.
    EXPECT_TRUE(awaitTask(m_repo.roots(QStringLiteral("ي"))).isEmpty());
    EXPECT_EQ(awaitTask(m_repo.root(QStringLiteral("كتب"))), (CorpusRoot{QStringLiteral("كتب"), 319, 290, 80}));
    EXPECT_FALSE(awaitTask(m_repo.root(QStringLiteral("زلزل"))).has_value());
    // The comparison depends on order: the forms run from the highest number to the lowest, 5, 3,
    // 2.
    EXPECT_EQ(
        awaitTask(m_repo.rootForms(QStringLiteral("علم"))),
        (QList<CorpusRootForm>{{QStringLiteral("عِلْم"), 5}, {QStringLiteral("عَلِيم"), 3}, {QStringLiteral("عَٰلَمِين"), 2}}));
    EXPECT_EQ(awaitTask(m_repo.rootForms(QStringLiteral("أله"))),
              (QList<CorpusRootForm>{{QStringLiteral("اللَّه"), 2699}}));
}

// Places come in Quran order with the word's cleaned text (and lemma for
// roots), never at the Hafs basmala, each with the mushaf ayah that holds it.
TEST_F(CorpusTest, PlacesOfRootsAndNames) {
    ship();
    const QList<CorpusPlace> root = awaitTask(m_repo.rootPlaces(QStringLiteral("علم")));
    EXPECT_EQ(placeKeys(root),
              (QStringList{QStringLiteral("1:2>1"), QStringLiteral("2:1>1"), QStringLiteral("2:2>1"),
                           QStringLiteral("2:3>2"), QStringLiteral("2:3>2"), QStringLiteral("2:3>2")}));
    EXPECT_EQ(root[0].text, QStringLiteral("الْعَٰلَمِينَ"));
    EXPECT_EQ(root[0].lemma, QStringLiteral("عَٰلَمِين"));
    EXPECT_EQ(root[1].lemma, std::nullopt);
    // Three places share Hafs 2:3. The first carries the word that also opens mushaf 2:2 in the
    // words test, so places inside one ayah follow word order, which the keys alone cannot show.
    EXPECT_EQ(root[3].text, QStringLiteral("عَلِيمٌ"));

    const QList<CorpusPlace> name = awaitTask(m_repo.namePlaces(1));
    EXPECT_EQ(placeKeys(name), (QStringList{QStringLiteral("1:2>1"), QStringLiteral("2:3>2")}));
    EXPECT_FALSE(name[0].lemma.has_value());
    EXPECT_TRUE(awaitTask(m_repo.namePlaces(99)).isEmpty());

    QList<qint64> ids;
    for (const CorpusName& n : awaitTask(m_repo.names())) ids.append(n.id);
    // Names do not come in id order, so a position in the list must not be taken for an id. The
    // name read by first() below is id 2.
    EXPECT_EQ(ids, (QList<qint64>{2, 1, 3}));
    const CorpusName medina = awaitTask(m_repo.names()).first();
    EXPECT_EQ(medina.name, QStringLiteral("الْمَدِينَة"));
    // Equal to QString() means the optional holds a value: an empty description stays present,
    // while the last name's missing one is nullopt.
    EXPECT_EQ(medina.description, QString());
    EXPECT_EQ(awaitTask(m_repo.names()).last().description, std::nullopt);
}

// Pages of 60 places: the basmala rows are left out before the page is
// cut, so a full page holds 60 shown places and the offset is what is held.
TEST_F(CorpusTest, GrammarChaptersAndTheirPages) {
    ship();
    const QList<NahwChapter> chapters = awaitTask(m_repo.nahwChapters());
    ASSERT_EQ(chapters.size(), 3);
    EXPECT_EQ(chapters[0].title, QStringLiteral("المبتدأ والخبر"));
    EXPECT_EQ(chapters[2].definition, std::nullopt);
    // The optional is dereferenced unchecked, so the SQL fixture must keep a chapter 4.
    EXPECT_EQ(awaitTask(m_repo.nahwChapter(4))->explanation, std::nullopt);
    EXPECT_FALSE(awaitTask(m_repo.nahwChapter(77)).has_value());

    struct Case {
        qint64 chapter;
        int offset;
        int count;
        // Expected key of the page's first place, or null when the page is empty.
        const char* first;
    };
    // Chapter 3 has 61 shown places: offset 0 gives a full page of 60, offset 60 the one left,
    // offset 59 the last two, so an offset need not be a multiple of 60. Chapter 4 has exactly 60,
    // so its second page is empty rather than a repeat.
    const Case cases[] = {
        {3, 0, 60, "3:10>10"}, {3, 60, 1, "3:30>30"}, {4, 0, 60, "3:10>10"}, {4, 60, 0, nullptr},
        {5, 0, 2, "1:2>1"},    {5, 2, 0, nullptr},    {3, 59, 2, "3:29>29"},
    };
    for (const Case& c : cases) {
        const QList<CorpusPlace> page = awaitTask(m_repo.nahwPlaces(c.chapter, c.offset));
        EXPECT_EQ(page.size(), c.count) << c.chapter << "@" << c.offset;
        // A page that is wrongly empty has already failed the size check; first() must not be
        // called on it.
        if (c.first && !page.isEmpty()) {
            EXPECT_EQ(placeKeys(page).first(), QString::fromLatin1(c.first)) << c.chapter;
        }
        for (const CorpusPlace& p : page) EXPECT_FALSE(p.surah == 1 && p.ayah == 1);
    }
}

TEST_F(CorpusTest, CleaningTouchesOnlyTheFourMarks) {
    struct Case {
        QString in, out;
    };
    // U+0671 is replaced by the plain alef U+0627, while U+06ED, U+06EB and U+06E3 are dropped, so
    // the second input shrinks from five characters to two. The third input holds close neighbours
    // that must survive unchanged.
    const Case cases[] = {
        {QStringLiteral("\u0671\u0644\u0652"), QStringLiteral("\u0627\u0644\u0652")},
        {QStringLiteral("\u0639\u06ED\u06EB\u06E3\u0645"), QStringLiteral("\u0639\u0645")},
        {QStringLiteral("\u06E2\u06EC\u0670"), QStringLiteral("\u06E2\u06EC\u0670")},
        {QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(QuranCorpusRepository::cleanText(c.in), c.out) << c.in.toStdString();
}

// Nothing installed: every answer is empty, each attempt says so once, and
// a corpus installed afterwards is found by the next call.
TEST_F(CorpusTest, WithoutTheCorpusEverythingIsEmptyUntilItIsInstalled) {
    DebugCapture debug;
    EXPECT_TRUE(awaitTask(m_repo.words(1, 1)).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.rootLetters()).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.roots(QStringLiteral("ع"))).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.rootForms(QStringLiteral("علم"))).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.rootPlaces(QStringLiteral("علم"))).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.namePlaces(1)).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.nahwPlaces(3, 0)).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.names()).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.nahwChapters()).isEmpty());
    EXPECT_FALSE(awaitTask(m_repo.root(QStringLiteral("علم"))).has_value());
    EXPECT_FALSE(awaitTask(m_repo.nahwChapter(3)).has_value());
    // One message for each of the eleven calls above, since a failed open is not remembered.
    // Adding or removing a call there changes this number.
    EXPECT_EQ(debug.count(QStringLiteral("[CorpusDb] failed: ")), 11);
    EXPECT_TRUE(m_db.isMissing());
    EXPECT_EQ(m_db.problem(), QStringLiteral("The Quran corpus is not installed (assets/data/quran_corpus.db)"));

    // The same repository and CorpusDb objects are used again, so recovery needs no new instance.
    ship();
    EXPECT_EQ(awaitTask(m_repo.rootLetters()).size(), 7);
    // A successful open clears the problem recorded by the failed ones.
    EXPECT_FALSE(m_db.problem().has_value());
    EXPECT_TRUE(QFileInfo::exists(m_databases.file(QLatin1String(CorpusDb::kFileName))));
}

// Callers that come together share one open; a failed open is tried again.
TEST_F(CorpusTest, OneOpenForCallersThatComeTogether) {
    // QPromise cannot be copied, so a shared pointer lets the opener capture it by value. Until
    // finish() is called, an open stays suspended at the gate.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    int opens = 0;
    bool fail = true;
    const DatabasePtr memory = SqliteDatabase::open(QStringLiteral(":memory:"));
    // opens, fail and memory are captured by reference, so they are declared before db and outlive
    // it. Changing fail later decides how the next open ends.
    CorpusDb db([&, gate]() -> QCoro::Task<DatabasePtr> {
        ++opens;
        co_await gate->future();
        if (fail) throw StateError(QStringLiteral("damaged"));
        co_return memory;
    });
    DebugCapture debug;
    // Both requests are made before the gate opens, so the second arrives while the first open is
    // still pending.
    Running<DatabasePtr> a(db.database());
    Running<DatabasePtr> b(db.database());
    gate->finish();
    // The opener's exception does not reach the callers: both get a null database, and the reason
    // is kept in problem().
    EXPECT_EQ(a.wait(), nullptr);
    EXPECT_EQ(b.wait(), nullptr);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(debug.count(QStringLiteral("[CorpusDb] failed: damaged")), 1);
    EXPECT_EQ(db.problem(), QStringLiteral("The Quran corpus cannot be opened: damaged"));
    // Only a corpus that is not there counts as missing; one that fails to open does not.
    EXPECT_FALSE(db.isMissing());
    fail = false;
    EXPECT_EQ(awaitTask(db.database()), memory);
    EXPECT_EQ(awaitTask(db.database()), memory);
    // One failed open and one good one: the second call after the failure reuses the open
    // database.
    EXPECT_EQ(opens, 2);
}

// A NULL where a value is required: the lists pass the failure on, the
// words and the places answer empty.
TEST_F(CorpusTest, DamagedRowsFailTheListsAndEmptyTheWordsAndPlaces) {
    // Three NULLs do the damage: a word's text, a root's letter and a chapter's title. The
    // root_places row is whole but points at the word without a text. word_relations stays empty
    // yet must exist, so that a missing table is not what empties the words.
    shipSql(QByteArrayLiteral(
        "CREATE TABLE words (surah INTEGER, ayah INTEGER, word INTEGER, text TEXT, pos_ar TEXT, root TEXT, lemma TEXT,"
        " features_ar TEXT, segments TEXT);"
        "CREATE TABLE word_relations (surah INTEGER, ayah INTEGER, word INTEGER, relation_ar TEXT, chapter_id INTEGER, "
        "part TEXT);"
        "CREATE TABLE roots (root TEXT, letter TEXT, occurrences INTEGER, ayahs INTEGER, surahs INTEGER);"
        "CREATE TABLE root_places (root TEXT, surah INTEGER, ayah INTEGER, word INTEGER);"
        "CREATE TABLE nahw_chapters (id INTEGER, title TEXT, definition TEXT, explanation TEXT, occurrences INTEGER, "
        "sort REAL);"
        "INSERT INTO words VALUES (2, 3, 1, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO roots VALUES ('x', NULL, 1, 1, 1);"
        "INSERT INTO root_places VALUES ('x', 2, 3, 1);"
        "INSERT INTO nahw_chapters VALUES (1, NULL, NULL, NULL, 1, 1);"));
    // The broken word is at Hafs 2:3, which mushaf 2:2 holds.
    EXPECT_TRUE(awaitTask(m_repo.words(2, 2)).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.rootPlaces(QStringLiteral("x"))).isEmpty());
    EXPECT_TRUE(awaitTask(m_repo.namePlaces(1)).isEmpty());  // no such table
    EXPECT_ANY_THROW(awaitTask(m_repo.rootLetters()));
    EXPECT_ANY_THROW(awaitTask(m_repo.nahwChapters()));
    // Here the names table itself is missing. namePlaces() turns that into an empty list, names()
    // throws; with no corpus installed, names() answers empty instead.
    EXPECT_ANY_THROW(awaitTask(m_repo.names()));
}

}  // namespace
