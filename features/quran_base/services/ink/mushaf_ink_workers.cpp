/*
 * Spreads ink map builds over a few threads. A request is queued with a promise, `dispatch` pairs
 * queued jobs with free or new workers, `run` posts the build to the worker's thread, and the
 * answer is posted back to `answered`, which settles the promise and dispatches again. Queues and
 * workers have no lock: they are touched only on the pool's own thread, and callers must keep to
 * it.
 */
#include "features/quran_base/services/ink/mushaf_ink_workers.h"

#include "platform/base/errors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

MushafInkWorkers* g_shared = nullptr;

// Resetting the pointer makes a later `shared()` create a new pool instead of returning a deleted
// one.
void closeShared() {
    delete g_shared;
    g_shared = nullptr;
}

void fail(QPromise<MushafInkResult>& promise, const QString& message) {
    promise.setException(std::make_exception_ptr(StateError(message)));
    promise.finish();
}

}  // namespace

int MushafInkWorkers::poolSizeFor(int processors) {
    if (processors >= 8) return 4;
    if (processors >= 6) return 3;
    if (processors >= 4) return 2;
    return 1;
}

int MushafInkWorkers::defaultProcessors() { return QThread::idealThreadCount(); }

// At least one worker is allowed, because with a size of 0 `dispatch` would never start a thread
// and jobs would wait forever. An empty step stands for the real builder.
MushafInkWorkers::MushafInkWorkers(int poolSize, std::chrono::milliseconds idle, BuildStep step)
    : m_poolSize(std::max(1, poolSize)), m_idle(idle), m_step(step ? std::move(step) : BuildStep(&buildInkPayload)) {}

// Blocks until running builds have returned, since `close` joins each thread. Their answers can no
// longer be delivered, so those jobs fail just like the queued ones.
MushafInkWorkers::~MushafInkWorkers() {
    for (auto& w : m_workers) {
        std::optional<Job> current = std::move(w->current);
        w->current.reset();
        close(*w);
        if (current) fail(*current->completer, QStringLiteral("ink map: the ink workers were closed"));
    }
    for (auto* queue : {&m_main, &m_later})
        for (Job& job : *queue) fail(*job.completer, QStringLiteral("ink map: the ink workers were closed"));
}

MushafInkWorkers& MushafInkWorkers::shared() {
    if (!g_shared) {
        g_shared = new MushafInkWorkers();
        // The threads end before the application object goes.
        qAddPostRoutine(&closeShared);
    }
    return *g_shared;
}

QFuture<MushafInkResult> MushafInkWorkers::build(MushafInkRequest request, int page) {
    return enqueue(m_main, std::move(request), page);
}

QFuture<MushafInkResult> MushafInkWorkers::buildLater(MushafInkRequest request, int page) {
    return enqueue(m_later, std::move(request), page);
}

// The future is taken before the promise moves into the queue. `dispatch` may start the job, or
// fail it, before this returns.
QFuture<MushafInkResult> MushafInkWorkers::enqueue(std::deque<Job>& queue, MushafInkRequest request, int page) {
    auto completer = std::make_shared<QPromise<MushafInkResult>>();
    completer->start();
    QFuture<MushafInkResult> future = completer->future();
    queue.push_back({std::move(request), page, std::move(completer)});
    dispatch();
    return future;
}

// Takes the first waiting job of the page; without one, nothing changes. A job already handed to a
// worker is not in the queue and is left alone.
void MushafInkWorkers::promote(int page) {
    const auto it = std::find_if(m_later.begin(), m_later.end(), [page](const Job& j) { return j.page == page; });
    if (it == m_later.end()) return;
    Job job = std::move(*it);
    m_later.erase(it);
    m_main.push_back(std::move(job));
    dispatch();
}

// Closed workers can stay in the list until the next sweep, so they are left out of the count.
int MushafInkWorkers::liveWorkers() const {
    return int(std::count_if(m_workers.begin(), m_workers.end(), [](const auto& w) { return !w->closed; }));
}

// A worker is busy from the moment it is given a job, even if its thread has not begun the build.
int MushafInkWorkers::busyWorkers() const {
    return int(std::count_if(m_workers.begin(), m_workers.end(), [](const auto& w) { return bool(w->current); }));
}

// Timers and answers carry an id instead of a pointer, because the worker may be gone when they
// arrive; the result is then null.
MushafInkWorkers::Worker* MushafInkWorkers::workerById(int id) {
    for (auto& w : m_workers)
        if (w->id == id) return w.get();
    return nullptr;
}

// With a pool size of 2 and three new jobs, two workers are started and the third job stays queued
// until an answer calls this again.
void MushafInkWorkers::dispatch() {
    // A worker that fails to start closes inside this loop and asks for a
    // dispatch of its own; the loop already covers it.
    if (m_dispatching) return;
    m_dispatching = true;
    while (!m_main.empty() || !m_later.empty()) {
        Worker* free = nullptr;
        for (auto& w : m_workers)
            if (!w->current && !w->closed) {
                free = w.get();
                break;
            }
        if (!free) {
            // Closed workers are swept out first, or they would take up places in the pool size.
            std::erase_if(m_workers, [](const auto& w) { return w->closed; });
            if (int(m_workers.size()) >= m_poolSize) break;
            free = startWorker();
            // Each failed start uses up one job, so the loop ends even if no thread can be
            // started.
            if (!free) continue;  // it failed the job it was started for
        }
        std::deque<Job>& queue = m_main.empty() ? m_later : m_main;
        Job job = std::move(queue.front());
        queue.pop_front();
        run(*free, std::move(job));
    }
    m_dispatching = false;
}

// Needs at least one queued job, because a failed start takes the front one and fails it. Returns
// null in that case.
MushafInkWorkers::Worker* MushafInkWorkers::startWorker() {
    auto worker = std::make_unique<Worker>();
    worker->id = ++m_nextId;
    worker->thread = new QThread;
    worker->thread->setObjectName(QString::fromLatin1(kWorkerName));
    worker->port = new QObject;
    // The port has no parent, which `moveToThread` requires. Calls posted to it then run on the
    // worker's thread.
    worker->port->moveToThread(worker->thread);
    worker->idle = new QTimer(this);
    worker->idle->setSingleShot(true);
    worker->idle->setInterval(m_idle);
    const int id = worker->id;
    connect(worker->idle, &QTimer::timeout, this, [this, id] {
        if (Worker* w = workerById(id); w && !w->current && !w->closed) {
            close(*w);
            std::erase_if(m_workers, [](const auto& x) { return x->closed; });
            dispatch();
        }
    });
    ++m_workersStarted;
    worker->thread->start();
    if (!worker->thread->isRunning()) {
        // The job it would have taken waits for the next worker.
        Worker& failed = *worker;
        // Moving the pointer leaves the worker itself in place, so `failed` still refers to it.
        m_workers.push_back(std::move(worker));
        close(failed);
        // Picks the queue as `dispatch` does, so the job failed here is the one this worker would
        // have run; those behind it stay queued.
        std::deque<Job>& queue = m_main.empty() ? m_later : m_main;
        Job job = std::move(queue.front());
        queue.pop_front();
        fail(*job.completer, QStringLiteral("ink map: the ink worker could not be started"));
        return nullptr;
    }
    m_workers.push_back(std::move(worker));
    // The list holds owning pointers, so this address stays good when the list grows.
    return m_workers.back().get();
}

// The job with its promise stays with the pool; only a copy of the request and the step travels to
// the thread.
void MushafInkWorkers::run(Worker& worker, Job job) {
    worker.idle->stop();
    MushafInkRequest request = job.request;
    worker.current = std::move(job);
    QPointer<MushafInkWorkers> pool(this);
    const int id = worker.id;
    QMetaObject::invokeMethod(
        worker.port,
        [pool, id, step = m_step, request = std::move(request)] {
            MushafInkResult result;
            QString error;
            bool failed = false;
            try {
                // Exceptions are caught here because they must not escape into the thread's event
                // loop. They go back as text and become a StateError on the pool's side.
                result = step(request);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                failed = true;
            } catch (...) {
                error = QStringLiteral("unknown error");
                failed = true;
            }
            QMetaObject::invokeMethod(
                pool.data(),
                [pool, id, result = std::move(result), error, failed]() mutable {
                    if (pool) pool->answered(id, std::move(result), error, failed);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void MushafInkWorkers::answered(int workerId, MushafInkResult result, QString error, bool failed) {
    Worker* worker = workerById(workerId);
    if (!worker || !worker->current) return;
    Job job = std::move(*worker->current);
    // The worker is freed before the promise is settled, so code that reacts to the result by
    // asking for another build finds it available.
    worker->current.reset();
    if (failed) {
        fail(*job.completer, QStringLiteral("ink map: ") + error);
    } else {
        job.completer->addResult(std::move(result));
        job.completer->finish();
    }
    // Waiting jobs come first; the idle timer starts only if the worker got none of them.
    dispatch();
    if (!worker->current && !worker->closed) worker->idle->start();
}

// May be called twice; the second call does nothing.
void MushafInkWorkers::close(Worker& worker) {
    if (worker.closed) return;
    worker.closed = true;
    // Closing may run inside the timer's own signal.
    worker.idle->stop();
    worker.idle->deleteLater();
    worker.idle = nullptr;
    // Only an idle worker is closed while the pool runs, so its thread
    // leaves its event loop at once.
    worker.thread->quit();
    // The thread must have ended before its port is deleted, since the port belongs to that
    // thread.
    worker.thread->wait();
    delete worker.port;
    worker.port = nullptr;
    delete worker.thread;
    worker.thread = nullptr;
}
