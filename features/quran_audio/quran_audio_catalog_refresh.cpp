/*
 * Fills the provider's table of recordings from the snapshots shipped with the program, from the
 * stored catalogue and from up to two servers. loadShipped and refresh both go through
 * mergeCatalogues; loadSaved hands the stored list to the provider directly. After a successful
 * merge refresh stores the whole table, which is what loadSaved reads in a later run. loadSaved
 * also records in m_savedDamaged whether the stored file was unreadable, and refresh lets that
 * decide its message until a server has answered. Names pass through displayableText on each of
 * these ways into the table.
 */
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/recitation_failure.h"

#include "core/content/named_worker.h"
#include "core/hosts/server_hosts.h"
#include "core/text/display_text.h"
#include "features/quran_audio/quran_audio_catalog_client.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/reciter_portraits.h"
#include "platform/assets/asset_bundle.h"
#include "platform/http/secure_address.h"
#include "platform/http/url_join.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace {

// A stored catalogue that is there but does not read as one: set aside
// under a name of its own (never read again, kept for a look), so the
// table shows what comes with the program until a refresh stores a new one.
bool setAsideDamagedCatalogue(const QString& path) {
    QFile file(path);
    // A missing or empty file is the normal state before the first refresh, so neither it nor one
    // that cannot be opened is reported as damaged.
    if (!file.exists() || file.size() == 0 || !file.open(QIODevice::ReadOnly)) return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before the rename, because Windows does not rename a file that is still open.
    file.close();
    // The outer shape alone is checked: an object with a recitations array is kept, whatever its
    // entries hold.
    if (error.error == QJsonParseError::NoError && document.isObject() &&
        document.object().value(QLatin1String("recitations")).isArray())
        return false;
    const QString aside =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not overwrite, and two damaged files within one second would get the same
    // name.
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    qDebug().noquote() << QStringLiteral("[QuranAudio] stored catalogue damaged, ") +
                              (moved ? QStringLiteral("set aside as ") + aside : QStringLiteral("could not be moved"));
    // True says that the file was damaged, even if it could not be moved; the log line tells the
    // two apart.
    return true;
}

// Names from a server, or stored from one, shown in lists among other
// text: nothing in them may reorder or hide what stands around them.
QList<Recitation> withDisplayableNames(QList<Recitation> recitations) {
    // Ids and server addresses are left as they came, since recordings are looked up and fetched
    // by them.
    for (Recitation& r : recitations) {
        r.riwayah = displayableText(r.riwayah);
        if (r.arabicName) r.arabicName = displayableText(*r.arabicName);
        if (r.englishName) r.englishName = displayableText(*r.englishName);
    }
    return recitations;
}

}  // namespace

QString quranAudioDamagedCatalogueMessage() {
    return QCoreApplication::translate(
        "QuranAudioCatalogRefresh",
        "قائمة القراء المحفوظة على الجهاز كانت تالفة فنُحّيت، وتظهر القائمة المضمّنة حتى يصل تحديثها من الخادم.");
}

QString recitationHostPreference(const char* key) {
    // A key without a row gives an empty host, which refresh treats like a server that is not set.
    const ServerHostRow* row = serverHostRowForKey(QLatin1StringView(key));
    return row ? hostSetting(row->host) : QString();
}

QString quranAudioCatalogOffMessage() {
    return QCoreApplication::translate("QuranAudioCatalogRefresh",
                                       "قائمة القراء من الشبكة غير مفعّلة: لم يُحدَّد عنوان خادم التلاوات.");
}

std::optional<QUrl> recitationServerBase(const QString& host) {
    QString text = host.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("https://"));
    if (!isWebAddress(text)) return std::nullopt;
    return QUrl(text);
}

QuranAudioCatalogRefresh::QuranAudioCatalogRefresh(std::shared_ptr<QuranAudioSourceProvider> provider,
                                                   std::shared_ptr<LocalQuranAudioCacheStore> store, HostLookup hosts,
                                                   ReciterPortraits* portraits)
    : m_provider(std::move(provider)), m_store(std::move(store)),
      m_hosts(hosts ? std::move(hosts) : HostLookup(&recitationHostPreference)), m_portraits(portraits) {
    // The list offers the maker's recordings by the same hosts this refresh
    // asks.
    if (m_provider)
        m_provider->makerServerNamed = [hosts = m_hosts] {
            // The lookup is captured by copy and this is not, so the provider may keep the
            // function longer than the refresh lives. The host is looked up on each call, so a
            // changed setting counts at once.
            return recitationServerBase(hosts(kQuranAudioServerHostKey)).has_value();
        };
}

QCoro::Task<void> QuranAudioCatalogRefresh::loadSaved() {
    // Runs before the store reads, so that a damaged file is out of its way and the flag is set
    // for the next refresh.
    m_savedDamaged = setAsideDamagedCatalogue(m_store->root() + QStringLiteral("/catalog.json"));
    const QList<Recitation> saved = co_await m_store->readCatalog();
    if (!saved.isEmpty()) m_provider->mergeSavedRecitations(withDisplayableNames(saved));
}

void QuranAudioCatalogRefresh::mergeCatalogues(const std::optional<QuranAudioCatalog>& publicCatalog,
                                               const std::optional<QuranAudioCatalog>& makerCatalog, bool shipped) {
    // The maker's recordings follow the public ones, so the maker's word
    // wins for an id both name.
    if (publicCatalog)
        m_provider->mergeRecitations(
            withDisplayableNames(publicCatalog->toRecitations(wordTimingSlugs(), QStringLiteral("MP3Quran"))));
    if (makerCatalog) {
        m_provider->mergeRecitations(
            withDisplayableNames(makerCatalog->toRecitations(wordTimingSlugs(), kSelfHostedRecitationSource)));
        // A ranking replaces the earlier one as a whole; an answer without one leaves it alone.
        // Rankings and portraits are taken from the maker's catalogue and not from the public one.
        if (makerCatalog->ranking) m_provider->ranking = *makerCatalog->ranking;
        if (m_portraits) m_portraits->apply(makerCatalog->portraits, shipped);
    }
}

QCoro::Task<void> QuranAudioCatalogRefresh::loadShipped(const AssetBundle* bundle) {
    // The worker gets a plain pointer, so a bundle passed in must outlive this load.
    const AssetBundle* from = bundle ? bundle : &AssetBundle::root();
    try {
        // Read and converted away from the window: a snapshot is a whole
        // server's answer.
        QFuture<BundledQuranAudioCatalogs> loading = runOnNamedWorker(
            QStringLiteral("recitation catalogue"), [from] { return loadBundledQuranAudioCatalogs(*from); });
        const BundledQuranAudioCatalogs shipped = co_await loading;
        // Reached only when loading has succeeded as a whole, so a snapshot that throws leaves the
        // table as it was; the failure is logged and not passed on.
        mergeCatalogues(shipped.mp3quran, shipped.selfHosted, true);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] shipped catalogue skipped: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<void> QuranAudioCatalogRefresh::refresh() {
    // Cleared first, so that a run that ends early does not show the public failure of the run
    // before.
    this->publicFailure.reset();
    const QString publicHost = m_hosts(kQuranAudioCatalogHostKey);
    const QString makerHost = m_hosts(kQuranAudioServerHostKey);
    if (publicHost.isEmpty() && makerHost.isEmpty()) {
        message.set(quranAudioCatalogOffMessage());
        throw QuranAudioException(quranAudioCatalogOffMessage());
    }
    const std::optional<QUrl> publicBase = recitationServerBase(publicHost);
    const std::optional<QUrl> makerBase = recitationServerBase(makerHost);
    // One host that is set but unusable stops the whole refresh before any request goes out, even
    // when the other is good.
    for (const auto& [host, base] : {std::pair{publicHost, publicBase}, std::pair{makerHost, makerBase}}) {
        if (!host.isEmpty() && !base) {
            const QUrl asked(host.trimmed());
            if (asked.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !asked.host().isEmpty()) {
                qDebug().noquote() << QStringLiteral("[QuranAudio] recitation server refused: ") +
                                          insecureAddressReason(asked);
                const QString insecure = quranAudioInsecureHostMessage(host.trimmed());
                message.set(insecure);
                throw QuranAudioException(insecure);
            }
            const QString bad =
                QCoreApplication::translate("QuranAudioCatalogRefresh", "عنوان خادم التلاوات غير صالح: %1").arg(host);
            message.set(bad);
            throw QuranAudioException(bad);
        }
    }

    // Which public recordings have word timings is known only once the
    // maker's index has been read.
    if (makerBase) {
        const QUrl timings = joinUrl(*makerBase, QStringLiteral("/timings"));
        const ServerUrlLookup lookup = [timings] { return std::optional<QUrl>(timings); };
        co_await loadServerWordTimingIndex(lookup);
    }

    std::optional<QuranAudioCatalog> publicCatalog, makerCatalog;
    // The local publicFailure hides the member of the same name, which holds text for the
    // listener; that is why the member is written with this-> further down.
    std::exception_ptr publicFailure, makerFailure;
    // Both servers are asked at once.
    std::optional<QCoro::Task<QuranAudioCatalog>> publicLoad, makerLoad;
    // The clients are kept in this frame, so they outlast the loads started from them.
    std::optional<Mp3QuranCatalogClient> publicClient;
    std::optional<SelfHostedQuranCatalogClient> makerClient;
    if (publicBase) {
        publicClient.emplace(joinUrl(*publicBase, QStringLiteral("/api/v3/reciters")),
                             joinUrl(*publicBase, QStringLiteral("/api/v3/ayat_timing/reads")));
        // Every reading the service offers is listed; the table puts the
        // Qalun recordings first.
        publicLoad.emplace(publicClient->loadCatalog());
    }
    if (makerBase) {
        makerClient.emplace(joinUrl(*makerBase, QStringLiteral("/api/v3/reciters")));
        makerLoad.emplace(makerClient->loadCatalog());
    }
    // Each load has a try of its own, so a server that fails neither keeps the other from being
    // awaited nor discards its answer.
    if (publicLoad) {
        try {
            publicCatalog = co_await std::move(*publicLoad);
        } catch (...) {
            publicFailure = std::current_exception();
        }
    }
    if (makerLoad) {
        try {
            makerCatalog = co_await std::move(*makerLoad);
        } catch (...) {
            makerFailure = std::current_exception();
        }
    }

    // An exception_ptr cannot be read directly, so it is thrown again to get at its text.
    const std::function textOf = [](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    if (!publicCatalog && !makerCatalog) {
        // If both servers failed, the public one's cause is reported and the maker's is dropped.
        const std::exception_ptr failure = publicFailure ? publicFailure : makerFailure;
        // What the user lost is the stored list, not the connection: that is said first.
        message.set(m_savedDamaged ? quranAudioDamagedCatalogueMessage() : textOf(failure));
        // The original failure is thrown even when message speaks of the damaged list.
        std::rethrow_exception(failure);
    }
    if (publicFailure) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] public catalogue: ") + textOf(publicFailure);
        // Reached when the maker's server answered and the public one did not: the refresh goes
        // on, and the reason is kept apart from message, which is emptied below.
        try {
            std::rethrow_exception(publicFailure);
        } catch (const QuranAudioException& e) {
            this->publicFailure = e.message();
        } catch (const std::exception& e) {
            this->publicFailure = QCoreApplication::translate("QuranAudioCatalogRefresh", "تعذر تحديث فهرس القراء: %1")
                                      .arg(recitationFailureText(e));
        } catch (...) {
            this->publicFailure = QCoreApplication::translate("QuranAudioCatalogRefresh", "تعذر تحديث فهرس القراء.");
        }
    }
    if (makerFailure) qDebug().noquote() << QStringLiteral("[QuranAudio] maker's catalogue: ") + textOf(makerFailure);

    mergeCatalogues(publicCatalog, makerCatalog, false);
    message.set(QString());
    // The table now has a server's list, so the damaged file is no longer what a later failure
    // should speak of.
    m_savedDamaged = false;
    try {
        // The whole table is stored, not just the new answers, so recordings from a server that
        // failed this time are kept. A failed write is logged and the refresh still counts as
        // done, since the table is already up to date.
        co_await m_store->writeCatalog(m_provider->allRecitations());
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] cannot store the catalogue: ") + QString::fromUtf8(e.what());
    }
}
