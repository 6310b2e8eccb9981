/*
 * Pins down how recitation records, surah audio tokens, ids and addresses are read. Records are
 * parsed from JSON literals, checked field by field, then written and read again to show that
 * nothing kept is lost. The cases set two kinds of strictness apart: a bad optional member or list
 * item is dropped and the rest stands, while a missing id or server, or a malformed single token,
 * refuses the whole value.
 */
#include "features/quran_audio/recitation.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Text that does not parse gives an empty object, so a typo in a literal looks like a record
// without any members.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(RecitationRecordTest, AMinimalRecordTakesItsDefaultsAndWritesBackTheEightKeys) {
    const auto r = Recitation::fromJson(object(R"({"id": " x ", "server": "https://h/q/"})"));
    // Asserted rather than expected, since the lines below dereference r.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, QStringLiteral("x"));
    // Without a reciter_id the trimmed id stands in for it.
    EXPECT_EQ(r->reciterId, QStringLiteral("x"));
    EXPECT_EQ(r->riwayah, QString());
    EXPECT_EQ(r->audioType, QuranAudioType::surahOnly);
    EXPECT_EQ(r->source, QStringLiteral("MP3Quran"));
    EXPECT_EQ(r->filePattern, QStringLiteral("{SURAH_3_DIGITS}.mp3"));
    const QJsonObject written = r->toJson();
    QStringList keys = written.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"audio_type", "ayah_counts", "file_pattern", "id", "reciter_id", "riwayah", "server",
                                 "source"}));
    EXPECT_EQ(Recitation::fromJson(written), r);

    // A missing id, a server of spaces only and an empty id each refuse the record.
    for (const char* rejected :
         {R"({"server": "https://h/"})", R"({"id": "x", "server": "  "})", R"({"id": "", "server": "https://h/"})"})
        EXPECT_FALSE(Recitation::fromJson(object(rejected))) << rejected;
}

TEST(RecitationRecordTest, AFullRecordSurvivesAWriteAndReadAndIgnoresMembersOfTheWrongKind) {
    const auto r = Recitation::fromJson(object(R"({
        "id": "q1", "reciter_id": "r1", "riwayah": "قالون عن نافع", "audio_type": "surahWithAyahTimestamps",
        "source": "vِuv", "server": "https://h/q/", "file_pattern": "s{SURAH_3_DIGITS}.mp3",
        "ayah_counts": {"1": 7, "2": 285.9, "x": 3, "4": "5", "200": 1},
        "arabic_name": " اسم ", "english_name": "", "mp3quran_reciter_id": 118.7, "timing_read_id": "270",
        "word_timing_slug": "q1", "available_surahs": [0, 1, 114, 115, "2", 2.7], "image_url": "https://h/p.jpg",
        "tafsir": "true", "surah_files": {"2": " https://h/2.mp3 ", "0": "https://h/0.mp3", "3": " "},
        "surah_audio": "1:48:0f3ab2,2:51"})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->audioType, QuranAudioType::surahWithAyahTimestamps);
    // Fractions are cut, not rounded, so 285.9 gives 285. The key "x" and the text value "5" are
    // dropped, while 200 stays: these keys are not held to the 114 surahs.
    EXPECT_EQ(r->ayahCounts, (QMap<int, int>{{1, 7}, {2, 285}, {200, 1}}));
    EXPECT_EQ(r->arabicName, QStringLiteral("اسم"));
    EXPECT_FALSE(r->englishName);
    EXPECT_EQ(r->mp3quranReciterId, 118);
    EXPECT_FALSE(r->timingReadId);  // a text is not a number
    // The 2 comes from 2.7, cut to a whole number, and not from the text "2". 0 and 115 fall
    // outside the range of surahs.
    EXPECT_EQ(r->availableSurahs, (QSet<int>{1, 2, 114}));
    // The text "true" is not a JSON boolean, so it leaves the flag off.
    EXPECT_FALSE(r->tafsir);
    // The address is trimmed, surah 0 is out of range, and the blank address of surah 3 counts as
    // none.
    EXPECT_EQ(r->surahFiles, (QMap<int, QString>{{2, QStringLiteral("https://h/2.mp3")}}));
    EXPECT_EQ(r->surahAudio.value(1), (SurahAudioIdentity{48, QStringLiteral("0f3ab2")}));
    EXPECT_TRUE(r->isIncomplete());
    EXPECT_FALSE(r->hasSurah(3));
    EXPECT_EQ(r->ayahCountForSurah(2), 285);
    EXPECT_FALSE(r->ayahCountForSurah(3));
    EXPECT_EQ(Recitation::fromJson(r->toJson()), r);
    // Kept as an unordered set, so this also checks that writing puts the numbers in ascending
    // order.
    EXPECT_EQ(r->toJson().value(QLatin1String("available_surahs")).toArray(), (QJsonArray{1, 2, 114}));

    // An empty list means no restriction: every surah from 1 to 114 is there, and nothing beside
    // them.
    const auto all = Recitation::fromJson(object(R"({"id": "a", "server": "https://h/", "available_surahs": []})"));
    EXPECT_FALSE(all->isIncomplete());
    EXPECT_TRUE(all->hasSurah(1));
    EXPECT_TRUE(all->hasSurah(114));
    EXPECT_FALSE(all->hasSurah(0));
    EXPECT_FALSE(all->hasSurah(115));
}

// Both halves are needed: the exact type name, and one of a timing read id, a word timing slug or
// the tafsir flag. The last case differs only in its capital S and fails.
TEST(RecitationRecordTest, OnlyATimedTypeWithATimingSourceHasAyahTimings) {
    struct Case {
        const char* extra;
        bool timed;
    } cases[] = {
        {R"("audio_type": "surahWithAyahTimestamps")", false},
        {R"("audio_type": "surahWithAyahTimestamps", "timing_read_id": 270)", true},
        {R"("audio_type": "surahWithAyahTimestamps", "word_timing_slug": "w")", true},
        {R"("audio_type": "surahWithAyahTimestamps", "tafsir": true)", true},
        {R"("audio_type": "surahOnly", "timing_read_id": 270)", false},
        {R"("audio_type": "SurahWithAyahTimestamps", "timing_read_id": 270)", false},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"id": "a", "server": "https://h/", )") + c.extra + "}";
        EXPECT_EQ(Recitation::fromJson(object(json.constData()))->hasAyahTimings(), c.timed) << c.extra;
    }
}

// A token is a positive number, optionally with a colon and hex digits, which are trimmed and
// lowered. Three digits, a letter beyond f, a third part or a JSON number refuse it.
TEST(SurahAudioIdentityTest, TokensParseStrictly) {
    struct Case {
        QJsonValue token;
        std::optional<SurahAudioIdentity> expected;
    } cases[] = {
        {QStringLiteral("300"), SurahAudioIdentity{300, std::nullopt}},
        {QStringLiteral("300:ABCD"), SurahAudioIdentity{300, QStringLiteral("abcd")}},
        {QStringLiteral("300: abcd "), SurahAudioIdentity{300, QStringLiteral("abcd")}},
        {QStringLiteral("300:abc"), std::nullopt},
        {QStringLiteral("300:abcg"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("-5"), std::nullopt},
        {QStringLiteral("300:abcd:1"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QJsonValue(300), std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the token in a failure message, as the loop runs many cases through one line.
        SCOPED_TRACE(c.token.toVariant().toString().toStdString());
        EXPECT_EQ(SurahAudioIdentity::fromToken(c.token), c.expected);
    }
    EXPECT_EQ((SurahAudioIdentity{48, QStringLiteral("0f3ab2")}).toString(),
              QStringLiteral("SurahAudioIdentity(48:0f3ab2)"));
}

TEST(SurahAudioIdentityTest, ListsKeepTheLaterItemPerSurahAndEncodeInSurahOrder) {
    const auto parsed = SurahAudioIdentity::parseList(QStringLiteral(" 2 : 10:abcd ,x:5, 115:3, :4, 7, 2: 11 "));
    // The last item for surah 2 replaces the first one whole, so its abcd is gone too. The items
    // with x, 115, no surah or no colon are dropped without spoiling the others.
    EXPECT_EQ(parsed, (QMap<int, SurahAudioIdentity>{{2, {11, std::nullopt}}}));
    EXPECT_TRUE(SurahAudioIdentity::parseList(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(SurahAudioIdentity::parseList(QJsonValue(12)).isEmpty());

    // Listed with surah 2 first on purpose: the map sorts by key, so the encoded text starts with
    // surah 1.
    const QMap<int, SurahAudioIdentity> two{{2, {51, std::nullopt}}, {1, {48, QStringLiteral("0f3ab2")}}};
    EXPECT_EQ(SurahAudioIdentity::encodeList(two), QStringLiteral("1:48:0f3ab2,2:51"));
    EXPECT_EQ(SurahAudioIdentity::parseList(SurahAudioIdentity::encodeList(two)), two);
}

TEST(RecitationIdTest, OnlyPlainFolderNamesAndWebAddressesPass) {
    for (const char* id : {"talvorin_qaloon", "mp3quran_201_199", "A-b_9"})
        EXPECT_TRUE(isSafeRecitationId(QString::fromLatin1(id))) << id;
    for (const char* id : {"", ".", "..", "a/b", "a\\b", "a b", "ü", "a.b", "../x"})
        EXPECT_FALSE(isSafeRecitationId(QString::fromUtf8(id))) << id;
    // 80 characters is the longest id accepted; 81 is refused.
    EXPECT_TRUE(isSafeRecitationId(QString(80, QLatin1Char('a'))));
    EXPECT_FALSE(isSafeRecitationId(QString(81, QLatin1Char('a'))));

    for (const char* address : {"https://h/q/", "http://127.0.0.1:8080/a.mp3", "HTTPS://H/x"})
        EXPECT_TRUE(isWebAddress(QString::fromLatin1(address))) << address;
    for (const char* address : {"", "file:///etc/passwd", "ftp://h/x", "javascript:alert(1)", "/relative/path",
                                "https:///x", "http://audio.example/q/a/", "http://10.0.0.2/a.mp3"})
        EXPECT_FALSE(isWebAddress(QString::fromLatin1(address))) << address;
}

}  // namespace
