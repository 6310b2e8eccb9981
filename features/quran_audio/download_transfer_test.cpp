/*
 * Runs real transfers against a local HTTP server, writing into a temporary folder. Each table
 * case may lay down a part file and its side file, fetches the recording, and then checks the
 * outcome, the range asked for on the wire, the file left in place and the hash. The server's
 * answers carry a fixed ETag that matches the side file, so the announced size is what differs
 * between a part that is resumed and one that is dropped. A second test cancels a slow transfer
 * from inside its own progress callback.
 */
#include "features/quran_audio/download_transfer.h"

#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A recording the server holds, answering a byte range with the rest.
const QByteArray kRecording = QByteArray("ID3") + QByteArray(997, 'r');

// The first six hex digits of the MD5, the form in which the transfer reports and compares its
// hash.
QString shortHashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(6));
}

LocalHttpResponse answerOf(const LocalHttpRequest& r, const QByteArray& body) {
    LocalHttpResponse out;
    out.headers = {{"ETag", "\"v1\""}};
    const QByteArray range = r.header("range");
    // Only an open-ended range is answered in part; any other request gets the whole body.
    if (range.startsWith("bytes=") && range.endsWith('-')) {
        // Six characters of prefix and the final dash are cut away: "bytes=400-" has ten
        // characters, so mid(6, 3) leaves "400".
        const qint64 from = range.mid(6, range.size() - 7).toLongLong();
        out.status = 206;
        out.body = body.mid(from);
        // The last position is inclusive: from 400 in a body of 1000 bytes this gives "bytes
        // 400-999/1000" with 600 bytes following.
        out.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' +
                                                 QByteArray::number(body.size() - 1) + '/' +
                                                 QByteArray::number(body.size())});
        return out;
    }
    out.body = body;
    return out;
}

// The defaults describe a plain success, so a case names only what differs. Designated
// initializers must follow the order of these fields.
struct TransferCase {
    const char* name;
    QByteArray served = kRecording;
    // A part file left by an earlier transfer: its bytes and the size its
    // side file announces; none without one.
    qint64 partBytes = 0;
    qint64 partAnnounced = 0;
    std::optional<SurahAudioIdentity> identity{};
    DownloadTransfer::Result::Kind kind = DownloadTransfer::Result::Kind::done;
    std::optional<DownloadFailureKind> failure{};
    // Empty when the transfer is expected to start from zero.
    QByteArray range{};  // asked for on the wire
    bool inPlace = true;
    // Expected even for a file refused over its hash, but absent when no hash was given to compare
    // with.
    std::optional<QString> hash{};
};

}  // namespace

TEST(DownloadTransferTest, ARecordingIsResumedFromItsOwnPartAndAcceptedOnlyWhenItIsTheCatalogues) {
    const qint64 size = kRecording.size();
    const QString hash = shortHashOf(kRecording);
    using Kind = DownloadTransfer::Result::Kind;
    // A size without a hash: enough to judge a part file by, while the finished file is not
    // hashed.
    const SurahAudioIdentity sized{size, std::nullopt};
    const QList<TransferCase> cases = {
        {.name = "without a part the whole file is fetched", .identity = sized},
        {.name = "a part of the same recording is resumed",
         .partBytes = 400,
         .partAnnounced = size,
         .identity = sized,
         .range = "bytes=400-"},
        {.name = "a part of another recording starts again from zero",
         .partBytes = 400,
         .partAnnounced = size + 50,
         .identity = sized},
        {.name = "without a catalogue identity a part is resumed as it is",
         .partBytes = 400,
         .partAnnounced = size + 50,
         .range = "bytes=400-"},
        {.name = "the catalogue's hash is checked and kept", .identity = SurahAudioIdentity{size, hash}, .hash = hash},
        {.name = "another hash refuses the file",
         .identity = SurahAudioIdentity{size, QStringLiteral("000000")},
         .kind = Kind::failed,
         .failure = DownloadFailureKind::invalid,
         .inPlace = false,
         .hash = hash},
        {.name = "a file that is not MP3 is refused",
         .served = QByteArray(1000, 'h'),
         .kind = Kind::failed,
         .failure = DownloadFailureKind::invalid,
         .inPlace = false},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        LocalHttpServer server;
        const QByteArray served = c.served;
        server.on(QStringLiteral("/s.mp3"), [served](const LocalHttpRequest& r) { return answerOf(r, served); });
        const QUrl url = server.url(QStringLiteral("/s.mp3"));
        const QString target = folder.file(QStringLiteral("001.mp3"));
        if (c.partBytes > 0) {
            // The part is a true beginning of what is served, so a correct resume yields exactly
            // the served bytes.
            folder.write(QStringLiteral("001.mp3.part"), served.left(c.partBytes));
            folder.write(QStringLiteral("001.mp3.part.meta"),
                         QJsonDocument(QJsonObject{{QStringLiteral("url"), url.toString()},
                                                   {QStringLiteral("etag"), QStringLiteral("\"v1\"")},
                                                   {QStringLiteral("total"), double(c.partAnnounced)}})
                             .toJson(QJsonDocument::Compact));
        }
        ResumableDownload::Options options;
        options.retryDelays = {};
        DownloadTransfer transfer(options);
        const DownloadTransfer::Result result =
            awaitTask(transfer.fetch(url, target, c.identity, [](qint64, std::optional<qint64>) {}));
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.failure ? std::optional(result.failure->kind()) : std::nullopt, c.failure);
        // Stops the case here, because first() below needs at least one request.
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_EQ(server.requests().first().header("range"), c.range);
        EXPECT_EQ(QFileInfo::exists(target), c.inPlace);
        if (c.inPlace) {
            // Comparing the whole content catches a resumed body joined at the wrong offset, which
            // a check of existence would miss.
            EXPECT_EQ(folder.read(QStringLiteral("001.mp3")), served);
        }
        EXPECT_EQ(result.hash, c.hash);
        // Holds after refusals too, since the fetch clears its pointer on those ways out as well.
        EXPECT_FALSE(transfer.isRunning());
    }
}

TEST(DownloadTransferTest, CancellingEndsTheRunningTransferAsCancelled) {
    TempDir folder;
    LocalHttpServer server;
    LocalHttpResponse slow;
    slow.body = kRecording;
    // The 1000 bytes go out as ten chunks with 200 ms pauses, slower than the 150 ms progress
    // pace, so a report arrives well before the end.
    slow.chunkSize = 100;
    slow.pauseBetweenChunksMs = 200;
    server.on(QStringLiteral("/s.mp3"), slow);
    DownloadTransfer transfer(ResumableDownload::Options{});
    int told = 0;
    QCoro::Task<DownloadTransfer::Result> running =
        transfer.fetch(server.url(QStringLiteral("/s.mp3")), folder.file(QStringLiteral("001.mp3")), std::nullopt,
                       [&transfer, &told](qint64, std::optional<qint64>) {
                           ++told;
                           // Cancels from within the download's own callback, while the fetch is
                           // still suspended on it.
                           transfer.cancel();
                       });
    const DownloadTransfer::Result result = awaitTask(std::move(running), 8000);
    EXPECT_EQ(result.kind, DownloadTransfer::Result::Kind::cancelled);
    // Shows that the cancellation came from the callback; further reports after it are allowed.
    EXPECT_GE(told, 1);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("001.mp3"))));
    EXPECT_FALSE(transfer.isRunning());
}
