/*
 * Keeps track of which adhan voices exist and which are on disk, and fetches, checks and records
 * the missing ones. Voices come from the asset bundle and from the voice server, whose catalogue
 * and recordings are kept in one folder beside an index of what is installed; a shipped voice wins
 * over a server voice with the same id. load() comes first and fills this state, and
 * refreshCatalog() renews the catalogue later. download() shares one transfer() per voice, which
 * repeats attempt(), which calls fetchFile(). Code that uses members after a wait first checks a
 * QPointer, as the store may be gone by then.
 */
#include "features/adhan/adhan_voice_store.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"
#include "core/hosts/server_hosts.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"
#include "features/adhan/adhan_voice_fetch.h"
#include "platform/http/url_join.h"
#include "platform/paths/app_paths.h"
#include "core/constants/server_paths.h"
#include "core/services/registry.h"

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

// Hashes through the open file, so a long recording need not be held in memory at once. The hex
// digits are lower case, like the digests in the catalogue entries they are compared with.
QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) throw FileSystemError(QStringLiteral("cannot read file"), path);
    return QString::fromLatin1(hash.result().toHex());
}

// Holds the store made before one is registered. It is returned by reference so that forProgram()
// can empty it.
std::shared_ptr<AdhanVoiceStore>& sharedSlot() {
    static std::shared_ptr<AdhanVoiceStore> store;
    return store;
}

}  // namespace

// ----- the install index

std::optional<AdhanInstalledVoice> AdhanInstalledVoice::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue audio = o.value(QStringLiteral("audio"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    if (!audio.isString() || !sha.isString()) return std::nullopt;
    AdhanInstalledVoice out;
    out.audio = audio.toString();
    out.sha256 = sha.toString();
    // A cut that is absent or null is simply none, but one of another type throws, which ends the
    // reading of the index in loadIndex().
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

// Leaves out absent cuts instead of writing null; fromJson() reads both the same way.
QJsonObject AdhanInstalledVoice::toJson() const {
    QJsonObject o{{QStringLiteral("audio"), audio}, {QStringLiteral("sha256"), sha256}};
    if (iosCut) o.insert(QStringLiteral("ios_cut"), *iosCut);
    if (iosTakbir) o.insert(QStringLiteral("ios_takbir"), *iosTakbir);
    return o;
}

// Gives an empty address when no host can be made from the server text.
QUrl adhanVoiceBaseUrlFor(const QString& server) {
    const std::optional<QUrl> base = hostBaseFor(server);
    if (!base) return {};
    return joinUrl(*base, QLatin1String(server_paths::kAdhanVoices));
}

QUrl adhanVoiceServerBaseUrl() { return adhanVoiceBaseUrlFor(hostSetting(ServerHost::adhanVoices)); }

// ----- the store

AdhanVoiceStore::AdhanVoiceStore(AdhanVoiceStoreOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

AdhanVoiceStore::~AdhanVoiceStore() = default;

// A registered store wins; otherwise one is made on first use and kept in the slot for later
// callers.
std::shared_ptr<AdhanVoiceStore> AdhanVoiceStore::sharedInstance() {
    Registry& registry = Registry::instance();
    if (registry.isRegistered<AdhanVoiceStore>()) return registry.findShared<AdhanVoiceStore>();
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<AdhanVoiceStore>();
    return slot;
}

// Takes over the store that sharedInstance() may already have made, so that those who hold it and
// the caller share one object. The slot is empty afterwards: a call to sharedInstance() before a
// store is registered would make another.
std::shared_ptr<AdhanVoiceStore> AdhanVoiceStore::forProgram() {
    std::shared_ptr<AdhanVoiceStore> store = std::move(sharedSlot());
    return store ? store : std::make_shared<AdhanVoiceStore>();
}

// The shared pointer is dropped on return, so the reference is good only while the registry or the
// slot still holds the store.
AdhanVoiceStore& AdhanVoiceStore::instance() { return *sharedInstance(); }

// Creates the folder on first use. The path is remembered only once the folder exists, so a
// failure is tried again at the next call, and localFor() takes an empty path to mean that there
// is no folder yet.
QString AdhanVoiceStore::folder() {
    if (m_folder.isEmpty()) {
        const QString path =
            QDir(AppPaths::applicationSupport()).filePath(QLatin1String(server_paths::kAdhanVoicesFolder));
        if (!QDir().mkpath(path)) throw FileSystemError(QStringLiteral("cannot create folder"), path);
        m_folder = path;
    }
    return m_folder;
}

void AdhanVoiceStore::setCatalog(QList<AdhanVoiceEntry> entries) {
    // The shipped voices come first and keep their place: a server's voice
    // with the same id never replaces a recording that is already here.
    m_catalog = m_shipped;
    for (AdhanVoiceEntry& entry : entries)
        if (!m_shippedFiles.contains(entry.info.id)) m_catalog.append(std::move(entry));
    QList<AdhanVoiceInfo> infos;
    infos.reserve(m_catalog.size());
    for (const AdhanVoiceEntry& entry : m_catalog) infos.append(entry.info);
    // stateFor() and ensureInstalled() look voices up in this list. It is handed over before the
    // revision changes, so whoever reacts to the revision already finds the new voices.
    AdhanSounds::setCatalogAdhanVoices(std::move(infos));
    revision.set(revision.value() + 1);
}

// Does not fail when the bundle has no list: the three members cleared here then stay empty and
// the store works with server voices alone.
void AdhanVoiceStore::loadShipped() {
    m_shipped.clear();
    m_shippedFiles.clear();
    m_defaultVoice.clear();
    const AssetBundle& bundle = AssetBundle::root();
    QByteArray body;
    try {
        body = bundle.load(kShippedList);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] no shipped voices: ") + errorText(e);
        return;
    }
    for (AdhanVoiceEntry& entry : parseAdhanVoiceCatalog(QString::fromUtf8(body))) {
        // A shipped voice is one file directly in the voices folder, whole.
        const QString& file = entry.audio.file;
        QString path;
        if (isPlainVoiceFilePath(file) && !file.contains(u'/')) {
            try {
                // A file the bundle cannot resolve leaves the path empty, and the next check
                // reports it as missing.
                path = QFileInfo(bundle.filePath(kShippedFolder + u'/' + file)).absoluteFilePath();
            } catch (const std::exception&) {}
        }
        // Presence and exact size decide here; the digest is not computed for shipped files.
        if (path.isEmpty() || QFileInfo(path).size() != entry.audio.bytes || !QFileInfo(path).isFile()) {
            qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] shipped voice ") + entry.info.id +
                                      QStringLiteral(" is missing or damaged: ") + file;
            continue;
        }
        // The path is stored before the entry is moved away, because the id is read from that
        // entry.
        m_shippedFiles.insert(entry.info.id, path);
        m_shipped.append(std::move(entry));
    }
    // The parser returns only voices, so the default is read from the body a second time. One that
    // names a voice skipped above is ignored.
    const QString chosen = QJsonDocument::fromJson(body).object().value(QStringLiteral("default_voice")).toString();
    if (m_shippedFiles.contains(chosen)) m_defaultVoice = chosen;
}

void AdhanVoiceStore::loadIndex(const QDir& dir) {
    m_installed.clear();
    const QString indexPath = dir.filePath(kIndexFile);
    if (!QFileInfo::exists(indexPath)) return;
    // The closing slash matters for the prefix test below: without it, a neighbouring folder
    // "voices2" would count as lying inside "voices".
    const QString root = QFileInfo(dir.path()).canonicalFilePath() + u'/';
    try {
        QFile file(indexPath);
        if (!file.open(QIODevice::ReadOnly)) return;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return;
        const QJsonObject index = doc.object();
        for (auto it = index.begin(); it != index.end(); ++it) {
            // This throws on a cut of the wrong type and so ends the loop. QJsonObject keeps its
            // keys sorted: damage in "b" keeps "a" and loses "c".
            const std::optional<AdhanInstalledVoice> voice = AdhanInstalledVoice::fromJson(it.value());
            if (!voice || !isStoredVoiceFile(it.key(), voice->audio)) continue;
            // The cut names are names in one folder, never paths.
            const auto plainName = [](const std::optional<QString>& name) {
                return !name || (isPlainVoiceFilePath(*name) && !name->contains(u'/'));
            };
            if (!plainName(voice->iosCut) || !plainName(voice->iosTakbir)) continue;
            // A link inside the folder may still lead out of it.
            const QFileInfo audio(dir.filePath(voice->audio));
            // The canonical path has its links resolved, so it shows where the file really lies.
            if (!audio.isFile() || !audio.canonicalFilePath().startsWith(root)) continue;
            m_installed.insert(it.key(), *voice);
        }
    } catch (const std::exception&) {
        // A damaged index keeps the voices read before the damage.
    }
}

QCoro::Task<void> AdhanVoiceStore::load() {
    loadShipped();
    // Published before folder() is called, which may throw: the shipped voices are then usable
    // even if the application's folder cannot be created.
    if (!m_shipped.isEmpty()) setCatalog({});
    const QDir dir(folder());

    const QString catalogPath = dir.filePath(kCatalogFile);
    if (QFileInfo::exists(catalogPath)) {
        QFile file(catalogPath);
        if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read file"), catalogPath);
        // Replaces the list set above; setCatalog() puts the shipped voices in front again.
        setCatalog(parseAdhanVoiceCatalog(QString::fromUtf8(file.readAll())));
    }
    loadIndex(dir);
    co_return;
}

void AdhanVoiceStore::setServerAddress(const QString& server) {
    // A server named in the environment wins over the stored setting, as it
    // does for every host.
    m_options.baseUrl = adhanVoiceBaseUrlFor(hostSetting(ServerHost::adhanVoices, server));
    // Lets noServer() speak once more for the new setting.
    m_noServerLogged = false;
}

void AdhanVoiceStore::followServerAddress(Observable<QString>& address) {
    setServerAddress(address.value());
    QPointer<AdhanVoiceStore> self(this);
    // The observable may outlive this store, so the callback holds a guarded pointer and not a
    // bare one.
    m_serverSubscription = address.subscribe([self](const QString& server) {
        if (self) self->setServerAddress(server);
    });
}

bool AdhanVoiceStore::noServer(const QString& what) {
    if (hasServer()) return false;
    // Said once until the setting changes, not at every planning pass.
    if (!m_noServerLogged)
        qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] ") + what + QStringLiteral(": ") + kNoServerText;
    m_noServerLogged = true;
    return true;
}

// The order of the checks is the rule. An installed voice counts as installed even without a
// server, a running transfer still shows after the server setting is cleared, and without a server
// an id nobody knows gives noServer, not unknown.
AdhanVoiceState AdhanVoiceStore::stateFor(const QString& id) const {
    if (isInstalled(id)) return AdhanVoiceState::installed;
    if (m_inFlight.contains(id)) return AdhanVoiceState::downloading;
    if (!hasServer()) return AdhanVoiceState::noServer;
    bool known = false;
    for (const AdhanVoiceInfo& voice : AdhanSounds::adhanVoices()) known = known || voice.id == id;
    return known ? AdhanVoiceState::downloadable : AdhanVoiceState::unknown;
}

std::optional<AdhanSoundOption> AdhanVoiceStore::defaultVoice() const {
    if (m_defaultVoice.isEmpty()) return std::nullopt;
    for (const AdhanVoiceEntry& entry : m_shipped) {
        if (entry.info.id != m_defaultVoice) continue;
        AdhanSoundOption option = entry.info.toOption();
        // Points at the bundled file that loadShipped() found, so the default voice needs neither
        // a download nor a server.
        option.filePath = m_shippedFiles.value(m_defaultVoice);
        return option;
    }
    return std::nullopt;
}

// Returns a copy, which transfer() relies on: it keeps the entry across waits during which
// setCatalog() may replace the list.
std::optional<AdhanVoiceEntry> AdhanVoiceStore::entryFor(const QString& id) const {
    for (const AdhanVoiceEntry& entry : m_catalog)
        if (entry.info.id == id) return entry;
    return std::nullopt;
}

bool AdhanVoiceStore::isInstalled(const QString& id) const {
    return m_shippedFiles.contains(id) || m_installed.contains(id);
}

std::optional<AdhanVoiceLocal> AdhanVoiceStore::localFor(const QString& id) const {
    // Shipped voices need no folder and have no cuts on record.
    if (const auto shipped = m_shippedFiles.constFind(id); shipped != m_shippedFiles.constEnd())
        return AdhanVoiceLocal{*shipped, std::nullopt, std::nullopt};
    const auto it = m_installed.constFind(id);
    if (it == m_installed.constEnd() || m_folder.isEmpty()) return std::nullopt;
    AdhanVoiceLocal local;
    // The index holds the path relative to the folder, such as "sheikh_1/full.mp3".
    local.audioPath = QDir(m_folder).filePath(it->audio);
    local.iosCut = it->iosCut;
    local.iosTakbir = it->iosTakbir;
    return local;
}

// Builds the address on the server from the catalogue entry, whether or not the voice is
// installed.
std::optional<QUrl> AdhanVoiceStore::previewUri(const QString& id) const {
    const std::optional<AdhanVoiceEntry> entry = entryFor(id);
    if (!entry) return std::nullopt;
    return voiceFileUrl(m_options.baseUrl, entry->audio.file);
}

// Answers true only when a new catalogue was saved and put to use. In the other cases, such as no
// server, a bad status, a passed time limit or a body without usable voices, the present catalogue
// stays.
QCoro::Task<bool> AdhanVoiceStore::refreshCatalog() {
    if (noServer(QStringLiteral("catalogue not read"))) co_return false;
    QPointer<AdhanVoiceStore> self(this);
    const QUrl url = joinUrl(m_options.baseUrl, kCatalogFile);
    AdhanFetchLimits limits;
    limits.response = m_options.catalogTimeout;
    limits.chunk = m_options.catalogTimeout;
    // One allowance serves all three limits, so it also caps the whole request and a slow trickle
    // of bytes cannot stretch it.
    limits.total = m_options.catalogTimeout;
    limits.maxBytes = m_options.maxCatalogBytes;
    try {
        QByteArray body;
        qint64 received = 0;
        try {
            received = co_await fetchFromVoiceServer(url, limits, nullptr, &body);
        } catch (const AdhanHttpStatusError&) {
            co_return false;
        }
        if (!self) co_return false;
        // The fetch answers a body that is too long with its count instead of throwing, so it has
        // to be refused here: with a limit of 100, a count of 130 ends the reading.
        if (received > limits.maxBytes) throw StateError(QStringLiteral("larger than %1 bytes").arg(limits.maxBytes));
        QList<AdhanVoiceEntry> entries =
            parseAdhanVoiceCatalog(content::decodeUtf8Strict(body, QStringLiteral("the voice catalogue")));
        // The parser gives an empty list both for an unreadable body and for one without valid
        // voices; neither may wipe out what is there.
        if (entries.isEmpty()) co_return false;
        // Saved before it is used: if the write throws, disk and memory both keep the old
        // catalogue. The bytes are stored as received, so load() later parses the same text.
        writeFileAtomically(QDir(folder()).filePath(kCatalogFile), body);
        setCatalog(std::move(entries));
        co_return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] catalogue not read: ") + errorText(e);
    }
    co_return false;
}

// Callers asking for the same id while it is being fetched wait on one shared future, so a voice
// is not transferred twice at once. The hold-back after a failure is not applied here but in
// ensureInstalled(), so a direct call tries at once.
QCoro::Task<bool> AdhanVoiceStore::download(QString id) {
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

QCoro::Task<bool> AdhanVoiceStore::transfer(QString id) {
    QPointer<AdhanVoiceStore> self(this);
    bool installed = false;
    try {
        std::optional<AdhanVoiceEntry> entry = entryFor(id);
        // An id missing from the catalogue may be new on the server, so the catalogue is read once
        // more. Its answer is ignored because the second lookup decides.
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
                    // The pause grows with the number of the try: one unit after the first, two
                    // after the second, and none after the last.
                    co_await QCoro::sleepFor(m_options.retryDelayUnit * number);
                    if (!self) co_return false;
                }
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] ") + id + QStringLiteral(": ") + errorText(e);
    }
    // An exception may also arrive after the store has gone, so this is checked again before
    // members are touched.
    if (!self) co_return installed;
    m_inFlight.remove(id);
    clearProgress(id);
    if (installed) {
        m_lastFailure.remove(id);
    } else {
        // Also noted when the id was in no catalogue. ensureInstalled() reads this time to hold
        // back the next try.
        m_lastFailure.insert(id, Clock::get().now());
    }
    co_return installed;
}

// Makes one try at a voice: fetch under temporary names, move into place, then record. An error is
// logged and becomes false, so that transfer() can decide whether to try again; the number serves
// the log only.
QCoro::Task<bool> AdhanVoiceStore::attempt(QString id, AdhanVoiceEntry entry, int number) {
    QPointer<AdhanVoiceStore> self(this);
    QStringList parts;
    QStringList targets;
    try {
        const QDir voiceDir(QDir(folder()).filePath(id));
        if (!QDir().mkpath(voiceDir.path()))
            throw FileSystemError(QStringLiteral("cannot create folder"), voiceDir.path());

        // Passing false leaves the two cuts out, so the record made below has none either.
        const QList<AdhanVoiceFile> files = entry.filesFor(false);
        qint64 total = 0;
        for (const AdhanVoiceFile& f : files) total += f.bytes;
        qint64 done = 0;
        for (const AdhanVoiceFile& f : files) {
            const std::optional<QUrl> url = voiceFileUrl(m_options.baseUrl, f.file);
            if (!url) throw StateError(f.file + QStringLiteral(": not a file of the voice server"));
            const QString target = voiceDir.filePath(f.baseName());
            // The recording gets its final name only after it has been checked, so a half-finished
            // download cannot be mistaken for a whole one.
            const QString part = target + QStringLiteral(".part");
            // Listed before the fetch starts, so that the clean-up at the end also covers a fetch
            // that fails.
            parts << part;
            targets << target;
            co_await fetchFile(*url, f, part, done, total, id);
            if (!self) co_return false;
            done += f.bytes;
        }

        AdhanInstalledVoice record;
        record.audio = id + u'/' + entry.audio.baseName();
        record.sha256 = entry.audio.sha256;
        // Copied after the last wait, so voices installed by other transfers in the meantime are
        // kept. Working on a copy leaves m_installed as it was if a step below throws.
        QMap<QString, AdhanInstalledVoice> index = m_installed;
        index.insert(id, record);
        // The files move before the index is written, so the saved index does not name a recording
        // that is still under its temporary name.
        for (qsizetype i = 0; i < parts.size(); ++i) replaceFile(parts[i], targets[i]);
        parts.clear();

        QJsonObject json;
        for (auto it = index.cbegin(); it != index.cend(); ++it) json.insert(it.key(), it->toJson());
        writeFileAtomically(QDir(folder()).filePath(kIndexFile), QJsonDocument(json).toJson(QJsonDocument::Indented));
        // Memory follows the disk: the voice counts as installed only once the index has been
        // saved.
        m_installed = std::move(index);
        revision.set(revision.value() + 1);
        co_return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[AdhanVoiceStore] %1, try %2: %3").arg(id).arg(number).arg(errorText(e));
    }
    for (const QString& part : parts) QFile::remove(part);
    co_return false;
}

// Returns normally only if the file has both the announced length and the announced digest;
// everything else throws. Opening with Truncate drops what an earlier try may have left under the
// same name.
QCoro::Task<void> AdhanVoiceStore::fetchFile(QUrl url, AdhanVoiceFile file, QString part, qint64 doneBefore,
                                             qint64 total, QString id) {
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("cannot create file"), part);

    AdhanFetchLimits limits;
    limits.response = m_options.responseTimeout;
    limits.chunk = m_options.chunkTimeout;
    // Nothing past the announced length is written.
    limits.maxBytes = file.bytes;
    const auto report = progressReporter(QPointer<AdhanVoiceStore>(this), id, doneBefore, total);

    qint64 received = 0;
    std::exception_ptr failure;
    try {
        received = co_await fetchFromVoiceServer(url, limits, &out, nullptr, report);
    } catch (...) {
        // Held back until the file is flushed and closed, then thrown again.
        failure = std::current_exception();
    }
    // Bytes the fetch has counted may still sit in the file's buffer, so a full disk can first
    // show here.
    const bool flushed = out.flush();
    out.close();
    if (failure) std::rethrow_exception(failure);
    if (!flushed) {
        QFile::remove(part);
        throw FileSystemError(QStringLiteral("cannot write file"), part);
    }

    // The length is compared first, so that a short or overlong file is reported by its size and
    // not as a digest mismatch. The hash opens the file anew, which is why it had to be closed
    // before.
    if (received == file.bytes) {
        if (sha256Of(part) == file.sha256) co_return;
        QFile::remove(part);
        throw StateError(file.file + QStringLiteral(": sha256 mismatch"));
    }
    QFile::remove(part);
    throw StateError(QStringLiteral("%1: %2 bytes, expected %3").arg(file.file).arg(received).arg(file.bytes));
}

std::function<void(qint64)> AdhanVoiceStore::progressReporter(QPointer<AdhanVoiceStore> store, QString id,
                                                              qint64 doneBefore, qint64 total) {
    // With nothing announced there is no fraction to compute and the division would be by zero.
    // The fetch skips an empty callback.
    if (total <= 0) return {};
    return [store, id, doneBefore, total](qint64 received) {
        if (!store) return;
        // With 300 bytes done before, 200 received and 1000 in total, the fraction is 0.5. A body
        // longer than announced is held at 1.0.
        store->setProgress(
            id, std::clamp(static_cast<double>(doneBefore + received) / static_cast<double>(total), 0.0, 1.0));
    };
}

// Changes a copy and sets it whole, so that the change goes through the observable.
void AdhanVoiceStore::setProgress(const QString& id, double fraction) {
    QMap<QString, double> next = progress.value();
    next.insert(id, fraction);
    progress.set(std::move(next));
}

void AdhanVoiceStore::clearProgress(const QString& id) {
    // Returns early so that nothing is set when the voice had no progress, as after a transfer
    // that never found an entry.
    if (!progress.value().contains(id)) return;
    QMap<QString, double> next = progress.value();
    next.remove(id);
    progress.set(std::move(next));
}

// Fetches the listed voices one after another and answers whether at least one became available.
// Without a server it returns quietly, before anything is logged.
QCoro::Task<bool> AdhanVoiceStore::ensureInstalled(QStringList ids) {
    if (!hasServer()) co_return false;
    QPointer<AdhanVoiceStore> self(this);
    QSet<QString> known;
    for (const AdhanVoiceInfo& voice : AdhanSounds::adhanVoices()) known.insert(voice.id);
    QSet<QString> seen;
    bool any = false;
    for (const QString& id : ids) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        // Ids outside the known list are passed over here, since download() would read the
        // catalogue again for one it cannot find.
        if (!known.contains(id) || isInstalled(id)) continue;
        // With a hold-back of 60000 ms, a voice that failed 20000 ms ago is skipped and one that
        // failed 60000 ms ago is tried again.
        const auto failed = m_lastFailure.constFind(id);
        if (failed != m_lastFailure.constEnd() &&
            failed->msecsTo(Clock::get().now()) < m_options.failureHoldBack.count())
            continue;
        const bool ok = co_await download(id);
        // If the store has gone, the loop ends with what was achieved so far.
        if (!self) co_return any;
        any = any || ok;
    }
    co_return any;
}
