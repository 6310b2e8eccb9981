#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QThread;

// What crosses to the compile worker; copied, never shared.
struct MushafCompileRequest {
    QByteArray bytes;  // compressed SVG, or a gzip-compressed compiled picture
    QString asset;
    bool prebuilt = false;  // `bytes` only needs inflating
};

// A queued compile pushed out of the full queue.
class MushafCompileDropped : public AppError {
public:
    explicit MushafCompileDropped(std::optional<int> page);
    std::optional<int> page() const { return m_page; }

private:
    std::optional<int> m_page;
};

// The page number in a path's last segment before its first "."; none when
// it does not parse.
std::optional<int> mushafPageNumberOf(const QString& path);
// Sort key of a queued page: its distance from the focus page; pages without
// a number go last.
int compileQueueRank(std::optional<int> page, int focus);

// The front of the one long-lived "mushaf-svg" worker thread: a queue of at
// most 8 waiting requests ordered by distance from the page in view, and one
// request in flight at a time, so the queue order is the compile order. Lives
// on the UI thread; the worker holds nothing between requests.
class MushafSvgWorker : public QObject {
public:
    // Runs on the worker thread; throws to fail the one request.
    using CompileStep = std::function<QByteArray(const MushafCompileRequest&)>;
    static constexpr int kQueueLimit = 8;

    explicit MushafSvgWorker(CompileStep step = {});
    ~MushafSvgWorker() override;

    // Fails with MushafCompileDropped when pushed out, with a StateError
    // carrying the worker's text when the compile threw.
    QFuture<QByteArray> compile(MushafCompileRequest request, std::optional<int> page);
    void focusOn(int page);
    std::optional<int> focusPage() const { return m_focusPage; }

    std::vector<std::optional<int>> queuedPages() const;
    int inFlight() const { return m_inFlight; }
    int workersStarted() const { return m_workersStarted; }
    // Ends the running worker thread the way an outside stop would: its
    // answer still being worked on is never sent.
    void interruptWorker();

    // The default step: prebuilt pictures are inflated, SVG pages compiled.
    static QByteArray compileStep(const MushafCompileRequest& request);

private:
    struct Queued {
        MushafCompileRequest request;
        std::optional<int> page;
        std::shared_ptr<QPromise<QByteArray>> completer;
    };

    void sortQueue();
    void pump();
    void ensureStarted();
    void collapse(const QString& message);
    void answered(quint64 generation, qint64 id, std::optional<QByteArray> result, QString error);
    void stopThread();

    CompileStep m_step;
    std::vector<Queued> m_queue;
    std::optional<int> m_focusPage;
    QPointer<QObject> m_port;  // the receiver living on the worker thread
    QPointer<QThread> m_thread;
    quint64 m_generation = 0;
    int m_inFlight = 0;
    qint64 m_nextId = 0;
    int m_workersStarted = 0;
    std::map<qint64, std::shared_ptr<QPromise<QByteArray>>> m_waiting;
};

// The page vector compile service, one per process: compiled page bytes
// (sentinel colours) by asset path, shared by concurrent requests, kept up to
// 12 MiB least recently used first out, the opening pages 1 and 2 read
// precompiled and never evicted.
class MushafSvg {
public:
    using AssetReader = std::function<QByteArray(const QString& asset, bool evict)>;
    static constexpr qint64 kCompiledBudget = 12582912;

    explicit MushafSvg(AssetReader reader = {}, MushafSvgWorker::CompileStep step = {});

    void focusOn(int page);
    QFuture<QByteArray> compiledPage(const QString& asset);

    static QString prebuiltAsset(int page);
    static QString pageAsset(int page);

    qint64 compiledBytes() const { return m_compiledBytes; }
    // Gives back every compiled page but the opening ones; requests on
    // their way still finish and are kept.
    void release();
    // Least recently used first.
    QStringList compiledAssets() const;
    MushafSvgWorker& worker() { return m_worker; }

private:
    struct Entry {
        QString asset;
        QByteArray bytes;
    };
    void compileAndCache(QString asset, std::shared_ptr<QPromise<QByteArray>> promise);
    QByteArray store(const QString& asset, const QByteArray& bytes);

    AssetReader m_reader;
    MushafSvgWorker m_worker;
    std::list<Entry> m_compiled;
    QHash<QString, std::list<Entry>::iterator> m_index;
    QHash<QString, QFuture<QByteArray>> m_pending;
    qint64 m_compiledBytes = 0;
};
