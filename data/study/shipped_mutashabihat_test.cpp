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

// The similar-verses list ships keyed by "surah:ayah" (Hafs); it is derived
// from the source list of absolute ayah indexes kept beside it. Deriving it
// again with the Hafs surah lengths of the shipped alignment must give the
// shipped file exactly, so an edit of either one alone is caught.
TEST(ShippedMutashabihatTest, TheShippedListIsTheSourceListByPlace) {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    const QJsonDocument alignmentJson = readJson(data + QStringLiteral("/") + QLatin1String(AyahAlignment::kAssetName));
    ASSERT_FALSE(alignmentJson.isNull()) << "the build has not written the ayah alignment";
    const AyahAlignment alignment = AyahAlignment::parse(alignmentJson.object());
    QList<int> starts;
    int total = 0;
    for (int s = 1; s <= 114; ++s) {
        starts.append(total);
        total += alignment.hafsAyahCount(s);
    }
    ASSERT_EQ(total, 6236);
    auto place = [&](int absolute) {
        int s = 113;
        while (s > 0 && starts[s] >= absolute) --s;
        return QStringLiteral("%1:%2").arg(s + 1).arg(absolute - starts[s]);
    };

    const QJsonObject source =
        fixtures::loadJson(QStringLiteral("assets/sources/mutashabihat/mutashabiha_data.json")).object();
    ASSERT_FALSE(source.isEmpty());
    QJsonObject derived;
    int groups = 0;
    QList<int> parts;
    for (const QString& k : source.keys()) parts.append(k.toInt());
    std::sort(parts.begin(), parts.end());
    for (int part : parts) {
        for (const QJsonValue& group : source.value(QString::number(part)).toArray()) {
            ++groups;
            QList<int> similar;
            for (const QJsonValue& m : group[QLatin1String("muts")].toArray())
                similar += ayahsOf(m[QLatin1String("ayah")]);
            for (int src : ayahsOf(group[QLatin1String("src")][QLatin1String("ayah")])) {
                const QString key = place(src);
                QJsonArray list = derived.value(key).toArray();
                for (int a : similar) {
                    const QStringList sa = place(a).split(QLatin1Char(':'));
                    const QJsonObject entry{{QStringLiteral("s"), sa[0].toInt()}, {QStringLiteral("a"), sa[1].toInt()}};
                    if (!list.contains(entry)) list.append(entry);
                }
                derived.insert(key, list);
            }
        }
    }
    EXPECT_EQ(groups, 1337);
    const QJsonObject shipped = fixtures::loadJson(QStringLiteral("assets/data/mutashabihat.json")).object();
    EXPECT_EQ(shipped.size(), derived.size());
    EXPECT_TRUE(shipped == derived);
    // Absolute 9 is the second ayah of the second surah.
    EXPECT_EQ(shipped.value(QStringLiteral("2:2")).toArray().first().toObject(),
              (QJsonObject{{QStringLiteral("s"), 8}, {QStringLiteral("a"), 2}}));
}

}  // namespace
