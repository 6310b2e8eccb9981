#pragma once

#include "platform/http/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// The published daily content pool on a content server.
QUrl dailyContentAddress(const QUrl& base);

// The launch's update: asks the named content server as below; with none
// named there is nothing to ask, so no request is made and one
// "daily content: no content server named" line says why the shipped pool
// stays.
QCoro::Task<std::optional<qint64>> refreshDailyContentFromNamedServer(qint64 currentVersion);

// Asks the content server for the published pool and stores it for the next
// start when it is newer than `currentVersion` and would be accepted by the
// pool's own loading. Yields the stored version, or nothing. Never throws:
// every failure is absorbed and reported with one "daily content: " line.
QCoro::Task<std::optional<qint64>> refreshDailyContent(qint64 currentVersion, QUrl address);
// The same with other stage limits than the 8 seconds each (tests).
QCoro::Task<std::optional<qint64>> refreshDailyContent(qint64 currentVersion, QUrl address, HttpTimeouts timeouts);

// The stored copy of a fetched pool: "daily_content.json" in the
// application-support folder, written through "<file>.part" and a rename.
class DailyContentUpdate {
public:
    static constexpr const char* kFileName = "daily_content.json";

    // Validates `body` and stores it unchanged; the stored version, or nothing.
    static QCoro::Task<std::optional<qint64>> acceptFetched(QString body, qint64 currentVersion);

    // The stored pool file when it exists.
    static QCoro::Task<std::optional<QString>> storedPool();

    // The version a fetched body would become, or nothing when the next
    // start would not use it.
    static std::optional<qint64> validate(const QString& body, qint64 currentVersion);

    // The stored pool's path; the file is not created. Throws FileSystemError
    // when the support folder cannot be resolved.
    static QString file();
};
