/*
 * Checks the database builder from two sides: the data the program ships is held against the
 * counts and rules it must meet, and the builder is run on faulty sources, which must make it
 * throw and leave earlier outputs alone. The first test does not call the builder, so it shows
 * whether the shipped data matches the current rules. The second works in a temporary directory on
 * altered copies of the real sources.
 */
#include "tools/quran_db/quran_db_builder.h"

#include "data/quran/search/quran_search_text.h"
#include "data/quran/search/quran_written_forms.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString shipped(const char* name) {
    return QDir(qEnvironmentVariable("SABELUNE_DATA_DIR"))
        .filePath(QStringLiteral("assets/data/") + QLatin1String(name));
}

QString source(const char* name) {
    return fixtures::sourcePath(QStringLiteral("tools/quran_db/source/") + QLatin1String(name));
}

// Arabic-Indic digits start at U+0660, so 25 becomes U+0662 U+0665. n must not be negative, as a
// minus sign would be shifted like a digit.
QString arabicDigits(int n) {
    QString s = QString::number(n);
    for (QChar& c : s) c = QChar(0x0660 + (c.unicode() - '0'));
    return s;
}

// The shipped text: every ayah once, in order, with the print's ayah number
// after a no-break space and without the source's stray direction marks;
// beside each its search text and beside them the written forms of their
// words as the program's rules make them, and the number of those rules.
// The text is kept in UTF-16, which the program reads without converting.
TEST(QuranDbBuilderTest, TheShippedDatabaseHoldsTheWholeText) {
    SQLite::Database db(QFile::encodeName(shipped("quran.db")).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM surahs").getInt(), 114);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM verses").getInt(), 6214);
    // The counts stored with the surahs must add up to the verses stored.
    EXPECT_EQ(db.execAndGet("SELECT SUM(ayah_count) FROM surahs").getInt(), 6214);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM juzs").getInt(), 30);
    EXPECT_EQ(db.execAndGet("SELECT MAX(kfgqpc_page) FROM verses").getInt(), 604);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM surahs WHERE revelation_type = 'M'").getInt(), 86);
    EXPECT_EQ(db.execAndGet("SELECT surah_num || ':' || ayah_num FROM juzs WHERE num = 30").getString(), "78:1");
    // Fails when the program's rules have moved on and the shipped file was not built again.
    EXPECT_EQ(db.execAndGet("SELECT version FROM search_text_rules").getInt(), quran_search_text::kRulesVersion);
    EXPECT_EQ(db.execAndGet("PRAGMA encoding").getString(), "UTF-16le");
    SQLite::Statement verses(
        db, "SELECT surah_num, ayah_num, text_ar, search_text FROM verses ORDER BY surah_num, ayah_num");
    QStringList texts;
    while (verses.executeStep()) {
        const QString text = QString::fromStdString(verses.getColumn(2).getString());
        texts.append(text);
        const int ayah = verses.getColumn(1).getInt();
        ASSERT_TRUE(text.endsWith(QChar(0x00A0) + arabicDigits(ayah))) << verses.getColumn(0).getInt() << ":" << ayah;
        ASSERT_FALSE(text.contains(QChar(0x200F)));
        // Worked out afresh from the stored text, so search text made by other rules is caught at
        // its verse.
        ASSERT_EQ(QString::fromStdString(verses.getColumn(3).getString()), QuranSearchText::canonicalOf(text))
            << verses.getColumn(0).getInt() << ":" << ayah;
    }
    EXPECT_EQ(texts.size(), 6214);
    const QList<QuranWrittenForm> expected = quranWrittenForms(texts);
    SQLite::Statement forms(db, "SELECT key, form, count, verses FROM written_forms ORDER BY ordinal");
    qsizetype at = 0;
    // The bound is tested first: once all expected forms are matched the loop ends without taking
    // another row, and the step after it can still see a surplus one.
    for (; at < expected.size() && forms.executeStep(); ++at) {
        const SQLite::Column verseBytes = forms.getColumn(3);
        // A blob that does not decode becomes a list holding -1, so that the comparison below
        // fails and names the form.
        const QuranWrittenForm stored{
            QString::fromStdString(forms.getColumn(0).getString()),
            QString::fromStdString(forms.getColumn(1).getString()), forms.getColumn(2).getInt(),
            quran_written_forms::decodeVerses(
                QByteArrayView(static_cast<const char*>(verseBytes.getBlob()), verseBytes.getBytes()), texts.size())
                .value_or(QList<int>{-1})};
        ASSERT_EQ(stored, expected.at(at)) << "written form " << at << ": " << stored.form.toStdString();
    }
    EXPECT_EQ(at, expected.size());
    EXPECT_FALSE(forms.executeStep()) << "more written forms stored than the text holds";

    QFile file(shipped("quran_translation_en.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray ayahs = json.value(QStringLiteral("ayahs")).toArray();
    // One entry for each Hafs ayah, 22 more than the 6214 of the Qalun text.
    ASSERT_EQ(ayahs.size(), 6236);
    const QJsonObject last = ayahs.last().toObject();
    EXPECT_EQ(last.value(QStringLiteral("s")).toInt(), 114);
    EXPECT_EQ(last.value(QStringLiteral("a")).toInt(), 6);
    // A known verse deep in the list shows that lines and numbers have not slipped against each
    // other.
    for (const QJsonValue& v : ayahs) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("s")).toInt() == 2 && o.value(QStringLiteral("a")).toInt() == 255) {
            EXPECT_TRUE(o.value(QStringLiteral("t")).toString().startsWith(QStringLiteral("Allah! There is no")));
        }
    }
}

// A source that does not add up stops the build and leaves the earlier
// output as it was.
TEST(QuranDbBuilderTest, AFaultySourceWritesNothing) {
    TempDir dir;
    QFile full(source("QaloonData_v10.json"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    QJsonArray rows = QJsonDocument::fromJson(full.readAll()).array();
    // The ayahs on both sides of the gap no longer follow each other, and readQalun stops there.
    rows.removeAt(100);
    const QString gap = dir.write(QStringLiteral("gap.json"), QJsonDocument(rows).toJson(QJsonDocument::Compact));
    const QString out = dir.write(QStringLiteral("quran.db"), "earlier");
    const QString translation = dir.write(QStringLiteral("en.json"), "earlier");
    const QString alignment = dir.write(QStringLiteral("alignment.json"), "earlier");
    QuranDbInputs in{gap,
                     source("QalunLists.ts"),
                     source("qalun_to_hafs_ayah_map.csv"),
                     source("en.pickthall.txt"),
                     out,
                     translation,
                     alignment};
    EXPECT_THROW(buildQuranDatabase(in), QuranDbError);

    // An alignment that leaves a Hafs ayah unreached, or names an ayah past
    // its surah's end, or skips a row of the text.
    const QByteArray table = fixtures::readSource(QStringLiteral("tools/quran_db/source/qalun_to_hafs_ayah_map.csv"));
    in.qalunJson = source("QaloonData_v10.json");
    // The leading newline ties each pattern to the start of a row. The first change leaves Hafs
    // 2:2 uncovered. The second raises surah 2's Hafs count to 300, so the translation has too few
    // lines before the ranges are even read. The third joins two rows and leaves one row too few
    // for the text.
    for (const auto& [from, to] :
         {std::pair{"\n2,1,2:1,2:2,", "\n2,1,2:1,2:1,"}, std::pair{"\n2,2,2:3,2:3,", "\n2,2,2:3,2:300,"},
          std::pair{"\n2,2,2:3,2:3,same", ""}}) {
        QByteArray broken = table;
        ASSERT_TRUE(broken.contains(from));
        broken.replace(from, to);
        in.hafsMap = dir.write(QStringLiteral("map.csv"), broken);
        EXPECT_THROW(buildQuranDatabase(in), QuranDbError) << from;
    }
    // Put back, so that the next throw can only come from the translation.
    in.hafsMap = source("qalun_to_hafs_ayah_map.csv");

    QByteArray shortText = fixtures::readSource(QStringLiteral("tools/quran_db/source/en.pickthall.txt"));
    // The search starts before the last character, so it passes over a final newline and finds the
    // one that ends the line before; the cut leaves one line too few.
    shortText.truncate(shortText.lastIndexOf('\n', shortText.size() - 2));
    in.qalunJson = source("QaloonData_v10.json");
    in.translation = dir.write(QStringLiteral("short.txt"), shortText);
    EXPECT_THROW(buildQuranDatabase(in), QuranDbError);
    // These checks cover all five failed builds above.
    EXPECT_EQ(dir.read(QStringLiteral("en.json")), "earlier");
    EXPECT_EQ(dir.read(QStringLiteral("alignment.json")), "earlier");
    EXPECT_FALSE(dir.exists(QStringLiteral("quran.db.part")));
    EXPECT_EQ(dir.read(QStringLiteral("quran.db")), "earlier");
}

}  // namespace
