#include "core/quran/ayah_alignment.h"

#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonDocument readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll());
}

QList<int> ayahsOf(const QJsonValue& v) {
    QList<int> out;
    if (v.isArray())
        for (const QJsonValue& a : v.toArray()) out.append(a.toInt());
    else
        out.append(v.toInt());
    return out;
}

QJsonObject place(int surah, int ayah) { return {{QStringLiteral("s"), surah}, {QStringLiteral("a"), ayah}}; }

class ShippedMutashabihatTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR") + QStringLiteral("/");
        shipped = readJson(data + QStringLiteral("assets/data/mutashabihat.json")).object();
        ASSERT_FALSE(shipped.isEmpty()) << "the build has not written the similar-verses list";
        const QJsonDocument alignmentJson = readJson(data + QLatin1String(AyahAlignment::kAssetName));
        ASSERT_FALSE(alignmentJson.isNull()) << "the build has not written the ayah alignment";
        alignment = AyahAlignment::parse(alignmentJson.object());
    }
    QJsonObject shipped;
    AyahAlignment alignment;
};

// Pairs read off the source list by hand: its numbers count every ayah of
// the Hafs order from 0 (al-Fatiha holds 0-6, al-Baqara's first ayah is 7),
// and each pair was checked to share its words in the text.
TEST_F(ShippedMutashabihatTest, PairsReadOffTheSourceByHandAreShippedAtTheirPlaces) {
    const struct {
        int sourceIndex, similarIndex;
        int surah, ayah;
        int similarSurah, similarAyah;
    } pairs[] = {
        {9, 1162, 2, 3, 8, 3},       // الذين يقيمون الصلاة ومما رزقناهم ينفقون
        {9, 3161, 2, 3, 27, 3},      //
        {9, 3472, 2, 3, 31, 4},      //
        {12, 3714, 2, 6, 36, 10},    // سواء عليهم أأنذرتهم أم لم تنذرهم لا يؤمنون
        {260, 273, 2, 254, 2, 267},  // يا أيها الذين آمنوا أنفقوا من
        {964, 40, 7, 11, 2, 34},     // قلنا للملائكة اسجدوا لآدم فسجدوا إلا إبليس
        {1007, 1366, 7, 54, 10, 3},  // إن ربكم الله الذي خلق السماوات والأرض في ستة أيام
        {2196, 813, 18, 57, 6, 25},    // وجعلنا على قلوبهم أكنة أن يفقهوه
        {2356, 5726, 20, 9, 79, 15},   // هل أتاك حديث موسى
        {4990, 3830, 56, 12, 37, 43},  // في جنات النعيم
    };
    for (const auto& p : pairs) {
        const QString key = QStringLiteral("%1:%2").arg(p.surah).arg(p.ayah);
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(shipped.value(key).toArray().contains(place(p.similarSurah, p.similarAyah)));
    }
    // Read one ayah early, as a 1-based reading of the source would.
    EXPECT_FALSE(shipped.value(QStringLiteral("2:2")).toArray().contains(place(8, 2)));
    EXPECT_FALSE(shipped.value(QStringLiteral("2:5")).toArray().contains(place(36, 9)));
    EXPECT_FALSE(shipped.contains(QStringLiteral("2:253")));
}

// Every group of the source list reaches the shipped file, and nothing
// else does: the source read again here, with the Hafs surah lengths of the
// shipped alignment, gives the shipped list exactly.
TEST_F(ShippedMutashabihatTest, TheShippedListIsEveryGroupOfTheSourceList) {
    QList<int> firstOfSurah;
    int total = 0;
    for (int s = 1; s <= 114; ++s) {
        firstOfSurah.append(total);
        total += alignment.hafsAyahCount(s);
    }
    ASSERT_EQ(total, 6236);
    const auto placeOf = [&](int index) {
        int s = 113;
        while (s > 0 && firstOfSurah[s] > index) --s;
        return place(s + 1, index - firstOfSurah[s] + 1);
    };

    const QJsonObject source =
        fixtures::loadJson(QStringLiteral("assets/sources/mutashabihat/mutashabiha_data.json")).object();
    ASSERT_FALSE(source.isEmpty());
    QJsonObject derived;
    int groups = 0;
    for (const QString& part : source.keys()) {
        for (const QJsonValue& group : source.value(part).toArray()) {
            ++groups;
            QList<QJsonObject> similar;
            for (const QJsonValue& m : group[QLatin1String("muts")].toArray())
                for (int a : ayahsOf(m[QLatin1String("ayah")])) similar.append(placeOf(a));
            for (int src : ayahsOf(group[QLatin1String("src")][QLatin1String("ayah")])) {
                const QJsonObject at = placeOf(src);
                const QString key =
                    QStringLiteral("%1:%2").arg(at[QLatin1String("s")].toInt()).arg(at[QLatin1String("a")].toInt());
                QJsonArray list = derived.value(key).toArray();
                for (const QJsonObject& entry : similar)
                    if (!list.contains(entry)) list.append(entry);
                derived.insert(key, list);
            }
        }
    }
    EXPECT_EQ(groups, 1337);
    ASSERT_EQ(shipped.size(), derived.size());
    // The order within a list follows the source's parts; compare as sets.
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QJsonArray mine = it.value().toArray();
        const QJsonArray theirs = shipped.value(it.key()).toArray();
        EXPECT_EQ(theirs.size(), mine.size());
        for (const QJsonValue& e : mine) EXPECT_TRUE(theirs.contains(e));
    }
}

}  // namespace
