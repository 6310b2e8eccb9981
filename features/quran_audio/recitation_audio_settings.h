#pragma once

#include "core/constants/quran_repeat_gap.h"
#include "platform/base/observable.h"

class Preferences;
class RecitationAudioTarget;

// How recitations play: continuing into the next surah, speed, repeats and
// their pauses, and the talqeen turn. Made and loaded by the recitation
// module (bindSettingsGroup); UI thread only.
class RecitationAudioSettings {
public:
    void load(Preferences& store);

    Observable<bool> audioContinueToNextSurah{false};
    Observable<int> audioRepeatCount{0};
    Observable<double> audioPlaybackSpeed{1.0};
    Observable<int> audioAyahRepeatGap{0};  // repeat-gap code
    Observable<int> audioPassageRepeatCount{0};
    Observable<int> audioPassageRepeatGap{0};
    Observable<bool> audioTalqeen{false};
    Observable<int> audioTalqeenTurn{100};

    QuranRepeatGap ayahRepeatGap() const { return QuranRepeatGap::fromCode(audioAyahRepeatGap.value()); }
    QuranRepeatGap passageRepeatGap() const { return QuranRepeatGap::fromCode(audioPassageRepeatGap.value()); }

    void setAudioContinueToNextSurah(bool on);
    void setAudioPlaybackSpeed(double speed);
    void setAudioRepeatCount(int count);
    void setAudioPassageRepeatCount(int count);
    void setAudioTalqeenTurn(int turn);
    void setAudioTalqeen(bool on);
    void setAudioAyahRepeatGap(QuranRepeatGap gap);
    void setAudioPassageRepeatGap(QuranRepeatGap gap);

    // Hands the options the player keeps itself to a recitation service.
    void applyAudioPreferencesTo(RecitationAudioTarget& service);

private:
    void applyAudioContinue();
};
