#pragma once

#include "features/quran_audio/quran_audio_playback_state.h"

#include <QString>

// What the rail's first button shows and does for the published playback
// state and the tray's ayah.
struct TrayPlaySlotFace {
    enum class Action { none, pauseResume, playHere };
    bool pauseGlyph = false;
    QString label;
    bool busy = false;
    Action action = Action::playHere;
};
TrayPlaySlotFace trayPlaySlotFace(const QuranAudioPlaybackState& state, int surah, int ayah);

// What the recitation card's player shows and offers for the published
// playback state and the tray's ayah.
struct RecitationCardFace {
    QString status;
    bool playing = false;
    bool busy = false;
    // The play button starts this ayah rather than pausing or resuming.
    bool playsHere = true;
    bool canStepBack = true;
    bool canStepForward = true;
    // A long press on a step button seeks ten seconds.
    bool holdSeeks = false;
};
RecitationCardFace recitationCardFace(const QuranAudioPlaybackState& state, int surah, int ayah);

// The subtitle of the recitation card's header: the ayah cut at 30.
QString recitationCardSubtitle(const QString& ayahText);

class QuranAudioService;
// The recitation engine, or none when the program has none (or its
// registration cannot build one): the tray then offers what it can without.
QuranAudioService* trayRecitationService();
