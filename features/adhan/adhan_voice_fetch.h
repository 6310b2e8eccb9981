#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QIODevice;

// A response whose status was not 200.
class AdhanHttpStatusError : public AppError {
public:
    AdhanHttpStatusError(int status, const QUrl& url)
        : AppError(QStringLiteral("HTTP %1 (%2)").arg(status).arg(url.toString())), m_status(status) {}
    int status() const noexcept { return m_status; }

private:
    int m_status;
};

// The limits of one voice-server request (zero: none).
struct AdhanFetchLimits {
    // From the start until the response headers arrive.
    std::chrono::milliseconds response{30000};
    // While the body arrives, the longest wait for the next bytes.
    std::chrono::milliseconds chunk{30000};
    // The whole request.
    std::chrono::milliseconds total{0};
    // Reading stops once the body grows past this many bytes and the count
    // so far is answered; negative: no limit.
    qint64 maxBytes = -1;
};

// One GET to the voice server with its own network client, which is closed
// when the request ends. The body of a 200 response is written chunk by
// chunk to `sink` (or collected in `body` when sink is null); `onBytes`
// hears the running count after each chunk. Answers the number of body
// bytes; a status other than 200 throws AdhanHttpStatusError, a network
// failure or a passed time limit throws HttpError, and a sink that cannot
// be written throws FileSystemError.
QCoro::Task<qint64> fetchFromVoiceServer(QUrl url, AdhanFetchLimits limits, QIODevice* sink, QByteArray* body,
                                         std::function<void(qint64)> onBytes = {});
