#pragma once

#include "features/quran_base/controller/recited_ayah.h"
#include "features/quran_base/services/words/mushaf_word_asset.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "platform/base/observable.h"

#include <QColor>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QuranAudioService;

// The surah's timed words by start, without a word timed ahead of its place
// in the text: the frame then goes from its neighbour before to the one
// after instead of jumping forward and back.
std::vector<WordTiming> recitedWordsInOrder(std::vector<WordTiming> words);

// The recited ayah and word, from the recitation service's state and the
// surah's word timings, handed to the view on every change of the state.
class RecitedWordListener {
public:
    using OnWord = std::function<void(std::optional<MushafWordKey>)>;
    using OnAyah = std::function<void(std::optional<RecitedAyah>)>;
    // Called once per recitation in a run when no word timings can be had
    // for it (none on disk and no server to ask): it then follows by ayah.
    using OnByAyahOnly = std::function<void()>;
    static constexpr int kLeadMs = 60;
    static constexpr int kHoldMs = 4000;

    RecitedWordListener(QuranAudioService& service, OnWord onWord, OnAyah onAyah, OnByAyahOnly onByAyahOnly = {});
    // Forgets which recitations were told, as a new run starts (tests).
    static void forgetToldRecitations();
    ~RecitedWordListener();

private:
    struct State;
    void onState();
    static QCoro::Task<void> loadTimings(std::shared_ptr<State> state, QString reciter, int surah, QString key);

    std::shared_ptr<State> m_state;
    Subscription m_subscription;
};

// The motion of the frame around the recited word, in list coordinates: a
// critically damped spring to a neighbour on the same row; any other move
// fades out, reappears beside the new word on the side already read and
// slides in.
class WordFrameGlide {
public:
    static constexpr double kStiffness = 385;
    static constexpr double kDamping = 39.242833740697165;  // 2 × √385: critical for unit mass

    double columnWidth = 1;
    std::optional<QRectF> current;
    double alpha = 0;
    std::optional<QRectF> target;
    double velocity[4] = {0, 0, 0, 0};  // left, top, right, bottom, pixels a second
    const void* row = nullptr;
    double lastTick = 0;  // seconds; 0 is a fresh clock
    std::optional<double> hopStart;
    std::optional<QRectF> pending;
    bool landing = false;

    // Whether the glide has work to do.
    bool retarget(std::optional<QRectF> rect, const void* row, bool jump, bool adjacent);
    void restartClock() { lastTick = 0; }
    // One frame at `elapsed` seconds; whether another is needed.
    bool tick(double elapsed);
};

void paintRecitationWordGlow(QPainter& painter, const QRectF& rect, const MushafPalette& palette, double alpha);
void paintRecitationWordFrame(QPainter& painter, const QRectF& rect, const QColor& colour, double alpha);

// The strongest glow (up to 0.5 on a light palette, 0.55 on a dark one) under
// which a washed, glowing word keeps the contrast its text has on the bare
// page, at most 7:1; fitted once per palette.
double wordGlowAlpha(const MushafPalette& palette);
double wordGlowContrast(const MushafPalette& palette, double alpha);
double wordGlowContrastTarget(const MushafPalette& palette);
