#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/playback_recovery.h"
#include "features/quran_audio/quran_repeat.h"

#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <optional>

class QuranAudioService;

// Carries what the recitation service plays into another voice: at the
// ayah being heard (a repeated ayah or a passage carried with it) when both
// voices offer timings, else from the surah's start. A failed load puts the
// old voice back exactly where it was.
class ReciterSwitcher {
public:
    explicit ReciterSwitcher(QuranAudioService& service);

    // Runs on the service's playback chain; never fails.
    QCoro::Task<QuranReciterSwitch> switchTo(QString reciterId);

private:
    QCoro::Task<std::optional<AyahTiming>> timingIn(QString reciterId, int surah, int ayah);
    // The queue in the new voice: the current surah always, the rest too
    // when the whole queue was of the old voice and the new one has them.
    void revoiceQueue(const QString& oldId, const QString& newId, int surah);
    QCoro::Task<QuranReciterSwitch> restoreVoice(PlaybackSnapshot snapshot, QString message);
    QCoro::Task<QuranReciterSwitch> switchWithNothingUnderWay(QString reciterId);

    QuranAudioService& m_service;
};
