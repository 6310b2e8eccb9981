#pragma once

#include "features/tasbih_voice/tasmee_signal.h"
#include "platform/base/observable.h"
#include "platform/http/http_client.h"
#include "platform/http/resumable_download.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class BinaryMessenger;

enum class TasmeeModelTier { compact, full };

QString tasmeeModelFileName(TasmeeModelTier tier);
qint64 tasmeeModelExpectedBytes(TasmeeModelTier tier);

enum class TasmeeModelStatus { absent, downloading, ready, failed };

struct TasmeeModelState {
    TasmeeModelStatus status = TasmeeModelStatus::absent;
    qint64 received = 0;
    qint64 total = 0;
    std::optional<QString> message;  // only with failed

    double progress() const;
    bool operator==(const TasmeeModelState&) const = default;
};

// The exact size, and the SHA-256 when known, a downloaded file must have
// before it replaces what is installed. Zero bytes: no size is pinned.
struct TasmeeFilePin {
    qint64 bytes = 0;
    QByteArray sha256Hex;  // lower-case hex; empty when not pinned
};

struct TasmeeModelPins {
    TasmeeFilePin compact;
    TasmeeFilePin full;
    TasmeeFilePin tokens;

    const TasmeeFilePin& model(TasmeeModelTier tier) const;
    // The published files' sizes and digests.
    static TasmeeModelPins published();
};

// How much memory the machine has, as its host reports it.
class TasmeeDeviceCapability {
public:
    static constexpr const char* kChannel = "com.velmarch.quran/device_capability";

    qint64 memoryBytes = 0;

    TasmeeModelTier suggestedTier() const;

    // Asked once per process; a missing or failing host answer is 0 bytes,
    // which is remembered as well.
    static QCoro::Task<TasmeeDeviceCapability> read();
    // The messenger the question goes over; none answers 0 bytes.
    static void useMessenger(BinaryMessenger* messenger);
    static void forgetForTests();
};

// The speech model's two files under "<application support>/tasmee": the
// tier's model file and "tokens.txt". It says whether they are installed,
// downloads them from the content server on demand (one download at a time,
// shared by every caller) and publishes the download's progress and its
// failure text. Runs on the UI thread.
class TasmeeModelStore : public QObject {
public:
    static constexpr const char* kTokensFileName = "tokens.txt";
    static constexpr const char* kFolderName = "tasmee";
    static constexpr qint64 kMinimumTokensBytes = 512;
    // A file without a pinned or published size (the tokens list, some
    // hundreds of kilobytes) stops past this.
    static constexpr qint64 kMaxUnpinnedBytes = 16LL * 1024 * 1024;

    // The content server's base address, asked at each download so that a
    // server named later is used; empty while none is named.
    using ServerLookup = std::function<QUrl()>;

    // A store over `folder` (empty: the application-support one) that
    // fetches "<server>/tasmee/<file>".
    TasmeeModelStore(QUrl server, TasmeeModelPins pins, QString folder = {}, HttpTimeouts timeouts = {});
    TasmeeModelStore(ServerLookup server, TasmeeModelPins pins, QString folder = {}, HttpTimeouts timeouts = {});
    ~TasmeeModelStore() override;

    static std::shared_ptr<TasmeeModelStore> sharedInstance();
    static TasmeeModelStore& instance() { return *sharedInstance(); }

    TasmeeModelTier tier() const { return m_tier; }
    void setTier(TasmeeModelTier tier) { m_tier = tier; }

    Observable<TasmeeModelState> state{TasmeeModelState{}};

    QCoro::Task<QString> modelPath();
    QCoro::Task<QString> tokensPath();

    QCoro::Task<bool> isReady();
    QCoro::Task<bool> hasTier(TasmeeModelTier tier);
    QCoro::Task<bool> adoptInstalledTier();
    // The installed tier, else the one the machine suits.
    QCoro::Task<void> chooseTier();
    // Never throws for a failed download: the state then says why. With no
    // server named nothing is asked, and the state says that instead.
    QCoro::Task<bool> ensure();
    bool hasServer() const { return !m_server().isEmpty(); }
    // What the state says when the model is missing and no server is named.
    static QString noServerText();

    // Deletes the installed files of the current tier, so the next ensure()
    // fetches them afresh (the decoder could not use them).
    void discardInstalled();

    bool downloading() const { return m_running; }

private:
    QString folder();
    bool modelComplete(TasmeeModelTier tier);
    bool tokensComplete();
    bool readyNow();
    QCoro::Task<void> download();
    QCoro::Task<void> fetch(QString name, QString destination, qint64 expected, TasmeeFilePin pin);

    ServerLookup m_server;
    TasmeeModelPins m_pins;
    QString m_folder;
    HttpTimeouts m_timeouts;
    TasmeeModelTier m_tier = TasmeeModelTier::compact;
    bool m_running = false;
    ResumableDownload* m_fetching = nullptr;  // the file arriving now
    TasmeeSignal m_downloadFinished;
};
