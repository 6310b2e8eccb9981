/*
 * Serves compiled page bytes by asset path from a cache and compiles missing ones on a single
 * background thread. A request looks in the cache, then among the compiles under way, and after
 * that reads the asset and queues it. The worker's answer comes back to the owning thread, goes
 * into the cache and finishes the promise shared by the callers. Queue and cache belong to the
 * owning thread, so its event loop must run for answers to arrive.
 */
#include "features/quran_base/services/page_drawing/mushaf_svg.h"

#include "core/startup/error_hooks.h"
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "platform/assets/asset_bundle.h"
#include "core/constants/mushaf_assets.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QThread>

#include <algorithm>
#include <exception>

namespace {

// Outranks a real page distance: with focus 50, page 48 ranks 2 and page 53 ranks 3, while an
// unnumbered request ranks 1048576 and sorts behind both.
constexpr int kNoPageRank = 1048576;

// Started at once, so the future taken from it counts as running until succeed() or fail() ends
// it. QPromise cannot be copied; the shared pointer lets the queue, the waiting table and the
// callbacks hold the same one.
std::shared_ptr<QPromise<QByteArray>> newCompleter() {
    auto p = std::make_shared<QPromise<QByteArray>>();
    p->start();
    return p;
}

// The exception is stored before finish(), which is what makes a watcher's finished signal fire.
void fail(QPromise<QByteArray>& promise, std::exception_ptr error) {
    promise.setException(error);
    promise.finish();
}

void succeed(QPromise<QByteArray>& promise, const QByteArray& bytes) {
    promise.addResult(bytes);
    promise.finish();
}

// Calls `fn` with the finished future on `context`'s thread; nothing when the
// context is gone by then.
template <typename Fn>
void whenDone(const QFuture<QByteArray>& future, QObject* context, Fn fn) {
    auto* watcher = new QFutureWatcher<QByteArray>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, fn = std::move(fn)]() mutable {
        watcher->deleteLater();
        fn(watcher->future());
    });
    // Set after the connection is made, so a future that has already finished still reaches `fn`.
    // The signal comes through the event loop, so `fn` does not run inside this call.
    watcher->setFuture(future);
}

bool isOpening(std::optional<int> page) { return page && (*page == 1 || *page == 2); }

QString threeDigits(int page) { return QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')); }

}  // namespace

MushafCompileDropped::MushafCompileDropped(std::optional<int> page)
    : AppError(QStringLiteral("mushaf page ") + (page ? QString::number(*page) : QStringLiteral("null")) +
               QStringLiteral(" dropped from the compile queue")),
      m_page(page) {}

// "pages/012.svg.gz" is cut to "012.svg.gz", then "012", and gives 12. Without a slash
// lastIndexOf() returns -1 and the cut starts at 0, so a bare file name works too.
std::optional<int> mushafPageNumberOf(const QString& path) {
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = last.indexOf(QLatin1Char('.'));
    const QString digits = dot < 0 ? last : last.left(dot);
    bool ok = false;
    const int page = digits.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return page;
}

int compileQueueRank(std::optional<int> page, int focus) {
    if (!page) return kNoPageRank;
    return std::abs(*page - focus);
}

// ---- the worker front ----------------------------------------------------

MushafSvgWorker::MushafSvgWorker(CompileStep step) : m_step(step ? std::move(step) : CompileStep(&compileStep)) {}

// The thread is joined first, so no step is running when the promises are failed. The request in
// flight and those still queued both end with a StateError.
MushafSvgWorker::~MushafSvgWorker() {
    stopThread();
    const auto gone = std::make_exception_ptr(StateError(QStringLiteral("mushaf worker exited")));
    for (auto& [id, completer] : m_waiting) fail(*completer, gone);
    for (Queued& q : m_queue) fail(*q.completer, gone);
}

// Uses nothing but its argument, so the worker thread can run it without touching the front's
// state.
QByteArray MushafSvgWorker::compileStep(const MushafCompileRequest& request) {
    return request.prebuilt ? inflatePageBytes(request.bytes) : compileMushafPage(request.bytes);
}

// The new request is ranked with the rest before the limit applies, so it can itself be the one
// dropped. With focus 50 and eight pages from 46 to 54 waiting, a request for page 90 ranks 40 and
// fails at once. The request in flight has left the queue and does not count towards the limit.
QFuture<QByteArray> MushafSvgWorker::compile(MushafCompileRequest request, std::optional<int> page) {
    Queued entry{std::move(request), page, newCompleter()};
    QFuture<QByteArray> future = entry.completer->future();
    m_queue.push_back(std::move(entry));
    sortQueue();
    while (int(m_queue.size()) > kQueueLimit) {
        // Without a focus the oldest request goes; with one, the farthest page
        // (the later arrival among equals, which the stable sort put last).
        auto victim = m_focusPage ? std::prev(m_queue.end()) : m_queue.begin();
        Queued dropped = std::move(*victim);
        m_queue.erase(victim);
        fail(*dropped.completer, std::make_exception_ptr(MushafCompileDropped(dropped.page)));
    }
    pump();
    return future;
}

// Reorders the waiting requests; the one in flight runs on. An unset focus compares unequal to a
// page number, so the first call takes effect.
void MushafSvgWorker::focusOn(int page) {
    if (m_focusPage == page) return;
    m_focusPage = page;
    sortQueue();
}

std::vector<std::optional<int>> MushafSvgWorker::queuedPages() const {
    std::vector<std::optional<int>> out;
    for (const Queued& q : m_queue) out.push_back(q.page);
    return out;
}

// Until a focus is set the queue stays in arrival order, which compile() relies on when it drops
// the front entry as the oldest.
void MushafSvgWorker::sortQueue() {
    if (!m_focusPage || m_queue.size() < 2) return;
    const int focus = *m_focusPage;
    std::stable_sort(m_queue.begin(), m_queue.end(), [focus](const Queued& a, const Queued& b) {
        return compileQueueRank(a.page, focus) < compileQueueRank(b.page, focus);
    });
}

// The port is a bare object whose thread affinity makes invokeMethod() run its functor on the
// worker thread. While it lives the worker is reused; the QPointer turns null once the ending
// thread deletes it, and the next call starts a new one.
void MushafSvgWorker::ensureStarted() {
    if (m_port) return;
    ++m_generation;
    ++m_workersStarted;
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("mushaf-svg"));
    auto* port = new QObject;
    port->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, port, &QObject::deleteLater);
    // The thread object belongs to the thread that created it, so its deletion waits for that
    // event loop. stopThread() can therefore still call wait() on its raw pointer after quit().
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    const quint64 generation = m_generation;
    // The port is deleted with its thread, so the generation alone tells
    // whether this is still the running worker.
    QObject::connect(
        thread, &QThread::finished, this,
        [this, generation] {
            // stopThread() or a newer start has moved the count on, so this late signal must not
            // clear the current state.
            if (generation != m_generation) return;
            m_thread = nullptr;
            ++m_generation;
            collapse(QStringLiteral("mushaf worker exited"));
        },
        Qt::QueuedConnection);
    m_thread = thread;
    m_port = port;
    thread->start();
}

// Does nothing while a request is out; answered() and collapse() call it again to keep the queue
// moving. Raising m_inFlight ends the loop after one entry, which leaves the others open to
// reordering.
void MushafSvgWorker::pump() {
    if (m_inFlight > 0 || m_queue.empty()) return;
    ensureStarted();
    while (m_inFlight == 0 && !m_queue.empty()) {
        Queued next = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        ++m_inFlight;
        // Ids only grow, so a late answer cannot be matched to a newer request.
        const qint64 id = m_nextId++;
        // The entry's own completer answers when the worker does.
        m_waiting[id] = next.completer;
        const quint64 generation = m_generation;
        QPointer<MushafSvgWorker> front(this);
        QMetaObject::invokeMethod(
            m_port.data(),
            [front, generation, id, step = m_step, request = std::move(next.request)] {
                std::optional<QByteArray> result;
                QString error;
                // Qt does not support exceptions leaving an event handler, so the text travels
                // back in place of the exception.
                try {
                    result = step(request);
                } catch (const std::exception& e) {
                    error = QString::fromUtf8(e.what());
                } catch (...) {
                    error = QStringLiteral("unknown");
                }
                // No answer is posted after an interruption; collapse() or the destructor fails
                // the waiting promise instead.
                if (QThread::currentThread()->isInterruptionRequested()) return;
                if (!front) return;
                QMetaObject::invokeMethod(
                    front.data(),
                    [front, generation, id, result = std::move(result), error] {
                        if (front) front->answered(generation, id, result, error);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
}

// An unknown id returns before m_inFlight is touched, so a late answer cannot free the slot of a
// newer request. For a known id the slot is freed first and the next request sent last.
void MushafSvgWorker::answered(quint64 generation, qint64 id, std::optional<QByteArray> result, QString error) {
    Q_UNUSED(generation);
    const auto it = m_waiting.find(id);
    if (it == m_waiting.end()) return;  // failed already by a collapse
    const auto completer = it->second;
    m_waiting.erase(it);
    m_inFlight = std::max(0, m_inFlight - 1);
    if (result) {
        succeed(*completer, *result);
    } else {
        fail(*completer, std::make_exception_ptr(StateError(QStringLiteral("mushaf page compile failed: ") +
                                                            (error.isEmpty() ? QStringLiteral("unknown") : error))));
    }
    pump();
}

// Clearing the port and the in-flight count is what lets pump() start a fresh thread. Requests
// already handed to the lost worker fail with the message, while those still queued are kept and
// go to the new one.
void MushafSvgWorker::collapse(const QString& message) {
    m_port.clear();
    m_inFlight = 0;
    const auto error = std::make_exception_ptr(StateError(message));
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& [id, completer] : waiting) fail(*completer, error);
    if (!m_queue.empty()) pump();
}

// quit() does not cut short a step in progress. Once the thread ends, its finished handler calls
// collapse(); the generation is left alone here so that the handler still accepts the signal.
void MushafSvgWorker::interruptWorker() {
    if (!m_thread) return;
    m_thread->requestInterruption();
    m_thread->quit();
}

// Raises the generation so that the finished handler ignores this planned end and starts no new
// worker. wait() blocks the caller until a running step has returned.
void MushafSvgWorker::stopThread() {
    if (!m_thread) return;
    QThread* thread = m_thread;
    m_thread = nullptr;
    m_port.clear();
    ++m_generation;
    thread->requestInterruption();
    thread->quit();
    thread->wait();
}

// ---- the compile service -------------------------------------------------

namespace {

// The flag has no effect here; a reader passed to the constructor gets true for prebuilt pictures
// and false for SVG pages.
QByteArray readBundleAsset(const QString& asset, bool /*evict*/) { return AssetBundle::root().load(asset); }

}  // namespace

MushafSvg::MushafSvg(AssetReader reader, MushafSvgWorker::CompileStep step)
    : m_reader(reader ? std::move(reader) : AssetReader(&readBundleAsset)), m_worker(std::move(step)) {}

// Page 2 gives a name ending in "/002.vec.gz".
QString MushafSvg::prebuiltAsset(int page) {
    return QLatin1String(mushaf_assets::kVectorPagesFolder) + QLatin1Char('/') + threeDigits(page) +
           QStringLiteral(".vec.gz");
}

QString MushafSvg::pageAsset(int page) { return MushafPageSource::assetPath(page); }

void MushafSvg::focusOn(int page) { m_worker.focusOn(page); }

QStringList MushafSvg::compiledAssets() const {
    QStringList out;
    for (const Entry& e : m_compiled) out << e.asset;
    return out;
}

QFuture<QByteArray> MushafSvg::compiledPage(const QString& asset) {
    if (const auto it = m_index.find(asset); it != m_index.end()) {
        // Relinks the node at the recently used end; splice() keeps the iterator held in m_index
        // valid.
        m_compiled.splice(m_compiled.end(), m_compiled, it.value());
        return QtFuture::makeReadyFuture(it.value()->bytes);
    }
    if (const auto it = m_pending.find(asset); it != m_pending.end()) return it.value();
    auto promise = newCompleter();
    QFuture<QByteArray> future = promise->future();
    // Inserted before the compile starts, because compileAndCache() can fail at once when the
    // reader throws and then removes the entry. Inserted afterwards, the failed future would stay
    // and be handed to later callers.
    m_pending.insert(asset, future);
    compileAndCache(asset, promise);
    return future;
}

// Pages 1 and 2 try the precompiled picture first, other assets go straight to the SVG. The
// pending entry is removed before the promise finishes, so a request made after a failure starts
// anew.
void MushafSvg::compileAndCache(QString asset, std::shared_ptr<QPromise<QByteArray>> promise) {
    const std::optional<int> page = mushafPageNumberOf(asset);
    auto finishWith = [this, asset, promise](const QFuture<QByteArray>& done) {
        m_pending.remove(asset);
        try {
            // result() rethrows the compile's exception, so the one handler below passes on its
            // failure.
            succeed(*promise, store(asset, done.result()));
        } catch (...) {
            fail(*promise, std::current_exception());
        }
    };
    auto fromSvg = [this, asset, page, promise, finishWith] {
        QFuture<QByteArray> compiled;
        try {
            compiled = m_worker.compile({m_reader(asset, false), asset, false}, page);
        } catch (...) {
            m_pending.remove(asset);
            fail(*promise, std::current_exception());
            return;
        }
        // The worker serves as context because this class is no QObject. Being a member, it takes
        // outstanding callbacks that captured `this` down with it.
        whenDone(compiled, &m_worker, finishWith);
    };
    if (!isOpening(page)) {
        fromSvg();
        return;
    }
    const QString prebuilt = prebuiltAsset(*page);
    auto fallBack = [asset, prebuilt, fromSvg](std::exception_ptr error) {
        QString text = QStringLiteral("unknown");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {}
        ErrorHooks::reportFrameworkError({text, QString(),
                                          QStringLiteral("reading the precompiled page ") + prebuilt +
                                              QStringLiteral("; compiling ") + asset + QStringLiteral(" instead"),
                                          false});
        fromSvg();
    };
    QFuture<QByteArray> fromPrebuilt;
    try {
        fromPrebuilt = m_worker.compile({m_reader(prebuilt, true), prebuilt, true}, page);
    } catch (...) {
        fallBack(std::current_exception());
        return;
    }
    whenDone(fromPrebuilt, &m_worker, [this, asset, promise, finishWith, fallBack](const QFuture<QByteArray>& done) {
        try {
            done.result();
        } catch (const MushafCompileDropped&) {
            // A drop comes from a full queue and says nothing about the asset, so it ends the
            // request. Other failures fall back to compiling the SVG.
            m_pending.remove(asset);
            fail(*promise, std::current_exception());
            return;
        } catch (...) {
            fallBack(std::current_exception());
            return;
        }
        finishWith(done);
    });
}

void MushafSvg::release() {
    for (auto it = m_compiled.begin(); it != m_compiled.end();) {
        if (isOpening(mushafPageNumberOf(it->asset))) {
            ++it;
            continue;
        }
        // Size and index entry are dealt with first, since both read the node that erase()
        // destroys.
        m_compiledBytes -= it->bytes.size();
        m_index.remove(it->asset);
        it = m_compiled.erase(it);
    }
}

// Evicts from the least recently used end, passing over the opening pages. With pages of 5, 5 and
// 4 MiB the total of 14 exceeds 12, so the oldest goes and 9 remain. A lone page stays even above
// the budget, and so do the opening pages when nothing else is left. The new page can itself be
// evicted, which is why `bytes` is returned and not the stored entry.
QByteArray MushafSvg::store(const QString& asset, const QByteArray& bytes) {
    if (const auto it = m_index.find(asset); it != m_index.end()) return it.value()->bytes;
    m_compiled.push_back({asset, bytes});
    m_index.insert(asset, std::prev(m_compiled.end()));
    m_compiledBytes += bytes.size();
    while (m_compiledBytes > kCompiledBudget && m_compiled.size() > 1) {
        auto victim = std::find_if(m_compiled.begin(), m_compiled.end(),
                                   [](const Entry& e) { return !isOpening(mushafPageNumberOf(e.asset)); });
        if (victim == m_compiled.end()) break;
        m_compiledBytes -= victim->bytes.size();
        m_index.remove(victim->asset);
        m_compiled.erase(victim);
    }
    return bytes;
}
