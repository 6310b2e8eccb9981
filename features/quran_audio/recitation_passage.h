#pragma once

#include "core/constants/quran_repeat_gap.h"
#include "features/quran_audio/quran_repeat.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class RecitationAudioSettings;

// How the command centre's passage is chosen: a surah with an ayah range,
// or one thumn, hizb or juz, which may run across surahs.
enum class QuranAudioSegmentMode { ayahs, thumun, hizb, juz };
QString quranAudioSegmentModeText(QuranAudioSegmentMode mode);
// "ثمن", "حزب", "جزء" (empty for ayahs).
QString segmentUnitWord(QuranAudioSegmentMode mode);
// "اختر الثمن", "اختر الحزب", "اختر الجزء".
QString segmentPickerTitle(QuranAudioSegmentMode mode);
// "الجزء ", "الحزب " or "الثمن " and the number in the user's digits.
QString partitionLabel(QuranAudioSegmentMode mode, int number);

// A surah's ayah count (1 for a surah the list lacks).
using AyahCountOf = std::function<int(int surah)>;

// The ayah before one: the surah's previous ayah, else the previous surah's
// last; ayah 1 of surah 1 stays.
std::pair<int, int> previousAyah(int surah, int ayah, const AyahCountOf& countOf);
// One range per surah from start to end (both included), empty ranges
// dropped.
QList<QuranAudioRange> rangesBetween(std::pair<int, int> start, std::pair<int, int> end, const AyahCountOf& countOf);

// The passage of the command centre and every way it changes.
struct RecitationPassage {
    int surahNum = 1;
    int fromAyah = 1;
    int toAyah = 1;
    QuranAudioSegmentMode segmentMode = QuranAudioSegmentMode::ayahs;
    std::optional<QString> segmentTitle;
    std::optional<QString> segmentSubtitle;
    QList<QuranAudioRange> segmentRanges;
    QList<QuranAudioRange> pageRanges;

    bool operator==(const RecitationPassage&) const = default;

    // What a start would play: the page repeat, else the division, else
    // (a structured mode without one) nothing, else the surah range.
    QList<QuranAudioRange> effectiveRanges() const;
    // Ends a page repeat and drops a resolved division; the ayahs stay.
    void clearResolvedSegment();
    void setSegmentMode(QuranAudioSegmentMode mode);
    void applyResolvedSegment(QuranAudioSegmentMode mode, const QString& label, const QString& title,
                              const QList<QuranAudioRange>& ranges, const AyahCountOf& countOf);
    // +1 or -1 on the first or the last ayah, within 1..ayahCount, pulling
    // the other end along.
    void nudgeAyah(int step, bool isFirst, int ayahCount);
    void setTypedAyah(int ayah, bool isFirst);
    // Another surah keeps the ayahs it allows.
    void pickSurah(int surah, int ayahCount);
    // The whole surah, ayah 1 to its end.
    void moveToSurah(int surah, int ayahCount);
    void repeatPage(const QList<QuranAudioRange>& offer);
};

// The repeat, talqeen and speed choices, as saved in the settings store.
struct RecitationOptions {
    bool repeatEachAyah = false;
    bool repeatPassage = false;
    bool repeatSurah = false;
    int ayahRepeatCount = 3;
    int passageRepeatCount = -1;
    QuranRepeatGap ayahRepeatGap;
    QuranRepeatGap passageRepeatGap;
    bool talqeen = false;
    double talqeenTurn = 1.0;
    double speed = 1.0;

    bool operator==(const RecitationOptions&) const = default;

    // The saved values; without a store the defaults.
    static RecitationOptions fromSettings(const RecitationAudioSettings* store);
    // The four repeat settings, without waiting for the writes.
    void saveRepeats(RecitationAudioSettings* store) const;
};

inline const QList<double> kOfferedTalqeenTurns{1.0, 1.5, 2.0};
inline const QList<double> kOfferedSpeeds{0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
