#pragma once

#include "platform/base/observable.h"

class Preferences;

// The Quran reader's preferences: its chrome, its page look and its cues.
// Made and loaded by the reader's module (bindSettingsGroup); UI thread only.
class ReaderSettings {
public:
    void load(Preferences& store);

    Observable<bool> readerAutoHideControls{true};
    Observable<bool> readerReturnCard{false};
    Observable<bool> readerFullPageFrame{false};
    Observable<bool> readerPageFold{true};
    Observable<bool> readerPageChrome{true};
    Observable<bool> readerPrayerPill{true};
    Observable<bool> readerDivisionCue{false};
    Observable<bool> readerSajdaCue{true};
    Observable<bool> readerAudioAyahHighlight{true};
    Observable<bool> readerSinglePage{false};
    Observable<bool> readerKeepAwake{true};

    // Every value above, for a view that follows them all.
    ObservableGroup all();

    // Those that change how every screen is laid out rebuild them.
    void setReaderAutoHideControls(bool on);
    void setReaderPageChrome(bool on);
    void setReaderPrayerPill(bool on);
    void setReaderAudioAyahHighlight(bool on);
    void setReaderSinglePage(bool on);
    void setReaderReturnCard(bool on);
    void setReaderFullPageFrame(bool on);
    void setReaderPageFold(bool on);
    void setReaderDivisionCue(bool on);
    void setReaderSajdaCue(bool on);
    void setReaderKeepAwake(bool on);
};
