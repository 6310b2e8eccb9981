/*
 * Keeps the reader's preferences as observable values in memory, backed by the preference store.
 * load() fills the values from the store once; after that a setter changes the value first and
 * writes the key second, and a failed write is swallowed. The feel functions look at the current
 * values and pass ticks and clicks to whichever feedback service is registered, doing nothing when
 * there is none. A new preference needs its place in the accessors, all(), load() and
 * resetForTesting(), with the same default throughout.
 */
#include "features/adhkar_collections/adhkar_reader_prefs.h"

#include "core/services/registry.h"
#include "features/tasbih/tasbih_feedback.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>

namespace adhkar_pace {

int delayMs(AdhkarAdvancePace pace) {
    switch (pace) {
    case AdhkarAdvancePace::veryQuick:
        return 200;
    case AdhkarAdvancePace::quick:
        return 350;
    case AdhkarAdvancePace::normal:
        return 600;
    case AdhkarAdvancePace::slow:
        return 1000;
    case AdhkarAdvancePace::verySlow:
        return 1600;
    }
    // Reached only by a number cast to the enum that matches no pace; it gets the delay of normal.
    return 600;
}

// Translated at each call, so the text follows the language then in use. The context string is
// part of the catalogue lookup and must match the entries there.
QString label(AdhkarAdvancePace pace) {
    switch (pace) {
    case AdhkarAdvancePace::veryQuick:
        return QCoreApplication::translate("AdhkarReaderPrefs", "فوري");
    case AdhkarAdvancePace::quick:
        return QCoreApplication::translate("AdhkarReaderPrefs", "سريع");
    case AdhkarAdvancePace::normal:
        return QCoreApplication::translate("AdhkarReaderPrefs", "متوسط");
    case AdhkarAdvancePace::slow:
        return QCoreApplication::translate("AdhkarReaderPrefs", "متأنٍّ");
    case AdhkarAdvancePace::verySlow:
        return QCoreApplication::translate("AdhkarReaderPrefs", "متأنٍّ جدًا");
    }
    return {};
}

// These names are written to the store. Renaming one makes values saved under the old name read
// back as normal.
QString name(AdhkarAdvancePace pace) {
    switch (pace) {
    case AdhkarAdvancePace::veryQuick:
        return QStringLiteral("veryQuick");
    case AdhkarAdvancePace::quick:
        return QStringLiteral("quick");
    case AdhkarAdvancePace::normal:
        return QStringLiteral("normal");
    case AdhkarAdvancePace::slow:
        return QStringLiteral("slow");
    case AdhkarAdvancePace::verySlow:
        return QStringLiteral("verySlow");
    }
    return {};
}

// Gives 0 for veryQuick up to 4 for verySlow. kAll lists the paces in the same order, so
// kAll[indexOf(pace)] is the pace again; both orders must change together.
int indexOf(AdhkarAdvancePace pace) { return int(pace); }

AdhkarAdvancePace parse(const QString& text) {
    // The comparison is exact, case included: "quick" is found, "Quick" falls through to normal.
    for (const AdhkarAdvancePace pace : kAll)
        if (name(pace) == text) return pace;
    return AdhkarAdvancePace::normal;
}

}  // namespace adhkar_pace

namespace {

// Returned by reference so that load() can set the flag and resetForTesting() can clear it.
bool& loadStarted() {
    static bool started = false;
    return started;
}

void save(const char* key, const std::function<void(Preferences&, const QString&)>& write) {
    try {
        // Fetching the store is inside the try as well, so a store that cannot be opened is
        // treated like a failed write.
        write(Preferences::instance(), QString::fromLatin1(key));
    } catch (...) {
        // Dropped without a word: the value stays changed for the rest of
        // the run, and the next start shows the last one written.
    }
}

void setBool(Observable<bool>& value, const char* key, bool next) {
    value.set(next);
    save(key, [next](Preferences& store, const QString& k) { store.setBool(k, next); });
}

// Looked up afresh for each tick, so a service registered later or replaced is picked up; null
// when none is registered.
TasbihFeedback* feedback() { return Registry::instance().tryFind<TasbihFeedback>(); }

void haptic(TasbihHaptic kind) {
    if (TasbihFeedback* f = feedback()) f->haptic(kind);
}

}  // namespace

// Like the accessors below, this makes its value on first use and hands out the same object from
// then on. Until load() has run, readers see the default given here.
Observable<bool>& AdhkarReaderPrefs::autoAdvance() {
    static Observable<bool> value{true};
    return value;
}
Observable<AdhkarAdvancePace>& AdhkarReaderPrefs::pace() {
    static Observable<AdhkarAdvancePace> value{AdhkarAdvancePace::normal};
    return value;
}
Observable<bool>& AdhkarReaderPrefs::haptics() {
    static Observable<bool> value{true};
    return value;
}
Observable<bool>& AdhkarReaderPrefs::sound() {
    static Observable<bool> value{false};
    return value;
}
Observable<bool>& AdhkarReaderPrefs::keepAwake() {
    static Observable<bool> value{true};
    return value;
}
Observable<std::optional<bool>>& AdhkarReaderPrefs::readerDark() {
    static Observable<std::optional<bool>> value;
    return value;
}

std::vector<Subscription> AdhkarReaderPrefs::all(std::function<void()> changed) {
    // The six listeners share one copy of the callback, so any state it carries is common to them,
    // and it lives as long as one of them holds it.
    auto fire = std::make_shared<std::function<void()>>(std::move(changed));
    std::vector<Subscription> subs;
    subs.push_back(autoAdvance().subscribe([fire](bool) { (*fire)(); }));
    subs.push_back(pace().subscribe([fire](AdhkarAdvancePace) { (*fire)(); }));
    subs.push_back(haptics().subscribe([fire](bool) { (*fire)(); }));
    subs.push_back(sound().subscribe([fire](bool) { (*fire)(); }));
    subs.push_back(keepAwake().subscribe([fire](bool) { (*fire)(); }));
    subs.push_back(readerDark().subscribe([fire](const std::optional<bool>&) { (*fire)(); }));
    return subs;
}

// Nothing is awaited inside, and a QCoro task starts at once, so the values are in place when the
// call returns.
QCoro::Task<void> AdhkarReaderPrefs::load() {
    if (loadStarted()) co_return;
    // Marked before reading, so a failed load is not tried again this run.
    loadStarted() = true;
    try {
        Preferences& store = Preferences::instance();
        const std::function key = [](const char* k) { return QString::fromLatin1(k); };
        // The values are set directly and not through the setters, so loading notifies listeners
        // but writes nothing back. A key without a value gives the default.
        autoAdvance().set(prefs::readBool(store, key(kAutoAdvanceKey)).value_or(true));
        pace().set(adhkar_pace::parse(prefs::readString(store, key(kPaceKey)).value_or(QString())));
        haptics().set(prefs::readBool(store, key(kHapticsKey)).value_or(true));
        sound().set(prefs::readBool(store, key(kSoundKey)).value_or(false));
        keepAwake().set(prefs::readBool(store, key(kKeepAwakeKey)).value_or(true));
        // No default is filled in here: a missing key has to stay empty, which is the state that
        // follows the application theme.
        readerDark().set(prefs::readBool(store, key(kReaderDarkKey)));
    } catch (const std::exception&) {
        // What was read stays; the rest keep their defaults.
    }
}

void AdhkarReaderPrefs::setAutoAdvance(bool value) { setBool(autoAdvance(), kAutoAdvanceKey, value); }

void AdhkarReaderPrefs::setPace(AdhkarAdvancePace value) {
    pace().set(value);
    // Stored by name and not by number, so a change in the enum's order leaves saved choices
    // intact.
    save(kPaceKey, [value](Preferences& store, const QString& k) { store.setString(k, adhkar_pace::name(value)); });
}

void AdhkarReaderPrefs::setHaptics(bool value) { setBool(haptics(), kHapticsKey, value); }
void AdhkarReaderPrefs::setSound(bool value) { setBool(sound(), kSoundKey, value); }
void AdhkarReaderPrefs::setKeepAwake(bool value) { setBool(keepAwake(), kKeepAwakeKey, value); }

// setBool() takes an Observable<bool>, while this value is an optional, so the same two steps are
// written out here.
void AdhkarReaderPrefs::setReaderDark(bool value) {
    readerDark().set(value);
    save(kReaderDarkKey, [value](Preferences& store, const QString& k) { store.setBool(k, value); });
}

// The two switches are independent: with haptics off and sound on, a count still clicks.
void AdhkarReaderPrefs::feelCount() {
    if (haptics().value()) haptic(TasbihHaptic::light);
    if (sound().value())
        if (TasbihFeedback* f = feedback()) f->click();
}

void AdhkarReaderPrefs::feelComplete() {
    if (haptics().value()) haptic(TasbihHaptic::medium);
}

void AdhkarReaderPrefs::feelUndo() {
    if (haptics().value()) haptic(TasbihHaptic::selection);
}

// Only memory is reset. The stored keys stay, and with the flag cleared the next load() reads them
// again; listeners remain subscribed and see the values change.
void AdhkarReaderPrefs::resetForTesting() {
    loadStarted() = false;
    autoAdvance().set(true);
    pace().set(AdhkarAdvancePace::normal);
    haptics().set(true);
    sound().set(false);
    keepAwake().set(true);
    readerDark().set(std::nullopt);
}

// Goes straight to the service without asking haptics(), unlike feelUndo(), which sends the same
// tick only when haptics are on.
void adhkarSelectionClick() { haptic(TasbihHaptic::selection); }

void adhkarMediumImpact() { haptic(TasbihHaptic::medium); }
