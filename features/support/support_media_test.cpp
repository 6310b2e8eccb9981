/*
 * Checks the chat's media helpers at the values where their results change: rounding steps, size
 * limits, refused schemes and the age at which an address expires. The pure helpers are run
 * through tables or single calls. Opening links is observed through recording handlers in place of
 * the desktop, and the address cache is driven by a fake clock and a counting fetch, so no test
 * needs a network or real waiting.
 */
#include "features/support/support_media.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/url_recorder.h"

#include <gtest/gtest.h>

#include <QDesktopServices>

namespace {

TEST(SupportMedia, TypesFollowTheExtensionAndKindsTheType) {
    const struct {
        const char* name;
        const char* mime;
        SupportFileKind kind;
    } cases[] = {
        {"photo.JPG", "image/jpeg", SupportFileKind::image},
        {"a.jpeg", "image/jpeg", SupportFileKind::image},
        {"a.heic", "image/heic", SupportFileKind::image},
        {"a.webp", "image/webp", SupportFileKind::image},
        {"clip.MOV", "video/quicktime", SupportFileKind::video},
        {"c.m4v", "video/mp4", SupportFileKind::video},
        {"c.3gp", "video/3gpp", SupportFileKind::video},
        {"c.mkv", "video/x-matroska", SupportFileKind::video},
        // Audio picked as a file stays audio: voice comes only from recordings.
        {"talk.m4a", "audio/mp4", SupportFileKind::audio},
        {"t.opus", "audio/opus", SupportFileKind::audio},
        {"REPORT.PDF", "application/pdf", SupportFileKind::file},
        {"notes", "application/octet-stream", SupportFileKind::file},
        {"archive.tar.gz", "application/octet-stream", SupportFileKind::file},
        {"readme.txt", "text/plain", SupportFileKind::file},
        {"C:\\Users\\me\\x.png", "image/png", SupportFileKind::image},
        {"dir.jpg\\file", "application/octet-stream", SupportFileKind::file},
    };
    // The kind is derived from the computed type, not from the table's, so both steps are tested
    // as the chat chains them. The failing name is printed with each check.
    for (const auto& c : cases) {
        const QString mime = supportMimeForName(QString::fromUtf8(c.name));
        EXPECT_EQ(mime, QString::fromLatin1(c.mime)) << c.name;
        EXPECT_EQ(supportKindForMime(mime), c.kind) << c.name;
    }
    // Both separators are accepted whatever the platform the test runs on.
    EXPECT_EQ(supportLastSegment(QStringLiteral("C:\\a\\b\\clip.mp4")), QStringLiteral("clip.mp4"));
    EXPECT_EQ(supportLastSegment(QStringLiteral("/home/u/clip.mp4")), QStringLiteral("clip.mp4"));
}

TEST(SupportMedia, SizesClocksAndTitlesReadAsTheChatWritesThem) {
    // 1,047,552 bytes are exactly 1023 × 1024; one byte more rounds up to 1024 KB and so changes
    // to the MB form. 99,614,720 bytes are exactly 95 × 1,048,576.
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 KB"},           {1, "1 KB"},           {1536, "2 KB"},         {1'047'552, "1023 KB"},
                 {1'047'553, "1.0 MB"}, {1'048'576, "1.0 MB"}, {99'614'720, "95.0 MB"}};
    for (const auto& s : sizes) EXPECT_EQ(supportSizeText(s.bytes), QString::fromLatin1(s.text)) << s.bytes;

    EXPECT_EQ(supportClockText(7), QStringLiteral("0:07"));
    EXPECT_EQ(supportClockText(750), QStringLiteral("12:30"));
    // 499 and 500 ms sit on either side of the rounding point. 3,599,500 ms rounds up to a full
    // hour and must therefore take the form with hours.
    const struct {
        qint64 ms;
        const char* text;
    } videos[] = {{125'000, "2:05"}, {3'725'000, "1:02:05"}, {499, "0:00"}, {500, "0:01"}, {3'599'500, "1:00:00"}};
    for (const auto& v : videos) EXPECT_EQ(supportVideoClock(v.ms), QString::fromLatin1(v.text)) << v.ms;

    EXPECT_EQ(supportFileTitle(SupportFileKind::voice, QStringLiteral("voice-75s.m4a")),
              QStringLiteral("رسالة صوتية · 1:15"));
    // Without a length in its name, a voice file still gets the voice title and not its file name.
    EXPECT_EQ(supportFileTitle(SupportFileKind::voice, QStringLiteral("memo.m4a")), QStringLiteral("رسالة صوتية"));
    // Arabic-Indic digits do not count as a length, so the title stays without one.
    EXPECT_EQ(supportFileTitle(SupportFileKind::voice, QStringLiteral("voice-١٢s.m4a")), QStringLiteral("رسالة صوتية"));
    // The expected text includes the isolate marks, which are invisible when printed; a failure
    // here can show two strings that look alike.
    EXPECT_EQ(supportFileTitle(SupportFileKind::file, QStringLiteral("تقرير.pdf")),
              QChar(0x2068) + QStringLiteral("تقرير.pdf") + QChar(0x2069));

    const SupportDraftFile voice = supportVoiceDraft(QStringLiteral("/tmp/x.m4a"), 42);
    EXPECT_EQ(voice.name, QStringLiteral("voice-42s.m4a"));
    EXPECT_EQ(voice.mime, QStringLiteral("audio/mp4"));
    EXPECT_EQ(voice.kind, SupportFileKind::voice);
    EXPECT_FALSE(voice.temporary);
}

TEST(SupportMedia, VideoBoxesKeepTheirShapeWithinBounds) {
    // Builds an attachment with just the fields the box depends on; either side may be left out to
    // stand for unknown dimensions.
    auto video = [](std::optional<qint64> w, std::optional<qint64> h) {
        SupportAttachment a;
        a.kind = SupportFileKind::video;
        a.width = w;
        a.height = h;
        return a;
    };
    // 600 is cut to 220, and the default aspect gives 220 × 0.5625 = 123.75.
    EXPECT_EQ(supportVideoBoxSize(600.0, video(std::nullopt, std::nullopt)), QSizeF(220, 123.75));
    // No offered width means 220; the portrait height of about 391 is cut to 300.
    EXPECT_EQ(supportVideoBoxSize(std::nullopt, video(1080, 1920)), QSizeF(220, 300));
    // 90 is raised to 120, and the resulting height of 67.5 is raised to 110.
    EXPECT_EQ(supportVideoBoxSize(90.0, video(1920, 1080)), QSizeF(120, 110));
    EXPECT_EQ(supportVideoBoxSize(200.0, video(1000, 1000)), QSizeF(200, 200));
    // A width of 0 makes the dimensions unknown, so the height of 500 is ignored and 200 × 0.5625
    // = 112.5 is used.
    EXPECT_EQ(supportVideoBoxSize(200.0, video(0, 500)), QSizeF(200, 112.5));
}

// File addresses come from the server's redirect: only https reaches the
// desktop's opener.
TEST(SupportMedia, OnlyHttpsAddressesAreOpened) {
    UrlRecorder recorder;
    // Handlers are set for the refused schemes as well: if one slipped through, it would be
    // recorded here instead of starting a program on the machine running the tests.
    for (const char* scheme : {"https", "http", "file", "ftp", "sabelune"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "show");
    EXPECT_TRUE(openSupportLink(QUrl(QStringLiteral("https://files.example.org/a.pdf?sig=1"))));
    // Besides other schemes, the list holds an https address without a host and an empty one,
    // which the scheme check alone would not describe.
    for (const char* refused : {"http://files.example.org/a.pdf", "file:///etc/passwd", "ftp://example.org/a",
                                "sabelune://open", "https:///nohost", ""})
        EXPECT_FALSE(openSupportLink(QUrl(QString::fromLatin1(refused)))) << refused;
    // The handlers point at the local recorder, so they have to be removed before it is destroyed.
    for (const char* scheme : {"https", "http", "file", "ftp", "sabelune"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // The whole list is compared, so the refused addresses must have left no trace and the
    // accepted one must arrive with its query intact.
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl(QStringLiteral("https://files.example.org/a.pdf?sig=1"))}));
}

TEST(SupportMedia, AnAddressIsFetchedAgainOnlyAfterFortyFiveMinutes) {
    FakeClock clock;
    // A cache of its own, not the shared one, so that entries from elsewhere cannot affect the
    // count.
    SupportUrlCache cache;
    int asks = 0;
    // Each call gives a new numbered address, so the result shows whether it came from the cache
    // or from a fresh fetch.
    auto fetch = [&asks]() -> QCoro::Task<QUrl> {
        ++asks;
        co_return QUrl(QStringLiteral("https://f.example.org/%1").arg(asks));
    };
    EXPECT_EQ(awaitTask(cache.get(QStringLiteral("a1"), fetch)), QUrl(QStringLiteral("https://f.example.org/1")));
    // One second short of the limit: the age is 2699 seconds, and the first address must still be
    // used.
    clock.advanceSecs(44 * 60 + 59);
    EXPECT_EQ(awaitTask(cache.get(QStringLiteral("a1"), fetch)), QUrl(QStringLiteral("https://f.example.org/1")));
    EXPECT_EQ(asks, 1);
    // Another id has its own entry and is fetched even though "a1" is still fresh.
    EXPECT_EQ(awaitTask(cache.get(QStringLiteral("a2"), fetch)), QUrl(QStringLiteral("https://f.example.org/2")));
    // This brings "a1" to exactly 2700 seconds, which already counts as expired.
    clock.advanceSecs(1);
    EXPECT_EQ(awaitTask(cache.get(QStringLiteral("a1"), fetch)), QUrl(QStringLiteral("https://f.example.org/3")));
    EXPECT_EQ(asks, 3);

    // A failed fetch reaches the caller and keeps nothing.
    auto failing = []() -> QCoro::Task<QUrl> {
        throw StateError(QStringLiteral("no address"));
        // Never reached, but without a co_return the lambda would not be a coroutine, and the
        // error would be thrown by the call itself instead of through the task.
        co_return QUrl();
    };
    EXPECT_THROW(awaitTask(cache.get(QStringLiteral("a9"), failing)), StateError);
    // The count moves from 3 to 4, which proves that the failed attempt left no entry behind for
    // "a9".
    EXPECT_EQ(awaitTask(cache.get(QStringLiteral("a9"), fetch)), QUrl(QStringLiteral("https://f.example.org/4")));
}

}  // namespace
