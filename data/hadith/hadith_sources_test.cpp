/*
 * Checks how hadiths are read from JSON and from SQLite, below the level at which one source
 * replaces another. The adapter tests feed it small JSON texts and pin down how numbers, ids,
 * texts and chapter labels are chosen. The source tests install fixture files in temporary folders
 * and check order, caching, retries, errors and the pick for a day. The two readers differ on
 * purpose in these expectations: JSON values are converted where possible, while a database value
 * of the wrong type is an error.
 */
#include "data/hadith/hadith_json_adapter.h"
#include "data/hadith/hadith_json_data_source.h"
#include "data/hadith/hadith_sqlite_data_source.h"
#include "data/hadith/test_support/hadith_fixtures.h"

#include "core/content/content_loader.h"
#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace HadithJsonAdapter;

// Qt gives an empty object for text that does not parse, so a typing slip in a case shows up as
// fallback values, not as a parse error.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Keeps the list's order, so comparing the result checks the sequence as well as the content.
QList<qint64> numbersOf(const QList<HadithModel>& hadiths) {
    QList<qint64> n;
    for (const HadithModel& h : hadiths) n.append(h.number);
    return n;
}

QList<qint64> idsOf(const QList<HadithModel>& hadiths) {
    QList<qint64> n;
    for (const HadithModel& h : hadiths) n.append(h.id);
    return n;
}

// Covers which value wins when a hadith has several candidate keys, an unusable value or none. The
// first key present decides: a null or unreadable number leads to the fallback, not to the next
// key.
TEST(HadithJsonAdapter, ReadsNumbersIdsAndTextsTolerantly) {
    struct Case {
        const char* json;
        qint64 number, id;
        const char* text;
    };
    // Without an id of its own a hadith gets collection * 100000 + number, so number 5 in
    // collection 3 becomes 300005. Fractions are cut towards zero: 12.9 gives 12, and -2.7 gives
    // -2 and so the id 299998.
    const Case cases[] = {
        {R"({"text":"t","id":77})", 4, 77, "t"},                              // fallback number, own id
        {R"({"number":5,"text":"t"})", 5, 300005, "t"},                       // derived id
        {R"({"number":null,"hadith_number":9,"text":"t"})", 4, 300004, "t"},  // a null stops the pick
        {R"({"number":"12","text":"t"})", 12, 300012, "t"},
        {R"({"number":"  12 ","text":"t"})", 12, 300012, "t"},
        {R"({"number":12.9,"text":"t"})", 12, 300012, "t"},
        {R"({"number":-2.7,"text":"t"})", -2, 300000 - 2, "t"},
        {R"({"number":"12a","num":3,"text":"t"})", 4, 300004, "t"},  // unusable, not skipped
        {R"({"number":true,"text":"t"})", 4, 300004, "t"},
        {R"({"num":1,"arab":"  spaced  "})", 1, 300001, "spaced"},
        {R"({"num":1})", 1, 300001, ""},
    };
    for (const Case& c : cases) {
        // The arguments after the object are collection 3, fallback number 4 and no inherited
        // chapter, so a 4 in the expectations means that the object's own number was not used.
        const HadithModel h = hadithFromJson(object(c.json), 3, 4, std::nullopt);
        EXPECT_EQ(h.number, c.number) << c.json;
        EXPECT_EQ(h.id, c.id) << c.json;
        EXPECT_EQ(h.textAr, QString::fromUtf8(c.text)) << c.json;
        EXPECT_EQ(h.collectionId, 3);
    }
}

// Optional texts are trimmed and count as none when nothing is left, and a numeric value such as
// grade 7 is taken as its text.
TEST(HadithJsonAdapter, TrimsOptionalFieldsAndPrefersTheInheritedChapter) {
    const QJsonObject o = object(R"({"num":1,"text":"x","title":"   ","narrator":" n ","grade":7,)"
                                 R"("ref":null,"source":"s","chapter":"own"})");
    const HadithModel plain = hadithFromJson(o, 1, 1, std::nullopt);
    EXPECT_EQ(plain.titleAr, std::nullopt) << "a title of spaces is none";
    EXPECT_EQ(plain.narratorAr, QStringLiteral("n"));
    EXPECT_EQ(plain.gradeAr, QStringLiteral("7"));
    EXPECT_EQ(plain.reference, std::nullopt) << "a present null ends the search before \"source\"";
    EXPECT_EQ(plain.chapterAr, QStringLiteral("own"));
    // The hadith's own chapter counts only while nothing is inherited from above.
    EXPECT_EQ(hadithFromJson(o, 1, 1, QStringLiteral("inherited")).chapterAr, QStringLiteral("inherited"));

    const HadithCollection c =
        collectionFromJson(object(R"({"collection_id":"4","title_ar":" ك ","hadithCount":2.5})"));
    // The id is read from the text "4", the count 2.5 is cut to 2, and the missing slug is made
    // from the id. An object with neither id nor Arabic name still gives a collection, with id 0.
    EXPECT_EQ(c, (HadithCollection{4, QStringLiteral("ك"), 2, QStringLiteral("collection_4")}));
    EXPECT_EQ(collectionFromJson(object(R"({"name_en":"x"})")),
              (HadithCollection{0, {}, 0, QStringLiteral("collection_0")}));
}

// Section keys such as "books" and "topics" hand the enclosing title down, while "hadiths" does
// not. Moving a key from one group to the other would change the chapter of every hadith below it
// that relies on a label.
TEST(HadithJsonAdapter, WalkInheritsLabelsOnlyThroughSectionKeys) {
    struct Case {
        const char* name;
        const char* json;
        QList<qint64> numbers;
        QList<std::optional<QString>> chapters;
    };
    const std::optional<QString> none;
    // Hadiths without a number take their position in the walk, counted from 1. In the "list" case
    // the outer one has an id but no number and so becomes 1, and the inner one becomes 2.
    const Case cases[] = {
        {"a chapter title does not pass through \"hadiths\"",
         R"({"chapters":[{"title":"C","hadiths":[{"number":1,"text":"a"},{"number":2,"text":"b","bab":"own"}]}]})",
         {1, 2},
         {none, QStringLiteral("own")}},
        {"a root title passes through \"books\"",
         R"({"title":"R","books":[{"number":1,"text":"a","chapter":"own"},{"number":2,"text":"b"}]})",
         {1, 2},
         {QStringLiteral("R"), QStringLiteral("R")}},
        {"the nearest section object wins; the upper label stands in for one without",
         R"({"title":"R","sections":[{"name":"S","topics":[{"num":1,"body":"a"}]},{"topics":[{"num":2,"body":"b"}]}]})",
         {1, 2},
         {QStringLiteral("S"), QStringLiteral("R")}},
        {"a hadith holding hadiths yields itself and each of them, in walk order",
         R"({"list":[{"id":50,"text":"outer","sub":[{"text":"inner"}],"more":[{"TEXT":"x","ID":1}]}]})",
         {1, 2},
         {none, none}},
        {"keys of another case count as hadith-like but read as nothing",
         R"({"hadiths":[{"Text":"x","Number":8}]})",
         {1},
         {none}},
    };
    for (const Case& c : cases) {
        const QList<HadithModel> hadiths = hadithsFromTree(object(c.json), 3);
        EXPECT_EQ(numbersOf(hadiths), c.numbers) << c.name;
        // Chapters are gathered in the same walk order as the numbers, so the two expected lists
        // describe the same hadiths position by position.
        QList<std::optional<QString>> chapters;
        for (const HadithModel& h : hadiths) chapters.append(h.chapterAr);
        EXPECT_EQ(chapters, c.chapters) << c.name;
    }
    // The case-differing keys: an empty text, the fallback number and id.
    const QList<HadithModel> odd = hadithsFromTree(object(R"({"hadiths":[{"Text":"x","Number":8}]})"), 3);
    ASSERT_EQ(odd.size(), 1);
    EXPECT_EQ(odd[0].textAr, QString());
    EXPECT_EQ(odd[0].id, 300001);
}

// Each test makes its own source objects, since what a source has already loaded is part of what
// is tested.
class HadithSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetBundle::setRootFolder(assets.path());
        Sqlite::setDatabasesPath(databases.path());
    }
    // Databases are closed before the paths are reset and before the temporary folders are
    // destroyed with the fixture.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Places the database among the assets, not in the databases folder, so the source has to go
    // through the normal opening of a bundled database.
    void shipDatabase() { hadith_fixtures::buildDatabase(assets.file(QStringLiteral("assets/data/hadith.db"))); }

    TempDir assets;
    TempDir databases;
};

TEST_F(HadithSourceTest, JsonSourceReadsTheIndexAndBothShapesOfFile) {
    hadith_fixtures::writeJsonAssets(assets);
    HadithJsonDataSource source;
    const QList<HadithCollection> collections = awaitTask(source.getCollections());
    // The index alone gives this list: collection 8 appears in it although it has no file to read.
    ASSERT_EQ(collections.size(), 3);
    EXPECT_EQ(collections[0],
              (HadithCollection{3, QStringLiteral("مجموعة متداخلة تجريبية"), 4, QStringLiteral("nested")}));
    EXPECT_EQ(collections[1].id, 5);
    EXPECT_EQ(collections[1].slug, QStringLiteral("collection_5"));
    EXPECT_EQ(collections[2].id, 8);

    const QList<HadithModel> nested = awaitTask(source.getHadithsByCollection(3));
    EXPECT_EQ(numbersOf(nested), (QList<qint64>{1, 2, 3}));
    // None of the nested hadiths has its own id, so all are derived: 3 * 100000 + 1 is 300001.
    EXPECT_EQ(idsOf(nested), (QList<qint64>{300001, 300002, 300003}));
    EXPECT_EQ(nested[0].chapterAr, std::nullopt);
    EXPECT_EQ(nested[1].chapterAr, QStringLiteral("باب الحديث نفسه"));
    EXPECT_EQ(nested[2].chapterAr, QStringLiteral("باب تجريبي يورث"));

    const QList<HadithModel> flat = awaitTask(source.getHadithsByCollection(5));
    EXPECT_EQ(numbersOf(flat), (QList<qint64>{2, 3, 12}));
    // The first flat hadith keeps its own id 9001, while the others are derived from collection 5:
    // 5 * 100000 + 12 is 500012.
    EXPECT_EQ(idsOf(flat), (QList<qint64>{9001, 500003, 500012}));
    EXPECT_EQ(flat[1].reference, QStringLiteral("مرجع مسطح 3"));
    EXPECT_EQ(flat[2].titleAr, std::nullopt);

    // Served from memory afterwards: the files may go.
    QFile::remove(assets.file(QStringLiteral("assets/data/hadith/flat.json")));
    EXPECT_EQ(awaitTask(source.getHadithsByCollection(5)).size(), 3);
}

TEST_F(HadithSourceTest, JsonSourceFailuresKeepNothingAndAreRetried) {
    HadithJsonDataSource source;
    EXPECT_THROW(awaitTask(source.getCollections()), AssetMissingError);
    hadith_fixtures::writeJsonAssets(assets);
    // This is the same source object that failed above, so the success shows that a failure is not
    // cached.
    EXPECT_EQ(awaitTask(source.getCollections()).size(), 3) << "a failed index load is tried again";

    try {
        // Collection 9 is not in the index. The JSON source throws here, where the SQLite source
        // gives an empty list, and that error is what lets a repository go on to the next source.
        awaitTask(source.getHadithsByCollection(9));
        ADD_FAILURE() << "an unknown collection must fail";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Hadith collection 9 not found"));
    }
    EXPECT_ANY_THROW(awaitTask(source.getHadithsByCollection(8))) << "no asset: the empty path cannot be read";

    assets.write(QStringLiteral("assets/data/hadith/nested.json"), "[1, 2]");
    // The index is intact and only the collection's file has the wrong shape. Once the file is put
    // right, the same object must read it, so the failed load left nothing behind.
    HadithJsonDataSource damaged;
    EXPECT_THROW(awaitTask(damaged.getHadithsByCollection(3)), ContentFormatError) << "the root must be an object";
    hadith_fixtures::writeJsonAssets(assets);
    EXPECT_EQ(awaitTask(damaged.getHadithsByCollection(3)).size(), 3);

    // In turn: "collections" is not an array, an entry is not an object, an asset is not text, the
    // text is not JSON, and the root is not an object.
    for (const char* index : {R"({"collections":{}})", R"({"collections":[3]})",
                              R"({"collections":[{"id":1,"asset":5}]})", "not json", "[]"}) {
        assets.write(QStringLiteral("assets/data/hadith/index.json"), index);
        // A new source for each index, so nothing loaded earlier can answer.
        HadithJsonDataSource bad;
        EXPECT_THROW(awaitTask(bad.getCollections()), ContentFormatError) << index;
    }
}

TEST_F(HadithSourceTest, JsonHadithOfDayWrapsOverAllCollectionsInOrder) {
    hadith_fixtures::writeJsonAssets(assets);
    // Lists collection 5 before 3, so that the expected order below cannot come from the order of
    // the index.
    assets.write(QStringLiteral("assets/data/hadith/index.json"),
                 R"({"collections":[{"id":5,"asset":"assets/data/hadith/flat.json"},)"
                 R"({"id":3,"asset":"assets/data/hadith/nested.json"}]})");
    HadithJsonDataSource source;
    struct Case {
        qint64 day, id;
    };
    // Collection 3 (1, 2, 3) then collection 5 (2, 3, 12).
    for (const Case c : {Case{0, 300001}, Case{3, 9001}, Case{-1, 500012}, Case{6, 300001}, Case{-7, 500012}}) {
        const auto h = awaitTask(source.getHadithOfDay(c.day));
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->id, c.id) << c.day;
    }
    // An index without "collections" is valid and empty, unlike one where that key has the wrong
    // type. With no hadiths there is nothing to wrap over, so the day has none.
    assets.write(QStringLiteral("assets/data/hadith/index.json"), "{}");
    HadithJsonDataSource empty;
    EXPECT_TRUE(awaitTask(empty.getCollections()).isEmpty());
    EXPECT_EQ(awaitTask(empty.getHadithOfDay(4)), std::nullopt);
}

TEST_F(HadithSourceTest, SqliteSourceOrdersRowsAndPicksTheDayByStoredOrder) {
    shipDatabase();
    HadithSqliteDataSource source;
    const QList<HadithCollection> collections = awaitTask(source.getCollections());
    ASSERT_EQ(collections.size(), 2);
    EXPECT_EQ(collections[0],
              (HadithCollection{2, QStringLiteral("مجموعة الاختبار الأولى"), 6, QStringLiteral("first-test")}));
    EXPECT_EQ(collections[1].slug, QStringLiteral("collection_7"));
    const QList<HadithModel> first = awaitTask(source.getHadithsByCollection(2));
    EXPECT_EQ(numbersOf(first), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first[0].titleAr, QStringLiteral("عنوان تجريبي"));
    EXPECT_EQ(first[1].narratorAr, std::nullopt);
    // An unknown collection is simply a query without rows here, not an error.
    EXPECT_TRUE(awaitTask(source.getHadithsByCollection(99)).isEmpty());
    // Ten rows in stored order, which is rowid order: 201 … 206, 701 … 704.
    struct Case {
        qint64 day, id;
    };
    // Day 7 skips the six rows of collection 2 and then 701, which gives 702. Days -1 and -11 both
    // wrap to offset 9, the last row.
    for (const Case c : {Case{0, 201}, Case{-1, 704}, Case{7, 702}, Case{10, 201}, Case{-11, 704}})
        EXPECT_EQ(awaitTask(source.getHadithOfDay(c.day))->id, c.id) << c.day;
}

TEST_F(HadithSourceTest, SqliteRowsWithMissingOrMistypedRequiredValuesFail) {
    // Holds just the required columns, so each failure below comes from the one column that was
    // changed.
    SqlRow good{{QStringLiteral("id"), 1LL},
                {QStringLiteral("collection_id"), 2LL},
                {QStringLiteral("number"), 3LL},
                {QStringLiteral("text_ar"), QStringLiteral("t")}};
    EXPECT_EQ(HadithModel::fromMap(good).number, 3);
    for (const char* column : {"id", "collection_id", "number", "text_ar"}) {
        SqlRow missing = good;
        missing.remove(QString::fromLatin1(column));
        EXPECT_THROW(HadithModel::fromMap(missing), HadithTypeError) << column;
        SqlRow mistyped = good;
        // A fraction is neither an integer nor text, so this one value is wrong for all four
        // columns.
        mistyped.insert(QString::fromLatin1(column), 2.5);
        EXPECT_THROW(HadithModel::fromMap(mistyped), HadithTypeError) << column;
    }
    // An optional column may be absent, but when it holds a value the type must fit. The JSON
    // reader would turn the same number into text.
    SqlRow badOptional = good;
    badOptional.insert(QStringLiteral("grade_ar"), 4LL);
    EXPECT_THROW(HadithModel::fromMap(badOptional), HadithTypeError);
    const SqlRow collection{{QStringLiteral("id"), 1LL},
                            {QStringLiteral("name_ar"), QStringLiteral("n")},
                            {QStringLiteral("hadith_count"), 0LL}};
    EXPECT_THROW(HadithCollection::fromMap(collection), HadithTypeError) << "the English name is required";

    // A database without the table fails the source rather than giving nothing.
    const QString path = assets.file(QStringLiteral("assets/data/hadith.db"));
    // The general fixture builder is called directly here, so the folder has to be made first,
    // which shipDatabase() otherwise does.
    QDir().mkpath(QFileInfo(path).absolutePath());
    fixtures::buildDatabase(path, "CREATE TABLE collections (id INTEGER);");
    HadithSqliteDataSource source;
    EXPECT_THROW(awaitTask(source.getHadithOfDay(0)), SqliteError);
}

}  // namespace
