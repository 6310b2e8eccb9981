#pragma once

#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// How long the reader waits after a dhikr's count is complete before it
// moves on by itself. The order is the order of the pace slider.
enum class AdhkarAdvancePace { veryQuick, quick, normal, slow, verySlow };

namespace adhkar_pace {
inline constexpr AdhkarAdvancePace kAll[] = {AdhkarAdvancePace::veryQuick, AdhkarAdvancePace::quick,
                                             AdhkarAdvancePace::normal, AdhkarAdvancePace::slow,
                                             AdhkarAdvancePace::verySlow};
int delayMs(AdhkarAdvancePace pace);
QString label(AdhkarAdvancePace pace);
// The stored name ("veryQuick" …).
QString name(AdhkarAdvancePace pace);
int indexOf(AdhkarAdvancePace pace);
// The first pace of that name; normal for any other text, empty included.
AdhkarAdvancePace parse(const QString& text);
}  // namespace adhkar_pace

// The collections reader's six reading preferences, one process-wide value
// each. A setter changes the value at once (listeners run before it
// returns) and then writes the store; a failed write keeps the new value in
// memory. The stored values are read once per process by load().
class AdhkarReaderPrefs {
public:
    static constexpr const char* kAutoAdvanceKey = "adhkar_auto_advance";
    static constexpr const char* kPaceKey = "adhkar_advance_pace";
    static constexpr const char* kHapticsKey = "adhkar_count_haptics";
    static constexpr const char* kSoundKey = "adhkar_count_sound";
    static constexpr const char* kKeepAwakeKey = "adhkar_keep_awake";
    static constexpr const char* kReaderDarkKey = "adhkar_reader_dark";

    static Observable<bool>& autoAdvance();
    static Observable<AdhkarAdvancePace>& pace();
    static Observable<bool>& haptics();
    static Observable<bool>& sound();
    static Observable<bool>& keepAwake();
    // Empty follows the application theme; once toggled it is never empty.
    static Observable<std::optional<bool>>& readerDark();

    // Calls `changed` whenever any of the six values changes; the returned
    // subscriptions end that.
    [[nodiscard]] static std::vector<Subscription> all(std::function<void()> changed);

    // Reads the six keys the first time it is called in the process; later
    // calls, also after a failed first one, read nothing.
    static QCoro::Task<void> load();

    static void setAutoAdvance(bool value);
    static void setPace(AdhkarAdvancePace pace);
    static void setHaptics(bool value);
    static void setSound(bool value);
    static void setKeepAwake(bool value);
    static void setReaderDark(bool value);

    // The feel of a count short of the target (a light tap, and the click
    // when sound is on), of a completed count (a firmer tap) and of an undo
    // or a step by hand (a selection tick). Each reads the values as it runs.
    static void feelCount();
    static void feelComplete();
    static void feelUndo();

    // Back to the defaults, as a new process would start.
    static void resetForTesting();
};

// A selection tick of the platform (the menus give one whatever the
// reader's haptics choice). The desktop has no vibration: the tick goes to
// the program's count feedback, which does nothing with it.
void adhkarSelectionClick();
// A medium impact whatever the haptics choice: a card swiped away, a card
// held to share it as a picture.
void adhkarMediumImpact();
