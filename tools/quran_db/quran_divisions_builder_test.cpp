/*
 * Runs the division builder on the real sources and checks the JSON it writes against a separate
 * reading of the same text. The first test walks the thumns in order, then the marks, and accepts
 * a departure from the print only where the builder's decisions mention it, so the wording of
 * those messages is part of what is tested. The second gives a list that is too short and expects
 * an exception and no output file.
 */
#include "tools/quran_db/quran_divisions_builder.h"

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

QString source(const char* name) {
    return fixtures::sourcePath(QStringLiteral("tools/quran_db/source/") + QLatin1String(name));
}

// The few fields the checks need, in the order in which readText fills them.
struct TextAyah {
    int surah, ayah, juz, page;
    bool marked;
};

// Parses the text apart from the builder, so that a misreading there cannot slip into the expected
// values. Positions start at 0 here, one less than the builder's ayah ids.
QList<TextAyah> readText() {
    QFile f(source("QaloonData_v10.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<TextAyah> text;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        text.append({o.value(QStringLiteral("sura_no")).toInt(), o.value(QStringLiteral("aya_no")).toInt(),
                     o.value(QStringLiteral("jozz")).toInt(),
                     o.value(QStringLiteral("page"))
                         .toString()
                         .section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0)
                         .toInt(),
                     o.value(QStringLiteral("aya_text")).toString().contains(QChar(0x06DE))});
    }
    return text;
}

// Must give the same form as the builder's place(), since it is looked up inside the decisions.
QString key(int surah, int ayah) { return QStringLiteral("%1:%2").arg(surah).arg(ayah); }

// The divisions as the program reads them, against the two sources they
// come from: eight thumns a hizb in Quran order; a juz opens where the text
// says; every mark of the print opens a thumn unless the tool said why not;
// every thumn opens at a mark, with a surah, or where the tool said the
// list put it.
TEST(QuranDivisionsBuilderTest, EveryThumnStandsWhereThePrintOrTheListPutsIt) {
    TempDir dir;
    const QString out = dir.file(QStringLiteral("quran_thumun.json"));
    const QuranDivisionsResult r = buildQuranDivisions({source("QaloonData_v10.json"), source("QalunLists.ts"), out});
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray thumns = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("thumuns")).toArray();
    ASSERT_EQ(thumns.size(), 480);
    EXPECT_EQ(r.thumns, 480);

    const QList<TextAyah> text = readText();
    ASSERT_EQ(text.size(), 6214);
    // Leads from a surah and ayah back to the position in the text, which is what order and juz
    // changes are judged by.
    QHash<QString, int> index;
    for (int i = 0; i < text.size(); ++i) index.insert(key(text[i].surah, text[i].ayah), i);

    const QString decisions = r.decisions.join(QLatin1Char('\n'));
    QSet<int> openings;
    int previous = -1;
    for (int i = 0; i < thumns.size(); ++i) {
        const QJsonObject t = thumns[i].toObject();
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(t.value(QStringLiteral("id")).toInt(), i + 1);
        EXPECT_EQ(t.value(QStringLiteral("hizb")).toInt(), i / 8 + 1);
        EXPECT_EQ(t.value(QStringLiteral("quarter")).toInt(), i / 2 + 1);
        // Sixteen thumns make a juz: indexes 0 to 15 give 1, and 16 gives 2.
        EXPECT_EQ(t.value(QStringLiteral("juz")).toInt(), i / 16 + 1);
        EXPECT_FALSE(t.contains(QStringLiteral("naqza")));
        EXPECT_FALSE(t.value(QStringLiteral("name")).toString().isEmpty());
        const QJsonObject at = t.value(QStringLiteral("openingAyah")).toObject();
        const int surah = at.value(QStringLiteral("surah")).toInt();
        const int ayah = at.value(QStringLiteral("ayah")).toInt();
        ASSERT_TRUE(index.contains(key(surah, ayah)));
        const int pos = index.value(key(surah, ayah));
        // Strictly greater, so two thumns on the same ayah fail as well as two out of order.
        EXPECT_GT(pos, previous) << "in Quran order";
        previous = pos;
        openings.insert(pos);
        const TextAyah& a = text[pos];
        EXPECT_EQ(t.value(QStringLiteral("surahNumber")).toInt(), surah);
        EXPECT_EQ(t.value(QStringLiteral("page")).toInt(), a.page);
        // A juz opens with the text's own juz change, at a hizb's first thumn.
        const bool juzOpens = pos == 0 || text[pos - 1].juz != a.juz;
        // Tests both directions: a juz's first thumn must stand at a change of juz, and no other
        // thumn may.
        EXPECT_EQ(juzOpens, i % 16 == 0) << key(surah, ayah).toStdString();
        EXPECT_EQ(a.juz, i / 16 + 1);
        // The bracket closes the number, so that looking for thumn 4 does not find thumn 48.
        const bool listed = decisions.contains(QStringLiteral("thumn %1 (").arg(i + 1));
        // A hizb's first thumn is let through, because the builder records no decision for it.
        EXPECT_TRUE(a.marked || ayah == 1 || listed || i % 8 == 0)
            << key(surah, ayah).toStdString() << " opens at no mark and unexplained";
    }
    int marks = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!text[i].marked) continue;
        ++marks;
        EXPECT_TRUE(
            openings.contains(i) ||
            decisions.contains(QStringLiteral("mark at %1 opens no thumn").arg(key(text[i].surah, text[i].ayah))))
            << key(text[i].surah, text[i].ayah).toStdString();
    }
    // The marks counted here and those counted by the builder must both give the known total.
    EXPECT_EQ(marks, 440);
    EXPECT_EQ(r.printMarks, 440);
    // Each thumn falls under one of three counters, and each mark either opens a thumn or is
    // dropped, so both sums are fixed by the sources.
    EXPECT_EQ(r.atMarks + r.atSurahOpenings + r.fromList, 480);
    EXPECT_EQ(r.atMarks + r.droppedMarks, 440);
    // Known places of the print: the first thumn after al-Fatiha's hizb
    // opening, and the last hizb's first thumn with its surah.
    EXPECT_EQ(
        thumns[1].toObject().value(QStringLiteral("openingAyah")).toObject().value(QStringLiteral("ayah")).toInt(), 13);
    // Index 472 is thumn 473, the first of hizb 60.
    EXPECT_EQ(thumns[472].toObject().value(QStringLiteral("surahNumber")).toInt(), 87);
}

// The list has three entries where 60 hizbs need 62, so the build throws while reading it, before
// the output is touched.
TEST(QuranDivisionsBuilderTest, ASourceThatDoesNotAddUpWritesNothing) {
    TempDir dir;
    const QString lists = dir.write(QStringLiteral("lists.ts"), "export const HizbList: AyahId[] = [0, 1, 7]\n");
    const QString out = dir.file(QStringLiteral("quran_thumun.json"));
    EXPECT_ANY_THROW(buildQuranDivisions({source("QaloonData_v10.json"), lists, out}));
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
