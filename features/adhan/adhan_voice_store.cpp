#include "features/duviz/duviz_voice_store.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "features/duviz/duviz_voice_fetch.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace {

const QString kCatalogFile = QStringLiteral("catalog.json");
const QString kIndexFile = QStringLiteral("installed.json");

QString errorText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
    return QString::fromUtf8(e.what());
}

QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) throw FileSystemError(QStringLiteral("cannot read file"), path);
    return QString::fromLatin1(hash.result().toHex());
}

std::shared_ptr<DuvizVoiceStore>& sharedSlot() {
    static std::shared_ptr<DuvizVoiceStore> store;
    return store;
}

}  // namespace

// ----- the install index

std::optional<DuvizInstalledVoice> DuvizInstalledVoice::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue audio = o.value(QStringLiteral("audio"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    if (!audio.isString() || !sha.isString()) return std::nullopt;
    DuvizInstalledVoice out;
    out.audio = audio.toString();
    out.sha256 = sha.toString();
    auto cut = [&o](const QString& key) -> std::optional<QString> {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) return std::nullopt;
        if (!v.isString()) throw StateError(QStringLiteral("\"%1\" is not a string").arg(key));
        return v.toString();
    };
    out.iosCut = cut(QStringLiteral("ios_cut"));
    out.iosTakbir = cut(QStringLiteral("ios_takbir"));
    return out;
}

QJsonObject DuvizInstalledVoice::toJson() const {
    QJsonObject o{{QStringLiteral("audio"), audio}, {QStringLiteral("sha256"), sha256}};
    if (iosCut) o.insert(QStringLiteral("ios_cut"), *iosCut);
    if (iosTakbir) o.insert(QStringLiteral("ios_takbir"), *iosTakbir);
    return o;
}

QUrl duvizVoiceBaseUrlFor(const QString& server) {
    const QString address = server.trimmed();
    if (address.isEmpty()) return {};
    QUrl url(address.contains(QLatin1String("://")) ? address : QStringLiteral("https://") + address);
    if (!url.isValid() || url.host().isEmpty()) return {};
    // The voices are only ever fetched over an encrypted connection.
    if (url.scheme() != QLatin1String("https")) url.setScheme(QStringLiteral("https"));
    return joinUrl(url, QStringLiteral("duviz/v1/"));
}

QUrl duvizVoiceServerBaseUrl() { return duvizVoiceBaseUrlFor(qEnvironmentVariable("SABELUNE_AUDIO_SERVER_URL")); }

// ----- the store

DuvizVoiceStore::DuvizVoiceStore(DuvizVoiceStoreOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

DuvizVoiceStore::~DuvizVoiceStore() = default;

std::shared_ptr<DuvizVoiceStore> DuvizVoiceStore::sharedInstance() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<DuvizVoiceStore>();
    return slot;
}

DuvizVoiceStore& DuvizVoiceStore::instance() { return *sharedInstance(); }

QString DuvizVoiceStore::folder() {
    if (m_folder.isEmpty()) {
        const QString path = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("duviz_voices"));
        if (!QDir().mkpath(path)) throw FileSystemError(QStringLiteral("cannot create folder"), path);
        m_folder = path;
    }
    return m_folder;
}

void DuvizVoiceStore::setCatalog(QList<DuvizVoiceEntry> entries) {
    // The shipped voices come first and keep their place: a server's voice
    // with the same id never replaces a recording that is already here.
    m_catalog = m_shipped;
    for (DuvizVoiceEntry& entry : entries)
        if (!m_shippedFiles.contains(entry.info.id)) m_catalog.append(std::move(entry));
    QList<DuvizVoiceInfo> infos;
    infos.reserve(m_catalog.size());
    for (const DuvizVoiceEntry& entry : m_catalog) infos.append(entry.info);
    DuvizSounds::setCatalogDuvizVoices(std::move(infos));
    revision.set(revision.value() + 1);
}

void DuvizVoiceStore::loadShipped() {
    m_shipped.clear();
    m_shippedFiles.clear();
    m_defaultVoice.clear();
    const AssetBundle& bundle = AssetBundle::root();
    QByteArray body;
    try {
        body = bundle.load(kShippedList);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[DuvizVoiceStore] no shipped voices: ") + errorText(e);
        return;
    }
    for (DuvizVoiceEntry& entry : parseDuvizVoiceCatalog(QString::fromUtf8(body))) {
        // A shipped voice is one file directly in the voices folder, whole.
        const QString& file = entry.audio.file;
        QString path;
        if (isPlainVoiceFilePath(file) && !file.contains(u'/')) {
            try {
                path = QFileInfo(bundle.filePath(kShippedFolder + u'/' + file)).absoluteFilePath();
            } catch (const std::exception&) {
            }
        }
        if (path.isEmpty() || QFileInfo(path).size() != entry.audio.bytes || !QFileInfo(path).isFile()) {
            qDebug().noquote() << QStringLiteral("[DuvizVoiceStore] shipped voice ") + entry.info.id +
                                      QStringLiteral(" is missing or damaged: ") + file;
            continue;
        }
        m_shippedFiles.insert(entry.info.id, path);
        m_shipped.append(std::move(entry));
    }
    const QString chosen = QJsonDocument::fromJson(body).object().value(QStringLiteral("default_voice")).toString();
    if (m_shippedFiles.contains(chosen)) m_defaultVoice = chosen;
}

void DuvizVoiceStore::loadIndex(const QDir& dir) {
    m_installed.clear();
    const QString indexPath = dir.filePath(kIndexFile);
    if (!QFileInfo::exists(indexPath)) return;
    const QString root = QFileInfo(dir.path()).canonicalFilePath() + u'/';
    try {
        QFile file(indexPath);
        if (!file.open(QIODevice::ReadOnly)) return;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return;
        const QJsonObject index = doc.object();
        for (auto it = index.begin(); it != index.end(); ++it) {
            const std::optional<DuvizInstalledVoice> voice = DuvizInstalledVoice::fromJson(it.value());
            if (!voice || !isStoredVoiceFile(it.key(), voice->audio)) continue;
            // The cut names are names in one folder, never paths.
            const auto plainName = [](const std::optional<QString>& name) {
                return !name || (isPlainVoiceFilePath(*name) && !name->contains(u'/'));
            };
            if (!plainName(voice->iosCut) || !plainName(voice->iosTakbir)) continue;
            // A link inside the folder may still lead out of it.
            const QFileInfo audio(dir.filePath(voice->audio));
            if (!audio.isFile() || !audio.canonicalFilePath().startsWith(root)) continue;
            m_installed.insert(it.key(), *voice);
        }
    } catch (const std::exception&) {
        // A damaged index keeps the voices read before the damage.
    }
}

QCoro::Task<void> DuvizVoiceStore::load() {
    loadShipped();
    if (!m_shipped.isEmpty()) setCatalog({});
    const QDir dir(folder());

    const QString catalogPath = dir.filePath(kCatalogFile);
    if (QFileInfo::exists(catalogPath)) {
        QFile file(catalogPath);
        if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), catalogPath);
        setCatalog(parseDuvizVoiceCatalog(QString::fromUtf8(file.readAll())));
    }
    loadIndex(dir);
    co_return;
}

void DuvizVoiceStore::setServerAddress(const QString& server) {
    m_options.baseUrl = duvizVoiceBaseUrlFor(server);
    m_noServerLogged = false;
}

void DuvizVoiceStore::followServerAddress(Observable<QString>& address) {
    setServerAddress(address.value());
    QPointer<DuvizVoiceStore> self(this);
    m_serverSubscription = address.subscribe([self](const QString& server) {
        if (self) self->setServerAddress(server);
    });
}

bool DuvizVoiceStore::noServer(const QString& what) {
    if (hasServer()) return false;
    // Said once until the setting changes, not at every planning pass.
    if (!m_noServerLogged)
        qDebug().noquote() << QStringLiteral("[DuvizVoiceStore] ") + what + QStringLiteral(": ") + kNoServerText;
    m_noServerLogged = true;
    return true;
}

DuvizVoiceState DuvizVoiceStore::stateFor(const QString& id) const {
    if (isInstalled(id)) return DuvizVoiceState::installed;
    if (m_inFlight.contains(id)) return DuvizVoiceState::downloading;
    if (!hasServer()) return DuvizVoiceState::noServer;
    bool known = false;
    for (const DuvizVoiceInfo& voice : DuvizSounds::duvizVoices()) known = known || voice.id == id;
    return known ? DuvizVoiceState::downloadable : DuvizVoiceState::unknown;
}

std::optional<DuvizSoundOption> DuvizVoiceStore::defaultVoice() const {
    if (m_defaultVoice.isEmpty()) return std::nullopt;
    for (const DuvizVoiceEntry& entry : m_shipped) {
        if (entry.info.id != m_defaultVoice) continue;
        DuvizSoundOption option = entry.info.toOption();
        option.filePath = m_shippedFiles.value(m_defaultVoice);
        return option;
    }
    return std::nullopt;
}

std::optional<DuvizVoiceEntry> DuvizVoiceStore::entryFor(const QString& id) const {
    for (const DuvizVoiceEntry& entry : m_catalog)
        if (entry.info.id == id) return entry;
    return std::nullopt;
}

bool DuvizVoiceStore::isInstalled(const QString& id) const {
    return m_shippedFiles.contains(id) || m_installed.contains(id);
}

std::optional<DuvizVoiceLocal> DuvizVoiceStore::localFor(const QString& id) const {
    if (const auto shipped = m_shippedFiles.constFind(id); shipped != m_shippedFiles.constEnd())
        return DuvizVoiceLocal{*shipped, std::nullopt, std::nullopt};
    const auto it = m_installed.constFind(id);
    if (it == m_installed.constEnd() || m_folder.isEmpty()) return std::nullopt;
    DuvizVoiceLocal local;
    local.audioPath = QDir(m_folder).filePath(it->audio);
    local.iosCut = it->iosCut;
    local.iosTakbir = it->iosTakbir;
    return local;
}

std::optional<QUrl> DuvizVoiceStore::previewUri(const QString& id) const {
    const std::optional<DuvizVoiceEntry> entry = entryFor(id);
    if (!entry) return std::nullopt;
    return voiceFileUrl(m_options.baseUrl, entry->audio.file);
}

QCoro::Task<bool> DuvizVoiceStore::refreshCatalog() {
    if (noServer(QStringLiteral("catalogue not read"))) co_return false;
    QPointer<DuvizVoiceStore> self(this);
    const QUrl url = joinUrl(m_options.baseUrl, kCatalogFile);
    DuvizFetchLimits limits;
    limits.response = m_options.catalogTimeout;
    limits.chunk = m_options.catalogTimeout;
    limits.total = m_options.catalogTimeout;
    limits.maxBytes = m_options.maxCatalogBytes;
    try {
        QByteArray body;
        qint64 received = 0;
        try {
            received = co_await fetchFromVoiceServer(url, limits, nullptr, &body);
        } catch (const DuvizHttpStatusError&) {
            co_return false;
        }
        if (!self) co_return false;
        if (received > limits.maxBytes)
            throw StateError(QStringLiteral("larger than %1 bytes").arg(limits.maxBytes));
        QList<DuvizVoiceEntry> entries =
            parseDuvizVoiceCatalog(content::decodeUtf8Strict(body, QStringLiteral("the voice catalogue")));
        if (entries.isEmpty()) co_return false;
        writeFileAtomically(QDir(folder()).filePath(kCatalogFile), body);
        setCatalog(std::move(entries));
        co_return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[DuvizVoiceStore] catalogue not read: ") + errorText(e);
    }
    co_return false;
}

QCoro::Task<bool> DuvizVoiceStore::download(QString id) {
    if (isInstalled(id)) co_return true;
    // Not a failed download: nothing was tried.
    if (noServer(id)) co_return false;
    QFuture<bool> pending;
    const auto it = m_inFlight.constFind(id);
    if (it != m_inFlight.constEnd()) {
        pending = *it;
    } else {
        pending = shareTask(transfer(id));
        // A transfer that could end at once has already left the map.
        if (!pending.isFinished()) m_inFlight.insert(id, pending);
    }
    co_return co_await pending;
}

QCoro::Task<bool> DuvizVoiceStore::transfer(QString id) {
    QPointer<DuvizVoiceStore> self(this);
    bool installed = false;
    try {
        std::optional<DuvizVoiceEntry> entry = entryFor(id);
        if (!entry) {
            (void)co_await refreshCatalog();
            if (!self) co_return false;
            entry = entryFor(id);
        }
        if (entry) {
            setProgress(id, 0.0);
            for (int number = 1; number <= kAttempts && !installed; ++number) {
                installed = co_await attempt(id, *entry, number);
                if (!self) co_return false;
                if (!installed && number < kAttempts) {
                    co_await QCoro::sleepFor(m_options.retryDelayUnit * number);
                    if (!self) co_return false;
                }
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[DuvizVoiceStore] ") + id + QStringLiteral(": ") + errorText(e);
    }
    if (!self) co_return installed;
    m_inFlight.remove(id);
    clearProgress(id);
    if (installed) {
        m_lastFailure.remove(id);
    } else {
        m_lastFailure.insert(id, Clock::get().now());
    }
    co_return installed;
}

QCoro::Task<bool> DuvizVoiceStore::attempt(QString id, DuvizVoiceEntry entry, int number) {
    QPointer<DuvizVoiceStore> self(this);
    QStringList parts;
    QStringList targets;
    try {
        const QDir voiceDir(QDir(folder()).filePath(id));
        if (!QDir().mkpath(voiceDir.path())) throw FileSystemError(QStringLiteral("cannot create folder"), voiceDir.path());

        const QList<DuvizVoiceFile> files = entry.filesFor(false);
        qint64 total = 0;
        for (const DuvizVoiceFile& f : files) total += f.bytes;
        qint64 done = 0;
        for (const DuvizVoiceFile& f : files) {
            const std::optional<QUrl> url = voiceFileUrl(m_options.baseUrl, f.file);
            if (!url) throw StateError(f.file + QStringLiteral(": not a file of the voice server"));
            const QString target = voiceDir.filePath(f.baseName());
            const QString part = target + QStringLiteral(".part");
            parts << part;
            targets << target;
            co_await fetchFile(*url, f, part, done, total, id);
            if (!self) co_return false;
            done += f.bytes;
        }

        DuvizInstalledVoice record;
        record.audio = id + u'/' + entry.audio.baseName();
        record.sha256 = entry.audio.sha256;
        QMap<QString, DuvizInstalledVoice> index = m_installed;
        index.insert(id, record);
        for (qsizetype i = 0; i < parts.size(); ++i) replaceFile(parts[i], targets[i]);
        parts.clear();

        QJsonObject json;
        for (auto it = index.cbegin(); it != index.cend(); ++it) json.insert(it.key(), it->toJson());
        writeFileAtomically(QDir(folder()).filePath(kIndexFile), QJsonDocument(json).toJson(QJsonDocument::Indented));
        m_installed = std::move(index);
        revision.set(revision.value() + 1);
        co_return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[DuvizVoiceStore] %1, try %2: %3").arg(id).arg(number).arg(errorText(e));
    }
    for (const QString& part : parts) QFile::remove(part);
    co_return false;
}

QCoro::Task<void> DuvizVoiceStore::fetchFile(QUrl url, DuvizVoiceFile file, QString part, qint64 doneBefore,
                                             qint64 total, QString id) {
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("cannot create file"), part);

    DuvizFetchLimits limits;
    limits.response = m_options.responseTimeout;
    limits.chunk = m_options.chunkTimeout;
    // Nothing past the announced length is written.
    limits.maxBytes = file.bytes;
    const auto report = progressReporter(QPointer<DuvizVoiceStore>(this), id, doneBefore, total);

    qint64 received = 0;
    std::exception_ptr failure;
    try {
        received = co_await fetchFromVoiceServer(url, limits, &out, nullptr, report);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool flushed = out.flush();
    out.close();
    if (failure) std::rethrow_exception(failure);
    if (!flushed) {
        QFile::remove(part);
        throw FileSystemError(QStringLiteral("cannot write file"), part);
    }

    if (received == file.bytes) {
        if (sha256Of(part) == file.sha256) co_return;
        QFile::remove(part);
        throw StateError(file.file + QStringLiteral(": sha256 mismatch"));
    }
    QFile::remove(part);
    throw StateError(QStringLiteral("%1: %2 bytes, expected %3").arg(file.file).arg(received).arg(file.bytes));
}

std::function<void(qint64)> DuvizVoiceStore::progressReporter(QPointer<DuvizVoiceStore> store, QString id,
                                                              qint64 doneBefore, qint64 total) {
    if (total <= 0) return {};
    return [store, id, doneBefore, total](qint64 received) {
        if (!store) return;
        store->setProgress(
            id, std::clamp(static_cast<double>(doneBefore + received) / static_cast<double>(total), 0.0, 1.0));
    };
}

void DuvizVoiceStore::setProgress(const QString& id, double fraction) {
    QMap<QString, double> next = progress.value();
    next.insert(id, fraction);
    progress.set(std::move(next));
}

void DuvizVoiceStore::clearProgress(const QString& id) {
    if (!progress.value().contains(id)) return;
    QMap<QString, double> next = progress.value();
    next.remove(id);
    progress.set(std::move(next));
}

QCoro::Task<bool> DuvizVoiceStore::ensureInstalled(QStringList ids) {
    if (!hasServer()) co_return false;
    QPointer<DuvizVoiceStore> self(this);
    QSet<QString> known;
    for (const DuvizVoiceInfo& voice : DuvizSounds::duvizVoices()) known.insert(voice.id);
    QSet<QString> seen;
    bool any = false;
    for (const QString& id : ids) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        if (!known.contains(id) || isInstalled(id)) continue;
        const auto failed = m_lastFailure.constFind(id);
        if (failed != m_lastFailure.constEnd() &&
            failed->msecsTo(Clock::get().now()) < m_options.failureHoldBack.count())
            continue;
        const bool ok = co_await download(id);
        if (!self) co_return any;
        any = any || ok;
    }
    co_return any;
}
