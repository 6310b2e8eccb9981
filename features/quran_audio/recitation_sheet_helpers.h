#pragma once

#include "core/constants/quran_repeat_gap.h"
#include "features/quran_audio/quran_repeat.h"

#include <QDateTime>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <functional>
#include <optional>

class QLabel;
class QuranAudioService;
class QuranController;
struct QuranAudioPlaybackState;

// The repeat counts the command centre offers (-1: without end).
inline const QList<int> kOfferedRepeatCounts{2, 3, 5, 10, -1};
// A saved count as one of the offered ones: -1 stays, any other becomes the
// first of 2, 3, 5, 10 not below it, and 10 above ten.
int snapRepeatCount(int saved);

// The settings store's each-ayah count (0 without a store) and ayah gap (no
// gap without a store).
int savedEachAyahRepeat();
QuranRepeatGap savedAyahRepeatGap();

// A surah with the saved each-ayah repetition: from ayah 1 with the saved
// count and gap, else (count 0, or a recitation without timings) the whole
// surah.
QCoro::Task<void> playSurahAsSaved(QuranAudioService& service, int surah);
// From the resume point of that surah, else as saved.
QCoro::Task<void> resumeOrPlaySurahAsSaved(QuranAudioService& service, int surah);

// Whole megabytes, at least 1, halves away from zero, in the user's digits.
QString readerMegabytes(qint64 bytes);

// The first factor below a view height of 700, the third from 860, the
// second between.
qreal adaptiveSheetHeightFactor(qreal viewHeight, qreal small, qreal medium, qreal large);
qreal adaptiveSheetHeightFactor(const QWidget* context, qreal small, qreal medium, qreal large);

// The recitation passages of one mushaf page.
QCoro::Task<QList<QuranAudioRange>> pageRepeatRanges(QuranController& controller, int page);

// Once a run, and once ever (a preference remembers it): while a long ayah
// (over 40 s) plays with steps possible, the hint that a long press on the
// step buttons seeks 10 seconds.
QCoro::Task<void> maybeShowLongAyahSeekHint(QWidget* context, QuranAudioService& service,
                                            QuranAudioPlaybackState state);
// Offers once to delete the recordings of a replaced recitation.
QCoro::Task<void> maybeOfferLeftoverRecordingsCleanup(QWidget* context);

// Folds Arabic text for the pickers' search: no marks, one alef (then none),
// one yeh, heh for teh marbuta, no hamza, single spaces, lower case.
QString pickerSearchText(const QString& text);
// An empty folded query matches everything; otherwise any candidate that
// holds it.
bool matchesPickerQuery(const QString& query, const QStringList& candidates);

// "بدون انتظار", "ثانية واحدة", "ثانيتان", "N ثوانٍ", "N ثانية", or "مثل "
// with the unit word for the gap as long as the unit.
QString repeatGapLabel(const QuranRepeatGap& gap, const QString& unit);
// The 11 offered gaps: 0 to 9 seconds, then as long as the unit.
QList<QuranRepeatGap> offeredRepeatGaps();

// A typed ayah number: Western, Arabic-Indic and Eastern digits, at most 3
// characters. Focus selects it all; leaving it (or Return) commits: an
// accepted other number goes to `onTyped`, a refused non-empty text to
// `onRejected` and the field shows the current ayah again.
class RangeAyahField : public QLineEdit {
    Q_OBJECT

public:
    RangeAyahField(int value, int ayahCount, QString label, std::function<void(int)> onTyped,
                   std::function<void(TypedAyahProblem)> onRejected, QWidget* parent = nullptr);

    int value() const { return m_value; }
    // A new current ayah rewrites the text unless the field has the focus.
    void setValue(int value, int ayahCount);
    void commit();

protected:
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    int m_value;
    int m_ayahCount;
    std::function<void(int)> m_onTyped;
    std::function<void(TypedAyahProblem)> m_onRejected;
};

// The seconds left of the listener's talqeen turn, refreshed every 250 ms
// while an end time lies ahead; the builder gets the seconds rounded up, 0
// once the end has passed, or none without an end time.
class TalqeenTurnCountdown : public QWidget {
    Q_OBJECT

public:
    using Builder = std::function<void(QWidget* self, std::optional<int> secondsLeft)>;
    TalqeenTurnCountdown(std::optional<QDateTime> endsAt, Builder builder, QWidget* parent = nullptr);

    void setEndsAt(std::optional<QDateTime> endsAt);
    bool ticking() const { return m_ticker.isActive(); }
    std::optional<int> secondsLeft() const;

    static constexpr int kTickMs = 250;

private:
    void follow();
    void tick();
    void build();

    std::optional<QDateTime> m_endsAt;
    Builder m_builder;
    QTimer m_ticker;
};
