#pragma once

#include "core/services/settings_collaborators.h"
#include "features/duviz/duviz_voice_catalog.h"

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

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <memory>
#include <optional>

// One voice of the install index ("installed.json").
struct DuvizInstalledVoice {
    QString audio;   // "<voice id>/<file name>", relative to the voices folder
    QString sha256;  // the digest the catalogue gave
    std::optional<QString> iosCut;
    std::optional<QString> iosTakbir;

    // None unless `value` is an object whose "audio" and "sha256" are
    // strings. Throws StateError when a cut name is there but not a string.
    static std::optional<DuvizInstalledVoice> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// The voice server's base address: SABELUNE_AUDIO_SERVER_URL from the
// environment, else the address the program was built with, followed by
// "duviz/v1/". Never a credential: the voices are public files.
QUrl duvizVoiceServerBaseUrl();

struct DuvizVoiceStoreOptions {
    QUrl baseUrl = duvizVoiceServerBaseUrl();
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
class DuvizVoiceStore : public QObject, public DuvizVoiceInstaller {
    Q_OBJECT

public:
    static constexpr int kAttempts = 3;

    explicit DuvizVoiceStore(DuvizVoiceStoreOptions options = {}, QObject* parent = nullptr);
    ~DuvizVoiceStore() override;

    // The process-wide store, created on first use.
    static DuvizVoiceStore& instance();
    static std::shared_ptr<DuvizVoiceStore> sharedInstance();

    const DuvizVoiceStoreOptions& options() const { return m_options; }

    // Restores the catalogue and the index last written, without the
    // network. Throws FileSystemError when the folder cannot be made or the
    // catalogue file cannot be read; a damaged index keeps what was read
    // before the damage.
    QCoro::Task<void> load();

    // Fetches the catalogue; true when it held at least one voice (it is
    // then stored and set). Never throws.
    QCoro::Task<bool> refreshCatalog();

    std::optional<DuvizVoiceEntry> entryFor(const QString& id) const;
    bool isInstalled(const QString& id) const;
    std::optional<DuvizVoiceLocal> localFor(const QString& id) const override;
    // Where a catalogued voice can be heard before it is downloaded.
    std::optional<QUrl> previewUri(const QString& id) const;

    // Installs a voice; true once it is installed. Callers asking for a
    // voice already on its way share that one transfer. Never throws.
    QCoro::Task<bool> download(QString id);
    // Downloads, one after another, each known voice of the list that is
    // neither installed nor failed recently; true when any succeeded.
    QCoro::Task<bool> ensureInstalled(QStringList ids) override;

    const QList<DuvizVoiceEntry>& catalog() const { return m_catalog; }
    // The voices folder, created on first use. Throws FileSystemError.
    QString folder();

    // Raised whenever the catalogue is set or a voice is installed.
    Observable<int> revision{0};
    // Voice id to the fraction of its download under way.
    Observable<QMap<QString, double>> progress;

private:
    void setCatalog(QList<DuvizVoiceEntry> entries);
    QCoro::Task<bool> transfer(QString id);
    QCoro::Task<bool> attempt(QString id, DuvizVoiceEntry entry, int number);
    QCoro::Task<void> fetchFile(QUrl url, DuvizVoiceFile file, QString part, qint64 doneBefore, qint64 total,
                                QString id);
    // Built outside the coroutines that use it, so that nothing of their
    // frames is captured.
    static std::function<void(qint64)> progressReporter(QPointer<DuvizVoiceStore> store, QString id,
                                                        qint64 doneBefore, qint64 total);
    void setProgress(const QString& id, double fraction);
    void clearProgress(const QString& id);

    DuvizVoiceStoreOptions m_options;
    QList<DuvizVoiceEntry> m_catalog;
    QMap<QString, DuvizInstalledVoice> m_installed;
    QHash<QString, QFuture<bool>> m_inFlight;
    QHash<QString, QDateTime> m_lastFailure;
    QString m_folder;
};
