/*
 * Checks how catalogue JSON becomes recitations, and the small rules that rank, order and lay out
 * reciters. The envelope tests run quranAudioCatalogFromEnvelopes and then either read the
 * catalogue's own fields or go on through toRecitations, so a wrong recitation can come from
 * either step. Fixture files carry the broad case, while inline JSON isolates one rule at a time.
 * The remaining tests call the ranking, order and layout functions directly.
 */
#include "features/quran_audio/quran_audio_catalog.h"

#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue fixture(const char* name) {
    const QJsonDocument doc =
        fixtures::loadJson(QStringLiteral("features/quran_audio/test_fixtures/") + QLatin1String(name));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// A parse error is not reported here: text that does not parse gives a null document and so an
// empty object. A case must be well-formed JSON to test what it shows.
QJsonValue json(const char* text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

TEST(QuranAudioCatalogTest, EnvelopesBecomeRecitationsWithKnownIdsReadTimingAndWordTiming) {
    const QuranAudioCatalog catalog =
        quranAudioCatalogFromEnvelopes(fixture("reciters_envelope.json"), fixture("timing_reads.json"));
    const QList<Recitation> list = catalog.toRecitations({}, QStringLiteral("MP3Quran"));
    QStringList ids;
    for (const Recitation& r : list) ids << r.id;
    // Ids come in three kinds: a known one such as mesquell_qaloon, one built from the reciter's
    // and the recording's numbers (40 and 76 give mp3quran_40_76), and a slug taken as it is
    // (self_e). The indexes used below rest on this order.
    EXPECT_EQ(ids, (QStringList{"mesquell_qaloon", "mp3quran_40_76", "talvorin_qaloon", "orrinda_qaloon",
                                "mp3quran_201_199", "self_e"}));

    // Timed by a Qalun read whose folder differs only by "./" and the final "/".
    const Recitation& first = list[0];
    EXPECT_EQ(first.audioType, QuranAudioType::surahWithAyahTimestamps);
    EXPECT_EQ(first.timingReadId, 75);
    EXPECT_FALSE(first.wordTimingSlug);
    EXPECT_EQ(first.server, QStringLiteral("https://audio.example/q/a/"));
    EXPECT_EQ(first.availableSurahs, (QSet<int>{1, 2, 3, 114}));
    EXPECT_EQ(first.arabicName, QStringLiteral("قارئ أول"));
    EXPECT_EQ(first.englishName, first.arabicName);
    EXPECT_EQ(first.mp3quranReciterId, 40);
    EXPECT_EQ(first.riwayah, QStringLiteral("قالون عن نافع"));
    EXPECT_TRUE(first.hasAyahTimings());

    EXPECT_EQ(list[1].audioType, QuranAudioType::surahOnly);
    EXPECT_EQ(list[1].availableSurahs, (QSet<int>{1, 2}));
    EXPECT_EQ(list[2].timingReadId, 270);  // "رواية قالون" is a Qalun read
    // A recitation without listed surahs stays in the list and keeps its timing read.
    EXPECT_TRUE(list[2].availableSurahs.isEmpty());
    // A read that is not Qalun never times a recording.
    EXPECT_EQ(list[3].audioType, QuranAudioType::surahOnly);
    EXPECT_FALSE(list[3].timingReadId);

    // A slug wins over the recording's number, unless it is not one plain segment.
    const Recitation& self = list[5];
    // Ayah timestamps do not imply a timing read: this recitation has the type through its slug
    // while timingReadId is empty.
    EXPECT_EQ(self.audioType, QuranAudioType::surahWithAyahTimestamps);
    EXPECT_FALSE(self.timingReadId);  // read 270 serves another folder
    EXPECT_EQ(self.wordTimingSlug, QStringLiteral("self_e"));
    EXPECT_EQ(self.imageUrl, QStringLiteral("https://img.example/e.jpg"));
    EXPECT_EQ(self.surahAudio.value(1), (SurahAudioIdentity{48, QStringLiteral("0f3ab2")}));
    EXPECT_EQ(self.surahAudio.value(2), (SurahAudioIdentity{51, std::nullopt}));
    EXPECT_EQ(serverWordTimingCoverage(QStringLiteral("self_e")), (QSet<int>{1, 2}));

    ASSERT_TRUE(catalog.ranking);
    EXPECT_EQ(catalog.ranking->popular, (QStringList{"mp3quran_40_76", "orrinda_qaloon"}));
    ASSERT_EQ(catalog.ranking->newUntil.size(), 1);
    // No recitation above has the id "gone", so the ranking is kept as sent and not trimmed to the
    // catalogue.
    EXPECT_EQ(catalog.ranking->hidden, (QSet<QString>{"gone"}));
    ASSERT_TRUE(catalog.portraits);
    EXPECT_EQ(catalog.portraits->value(QStringLiteral("self_e")), QStringLiteral("https://img.example/e-large.jpg"));
    EXPECT_FALSE(catalog.portraits->contains(QStringLiteral("other")));
    // A portrait entry has three states: absent, present with an address, and present but empty.
    // value() gives an empty result for the first and the last alike, so contains() has to tell
    // them apart.
    ASSERT_TRUE(catalog.portraits->contains(QStringLiteral("withdrawn")));
    EXPECT_FALSE(catalog.portraits->value(QStringLiteral("withdrawn")));
}

TEST(QuranAudioCatalogTest, SlugsThatAreNotOnePlainSegmentFallBackToTheNumberedId) {
    // Two of these hold a path separator and two are the dot names of the current and the parent
    // folder. Each falls back to reciter 201 and recording 199, giving mp3quran_201_199.
    for (const char* slug : {"a/b", "..", ".", "a\\b"}) {
        QJsonObject recording{{"id", 199}, {"server", "https://h/"}, {"slug", QString::fromLatin1(slug)}};
        QJsonObject reciter{{"id", 201}, {"name", "n"}, {"moshaf", QJsonArray{recording}}};
        const auto list = quranAudioCatalogFromEnvelopes(QJsonObject{{"reciters", QJsonArray{reciter}}}, std::nullopt)
                              .toRecitations();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].id, QStringLiteral("mp3quran_201_199")) << slug;
    }
}

TEST(QuranAudioCatalogTest, ReadsComeAsABareArrayOrInAnObjectAlike) {
    const QJsonValue reciters = fixture("reciters_envelope.json");
    const auto bare = quranAudioCatalogFromEnvelopes(reciters, fixture("timing_reads.json"));
    const auto wrapped = quranAudioCatalogFromEnvelopes(reciters, QJsonObject{{"reads", fixture("timing_reads.json")}});
    ASSERT_EQ(bare.reads.size(), 3);
    ASSERT_EQ(wrapped.reads.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bare.reads[i].id, wrapped.reads[i].id);
        EXPECT_EQ(bare.reads[i].server, wrapped.reads[i].server);
    }
    EXPECT_EQ(bare.reads[1].server, QStringLiteral("https://audio.example/q/b/"));  // from "folder_url"
    EXPECT_EQ(bare.reads[2].riwayah, QStringLiteral("حفص عن عاصم"));                // from "moshaf"
    // A bare array in place of the reciters envelope yields an empty catalogue, whereas an object
    // whose "reciters" has the wrong type throws, as the next test shows.
    EXPECT_TRUE(quranAudioCatalogFromEnvelopes(QJsonArray{}, std::nullopt).reciters.isEmpty());
}

TEST(QuranAudioCatalogTest, MalformedEnvelopesFailTheConversion) {
    // Each row pairs a reciters envelope with a reads envelope, nullptr for none. One bad entry
    // fails the whole conversion instead of being skipped, and an id given as the text "7" is not
    // converted. The last two rows have sound reciters, so the reads alone cause the failure.
    const char* bad[][2] = {
        {R"({"reciters": {}})", nullptr},
        {R"({"reciters": [1]})", nullptr},
        {R"({"reciters": [{"name": "no id"}]})", nullptr},
        {R"({"reciters": [{"id": "7", "name": "text id"}]})", nullptr},
        {R"({"reciters": [{"id": 1, "moshaf": {}}]})", nullptr},
        {R"({"reciters": [{"id": 1, "moshaf": [{"name": "no id"}]}]})", nullptr},
        {R"({"reciters": [], "ranking": {"popular": "x"}})", nullptr},
        {R"({"reciters": []})", R"({"reads": {}})"},
        {R"({"reciters": []})", R"([{"rewaya": "no id"}])"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c[0]);
        std::optional<QJsonValue> reads;
        // For nullptr the optional stays empty; passing it to json() would hand over an empty
        // object as the reads instead.
        if (c[1]) reads = json(c[1]);
        EXPECT_THROW(quranAudioCatalogFromEnvelopes(json(c[0]), reads), CatalogFormatError);
    }
}

TEST(ReciterRankingTest, NewMarksLastUpToAndIncludingTheirInstant) {
    const auto ranking = ReciterRanking::fromJson(json(R"({"new": [{"id": "a", "until": "2027-01-01T00:00:00Z"}]})"));
    ASSERT_TRUE(ranking);
    const QDateTime limit(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_TRUE(ranking->isNew(QStringLiteral("a"), limit.addSecs(-86400)));
    EXPECT_TRUE(ranking->isNew(QStringLiteral("a"), limit));
    EXPECT_FALSE(ranking->isNew(QStringLiteral("a"), limit.addMSecs(1)));
    EXPECT_FALSE(ranking->isNew(QStringLiteral("b"), limit));
    // Something that is not an object gives no ranking at all, while an empty object gives a
    // ranking with nothing in it.
    EXPECT_FALSE(ReciterRanking::fromJson(QJsonArray{}));
    EXPECT_TRUE(ReciterRanking::fromJson(QJsonObject{})->isEmpty());
}

TEST(ReaderOrderTest, SavedOrderComesFirstAndNewItemsFollowTheirCatalogueNeighbour) {
    const std::function<QString(const QString&)> self = [](const QString& s) { return s; };
    // In the first case x is not among the items and drops out, c and a keep the saved order, d
    // goes behind its catalogue neighbour c and b behind a: c, d, a, b. A repeated id counts once,
    // and an item with nothing before it in the catalogue, like n, goes to the front.
    struct Case {
        QStringList items, order, expected;
    } cases[] = {
        {{"a", "b", "c", "d"}, {"c", "x", "a"}, {"c", "d", "a", "b"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{"a", "b", "c"}, {"b", "b"}, {"a", "b", "c"}},
        {{"n", "a"}, {"a"}, {"n", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.join(',').toStdString());
        EXPECT_EQ(applyReaderOrder(c.items, c.order, self), c.expected);
    }
    // The target is clamped to the list, so 9 means the last place and -3 the first; a source
    // index outside the list changes nothing.
    EXPECT_EQ(moveReciter({"a", "b", "c"}, 0, 9), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(moveReciter({"a", "b", "c"}, 2, -3), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(moveReciter({"a", "b", "c"}, 5, 0), (QStringList{"a", "b", "c"}));
}

TEST(ReciterLayoutTest, WireNamesDifferFromValueNames) {
    EXPECT_EQ(reciterLayoutFromWire(QStringLiteral("two")), ReciterLayout::twoColumns);
    EXPECT_EQ(reciterLayoutFromWire(QStringLiteral("three")), ReciterLayout::threeColumns);
    EXPECT_EQ(reciterLayoutFromWire(QStringLiteral("names")), ReciterLayout::names);
    EXPECT_FALSE(reciterLayoutFromWire(QStringLiteral("twoColumns")));
    // The values are listed by hand, so a new layout is covered once it is added here.
    for (ReciterLayout l :
         {ReciterLayout::twoColumns, ReciterLayout::threeColumns, ReciterLayout::list, ReciterLayout::names})
        EXPECT_EQ(reciterLayoutFromWire(reciterLayoutWire(l)), l);
}

}  // namespace
