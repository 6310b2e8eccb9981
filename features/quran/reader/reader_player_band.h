#pragma once

#include "platform/base/observable.h"

#include <QWidget>

#include <functional>
#include <vector>

class AdaptiveIconButton;
class MiniPlayerProgressRow;
class QLabel;
class QuranAudioService;
class QuranController;

// The recitation's band in the reader's bottom bar: shown while a
// recitation is under way or once the listen button opened it, and taking no
// room otherwise. It holds the play or pause button, what is heard (the
// surah and ayah, or the engine's word when it failed) and the scrub row;
// with nothing playing its button plays the surah being read, and a close
// button folds it away again.
class ReaderPlayerBand : public QWidget {
public:
    ReaderPlayerBand(QuranController& quran, QuranAudioService* audio, QWidget* parent);

    // The listen button opened it; false folds it when nothing plays.
    Observable<bool> open{false};
    // Something is under way (loading, playing, paused, …).
    bool active() const;
    bool wanted() const { return active() || open.value(); }
    MiniPlayerProgressRow* progress() const { return m_progress; }
    AdaptiveIconButton* playButton() const { return m_play; }
    QLabel* title() const { return m_title; }
    void setColours(bool dark, const QColor& accent, const QColor& text, const QColor& track);

    // Called whenever the band shows or hides, for the bar to lay out again.
    std::function<void()> onWantedChanged;

private:
    void refresh();

    QuranController& m_quran;
    QuranAudioService* m_audio;
    AdaptiveIconButton* m_play;
    AdaptiveIconButton* m_close;
    QLabel* m_title;
    MiniPlayerProgressRow* m_progress;
    bool m_shown = false;
    QColor m_accent;
    std::vector<Subscription> m_subscriptions;
};
