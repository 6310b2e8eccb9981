#pragma once

#include "core/constants/quran_repeat_gap.h"
#include "features/quran_audio/quran_audio_queue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The pause between two recitals is the settings store's QuranRepeatGap:
// whole seconds, or as long as the unit just heard ("fromRecitation").
// The pause after a unit that lasted `heard`.
std::chrono::microseconds gapAfter(const QuranRepeatGap& gap, std::chrono::microseconds heard);
size_t qHash(const QuranRepeatGap& gap, size_t seed = 0);

// The listener's turn to say the ayah back: its heard length times a factor
// (0.5 .. 4.0); 0 is off. Stored as a percentage.
struct QuranTalqeen {
    double factor = 0.0;

    // A factor that is not a number equals nothing, not even itself.
    bool operator==(const QuranTalqeen& other) const { return factor == other.factor; }

    // 0 or less is off; otherwise clamped to 50 .. 400 %.
    static QuranTalqeen fromPercent(int percent);
    int percent() const;
    bool isOn() const { return factor > 0.0; }
    // Zero when off; otherwise the heard whole milliseconds times the
    // factor, rounded to the millisecond.
    std::chrono::milliseconds turnAfter(std::chrono::microseconds heard) const;
};

// "QuranRepeatMode.one" and the like.
QString quranRepeatModeText(QuranRepeatMode mode);

// A passage of one surah, both ends included.
struct QuranAudioRange {
    int surah = 0;
    int fromAyah = 0;
    int toAyah = 0;

    bool operator==(const QuranAudioRange&) const = default;
    // "QuranAudioRange(2:255-257)".
    QString toString() const;
};
size_t qHash(const QuranAudioRange& range, size_t seed = 0);

// Why an ayah number typed by the listener cannot be taken.
enum class TypedAyahProblem { notANumber, outOfRange };
QString typedAyahProblemText(TypedAyahProblem problem);

struct TypedAyahCheck {
    std::optional<int> ayah;
    std::optional<TypedAyahProblem> problem;
    bool operator==(const TypedAyahCheck&) const = default;
};
// Western, Arabic-Indic and Eastern Arabic-Indic digits are all read; the
// number must lie within 1 .. ayahCount and have at most four digits.
TypedAyahCheck checkTypedAyah(const QString& text, int ayahCount);

// An ayah that stands on a mushaf page, with the page on which it begins.
struct PageAyahEntry {
    int surah = 0;
    int ayah = 0;
    int firstPage = 0;
};
// The passages that recite a page: the ayahs that begin on it (all of them
// when none does), one passage per surah in surah order, gaps bridged.
QList<QuranAudioRange> pageRecitationRanges(int page, QList<PageAyahEntry> entries);

// What a change of reciter during playback did.
enum class QuranReciterSwitchOutcome { nothingPlaying, unchanged, continued, fromSurahStart, kept };
QString quranReciterSwitchOutcomeText(QuranReciterSwitchOutcome outcome);

struct QuranReciterSwitch {
    QuranReciterSwitchOutcome outcome = QuranReciterSwitchOutcome::unchanged;
    // Only with `kept`: why the old voice stays.
    QString message;

    bool operator==(const QuranReciterSwitch&) const = default;
    // "QuranReciterSwitch(continued)" or "QuranReciterSwitch(kept: …)".
    QString toString() const;
};

// Ids of tafsir voices begin with "tafsir_".
bool isTafsirVoiceId(const QString& id);
