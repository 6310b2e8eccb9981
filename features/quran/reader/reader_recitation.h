#pragma once

#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_base/controller/recited_ayah.h"
#include "platform/base/observable.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QuranAudioDownloadController;
class QuranAudioService;
class QuranController;
class ReaderSettings;

// The page to turn to for a newly recited ayah: none while one of its pages
// is in view; none when the previous ayah's pages are known and none of
// them is in view (the reader browsed away and is not pulled back); else
// the ayah's start page.
std::optional<int> recitationFollowPage(const QSet<int>& ayahPages, const QSet<int>& inView,
                                        const std::optional<QSet<int>>& previousPages, int startPage);

// A recording's ayah as the mushaf numbers it: a recording of the Hafs
// riwaya counts some ayahs apart from the print's Qalun text; others count
// as the print does.
int mushafAyahOfRecording(const QString& riwayah, int surah, int ayah);

// The ayah the pages light for a playback state of a recording of
// `riwayah`: the state's ayah, as the mushaf numbers it, while it is
// loading, sounding or waiting; none once it stopped, ended or failed, and
// none with the recited-ayah highlight off.
std::optional<RecitedAyah> recitedAyahOf(const QuranAudioPlaybackState& state, bool highlightOn,
                                         const QString& riwayah = {});

// The reader's side of recitation: the bottom-bar player's play action,
// the command centre from the reader, the offer to continue an interrupted
// recitation (once a run) and to delete leftover recordings, turning pages
// after the recited ayah, and stepping the recitation from the player or the
// tray. It owns the listening and expanded switches the player shows.
class ReaderRecitation : public QObject {
public:
    static constexpr int kResumeOfferMs = 2600;
    static constexpr int kLeftoverOfferMs = 3000;

    // What it needs of the reader screen.
    struct Host {
        QWidget* screen = nullptr;
        std::function<int()> currentPage;
        std::function<bool()> spreadShown;
        std::function<bool()> continuous;
        std::function<QCoro::Task<void>(int page)> jumpToPage;
        std::function<bool()> autoScrollRunning;
        std::function<void()> pauseAutoScroll;
        std::function<bool()> trayOpen;
        // The page of the open tray, when one is open.
        std::function<std::optional<int>()> trayPage;
        std::function<void()> closeTrays;
        // Moves the open tray to an ayah on a page.
        std::function<void(int surah, int ayah, int page)> handTrayTo;
        // The chrome steps aside for a sheet and comes back after it.
        std::function<void()> sheetOpened;
        std::function<void()> sheetClosed;
        std::function<bool()> routeCurrent;
    };

    ReaderRecitation(QuranController& quran, ReaderSettings* settings, Host host, QObject* parent = nullptr);
    ~ReaderRecitation() override;

    QuranAudioService* service() const { return m_service; }

    // The listen button's switch and the player's expanded switch.
    Observable<bool> listening{false};
    Observable<std::optional<bool>> expanded{std::nullopt};

    // Plays, pauses or resumes: whatever the engine holds first, else the
    // surah in view.
    QCoro::Task<void> playCurrentSurah();
    QCoro::Task<void> openAudioDownloadsSheet();
    QCoro::Task<void> playSurahFromDownloads(int surah);
    void maybeOfferResume();
    QCoro::Task<void> continueListening(int surah, std::optional<int> ayah);
    void scheduleLeftoverOffer();
    void followNewRecitation();
    QCoro::Task<void> stepRecitation(int step, bool fromTray = false);
    bool pageOnScreen(int page) const;
    // A tray opened while none was open.
    void noteTrayOpened();

    // For tests and the screen's own checks.
    std::optional<std::pair<int, int>> followed() const;
    const std::optional<QSet<int>>& followedPages() const { return m_followedPages; }
    bool sheetOpen() const { return m_sheetOpen; }
    QTimer& resumeTimer() { return m_resumeTimer; }
    QTimer& leftoverTimer() { return m_leftoverTimer; }
    static bool resumeOffered();
    static void resetResumeOfferedForTesting();

private:
    // Tells the pages which ayah the recitation is sounding, while the
    // reader follows it.
    void publishRecitedAyah();
    void followRecitation();
    QCoro::Task<void> turnToRecitedAyah(int surah, int ayah, std::optional<QSet<int>> previous);
    bool highlightOff() const;
    // The riwaya of the recording the service holds, empty when unknown.
    QString recordingRiwayah() const;
    QSet<int> inView() const;
    void leftoverTimerFired();
    void forgetFollow();

    QuranController& m_quran;
    ReaderSettings* m_settings;
    Host m_host;
    QuranAudioService* m_service = nullptr;
    QuranAudioDownloadController* m_downloads = nullptr;
    std::optional<int> m_followedSurah;
    std::optional<int> m_followedAyah;
    std::optional<QSet<int>> m_followedPages;
    int m_trayOpenSerial = 0;
    std::optional<int> m_followSerial;
    bool m_trayHandedByRecitation = false;
    int m_stepsInFlight = 0;
    bool m_sheetOpen = false;
    QTimer m_resumeTimer;
    QTimer m_leftoverTimer;
    std::vector<Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
