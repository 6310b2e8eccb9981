#pragma once

#include "platform/base/observable.h"
#include "platform/http/http_client.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class SqliteDatabase;

// The catalogue entry of the sayings pack.
struct SayingsPackInfo {
    qint64 version = 0;
    QString file;       // the compressed database's name on the server
    qint64 bytes = 0;   // its size; 0 when the catalogue does not say
    QByteArray sha256;  // its SHA-256 in lower-case hex; empty when not given

    // None when "version" or "file" is missing or a value has the wrong type.
    static std::optional<SayingsPackInfo> fromJson(const QJsonObject& json);
};

// Why the last download failed, so that only a dropped connection is
// blamed on the connection.
enum class SayingsPackFailure {
    none,
    connection,  // no answer: refused, timed out, cut off
    server,      // the server answered, but not with the catalogue or the file
    content,     // what arrived is not the pack (size, digest, compression, tables)
    other,       // the pack could not be kept on this computer
};

// Published on every change (never compared: each change notifies).
struct SayingsPackState {
    bool installed = false;
    std::optional<double> progress;  // 0.0..0.9 while a download runs
    bool failed = false;
    SayingsPackFailure failure = SayingsPackFailure::none;  // with failed
};

// The optional sayings database: its catalogue, download, installation and
// removal, under "library_packs/sayings" in the application-support folder.
// The downloaded file must match the catalogue's size and SHA-256 where the
// catalogue gives them, and the decompressed database must pass an
// integrity check and hold the expected tables before it replaces the
// installed one. With no content server named nothing is asked.
class SayingsPack {
public:
    // The compressed database of the sayings is some megabytes; a catalogue
    // that names no size cannot let more than this in.
    static constexpr qint64 kMaxSayingsPackBytes = 128LL * 1024 * 1024;

    struct Timeouts {
        HttpTimeouts catalogue;  // the whole catalogue request
        HttpTimeouts pack;       // the start of the answer and every pause in it
    };
    static Timeouts defaultTimeouts();

    // The content server's base address, asked at each request so that a
    // server named later is used; empty while none is named.
    using ServerLookup = std::function<QUrl()>;

    // `folder` defaults to "<application support>/library_packs/sayings".
    explicit SayingsPack(QUrl server, QString folder = {}, Timeouts timeouts = defaultTimeouts());
    explicit SayingsPack(ServerLookup server, QString folder = {}, Timeouts timeouts = defaultTimeouts());
    ~SayingsPack();

    // The registered pack.
    static SayingsPack& instance();

    Observable<SayingsPackState>& state() { return m_state; }

    QCoro::Task<bool> isInstalled();
    // The installed database opened read-only; none without it or when it
    // cannot be opened.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();
    // The catalogue from the server, else the copy kept from the last one;
    // without a server only the kept copy.
    QCoro::Task<std::optional<SayingsPackInfo>> info();
    // True when the pack was installed. Without a server nothing is asked
    // and nothing changes.
    QCoro::Task<bool> download();
    bool hasServer() const { return !m_server().isEmpty(); }
    QCoro::Task<void> remove();

    QString folder();
    QString databasePath() { return folder() + QStringLiteral("/sayings.db"); }

    // Opens `path` read-only with its schema untrusted; throws when it does
    // not pass SQLite's quick check or lacks a table the store reads.
    static void verifyDatabase(const QString& path);

private:
    QCoro::Task<void> fetchInto(const SayingsPackInfo& info, const QString& target);
    void close();
    void publish(bool installed, std::optional<double> progress, bool failed,
                 SayingsPackFailure failure = SayingsPackFailure::none);

    ServerLookup m_server;
    // Why the catalogue or the file could not be had, for the failure.
    SayingsPackFailure m_lastFailure = SayingsPackFailure::none;
    QString m_folder;
    bool m_folderResolved = false;
    Timeouts m_timeouts;
    Observable<SayingsPackState> m_state;
    std::shared_ptr<SqliteDatabase> m_database;
    bool m_seeded = false;
};
