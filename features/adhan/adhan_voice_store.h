#pragma once

#include "core/services/settings_collaborators.h"
#include "features/adhan/adhan_voice_catalog.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDir;

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <memory>
#include <optional>

// One voice of the install index ("installed.json").
struct AdhanInstalledVoice {
    QString audio;   // "<voice id>/<file name>", relative to the voices folder
    QString sha256;  // the digest the catalogue gave
    std::optional<QString> iosCut;
    std::optional<QString> iosTakbir;

    // None unless `value` is an object whose "audio" and "sha256" are
    // strings. Throws StateError when a cut name is there but not a string.
    static std::optional<AdhanInstalledVoice> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// The voices' base address on a server ("<server>/duviz/v1/"), by the rule
// every host follows (https, plain http only for this computer); empty for
// an empty or refused server address.
QUrl adhanVoiceBaseUrlFor(const QString& server);
// The base address of the voice server named in the environment or the
// preferences; empty when none is, which is the usual case. Never a
// credential: the voices are public files.
QUrl adhanVoiceServerBaseUrl();

// Where a voice stands, for the voice screens.
enum class AdhanVoiceState { installed, downloading, downloadable, noServer, unknown };

struct AdhanVoiceStoreOptions {
    QUrl baseUrl = adhanVoiceServerBaseUrl();
    std::chrono::milliseconds catalogTimeout{20000};
    std::chrono::milliseconds responseTimeout{30000};
    std::chrono::milliseconds chunkTimeout{30000};
    // The pause before attempt n + 1 is n times this.
    std::chrono::milliseconds retryDelayUnit{2000};
    // How long a failed voice is left out of ensureInstalled.
    std::chrono::milliseconds failureHoldBack{std::chrono::minutes(15)};
    // The largest catalogue body accepted.
    qint64 maxCatalogBytes = 4 * 1024 * 1024;
};

// The downloadable adhan voices: their catalogue, the voices installed in
// "duviz_voices" under the application-support folder, and their downloads.
// A voice is installed only once every file arrived whole and matched the
// catalogue's size and SHA-256; the catalogue and the index are replaced
// atomically. UI thread only.
class AdhanVoiceStore : public QObject, public AdhanVoiceInstaller {
    Q_OBJECT

public:
    static constexpr int kAttempts = 3;
    // The voices that ship with the program, and their install list (the
    // catalogue's format with "default_voice", the id of the voice an adhan
    // falls back to).
    static inline const QString kShippedFolder = QStringLiteral("assets/audio/voices");
    static inline const QString kShippedList = QStringLiteral("assets/audio/voices/installed.json");
    // What the store says while no voice server is set.
    static inline const QString kNoServerText = QStringLiteral("no server configured");

    explicit AdhanVoiceStore(AdhanVoiceStoreOptions options = {}, QObject* parent = nullptr);
    ~AdhanVoiceStore() override;

    // The program's store is the one in the registry, made and let go with
    // the other services while the application lives, and made again for
    // each program a test process starts. Asked for where none is
    // registered (a screen tested alone), one is made that lasts until a
    // program takes it over.
    static AdhanVoiceStore& instance();
    static std::shared_ptr<AdhanVoiceStore> sharedInstance();
    // The store a program registers: the one made before it, if any, which
    // no static then holds any longer.
    static std::shared_ptr<AdhanVoiceStore> forProgram();

    const AdhanVoiceStoreOptions& options() const { return m_options; }

    // Restores the catalogue and the index last written, without the
    // network. Throws FileSystemError when the folder cannot be made or the
    // catalogue file cannot be read; a damaged index keeps what was read
    // before the damage.
    QCoro::Task<void> load();

    // The voice server's address as stored (empty: none); one named in the
    // environment wins over it. Downloads and catalogue reads need one;
    // without it they are not attempted and count as no failure.
    void setServerAddress(const QString& server);
    // Keeps the server address equal to `address` from now on.
    void followServerAddress(Observable<QString>& address);
    bool hasServer() const { return !m_options.baseUrl.isEmpty(); }
    AdhanVoiceState stateFor(const QString& id) const;

    // The voices shipped with the program, read by load().
    const QList<AdhanVoiceEntry>& shippedVoices() const { return m_shipped; }
    // The voice an adhan falls back to when its own sound cannot be opened:
    // the shipped default voice with its file, or none when it is missing.
    std::optional<AdhanSoundOption> defaultVoice() const;

    // Fetches the catalogue; true when it held at least one voice (it is
    // then stored and set). Never throws.
    QCoro::Task<bool> refreshCatalog();

    std::optional<AdhanVoiceEntry> entryFor(const QString& id) const;
    bool isInstalled(const QString& id) const;
    std::optional<AdhanVoiceLocal> localFor(const QString& id) const override;
    // Where a catalogued voice can be heard before it is downloaded.
    std::optional<QUrl> previewUri(const QString& id) const;

    // Installs a voice; true once it is installed. Callers asking for a
    // voice already on its way share that one transfer. Never throws.
    QCoro::Task<bool> download(QString id);
    // Downloads, one after another, each known voice of the list that is
    // neither installed nor failed recently; true when any succeeded.
    QCoro::Task<bool> ensureInstalled(QStringList ids) override;

    const QList<AdhanVoiceEntry>& catalog() const { return m_catalog; }
    // The voices folder, created on first use. Throws FileSystemError.
    QString folder();

    // Raised whenever the catalogue is set or a voice is installed.
    Observable<int> revision{0};
    // Voice id to the fraction of its download under way.
    Observable<QMap<QString, double>> progress;

private:
    void setCatalog(QList<AdhanVoiceEntry> entries);
    void loadShipped();
    void loadIndex(const QDir& dir);
    // True, logging `what` once, when no server is set.
    bool noServer(const QString& what);
    QCoro::Task<bool> transfer(QString id);
    QCoro::Task<bool> attempt(QString id, AdhanVoiceEntry entry, int number);
    QCoro::Task<void> fetchFile(QUrl url, AdhanVoiceFile file, QString part, qint64 doneBefore, qint64 total,
                                QString id);
    // Built outside the coroutines that use it, so that nothing of their
    // frames is captured.
    static std::function<void(qint64)> progressReporter(QPointer<AdhanVoiceStore> store, QString id, qint64 doneBefore,
                                                        qint64 total);
    void setProgress(const QString& id, double fraction);
    void clearProgress(const QString& id);

    AdhanVoiceStoreOptions m_options;
    QList<AdhanVoiceEntry> m_catalog;
    QMap<QString, AdhanInstalledVoice> m_installed;
    QHash<QString, QFuture<bool>> m_inFlight;
    QHash<QString, QDateTime> m_lastFailure;
    QString m_folder;
    QList<AdhanVoiceEntry> m_shipped;
    QMap<QString, QString> m_shippedFiles;  // id to the absolute audio path
    QString m_defaultVoice;
    Subscription m_serverSubscription;
    bool m_noServerLogged = false;
};
