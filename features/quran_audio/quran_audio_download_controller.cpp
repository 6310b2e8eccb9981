#include "features/quran_audio/quran_audio_download_controller.h"

#include "features/quran_audio/reciter_arrangement.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_timing_updates.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/surah_audio_record.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <coroutine>
#include <vector>

namespace {

const QString kNetworkHold = QStringLiteral("انقطع الاتصال. يُستأنف التنزيل وحده حين يعود، أو اضغط «متابعة».");
const QString kStorageHold = QStringLiteral("لا مساحة كافية على الجهاز. أفرغ مساحة ثم اضغط «متابعة».");
const QString kRestoredHold = QStringLiteral("تنزيلات لم تكتمل حين أُغلق التطبيق.");
const QString kNoServer = QStringLiteral("لا يمكن تنزيل السور: لم يُحدَّد عنوان خادم التلاوات في الإعدادات.");

QString errorText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
    return QString::fromUtf8(e.what());
}

// Deletes the file, treating an absent one as done; any other failure is
// the caller's.
void deleteIfPresent(const QString& path) {
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    if (!file.remove() && QFileInfo::exists(path))
        throw FileSystemError(QStringLiteral("cannot delete file (%1)").arg(file.errorString()), path);
}

void deleteQuietly(const QString& path) {
    try {
        deleteIfPresent(path);
    } catch (const std::exception&) {
    }
}

SurahCacheHealth healthOf(QuranAudioCacheHealth health) {
    switch (health) {
    case QuranAudioCacheHealth::missing: return SurahCacheHealth::missing;
    case QuranAudioCacheHealth::partial: return SurahCacheHealth::partial;
    case QuranAudioCacheHealth::valid: return SurahCacheHealth::valid;
    case QuranAudioCacheHealth::corrupt: return SurahCacheHealth::corrupt;
    }
    return SurahCacheHealth::missing;
}

QString jobKey(const QString& reciterId, int surah) { return reciterId + QLatin1Char(':') + QString::number(surah); }

}  // namespace

// A one-shot wake-up for everyone waiting on a job; settling hands the job
// a fresh one so that later callers wait for its next end.
struct QuranAudioDownloadController::Waiter {
    bool settled = false;
    std::vector<std::coroutine_handle<>> handles;

    void settle() {
        if (settled) return;
        settled = true;
        // Resumed from the event loop so that nobody runs inside the code
        // that settled them.
        for (std::coroutine_handle<> h : std::exchange(handles, {})) QTimer::singleShot(0, [h] { h.resume(); });
    }

    struct Awaiter {
        std::shared_ptr<Waiter> waiter;
        bool await_ready() const noexcept { return waiter->settled; }
        void await_suspend(std::coroutine_handle<> h) { waiter->handles.push_back(h); }
        void await_resume() const noexcept {}
    };
};

struct QuranAudioDownloadController::Job {
    QString reciterId;
    int surah = 0;
    bool background = false;
    std::shared_ptr<Waiter> done = std::make_shared<Waiter>();

    QString key() const { return jobKey(reciterId, surah); }
    void settle() { std::exchange(done, std::make_shared<Waiter>())->settle(); }
};

struct QuranAudioDownloadController::RefreshShare {
    QString reciterId;
    std::shared_ptr<Waiter> done = std::make_shared<Waiter>();
};

namespace {

// Waits for `task` at most `limit`: its answer, its error, or none once the
// limit passes (the task then runs on and its answer is dropped). A timing
// source that never answers must not hold up the whole queue.
template <typename T>
QCoro::Task<std::optional<T>> answerWithin(QCoro::Task<std::optional<T>> task, std::chrono::milliseconds limit) {
    struct Race {
        std::optional<std::optional<T>> answer;
        std::exception_ptr error;
        std::shared_ptr<QuranAudioDownloadController::Waiter> done = std::make_shared<QuranAudioDownloadController::Waiter>();
    };
    auto race = std::make_shared<Race>();
    startDetached([](QCoro::Task<std::optional<T>> inner, std::shared_ptr<Race> race) -> QCoro::Task<void> {
        try {
            std::optional<T> value = co_await std::move(inner);
            race->answer = std::move(value);
        } catch (...) {
            race->error = std::current_exception();
        }
        race->done->settle();
    }(std::move(task), race));
    QTimer::singleShot(limit, [race] { race->done->settle(); });
    QuranAudioDownloadController::Waiter::Awaiter finished{race->done};
    co_await finished;
    if (race->error) std::rethrow_exception(race->error);
    if (race->answer) co_return *race->answer;
    co_return std::nullopt;
}

}  // namespace

ResumableDownload::Options QuranAudioDownloadController::defaultDownloadOptions() {
    ResumableDownload::Options o;
    o.retryDelays = {std::chrono::seconds(2), std::chrono::seconds(5), std::chrono::seconds(15),
                     std::chrono::seconds(30)};
    o.idleTimeout = std::chrono::seconds(45);
    return o;
}

QuranAudioDownloadController::QuranAudioDownloadController(std::shared_ptr<LocalQuranAudioCacheStore> store,
                                                           std::shared_ptr<QuranAudioMetadataRepository> timings,
                                                           std::shared_ptr<QuranAudioSourceProvider> provider,
                                                           std::shared_ptr<ServerWordTimingRepository> words,
                                                           Options options)
    : m_store(std::move(store)), m_timingRepository(std::move(timings)), m_provider(std::move(provider)),
      m_wordTimings(std::move(words)), m_options(std::move(options)) {
    m_holdTimer.setSingleShot(true);
    publishRecitations();
}

QuranAudioDownloadController::~QuranAudioDownloadController() {
    *m_alive = false;
    onClose();
}

QuranAudioService* QuranAudioDownloadController::service() const {
    if (m_options.service) return m_options.service();
    auto& registry = Registry::instance();
    if (!registry.isBuilt<QuranAudioService>()) return nullptr;
    return registry.tryFind<QuranAudioService>();
}

// ---- States ---------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadController::refreshSurah(int surah) { co_await refreshOne(surah); }

SurahDownloadState QuranAudioDownloadController::stateFor(int surah) const {
    const auto it = states.value().constFind(surah);
    return it != states.value().constEnd() ? *it : SurahDownloadState::fresh(surah);
}

Recitation QuranAudioDownloadController::selectedRecitation() const {
    return m_provider->getRecitation(selectedReciterId.value());
}

std::optional<QString> QuranAudioDownloadController::downloadsOffMessage(const Recitation& recitation) const {
    if (recitation.server.isEmpty() && recitation.surahFiles.isEmpty()) return kNoServer;
    return std::nullopt;
}

SurahDownloadState QuranAudioDownloadController::stateFromInspection(const QuranAudioCacheInspection& inspection,
                                                                      bool outdated, const Recitation& recitation,
                                                                      int surah,
                                                                      const std::optional<QString>& timingPath) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    const bool valid = inspection.health == QuranAudioCacheHealth::valid;
    const bool broken =
        inspection.health == QuranAudioCacheHealth::partial || inspection.health == QuranAudioCacheHealth::corrupt;
    if (valid) s.status = SurahDownloadStatus::downloaded;
    else if (inspection.resumable) s.status = SurahDownloadStatus::paused;
    else if (broken) s.status = SurahDownloadStatus::failed;
    else s.status = SurahDownloadStatus::notDownloaded;
    if (!recitation.hasAyahTimings()) s.timingStatus = TimingDownloadStatus::notNeeded;
    else s.timingStatus = timingPath ? TimingDownloadStatus::ready : TimingDownloadStatus::missing;
    s.health = healthOf(inspection.health);
    if (valid) s.progress = 1;
    else if (inspection.resumable && inspection.totalBytes && *inspection.totalBytes > 0)
        s.progress = std::clamp(double(inspection.bytes) / double(*inspection.totalBytes), 0.0, 1.0);
    s.receivedBytes = inspection.bytes;
    if (inspection.resumable) s.totalBytes = inspection.totalBytes;
    s.localPath = inspection.path;
    s.timingPath = timingPath;
    if (!inspection.resumable) {
        if (inspection.health == QuranAudioCacheHealth::partial) s.message = QStringLiteral("تنزيل غير مكتمل");
        else if (inspection.health == QuranAudioCacheHealth::corrupt)
            s.message = QStringLiteral("ملف تالف يحتاج إصلاحاً");
    }
    s.outdatedCopy = outdated && valid;
    return s;
}

// One rule for "this copy is no longer the catalogue's recording", the one
// the source provider plays by: size and hash against the recorded identity.
QCoro::Task<bool> QuranAudioDownloadController::isOutdated(Recitation recitation, int surah,
                                                           QuranAudioCacheInspection inspection) {
    const auto identity = recitation.surahAudio.constFind(surah);
    if (identity == recitation.surahAudio.constEnd() || inspection.health != QuranAudioCacheHealth::valid)
        co_return false;
    try {
        const std::optional<SurahAudioRecord> record = co_await m_store->readSurahRecord(recitation.id, surah);
        const LocalSurahAudio local = record ? record->describe(inspection.bytes) : LocalSurahAudio{inspection.bytes};
        co_return isOutdatedSurahCopy(*identity, local);
    } catch (const std::exception&) {
        co_return false;
    }
}

SurahDownloadState QuranAudioDownloadController::withQueue(const QString& reciterId, SurahDownloadState state,
                                                           bool fromJob) const {
    const QString key = jobKey(reciterId, state.surah);
    if (m_current && m_current->key() == key) {
        if (!fromJob) {
            const auto it = states.value().constFind(state.surah);
            if (it != states.value().constEnd()) return *it;
        }
        return state;
    }
    for (const auto& job : m_queue) {
        if (job->key() == key) {
            state.status = SurahDownloadStatus::queued;
            return state;
        }
    }
    return state;
}

void QuranAudioDownloadController::publish(const QString& reciterId, const SurahDownloadState& state) {
    if (reciterId == selectedReciterId.value()) put(state);
}

void QuranAudioDownloadController::put(const SurahDownloadState& state) {
    m_stateStamps[state.surah] = ++m_stateCounter;
    QMap<int, SurahDownloadState> next = states.value();
    next[state.surah] = state;
    states.set(std::move(next));
}

QCoro::Task<void> QuranAudioDownloadController::refreshOne(int surah, std::optional<QString> reciterIdArg,
                                                           bool fromJob) {
    const QString id = reciterIdArg.value_or(selectedReciterId.value());
    if (id != selectedReciterId.value()) co_return;
    const Recitation recitation = m_provider->getRecitation(id);
    const QuranAudioCacheInspection inspection = co_await m_store->inspectSurahAudio(id, surah);
    const std::optional<QString> timing = co_await getOrSeedLocalTimingPath(id, surah, recitation);
    const bool outdated = co_await isOutdated(recitation, surah, inspection);
    if (!*m_alive || id != selectedReciterId.value()) co_return;
    put(withQueue(id, stateFromInspection(inspection, outdated, recitation, surah, timing), fromJob));
}

QCoro::Task<void> QuranAudioDownloadController::refreshAll() {
    const QString id = selectedReciterId.value();
    if (m_refreshAllShare && m_refreshAllShare->reciterId == id) {
        Waiter::Awaiter shared{m_refreshAllShare->done};
        co_await shared;
        co_return;
    }
    auto share = std::make_shared<RefreshShare>();
    share->reciterId = id;
    m_refreshAllShare = share;
    std::exception_ptr failure;
    try {
        co_await refreshAllFor(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_refreshAllShare == share) m_refreshAllShare.reset();
    share->done->settle();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> QuranAudioDownloadController::refreshAllFor(QString id) {
    const Recitation recitation = m_provider->getRecitation(id);
    const qint64 startedAt = m_stateCounter;
    QMap<int, SurahDownloadState> next;
    for (int surah = 1; surah <= 114; ++surah) {
        const QuranAudioCacheInspection inspection = co_await m_store->inspectSurahAudio(id, surah);
        const std::optional<QString> timing = co_await getOrSeedLocalTimingPath(id, surah, recitation);
        const bool outdated = co_await isOutdated(recitation, surah, inspection);
        if (!*m_alive || selectedReciterId.value() != id) co_return;
        next.insert(surah, withQueue(id, stateFromInspection(inspection, outdated, recitation, surah, timing), false));
    }
    // A state published while the scan ran is newer than what the scan saw.
    const QMap<int, SurahDownloadState>& live = states.value();
    for (auto it = m_stateStamps.constBegin(); it != m_stateStamps.constEnd(); ++it) {
        if (it.value() > startedAt && live.contains(it.key())) next[it.key()] = live.value(it.key());
    }
    states.set(std::move(next));
}

// ---- Timing files -----------------------------------------------------------

QCoro::Task<std::optional<SurahAyahTimings>> QuranAudioDownloadController::loadBundledTiming(QString reciterId,
                                                                                             int surah) {
    if (!m_assetSource) m_assetSource = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
    try {
        std::optional<SurahAyahTimings> shipped =
            co_await answerWithin(m_assetSource->getSurahTimings(reciterId, surah), std::chrono::seconds(5));
        co_return shipped;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void QuranAudioDownloadController::writeTimingFile(const QString& file, const SurahAyahTimings& timings) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create folder"), folder);
    const int count = m_timingWriteCount++;
    const QString temp = QStringLiteral("%1.%2.%3.part").arg(file).arg(Clock::get().nowMs() * 1000).arg(count);
    try {
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileSystemError(QStringLiteral("cannot write file (%1)").arg(out.errorString()), temp);
        const QByteArray data = QJsonDocument(timings.toJson()).toJson(QJsonDocument::Compact);
        if (out.write(data) != data.size() || !out.flush())
            throw FileSystemError(QStringLiteral("cannot write file (%1)").arg(out.errorString()), temp);
        out.close();
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(file).toStdString(), ec);
        if (ec) throw FileSystemError(QStringLiteral("cannot rename file (%1)").arg(QString::fromStdString(ec.message())), file);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

QCoro::Task<std::optional<QString>> QuranAudioDownloadController::getOrSeedLocalTimingPath(QString reciterId, int surah,
                                                                                           Recitation recitation) {
    std::optional<QString> path = co_await m_store->getLocalTimingPath(reciterId, surah);
    if (path || !recitation.hasAyahTimings()) co_return path;
    const std::optional<SurahAyahTimings> shipped = co_await loadBundledTiming(reciterId, surah);
    if (!shipped || shipped->ayahs.isEmpty()) co_return std::nullopt;
    const QString file = m_store->timingFile(reciterId, surah);
    try {
        writeTimingFile(file, *shipped);
    } catch (const FileSystemError& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] timings for %1/%2 not copied: %3").arg(reciterId).arg(surah).arg(e.message());
        co_return std::nullopt;
    }
    co_return file;
}

QCoro::Task<void> QuranAudioDownloadController::downloadTiming(QString reciterId, int surah) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    s.status = SurahDownloadStatus::downloaded;
    s.timingStatus = TimingDownloadStatus::downloading;
    s.health = SurahCacheHealth::valid;
    s.progress = 1;
    s.localPath = co_await m_store->getLocalSurahPath(reciterId, surah);
    publish(reciterId, s);
    std::optional<SurahAyahTimings> timings = co_await loadBundledTiming(reciterId, surah);
    if (!timings)
        timings = co_await answerWithin(m_timingRepository->getSurahTimings(reciterId, surah), m_options.timingLimit);
    if (!timings || timings->ayahs.isEmpty()) throw QuranAudioException(QStringLiteral("لا تتوفر توقيتات هذه السورة."));
    writeTimingFile(m_store->timingFile(reciterId, surah), *timings);
}

QCoro::Task<std::optional<SurahAyahTimings>> QuranAudioDownloadController::readTimingFile(QString path) {
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject()) co_return std::nullopt;
        co_return SurahAyahTimings::fromJson(doc.object());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// ---- The queue ------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadController::enqueue(QString reciterId, QList<int> surahs, bool background,
                                                        bool first) {
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(reciterId);
    if (!recitation) co_return;
    if (!background) {
        if (const std::optional<QString> off = downloadsOffMessage(*recitation)) {
            // Said on each surah asked for, so the row shows why nothing starts.
            for (int surah : surahs) {
                if (!recitation->hasSurah(surah)) continue;
                SurahDownloadState s = stateFor(surah);
                s.message = *off;
                publish(reciterId, s);
            }
            throw QuranAudioException(*off);
        }
    }
    QList<std::shared_ptr<Job>> fresh;
    std::vector<std::shared_ptr<Waiter>> waiters;
    for (int surah : surahs) {
        if (!recitation->hasSurah(surah)) continue;
        const QString key = jobKey(reciterId, surah);
        std::shared_ptr<Job> found = m_current && m_current->key() == key ? m_current : nullptr;
        if (!found) {
            for (const auto& job : m_queue)
                if (job->key() == key) found = job;
        }
        if (!found) {
            auto job = std::make_shared<Job>();
            job->reciterId = reciterId;
            job->surah = surah;
            job->background = background;
            fresh.append(job);
            waiters.push_back(job->done);
            SurahDownloadState s = stateFor(surah);
            s.status = SurahDownloadStatus::queued;
            if (background) s.outdatedCopy = true;
            publish(reciterId, s);
            continue;
        }
        if (!background) found->background = false;
        if (first && found != m_current) {
            m_queue.removeOne(found);
            m_queue.prepend(found);
        }
        waiters.push_back(found->done);
    }
    if (first) {
        for (qsizetype i = fresh.size() - 1; i >= 0; --i) m_queue.prepend(fresh[i]);
    } else {
        m_queue.append(fresh);
    }
    if (!background && (!fresh.isEmpty() || first)) unpause();
    queueChanged();
    startDetached(pump());
    // Awaited through named locals: the compiler mishandles temporaries that
    // live across a suspension.
    for (size_t i = 0; i < waiters.size(); ++i) {
        Waiter::Awaiter next{waiters[i]};
        co_await next;
    }
}

QCoro::Task<void> QuranAudioDownloadController::pump() {
    if (m_pumping) co_return;
    m_pumping = true;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        while (!m_queue.isEmpty()) {
            if (isPaused.value()) break;
            std::shared_ptr<Job> job = m_queue.takeFirst();
            m_current = job;
            m_requeueCurrent = false;
            queueChanged();
            const Outcome outcome = co_await runJob(job);
            if (!*alive) co_return;
            m_current.reset();
            switch (outcome) {
            case Outcome::done:
            case Outcome::failed: break;
            case Outcome::cancelled:
                if (m_requeueCurrent) m_queue.prepend(job);
                break;
            case Outcome::network:
                if (!job->background) {
                    m_queue.prepend(job);
                    hold(kNetworkHold, true);
                }
                break;
            case Outcome::storage:
                if (job->background) {
                    co_await dropPart(job->reciterId, job->surah);
                    if (!*alive) co_return;
                } else {
                    m_queue.prepend(job);
                    hold(kStorageHold, false);
                }
                break;
            }
            m_requeueCurrent = false;
            job->settle();
            queueChanged();
        }
    } catch (...) {
        if (*alive) {
            m_current.reset();
            m_pumping = false;
            queueChanged();
        }
        throw;
    }
    m_pumping = false;
    queueChanged();
}

QCoro::Task<SurahDownloadState> QuranAudioDownloadController::failedState(QString reciterId, int surah, QString message,
                                                                          TimingDownloadStatus timing,
                                                                          bool keepDownloaded) {
    const QuranAudioCacheInspection inspection = co_await m_store->inspectSurahAudio(reciterId, surah);
    const bool valid = inspection.health == QuranAudioCacheHealth::valid;
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    s.status = keepDownloaded && valid ? SurahDownloadStatus::downloaded : SurahDownloadStatus::failed;
    s.timingStatus = timing;
    s.health = healthOf(inspection.health);
    if (!keepDownloaded && inspection.health == QuranAudioCacheHealth::missing) s.health = SurahCacheHealth::corrupt;
    s.progress = keepDownloaded && valid ? 1 : 0;
    s.receivedBytes = inspection.bytes;
    s.localPath = inspection.path;
    s.message = message;
    co_return s;
}

QCoro::Task<QuranAudioDownloadController::Outcome> QuranAudioDownloadController::runJob(std::shared_ptr<Job> job) {
    const QString id = job->reciterId;
    const int surah = job->surah;
    const std::optional<Recitation> recitation = m_provider->recitationOrNull(id);
    if (!recitation || !recitation->hasSurah(surah)) co_return Outcome::failed;
    const TimingDownloadStatus failedTiming =
        recitation->hasAyahTimings() ? TimingDownloadStatus::failed : TimingDownloadStatus::notNeeded;
    std::optional<QString> failure;
    try {
        // Each await is a statement of its own: the compiler mishandles
        // awaits inside conditional expressions.
        bool needed = !(co_await m_store->isValidSurahFile(id, surah));
        if (!needed) needed = co_await m_provider->isLocalSurahOutdated(id, surah);
        if (needed) {
            const Outcome fetched = co_await fetchAudio(id, surah);
            if (fetched != Outcome::done) co_return fetched;
        }
        rememberRecitation(*recitation);
        if (recitation->wordTimingSlug && m_wordTimings) {
            auto words = m_wordTimings;
            startDetachedLogging([](std::shared_ptr<ServerWordTimingRepository> repo, QString id, int surah) -> QCoro::Task<void> {
                co_await repo->getAlignment(id, surah);
            }(words, id, surah), QStringLiteral("[QuranAudio] word timings not fetched: "));
        }
        std::optional<QString> timingFile;
        if (recitation->hasAyahTimings()) timingFile = co_await m_store->getLocalTimingPath(id, surah);
        if (recitation->hasAyahTimings() && !timingFile) {
            std::optional<QString> timingError;
            try {
                co_await downloadTiming(id, surah);
            } catch (const std::exception& e) {
                timingError = errorText(e);
            }
            if (timingError) {
                const SurahDownloadState s = co_await failedState(
                    id, surah, QStringLiteral("تم تنزيل الصوت وتعذر تنزيل توقيتات الآيات: ") + *timingError,
                    TimingDownloadStatus::failed, true);
                publish(id, s);
                co_return Outcome::done;
            }
        }
        co_await refreshOne(surah, id, true);
        co_return Outcome::done;
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    const SurahDownloadState s = co_await failedState(id, surah,
                                                      QStringLiteral("تعذر تنزيل السورة: ") + *failure, failedTiming, false);
    publish(id, s);
    co_return Outcome::failed;
}

QCoro::Task<QuranAudioDownloadController::Outcome> QuranAudioDownloadController::fetchAudio(QString id, int surah) {
    const Recitation recitation = m_provider->getRecitation(id);
    const QString target = m_store->surahFile(id, surah);
    const auto identityIt = recitation.surahAudio.constFind(surah);
    const std::optional<SurahAudioIdentity> identity =
        identityIt != recitation.surahAudio.constEnd() ? std::optional(*identityIt) : std::nullopt;
    const bool oldCopy = co_await m_store->isValidSurahFile(id, surah);
    if (!oldCopy) deleteIfPresent(target);
    if (oldCopy && heldByPlayer(id, surah)) co_return Outcome::failed;
    const QString part = target + QStringLiteral(".part");
    if (identity) dropForeignPart(part, *identity);
    const QUrl url(m_provider->getSurahAudioUrl(id, surah));
    const TimingDownloadStatus timing =
        recitation.hasAyahTimings() ? TimingDownloadStatus::missing : TimingDownloadStatus::notNeeded;
    const auto transferState = [surah, timing, oldCopy](qint64 received, std::optional<qint64> total) {
        SurahDownloadState s = SurahDownloadState::fresh(surah);
        s.status = SurahDownloadStatus::downloading;
        s.timingStatus = timing;
        s.health = SurahCacheHealth::downloading;
        if (total && *total != 0) s.progress = std::clamp(double(received) / double(*total), 0.0, 1.0);
        s.receivedBytes = received;
        s.totalBytes = total;
        s.outdatedCopy = oldCopy;
        return s;
    };
    const SurahDownloadState before = stateFor(surah);
    publish(id, transferState(before.receivedBytes, before.totalBytes));

    auto stopwatch = std::make_shared<QElapsedTimer>();
    stopwatch->start();
    auto hash = std::make_shared<std::optional<QString>>();
    const std::shared_ptr<bool> alive = m_alive;
    ResumableDownload download(
        url, part, target,
        [this, alive, stopwatch, transferState, id](qint64 received, std::optional<qint64> total) {
            if (!*alive || stopwatch->elapsed() < 150) return;
            stopwatch->restart();
            publish(id, transferState(received, total));
        },
        [identity, hash](QString file) -> QCoro::Task<bool> {
            if (!looksLikeMp3File(file)) co_return false;
            if (identity && identity->md5 && QFileInfo(file).size() == identity->bytes) {
                *hash = co_await surahAudioHash(file);
                co_return **hash == *identity->md5;
            }
            co_return true;
        },
        m_options.download);
    m_currentDownload = &download;
    std::optional<DownloadFailure> failure;
    bool cancelled = false;
    try {
        co_await download.run();
    } catch (const DownloadCancelled&) {
        cancelled = true;
    } catch (const DownloadFailure& f) {
        failure = f;
    } catch (...) {
        if (*alive && m_currentDownload == &download) m_currentDownload = nullptr;
        throw;
    }
    if (!*alive) co_return Outcome::cancelled;
    if (m_currentDownload == &download) m_currentDownload = nullptr;
    if (cancelled) {
        co_await refreshOne(surah, id, true);
        co_return Outcome::cancelled;
    }
    if (!failure) {
        co_await noteDownloaded(id, surah, identity, *hash, oldCopy);
        co_return Outcome::done;
    }
    co_await refreshOne(surah, id, true);
    if (failure->kind() == DownloadFailureKind::network) co_return Outcome::network;
    if (failure->kind() == DownloadFailureKind::storage) co_return Outcome::storage;
    if (oldCopy) co_return Outcome::failed;
    const QString message = failure->kind() == DownloadFailureKind::server
                                ? QStringLiteral("تعذر تنزيل السورة من الخادم (") + failure->message() + QStringLiteral(").")
                                : QStringLiteral("الملف المحمل ليس ملف MP3 صالحاً. أعد المحاولة.");
    const TimingDownloadStatus failedTiming =
        recitation.hasAyahTimings() ? TimingDownloadStatus::failed : TimingDownloadStatus::notNeeded;
    const SurahDownloadState failed = co_await failedState(id, surah, message, failedTiming, false);
    publish(id, failed);
    co_return Outcome::failed;
}

void QuranAudioDownloadController::dropForeignPart(const QString& partFile, const SurahAudioIdentity& identity) {
    try {
        QFile meta(partFile + QStringLiteral(".meta"));
        if (!meta.open(QIODevice::ReadOnly)) return;
        const QJsonDocument doc = QJsonDocument::fromJson(meta.readAll());
        meta.close();
        if (!doc.isObject()) return;
        const QJsonValue total = doc.object().value(QStringLiteral("total"));
        if (!total.isDouble() || double(qint64(total.toDouble())) != total.toDouble()) return;
        if (qint64(total.toDouble()) == identity.bytes) return;
        deleteQuietly(partFile);
        deleteQuietly(meta.fileName());
    } catch (const std::exception&) {
    }
}

bool QuranAudioDownloadController::heldByPlayer(const QString& reciterId, int surah) const {
    QuranAudioService* s = service();
    return s && s->holds(reciterId, surah);
}

QCoro::Task<void> QuranAudioDownloadController::noteDownloaded(QString reciterId, int surah,
                                                               std::optional<SurahAudioIdentity> identity,
                                                               std::optional<QString> hash, bool hadOldCopy) {
    try {
        if (!identity) {
            deleteIfPresent(m_store->surahRecordFile(reciterId, surah));
        } else {
            SurahAudioRecord record;
            record.bytes = QFileInfo(m_store->surahFile(reciterId, surah)).size();
            record.md5 = hash;
            record.forIdentity = identity;
            co_await m_store->writeSurahRecord(reciterId, surah, record);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] no note for %1/%2: %3").arg(reciterId).arg(surah).arg(errorText(e));
    }
    if (hadOldCopy) {
        // The old word alignment belonged to the replaced recording.
        deleteQuietly(m_store->wordTimingFile(reciterId, surah));
        if (m_wordTimings) m_wordTimings->clearAlignments();
    }
}

QCoro::Task<void> QuranAudioDownloadController::dropPart(QString reciterId, int surah) {
    const QString part = m_store->surahFile(reciterId, surah) + QStringLiteral(".part");
    deleteQuietly(part);
    deleteQuietly(part + QStringLiteral(".meta"));
    co_await refreshOne(surah, reciterId, true);
}

void QuranAudioDownloadController::rememberRecitation(const Recitation& recitation) {
    if (m_rememberedRecitations.contains(recitation.id)) return;
    m_rememberedRecitations.insert(recitation.id);
    const std::shared_ptr<bool> alive = m_alive;
    startDetached([](QuranAudioDownloadController* self, std::shared_ptr<bool> alive, Recitation r) -> QCoro::Task<void> {
        try {
            co_await self->m_store->writeRecitationRecord(r);
        } catch (const std::exception&) {
            // The next job of this recitation tries again.
            if (*alive) self->m_rememberedRecitations.remove(r.id);
        }
    }(this, alive, recitation));
}

// ---- Holding, resuming, persisting ------------------------------------------

void QuranAudioDownloadController::hold(const QString& message, bool autoResume) {
    isPaused.set(true);
    pauseMessage.set(message);
    settleWaiters();
    m_holdTimer.stop();
    QObject::disconnect(&m_holdTimer, nullptr, nullptr, nullptr);
    if (!autoResume) return;
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this, message] {
        if (isPaused.value() && pauseMessage.value() == message) resumeDownloads();
    });
    m_holdTimer.start(m_options.holdDelay);
}

void QuranAudioDownloadController::unpause() {
    m_holdTimer.stop();
    isPaused.set(false);
    pauseMessage.set(std::nullopt);
}

void QuranAudioDownloadController::settleWaiters() {
    for (const auto& job : m_queue) job->settle();
}

void QuranAudioDownloadController::resumeDownloads() {
    unpause();
    queueChanged();
    startDetached(pump());
}

void QuranAudioDownloadController::queueChanged() {
    pendingCount.set(int(m_queue.size()) + (m_current ? 1 : 0));
    isDownloading.set(pendingCount.value() >= 1 && !isPaused.value());
    QList<QuranAudioQueueRecord> records;
    if (m_current && !m_current->background) records.append({m_current->reciterId, m_current->surah});
    for (const auto& job : m_queue)
        if (!job->background) records.append({job->reciterId, job->surah});
    // The store writes before it returns, so the lists land in the order of
    // the changes and an older one never replaces a newer one.
    startDetachedLogging(m_store->writeDownloadQueue(records), QStringLiteral("[QuranAudio] download queue not stored: "));
}

QCoro::Task<void> QuranAudioDownloadController::restoreQueue() {
    const QList<QuranAudioQueueRecord> records = co_await m_store->readDownloadQueue();
    for (const QuranAudioQueueRecord& r : records) {
        const std::optional<Recitation> recitation = m_provider->recitationOrNull(r.reciterId);
        if (!recitation || !recitation->hasSurah(r.surah)) continue;
        const QString key = jobKey(r.reciterId, r.surah);
        if (std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const auto& j) { return j->key() == key; })) continue;
        auto job = std::make_shared<Job>();
        job->reciterId = r.reciterId;
        job->surah = r.surah;
        m_queue.append(job);
    }
    if (!m_queue.isEmpty()) {
        isPaused.set(true);
        pauseMessage.set(kRestoredHold);
    }
    queueChanged();
}

// ---- Commands -----------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadController::downloadSurah(int surah) {
    QList<int> one;
    one.append(surah);
    co_await enqueue(selectedReciterId.value(), one, false, true);
}

QCoro::Task<void> QuranAudioDownloadController::downloadSurahs(QList<int> surahs) {
    std::sort(surahs.begin(), surahs.end());
    surahs.erase(std::unique(surahs.begin(), surahs.end()), surahs.end());
    co_await enqueue(selectedReciterId.value(), surahs, false, false);
}

QCoro::Task<void> QuranAudioDownloadController::downloadAllSurahs() {
    const Recitation recitation = selectedRecitation();
    QList<int> kept;
    for (int surah = 1; surah <= 114; ++surah) {
        if (!recitation.hasSurah(surah)) continue;
        const SurahDownloadState s = stateFor(surah);
        if (s.status != SurahDownloadStatus::downloaded || s.outdatedCopy ||
            (recitation.hasAyahTimings() && s.timingStatus != TimingDownloadStatus::ready))
            kept.append(surah);
    }
    co_await downloadSurahs(kept);
}

bool QuranAudioDownloadController::isQueued(int surah) const {
    const QString key = jobKey(selectedReciterId.value(), surah);
    if (m_current && m_current->key() == key) return true;
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const auto& j) { return j->key() == key; });
}

void QuranAudioDownloadController::cancelSurah(int surah) {
    const QString key = jobKey(selectedReciterId.value(), surah);
    if (m_current && m_current->key() == key) {
        m_requeueCurrent = false;
        if (m_currentDownload) m_currentDownload->cancel();
        return;
    }
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (m_queue[i]->key() != key) continue;
        const std::shared_ptr<Job> job = m_queue.takeAt(i);
        job->settle();
        startDetached(refreshOne(job->surah, job->reciterId, true));
        queueChanged();
        return;
    }
}

QCoro::Task<void> QuranAudioDownloadController::deleteSurah(int surah) {
    const QString id = selectedReciterId.value();
    const QString key = jobKey(id, surah);
    const std::shared_ptr<bool> alive = m_alive;
    if (isQueued(surah)) {
        cancelSurah(surah);
        // The cancelled transfer ends on its own time; the files are touched
        // only once the queue has let go of the surah, and never after an
        // unbounded wait.
        QElapsedTimer waited;
        waited.start();
        while (m_current && m_current->key() == key) {
            if (waited.elapsed() >= m_options.cancelWaitLimit.count())
                throw QuranAudioException(QStringLiteral("تعذر حذف السورة: ما زال تنزيلها جارياً. أعد المحاولة بعد قليل."));
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            if (!*alive) co_return;
        }
    }
    if (QuranAudioService* player = service(); player && player->holds(id, surah)) {
        co_await player->stop();
        if (!*alive) co_return;
    }
    const QString audio = m_store->surahFile(id, surah);
    const QString stem = QFileInfo(audio).path() + QLatin1Char('/') + surahStem(surah);
    for (const QString& file : {audio, audio + QStringLiteral(".part.meta"), m_store->timingFile(id, surah),
                                m_store->wordTimingFile(id, surah), audio + QStringLiteral(".part"),
                                stem + QStringLiteral(".json.part"), m_store->surahRecordFile(id, surah)})
        deleteIfPresent(file);
    co_await refreshOne(surah, id);
}

QCoro::Task<void> QuranAudioDownloadController::repairSurah(int surah) {
    co_await deleteSurah(surah);
    co_await downloadSurah(surah);
}

void QuranAudioDownloadController::pauseDownloads() {
    if (!m_current && m_queue.isEmpty()) return;
    m_holdTimer.stop();
    isPaused.set(true);
    pauseMessage.set(std::nullopt);
    if (m_current) {
        m_requeueCurrent = true;
        if (m_currentDownload) m_currentDownload->cancel();
    }
    settleWaiters();
    queueChanged();
}

void QuranAudioDownloadController::stopDownloads() {
    m_holdTimer.stop();
    const QList<std::shared_ptr<Job>> removed = std::exchange(m_queue, {});
    unpause();
    if (m_current) {
        m_requeueCurrent = false;
        if (m_currentDownload) m_currentDownload->cancel();
    }
    for (const auto& job : removed) {
        job->settle();
        startDetached(refreshOne(job->surah, job->reciterId, true));
    }
    queueChanged();
}

QCoro::Task<void> QuranAudioDownloadController::selectReciter(QString id, bool revoice) {
    m_provider->getRecitation(id);
    selectedReciterId.set(id);
    try {
        Preferences::instance().setString(QString::fromLatin1(kReciterPreference), id);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] reciter choice not stored: ") + errorText(e);
    }
    if (revoice) {
        // What is playing goes on in the new voice where the listener is.
        if (QuranAudioService* player = service()) {
            startDetached([](QuranAudioService* player, QString id, QuranAudioDownloadController* self,
                             std::shared_ptr<bool> alive) -> QCoro::Task<void> {
                const QuranReciterSwitch result = co_await player->switchReciter(id);
                if (!result.message.isEmpty())
                    qDebug().noquote() << QStringLiteral("[QuranAudio] reciter switch: ") + result.message;
                if (!*alive) co_return;
                // Every selection is told, also one that ends as the last did.
                if (self->lastReciterSwitch.value() == result) self->lastReciterSwitch.refresh();
                else self->lastReciterSwitch.set(result);
            }(player, id, this, m_alive));
        }
    }
    co_await refreshAll();
}

// ---- Start, catalogue, timings, outdated copies ---------------------------------

void QuranAudioDownloadController::onInit() {
    // The published list follows every change of the user's own order.
    ReciterArrangement& arrangement = ReciterArrangement::instance();
    m_orderSubscription =
        arrangement.order.subscribe([this](const std::optional<QStringList>&) { publishRecitations(); });
    arrangement.load();
    startDetachedLogging(bootstrap(), QStringLiteral("[QuranAudio] downloads not started: "));
}

void QuranAudioDownloadController::onClose() {
    m_orderSubscription.cancel();
    m_holdTimer.stop();
    if (m_currentDownload) m_currentDownload->cancel();
}

QCoro::Task<void> QuranAudioDownloadController::bootstrap() {
    const std::shared_ptr<bool> alive = m_alive;
    co_await loadCatalogFromDevice();
    if (!*alive) co_return;
    co_await restoreQueue();
    if (!*alive) co_return;
    startDetachedLogging(refreshTimings(), QStringLiteral("[QuranAudio] timings not refreshed: "));
    startDetachedLogging([](QuranAudioDownloadController* self, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        co_await self->restoreSelectedReciter();
        if (*alive) co_await self->findLeftoverRecordings();
    }(this, alive), QStringLiteral("[QuranAudio] leftover recordings not checked: "));
    startDetachedLogging(refreshAll(), QStringLiteral("[QuranAudio] download states not read: "));
    startDetachedLogging(refreshCatalog(), QStringLiteral("[QuranAudio] catalogue: "));
}

QCoro::Task<void> QuranAudioDownloadController::loadCatalogFromDevice() {
    try {
        const QList<Recitation> saved = co_await m_store->readCatalog();
        if (!saved.isEmpty()) m_provider->mergeSavedRecitations(saved);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] stored catalogue not read: ") + errorText(e);
    }
    try {
        const QList<Recitation> downloaded = co_await m_store->readDownloadedRecitations();
        for (const Recitation& r : downloaded)
            if (!m_provider->recitationOrNull(r.id)) m_provider->mergeRecitations({r});
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] download records not read: ") + errorText(e);
    }
    publishRecitations();
}

void QuranAudioDownloadController::publishRecitations() {
    const std::optional<QStringList>& order = ReciterArrangement::instance().order.value();
    const QList<Recitation> list = m_provider->recitationList();
    recitations.set(order ? applyReaderOrder<Recitation>(list, *order, [](const Recitation& r) { return r.id; })
                          : list);
}

QCoro::Task<void> QuranAudioDownloadController::refreshCatalog() {
    if (isRefreshingCatalog.value()) co_return;
    isRefreshingCatalog.set(true);
    catalogError.set(std::nullopt);
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr escaped;
    try {
        bool refreshed = false;
        if (m_options.catalog) {
            try {
                co_await m_options.catalog->refresh();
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
        catalogUnavailable.set(!refreshed);
        if (refreshed) {
            // The maker's catalogue came in, but the public one did not.
            if (m_options.catalog->publicFailure) catalogError.set(m_options.catalog->publicFailure);
            publishRecitations();
            co_await restoreSelectedReciter();
            if (!*alive) co_return;
            startDetachedLogging(findLeftoverRecordings(), QStringLiteral("[QuranAudio] leftover recordings not checked: "));
            startDetachedLogging(refreshOutdatedDownloads(), QStringLiteral("[QuranAudio] outdated downloads not checked: "));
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

QCoro::Task<void> QuranAudioDownloadController::restoreSelectedReciter() {
    try {
        std::optional<QString> id = prefs::readString(Preferences::instance(), QString::fromLatin1(kReciterPreference));
        if (!id) co_return;
        if (const std::optional<QString> twin = m_provider->timedTwinOf(*id)) {
            Preferences::instance().setString(QString::fromLatin1(kReciterPreference), *twin);
            id = twin;
        }
        if (*id == selectedReciterId.value() || !m_provider->recitationOrNull(*id)) co_return;
        selectedReciterId.set(*id);
        co_await refreshAll();
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> QuranAudioDownloadController::refreshTimings() {
    co_await reconcileBundledTimings();
    try {
        if (!m_assetSource) m_assetSource = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
        AssetQuranAudioMetadataRepository* assets = m_assetSource.get();
        const QStringList ids = co_await m_store->reciterIdsOnDisk();
        const QSet<QString> replaced = co_await QuranAudioTimingUpdates::instance().checkServer(
            [assets](QString id) { return assets->shippedRevision(id); }, ids);
        if (!replaced.isEmpty()) co_await reconcileBundledTimings();
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> QuranAudioDownloadController::reconcileBundledTimings() {
    if (!m_assetSource) m_assetSource = std::make_unique<AssetQuranAudioMetadataRepository>(m_provider);
    bool wordFileDeleted = false;
    QStringList ids;
    try {
        ids = co_await m_store->reciterIdsOnDisk();
    } catch (const std::exception&) {
        co_return;
    }
    for (const QString& id : ids) {
        try {
            if (!m_provider->recitationOrNull(id)) continue;
            const std::optional<QString> revision = co_await m_assetSource->bundledRevision(id);
            if (!revision) continue;
            const std::optional<QString> stored = co_await m_store->readTimingRevision(id);
            if (stored == revision) continue;
            for (int surah = 1; surah <= 114; ++surah) {
                const std::optional<QString> path = co_await m_store->getLocalTimingPath(id, surah);
                if (!path) continue;
                const std::optional<SurahAyahTimings> shipped = co_await loadBundledTiming(id, surah);
                if (!shipped || shipped->ayahs.isEmpty()) continue;
                const std::optional<SurahAyahTimings> existing = co_await readTimingFile(*path);
                if (existing && existing->hasSameAyahs(*shipped)) continue;
                writeTimingFile(*path, *shipped);
                const QString words = m_store->wordTimingFile(id, surah);
                if (QFile::exists(words)) {
                    deleteIfPresent(words);
                    wordFileDeleted = true;
                }
            }
            co_await m_store->writeTimingRevision(id, *revision);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[QuranAudio] timings of %1 not reconciled: %2").arg(id, errorText(e));
        }
    }
    if (wordFileDeleted && m_wordTimings) m_wordTimings->clearAlignments();
}

QCoro::Task<void> QuranAudioDownloadController::refreshOutdatedDownloads() {
    if (m_checkingOutdated) co_return;
    m_checkingOutdated = true;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        const QStringList onDisk = co_await m_store->reciterIdsOnDisk();
        for (const QString& id : onDisk) {
            const std::optional<Recitation> recitation = m_provider->recitationOrNull(id);
            if (!recitation || recitation->surahAudio.isEmpty()) continue;
            QList<int> surahs = (co_await m_store->surahsOnDisk(id)).values();
            std::sort(surahs.begin(), surahs.end());
            QList<int> outdated;
            for (int surah : surahs) {
                const auto identity = recitation->surahAudio.constFind(surah);
                if (identity == recitation->surahAudio.constEnd() || !recitation->hasSurah(surah)) continue;
                const std::optional<LocalSurahAudio> local = co_await m_store->describeLocalSurah(id, surah);
                if (isOutdatedSurahCopy(*identity, local)) outdated.append(surah);
            }
            if (!*alive) co_return;
            if (!outdated.isEmpty()) {
                qDebug().noquote() << QStringLiteral("[QuranAudio] %1: %2 outdated downloads, fetched again").arg(id).arg(outdated.size());
                startDetachedLogging(enqueue(id, outdated, true, false), QStringLiteral("[QuranAudio] refetch: "));
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[QuranAudio] outdated downloads not checked: ") + errorText(e);
    }
    if (*alive) m_checkingOutdated = false;
}

// ---- Leftover recordings ------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadController::findLeftoverRecordings() {
    if (leftover.value()) co_return;
    try {
        const QStringList asked =
            prefs::readStringList(Preferences::instance(), QString::fromLatin1(kLeftoverAskedPreference)).value_or(QStringList());
        const QStringList onDisk = co_await m_store->reciterIdsOnDisk();
        for (const QString& id : onDisk) {
            if (asked.contains(id) || id == selectedReciterId.value() || !m_provider->timedTwinOf(id)) continue;
            const QuranAudioFolderUsage usage = co_await m_store->reciterFolderUsage(id);
            if (!usage.recordings) continue;
            const std::optional<Recitation> r = m_provider->recitationOrNull(id);
            const QString name = r && r->arabicName && !r->arabicName->isEmpty() ? *r->arabicName : id;
            leftover.set(LeftoverRecordings{id, name, usage.bytes});
            co_return;
        }
    } catch (const std::exception&) {
    }
}

void QuranAudioDownloadController::rememberLeftoverAsked(const QString& id) {
    try {
        const QString key = QString::fromLatin1(kLeftoverAskedPreference);
        QStringList asked = prefs::readStringList(Preferences::instance(), key).value_or(QStringList());
        if (asked.contains(id)) return;
        asked.append(id);
        Preferences::instance().setStringList(key, asked);
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> QuranAudioDownloadController::keepLeftoverRecordings() {
    const std::optional<LeftoverRecordings> offer = leftover.value();
    if (!offer) co_return;
    leftover.set(std::nullopt);
    rememberLeftoverAsked(offer->reciterId);
}

QCoro::Task<void> QuranAudioDownloadController::deleteLeftoverRecordings() {
    const std::optional<LeftoverRecordings> offer = leftover.value();
    if (!offer) co_return;
    leftover.set(std::nullopt);
    rememberLeftoverAsked(offer->reciterId);
    if (QuranAudioService* player = service(); player && player->reciterId() == offer->reciterId)
        co_await player->stop();
    co_await m_store->deleteReciterFolder(offer->reciterId);
}
