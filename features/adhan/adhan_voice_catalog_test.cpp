/*
 * Exercises the catalogue parser and the path rules that decide which files may be fetched. The
 * builders make a voice that passes, so a test changes just the fields it is about, turns the
 * voices into text with body() and looks at what parseAdhanVoiceCatalog() returns. Two outcomes
 * are kept apart: a voice that breaks a rule is dropped on its own, while a broken body or a wrong
 * type in certain fields empties the whole list. The last test holds isPlainVoiceFilePath() and
 * voiceFileUrl() to one table, so the two cannot drift apart.
 */
#include "features/adhan/adhan_voice_catalog.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Upper case on purpose: the digest is accepted in this form, and the first test can then see that
// it comes out in lower case.
const QString kSha = QString(64, u'A');

QJsonObject fileObject(const QString& file, double bytes = 1000, const QString& sha = kSha) {
    return {{"file", file}, {"bytes", bytes}, {"sha256", sha}};
}

// The spaces around the name are there to be trimmed; tests that read it back expect "Voice".
QJsonObject voice(const QString& id, const QString& file = QStringLiteral("v/a.mp3")) {
    return {{"id", id}, {"name", " Voice "}, {"seconds", 180}, {"audio", fileObject(file)}};
}

QString body(const QJsonArray& voices, int version = 1) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"version", version}, {"voices", voices}}).toJson(QJsonDocument::Compact));
}

QStringList ids(const QList<AdhanVoiceEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.info.id;
    return out;
}

}  // namespace

TEST(AdhanVoiceCatalog, ReadsEveryFieldOfAVoice) {
    QJsonObject v = voice(QStringLiteral("sheikh_1"));
    v.insert("subtitle", "  Makkah ");
    v.insert("takbir_end", 12.5);
    v.insert("kind", "fajr");
    v.insert("fajr_variant", "sheikh_1_fajr");
    // Replaces the builder's audio object. A numeric "seconds" inside it is accepted; the same
    // field holding text makes the body unreadable, as a later test shows.
    v.insert("audio",
             QJsonObject{{"file", "sheikh_1/full.mp3"}, {"bytes", 1234.9}, {"sha256", kSha}, {"seconds", 180}});
    v.insert("ios_cut", fileObject(QStringLiteral("sheikh_1/cut.caf")));
    v.insert("ios_takbir", fileObject(QStringLiteral("sheikh_1/takbir.caf"), 10, QString(63, u'a')));

    const auto entries = parseAdhanVoiceCatalog(body({v}));
    ASSERT_EQ(entries.size(), 1);
    const AdhanVoiceEntry& e = entries[0];
    EXPECT_EQ(e.info.id, "sheikh_1");
    EXPECT_EQ(e.info.name, "Voice");
    EXPECT_EQ(e.info.subtitle, QString("Makkah"));
    EXPECT_EQ(e.info.seconds, 180);
    EXPECT_EQ(e.info.takbirEndSeconds, 12.5);
    EXPECT_TRUE(e.info.isFajr);
    EXPECT_EQ(e.info.fajrVariant, QString("sheikh_1_fajr"));
    EXPECT_EQ(e.audio.file, "sheikh_1/full.mp3");
    EXPECT_EQ(e.audio.bytes, 1234);                // truncated
    EXPECT_EQ(e.audio.sha256, QString(64, u'a'));  // lower case
    EXPECT_EQ(e.audio.baseName(), "full.mp3");
    EXPECT_EQ(e.audio.stem(), "full");
    ASSERT_TRUE(e.iosCut);
    EXPECT_FALSE(e.iosTakbir);  // a 63-character digest counts as absent
    EXPECT_EQ(e.filesFor(false).size(), 1);
    // The audio and the one cut that was kept; the takbir was dropped for its digest without
    // costing the voice its place.
    EXPECT_EQ(e.filesFor(true).size(), 2);
}

TEST(AdhanVoiceCatalog, SkipsVoicesThatBreakARule) {
    QJsonObject noName = voice(QStringLiteral("no_name"));
    noName.insert("name", "   ");
    QJsonObject noSeconds = voice(QStringLiteral("no_seconds"));
    noSeconds.remove("seconds");
    QJsonObject badSha = voice(QStringLiteral("bad_sha"));
    badSha.insert("audio", fileObject(QStringLiteral("a.mp3"), 5, QString(63, u'a')));
    QJsonObject duplicate = voice(QStringLiteral("good"));
    duplicate.insert("name", "second");

    // Two of the twelve items survive. The ids of 41 and 40 letters mark the length limit from
    // both sides, and the id ending in a newline would slip past a pattern that ends in a plain
    // "$". The bare number 5 shows that an item which is no object is skipped without spoiling its
    // neighbours.
    const auto entries = parseAdhanVoiceCatalog(
        body({voice(QStringLiteral("Capital")), voice(QStringLiteral("with-hyphen")), voice(QString(41, u'a')),
              voice(QString(40, u'a')), voice(QStringLiteral("good")), duplicate, noName, noSeconds, badSha,
              voice(QStringLiteral("dotdot"), QStringLiteral("x/../y.mp3")), voice(QStringLiteral("newline\n")),
              QJsonValue(5)}));
    EXPECT_EQ(ids(entries), QStringList({QString(40, u'a'), "good"}));
    EXPECT_EQ(entries[1].info.name, "Voice");  // the first of two wins
}

// In the last two cases a good voice "b" stands before the bad one, so an empty result proves that
// the whole body was refused and not just one voice.
TEST(AdhanVoiceCatalog, UnreadableBodiesGiveNothing) {
    QJsonObject badSubtitle = voice(QStringLiteral("a"));
    badSubtitle.insert("subtitle", 5);
    QJsonObject badAudioSeconds = voice(QStringLiteral("a"));
    badAudioSeconds.insert("audio", QJsonObject{{"file", "a.mp3"}, {"bytes", 1}, {"sha256", kSha}, {"seconds", "x"}});
    // The audio is read for every voice, even one that fails its own rules.
    badAudioSeconds.insert("id", "Not_valid");

    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"not JSON", QStringLiteral("{")},
        {"a list", QStringLiteral("[]")},
        {"version 2", body({voice(QStringLiteral("a"))}, 2)},
        {"voices not a list", QStringLiteral(R"({"version":1,"voices":{}})")},
        {"subtitle of another type", body({voice(QStringLiteral("b")), badSubtitle})},
        {"audio seconds of another type", body({voice(QStringLiteral("b")), badAudioSeconds})},
    };
    for (const auto& c : cases) EXPECT_TRUE(parseAdhanVoiceCatalog(c.text).isEmpty()) << c.name;
}

TEST(AdhanVoiceCatalog, OnlyPlainRelativePathsBelowTheServer) {
    const QUrl base(QStringLiteral("https://audio.example/duviz/v1/"));
    const struct {
        const char* path;
        bool plain;
    } cases[] = {
        {"a.mp3", true},
        {"voice_1/full.mp3", true},
        {"", false},
        {"https://evil.example/a.mp3", false},
        {"http:a.mp3", false},
        {"c:/a.mp3", false},
        {"/etc/a.mp3", false},
        {"\\a.mp3", false},
        {"a\\..\\b.mp3", false},
        {"a//b.mp3", false},
        {"//evil.example/a.mp3", false},
        {"../a.mp3", false},
        {"a/../../b.mp3", false},
        {"a/./b.mp3", false},
        {"a/", false},
        {"a.mp3?x=1", false},
        {"a.mp3#f", false},
        {"a\nb.mp3", false},
        // Escapes are read as the server and the disk would decode them.
        {"%2e%2e/a.mp3", false},
        {"a/%2E%2E/b.mp3", false},
        {"%2Fetc/a.mp3", false},
        {"a%5c..%5cb.mp3", false},
    };
    // Each path goes through both functions: an address must come back exactly when the path is
    // plain, and it must keep the base's scheme and host and simply extend its path.
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(isPlainVoiceFilePath(path), c.plain) << c.path;
        const auto url = voiceFileUrl(base, path);
        EXPECT_EQ(url.has_value(), c.plain) << c.path;
        if (url) {
            EXPECT_EQ(url->scheme(), "https");
            EXPECT_EQ(url->host(), "audio.example");
            EXPECT_EQ(url->path(), "/duviz/v1/" + path);
        }
    }
    // A base without its closing slash keeps its last segment.
    EXPECT_EQ(voiceFileUrl(QUrl("https://h/duviz/v1"), "a b.mp3")->toString(QUrl::FullyEncoded),
              "https://h/duviz/v1/a%20b.mp3");
}
