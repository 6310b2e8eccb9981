/*
 * Tells whether the speech model is installed by comparing file sizes on disk, and fetches its
 * files over HTTP when it is not. ensure() is the way in: it returns at once when readyNow() finds
 * both files, and otherwise runs download(), which calls fetch() for the tokens and then for the
 * model of m_tier. m_running holds this to one download at a time, and m_downloadFinished wakes
 * the callers that joined it. Progress and failure texts go out through state. The store can be
 * destroyed while a download waits, so the downloading coroutines hold a QPointer and test it
 * before touching members again.
 */
#include "features/tasbih_voice/tasmee_model_store.h"

#include "core/content/named_worker.h"
#include "core/hosts/server_hosts.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/channel/method_channel.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVariantMap>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {

// Returns -1 for a missing path or a directory, which keeps "not there" apart from an empty file
// of 0 bytes.
qint64 fileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

// Returned by reference so that useMessenger() can assign through it. The pointer owns nothing:
// whoever sets it must reset it before the messenger goes away.
BinaryMessenger*& capabilityMessenger() {
    static BinaryMessenger* messenger = nullptr;
    return messenger;
}

// An empty optional means the host was not asked yet, which differs from a remembered answer of 0
// bytes.
std::optional<TasmeeDeviceCapability>& cachedCapability() {
    static std::optional<TasmeeDeviceCapability> value;
    return value;
}

}  // namespace

QString tasmeeModelFileName(TasmeeModelTier tier) {
    return tier == TasmeeModelTier::full ? QStringLiteral("zipformer_p_arabic_v3.1.onnx")
                                         : QStringLiteral("zipformer_p_arabic_v3.1.int8.onnx");
}

// Serves as the size pin in published() and, in fetch(), as the progress total when the server
// sends no length.
qint64 tasmeeModelExpectedBytes(TasmeeModelTier tier) { return tier == TasmeeModelTier::full ? 262977606 : 72705392; }

double TasmeeModelState::progress() const {
    // Outside a transfer total is 0, so this also avoids a division by zero. The clamp below
    // covers a total that is only the expected size: 110 received of 100 still gives 1.0.
    if (total < 1) return 0.0;
    return std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0);
}

const TasmeeFilePin& TasmeeModelPins::model(TasmeeModelTier tier) const {
    return tier == TasmeeModelTier::full ? full : compact;
}

TasmeeModelPins TasmeeModelPins::published() {
    // The model sizes are the published ones. Their digests and the tokens
    // file's size are not known to this build: until they are filled in, a
    // download is held to the model size (and the tokens file to a plausible
    // minimum).
    TasmeeModelPins pins;
    // The tokens pin keeps its 0 bytes, which sends tokensComplete() to kMinimumTokensBytes and
    // fetch() to kMaxUnpinnedBytes.
    pins.compact.bytes = tasmeeModelExpectedBytes(TasmeeModelTier::compact);
    pins.full.bytes = tasmeeModelExpectedBytes(TasmeeModelTier::full);
    return pins;
}

// The limit is inclusive: 5.5 * 2^30 is 5905580032 bytes, which gives full, and one byte less
// gives compact. An unknown memory size of 0 also ends in compact.
TasmeeModelTier TasmeeDeviceCapability::suggestedTier() const {
    return static_cast<double>(memoryBytes) / static_cast<double>(1LL << 30) >= 5.5 ? TasmeeModelTier::full
                                                                                    : TasmeeModelTier::compact;
}

// Does not clear a remembered answer, so a messenger set after the first read() changes nothing
// until forgetForTests().
void TasmeeDeviceCapability::useMessenger(BinaryMessenger* messenger) { capabilityMessenger() = messenger; }

void TasmeeDeviceCapability::forgetForTests() { cachedCapability().reset(); }

QCoro::Task<TasmeeDeviceCapability> TasmeeDeviceCapability::read() {
    if (cachedCapability()) co_return *cachedCapability();
    TasmeeDeviceCapability capability;
    if (BinaryMessenger* messenger = capabilityMessenger()) {
        try {
            MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
            const QString method = QStringLiteral("capability");
            const QVariant noArguments;
            const MethodResult reply = co_await channel.invokeMethod(method, noArguments);
            if (reply.isSuccess()) {
                // A reply that is no map, or lacks the key, becomes an invalid variant here; the
                // conversion then clears ok and memoryBytes stays 0.
                const QVariant memory = reply.value.toMap().value(QStringLiteral("memoryBytes"));
                bool ok = false;
                const qint64 bytes = memory.toLongLong(&ok);
                if (ok) capability.memoryBytes = bytes;
            }
        } catch (const std::exception&) {
            // Any failure of the question leaves 0 bytes.
        }
    }
    // Another read() may have stored its answer while this one waited. The first stored answer
    // wins, so both callers return the same value.
    if (!cachedCapability()) cachedCapability() = capability;
    co_return *cachedCapability();
}

// Wraps the fixed address in a lookup, so the rest of the class knows just one way to ask for the
// server.
TasmeeModelStore::TasmeeModelStore(QUrl server, TasmeeModelPins pins, QString folder, HttpTimeouts timeouts)
    : TasmeeModelStore(ServerLookup([server = std::move(server)] { return server; }), std::move(pins),
                       std::move(folder), timeouts) {}

TasmeeModelStore::TasmeeModelStore(ServerLookup server, TasmeeModelPins pins, QString folder, HttpTimeouts timeouts)
    : m_server(std::move(server)), m_pins(std::move(pins)), m_folder(std::move(folder)), m_timeouts(timeouts) {}

QString TasmeeModelStore::noServerText() {
    return QCoreApplication::translate("TasmeeModelStore",
                                       "لا يتوفر خادم المحتوى في هذه النسخة، فلا يمكن تنزيل نموذج العد الصوتي.");
}

TasmeeModelStore::~TasmeeModelStore() {
    // What has arrived stays in its part file for the next store to resume.
    if (m_fetching) m_fetching->cancel();
}

std::shared_ptr<TasmeeModelStore> TasmeeModelStore::sharedInstance() {
    // The static pointer keeps a reference of its own, which is why instance() can hand out a
    // plain reference from a temporary shared_ptr. An unnamed host becomes an empty QUrl, which
    // hasServer() reads as no server.
    static const auto store = std::make_shared<TasmeeModelStore>(
        ServerLookup([] { return hostBase(ServerHost::content).value_or(QUrl()); }), TasmeeModelPins::published());
    return store;
}

QString TasmeeModelStore::folder() {
    // Asked afresh each time: the folders move when a profile is redirected.
    const QString path =
        m_folder.isEmpty() ? AppPaths::applicationSupport() + QLatin1Char('/') + QLatin1String(kFolderName) : m_folder;
    // Runs on each call, so even a mere readiness question creates the folder.
    QDir().mkpath(path);
    return path;
}

// Follows the tier set at the moment of the call and does not check that the file exists.
QCoro::Task<QString> TasmeeModelStore::modelPath() {
    co_return folder() + QLatin1Char('/') + tasmeeModelFileName(m_tier);
}

QCoro::Task<QString> TasmeeModelStore::tokensPath() {
    co_return folder() + QLatin1Char('/') + QLatin1String(kTokensFileName);
}

// Compares the size alone; a pinned digest is checked only when a download arrives. With a pin of
// 64 bytes, files of 63 and 65 are both refused. Without a pin one byte is enough.
bool TasmeeModelStore::modelComplete(TasmeeModelTier tier) {
    const qint64 size = fileSize(folder() + QLatin1Char('/') + tasmeeModelFileName(tier));
    if (size < 0) return false;
    const qint64 pinned = m_pins.model(tier).bytes;
    return pinned > 0 ? size == pinned : size > 0;
}

bool TasmeeModelStore::tokensComplete() {
    const qint64 size = fileSize(folder() + QLatin1Char('/') + QLatin1String(kTokensFileName));
    if (size < 0) return false;
    return m_pins.tokens.bytes > 0 ? size == m_pins.tokens.bytes : size >= kMinimumTokensBytes;
}

// Publishes ready as a side effect, but leaves the state alone when something is missing, so an
// earlier failure text survives a later isReady().
bool TasmeeModelStore::readyNow() {
    if (!modelComplete(m_tier) || !tokensComplete()) return false;
    state.set(TasmeeModelState{TasmeeModelStatus::ready, 0, 0, std::nullopt});
    return true;
}

QCoro::Task<bool> TasmeeModelStore::isReady() { co_return readyNow(); }

QCoro::Task<bool> TasmeeModelStore::hasTier(TasmeeModelTier tier) { co_return modelComplete(tier); }

// Compact is tried first and wins when both are installed. The tokens file is not looked at, and
// m_tier stays as it was when neither model is complete.
QCoro::Task<bool> TasmeeModelStore::adoptInstalledTier() {
    for (TasmeeModelTier tier : {TasmeeModelTier::compact, TasmeeModelTier::full}) {
        if (modelComplete(tier)) {
            m_tier = tier;
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<void> TasmeeModelStore::chooseTier() {
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const bool adopted = co_await adoptInstalledTier();
    if (adopted) co_return;
    const TasmeeDeviceCapability capability = co_await TasmeeDeviceCapability::read();
    m_tier = capability.suggestedTier();
}

// The tokens file is common to both tiers, so after this the other tier is not ready either, even
// with its model still in place.
void TasmeeModelStore::discardInstalled() {
    QFile::remove(folder() + QLatin1Char('/') + tasmeeModelFileName(m_tier));
    QFile::remove(folder() + QLatin1Char('/') + QLatin1String(kTokensFileName));
    state.set(TasmeeModelState{});
}

QCoro::Task<bool> TasmeeModelStore::ensure() {
    if (readyNow()) co_return true;
    if (!hasServer()) {
        // Nothing to ask: a model placed in the folder by hand is all there is.
        state.set(TasmeeModelState{TasmeeModelStatus::failed, 0, 0, noServerText()});
        co_return false;
    }
    QPointer<TasmeeModelStore> self(this);
    // Nothing is awaited between this test and setting m_running, so on the one UI thread two
    // callers cannot both start a download.
    if (m_running) {
        // A second caller shares the running download.
        // Named first: a temporary awaiter is destroyed twice by this compiler.
        auto waiter = qCoro(&m_downloadFinished, &TasmeeSignal::fired);
        co_await waiter;
        co_return self&& state.value().status == TasmeeModelStatus::ready;
    }
    m_running = true;
    std::exception_ptr error;
    try {
        co_await download();
    } catch (...) {
        // Kept until the flag is lowered and the waiters are woken. Leaving earlier would keep
        // m_running true, and later callers would wait for a download that no longer runs. The
        // exception reaches only the caller that started the download; those that joined read the
        // state.
        error = std::current_exception();
    }
    if (!self) co_return false;
    m_running = false;
    m_downloadFinished.fire();
    if (error) std::rethrow_exception(error);
    co_return state.value().status == TasmeeModelStatus::ready;
}

QCoro::Task<void> TasmeeModelStore::download() {
    QPointer<TasmeeModelStore> self(this);
    state.set(TasmeeModelState{TasmeeModelStatus::downloading, 0, 0, std::nullopt});
    QString message;
    try {
        // Arguments are named first: temporaries inside a co_await
        // expression are destroyed twice by this compiler.
        const QString tokens = co_await tokensPath();
        const QString tokensName = QLatin1String(kTokensFileName);
        const TasmeeFilePin tokensPin = m_pins.tokens;
        // An expected size of 0 silences progress, so the state stays at 0 of 0 until the model
        // arrives. A failure here throws, and the model is then not requested.
        co_await fetch(tokensName, tokens, 0, tokensPin);
        if (!self) co_return;
        const QString model = co_await modelPath();
        // The tier is read after the tokens have arrived, so a setTier() made during that wait
        // decides which model is fetched.
        const QString modelName = tasmeeModelFileName(m_tier);
        const qint64 expected = tasmeeModelExpectedBytes(m_tier);
        const TasmeeFilePin modelPin = m_pins.model(m_tier);
        co_await fetch(modelName, model, expected, modelPin);
        if (!self) co_return;
        // Looks at the disk once more, because fetch() can accept what readiness refuses: an
        // unpinned tokens file of 100 bytes passes its check there but is below the minimum of
        // 512.
        if (readyNow()) co_return;
        message = tasmee_texts::incomplete();
    } catch (const DownloadFailure& failure) {
        switch (failure.kind()) {
        case DownloadFailureKind::network:
            message = tasmee_texts::connection();
            break;
        case DownloadFailureKind::invalid:
        case DownloadFailureKind::tooLarge:
            message = tasmee_texts::incomplete();
            break;
        default:
            message = tasmee_texts::downloadFailed();
            break;
        }
    } catch (const DownloadCancelled&) {
        message = tasmee_texts::downloadFailed();
    } catch (const HttpError&) {
        message = tasmee_texts::connection();
    } catch (const std::exception&) {
        message = tasmee_texts::downloadFailed();
    }
    if (!self) co_return;
    state.set(TasmeeModelState{TasmeeModelStatus::failed, 0, 0, message});
}

// Takes its arguments by value, since a coroutine keeps such copies in its own frame across each
// wait.
QCoro::Task<void> TasmeeModelStore::fetch(QString name, QString destination, qint64 expected, TasmeeFilePin pin) {
    using namespace std::chrono_literals;
    QPointer<TasmeeModelStore> self(this);
    // For a compact model without a pin the bound below is 72705392 + 727053 = 73432445 bytes.
    ResumableDownload::Options options;
    // A dropped connection is tried twice more; a later try by the user
    // resumes from what arrived.
    options.retryDelays = {1s, 3s};
    // One limit covers both stages, so the longer of the two is used and neither is cut short.
    options.stageTimeout = std::max(m_timeouts.connect, m_timeouts.header);
    options.idleTimeout = m_timeouts.bodyIdle;
    // A body past the pinned size cannot become the published file, and
    // stops there; without a pin, the published size bounds it.
    options.maxBytes = pin.bytes > 0  ? pin.bytes
                       : expected > 0 ? expected + std::max<qint64>(expected / 100, 4096)
                                      : kMaxUnpinnedBytes;
    // Shared, because copies of the callback must all compare against the same highest count.
    auto shown = std::make_shared<qint64>(0);
    const std::function progress = [this, self, expected, shown](qint64 received, std::optional<qint64> total) {
        // Drops counts that do not rise, so a transfer that starts over at a lower count does not
        // move the progress backwards.
        if (expected < 1 || !self || received <= *shown) return;
        *shown = received;
        state.set(TasmeeModelState{TasmeeModelStatus::downloading, received, total && *total > 0 ? *total : expected,
                                   std::nullopt});
    };
    // The file replaces the installed one only when it is the published one;
    // a model's digest takes a while, so it is read on a worker.
    const std::function published = [name, pin](QString path) -> QCoro::Task<bool> {
        // The worker gets copies of the pin and the path and nothing of the store, so it does not
        // depend on the store's lifetime.
        QFuture<bool> checked = runOnNamedWorker(QStringLiteral("speech model check"), [pin, path] {
            QFile file(path);
            // The size is compared first because it is cheap and spares hashing a file that is
            // wrong anyway.
            if (pin.bytes > 0 && file.size() != pin.bytes) return false;
            if (pin.sha256Hex.isEmpty()) return true;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // A file that cannot be opened or read counts as not published. The pin is lowered
            // because toHex() writes lower-case digits.
            return file.open(QIODevice::ReadOnly) && hash.addData(&file) &&
                   hash.result().toHex() == pin.sha256Hex.toLower();
        });
        const bool ok = co_await checked;
        if (!ok) qDebug().noquote() << QStringLiteral("[Tasmee] the downloaded %1 is not the published file").arg(name);
        co_return ok;
    };
    // The part file's name depends only on the destination, so a later attempt finds the bytes
    // already there. The server is looked up here, once for each file.
    ResumableDownload download(joinUrl(m_server(), QStringLiteral("/tasmee/") + name),
                               destination + QStringLiteral(".part"), destination, progress, published, options);
    // Points into this coroutine's frame, so it must be cleared once run() has ended, by success
    // or by exception; the destructor would otherwise cancel through a dangling pointer.
    m_fetching = &download;
    std::exception_ptr error;
    try {
        co_await download.run();
    } catch (...) {
        error = std::current_exception();
    }
    if (self && m_fetching == &download) m_fetching = nullptr;
    if (error) std::rethrow_exception(error);
}
