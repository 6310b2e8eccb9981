/*
 * Ties the reader to the recitation engine: it starts and pauses play, lights the recited ayah,
 * turns pages after it and makes the resume and leftover offers. Engine state changes first
 * publish the ayah, then pass to followRecitation(), which starts a page turn when the ayah is
 * new. Steps made by the user go through stepRecitation(), which does its own turning and holds
 * the other path back while the engine answers. Both share the followed ayah, its pages and the
 * tray serial. The coroutines can outlive the reader, so they test a guarded pointer after a wait
 * before touching members.
 */
#include "features/quran/reader/reader_recitation.h"
#include "features/quran_audio/recitation_failure.h"

#include "ui/guide/guide_service.h"
#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/page_division_cue.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/recitation_command_centre.h"
#include "features/quran_audio/recitation_sheet_helpers.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Shown once in a run of the program, whether or not it was taken.
bool g_resumeOffered = false;

const FaGlyph kInfo = faSolid(0xF05A);
const FaGlyph kRepair = faSolid(0xF0AD);
const FaGlyph kNetwork = faSolid(0xF1EB);
const FaGlyph kHeadphones = faSolid(0xF025);

// An ayah can run over several pages. The set starts with the region's own page, so it is never
// empty.
QSet<int> pagesOf(const MushafAyahRegion& region) {
    QSet<int> pages{region.page};
    for (const MushafPageRegion& part : region.regions) pages.insert(part.page);
    return pages;
}

// A failed lookup is logged and becomes a null region, which callers take as no page to turn to;
// playing goes on regardless.
QCoro::Task<MushafAyahRegionRef> regionOf(QuranController& quran, int surah, int ayah) {
    try {
        QCoro::Task<MushafAyahRegionRef> lookup = quran.ayahRegion(surah, ayah);
        co_return co_await std::move(lookup);
    } catch (const std::exception& e) {
        qDebug().noquote() << "reader: no region for the recited ayah —" << e.what();
        co_return MushafAyahRegionRef{};
    }
}

// The guarded pointer is copied into the coroutine, so a sheet still open after the reader has
// gone plays nothing through it.
QCoro::Task<void> playFromSheet(QPointer<ReaderRecitation> self, int surah) {
    if (!self) co_return;
    QCoro::Task<void> play = self->playSurahFromDownloads(surah);
    co_await std::move(play);
}

}  // namespace

// Gives the page to turn to, or nothing when the ayah is already in view or the user has left the
// recitation. With page 50 in view and the last ayah on 50, an ayah on 51 turns to 51. With page
// 80 in view, neither ayah is there and the reader stays. Without previous pages the second test
// is skipped, so a new recitation brings the reader to it.
std::optional<int> recitationFollowPage(const QSet<int>& ayahPages, const QSet<int>& inView,
                                        const std::optional<QSet<int>>& previousPages, int startPage) {
    if (ayahPages.intersects(inView)) return std::nullopt;
    if (previousPages && !previousPages->intersects(inView)) return std::nullopt;
    return startPage;
}

ReaderRecitation::ReaderRecitation(QuranController& quran, ReaderSettings* settings, Host host, QObject* parent)
    : QObject(parent), m_quran(quran), m_settings(settings), m_host(std::move(host)) {
    Registry& registry = Registry::instance();
    // An engine that fails to come up is logged and leaves the service null. The methods that need
    // it test for that, so the reader still opens.
    try {
        m_service = registry.tryFind<QuranAudioService>();
    } catch (const std::exception& e) {
        qDebug().noquote() << "reader: the recitation engine is unavailable —" << e.what();
    }
    m_downloads = registry.tryFind<QuranAudioDownloadController>();
    m_resumeTimer.setSingleShot(true);
    m_resumeTimer.setInterval(kResumeOfferMs);
    connect(&m_resumeTimer, &QTimer::timeout, this, [this] { maybeOfferResume(); });
    m_resumeTimer.start();
    m_leftoverTimer.setSingleShot(true);
    m_leftoverTimer.setInterval(kLeftoverOfferMs);
    connect(&m_leftoverTimer, &QTimer::timeout, this, [this] { leftoverTimerFired(); });
    if (m_service)
        m_subscriptions.push_back(m_service->state().subscribe([this](const QuranAudioPlaybackState&) {
            publishRecitedAyah();
            followRecitation();
        }));
    if (m_settings)
        m_subscriptions.push_back(
            m_settings->readerAudioAyahHighlight.subscribe([this](const bool&) { publishRecitedAyah(); }));
    // A reader opened on a recitation already under way lights its ayah.
    publishRecitedAyah();
    // A start from the page wipes the follow memory, so its first ayah turns the page even if the
    // reader had moved away from the earlier recitation.
    m_subscriptions.push_back(
        mushaf_ayah_actions::recitationStartsFromPage().subscribe([this](const int&) { followNewRecitation(); }));
    if (m_downloads)
        m_subscriptions.push_back(m_downloads->leftover.subscribe(
            [this](const std::optional<LeftoverRecordings>&) { scheduleLeftoverOffer(); }));
    // The leftover value may have been set before the subscription above, so one check is
    // scheduled without waiting for a change.
    scheduleLeftoverOffer();
}

ReaderRecitation::~ReaderRecitation() {
    *m_alive = false;
    // Subscriptions go before the last write, so no state change can light the ayah again or call
    // into an object being destroyed.
    m_subscriptions.clear();
    m_quran.recitedAyah.set(std::nullopt);
}

bool ReaderRecitation::resumeOffered() { return g_resumeOffered; }
void ReaderRecitation::resetResumeOfferedForTesting() { g_resumeOffered = false; }

std::optional<std::pair<int, int>> ReaderRecitation::followed() const {
    if (!m_followedSurah || !m_followedAyah) return std::nullopt;
    return std::pair{*m_followedSurah, *m_followedAyah};
}

// Without settings the highlight counts as on.
bool ReaderRecitation::highlightOff() const { return m_settings && !m_settings->readerAudioAyahHighlight.value(); }

// The host's page comes first, with the controller's as the fallback when the host gives no
// callback.
QSet<int> ReaderRecitation::inView() const {
    const int page = m_host.currentPage ? m_host.currentPage() : m_quran.currentPage.value();
    return pagesInView(page, m_host.spreadShown && m_host.spreadShown());
}

// A continuous list answers false for every page, so callers there jump each time. In a spread,
// pages pair as 1–2, 3–4 and so on: 3 and 4 both give 1, while 5 gives 2.
bool ReaderRecitation::pageOnScreen(int page) const {
    if (m_host.continuous && m_host.continuous()) return false;
    const int current = m_host.currentPage ? m_host.currentPage() : m_quran.currentPage.value();
    if (m_host.spreadShown && m_host.spreadShown()) return (page - 1) / 2 == (current - 1) / 2;
    return page == current;
}

void ReaderRecitation::noteTrayOpened() {
    // Only the user's own openings count: the tray the recitation hands on
    // opens without passing here.
    m_trayHandedByRecitation = false;
    // A follow notes this number in m_followSerial when it begins. If the two differ later, the
    // user has opened a tray since.
    ++m_trayOpenSerial;
}

// Clearing the pages along with the ayah matters: old pages out of view would keep the next
// recitation from turning.
void ReaderRecitation::forgetFollow() {
    m_followedSurah.reset();
    m_followedAyah.reset();
    m_followedPages.reset();
}

void ReaderRecitation::followNewRecitation() { forgetFollow(); }

// ----- play

QCoro::Task<void> ReaderRecitation::playCurrentSurah() {
    // What is needed after a wait is copied into locals, since this object may be gone by then.
    // The screen has its own guard, so a failure can still be shown without the reader.
    QPointer<ReaderRecitation> self(this);
    QPointer<QWidget> screen = m_host.screen;
    QuranAudioService* service = m_service;
    QuranAudioDownloadController* downloads = m_downloads;
    std::optional<QString> audioFailure;
    std::optional<QString> otherFailure;
    try {
        if (service) {
            const QuranAudioPlaybackState s = service->currentState();
            // A surah already in the engine comes before the one being read: with surah 2 playing
            // and surah 18 on the page, the button pauses surah 2.
            if (s.surahNumber) {
                switch (s.status) {
                case QuranPlaybackStatus::playing:
                case QuranPlaybackStatus::loading:
                case QuranPlaybackStatus::buffering: {
                    QCoro::Task<void> pause = service->pause();
                    co_await std::move(pause);
                    co_return;
                }
                case QuranPlaybackStatus::paused: {
                    QCoro::Task<void> resume = service->resume();
                    co_await std::move(resume);
                    co_return;
                }
                case QuranPlaybackStatus::error: {
                    QCoro::Task<bool> again = service->resumeSurah(*s.surahNumber);
                    // Awaited into a local, not inside the condition: GCC 12 leaks a task
                    // awaited in a condition, and crashes when that task has to wait.
                    const bool resumed = co_await std::move(again);
                    if (resumed) co_return;
                    // The engine could not pick the failed surah up again, so the code goes on to
                    // the surah being read.
                    if (!self) co_return;
                    break;
                }
                default:
                    break;
                }
            }
        }
        const int target = m_quran.currentSurahNumber.value();
        // The mushaf has 114 surahs; a number outside 1 to 114 means none is known yet.
        if (!service || target < 1 || target > 114) co_return;
        if (downloads) {
            // Refreshed before its state is read below, so the test for broken files does not rest
            // on an older look at the disk.
            QCoro::Task<void> refresh = downloads->refreshSurah(target);
            co_await std::move(refresh);
            if (!self) co_return;
            if (downloads->stateFor(target).hasBrokenLocalAudio()) {
                if (screen)
                    AppToast::show(
                        screen,
                        QCoreApplication::translate("ReaderRecitation",
                                                    "تنزيل هذه السورة يحتاج إصلاحاً. افتح لوحة القراء لإعادة التحميل."),
                        kRepair);
                // Started on its own, so this task ends without waiting for the sheet to close.
                startDetached(openAudioDownloadsSheet());
                co_return;
            }
            // The chosen reciter is set before any play call, so that what starts next is in that
            // voice.
            QCoro::Task<void> reciter = service->setReciter(downloads->selectedReciterId.value());
            co_await std::move(reciter);
            if (!self) co_return;
        }
        // Read again, since the engine may have moved on during the waits above.
        const QuranAudioPlaybackState s = service->currentState();
        const bool holds = s.surahNumber && *s.surahNumber == target;
        if (holds && s.status == QuranPlaybackStatus::playing) {
            QCoro::Task<void> pause = service->pause();
            co_await std::move(pause);
        } else if (holds && s.status == QuranPlaybackStatus::paused) {
            QCoro::Task<void> resume = service->resume();
            // An idle or failed engine goes through the call that may resume. Other states, such
            // as a finished surah or a different one still sounding, start the target through
            // playSurahAsSaved().
            co_await std::move(resume);
        } else if (s.status == QuranPlaybackStatus::idle || s.status == QuranPlaybackStatus::error) {
            QCoro::Task<void> play = resumeOrPlaySurahAsSaved(*service, target);
            co_await std::move(play);
        } else {
            QCoro::Task<void> play = playSurahAsSaved(*service, target);
            co_await std::move(play);
        }
        co_return;
    } catch (const QuranAudioException& e) {
        audioFailure = e.message();
    } catch (const std::exception& e) {
        otherFailure = recitationFailureText(e);
    }
    if (!screen) co_return;
    if (audioFailure) AppToast::show(screen, *audioFailure, kInfo);
    if (otherFailure) AppToast::show(screen, *otherFailure, kNetwork);
}

QCoro::Task<void> ReaderRecitation::openAudioDownloadsSheet() {
    // Runs before the guards, so auto scroll pauses even when no sheet opens.
    if (m_host.pauseAutoScroll) m_host.pauseAutoScroll();
    // The flag keeps a second sheet from opening over the first, as this can be started from more
    // than one place.
    if (!m_downloads || m_sheetOpen || !m_host.screen) co_return;
    QPointer<ReaderRecitation> self(this);
    QuranController* quran = &m_quran;
    QuranAudioDownloadController* downloads = m_downloads;
    m_sheetOpen = true;
    if (m_host.sheetOpened) m_host.sheetOpened();
    // A failure is held until the flag and the host's chrome are restored, then thrown on. Thrown
    // at once, it would leave m_sheetOpen true and block later sheets.
    std::exception_ptr failure;
    try {
        QCoro::Task<QVariant> sheet = AppModalBottomSheet::show(
            [self, quran, downloads](QWidget*) -> QWidget* {
                return new QuranAudioDownloadsSheet(*quran, *downloads,
                                                    [self](int surah) { return playFromSheet(self, surah); });
            },
            m_host.screen, [](const QWidget* c) { return adaptiveSheetHeightFactor(c, 0.92, 0.86, 0.82); });
        co_await std::move(sheet);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_sheetOpen = false;
    // The bars, or the quiet page chrome, come back as they were.
    if (m_host.sheetClosed) m_host.sheetClosed();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> ReaderRecitation::playSurahFromDownloads(int surah) {
    if (!m_service || !m_downloads) co_return;
    // The leading :: names the free function; without it the lookup would find this member.
    QCoro::Task<void> play = ::playSurahFromDownloads(QPointer<QWidget>(m_host.screen), surah);
    co_await std::move(play);
}

// ----- offers

void ReaderRecitation::maybeOfferResume() {
    if (g_resumeOffered || !m_host.screen) return;
    // Leaving at one of these tests does not set the flag. The timer fires once per reader, so the
    // offer is left to a reader opened later in the same run.
    if (GuideService::running().value()) return;
    if (m_host.routeCurrent && !m_host.routeCurrent()) return;
    if (!m_service) return;
    const std::optional<QuranResumeOffer> offer = m_service->resumeOffer();
    if (!offer) return;
    // Set before the toast is shown, so ignoring the offer uses it up too.
    g_resumeOffered = true;
    const QString name = QuranAudioService::surahNameOf(offer->surah);
    const QString text = offer->ayah
                             ? QCoreApplication::translate("ReaderRecitation", "توقفت التلاوة عند سورة %1، الآية %2")
                                   .arg(name, formatNumerals(QString::number(*offer->ayah)))
                             : QCoreApplication::translate("ReaderRecitation", "توقفت التلاوة في سورة %1").arg(name);
    QPointer<ReaderRecitation> self(this);
    // Copied out of the offer, because the toast's action runs long after this method has
    // returned.
    const int surah = offer->surah;
    const std::optional<int> ayah = offer->ayah;
    AppToastOptions options;
    options.actionLabel = QCoreApplication::translate("ReaderRecitation", "تابع الاستماع");
    options.onAction = [self, surah, ayah] {
        if (self) startDetached(self->continueListening(surah, ayah));
    };
    options.duration = std::chrono::milliseconds(8000);
    AppToast::show(m_host.screen, text, kHeadphones, options);
}

QCoro::Task<void> ReaderRecitation::continueListening(int surah, std::optional<int> ayah) {
    if (!m_service) co_return;
    QPointer<ReaderRecitation> self(this);
    QuranAudioService* service = m_service;
    // The ayah serves to find the page, with the first ayah standing in when none was saved. The
    // play call below gets just the surah.
    QCoro::Task<MushafAyahRegionRef> lookup = regionOf(m_quran, surah, ayah.value_or(1));
    const MushafAyahRegionRef region = co_await std::move(lookup);
    if (!self) co_return;
    // Not awaited, so the page turn and the start of the sound overlap.
    if (region && m_host.jumpToPage) startDetached(m_host.jumpToPage(region->startPage()));
    // Cleared before playing, so the first ayah heard counts as the start of a new follow.
    followNewRecitation();
    try {
        QCoro::Task<void> play = resumeOrPlaySurahAsSaved(*service, surah);
        co_await std::move(play);
    } catch (const QuranAudioException& e) {
        if (self && m_host.screen) AppToast::show(m_host.screen, e.message(), kInfo);
    }
}

// Starting a running timer restarts it, so a burst of changes leads to one check after the last of
// them.
void ReaderRecitation::scheduleLeftoverOffer() { m_leftoverTimer.start(); }

void ReaderRecitation::leftoverTimerFired() {
    // With nothing left over the timer is not started again; a later change to the leftover value
    // does that.
    if (!m_downloads || !m_downloads->leftover.value() || !m_host.screen) return;
    const bool current = !m_host.routeCurrent || m_host.routeCurrent();
    if (!GuideService::running().value() && current) {
        startDetached(maybeOfferLeftoverRecordingsCleanup(m_host.screen));
        return;
    }
    // Waits until the tour ends or the reader is in view again.
    m_leftoverTimer.start();
}

// ----- following

int mushafAyahOfRecording(const QString& riwayah, int surah, int ayah) {
    // A recording whose riwayah names Hafs is converted to the mushaf's numbering; others, and an
    // unknown riwayah, keep their number. One ayah may match several in the mushaf, and the first
    // is taken. An empty match also keeps the number.
    if (!riwayah.contains(QStringLiteral("حفص"))) return ayah;
    const QList<int> mushaf = qalunAyahNumbersForTafsir(surah, ayah);
    return mushaf.isEmpty() ? ayah : mushaf.first();
}

// A paused or loading recitation keeps its ayah lit with the last field false; that field is true
// only while sound is playing.
std::optional<RecitedAyah> recitedAyahOf(const QuranAudioPlaybackState& state, bool highlightOn,
                                         const QString& riwayah) {
    if (!highlightOn || !state.surahNumber || !state.ayahNumber) return std::nullopt;
    switch (state.status) {
    case QuranPlaybackStatus::idle:
    case QuranPlaybackStatus::completed:
    case QuranPlaybackStatus::error:
        return std::nullopt;
    default:
        return RecitedAyah{*state.surahNumber, mushafAyahOfRecording(riwayah, *state.surahNumber, *state.ayahNumber),
                           state.status == QuranPlaybackStatus::playing};
    }
}

// Without an engine, a provider or a known recording the answer is empty, and the ayah number is
// then used unconverted.
QString ReaderRecitation::recordingRiwayah() const {
    if (!m_service) return {};
    const auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>();
    const std::optional<Recitation> recording =
        provider ? provider->recitationOrNull(m_service->currentState().reciterId) : std::nullopt;
    return recording ? recording->riwayah : QString();
}

void ReaderRecitation::publishRecitedAyah() {
    m_quran.recitedAyah.set(m_service ? recitedAyahOf(m_service->currentState(), !highlightOff(), recordingRiwayah())
                                      : std::nullopt);
}

void ReaderRecitation::followRecitation() {
    // While a step waits for the engine, stepRecitation() does the turning. Acting on the state
    // changes it causes would start a second turn for the same move.
    if (!m_service || m_stepsInFlight >= 1) return;
    const QuranAudioPlaybackState& s = m_service->currentState();
    switch (s.status) {
    // Loading and pausing keep the follow memory, so the recitation is followed on from the same
    // place afterwards.
    case QuranPlaybackStatus::loading:
    case QuranPlaybackStatus::paused:
        return;
    case QuranPlaybackStatus::playing:
    case QuranPlaybackStatus::buffering:
        break;
    case QuranPlaybackStatus::idle:
    case QuranPlaybackStatus::completed:
    case QuranPlaybackStatus::error:
        // The end of a recitation clears the memory, so the next one begins a follow of its own
        // and takes a fresh tray serial.
        forgetFollow();
        m_trayHandedByRecitation = false;
        return;
    }
    if (!s.surahNumber || !s.ayahNumber) return;
    // The page turns to the ayah as the mushaf numbers it.
    const int ayah = mushafAyahOfRecording(recordingRiwayah(), *s.surahNumber, *s.ayahNumber);
    // The engine also reports changes within one ayah; these stop here, so an ayah starts one
    // turn.
    if (m_followedSurah == s.surahNumber && m_followedAyah == ayah) return;
    // Noted at the start of a follow, so a tray already open then does not hold the page. With the
    // serial at 3, a tray opened later makes it 4 and does.
    if (!m_followedAyah) m_followSerial = m_trayOpenSerial;
    // Taken before the turn starts, because turnToRecitedAyah() replaces the stored pages with
    // those of the new ayah.
    const std::optional<QSet<int>> previous = m_followedPages;
    // Written before the task starts, since the task compares its own ayah with these to see
    // whether it is still the current one.
    m_followedSurah = s.surahNumber;
    m_followedAyah = ayah;
    startDetached(turnToRecitedAyah(*s.surahNumber, ayah, previous));
    if (m_host.screen) startDetached(maybeShowLongAyahSeekHint(m_host.screen, *m_service, s));
}

QCoro::Task<void> ReaderRecitation::turnToRecitedAyah(int surah, int ayah, std::optional<QSet<int>> previous) {
    // With the recited-ayah highlight off the reader does not turn for it.
    if (highlightOff()) co_return;
    QPointer<ReaderRecitation> self(this);
    QCoro::Task<MushafAyahRegionRef> lookup = regionOf(m_quran, surah, ayah);
    const MushafAyahRegionRef region = co_await std::move(lookup);
    if (!self || !region) co_return;
    // The recitation may have reached another ayah during the lookup; that ayah has its own turn,
    // and this one would pull the page back.
    if (m_followedSurah != surah || m_followedAyah != ayah) co_return;
    // A tray the user opened after the recitation began keeps the page.
    if (m_host.trayOpen && m_host.trayOpen() && m_followSerial != m_trayOpenSerial) co_return;
    // Auto scroll has the page to itself while it runs.
    if (m_host.autoScrollRunning && m_host.autoScrollRunning()) co_return;
    const QSet<int> pages = pagesOf(*region);
    const std::optional<int> target = recitationFollowPage(pages, inView(), previous, region->startPage());
    // Stored even when no turn is needed, because the next ayah is judged by whether these pages
    // are still in view.
    m_followedPages = pages;
    if (!target) co_return;
    if (m_host.closeTrays) m_host.closeTrays();
    if (m_host.jumpToPage) {
        QCoro::Task<void> jump = m_host.jumpToPage(*target);
        co_await std::move(jump);
    }
}

QCoro::Task<void> ReaderRecitation::stepRecitation(int step, bool fromTray) {
    if (!m_service) co_return;
    QPointer<ReaderRecitation> self(this);
    QuranAudioService* service = m_service;
    // Raised before the wait and lowered on both the normal and the failing path; a count left
    // above zero would stop followRecitation() for good.
    ++m_stepsInFlight;
    std::optional<std::pair<int, int>> answer;
    try {
        QCoro::Task<std::optional<std::pair<int, int>>> stepped = service->stepAyah(step);
        answer = co_await std::move(stepped);
    } catch (...) {
        if (self) --m_stepsInFlight;
        throw;
    }
    if (!self) co_return;
    --m_stepsInFlight;
    // No answer means the recitation did not move, so the follow memory stays as it was.
    if (!answer) co_return;
    // The service answers the ayah first, then its surah.
    const auto [ayah, surah] = *answer;
    // Kept from before the step, to tell whether the user was still reading along when it was
    // made.
    const std::optional<QSet<int>> previous = m_followedPages;
    if (!m_followedAyah) m_followSerial = m_trayOpenSerial;
    m_followedSurah = surah;
    m_followedAyah = ayah;
    QCoro::Task<MushafAyahRegionRef> lookup = regionOf(m_quran, surah, ayah);
    const MushafAyahRegionRef region = co_await std::move(lookup);
    if (!self || !region) co_return;
    if (m_followedSurah != surah || m_followedAyah != ayah) co_return;
    const QSet<int> pages = pagesOf(*region);
    const int start = region->startPage();
    m_followedPages = pages;
    const bool trayOpen = m_host.trayOpen && m_host.trayOpen();
    // A step made outside the tray, or with the tray closed by now, obeys the same limits as a
    // turn that follows the sound.
    if (!fromTray || !trayOpen) {
        if (highlightOff()) co_return;
        if (m_host.autoScrollRunning && m_host.autoScrollRunning()) co_return;
        if (trayOpen && m_followSerial != m_trayOpenSerial) co_return;
        // Stepping back to an ayah that began on an earlier page turns to
        // where it begins.
        const QSet<int> considered = step < 0 ? QSet<int>{start} : pages;
        const std::optional<int> target = recitationFollowPage(considered, inView(), previous, start);
        if (!target) co_return;
        if (m_host.closeTrays) m_host.closeTrays();
        if (m_host.jumpToPage) {
            QCoro::Task<void> jump = m_host.jumpToPage(*target);
            co_await std::move(jump);
        }
        co_return;
    }
    // From the tray: the tray moves with the recitation.
    const std::optional<int> trayPageNow = m_host.trayPage ? m_host.trayPage() : std::nullopt;
    // The tray keeps its page when the ayah reaches it, and otherwise moves to where the ayah
    // begins.
    const int trayPage = trayPageNow && pages.contains(*trayPageNow) ? *trayPageNow : start;
    if (trayPageNow && trayPage == *trayPageNow) {
        // Evens the serials, so the tray being handed on does not count as one the user opened
        // against the recitation.
        m_followSerial = m_trayOpenSerial;
        if (m_host.handTrayTo) m_host.handTrayTo(surah, ayah, trayPage);
        co_return;
    }
    // The ayah lies on another page, so the tray is closed, the page turned if needed and the tray
    // handed over there.
    if (m_host.closeTrays) m_host.closeTrays();
    // Marks the tray as the recitation's own until the user opens one or the recitation ends.
    m_trayHandedByRecitation = true;
    // In a spread no jump is made between facing pages: with 51 in view, 52 is already on screen.
    if (!pageOnScreen(trayPage) && m_host.jumpToPage) {
        QCoro::Task<void> jump = m_host.jumpToPage(trayPage);
        co_await std::move(jump);
        if (!self) co_return;
    }
    // Evened after the jump rather than before it, so an opening counted during the wait does not
    // stop the following.
    m_followSerial = m_trayOpenSerial;
    if (m_host.handTrayTo) m_host.handTrayTo(surah, ayah, trayPage);
}
