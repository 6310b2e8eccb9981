/*
 * Pins the exact JSON text of the support records, the defaults and errors met when reading them,
 * and the notices shown to the user. Round trips compare whole structs with their defaulted
 * operator==, so a field lost on the way out or in shows up as a difference. Input records are
 * short JSON literals parsed by `object`.
 */
#include "data/support/support_records.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text that does not parse gives an empty object, so a typo in a literal looks like a record with
// all its keys missing.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Keys come out in the fixed order, optional texts as null where the record
// says so, and what is written reads back the same.
TEST(SupportRecordsTest, WritingKeepsTheFixedKeyOrderAndReadsBack) {
    SupportAttachment a;
    a.id = QStringLiteral("f1");
    a.name = QStringLiteral("clip.mp4");
    a.type = QStringLiteral("video/mp4");
    a.size = 10;
    a.kind = SupportFileKind::video;
    // Duration and width stay unset, as does the message's `via`, so the expected text also shows
    // that these keys are left out.
    a.height = 480;
    a.poster = true;
    SupportMessage m;
    m.seq = 7;
    m.id = QStringLiteral("m7");
    m.clientId = QStringLiteral("abcdefghij0123456789");
    m.fromStaff = true;
    m.text = QStringLiteral("وعليكم السلام");
    // One millisecond before the epoch: a negative time has to survive the trip and not be taken
    // for a missing one.
    m.at = supportTimeFromMs(-1);
    m.attachments = {a};
    EXPECT_EQ(
        QString::fromUtf8(m.toJson()),
        QStringLiteral("{\"seq\":7,\"id\":\"m7\",\"clientId\":\"abcdefghij0123456789\",\"from\":\"staff\","
                       "\"text\":\"وعليكم السلام\",\"at\":-1,\"attachments\":[{\"id\":\"f1\",\"name\":\"clip.mp4\","
                       "\"type\":\"video/mp4\",\"size\":10,\"kind\":\"video\",\"height\":480,\"poster\":true}]}"));
    EXPECT_EQ(SupportMessage::fromJson(QJsonDocument::fromJson(m.toJson()).object()), m);

    OutboxMessage o;
    o.clientId = QStringLiteral("abcdefghij0123456789");
    o.text = QStringLiteral("hi");
    // The values follow the member order of OutboxFile. One id is empty and the other set, so both
    // null and text are seen in the output.
    o.files = {OutboxFile{QStringLiteral("/o/x"), QStringLiteral("x"), QStringLiteral("image/png"), 3,
                          SupportFileKind::image, std::nullopt, QStringLiteral("s1")}};
    o.createdAt = supportTimeFromMs(1000);
    o.attempts = 2;
    o.state = OutboxState::failed;
    EXPECT_EQ(
        QString::fromUtf8(o.toJson()),
        QStringLiteral("{\"clientId\":\"abcdefghij0123456789\",\"text\":\"hi\",\"files\":[{\"path\":\"/o/x\","
                       "\"name\":\"x\",\"type\":\"image/png\",\"size\":3,\"kind\":\"image\",\"uploadedId\":null,"
                       "\"slotId\":\"s1\"}],\"createdAt\":1000,\"attempts\":2,\"state\":\"failed\",\"error\":null}"));
    EXPECT_EQ(OutboxMessage::fromJson(QJsonDocument::fromJson(o.toJson()).object()), o);
}

TEST(SupportRecordsTest, ReadingTakesDefaultsAndOnlyExactValues) {
    // 3.9 is cut to 3, not rounded to 4, and "Staff" differs from the accepted text only by its
    // capital.
    const SupportMessage m = SupportMessage::fromJson(object(R"({"seq":3.9,"id":"a","from":"Staff"})"));
    EXPECT_EQ(m.seq, 3);
    EXPECT_FALSE(m.fromStaff);
    EXPECT_TRUE(m.attachments.isEmpty());
    EXPECT_EQ(supportTimeToMs(m.at), 0);
    EXPECT_TRUE(m.toJson().contains("\"from\":\"user\""));
    EXPECT_TRUE(m.toJson().contains("\"attachments\":[]"));
    // A `from` of another type still reads as the user's message; it is not an error.
    for (const char* from : {R"({"seq":1,"id":"a","from":1})", R"({"seq":1,"id":"a","from":true})"})
        EXPECT_FALSE(SupportMessage::fromJson(object(from)).fromStaff) << from;

    // The text "true" is not the boolean, and "Image" is not the stored name "image", so both
    // fields fall back without throwing.
    const SupportAttachment a = SupportAttachment::fromJson(object(R"({"id":"f","poster":"true","kind":"Image"})"));
    EXPECT_FALSE(a.poster);
    EXPECT_EQ(a.kind, SupportFileKind::file);
    EXPECT_FALSE(a.toJson().contains("poster"));

    const OutboxFile f = OutboxFile::fromJson(object(R"({"path":"/p"})"));
    EXPECT_EQ(f.name, QStringLiteral("file"));
    EXPECT_EQ(f.type, QStringLiteral("application/octet-stream"));

    // Missing, wrong case and wrong type in turn: each one leaves the message waiting.
    for (const char* state :
         {R"({"clientId":"c"})", R"({"clientId":"c","state":"FAILED"})", R"({"clientId":"c","state":1})"})
        EXPECT_EQ(OutboxMessage::fromJson(object(state)).state, OutboxState::waiting) << state;
    EXPECT_EQ(OutboxMessage::fromJson(object(R"({"clientId":"c","state":"failed"})")).state, OutboxState::failed);
}

TEST(SupportRecordsTest, MalformedRecordsFailToRead) {
    // In order: no seq, no id, seq as text, id as a number, an attachment that is not an object,
    // and text as a boolean.
    for (const char* json : {R"({"id":"a"})", R"({"seq":1})", R"({"seq":"1","id":"a"})", R"({"seq":1,"id":2})",
                             R"({"seq":1,"id":"a","attachments":[1]})", R"({"seq":1,"id":"a","text":false})"})
        EXPECT_THROW(SupportMessage::fromJson(object(json)), SupportFormatError) << json;
    EXPECT_THROW(OutboxMessage::fromJson(object(R"({"text":"no id"})")), SupportFormatError);
    // An optional key may be missing or null, but a value of the wrong type still throws.
    EXPECT_THROW(OutboxFile::fromJson(object(R"({"path":"/p","uploadedId":5})")), SupportFormatError);
}

TEST(SupportRecordsTest, CopyWithReplacesOnlyWhatIsGiven) {
    OutboxMessage o;
    o.clientId = QStringLiteral("c");
    o.error = QStringLiteral("old");
    // Changing another field has to leave the old error in place.
    EXPECT_EQ(o.copyWith({.attempts = 3}).error, QStringLiteral("old"));
    EXPECT_EQ(o.copyWith({.error = QStringLiteral("new")}).error, QStringLiteral("new"));
    // With both given, clearing wins over the new text. Designated initialisers must follow the
    // order in which Change declares its members.
    EXPECT_EQ(o.copyWith({.error = QStringLiteral("new"), .clearError = true}).error, std::nullopt);
    EXPECT_EQ(o.copyWith({.attempts = 3}).attempts, 3);
}

TEST(SupportRecordsTest, SizesAndNoticesForTheUser) {
    struct Case {
        qint64 bytes;
        const char* shown;
    };
    // The pair around 20,971,520 checks the rounding edge; 120,000,000 bytes are about 114.4
    // mebibytes and show as 115.
    for (const Case& c :
         {Case{0, "0"}, Case{1, "1"}, Case{20971520, "20"}, Case{20971521, "21"}, Case{120000000, "115"}})
        EXPECT_EQ(supportMegabytes(c.bytes), QLatin1String(c.shown)) << c.bytes;

    EXPECT_EQ(
        supportTooLargeText(SupportFileKind::video, 120000000),
        QStringLiteral("الفيديو كبير (115 ميغابايت). أرسل مقطعًا أقصر لا يتجاوز 95 ميغابايت، أو ضع رابطه في رسالة."));
    EXPECT_EQ(supportTooLargeText(SupportFileKind::image),
              QStringLiteral("الصورة كبيرة. أرسل صورة لا تتجاوز 20 ميغابايت."));
    // No kind is given, so the general file wording and its limit of 40 are expected.
    EXPECT_EQ(supportFailureText(QStringLiteral("file too large")),
              QStringLiteral("الملف كبير. أرسل ملفًا لا يتجاوز 40 ميغابايت، أو ضع رابطه في رسالة."));
    EXPECT_EQ(supportFailureText(QStringLiteral("file too large"), SupportFileKind::voice),
              supportTooLargeText(SupportFileKind::voice));
    EXPECT_EQ(supportFailureText(QStringLiteral("blocked")), std::nullopt);
    EXPECT_EQ(supportFileKindOf(QStringLiteral("voice")), SupportFileKind::voice);
    EXPECT_EQ(supportFileKindOf(QStringLiteral("Voice")), SupportFileKind::file);
}

}  // namespace
