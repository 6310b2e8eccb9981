/*
 * Tests the tafsir conversion at two levels. The first tests feed small surahs made in memory to
 * the converter and check its order, counts and error messages. The fixture's tests read the books
 * already built, from folders set by two string macros at compile time, and compare them with
 * their sources; they don't run the conversion, so the books must be built beforehand. The last
 * test follows the Qalun-Hafs table from each Qalun ayah to its commentary.
 */
#include "tools/tafsir_db/tafsir_db_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Throws instead of returning empty data, so a book that was not built fails with its path in the
// message.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
    return f.readAll();
}

// Keeps the entries in the order given and checks nothing, so a test can make shuffled, doubled or
// blank ayahs. `surah` is the number written in every entry, not the one the converter is told to
// expect.
QByteArray surahJson(std::initializer_list<std::pair<int, const char*>> ayahs, int surah = 1) {
    QJsonArray list;
    for (const auto& [ayah, text] : ayahs)
        list.append(QJsonObject{{QStringLiteral("ayah"), ayah},
                                {QStringLiteral("surah"), surah},
                                {QStringLiteral("text"), QString::fromUtf8(text)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("ayahs"), list}}).toJson();
}

TEST(TafsirBookConversion, OrdersByNumberDropsFillersAndKeepsTextAsItIs) {
    // Held in a variable because the list below takes a bare pointer into it.
    const QByteArray filler = kTafsirFillerText.toUtf8();
    const ConvertedSurah c = convertTafsirSurah(surahJson({{10, "عاشرة"},
                                                           {1, " أولى  "},
                                                           {2, "مشتركة"},
                                                           {3, "مشتركة"},
                                                           {4, filler.constData()},
                                                           {5, "خامسة"},
                                                           {6, "س"},
                                                           {7, "س"},
                                                           {8, "س"},
                                                           {9, "تاسعة"}}),
                                                1, 10);
    const QList<std::pair<int, QString>> expected{
        {1, QStringLiteral(" أولى  ")}, {2, QStringLiteral("مشتركة")}, {3, QStringLiteral("مشتركة")},
        {5, QStringLiteral("خامسة")},   {6, QStringLiteral("س")},      {7, QStringLiteral("س")},
        {8, QStringLiteral("س")},       {9, QStringLiteral("تاسعة")},  {10, QStringLiteral("عاشرة")}};
    EXPECT_EQ(c.entries, expected);
    EXPECT_EQ(c.fillers, 1);
    // One repeat from ayah 3 after 2, and two from 7 and 8 after 6. The repeated entries
    // themselves stay in the list above.
    EXPECT_EQ(c.repeats, 3);
    // The file the library reads: pairs by rising ayah, the text unchanged.
    const QJsonArray file =
        QJsonDocument::fromJson(brotliDecodeAll(brotliEncodeAll(tafsirSurahFileJson(c.entries), 5))).array();
    ASSERT_EQ(file.size(), 9);
    EXPECT_EQ(file.at(0).toArray().at(0).toInt(), 1);
    EXPECT_EQ(file.at(0).toArray().at(1).toString(), QStringLiteral(" أولى  "));
    EXPECT_EQ(file.at(8).toArray().at(0).toInt(), 10);
}

TEST(TafsirBookConversion, BadSourcesAreRefusedWithTheirPlace) {
    // Every row is converted as surah 1 with 3 ayahs. The doubled and the out-of-range rows hold
    // three entries on purpose: a bare count would accept them, so they prove the checks on single
    // entries. `says` is the part of the message that must appear; for broken JSON that is just
    // the place, since the rest is Qt's wording.
    const struct {
        const char* name;
        QByteArray json;
        const char* says;
    } cases[] = {
        {"an ayah missing", surahJson({{1, "أ"}, {3, "ج"}}), "2 of its 3 ayahs"},
        {"an ayah twice", surahJson({{1, "أ"}, {1, "ب"}, {2, "ج"}}), "ayah 1 appears twice"},
        {"an ayah past the surah", surahJson({{1, "أ"}, {2, "ب"}, {4, "د"}}), "ayah 4 is outside 1..3"},
        {"an empty text", surahJson({{1, "أ"}, {2, "  "}, {3, "ج"}}), "ayah 2 has no text"},
        {"another surah's entry", surahJson({{1, "أ"}, {2, "ب"}, {3, "ج"}}, 9), "says surah 9"},
        {"no ayahs array", R"({"verses": []})", "no \"ayahs\" array"},
        {"not JSON", "{\"ayahs\": [", "surah 1: "},
    };
    for (const auto& c : cases) {
        try {
            convertTafsirSurah(c.json, 1, 3);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.says))) << c.name << ": " << e.what();
        }
    }
    EXPECT_THROW(brotliDecodeAll("not brotli"), std::runtime_error);
    // The row has its five fields and a numeric key, but its last Hafs field is "2" without a
    // surah, so it fails as not being surah:ayah.
    EXPECT_THROW(readQalunHafsTable("qalun_sura,qalun_aya,hafs_first,hafs_last,relation\n2,1,2:1,2,same\n"),
                 std::runtime_error);
}

// The shipped books, as built, against the sources kept in the tree.
class ShippedTafsirBooks : public ::testing::Test {
protected:
    // Reads a source surah without the converter, so that the comparison doesn't depend on the
    // code under test. The map sorts by ayah, whatever the order in the file.
    static QMap<int, QString> source(const QString& book, int surah) {
        const QJsonDocument doc = QJsonDocument::fromJson(brotliDecodeAll(
            readFile(QStringLiteral(SABELUNE_TAFSIR_SOURCE "/%1/surahs/%2.json.br").arg(book).arg(surah))));
        QMap<int, QString> out;
        for (const QJsonValue& v : doc.object().value(QLatin1String("ayahs")).toArray())
            out.insert(v.toObject().value(QLatin1String("ayah")).toInt(),
                       v.toObject().value(QLatin1String("text")).toString());
        return out;
    }
    // Keeps the file's own order in a list, because a map would hide entries that are out of order
    // or doubled. File names are padded to three digits here, unlike the source's.
    static QList<std::pair<int, QString>> built(const QString& book, int surah) {
        const QJsonDocument doc = QJsonDocument::fromJson(brotliDecodeAll(readFile(
            QStringLiteral(SABELUNE_TAFSIR_BUILT "/%1/%2.json.br").arg(book).arg(surah, 3, 10, QLatin1Char('0')))));
        QList<std::pair<int, QString>> out;
        for (const QJsonValue& v : doc.array()) out.append({v.toArray().at(0).toInt(), v.toArray().at(1).toString()});
        return out;
    }
};

TEST_F(ShippedTafsirBooks, EveryEntryIsItsSourceTextAndOnlyTheFillersAreLeftOut) {
    const QMap<int, int> hafsCounts = hafsAyahCounts(readQalunHafsTable(
        readFile(QStringLiteral(SABELUNE_TAFSIR_SOURCE "/../../quran_db/source/qalun_to_hafs_ayah_map.csv"))));
    // Each book is paired with the number of fillers it must lose. The number matters: a filler
    // wrongly kept would still equal its source text and pass the comparison, and only this count
    // would show it.
    for (const auto& [book, fillers] :
         {std::pair{QStringLiteral("ibn_kathir"), 39}, std::pair{QStringLiteral("baghawi"), 0}}) {
        int dropped = 0;
        QStringList droppedKeys;
        for (int s = 1; s <= 114; ++s) {
            const QMap<int, QString> src = source(book, s);
            const QList<std::pair<int, QString>> out = built(book, s);
            ASSERT_EQ(src.size(), hafsCounts.value(s)) << book.toStdString() << " " << s;
            int previous = 0;
            for (const auto& [ayah, text] : out) {
                // Starting from 0, this demands rising ayahs from 1 up with no ayah twice.
                ASSERT_GT(ayah, previous) << book.toStdString() << " " << s << ":" << ayah;
                previous = ayah;
                ASSERT_EQ(text, src.value(ayah)) << book.toStdString() << " " << s << ":" << ayah;
            }
            // The other direction: each source ayah absent from the built file must be a filler,
            // so no real commentary can be lost unseen.
            for (auto it = src.cbegin(); it != src.cend(); ++it)
                if (std::none_of(out.begin(), out.end(), [&](const auto& e) { return e.first == it.key(); })) {
                    EXPECT_EQ(it->trimmed(), kTafsirFillerText) << book.toStdString() << " " << s << ":" << it.key();
                    ++dropped;
                    droppedKeys << QStringLiteral("%1:%2").arg(s).arg(it.key());
                }
        }
        EXPECT_EQ(dropped, fillers) << book.toStdString();
        if (fillers) {
            // A few of the listed fillers, at both ends of the book.
            for (const char* key : {"2:251", "26:174", "26:175", "96:13"})
                EXPECT_TRUE(droppedKeys.contains(QString::fromLatin1(key))) << key;
        }
    }
}

// Each mushaf ayah finds the Hafs commentary the text's own alignment
// gives it: every Hafs ayah a Qalun ayah covers has its entry, unless the
// source has only the filler there; at a split or merged ayah the entries
// reached are the source's for those Hafs ayahs.
TEST_F(ShippedTafsirBooks, QalunAyahsReachTheirHafsCommentary) {
    const QList<QalunHafsSpan> table = readQalunHafsTable(
        readFile(QStringLiteral(SABELUNE_TAFSIR_SOURCE "/../../quran_db/source/qalun_to_hafs_ayah_map.csv")));
    // Pins the number of rows, so that a shortened table can't make the loops below pass by
    // checking less.
    ASSERT_EQ(table.size(), 6214);
    QMap<int, QMap<int, QString>> sources;
    QMap<int, QList<std::pair<int, QString>>> books;
    // Loads a surah when it is first asked for and keeps it, since the table asks for the same
    // surahs again and again. No value means the built book has no entry for that ayah.
    const auto entryOf = [&](int surah, int hafs) -> std::optional<QString> {
        if (!books.contains(surah)) books.insert(surah, built(QStringLiteral("ibn_kathir"), surah));
        for (const auto& [ayah, text] : books[surah])
            if (ayah == hafs) return text;
        return std::nullopt;
    };
    // An ayah the source lacks gives an empty string, which differs from the filler, so the loop
    // below would report it.
    const auto sourceOf = [&](int surah, int hafs) {
        if (!sources.contains(surah)) sources.insert(surah, source(QStringLiteral("ibn_kathir"), surah));
        return sources[surah].value(hafs);
    };
    // Gathers every gap before failing, written as surah:qalun>hafs, for example "2:199>201".
    QStringList unreached;
    for (const QalunHafsSpan& span : table)
        for (int h = span.hafsFirst; h <= span.hafsLast; ++h)
            if (!entryOf(span.surah, h) && sourceOf(span.surah, h).trimmed() != kTafsirFillerText)
                unreached << QStringLiteral("%1:%2>%3").arg(span.surah).arg(span.qalunAyah).arg(h);
    EXPECT_TRUE(unreached.isEmpty()) << unreached.join(QLatin1Char(' ')).toStdString();

    // Chosen rows with the exact Hafs ayahs they must cover, so a shifted table is caught even
    // where each ayah has some commentary.
    const struct {
        int surah, qalun;
        QList<int> hafs;
    } cases[] = {
        {1, 1, {2}},      // the basmala, Hafs 1:1, is no ayah of the Qalun count
        {2, 1, {1, 2}},   // one Qalun ayah over two Hafs ayahs
        {2, 253, {255}},  // the Throne verse: two Qalun ayahs of one Hafs
        {2, 254, {255}}, {2, 199, {200, 201}}, {3, 3, {4}},
        {3, 4, {4}},     {2, 50, {51}},  // a passage Ibn Kathir gives on two ayahs at once
        {2, 51, {52}},   {5, 2, {1}},
    };
    for (const auto& c : cases) {
        const auto span = std::find_if(table.begin(), table.end(), [&](const QalunHafsSpan& t) {
            return t.surah == c.surah && t.qalunAyah == c.qalun;
        });
        // Stops before `span` is dereferenced when the table has no such row.
        ASSERT_NE(span, table.end());
        QList<int> hafs;
        for (int h = span->hafsFirst; h <= span->hafsLast; ++h) hafs << h;
        EXPECT_EQ(hafs, c.hafs) << c.surah << ":" << c.qalun;
        for (int h : c.hafs) {
            const std::optional<QString> text = entryOf(c.surah, h);
            ASSERT_TRUE(text) << c.surah << ":" << h;
            EXPECT_EQ(*text, sourceOf(c.surah, h)) << c.surah << ":" << h;
        }
    }
    // The surah's note stays at the head of its first ayah.
    EXPECT_TRUE(built(QStringLiteral("baghawi"), 112).first().second.startsWith(QStringLiteral("مكية")));
    // entryOf reads the Ibn Kathir book, so this covers the second book; the line above covers
    // Baghawi.
    EXPECT_TRUE(entryOf(112, 1)->startsWith(QStringLiteral("سورة الإخلاص")));
    // A shared passage is kept on each ayah it serves, so the readers join it once.
    EXPECT_EQ(entryOf(2, 51), entryOf(2, 52));
}

}  // namespace
