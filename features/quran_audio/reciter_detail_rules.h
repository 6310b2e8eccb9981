#pragma once

#include "ui/widgets/fa_glyph.h"
#include "data/quran/quran_models.h"
#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/quran_audio_queue.h"
#include "features/quran_audio/recitation.h"
#include "features/quran_audio/surah_download_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Which surahs the reciter page lists.
enum class SurahFilter { all, downloaded, downloading, missing, repair };

// The segment label and the text shown when nothing passes.
QString surahFilterLabel(SurahFilter filter);
QString surahFilterEmptyText(SurahFilter filter);
bool surahFilterMatches(SurahFilter filter, const SurahDownloadState& state);
// The segments offered: repair only while something needs repair or it is
// the current filter.
QList<SurahFilter> surahFilterSegments(SurahFilter current, int needsRepair);

// The surahs of `surahs` (the reading controller's list, in its order) that
// the recitation has and the filter lets through; `stateOf` is asked only
// under a filter other than all.
QList<SurahModel> visibleSurahs(const QList<SurahModel>& surahs, const Recitation& recitation, SurahFilter filter,
                                const std::function<SurahDownloadState(int)>& stateOf);
// One queue item per surah the recitation has, in list order; empty without
// a recitation.
QList<QuranQueueItem> queueForReciter(const QList<SurahModel>& surahs, const std::optional<Recitation>& recitation);
// The recitation's own surah count, or the list's length when it offers all.
int reciterSurahTotal(const Recitation& recitation, int surahCount);

// Whether a surah may be ticked for a download: not while it is pending, nor
// when it is downloaded, current and its timings are not missing.
bool isPickable(const SurahDownloadState& state);
// "Select all" over the listed states: adds every pickable one, or, when
// all of them are already picked, removes them. `picked` keeps the order of
// picking.
QList<int> toggleSelectAll(const QList<int>& picked, const QList<SurahDownloadState>& listed);
// The pick bar's download label; "اختر السور" when nothing is picked.
QString pickBarLabel(int count);

// How a listed surah stands to what plays.
enum class SurahPlayback { none, playing, paused };

// What the recitation engine is busy with, reduced to what a row needs.
struct NowPlaying {
    QString reciterId;
    int surah = 0;
    // Playing, loading or buffering; false while paused.
    bool running = false;

    bool operator==(const NowPlaying&) const = default;

    SurahPlayback forRow(const QString& reciterId, int surah) const;
    // None without a state, without a surah, or when idle, completed or failed.
    static std::optional<NowPlaying> of(const QuranAudioPlaybackState* state);
};

// The one-line status text of a surah's download state.
QString surahDownloadStatusText(const SurahDownloadState& state);

// Whether the row reacts to a play tap: what is playing or paused always;
// otherwise a surah that can be played and whose local audio is not broken
// (one that is not downloaded streams).
bool isRowPlayable(const SurahDownloadState& state, SurahPlayback playback);

// The trailing control of a surah row: what it does and how it looks.
struct SurahControl {
    enum class Action { cancel, download, repair, remove };
    enum class Tone { gold, muted, danger, success };
    Action action = Action::download;
    QString tip;
    // The announced label, when it differs from the tip.
    QString announced;
    Tone tone = Tone::gold;
    // None: the progress ring.
    std::optional<FaGlyph> glyph;

    bool operator==(const SurahControl&) const = default;
};
SurahControl surahStateControl(const SurahDownloadState& state);

// The downloads card's queue line, and whether it is the hold message.
struct QueueLine {
    QString text;
    bool held = false;
};
QueueLine downloadQueueLine(int queued, bool paused, const std::optional<QString>& holdMessage);

// The recitation's riwayah and whether it plays ayah by ayah.
QString reciterSubtitle(const Recitation& recitation);
// The Arabic name, else the id.
QString reciterDisplayName(const Recitation& recitation);
