#pragma once

#include "features/quran_audio/quran_audio_queue.h"

#include <QString>

// How a queue or playlist entry is named wherever it is listed.
struct QueueItemLabels {
    QString reciter;
    QString surah;
};

// The surah's vocalised name from the reading controller, else its number
// in Western digits; the reciter's Arabic name from the recitation
// catalogue, else the reciter id itself.
QueueItemLabels queueItemLabels(const QuranQueueItem& item);
