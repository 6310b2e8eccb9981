#include "features/tasbih_voice/tasmee_model_store.h"

#include "features/home/daily_content/daily_content_update.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "platform/channel/method_channel.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVariantMap>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {

// A finished download whose size or digest is not the published one.
class IncompleteDownload : public AppError {
public:
    using AppError::AppError;
};

qint64 fileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

BinaryMessenger*& capabilityMessenger() {
    static BinaryMessenger* messenger = nullptr;
    return messenger;
}

std::optional<TasmeeDeviceCapability>& cachedCapability() {
    static std::optional<TasmeeDeviceCapability> value;
    return value;
}

}  // namespace

QString tasmeeModelFileName(TasmeeModelTier tier) {
    return tier == TasmeeModelTier::full ? QStringLiteral("zipformer_p_arabic_v3.1.onnx")
                                         : QStringLiteral("zipformer_p_arabic_v3.1.int8.onnx");
}

qint64 tasmeeModelExpectedBytes(TasmeeModelTier tier) {
    return tier == TasmeeModelTier::full ? 262977606 : 72705392;
}

double TasmeeModelState::progress() const {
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
    pins.compact.bytes = tasmeeModelExpectedBytes(TasmeeModelTier::compact);
    pins.full.bytes = tasmeeModelExpectedBytes(TasmeeModelTier::full);
    return pins;
}

TasmeeModelTier TasmeeDeviceCapability::suggestedTier() const {
    return static_cast<double>(memoryBytes) / static_cast<double>(1LL << 30) >= 5.5 ? TasmeeModelTier::full
                                                                                   : TasmeeModelTier::compact;
}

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
                const QVariant memory = reply.value.toMap().value(QStringLiteral("memoryBytes"));
                bool ok = false;
                const qint64 bytes = memory.toLongLong(&ok);
                if (ok) capability.memoryBytes = bytes;
            }
        } catch (const std::exception&) {
            // Any failure of the question leaves 0 bytes.
        }
    }
    if (!cachedCapability()) cachedCapability() = capability;
    co_return *cachedCapability();
}

TasmeeModelStore::TasmeeModelStore(QUrl server, TasmeeModelPins pins, QString folder, HttpTimeouts timeouts)
    : m_server(std::move(server)), m_pins(std::move(pins)), m_folder(std::move(folder)), m_timeouts(timeouts) {}

TasmeeModelStore::~TasmeeModelStore() = default;

std::shared_ptr<TasmeeModelStore> TasmeeModelStore::sharedInstance() {
    static const auto store = std::make_shared<TasmeeModelStore>(contentServerBaseUrl(), TasmeeModelPins::published());
    return store;
}

QString TasmeeModelStore::folder() {
    // Asked afresh each time: the folders move when a profile is redirected.
    const QString path = m_folder.isEmpty()
                             ? AppPaths::applicationSupport() + QLatin1Char('/') + QLatin1String(kFolderName)
                             : m_folder;
    QDir().mkpath(path);
    return path;
}

QCoro::Task<QString> TasmeeModelStore::modelPath() { co_return folder() + QLatin1Char('/') + tasmeeModelFileName(m_tier); }

QCoro::Task<QString> TasmeeModelStore::tokensPath() {
    co_return folder() + QLatin1Char('/') + QLatin1String(kTokensFileName);
}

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

bool TasmeeModelStore::readyNow() {
    if (!modelComplete(m_tier) || !tokensComplete()) return false;
    state.set(TasmeeModelState{TasmeeModelStatus::ready, 0, 0, std::nullopt});
    return true;
}

QCoro::Task<bool> TasmeeModelStore::isReady() { co_return readyNow(); }

QCoro::Task<bool> TasmeeModelStore::hasTier(TasmeeModelTier tier) { co_return modelComplete(tier); }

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
    if (co_await adoptInstalledTier()) co_return;
    const TasmeeDeviceCapability capability = co_await TasmeeDeviceCapability::read();
    m_tier = capability.suggestedTier();
}

void TasmeeModelStore::discardInstalled() {
    QFile::remove(folder() + QLatin1Char('/') + tasmeeModelFileName(m_tier));
    QFile::remove(folder() + QLatin1Char('/') + QLatin1String(kTokensFileName));
    state.set(TasmeeModelState{});
}

QCoro::Task<bool> TasmeeModelStore::ensure() {
    if (readyNow()) co_return true;
    QPointer<TasmeeModelStore> self(this);
    if (m_running) {
        // A second caller shares the running download.
        // Named first: a temporary awaiter is destroyed twice by this compiler.
        auto waiter = qCoro(&m_downloadFinished, &TasmeeSignal::fired);
        co_await waiter;
        co_return self && state.value().status == TasmeeModelStatus::ready;
    }
    m_running = true;
    std::exception_ptr error;
    try {
        co_await download();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return false;
    m_running = false;
    m_client.reset();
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
        co_await fetch(tokensName, tokens, 0, tokensPin);
        if (!self) co_return;
        const QString model = co_await modelPath();
        const QString modelName = tasmeeModelFileName(m_tier);
        const qint64 expected = tasmeeModelExpectedBytes(m_tier);
        const TasmeeFilePin modelPin = m_pins.model(m_tier);
        co_await fetch(modelName, model, expected, modelPin);
        if (!self) co_return;
        if (readyNow()) co_return;
        message = QString::fromUtf8(tasmee_texts::kIncomplete);
    } catch (const IncompleteDownload&) {
        message = QString::fromUtf8(tasmee_texts::kIncomplete);
    } catch (const HttpError&) {
        message = QString::fromUtf8(tasmee_texts::kConnection);
    } catch (const std::exception&) {
        message = QString::fromUtf8(tasmee_texts::kDownloadFailed);
    }
    if (!self) co_return;
    state.set(TasmeeModelState{TasmeeModelStatus::failed, 0, 0, message});
}

QCoro::Task<void> TasmeeModelStore::fetch(QString name, QString destination, qint64 expected, TasmeeFilePin pin) {
    QPointer<TasmeeModelStore> self(this);
    if (!m_client) m_client = std::make_unique<HttpClient>(m_timeouts);
    const QString partPath = destination + QStringLiteral(".part");
    auto file = std::make_shared<QFile>(partPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("cannot write the speech model"), partPath);
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto received = std::make_shared<qint64>(0);
    auto total = std::make_shared<qint64>(expected);

    HttpRequest request;
    request.url = joinUrl(m_server, QStringLiteral("/tasmee/") + name);
    request.onHeaders = [name, total, expected](const HttpResponse& head) {
        if (head.status != 200)
            throw HttpError(HttpError::Kind::connection, QStringLiteral("HTTP %1 for %2").arg(head.status).arg(name));
        bool ok = false;
        const qint64 length = head.header("Content-Length").toLongLong(&ok);
        *total = ok && length > 0 ? length : expected;
    };
    request.onBody = [this, self, file, hash, received, total, expected, pin, partPath](const QByteArray& piece) {
        if (file->write(piece) != piece.size())
            throw FileSystemError(QStringLiteral("cannot write the speech model"), partPath);
        hash->addData(piece);
        *received += piece.size();
        // A body past the pinned size cannot become the published file.
        if (pin.bytes > 0 && *received > pin.bytes)
            throw IncompleteDownload(QStringLiteral("more bytes than the published file"));
        if (expected >= 1 && self)
            state.set(TasmeeModelState{TasmeeModelStatus::downloading, *received, *total, std::nullopt});
    };

    std::exception_ptr error;
    try {
        co_await m_client->send(std::move(request));
    } catch (...) {
        error = std::current_exception();
    }
    const bool flushed = file->flush();
    file->close();
    if (error) {
        QFile::remove(partPath);
        std::rethrow_exception(error);
    }
    if (!flushed) {
        QFile::remove(partPath);
        throw FileSystemError(QStringLiteral("cannot write the speech model"), partPath);
    }
    // The file replaces the installed one only when it is the published one.
    const bool sizeOk = pin.bytes <= 0 || *received == pin.bytes;
    const bool digestOk = pin.sha256Hex.isEmpty() || hash->result().toHex() == pin.sha256Hex.toLower();
    if (!sizeOk || !digestOk) {
        QFile::remove(partPath);
        throw IncompleteDownload(QStringLiteral("the downloaded %1 is not the published file").arg(name));
    }
    replaceFile(partPath, destination);
}
