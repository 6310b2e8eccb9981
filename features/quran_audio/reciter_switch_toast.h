#pragma once

#include "features/quran_audio/quran_repeat.h"

#include <QString>

#include <optional>

class QuranAudioSourceProvider;
class QuranAudioService;

// What the listener is told after choosing another reciter while something
// was recited: nothing when the recitation simply went on (or nothing
// played), else why it started the surah again or stayed in the old voice.
// `service` and `provider` name the voice still heard; either may be null.
std::optional<QString> reciterSwitchToastText(const QuranReciterSwitch& result, const QuranAudioService* service,
                                              const QuranAudioSourceProvider* provider);

// Shows that text over the page of the program's window, when there is one.
void showReciterSwitchToast(const QuranReciterSwitch& result, const QuranAudioService* service,
                            const QuranAudioSourceProvider* provider);
