/*
 * Builds both databases from the repository's own source books into a temporary directory and
 * checks them through SQL. The expected numbers are those of the real books, so a change to a
 * source file has to be matched here. Written reads single values from a finished database, and
 * AdhkarDbBuilderTest supplies the paths and the collections build. The last test needs no
 * database and checks the normalized form alone.
 */
#include "tools/adhkar_db/adhkar_db_builder.h"

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

const QString kHisn = QStringLiteral("tools/adhkar_db/source/hisn_almuslim/azkar.json");
const QString kMorningEvening = QStringLiteral("tools/adhkar_db/source/morning_evening_adhkar/ar.json");

// A read-only look at the written database.
class Written {
public:
    // Opened without SQLITE_OPEN_CREATE, so looking at a missing output cannot create an empty
    // database in its place.
    explicit Written(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Written() { sqlite3_close(m_db); }
    // Gives the first column of the first row. NULL and no row both come back as an empty string,
    // while SQL that cannot be prepared, for instance on a missing table, throws and fails the
    // test.
    QString text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(m_db));
        QString out;
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // Finalizing frees the column's bytes, so they have to be copied into out first.
        sqlite3_finalize(s);
        return out;
    }
    // Text that is no number, an empty result included, reads as 0. The checks that expect 0
    // therefore use COUNT, which yields a row in any case.
    int number(const char* sql) { return text(sql).toInt(); }

private:
    sqlite3* m_db = nullptr;
};

// build leaves the Quran inputs at their default, so no passages are looked for. Repeated calls
// write to the same path, which is what the rerun test needs.
class AdhkarDbBuilderTest : public ::testing::Test {
protected:
    AdhkarDbResult build() {
        return buildAdhkarDatabase({fixtures::sourcePath(kHisn), fixtures::sourcePath(kMorningEvening), out});
    }
    // Must stay before out, whose initializer calls dir.file; members are built in the order they
    // are declared.
    TempDir dir;
    QString out = dir.file("adhkar_v2.db");
};

TEST_F(AdhkarDbBuilderTest, BothBooksBecomeCollectionsWithTheirTextsUnchanged) {
    const auto result = build();
    // 345 Hisn rows and 34 items of the morning and evening list. An item said at both times is
    // still one entry.
    EXPECT_EQ(result.entries, 345 + 34);
    EXPECT_EQ(result.categories, 135 + 1) << "the chapters and the travel duas";
    // The second book adds its morning and its evening chapter, but no category.
    EXPECT_EQ(result.chapters, 135 + 2);
    Written db(out);
    EXPECT_EQ(db.text("SELECT value FROM content_meta WHERE key = 'content_version'"), "13");
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories WHERE category_id = 'cat_sabah'"), 31);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories WHERE category_id = 'cat_masaa'"), 30);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories WHERE category_id = 'cat_sleep'"), 13);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories WHERE category_id = 'cat_after_salah_prayer'"), 8);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories WHERE category_id = 'cat_wakeup'"), 4);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM categories WHERE is_discoverable = 1"), 135 + 1);
    // Counts and references only where the book gives them.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM recitation_entries WHERE context_key = 'hisn_almuslim' AND "
                        "repeat_count IS NOT NULL"),
              67);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_sources WHERE collection_id = 'hisn_almuslim' AND "
                        "reference_raw IS NOT NULL"),
              103);
    // Morning and evening: 16 said at both times, 10 mornings, 8 evenings.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_sources WHERE collection_id = 'morning_evening_adhkar'"),
              16 * 2 + 18);
    // The morning chapter holds the 16 said at both times and the 10 of the morning only: 26.
    EXPECT_EQ(db.number("SELECT COUNT(DISTINCT recitation_entry_id) FROM entry_sources es JOIN collection_chapters ch "
                        "ON ch.id = es.collection_chapter_id WHERE ch.source_chapter_id = 'morning'"),
              26);
    // Every entry has its text and a preferred attestation that exists.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM recitation_entries re JOIN text_units tu ON tu.id = re.text_unit_id "
                        "JOIN entry_sources es ON es.id = re.preferred_source_attestation_id"),
              379);

    const QJsonArray hisnRows = fixtures::loadJson(kHisn).object().value("rows").toArray();
    // Text unit 1 belongs to the first Hisn row, and index 1 in a row is its text. Trimming is the
    // one change the builder makes to it.
    EXPECT_EQ(db.text("SELECT text_ar FROM text_units WHERE id = 1"),
              hisnRows.first().toArray().at(1).toString().trimmed());
    const QJsonArray me = fixtures::loadJson(kMorningEvening).array();
    EXPECT_EQ(db.text("SELECT tu.text_ar FROM recitation_entries re JOIN text_units tu ON tu.id = re.text_unit_id "
                      "WHERE re.entry_key = 're_me_034'"),
              me.last().toObject().value("content").toString().trimmed());
    // A bare underscore in LIKE matches any character, so it is escaped to require a real "re_" at
    // the start. C++ halves the doubled backslashes before SQLite sees them.
    EXPECT_EQ(db.text("SELECT COUNT(*) FROM recitation_entries WHERE entry_key NOT LIKE 're\\_%' ESCAPE '\\'"), "0");
}

// The travel card opens "cat_travel": it gathers the travel chapters' duas,
// each also kept in its own chapter, and no category is left empty.
TEST_F(AdhkarDbBuilderTest, TheTravelDuasAreGatheredAndNoCategoryIsEmpty) {
    build();
    Written db(out);
    EXPECT_EQ(db.text("SELECT title_ar FROM categories WHERE id = 'cat_travel'"), QStringLiteral("أذكار السفر"));
    // One entry in each chapter but 100, the resident's dua, which has two.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories WHERE category_id = 'cat_travel'"), 8);
    // Joins each gathered entry to its primary row. All 8 must turn up in one of the travel
    // chapters, which shows that gathering adds a placement and does not move the entry.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM entry_categories t JOIN entry_categories c ON c.recitation_entry_id = "
                        "t.recitation_entry_id AND c.is_primary = 1 WHERE t.category_id = 'cat_travel' AND "
                        "t.is_primary = 0 AND c.category_id IN ('cat_hisn_094', 'cat_hisn_095', 'cat_hisn_098', "
                        "'cat_hisn_099', 'cat_hisn_101', 'cat_hisn_102', 'cat_hisn_103', 'cat_hisn_104')"),
              8);
    // In book order: the riding dua first, the return last.
    EXPECT_EQ(db.text("SELECT c.category_id FROM entry_categories t JOIN entry_categories c ON "
                      "c.recitation_entry_id = t.recitation_entry_id AND c.is_primary = 1 WHERE t.category_id = "
                      "'cat_travel' ORDER BY t.sort_order LIMIT 1"),
              QStringLiteral("cat_hisn_094"));
    EXPECT_EQ(db.text("SELECT c.category_id FROM entry_categories t JOIN entry_categories c ON "
                      "c.recitation_entry_id = t.recitation_entry_id AND c.is_primary = 1 WHERE t.category_id = "
                      "'cat_travel' ORDER BY t.sort_order DESC LIMIT 1"),
              QStringLiteral("cat_hisn_104"));
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM categories c WHERE NOT EXISTS (SELECT 1 FROM entry_categories e WHERE "
                        "e.category_id = c.id)"),
              0);
}

TEST_F(AdhkarDbBuilderTest, ARerunGivesTheSameKeysAndBadInputKeepsTheOldFile) {
    build();
    // The temporary Written closes the database at the end of this statement, so the file is not
    // held open when the next build moves a new one over it.
    const QString keysBefore =
        Written(out).text("SELECT group_concat(entry_key || entry_fingerprint) FROM recitation_entries");
    build();
    EXPECT_EQ(Written(out).text("SELECT group_concat(entry_key || entry_fingerprint) FROM recitation_entries"),
              keysBefore);

    // With no columns listed, the lookup of "category" throws before any output is opened. The 379
    // entries of the earlier build must then still be there.
    const QString broken = dir.write("broken.json", "{\"columns\": [], \"rows\": [[1]]}");
    EXPECT_THROW(buildAdhkarDatabase({broken, fixtures::sourcePath(kMorningEvening), out}), std::runtime_error);
    EXPECT_EQ(Written(out).number("SELECT COUNT(*) FROM recitation_entries"), 379);
    EXPECT_FALSE(QFile::exists(out + ".part"));
}

TEST_F(AdhkarDbBuilderTest, TheClassicDatabaseHoldsEveryHisnRowAndNamesTheMorningAndEveningOnce) {
    const QString classic = dir.file("adhkar.db");
    const auto result =
        buildClassicAdhkarDatabase({fixtures::sourcePath(kHisn), fixtures::sourcePath(kMorningEvening), classic});
    // Every Hisn row; the second list is not a second pair of categories.
    EXPECT_EQ(result.items, 345);
    EXPECT_EQ(result.categories, 135);
    Written db(classic);
    // The LEFT JOIN keeps items whose category is missing, so one query catches both an orphaned
    // item and an empty search form.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM adhkar a LEFT JOIN categories c ON c.id = a.category_id "
                        "WHERE c.id IS NULL OR a.text_norm IS NULL OR a.text_norm = ''"),
              0);
    // The daily card finds the morning and the evening wird by these slugs,
    // and each name stands once.
    const std::pair<const char*, const char*> named[] = {{"sabah", "أذكار الصباح/main/31"},
                                                         {"masaa", "أذكار المساء/main/30"},
                                                         {"hisn_003", "أذكار الاستيقاظ من النوم/main/4"}};
    // Each expected string is name/section/number of items. An unknown slug would still give a
    // row, but with a NULL name, which makes the whole text NULL and so fails the comparison.
    for (const auto& [slug, expected] : named) {
        const QString sql = QStringLiteral("SELECT c.name_ar || '/' || c.section || '/' || COUNT(a.id) FROM categories "
                                           "c LEFT JOIN adhkar a ON a.category_id = c.id WHERE c.slug = '%1'")
                                .arg(QLatin1String(slug));
        EXPECT_EQ(db.text(sql.toUtf8().constData()), QString::fromUtf8(expected)) << slug;
    }
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM categories WHERE name_ar IN ('أذكار الصباح', 'أذكار المساء')"), 2);
    // Every chapter is where the classic pages show it: the main grid or
    // «المزيد»; none in the featured duas section, which shows only its own
    // card.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM categories WHERE section NOT IN ('main', 'hisn')"), 0);
    // Shows that the check before it is not met for want of such titles: there are chapters named
    // as duas, and they are in hisn.
    EXPECT_GT(db.number("SELECT COUNT(*) FROM categories WHERE section = 'hisn' AND name_ar LIKE 'دعاء%'"), 0);
    // Texts as the source writes them; order within a category from 1.
    const QJsonArray hisnRows = fixtures::loadJson(kHisn).object().value("rows").toArray();
    // Category 1 is the first chapter, and classic order starts at 1, where the collections
    // database starts its sort_order at 0.
    EXPECT_EQ(db.text("SELECT text_ar FROM adhkar WHERE category_id = 1 AND order_index = 1"),
              hisnRows.first().toArray().at(1).toString().trimmed());
    EXPECT_EQ(db.text("SELECT text_norm FROM adhkar WHERE id = 1"),
              normalizeArabicForSearch(hisnRows.first().toArray().at(1).toString().trimmed()));
}

// The cases cover vowel marks; a tatweel, a double space and a line break; the alef forms, the
// superscript alef and the alef maqsura; and the ornate brackets, which stay while the outer
// spaces go.
TEST(AdhkarDbNormalize, SearchForm) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"بِسْمِ اللَّهِ", "بسم الله"},
        {"أَعُوذُ  بِـاللهِ\nمِنْ", "اعوذ بالله من"},
        {"إِلَى آلِ ٱلرَّحْمَٰنِ", "الي ال الرحمن"},
        {" ﴿قُلْ﴾ ", "﴿قل﴾"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeArabicForSearch(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
