/*
 * Moves support messages between the local store and the service. send() puts a message in the
 * stored outbox and starts flush(), which lets one pass run at a time; a pass goes through
 * flushOnce() and sendOne(), where the thread is opened if needed, files are uploaded and the
 * message is posted. refresh() merges replies the other way and, while the chat is shown, goes on
 * to markRead(). The sending and refreshing coroutines can resume after the controller is
 * destroyed, so they hold a QPointer and test it before touching members again. start() has to
 * load the store before either direction can find the thread.
 */
#include "features/support/support_controller.h"

#include "core/startup/detached_task.h"
#include "data/support/support_store.h"
#include "features/support/support_api.h"
#include "features/support/support_identity.h"
#include "features/support/support_push.h"
#include "platform/base/clock.h"
#include "platform/base/teardown.h"
#include "platform/http/network_connectivity.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

namespace {

// Decides between retrying later and failing the message for good. Status 0, 429 and 5xx are
// retried, except a 507 that says the thread's storage is full; a 404 or 422, for example, is
// final.
bool isTransient(const SupportApiException& e) {
    const int c = e.status();
    if (c == 507 && e.message() == QLatin1String("thread storage is full")) return false;
    return c == 0 || c == 429 || c >= 500;
}

}  // namespace

SupportController::SupportController(std::shared_ptr<SupportApi> api, std::shared_ptr<SupportStore> store,
                                     SupportPush& push, std::shared_ptr<NetworkConnectivity> connectivity,
                                     MetadataProvider metadata, std::function<void()> beforeOpen, Options options)
    : m_api(std::move(api)), m_store(std::move(store)), m_push(push), m_connectivity(std::move(connectivity)),
      m_metadata(std::move(metadata)), m_beforeOpen(std::move(beforeOpen)), m_options(options) {
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        m_retrySeconds = 0;
        startDetached(flush());
    });
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { startDetached(refresh()); });
}

SupportController::~SupportController() { dispose(); }

// Can be called early and again from the destructor; the second call returns at once. Coroutines
// already waiting are not cancelled here: notify() and scheduleRetry() test m_disposed, so they
// neither signal nor arm the retry timer afterwards.
void SupportController::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_retryTimer.stop();
    m_refreshTimer.stop();
    for (const auto& c : m_subscriptions) disconnect(c);
    m_subscriptions.clear();
}

void SupportController::notify() {
    if (!m_disposed) emit changed();
}

void SupportController::startFlushAndRefresh() {
    startDetached(flush());
    startDetached(refresh());
}

QCoro::Task<void> SupportController::start() {
    // A second run would connect the signals twice and load the store over newer state.
    if (m_started) co_return;
    m_started = true;
    // An identity source already set on the shared API object is kept. The lambda captures the
    // folder and the push bridge, not the controller, so it does not depend on this object's
    // lifetime.
    if (!m_api->hasInstallId()) {
        const QString folder = m_store->directory();
        SupportPush* push = &m_push;
        m_api->setInstallId([folder, push]() { return supportInstallId(folder, push); });
    }
    // Loaded before the subscriptions and the first flush, which read the thread, the token and
    // the outbox from the store.
    m_store->load();
    if (qGuiApp)
        m_subscriptions.append(
            connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) startFlushAndRefresh();
            }));
    // The connectivity watcher is optional; without it a pass still starts on activation, on the
    // retry timer and on direct calls.
    if (m_connectivity)
        m_subscriptions.append(
            connect(m_connectivity.get(), &NetworkConnectivity::changed, this, [this](bool hasConnection) {
                if (hasConnection) startFlushAndRefresh();
            }));
    m_subscriptions.append(
        connect(&m_push, &SupportPush::tokens, this, [this](const SupportPushToken& t) { usePushToken(t); }));
    m_subscriptions.append(connect(&m_push, &SupportPush::received, this, [this](const QString& threadId) {
        if (m_store->threadId && *m_store->threadId == threadId) startDetached(refresh());
    }));
    startDetached(loadPushToken());
    notify();
    startFlushAndRefresh();
}

// Asks for messages after m_store->seq and merges them. Until the first message has opened a
// thread there is nothing to fetch, so it returns without an error.
QCoro::Task<void> SupportController::refresh() {
    if (!m_store->threadId || !m_store->token) co_return;
    QPointer<SupportController> self(this);
    try {
        const SupportApi::Fetched result = co_await m_api->fetch(*m_store->threadId, *m_store->token, m_store->seq);
        if (!self) co_return;
        // Remembered before the merge to tell whether anything worth saving changed; a quiet poll
        // then costs no write at this point.
        const qint64 seqBefore = m_store->seq;
        const bool blockedBefore = m_store->blocked;
        m_store->merge(result.messages);
        m_store->status = result.status;
        m_store->blocked = result.blocked;
        if (m_store->seq != seqBefore || !result.messages.isEmpty() || m_store->blocked != blockedBefore)
            co_await m_store->save();
        if (!self) co_return;
        m_error.reset();
        notify();
        // Comes after the merge and the signal, and looks at m_watching only now, so a chat closed
        // during the fetch does not mark the new replies as read.
        if (m_watching) co_await markRead();
    } catch (const SupportApiException& e) {
        if (!self) co_return;
        m_error = e.status() != 0 ? e.message() : QStringLiteral("offline");
        notify();
    }
}

// Stopping the timer first lets a repeated call simply restart the interval. Showing the chat also
// refreshes at once instead of waiting out the first interval, 20 seconds by default.
void SupportController::watch(bool showing) {
    m_watching = showing;
    m_refreshTimer.stop();
    m_push.setShowing(showing);
    if (!showing) return;
    m_refreshTimer.start(m_options.refreshEvery);
    startDetached(refresh());
}

// Keeps two marks: readSeq in the store, and m_lastReadSent for what the server has confirmed. It
// returns early only when both have reached the current number. With readSeq 7 and m_lastReadSent
// 0, as after a restart, it skips the save but still tells the server.
QCoro::Task<void> SupportController::markRead() {
    if (!m_store->threadId || !m_store->token) co_return;
    const qint64 s = m_store->seq;
    if (m_store->readSeq >= s && m_lastReadSent >= s) co_return;
    QPointer<SupportController> self(this);
    if (m_store->readSeq < s) {
        m_store->readSeq = s;
        co_await m_store->save();
        if (!self) co_return;
        notify();
    }
    // What was shown, not what a refresh may have merged during the save: a
    // reply that came after the chat was left stays unread on the server.
    const qint64 sent = s;
    try {
        co_await m_api->markRead(*m_store->threadId, *m_store->token, sent);
        // Overlapping calls can finish out of order, so the confirmed mark only rises.
        if (self && m_lastReadSent < sent) m_lastReadSent = sent;
    } catch (const SupportApiException&) {
        // The next refresh while the chat is shown tries again.
    }
}

QString SupportController::newClientId() const {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    // The operating system's generator; 20 places of 36 characters make a clash between ids
    // practically impossible.
    QRandomGenerator* secure = QRandomGenerator::system();
    for (int i = 0; i < 20; ++i) id.append(alphabet.at(secure->bounded(alphabet.size())));
    return id;
}

// Queues first and sends after: the message is saved in the outbox before flush() starts, so a
// failed request or a closed program leaves it waiting. Text that is only spaces is dropped unless
// files come with it.
QCoro::Task<void> SupportController::send(QString text, QList<SupportDraftFile> files) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && files.isEmpty()) co_return;
    const QString clientId = newClientId();
    QList<OutboxFile> outboxFiles;
    for (const SupportDraftFile& f : files) {
        OutboxFile o;
        // The files are kept under the client id, by which forgetFiles() clears them later. The
        // size below is read from the kept path, not from the picked file.
        o.path = m_store->keep(f.file, clientId, f.name);
        o.name = f.name;
        o.type = f.mime;
        o.kind = f.kind;
        o.size = QFileInfo(o.path).size();
        outboxFiles.append(o);
    }
    OutboxMessage message;
    message.clientId = clientId;
    message.text = trimmed;
    message.files = outboxFiles;
    message.createdAt = Clock::get().now();
    m_store->pending.append(message);
    QPointer<SupportController> self(this);
    co_await m_store->save();
    if (!self) co_return;
    notify();
    startDetached(flush());
    // The permission question comes with the first message queued in this controller's life and is
    // not repeated.
    if (!m_askedToNotify) {
        m_askedToNotify = true;
        startDetached(askToNotify());
    }
}

QCoro::Task<void> SupportController::askToNotify() {
    co_await m_push.requestPermission();
    co_await loadPushToken();
}

// Runs one pass at a time. A call during a pass sets m_again, which makes runPasses() go round
// once more and so pick up a message queued after the snapshot; it then waits for the end and
// throws the same error as the running call.
QCoro::Task<void> SupportController::flush() {
    QPointer<SupportController> self(this);
    if (m_passRunning) {
        m_again = true;
        // A wait that also ends as the controller goes or the program ends:
        // a plain wait on our own signal would stay suspended past both.
        const bool ended = co_await untilSignal(this, &SupportController::passEnded);
        if (ended && self && m_passError) std::rethrow_exception(m_passError);
        co_return;
    }
    m_passRunning = true;
    m_passError = nullptr;
    try {
        // flushOnce() handles a send's SupportApiException itself, so other kinds of failure
        // arrive here. The member passes them on to callers waiting for passEnded.
        co_await runPasses();
    } catch (...) {
        if (self) m_passError = std::current_exception();
    }
    if (!self) co_return;
    // The flag is cleared and the error copied before the signal, because whatever the signal sets
    // going may start a new pass, which resets m_passError. After it only the local copy is used.
    m_passRunning = false;
    const std::exception_ptr error = m_passError;
    emit passEnded();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<void> SupportController::runPasses() {
    // This pass takes over from a waiting retry, so the timer must not ask for another one.
    m_retryTimer.stop();
    m_retrySeconds = 0;
    QPointer<SupportController> self(this);
    do {
        // Cleared before the pass, not after it, so a request that arrives while flushOnce() is
        // waiting is still seen by the loop test.
        m_again = false;
        co_await flushOnce();
        if (!self) co_return;
    } while (m_again);
}

bool SupportController::isQueued(const QString& clientId) const {
    return std::any_of(m_store->pending.cbegin(), m_store->pending.cend(),
                       [&](const OutboxMessage& m) { return m.clientId == clientId; });
}

// Applies the change to the stored message as it is now, not to a caller's older copy, so fields
// changed during a wait survive. Returns false and leaves the outbox alone if the id is no longer
// queued.
bool SupportController::replace(const QString& clientId,
                                const std::function<OutboxMessage(const OutboxMessage&)>& change) {
    QList<OutboxMessage> next = m_store->pending;
    bool found = false;
    for (OutboxMessage& m : next)
        if (m.clientId == clientId) {
            m = change(m);
            found = true;
        }
    if (found) m_store->pending = next;
    return found;
}

QCoro::Task<void> SupportController::flushOnce() {
    // A copy, because send(), discard() and sendOne() can change the outbox during any wait.
    // Messages go in queue order and a transient failure ends the pass, so later messages do not
    // overtake one that waits for its retry.
    const QList<OutboxMessage> snapshot = m_store->pending;
    QPointer<SupportController> self(this);
    for (const OutboxMessage& message : snapshot) {
        if (message.state == OutboxState::failed) continue;
        // Discarded since the pass began: nothing of it may go out.
        if (!isQueued(message.clientId)) continue;
        m_sending = message.clientId;
        // Carried out of the handler because C++ does not allow co_await inside a catch block, and
        // the handling below has to save.
        std::optional<SupportApiException> refused;
        try {
            co_await sendOne(message);
        } catch (const SupportApiException& e) {
            refused = e;
        } catch (...) {
            if (self) m_sending.clear();
            throw;
        }
        if (!self) co_return;
        m_sending.clear();
        if (!refused) {
            m_error.reset();
            continue;
        }
        const QString m = refused->message();
        // Being blocked concerns the whole conversation, so the pass ends here and later messages
        // stay waiting with no attempt counted.
        if (refused->status() == 403 && m == QLatin1String("blocked")) {
            m_store->blocked = true;
            replace(message.clientId,
                    [&](const OutboxMessage& o) { return o.copyWith({.error = m, .state = OutboxState::failed}); });
            co_await m_store->save();
            if (self) notify();
            co_return;
        }
        if (isTransient(*refused)) {
            m_error = refused->status() != 0 || m == QLatin1String("stalled") ? m : QStringLiteral("offline");
            // A fallback for a message discarded during the send. Otherwise the count comes from
            // the stored message, which retry() may have set back to 0 since the snapshot.
            int attempts = message.attempts + 1;
            replace(message.clientId, [&](const OutboxMessage& o) {
                attempts = o.attempts + 1;
                return o.copyWith({.attempts = attempts});
            });
            co_await m_store->save();
            if (!self) co_return;
            notify();
            scheduleRetry(attempts);
            co_return;
        }
        // Another refusal is final for this message alone: later passes skip it until retry(), and
        // the loop goes on to the next one.
        replace(message.clientId,
                [&](const OutboxMessage& o) { return o.copyWith({.error = m, .state = OutboxState::failed}); });
        co_await m_store->save();
        if (!self) co_return;
        notify();
    }
}

// Multiplies 5 by 3 for each attempt after the first: attempt 3 gives 5 × 3 × 3 = 45, and attempt
// 6 gives 1215, cut to 600. The exponent is held within 0 to 6, so a large count cannot overflow
// and 0 counts like the first attempt.
qint64 SupportController::retryDelaySeconds(int attempts) {
    const int exponent = std::clamp(attempts - 1, 0, 6);
    qint64 delay = 5;
    for (int i = 0; i < exponent; ++i) delay *= 3;
    return std::min<qint64>(delay, 600);
}

// Gives the full delay the timer was set to, not the time left.
std::optional<qint64> SupportController::scheduledRetrySeconds() const {
    if (!m_retryTimer.isActive()) return std::nullopt;
    return m_retrySeconds;
}

void SupportController::scheduleRetry(int attempts) {
    m_retryTimer.stop();
    if (m_disposed) return;
    m_retrySeconds = retryDelaySeconds(attempts);
    // retrySecond scales the wait: 2 ms with a delay of 15 gives 30 ms.
    m_retryTimer.start(m_options.retrySecond * m_retrySeconds);
}

// Ignored once the message has left the outbox: an upload still running after discard() would
// otherwise bring back the entry it removed.
void SupportController::setProgress(const QString& clientId, double value) {
    if (!isQueued(clientId)) return;
    m_progress.insert(clientId, value);
    notify();
}

std::optional<double> SupportController::progress(const QString& clientId) const {
    const auto it = m_progress.constFind(clientId);
    if (it == m_progress.constEnd()) return std::nullopt;
    return *it;
}

// The description is optional: a missing or failing provider yields empty fields instead of
// stopping the message.
QCoro::Task<OrderedJsonFields> SupportController::safeMetadata() {
    if (!m_metadata) co_return OrderedJsonFields{};
    try {
        // A local copy keeps the callable and its captures alive while its coroutine is suspended,
        // even if the controller goes with m_metadata.
        MetadataProvider provider = m_metadata;
        co_return co_await provider();
    } catch (...) {
        co_return OrderedJsonFields{};
    }
}

// Records one file's upload state, so the next attempt can resume from it. If the message was
// discarded meanwhile, replace() finds nothing and only the save happens.
QCoro::Task<void> SupportController::storeFile(QString clientId, int index, OutboxFile file) {
    replace(clientId, [&](const OutboxMessage& o) {
        QList<OutboxFile> files = o.files;
        if (index < files.size()) files[index] = file;
        return o.copyWith({.files = files});
    });
    co_await m_store->save();
}

// Takes one message from the outbox to the thread. The parameter is a copy that lives through the
// waits and is updated beside the stored message, so both agree on slot and upload ids.
// flushOnce() takes a return without an exception as success, also when the message was discarded
// on the way.
QCoro::Task<void> SupportController::sendOne(OutboxMessage message) {
    QPointer<SupportController> self(this);
    const QString clientId = message.clientId;
    const OrderedJsonFields meta = co_await safeMetadata();
    if (!self) co_return;

    if (!m_store->threadId || !m_store->token) {
        if (m_beforeOpen) m_beforeOpen();
        const SupportApi::Opened opened = co_await m_api->open(meta);
        if (!self) co_return;
        m_store->token = opened.token;
        m_store->threadId = opened.threadId;
        // The new thread has no push registration yet; with the old key left in place
        // sendPushNow() would take the token as already sent.
        m_store->pushed.reset();
        co_await m_store->save();
        if (!self) co_return;
        // The chat may have been opened before there was a thread, so the push side is told again.
        if (m_watching) m_push.setShowing(true);
        co_await sendPush();
        if (!self) co_return;
    }
    const QString threadId = *m_store->threadId;
    const QString token = *m_store->token;

    const int n = message.files.size();
    for (int i = 0; i < n; ++i) {
        OutboxFile file = message.files.at(i);
        if (file.uploadedId) continue;
        if (!isQueued(clientId)) co_return;
        // Both checks come before a slot is reserved, and their statuses, 410 and 413, are not
        // transient, so the message fails at once.
        if (!QFileInfo::exists(file.path)) throw SupportApiException(410, QStringLiteral("file missing"));
        if (file.size > supportMaxBytes(file.kind)) throw SupportApiException(413, QStringLiteral("file too large"));

        // Spreads one progress value over the files: the second of 2 files, half done, gives (1 +
        // 0.5) / 2 = 0.75. It tests self because an upload can call it after the controller has
        // gone.
        const std::function<void(double)> report = [this, self, clientId, i, n](double f) {
            if (self) setProgress(clientId, (i + std::clamp(f, 0.0, 1.0)) / n);
        };
        std::optional<qint64> chunk;
        qint64 received = 0;
        QUrl url;
        bool reserve = true;
        // A slot left by an interrupted attempt: the server says whether it is complete or where
        // to go on. If the answer has no address, or is 404 or 410, a new slot is reserved below.
        if (file.slotId) {
            try {
                const SupportApi::UploadState state = co_await m_api->uploadStatus(threadId, token, *file.slotId);
                if (!self) co_return;
                if (state.uploaded) {
                    file.uploadedId = file.slotId;
                    message.files[i] = file;
                    co_await storeFile(clientId, i, file);
                    if (!self) co_return;
                    report(1.0);
                    continue;
                }
                if (state.url) {
                    chunk = state.chunk;
                    received = state.received;
                    url = *state.url;
                    reserve = false;
                }
            } catch (const SupportApiException& e) {
                if (e.status() != 404 && e.status() != 410) throw;
            }
            if (!self) co_return;
        }
        if (reserve) {
            const SupportApi::Reserved slot =
                co_await m_api->reserveUpload(threadId, token, file.kind, file.name, file.size, file.type);
            if (!self) co_return;
            file.slotId = slot.id;
            // Saved before any byte goes up, so that an interrupted upload finds its slot again.
            message.files[i] = file;
            co_await storeFile(clientId, i, file);
            if (!self) co_return;
            chunk = slot.chunk;
            received = slot.received;
            url = slot.url;
        }
        report(file.size > 0 ? double(received) / double(file.size) : 0.0);
        // Without a usable piece size the file goes up in one request.
        if (!chunk || *chunk < 1) {
            co_await m_api->upload(url, file.path, file.type, report);
        } else {
            co_await uploadPieces(*file.slotId, url, clientId, file, *chunk, received, report);
        }
        if (!self) co_return;
        file.uploadedId = file.slotId;
        message.files[i] = file;
        co_await storeFile(clientId, i, file);
        if (!self) co_return;
    }

    // Discarded while its files went up: the message itself stays unsent.
    if (!isQueued(clientId)) co_return;
    QStringList attachments;
    for (const OutboxFile& f : message.files) attachments.append(f.uploadedId.value_or(QString()));
    const SupportMessage posted = co_await m_api->post(threadId, token, attachments, clientId, meta, message.text);
    if (!self) co_return;
    // The outbox entry and the posted message change places with no wait in between, so nobody
    // finds the message in both lists or in neither.
    m_progress.remove(clientId);
    m_store->pending.removeIf([&](const OutboxMessage& m) { return m.clientId == clientId; });
    m_store->merge({posted});
    if (m_store->readSeq < posted.seq) m_store->readSeq = posted.seq;
    m_store->forgetFiles(clientId);
    co_await m_store->save();
    if (!self) co_return;
    notify();
}

// Sends the file from the server's offset on, taking each next offset from the answer instead of
// adding up its own. With size 1000 and chunk 400 the pieces start at 0, 400 and 800, the last one
// 200 bytes long.
QCoro::Task<void> SupportController::uploadPieces(QString slotId, QUrl url, QString clientId, OutboxFile file,
                                                  qint64 chunk, qint64 received, std::function<void(double)> report) {
    Q_UNUSED(clientId);
    QPointer<SupportController> self(this);
    const QString threadId = *m_store->threadId;
    const QString token = *m_store->token;
    const qint64 size = file.size;
    std::function fraction = [size](qint64 at) { return size > 0 ? double(at) / double(size) : 1.0; };
    qint64 o = received;
    bool refreshed = false;
    while (true) {
        // Reached when the bytes are there but no piece was called complete, or when the file is
        // empty. If the server has fewer bytes, the loop goes on from its offset; if it has them
        // all but is not finished, or gives no address, the 500 makes flushOnce() retry later.
        if (o >= size) {
            const SupportApi::UploadState state = co_await m_api->uploadStatus(threadId, token, slotId);
            if (!self) co_return;
            if (state.uploaded) co_return;
            if (!state.url || state.received >= size)
                throw SupportApiException(500, QStringLiteral("upload not finished"));
            url = *state.url;
            o = state.received;
            continue;
        }
        std::optional<SupportApiException> expired;
        try {
            // Named before the await: GCC 12 mishandles temporaries of an
            // awaited call inside a try block.
            const qint64 start = o;
            SupportApi::Progress onPiece = [report, fraction, start](qint64 sent) { report(fraction(start + sent)); };
            auto sending = m_api->putPiece(url, file.path, std::min(chunk, size - o), o, onPiece, file.type);
            const SupportApi::Piece piece = co_await std::move(sending);
            if (!self) co_return;
            o = piece.received;
            report(fraction(o));
            if (piece.complete) co_return;
            // An accepted piece gives a later 403 its own try at a fresh address; only two in a
            // row are final.
            refreshed = false;
            continue;
        } catch (const SupportApiException& e) {
            if (e.status() != 403 || refreshed) {
                // The failed piece does not count, so progress goes back to the last confirmed
                // offset.
                if (self) report(fraction(o));
                throw;
            }
            expired = e;
        }
        if (!self) co_return;
        // A first 403 means the upload address has expired: the status call
        // gives a fresh one and where to go on from.
        const SupportApi::UploadState state = co_await m_api->uploadStatus(threadId, token, slotId);
        if (!self) co_return;
        refreshed = true;
        if (state.uploaded) co_return;
        // With no new address the first 403 is thrown after all, and flushOnce() treats it as
        // final.
        if (!state.url) throw *expired;
        url = *state.url;
        o = state.received;
    }
}

// Puts the message back to waiting with its count at 0, so the delays begin again at 5 seconds.
// The change leaves its files alone, so uploads already finished are not repeated.
QCoro::Task<void> SupportController::retry(QString clientId) {
    replace(clientId, [](const OutboxMessage& o) {
        return o.copyWith({.attempts = 0, .clearError = true, .state = OutboxState::waiting});
    });
    QPointer<SupportController> self(this);
    co_await m_store->save();
    if (!self) co_return;
    notify();
    startDetached(flush());
}

// Takes the message out before the save, so a sendOne() in progress sees it gone at its next
// isQueued() test and stops before posting. A post already on its way is not called back.
QCoro::Task<void> SupportController::discard(QString clientId) {
    m_store->pending.removeIf([&](const OutboxMessage& m) { return m.clientId == clientId; });
    m_progress.remove(clientId);
    m_store->forgetFiles(clientId);
    QPointer<SupportController> self(this);
    co_await m_store->save();
    if (!self) co_return;
    notify();
}

QCoro::Task<QUrl> SupportController::fileUrl(SupportAttachment attachment) {
    if (!m_store->threadId || !m_store->token) throw StateError(QStringLiteral("support: no conversation yet"));
    co_return co_await m_api->fileUrl(*m_store->threadId, *m_store->token, attachment.id, false);
}

QCoro::Task<QUrl> SupportController::posterUrl(SupportAttachment attachment) {
    if (!m_store->threadId || !m_store->token) throw StateError(QStringLiteral("support: no conversation yet"));
    co_return co_await m_api->fileUrl(*m_store->threadId, *m_store->token, attachment.id, true);
}

QList<SupportMessage> SupportController::messages() const { return m_store->messages; }

QList<OutboxMessage> SupportController::pending() const { return m_store->pending; }

int SupportController::unread() const {
    return static_cast<int>(std::count_if(m_store->messages.cbegin(), m_store->messages.cend(),
                                          [this](const auto& m) { return m.fromStaff && m.seq > m_store->readSeq; }));
}

bool SupportController::blocked() const { return m_store->blocked; }

std::optional<QString> SupportController::takeComposeDraft() {
    // Moving from an optional leaves it holding a moved-from value, so the reset is what makes a
    // second call return none.
    std::optional<QString> draft = std::move(m_composeDraft);
    m_composeDraft.reset();
    return draft;
}

// Push registration: inert on this desktop build, where the bridge never
// yields a token.
QCoro::Task<void> SupportController::loadPushToken() {
    const std::optional<SupportPushToken> token = co_await m_push.token();
    if (token) usePushToken(*token);
}

void SupportController::usePushToken(const SupportPushToken& token) {
    startDetached(registerPush(token.platform, token.sandbox, token.token));
}

// Remembers the registration even without a thread; sendOne() calls sendPush() again once one is
// open.
QCoro::Task<void> SupportController::registerPush(QString platform, bool sandbox, QString token) {
    m_pushPlatform = platform;
    m_pushSandbox = sandbox;
    m_pushToken = token;
    co_await sendPush();
}

QCoro::Task<void> SupportController::sendPush() {
    QPointer<SupportController> self(this);
    // One registration at a time; a request made meanwhile runs after it.
    while (m_pushRunning) {
        // In a loop because several waiters can wake on one pushEnded, and the first to go on sets
        // the flag again.
        const bool ended = co_await untilSignal(this, &SupportController::pushEnded);
        if (!ended || !self) co_return;
    }
    m_pushRunning = true;
    try {
        co_await sendPushNow();
    } catch (...) {
        // The flag must fall on failure too, or later calls would wait for an end that does not
        // come.
        if (self) {
            m_pushRunning = false;
            emit pushEnded();
        }
        throw;
    }
    if (!self) co_return;
    m_pushRunning = false;
    emit pushEnded();
}

QCoro::Task<void> SupportController::sendPushNow() {
    if (!m_store->threadId || !m_store->token || !m_pushToken || !m_pushPlatform) co_return;
    const QString key = *m_pushPlatform + QStringLiteral(":") + *m_pushToken;
    if (m_store->pushed == key) co_return;
    QPointer<SupportController> self(this);
    // A refusal leaves pushed unchanged, so the next sendPush() tries again.
    try {
        co_await m_api->registerPush(*m_store->threadId, *m_store->token, *m_pushPlatform, *m_pushToken, m_pushSandbox);
        if (!self) co_return;
        m_store->pushed = key;
        co_await m_store->save();
    } catch (const SupportApiException&) {}
}
