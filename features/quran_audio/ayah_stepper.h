#pragma once

#include "features/quran_audio/ayah_timing.h"
#include "features/quran_audio/quran_audio_playback_state.h"

#include <QList>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <functional>
#include <optional>
#include <utility>

class QuranAudioService;

// Steps the recitation service to the previous or next ayah: within the
// passage being played when there is one, else across a surah's boundary
// into the neighbouring surah of the same voice. A repeated ayah carries
// its repeats to the ayah reached.
class AyahStepper {
public:
    explicit AyahStepper(QuranAudioService& service);

    // Maps a timing to the reader's ayah number; none means its own.
    using ReaderAyah = std::function<int(const AyahTiming&)>;
    // The index a step from `current` lands on in one surah's timings;
    // several timings of one reader's ayah count as one.
    static std::optional<int> ayahStepIndex(const QList<AyahTiming>& timings, int direction, int current,
                                            const ReaderAyah& readerOf = {});
    static std::optional<int> lastAyahStart(const QList<AyahTiming>& timings, const ReaderAyah& readerOf = {});
    static std::optional<int> firstPlayableAyah(const QList<AyahTiming>& timings);

    bool canStep(int direction, QuranPlaybackStatus status);
    // Runs on the service's playback chain; the ayah and surah reached.
    QCoro::Task<std::optional<std::pair<int, int>>> step(int direction);

private:
    // The indexes of the passage's first and last ayah in the loaded
    // timings.
    std::optional<std::pair<int, int>> passageBounds() const;

    QuranAudioService& m_service;
};
