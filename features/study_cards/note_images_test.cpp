/*
 * Runs the note image cache against a local HTTP server and a temporary folder, passing folder,
 * server address and timeout in through Options. The tests cover the name and server rules first,
 * then single lookups, the widget that shows an image, and last the prefetch driven by a small
 * study database. Most expectations come in pairs: what the lookup returned, and which requests
 * the server counted. That second half tells a cached or refused answer apart from one that went
 * over the network.
 */
#include "features/study_cards/note_images.h"
#include "features/study_cards/study_note_card.h"

#include "platform/sqlite/sqlite_database.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/kept_renders.h"
#include "testing/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The address is worked out once and captured by value, so the returned options hold no reference
// to the server object.
NoteImages::Options optionsFor(const TempDir& dir, const LocalHttpServer& server) {
    NoteImages::Options o;
    // A subfolder rather than the temporary folder itself, so that other files such as study.db
    // never turn up when a test lists the cached images.
    o.folder = dir.file(QStringLiteral("cache"));
    o.server = [url = server.url(QStringLiteral("/"))] { return url; };
    // Three seconds instead of the default thirty, so a request that hangs ends sooner. The 150 ms
    // delay used below stays well inside it.
    o.timeout = std::chrono::milliseconds(3000);
    return o;
}

// The length is given because the data contains zero bytes: without it the array would end after
// "RIFF\x10", 5 bytes instead of 16. These bytes are no complete picture, so they serve only tests
// that compare files and requests.
const QByteArray kImage("RIFF\x10\x00\x00\x00WEBPVP8 ", 16);

TEST(NoteImages, OnlyPlainWebpNamesAreFetched) {
    struct Case {
        const char* name;
        bool allowed;
    };
    // Each refused row breaks one rule: a space, another ending, a slash, a trailing newline,
    // letters outside ASCII, something after the ending, nothing before it, and capitals. The
    // newline row matters because a regular expression closed with "$" can still match before a
    // final newline.
    const Case cases[] = {
        {"note_12.webp", true}, {"a-b.c.webp", true}, {"note 12.webp", false}, {"note.png", false},
        {"../x.webp", false},   {"x.webp\n", false},  {"نقش.webp", false},     {"x.webp.part", false},
        {".webp", false},       {"x.WEBP", false},
    };
    // The names are UTF-8 in the source, so they are converted explicitly; the streamed name tells
    // which row failed.
    for (const Case& c : cases) EXPECT_EQ(NoteImages::allowedName(QString::fromUtf8(c.name)), c.allowed) << c.name;
}

TEST(NoteImages, TheServerSettingTakesHttpsOrThisComputerOnly) {
    // A null setting and one of spaces alone both count as not set.
    EXPECT_TRUE(NoteImages::serverFor(QString()).isEmpty());
    EXPECT_TRUE(NoteImages::serverFor(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(NoteImages::serverFor(QStringLiteral("http://example.org")).isEmpty());
    EXPECT_TRUE(NoteImages::serverFor(QStringLiteral("ftp://example.org")).isEmpty());
    EXPECT_EQ(NoteImages::serverFor(QStringLiteral("https://example.org")),
              QUrl(QStringLiteral("https://example.org")));
    // Plain http passes for the loopback address, port included, while the same scheme was refused
    // for another host above.
    EXPECT_FALSE(NoteImages::serverFor(QStringLiteral("http://127.0.0.1:8080")).isEmpty());
}

TEST(NoteImages, OneDownloadServesTwoLookupsAndLandsWhole) {
    TempDir dir;
    LocalHttpServer server;
    LocalHttpResponse slow;
    slow.body = kImage;
    // Holding the headers back keeps the first download in flight while the second lookup starts.
    slow.delayBeforeHeadersMs = 150;
    server.on(QStringLiteral("/divuvaveza/notes/n1.webp"), slow);
    NoteImages images(optionsFor(dir, server));
    // Both lookups are started before either is awaited. Awaiting the first one here would let the
    // second find the finished file, and nothing would be shown about sharing a download.
    auto first = images.get(QStringLiteral("n1.webp"));
    auto second = images.get(QStringLiteral("n1.webp"));
    const std::optional<QString> a = awaitTask(std::move(first));
    const std::optional<QString> b = awaitTask(std::move(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // Counted on both sides: one request reached the server, and the class itself started one
    // download.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(images.downloadsStarted(), 1);
    EXPECT_EQ(dir.read(QStringLiteral("cache/n1.webp")), kImage);
    // Only the finished file is in the folder, never a part file.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("cache"))).entryList(QDir::Files), QStringList{QStringLiteral("n1.webp")});
    // A cached image is answered without asking again.
    EXPECT_TRUE(awaitTask(images.get(QStringLiteral("n1.webp"))));
    // Still 1 after the third lookup, so that answer came from the folder.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(NoteImages, AnswersThatAreNotAnImageGiveNothingAndKeepNothing) {
    TempDir dir;
    LocalHttpServer server;
    // Two kinds of failure: an error status that does carry a body, and a success status without
    // one. Neither may end up as a cached image.
    server.on(QStringLiteral("/divuvaveza/notes/missing.webp"), 404, "nope");
    server.on(QStringLiteral("/divuvaveza/notes/empty.webp"), 200, QByteArray());
    NoteImages images(optionsFor(dir, server));
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("missing.webp"))));
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("empty.webp"))));
    // A name outside the pattern is never asked for.
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("bad name.webp"))));
    // One request each for the missing and the empty file, none for the bad name.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("cache"))).entryList(QDir::Files).isEmpty());
    // A later lookup tries again.
    server.on(QStringLiteral("/divuvaveza/notes/missing.webp"), 200, kImage);
    // The route now answers 200 for the same name, so this passes only if the earlier miss was not
    // remembered.
    EXPECT_TRUE(awaitTask(images.get(QStringLiteral("missing.webp"))));
}

TEST(NoteImages, WithoutAServerNothingIsAskedFor) {
    TempDir dir;
    LocalHttpServer server;
    server.on(QStringLiteral("/divuvaveza/notes/n1.webp"), 200, kImage);
    NoteImages::Options o = optionsFor(dir, server);
    // The route above would answer with an image, so the empty request list comes from the empty
    // address and not from a missing file.
    o.server = [] { return QUrl(); };
    NoteImages images(o);
    EXPECT_FALSE(images.enabled());
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("n1.webp"))));
    EXPECT_TRUE(server.requests().isEmpty());
}

// The box of a note's image in each state of the server: none named (it
// says so and nothing is asked, but a cached picture still shows), one that
// refuses the connection (the offline text), one that answers (the picture);
// a name no server may be asked for leaves the box out.
TEST(NoteImages, TheImageBoxSaysWhyThereIsNoPicture) {
    // The box has to decode what it gets, so this test encodes a real picture instead of using
    // kImage. The save fails where Qt has no WebP support, and the assertion then stops the test
    // early.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray webp;
    QBuffer buffer(&webp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "WEBP"));
    const QString offline = QStringLiteral("تظهر الصورة عند الاتصال بالإنترنت");
    const QString noServer = QStringLiteral("لا يتوفر خادم المحتوى في هذه النسخة، فلا تظهر صور الملاحظات.");
    struct Case {
        const char* name;
        enum { none, refusing, answering } server;
        QString file;
        bool cached;
        bool shown;
        QString note;
        bool visible;
        int requests;
    };
    const std::vector<Case> cases = {
        {"no server", Case::none, QStringLiteral("n1.webp"), false, false, noServer, true, 0},
        {"no server, cached", Case::none, QStringLiteral("n1.webp"), true, true, QString(), true, 0},
        {"refusing server", Case::refusing, QStringLiteral("n1.webp"), false, false, offline, true, 0},
        {"answering server", Case::answering, QStringLiteral("n1.webp"), false, true, QString(), true, 1},
        {"name outside the pattern", Case::answering, QStringLiteral("../n1.webp"), false, false, QString(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own folder, server and NoteImages, so no cached file or request count
        // carries over to the next.
        TempDir dir;
        LocalHttpServer server;
        server.on(QStringLiteral("/divuvaveza/notes/n1.webp"), 200, webp);
        NoteImages::Options o = optionsFor(dir, server);
        // Port 9 on this computer: nothing listens there.
        if (c.server == Case::none) o.server = [] { return QUrl(); };
        // The local server keeps running but is not the one addressed, so its count stays 0 while
        // the download fails.
        if (c.server == Case::refusing) o.server = [] { return QUrl(QStringLiteral("http://127.0.0.1:9/")); };
        NoteImages images(o);
        if (c.cached) {
            // Opening creates the file but not its directory, so folder() must already have made
            // it. The file is closed at the end of this block, before the box looks for it.
            QFile file(QDir(images.folder()).filePath(c.file));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(webp);
        }
        // Declared after images and so destroyed before it, taking the child box along while the
        // NoteImages it was given still exists.
        QWidget parent;
        auto* box = new NoteImage(c.file, Qt::gray, &parent, &images);
        parent.show();
        // The picture or the failure arrives through the event loop, so the checks below wait for
        // one of them. The row whose box is left out has nothing to wait for.
        if (c.visible) {
            ASSERT_SOON_WITHIN(box->shown() || box->failed(), 10000);
        }
        EXPECT_EQ(box->isVisible(), c.visible);
        EXPECT_EQ(box->shown(), c.shown);
        EXPECT_EQ(box->note(), c.note);
        // With a cached picture the note is empty, so noServer() must be false even though no
        // server is named.
        EXPECT_EQ(box->noServer(), c.note == noServer);
        EXPECT_EQ(server.requests().size(), c.requests);
        if (c.visible) {
            box->resize(320, box->heightForWidth(320));
            kept_renders::keep(box->grab().toImage(), QStringLiteral("note_images"), QString::fromUtf8(c.name));
        }
    }
}

TEST(NoteImages, ThePrefetchFetchesWhatTheNotesNameAndStopsAfterThreeMisses) {
    TempDir dir;
    LocalHttpServer server;
    server.on(QStringLiteral("/divuvaveza/notes/a.webp"), 200, kImage);
    // b and c are cached already; d, e and f are missing; g is never reached.
    server.on(QStringLiteral("/divuvaveza/notes/g.webp"), 200, kImage);
    // Placed directly in the cache folder, which is all it takes for a name to count as cached.
    dir.write(QStringLiteral("cache/b.webp"), kImage);
    dir.write(QStringLiteral("cache/c.webp"), kImage);
    const QString path = dir.file(QStringLiteral("study.db"));
    {
        // Scoped so that this handle is released before the prefetch opens the same file.
        auto db = SqliteDatabase::open(path);
        // The notes name a, b and a again, then c, d, e, f and g. Entries of other types carry a
        // url and no file, and must be passed over.
        db->execute(QStringLiteral(
            "CREATE TABLE mutashabihat_notes (id INTEGER, media TEXT);"
            "CREATE TABLE ahkam_notes (id INTEGER, media TEXT);"
            "INSERT INTO mutashabihat_notes VALUES (1, "
            "'[{\"type\":\"image\",\"file\":\"a.webp\"},{\"type\":\"youtube\",\"url\":\"https://x\"}]');"
            "INSERT INTO mutashabihat_notes VALUES (2, "
            "'[{\"type\":\"image\",\"file\":\"b.webp\"},{\"type\":\"image\",\"file\":\"a.webp\"}]');"
            "INSERT INTO mutashabihat_notes VALUES (3, '[{\"type\":\"website\",\"url\":\"https://y\"}]');"
            "INSERT INTO ahkam_notes VALUES (1, "
            "'[{\"type\":\"image\",\"file\":\"c.webp\"},{\"type\":\"image\",\"file\":\"d.webp\"}]');"
            "INSERT INTO ahkam_notes VALUES (2, "
            "'[{\"type\":\"image\",\"file\":\"e.webp\"},{\"type\":\"image\",\"file\":\"f.webp\"}]');"
            "INSERT INTO ahkam_notes VALUES (3, '[{\"type\":\"image\",\"file\":\"g.webp\"}]');"));
    }
    NoteImages::Options o = optionsFor(dir, server);
    // The path is captured in the function object that the options keep, so it is still there
    // whenever the coroutine is called.
    o.database = [path]() -> QCoro::Task<std::shared_ptr<SqliteDatabase>> { co_return SqliteDatabase::open(path); };
    NoteImages images(o);
    awaitTask(images.prefetchAll(), 10000);
    QStringList asked;
    for (const LocalHttpRequest& r : server.requests()) asked << r.path;
    // Order and count both matter: a is asked for once although two notes name it, b and c are
    // skipped as cached, and the misses d, e and f end the run.
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("/divuvaveza/notes/a.webp"), QStringLiteral("/divuvaveza/notes/d.webp"),
                           QStringLiteral("/divuvaveza/notes/e.webp"), QStringLiteral("/divuvaveza/notes/f.webp")}));
    EXPECT_TRUE(dir.exists(QStringLiteral("cache/a.webp")));
    // The server would have delivered g, so its absence shows that the run stopped.
    EXPECT_FALSE(dir.exists(QStringLiteral("cache/g.webp")));
}

}  // namespace
