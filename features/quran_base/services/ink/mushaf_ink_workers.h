#pragma once

#include "features/quran_base/services/ink/mushaf_ink_builder.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class QTimer;

using MushafInkResult = std::optional<MushafInkPayload>;

// The pool of threads that build page ink maps: started on demand up to
// the pool size, each closed after it has been idle for the idle time. Jobs
// wait in two first-in, first-out queues; the lower-priority one is served
// only when the main one is empty. The pool's own state lives on the UI
// thread; a worker gets its request by copy and sends its payload back.
class MushafInkWorkers : public QObject {
public:
    using BuildStep = std::function<MushafInkResult(const MushafInkRequest&)>;
    static constexpr std::chrono::milliseconds kIdleTime{30000};
    static constexpr const char* kWorkerName = "mushaf ink worker";

    // 1 below 4 processors, 2 for 4–5, 3 for 6–7, 4 from 8.
    static int poolSizeFor(int processors);

    explicit MushafInkWorkers(int poolSize = poolSizeFor(defaultProcessors()),
                              std::chrono::milliseconds idle = kIdleTime, BuildStep step = {});
    ~MushafInkWorkers() override;

    // The one pool of the process, made on first use and closed with the
    // application.
    static MushafInkWorkers& shared();

    // A failure inside the builder fails the future with a StateError
    // "ink map: " and the builder's message; the worker stays.
    QFuture<MushafInkResult> build(MushafInkRequest request, int page);
    QFuture<MushafInkResult> buildLater(MushafInkRequest request, int page);
    // Moves the page's job from the lower-priority queue to the end of the
    // main one.
    void promote(int page);

    int poolSize() const { return m_poolSize; }
    int liveWorkers() const;
    int busyWorkers() const;
    int queuedJobs() const { return int(m_main.size() + m_later.size()); }
    int workersStarted() const { return m_workersStarted; }

private:
    struct Job {
        MushafInkRequest request;
        int page = 0;
        std::shared_ptr<QPromise<MushafInkResult>> completer;
    };
    struct Worker {
        int id = 0;
        QThread* thread = nullptr;
        QObject* port = nullptr;  // lives on the thread; runs the builds
        std::optional<Job> current;
        QTimer* idle = nullptr;
        bool closed = false;
    };

    static int defaultProcessors();
    QFuture<MushafInkResult> enqueue(std::deque<Job>& queue, MushafInkRequest request, int page);
    void dispatch();
    Worker* startWorker();
    void run(Worker& worker, Job job);
    void answered(int workerId, MushafInkResult result, QString error, bool failed);
    void close(Worker& worker);
    Worker* workerById(int id);

    int m_poolSize;
    std::chrono::milliseconds m_idle;
    BuildStep m_step;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::deque<Job> m_main;
    std::deque<Job> m_later;
    int m_nextId = 0;
    int m_workersStarted = 0;
    bool m_dispatching = false;
};
