/*
 * Turns a stored study place back into an open screen. The place's tool name selects a slot in the
 * shared openers, the arguments are read and checked, and the slot is called; a missing argument
 * or an empty slot ends in false without opening anything. The detached entry point awaits that
 * result and turns false into a toast.
 */
#include "features/study_tools/open_study_place.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <limits>

namespace {

// A number outside the range of int counts as missing, so it is never cut down to some other
// valid-looking id.
std::optional<int> intArg(const StudyPlace& place, const char* name) {
    const auto v = studyIntArg(place, QString::fromLatin1(name));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

// Takes both arguments by value because it outlives its caller; the guarded pointer turns null if
// the widget is destroyed while the opening is awaited.
QCoro::Task<void> openOrSay(QPointer<QWidget> context, StudyPlace place) {
    const bool opened = co_await openStudyPlace(std::move(place));
    if (!opened && context) AppToast::show(context, studyPlaceUnavailableText(), faSolid(0xF05A));
}

}  // namespace

StudyPlaceOpeners& StudyPlaceOpeners::instance() {
    auto& registry = Registry::instance();
    // Registers the openers on first use, so the parts that fill the slots need no set order among
    // themselves.
    if (!registry.isRegistered<StudyPlaceOpeners>())
        registry.lazyPut<StudyPlaceOpeners>([] { return std::make_shared<StudyPlaceOpeners>(); });
    return registry.find<StudyPlaceOpeners>();
}

QString studyPlaceUnavailableText() {
    return QCoreApplication::translate("OpenStudyPlace", "تعذّر فتح هذا الموضع، فقد لا يكون على جهازك الآن.");
}

QCoro::Task<bool> openStudyPlace(StudyPlace place) {
    // Copied: a later issue may replace the openers while a book index is read.
    const StudyPlaceOpeners openers = StudyPlaceOpeners::instance();
    // Refers into the by-value parameter, which lives in the coroutine's frame and so outlasts the
    // await below.
    const QString& tool = place.tool;
    if (tool == QLatin1String("roots")) {
        const auto root = studyTextArg(place, QStringLiteral("root"));
        if (!root || !openers.root) co_return false;
        openers.root(*root);
        co_return true;
    }
    if (tool == QLatin1String("names") || tool == QLatin1String("nahw")) {
        const auto id = intArg(place, "id");
        const auto& open = tool == QLatin1String("names") ? openers.name : openers.nahw;
        if (!id || !open) co_return false;
        open(*id);
        co_return true;
    }
    if (tool == QLatin1String("qa")) {
        const auto set = intArg(place, "set");
        if (!set || !openers.qaList) co_return false;
        // Only the set id is required. A missing title becomes empty, a missing count 0, and a
        // missing item stays unset.
        openers.qaList(*set, studyTextArg(place, QStringLiteral("title")).value_or(QString()),
                       intArg(place, "count").value_or(0), intArg(place, "item"));
        co_return true;
    }
    if (tool == QLatin1String("tafsir")) {
        const auto book = studyTextArg(place, QStringLiteral("book"));
        if (!book || !openers.tafsir) co_return false;
        const bool opened = co_await openers.tafsir(*book, intArg(place, "surah"), intArg(place, "ayah"));
        co_return opened;
    }
    // Any name not handled above is tried as a browse feature, so a tool with its own slot must be
    // tested before this point.
    const auto feature = browseFeatureNamed(tool);
    if (!feature || !openers.browse) co_return false;
    openers.browse(*feature, intArg(place, "surah"), intArg(place, "ayah"));
    co_return true;
}

void openStudyPlaceFrom(QWidget* context, StudyPlace place) {
    startDetached(openOrSay(QPointer<QWidget>(context), std::move(place)));
}
