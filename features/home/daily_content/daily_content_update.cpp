#include "features/home/daily_content/daily_content_update.h"

#include "core/content/content_loader.h"
#include "core/hosts/server_hosts.h"
#include "platform/base/atomic_file.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"
#include "features/home/daily_content/daily_content_item.h"
#include "platform/http/http_client.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QFileInfo>

#include <chrono>
#include <exception>

namespace {

using namespace std::chrono_literals;

// Every stage of the fetch has 8 seconds: connecting and writing the
// request, the response headers, and the whole body (a server that trickles
// bytes does not hold the launch's update open).
constexpr HttpTimeouts kTimeouts{8000ms, 8000ms, 8000ms, 8000ms};
// A pool is a few hundred short texts, some hundreds of kilobytes; anything
// far larger is not one, and is stopped while it streams in.
constexpr qint64 kMaxBodyBytes = 2 * 1024 * 1024;

void report(const QString& what, const QString& error) {
    qDebug().noquote() << QStringLiteral("daily content: ") + what + QStringLiteral(" — ") + error;
}

}  // namespace

QUrl dailyContentAddress(const QUrl& base) { return joinUrl(base, QStringLiteral("/api/content/published")); }

QCoro::Task<std::optional<qint64>> refreshDailyContentFromNamedServer(qint64 currentVersion) {
    const std::optional<QUrl> base = hostBase(ServerHost::content);
    if (!base) {
        qDebug().noquote() << QStringLiteral("daily content: no content server named — the shipped pool stays");
        co_return std::nullopt;
    }
    co_return co_await refreshDailyContent(currentVersion, dailyContentAddress(*base));
}

QCoro::Task<std::optional<qint64>> refreshDailyContent(qint64 currentVersion, QUrl address) {
    return refreshDailyContent(currentVersion, std::move(address), kTimeouts);
}

QCoro::Task<std::optional<qint64>> refreshDailyContent(qint64 currentVersion, QUrl address, HttpTimeouts timeouts) {
    QString body;
    try {
        // The client lives only for this call; leaving the scope closes it
        // and cancels whatever is still running.
        HttpClient client(timeouts);
        HttpRequest request;
        request.url = address;
        request.maxBodyBytes = kMaxBodyBytes;
        const HttpResponse response = co_await client.send(std::move(request));
        if (response.status != 200) co_return std::nullopt;
        body = content::decodeUtf8Strict(response.body, QStringLiteral("the published pool"));
    } catch (const std::exception& e) {
        report(QStringLiteral("no update this launch"), errorText(e));
        co_return std::nullopt;
    }
    co_return co_await DailyContentUpdate::acceptFetched(std::move(body), currentVersion);
}

std::optional<qint64> DailyContentUpdate::validate(const QString& body, qint64 currentVersion) {
    // The same parse and override rule that the next start applies: a pool
    // stored past a looser check would be rejected there, and fetched and
    // stored again at every start.
    QString decodeError;
    const auto set = parseDailyContentQuietly(body, &decodeError);
    if (!decodeError.isEmpty()) {
        report(QStringLiteral("fetched pool refused"), decodeError);
        return std::nullopt;
    }
    if (!set || !canReplaceDailyContent(*set, currentVersion)) return std::nullopt;
    return set->version;
}

QCoro::Task<std::optional<qint64>> DailyContentUpdate::acceptFetched(QString body, qint64 currentVersion) {
    const auto version = validate(body, currentVersion);
    if (!version) co_return std::nullopt;
    try {
        writeFileAtomically(file(), body.toUtf8(), QStringLiteral(".part"));
    } catch (const std::exception& e) {
        report(QStringLiteral("could not store the fetched pool"), errorText(e));
        co_return std::nullopt;
    }
    co_return version;
}

QCoro::Task<std::optional<QString>> DailyContentUpdate::storedPool() {
    try {
        const QString path = file();
        if (QFileInfo(path).isFile()) co_return path;
    } catch (const std::exception& e) {
        report(QStringLiteral("no stored pool"), errorText(e));
    }
    co_return std::nullopt;
}

QString DailyContentUpdate::file() {
    return AppPaths::applicationSupport() + QLatin1Char('/') + QString::fromLatin1(kFileName);
}
