#pragma once

#include "platform/assets/asset_bundle.h"
#include "core/content/content_loader.h"
#include "core/content/named_worker.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <utility>

// Reads JSON assets (plain, ".gz" or ".br") and hands the decoded value to a
// parse function. Decoding and parsing run on a short-lived worker thread
// named "json asset", one per load, while offThread() is on: the worker gets
// the bytes and sends the parsed result back, so the parse function must not
// touch UI objects.
class JsonAsset {
public:
    static constexpr const char* kWorkerName = "json asset";

    // On unless the process runs under the test harness.
    static bool offThread();
    static void setOffThread(bool on);

    template <typename T>
    using Parse = std::function<T(const QJsonValue&)>;

    template <typename T>
    static QCoro::Task<T> load(QString path, Parse<T> parse, AssetBundle* bundle = nullptr) {
        if (!offThread() && !isCompressedPath(path)) {
            const QString text = co_await loadContentString(path, bundle);
            co_return parse(decodeText(path, text));
        }
        QByteArray bytes = co_await loadContentBytes(path, bundle);
        co_return co_await decodeBytes<T>(std::move(path), std::move(bytes), std::move(parse));
    }

    template <typename T>
    static QCoro::Task<T> decodeBytes(QString path, QByteArray bytes, Parse<T> parse) {
        if (!offThread()) co_return parse(decode(path, bytes));
        co_return co_await runOnNamedWorker(QString::fromLatin1(kWorkerName),
                                            decodeJob<T>(std::move(path), std::move(bytes), std::move(parse)));
    }

    // Inflates by the path's suffix (".gz" gzip, ".br" Brotli, else as is),
    // then decodes strict UTF-8 and JSON. Any JSON value may be at the top.
    // Throws ContentFormatError (or the decoder's error for a damaged stream).
    static QJsonValue decode(const QString& path, const QByteArray& bytes);
    // The first half of decode: the bytes inflated by the path's suffix and
    // checked as strict UTF-8, for a reader that parses the text itself.
    static QByteArray inflateChecked(const QString& path, const QByteArray& bytes);
    static QJsonValue decodeText(const QString& path, const QString& text);

private:
    static bool isCompressedPath(const QString& path);

    // The worker's job is built outside the coroutine: GCC 12 mishandles
    // lambda init-captures that move from a coroutine's own variables.
    template <typename T>
    static auto decodeJob(QString path, QByteArray bytes, Parse<T> parse) {
        return [path = std::move(path), bytes = std::move(bytes), parse = std::move(parse)]() -> T {
            return parse(decode(path, bytes));
        };
    }
};
