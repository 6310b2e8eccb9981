// The controller itself: how it is made and started, the reciter choice,
// and the catalogue read from the device and refreshed from the servers.
#include "features/quran_audio/quran_audio_download_controller.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_arrangement.h"
#include "features/quran_audio/reciter_switch_toast.h"
#include "platform/base/error_text.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

ResumableDownload::Options QuranAudioDownloadController::defaultDownloadOptions() {
    ResumableDownload::Options o;
    // Four waits, 52 seconds in all when every one is used.
    o.retryDelays = {std::chrono::seconds(2), std::chrono::seconds(5), std::chrono::seconds(15),
                     std::chrono::seconds(30)};
    o.idleTimeout = std::chrono::seconds(45);
    return o;
}

// Members are built in the order the header declares them, so m_options must stay above m_transfer
// and m_timings, which read it while they are built. The closing publish fills the list with what
// the provider already knows, before onInit() runs.
QuranAudioDownloadController::QuranAudioDownloadController(std::shared_ptr<LocalQuranAudioCacheStore> store,
                                                           std::shared_ptr<QuranAudioMetadataRepository> timings,
                                                           std::shared_ptr<QuranAudioSourceProvider> provider,
                                                           std::shared_ptr<ServerWordTimingRepository> words,
                                                           Options options)
    : m_store(store), m_provider(provider), m_wordTimings(words), m_options(std::move(options)),
      m_transfer(m_options.download), m_storage(store, words),
      m_timings(store, provider, std::move(timings), words, m_options.timingLimit) {
    m_holdTimer.setSingleShot(true);
    publishRecitations();
}

// The flag is cleared before onClose(), so a coroutine woken by the cancelled transfer already
// finds the controller gone. Coroutines hold their own copy of the pointer, which keeps the flag
// readable after the members are freed.
QuranAudioDownloadController::~QuranAudioDownloadController() {
    *m_alive = false;
    onClose();
}

// Asks isBuilt first, so a player that is not built yet answers nullptr; callers must take that as
// nothing to switch.
QuranAudioService* QuranAudioDownloadController::service() const {
    if (m_options.service) return m_options.service();
    auto& registry = Registry::instance();
    if (!registry.isBuilt<QuranAudioService>()) return nullptr;
    return registry.tryFind<QuranAudioService>();
}

// ---- The reciter ---------------------------------------------------------------

QString QuranAudioDownloadController::storedReciterId() {
    // A blank or unreadable preference counts as no choice. The id is not checked against the
    // catalogue, so it may name a recitation the provider does not know yet.
    try {
        const std::optional<QString> id =
            prefs::readString(Preferences::instance(), QString::fromLatin1(kReciterPreference));
        if (id && !id->trimmed().isEmpty()) return *id;
    } catch (const std::exception&) {}
    return kDefaultReciterId;
}

QCoro::Task<void> QuranAudioDownloadController::selectReciter(QString id, bool revoice) {
    // The result is not used. The call stands first so that an exception from it leaves both the
    // selection and the stored choice as they were.
    m_provider->getRecitation(id);
    selectedReciterId.set(id);
    try {
        // A failed write is only logged: the choice then holds for this run but is not there at
        // the next start.
        Preferences::instance().setString(QString::fromLatin1(kReciterPreference), id);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] reciter choice not stored: ") + errorText(e);
    }
    if (revoice) {
        // What is playing goes on in the new voice where the listener is.
        if (QuranAudioService* player = service()) {
            // The lambda captures nothing and gets everything as parameters, because parameters
            // are copied into the coroutine's frame while captures would die with the temporary
            // lambda at the first suspension.
            startDetached([](QuranAudioService* player, QString id, QuranAudioDownloadController* self,
                             std::shared_ptr<bool> alive) -> QCoro::Task<void> {
                const QuranReciterSwitch result = co_await player->switchReciter(id);
                if (!result.message.isEmpty())
                    qDebug().noquote() << QStringLiteral("[QuranAudio] reciter switch: ") + result.message;
                // The controller may have been destroyed during the switch; up to here only the
                // result and the parameters are touched, from here on self is.
                if (!*alive) co_return;
                // Every selection is told, also one that ends as the last did.
                if (self->lastReciterSwitch.value() == result)
                    self->lastReciterSwitch.refresh();
                else
                    self->lastReciterSwitch.set(result);
                showReciterSwitchToast(result, self->service(), self->m_provider.get());
            }(player, id, this, m_alive));
        }
    }
    co_await refreshAll();
}

// Runs at start and again after a catalogue refresh, since a stored reciter may be known only once
// the servers' list is merged. A choice that has a timed twin is moved to it, and the preference
// is rewritten so that the next start finds the twin directly.
QCoro::Task<void> QuranAudioDownloadController::restoreSelectedReciter() {
    try {
        std::optional<QString> id = prefs::readString(Preferences::instance(), QString::fromLatin1(kReciterPreference));
        if (!id) co_return;
        if (const std::optional<QString> twin = m_provider->timedTwinOf(*id)) {
            Preferences::instance().setString(QString::fromLatin1(kReciterPreference), *twin);
            id = twin;
        }
        // An id the provider does not know leaves the current selection alone, and the preference
        // still names it for a later try.
        if (*id == selectedReciterId.value() || !m_provider->recitationOrNull(*id)) co_return;
        selectedReciterId.set(*id);
        co_await refreshAll();
    } catch (const std::exception&) {}
}

QCoro::Task<void> QuranAudioDownloadController::refreshTimings() { co_await m_timings.refresh(); }

QCoro::Task<void> QuranAudioDownloadController::reconcileBundledTimings() { co_await m_timings.reconcileShipped(); }

// ---- Start and catalogue --------------------------------------------------------

void QuranAudioDownloadController::onInit() {
    // The published list follows every change of the user's own order.
    ReciterArrangement& arrangement = ReciterArrangement::instance();
    // The callback holds this, so the subscription must end before the controller does; onClose()
    // cancels it. Subscribing before load() lets an order set by the load be published too.
    m_orderSubscription =
        arrangement.order.subscribe([this](const std::optional<QStringList>&) { publishRecitations(); });
    arrangement.load();
    startDetachedLogging(bootstrap(), QStringLiteral("[QuranAudio] downloads not started: "));
}

void QuranAudioDownloadController::onClose() {
    m_orderSubscription.cancel();
    m_holdTimer.stop();
    m_transfer.cancel();
}

// The catalogue comes first because restoring the selection looks the reciter up in the provider.
// The work after the queue is started detached, so awaiting this task waits for the catalogue and
// the queue but not for the network.
QCoro::Task<void> QuranAudioDownloadController::bootstrap() {
    const std::shared_ptr<bool> alive = m_alive;
    co_await loadCatalogFromDevice();
    if (!*alive) co_return;
    co_await restoreQueue();
    if (!*alive) co_return;
    startDetachedLogging(refreshTimings(), QStringLiteral("[QuranAudio] timings not refreshed: "));
    // One task for both steps, so that leftovers are looked for after the stored reciter is back
    // in place.
    startDetachedLogging(
        [](QuranAudioDownloadController* self, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
            co_await self->restoreSelectedReciter();
            if (*alive) co_await self->findLeftoverRecordings();
        }(this, alive),
        QStringLiteral("[QuranAudio] leftover recordings not checked: "));
    startDetachedLogging(refreshAll(), QStringLiteral("[QuranAudio] download states not read: "));
    startDetachedLogging(refreshCatalog(), QStringLiteral("[QuranAudio] catalogue: "));
}

// Merges three layers in turn: the shipped catalogues, the stored one, then the records of
// downloaded recitations. A failure to read either of the last two is logged and the rest still
// loads; the list is published once, at the end.
QCoro::Task<void> QuranAudioDownloadController::loadCatalogFromDevice() {
    // The reads finish on a worker: a controller closed meanwhile (the
    // program ending while it starts) is not touched again.
    const std::shared_ptr<bool> alive = m_alive;
    if (const std::shared_ptr<QuranAudioCatalogRefresh> catalog = m_options.catalog) {
        co_await catalog->loadShipped();
        if (!*alive) co_return;
    }
    try {
        const QList<Recitation> saved = co_await m_store->readCatalog();
        if (!*alive) co_return;
        if (!saved.isEmpty()) m_provider->mergeSavedRecitations(saved);
    } catch (const std::exception& e) {
        // The failure can also arrive after the controller is gone, and the code after this block
        // goes on to use m_store.
        if (!*alive) co_return;
        qDebug().noquote() << QStringLiteral("[QuranAudio] stored catalogue not read: ") + errorText(e);
    }
    try {
        const QList<Recitation> downloaded = co_await m_store->readDownloadedRecitations();
        if (!*alive) co_return;
        // A download record only fills a gap: where the catalogue has the id, its entry stays. A
        // recitation that is in no catalogue still gets listed, so its files on disk stay
        // reachable.
        for (const Recitation& r : downloaded)
            if (!m_provider->recitationOrNull(r.id)) m_provider->mergeRecitations({r});
    } catch (const std::exception& e) {
        if (!*alive) co_return;
        qDebug().noquote() << QStringLiteral("[QuranAudio] download records not read: ") + errorText(e);
    }
    publishRecitations();
}

// Without a saved order the provider's own order is published. With one, recitations it does not
// name are placed beside their catalogue neighbours instead of being dropped.
void QuranAudioDownloadController::publishRecitations() {
    const std::optional<QStringList>& order = ReciterArrangement::instance().order.value();
    const QList<Recitation> list = m_provider->recitationList();
    recitations.set(order ? applyReaderOrder<Recitation>(list, *order, [](const Recitation& r) { return r.id; })
                          : list);
}

QCoro::Task<void> QuranAudioDownloadController::refreshCatalog() {
    // A second call returns at once and does not wait for the running refresh, so its end does not
    // mean the catalogue is up to date.
    if (isRefreshingCatalog.value()) co_return;
    isRefreshingCatalog.set(true);
    catalogError.set(std::nullopt);
    const std::shared_ptr<bool> alive = m_alive;
    // An unexpected exception is held until the busy flag is cleared and then thrown on; leaving
    // the flag set would turn away every later refresh.
    std::exception_ptr escaped;
    try {
        bool refreshed = false;
        // The refresh outlives a controller closed while it waits on the
        // network: it finishes into its own members, never into freed ones.
        if (const std::shared_ptr<QuranAudioCatalogRefresh> catalog = m_options.catalog) {
            // A failed server refresh is caught here and shown through catalogError, so the caller
            // sees no exception for it.
            try {
                co_await catalog->refresh();
                refreshed = true;
            } catch (const std::exception& e) {
                if (!*alive) co_return;
                catalogError.set(errorText(e));
                qDebug().noquote() << QStringLiteral("[QuranAudio] catalogue: no update this launch — ") + errorText(e);
            }
        } else {
            catalogError.set(quranAudioCatalogOffMessage());
        }
        if (!*alive) co_return;
        // Also true when no catalogue refresh was configured, since refreshed is then still false.
        catalogUnavailable.set(!refreshed);
        if (refreshed) {
            // The maker's catalogue came in, but the public one did not.
            if (m_options.catalog->publicFailure) catalogError.set(m_options.catalog->publicFailure);
            publishRecitations();
            co_await restoreSelectedReciter();
            if (!*alive) co_return;
            startDetachedLogging(findLeftoverRecordings(),
                                 QStringLiteral("[QuranAudio] leftover recordings not checked: "));
            startDetachedLogging(refreshOutdatedDownloads(),
                                 QStringLiteral("[QuranAudio] outdated downloads not checked: "));
            // Falls back to the first recitation in the published order when the selected one is
            // still unknown. The preference is not rewritten, so the listener's own choice can
            // return once a catalogue lists it.
            if (!m_provider->recitationOrNull(selectedReciterId.value()) && !recitations.value().isEmpty())
                selectedReciterId.set(recitations.value().first().id);
            co_await refreshAll();
        }
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!*alive) co_return;
    isRefreshingCatalog.set(false);
    if (escaped) std::rethrow_exception(escaped);
}
