#pragma once

#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/reader_player_bar.h"
#include "features/quran_audio/surah_download_state.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"
#endif

#include <functional>
#include <optional>
#include <vector>

class QuranAudioDownloadController;
class QuranAudioService;
class QuranController;
class TalqeenTurnCountdown;

// What the reader's player is made of at one moment: the engine's published
// state, the surah in view and its download state, and the reader's own
// listening switch.
struct BottomBarFacts {
    QuranAudioPlaybackState state;
    int viewSurah = 0;
    QString viewSurahName;
    // The vocalised name of the engine's surah, when it has one.
    QString engineSurahName;
    // None without a download controller.
    std::optional<SurahDownloadState> download;
    // The recitation's Arabic name; empty without one.
    QString reciterName;
    bool listening = false;
    // The whole seconds of the listener's talqeen turn, while it runs.
    std::optional<int> talqeenSecondsLeft;
};

// The player those facts give: whether the band is there, what it says and
// which of its actions exist.
struct BottomBarView {
    bool present = false;
    bool active = false;
    bool thisSurah = false;
    bool downloading = false;
    bool seekable = false;
    int surah = 0;
    QString title;
    QString status;
    FaGlyph glyph = faSolid(0xF04B);
    double progress = 0;
    std::optional<std::chrono::milliseconds> position;
    std::optional<std::chrono::milliseconds> duration;
    int repeatCount = 0;
    bool isBusy = false;
    bool isPlaying = false;
    bool ayahStepping = false;
    bool stepBack = false;
    bool stepForward = false;
    bool previousSegment = false;
    bool nextSegment = false;
    bool repeat = false;
    bool playPause = false;
};

BottomBarView bottomBarView(const BottomBarFacts& facts);

// The recitation player of the reader's bottom bar: the compact player bar in
// a band that is there while the engine holds something, while the surah in
// view downloads, or once the user switched listening on, and shrinks away
// otherwise. It follows the engine's surah rather than the page's whenever
// the engine plays.
class BottomBarQuranPlayer : public QWidget {
public:
    struct Inputs {
        QuranController* controller = nullptr;
        // The reader's ayah step of the recitation (-1 or +1).
        std::function<void(int step)> onStepAyah;
        // The reader's play action for the surah in view.
        std::function<void()> onPlay;
        // Opens the recitation command centre.
        std::function<void()> onOpenDownloads;
        std::function<void()> onOpenSettings;
        // Owned by the reader.
        Observable<bool>* listening = nullptr;
        Observable<std::optional<bool>>* expanded = nullptr;
    };

    explicit BottomBarQuranPlayer(Inputs inputs, QWidget* parent = nullptr);
    ~BottomBarQuranPlayer() override;

    // Without an engine there is no band at all.
    PlayerBandPresence* band() const { return m_band; }
    ReaderPlayerBar* bar() const { return m_bar; }
    const BottomBarView& view() const { return m_view; }
    BottomBarFacts facts() const;
    void setColours(const PlayerBarColours& colours);

    // Called whenever the band's wanted height changes.
    std::function<void()> onHeightChanged;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuild();
    void repeatTapped();
    void close();

    Inputs m_inputs;
    QuranAudioService* m_engine = nullptr;
    QuranAudioDownloadController* m_downloads = nullptr;
    PlayerBandPresence* m_band = nullptr;
    ReaderPlayerBar* m_bar = nullptr;
    TalqeenTurnCountdown* m_countdown = nullptr;
    std::optional<int> m_secondsLeft;
    BottomBarView m_view;
    std::vector<Subscription> m_subscriptions;
};

// One of the reader's idle bottom-bar buttons (listen, settings): there
// only while the player band is not, its width easing in and out over
// 260 ms from its own side.
class BottomBarIdleAction : public QWidget {
public:
    struct Inputs {
        QuranController* controller = nullptr;
        FaGlyph icon;
        QString symbol;
        QString label;
        std::function<void()> onTap;
        bool leading = false;
        Observable<bool>* listening = nullptr;
    };

    static constexpr int kSize = 38;
    static constexpr int kGap = 4;
    static constexpr int kEaseMs = 260;

    explicit BottomBarIdleAction(Inputs inputs, QWidget* parent = nullptr);

    // Whether the button is wanted now (its width may still be easing).
    bool wanted() const { return m_wanted; }
    MiniPlayerHeaderAction* button() const { return m_button; }
    void setAccent(const QColor& accent);
    // Recomputes from the engine, the downloads and the listening switch.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    Inputs m_inputs;
    MiniPlayerHeaderAction* m_button = nullptr;
    bool m_wanted = true;
    double m_width = 1;
    QVariantAnimation m_ease;
    std::vector<Subscription> m_subscriptions;
};
