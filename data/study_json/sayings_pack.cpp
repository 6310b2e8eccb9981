/*
 * Fetches an optional SQLite database of sayings, checks it, opens it and publishes its state.
 * download() leads the way: info() reads the catalogue from the server or its cached copy,
 * fetchInto() brings the compressed file, and a worker unpacks and verifies it under a part name
 * before it replaces the installed one. m_lastFailure carries the reason for display between these
 * steps, while the exceptions carry text for the log. A progress value in the state marks a
 * running download and keeps a second one out. close() must come before the database file is
 * replaced or removed.
 */
#include "data/study_json/sayings_pack.h"
#include "platform/base/copy_of.h"

#include "core/content/named_worker.h"
#include "data/study_json/json_fields.h"
#include "core/services/registry.h"
#include "platform/base/atomic_file.h"
#include "platform/base/error_text.h"
#include "platform/compress/compression.h"
#include "platform/http/resumable_download.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite_database.h"
#include "core/constants/server_paths.h"

#include <qcoro/qcorofuture.h>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// A plain file name of the server's folder: no path separators, nothing
// outside ASCII, and the Brotli suffix.
const QRegularExpression& packFileName() {
    // \z matches only at the very end, where $ would also accept a line break after the suffix.
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z0-9_.-]+\\.br\\z"));
    return re;
}

bool isNumber(const QJsonValue& v) { return v.isDouble(); }

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Invalid bytes decode to replacement characters, so without the error check damaged input
    // would pass as text.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// The columns of each table that the sayings of an ayah are read from.
const QList<QPair<QString, QStringList>>& expectedTables() {
    // verifyDatabase refuses a pack that lacks one of these, so a column that a query newly needs
    // belongs here too. Further tables and columns in the pack do no harm.
    static const QList<QPair<QString, QStringList>> tables{
        {QStringLiteral("sayings_by_ayah"),
         {QStringLiteral("saying_id"), QStringLiteral("surah"), QStringLiteral("ayah")}},
        {QStringLiteral("sayings"), {QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("section_id")}},
        {QStringLiteral("saying_sections"), {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("kind")}},
        {QStringLiteral("saying_notes"),
         {QStringLiteral("saying_id"), QStringLiteral("n"), QStringLiteral("kind"), QStringLiteral("text")}},
    };
    return tables;
}

// The schema arrives with a downloaded file. With this setting SQLite does not let the file's own
// views and triggers call functions or virtual tables that are not marked as innocuous.
void untrustSchema(SqliteDatabase& db) { db.execute(QStringLiteral("PRAGMA trusted_schema = OFF")); }

}  // namespace

// Version and file name are required. The three counts may be absent but must be numbers when
// present; of them only "bytes" is kept.
std::optional<SayingsPackInfo> SayingsPackInfo::fromJson(const QJsonObject& json) {
    const QJsonValue version = json.value(QLatin1String("version"));
    const QJsonValue file = json.value(QLatin1String("file"));
    if (!isNumber(version) || !file.isString()) return std::nullopt;
    for (const char* key : {"bytes", "sayings", "ayahs"}) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (!v.isUndefined() && !isNumber(v)) return std::nullopt;
    }
    SayingsPackInfo info;
    info.version = qint64(version.toDouble());
    info.file = file.toString();
    // 0 stands for a size that was not announced; fetchInto then falls back on the general cap.
    info.bytes = qint64(json.value(QLatin1String("bytes")).toDouble(0));
    const QJsonValue digest = json.value(QLatin1String("sha256"));
    // A digest that is present but malformed rejects the catalogue. Treating it as absent would
    // silently skip the comparison of the download.
    if (!digest.isUndefined()) {
        static const QRegularExpression hex(QStringLiteral("\\A[0-9a-fA-F]{64}\\z"));
        if (!digest.isString() || !hex.match(digest.toString()).hasMatch()) return std::nullopt;
        // Lower case, because fetchInto compares it byte by byte with the output of toHex(), which
        // is lower case.
        info.sha256 = digest.toString().toLower().toLatin1();
    }
    return info;
}

SayingsPack::Timeouts SayingsPack::defaultTimeouts() {
    return Timeouts{HttpTimeouts{20s, 20s, 20s, 20s}, HttpTimeouts{30s, 30s, 30s, 0ms}};
}

// A fixed address becomes a lookup that returns it each time, so the rest of the class knows only
// one way to ask for the server.
SayingsPack::SayingsPack(QUrl server, QString folder, Timeouts timeouts)
    : SayingsPack(ServerLookup([server = std::move(server)] { return server; }), std::move(folder), timeouts) {}

SayingsPack::SayingsPack(ServerLookup server, QString folder, Timeouts timeouts)
    : m_server(std::move(server)), m_folder(std::move(folder)), m_timeouts(timeouts) {}

SayingsPack::~SayingsPack() { close(); }

SayingsPack& SayingsPack::instance() { return Registry::instance().find<SayingsPack>(); }

QString SayingsPack::folder() {
    if (!m_folderResolved) {
        // An empty folder name selects the default place; it is resolved at the first use and
        // kept.
        if (m_folder.isEmpty()) m_folder = AppPaths::applicationSupport() + QStringLiteral("/library_packs/sayings");
        m_folderResolved = true;
    }
    // Checked on every call, so a folder deleted while the program runs is made again. A failure
    // is only logged, and the path is returned all the same.
    if (!QFileInfo::exists(m_folder) && !QDir().mkpath(m_folder))
        qDebug().noquote() << QStringLiteral("[SayingsPack] folder not made: ") + m_folder;
    return m_folder;
}

// A reason is published only together with a failure. A progress value means that a download is
// running, so every final state has to pass none.
void SayingsPack::publish(bool installed, std::optional<double> progress, bool failed, SayingsPackFailure failure) {
    m_state.set(SayingsPackState{installed, progress, failed, failed ? failure : SayingsPackFailure::none});
}

QCoro::Task<bool> SayingsPack::isInstalled() {
    const bool exists = QFileInfo::exists(databasePath());
    // When the state already agrees with the disk nothing is published, so merely asking does not
    // wipe the failure of an earlier download.
    if (m_seeded && m_state.value().installed == exists) co_return exists;
    m_seeded = true;
    // During a download the state is left alone: publishing here would clear the progress that
    // marks it as running.
    if (!m_state.value().progress) publish(exists, std::nullopt, false);
    co_return exists;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SayingsPack::database() {
    if (m_database) co_return copyOf(m_database);
    const QString path = databasePath();
    // A pack that is not installed gives a null pointer, not an error; the caller has to test for
    // it. So does a file that cannot be opened, and the next call tries that one again.
    if (!QFileInfo::exists(path)) co_return std::shared_ptr<SqliteDatabase>();
    try {
        SqliteOpenOptions options;
        options.readOnly = true;
        options.onConfigure = untrustSchema;
        m_database = SqliteDatabase::open(path, options);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[SayingsPack] open failed: ") + errorText(std::current_exception());
        m_database.reset();
    }
    co_return copyOf(m_database);
}

void SayingsPack::close() {
    // The member is emptied before the database is closed, so a second call finds nothing to do.
    // Others who still hold the shared pointer are left with a closed database.
    if (auto db = std::exchange(m_database, nullptr)) db->close();
}

QCoro::Task<std::optional<SayingsPackInfo>> SayingsPack::info() {
    const QString cached = folder() + QStringLiteral("/catalog.json");
    std::optional<QString> body;
    const QUrl server = m_server();
    // Cleared first, so that download() later reads the reason of this attempt and not of an
    // earlier one.
    m_lastFailure = SayingsPackFailure::none;
    if (!server.isEmpty()) {
        try {
            HttpClient client(m_timeouts.catalogue);
            HttpRequest request;
            request.url =
                joinUrl(server, QLatin1String(server_paths::kStudyExtras) + QStringLiteral("/sayings/catalog.json"));
            // A version, a file name, a size and a digest.
            request.maxBodyBytes = 64 * 1024;
            const HttpResponse response = co_await client.send(std::move(request));
            // Another status or a body that is not UTF-8 leaves `body` unset. That counts as the
            // server's failure, and the cached copy is tried below.
            if (response.status == 200) body = strictUtf8(response.body);
            if (!body) m_lastFailure = SayingsPackFailure::server;
            if (body) {
                // Has its own handler because a cache that cannot be written must not cost the
                // answer already in hand: the outer one would discard the body and blame the
                // connection.
                try {
                    writeFileAtomically(cached, body->toUtf8());
                } catch (...) {}
            }
        } catch (...) {
            body.reset();
            m_lastFailure = SayingsPackFailure::connection;
        }
    }
    // The cached copy serves without a connection too. m_lastFailure keeps its reason even when
    // this copy answers.
    if (!body) {
        QFile file(cached);
        if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
        body = strictUtf8(file.readAll());
        if (!body) co_return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(body->toUtf8());
    if (!doc.isObject()) co_return std::nullopt;
    co_return SayingsPackInfo::fromJson(doc.object());
}

void SayingsPack::verifyDatabase(const QString& path) {
    SqliteOpenOptions options;
    options.readOnly = true;
    options.onConfigure = untrustSchema;
    auto db = SqliteDatabase::open(path, options);
    const SqlRows check = db->rawQuery(QStringLiteral("PRAGMA quick_check"));
    // A sound database answers with the single row "ok"; a damaged one answers with rows that
    // describe the problems, so both the count and the value are tested.
    if (check.size() != 1 || check.first().value(QStringLiteral("quick_check")).toString() != QLatin1String("ok")) {
        db->close();
        throw AppError(QStringLiteral("the sayings database is damaged"));
    }
    for (const auto& [table, columns] : expectedTables()) {
        QStringList present;
        for (const SqlRow& row : db->rawQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            present.append(row.value(QStringLiteral("name")).toString());
        for (const QString& column : columns) {
            if (!present.contains(column)) {
                db->close();
                throw AppError(QStringLiteral("the sayings database has no %1.%2").arg(table, column));
            }
        }
    }
    // Closed here and before each throw above, because download() goes on to move or delete this
    // file.
    db->close();
}

QCoro::Task<void> SayingsPack::fetchInto(const SayingsPackInfo& info, const QString& target) {
    const QString name = QFileInfo(target).fileName();
    const qint64 expected = info.bytes;
    const QByteArray digest = info.sha256;
    ResumableDownload::Options options;
    options.retryDelays = {2s, 5s};
    // The download has one limit for its stages, so the longer of the two configured ones is used.
    options.stageTimeout = std::max(m_timeouts.pack.connect, m_timeouts.pack.header);
    options.idleTimeout = m_timeouts.pack.bodyIdle;
    // Nothing past the announced size is written; without one, the cap.
    options.maxBytes = expected > 0 ? expected : kMaxSayingsPackBytes;
    const std::function progress = [this, expected](qint64 received, std::optional<qint64> total) {
        // The announced size comes before the one the transfer reports. With neither known no
        // fraction can be formed, and the progress stays where it was.
        const qint64 whole = expected > 0 ? expected : total.value_or(0);
        // The transfer fills the range up to 0.9 and leaves the rest for unpacking and checking: 5
        // of 10 million bytes give 0.45.
        if (whole >= 1) publish(false, std::clamp(double(received) / double(whole) * 0.9, 0.0, 0.9), false);
    };
    const std::function matches = [expected, digest](QString path) -> QCoro::Task<bool> {
        // Hashing a large file takes time, so it runs on a worker. The worker returns a text
        // naming the problem, and an empty one means that the file is accepted.
        QFuture<QString> checked = runOnNamedWorker(QStringLiteral("sayings pack"), [expected, digest, path] {
            QFile file(path);
            if (expected > 0 && file.size() != expected)
                return QStringLiteral("the download has %1 bytes, the catalogue says %2")
                    .arg(file.size())
                    .arg(expected);
            // A catalogue without a digest leaves the decision to the size
            // and to the pack's own checks once it is unpacked.
            if (digest.isEmpty()) return QString();
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
                return QStringLiteral("the download cannot be read");
            if (hash.result().toHex() != digest)
                return QStringLiteral("the download does not match the catalogue's digest");
            return QString();
        });
        const QString problem = co_await checked;
        if (!problem.isEmpty()) qDebug().noquote() << QStringLiteral("[SayingsPack] ") + problem;
        co_return problem.isEmpty();
    };
    // The file name from the catalogue goes into the address only. download() has matched it
    // against packFileName() before, and the local file has a fixed name.
    const QUrl url =
        joinUrl(m_server(), QLatin1String(server_paths::kStudyExtras) + QStringLiteral("/sayings/") + info.file);
    ResumableDownload fetch(url, target + QStringLiteral(".part"), target, progress, matches, options);
    try {
        co_await fetch.run();
    } catch (const DownloadFailure& failure) {
        // The kind of failure becomes the reason shown to the user; the AppError thrown afterwards
        // carries only the text for the log.
        switch (failure.kind()) {
        case DownloadFailureKind::network:
            m_lastFailure = SayingsPackFailure::connection;
            break;
        case DownloadFailureKind::server:
        case DownloadFailureKind::insecure:
            m_lastFailure = SayingsPackFailure::server;
            break;
        case DownloadFailureKind::invalid:
        case DownloadFailureKind::tooLarge:
            m_lastFailure = SayingsPackFailure::content;
            break;
        case DownloadFailureKind::storage:
            m_lastFailure = SayingsPackFailure::other;
            break;
        }
        throw AppError(name + QStringLiteral(": ") + failure.toString());
    }
}

QCoro::Task<bool> SayingsPack::download() {
    // The progress is published below before the first co_await, so a second call made while this
    // one waits ends here.
    if (m_state.value().progress) co_return false;
    if (!hasServer()) {
        qDebug().noquote() << QStringLiteral("[SayingsPack] no content server named: nothing to download from");
        co_return false;
    }
    publish(false, 0.0, false);
    const QString dir = folder();
    // The compressed file arrives beside its part file, which a cut
    // download leaves for the next one to resume from.
    const QString compressed = dir + QStringLiteral("/sayings.db.br");
    const QString databasePart = dir + QStringLiteral("/sayings.db.part");
    bool installed = false;
    try {
        const std::optional<SayingsPackInfo> catalogue = co_await info();
        if (!catalogue || !packFileName().match(catalogue->file).hasMatch()) {
            // info() met no failure of its own, so what the server offered is at fault: the
            // catalogue does not read as one, or its file name is refused.
            if (m_lastFailure == SayingsPackFailure::none) m_lastFailure = SayingsPackFailure::server;
            throw AppError(QStringLiteral("no catalogue"));
        }
        co_await fetchInto(*catalogue, compressed);
        // Whatever fails from here on is the file that arrived, or this
        // computer keeping it.
        m_lastFailure = SayingsPackFailure::content;
        // Unpacking and checking happen under the part name, so an installed database stays
        // untouched until the new one has passed.
        QFuture<void> unpacked = runOnNamedWorker(QStringLiteral("sayings pack"), [compressed, databasePart] {
            Compression::decodeFile(CompressionFormat::brotli, compressed, databasePart);
            verifyDatabase(databasePart);
        });
        co_await unpacked;
        // The pack itself has passed its checks; what can still fail is storing it on this
        // computer.
        m_lastFailure = SayingsPackFailure::other;
        // An open connection would go on reading the old file, or on some platforms prevent its
        // replacement.
        close();
        replaceFile(databasePart, databasePath());
        // Written after the database is in place, so the recorded version does not run ahead of
        // the file.
        writeFileAtomically(
            dir + QStringLiteral("/installed.json"),
            QJsonDocument(QJsonObject{{QStringLiteral("version"), catalogue->version}}).toJson(QJsonDocument::Compact));
        publish(true, std::nullopt, false);
        installed = true;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[SayingsPack] download failed: ") + errorText(std::current_exception());
        // Asks the disk, because an older pack survives a failed download and is still installed.
        // Passing no progress also lets the next download begin.
        publish(QFileInfo::exists(databasePath()), std::nullopt, true,
                m_lastFailure == SayingsPackFailure::none ? SayingsPackFailure::other : m_lastFailure);
    }
    // Both go after success and failure alike. The part file of the transfer has another name,
    // "sayings.db.br.part", and is not touched here.
    QFile::remove(compressed);
    QFile::remove(databasePart);
    co_return installed;
}

QCoro::Task<void> SayingsPack::remove() {
    close();
    const QString path = databasePath();
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qDebug().noquote() << QStringLiteral("[SayingsPack] remove failed: ") + path;
    // The state follows the disk, so a file that could not be deleted is still shown as installed.
    publish(QFileInfo::exists(path), std::nullopt, false);
    co_return;
}
