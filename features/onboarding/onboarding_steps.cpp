/*
 * Supplies the content of the onboarding: the ordered steps with their texts and pictures, and the
 * words that go with a step's state. The step texts are translated while the list is being built,
 * so a list keeps the language of that moment and has to be built again after a change. The
 * functions of OnboardingTexts translate at the call instead and hold no state. Picture paths
 * leave here without the set folder; onboardingAsset adds it.
 */
#include "features/onboarding/onboarding_steps.h"

#include <QCoreApplication>

namespace onboarding {

namespace {

// The text arrives in a variable, which the translation tools cannot collect. The literals are
// therefore marked with QT_TRANSLATE_NOOP at the calls, under the same context as here; with
// another context the lookup would fail and the Arabic source would show.
QString translated(const char* text) { return QCoreApplication::translate("OnboardingSteps", text); }

// Takes the kicker before the title, while OnboardingStep stores title, body, kicker. The fields
// are filled by position and are all strings, so a swapped pair would still compile. Points have a
// context of their own, so a text used as both title and point, such as "أذكار الصباح والمساء",
// can be translated differently in each place.
OnboardingStep step(FaGlyph icon, OnboardingAction action, const char* kicker, const char* title, const char* body,
                    const char* point1, const char* point2, const char* asset) {
    return OnboardingStep{icon,
                          translated(title),
                          translated(body),
                          translated(kicker),
                          {QCoreApplication::translate("OnboardingStepPoints", point1),
                           QCoreApplication::translate("OnboardingStepPoints", point2)},
                          kAssetFolder + QString::fromLatin1(asset),
                          action};
}

}  // namespace

// The position in this list is the index the flow counts with, so moving an entry moves its
// permission question too: location is at 3 and notifications at 4.
std::vector<OnboardingStep> baseSteps() {
    return {
        step(faRegular(0xF015), OnboardingAction::none, QT_TRANSLATE_NOOP("OnboardingSteps", "الرئيسية"),
             QT_TRANSLATE_NOOP("OnboardingSteps", "الوقت والصلاة القادمة"),
             QT_TRANSLATE_NOOP("OnboardingSteps",
                               "تفتح على الوقت وموعد الصلاة القادمة ومواقيت اليوم، مع اختصارات لما تستخدمه كل يوم."),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "الصلاة القادمة"),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "مواقيت اليوم"), "onboarding_00_home.png"),
        // On the desktop a click on an ayah opens its tools.
        step(faSolid(0xF687), OnboardingAction::none, QT_TRANSLATE_NOOP("OnboardingSteps", "القرآن"),
             QT_TRANSLATE_NOOP("OnboardingSteps", "مصحف، ولكل آية أدواتها"),
             QT_TRANSLATE_NOOP("OnboardingSteps",
                               "يحفظ آخر صفحة وصلت إليها، وانقر على أي آية لتفسيرها وسماعها ومشاركتها."),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "آخر صفحة محفوظة"),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "تفسير الآية وسماعها"), "onboarding_02_quran_tray.png"),
        step(faSolid(0xF684), OnboardingAction::none, QT_TRANSLATE_NOOP("OnboardingSteps", "الأذكار"),
             QT_TRANSLATE_NOOP("OnboardingSteps", "أذكار الصباح والمساء"),
             QT_TRANSLATE_NOOP("OnboardingSteps",
                               "أذكار الصباح والمساء وما بعد الصلاة، مرتبة للقراءة والعد، مع مسبحة ووِرد خاص بك."),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "أذكار الصباح والمساء"),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "تسبيح ووِرد شخصي"), "onboarding_03_adhkar.png"),
        step(faSolid(0xF3C5), OnboardingAction::location, QT_TRANSLATE_NOOP("OnboardingSteps", "الموقع"),
             QT_TRANSLATE_NOOP("OnboardingSteps", "تحديد مدينتك"),
             QT_TRANSLATE_NOOP(
                 "OnboardingSteps",
                 "يُستخدم الموقع لتحديد أقرب مدينة لحساب مواقيت الصلاة والقبلة. يمكن اختيار المدينة يدوياً في أي وقت."),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "مواقيت مدينتك"),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "القبلة تلقائياً"), "onboarding_06_location.png"),
        step(faRegular(0xF0F3), OnboardingAction::notifications, QT_TRANSLATE_NOOP("OnboardingSteps", "التنبيهات"),
             QT_TRANSLATE_NOOP("OnboardingSteps", "تنبيهات الصلاة والأذكار"),
             QT_TRANSLATE_NOOP(
                 "OnboardingSteps",
                 "تنبيهات اختيارية لمواقيت الصلاة وأذكار الصباح والمساء، يمكن تفعيلها أو إيقافها لاحقاً من الإعدادات."),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "تنبيهات الصلاة"),
             QT_TRANSLATE_NOOP("OnboardingStepPoints", "تذكير أذكار الصباح والمساء"),
             "onboarding_07_notifications.png"),
    };
}

OnboardingStep alarmOnboardingStep() {
    return step(faSolid(0xF0F3), OnboardingAction::alarm, QT_TRANSLATE_NOOP("OnboardingSteps", "منبّه الفجر"),
                QT_TRANSLATE_NOOP("OnboardingSteps", "منبّه الفجر بكامل الشاشة"),
                QT_TRANSLATE_NOOP("OnboardingSteps",
                                  "ينبّه لصلاة الفجر برنين يصل حتى في الوضع الصامت، ويظهر بكامل الشاشة عند القفل."),
                QT_TRANSLATE_NOOP("OnboardingStepPoints", "يرنّ في الوضع الصامت"),
                QT_TRANSLATE_NOOP("OnboardingStepPoints", "ملء شاشة القفل"), "onboarding_08_alarm.png");
}

std::vector<OnboardingStep> buildSteps(bool alarmSupported) {
    auto steps = baseSteps();
    // Appended at the end, so the five base steps keep their indexes and the alarm becomes index
    // 5.
    if (alarmSupported) steps.push_back(alarmOnboardingStep());
    return steps;
}

// Turns "assets/images/onboarding/onboarding_03_adhkar.png" into
// "assets/images/onboarding/plain/onboarding_03_adhkar.png". A path without the folder comes back
// unchanged. Apply it once only: a second pass would insert "plain/" again.
QString onboardingAsset(const QString& path) {
    QString out = path;
    const int at = out.indexOf(kAssetFolder);
    if (at >= 0) out.replace(at, kAssetFolder.size(), kAssetFolder + kOnboardingSet + QLatin1Char('/'));
    return out;
}

QString OnboardingTexts::stepLabel(int index, int count) const {
    // `index` counts from zero, so 1 of 5 reads as step 2 of 5. Plain %1 and %2 ignore the locale,
    // which keeps the digits Western, and being numbered they let a translation change their
    // order.
    return QCoreApplication::translate("OnboardingTexts", "الخطوة %1 من %2").arg(index + 1).arg(count);
}

QString OnboardingTexts::primaryLabel(OnboardingAction action) const {
    switch (action) {
    case OnboardingAction::location:
        return QCoreApplication::translate("OnboardingTexts", "استخدام موقعي");
    case OnboardingAction::notifications:
        return QCoreApplication::translate("OnboardingTexts", "تفعيل التنبيهات");
    case OnboardingAction::alarm:
        return QCoreApplication::translate("OnboardingTexts", "تفعيل المنبّه");
    // A step that asks for nothing has no primary button text and gets the empty string. With no
    // default label, a compiler can warn when a new action is left out.
    case OnboardingAction::none:
        break;
    }
    return {};
}

QString OnboardingTexts::secondaryLabel(OnboardingAction action) const {
    if (action == OnboardingAction::location)
        return QCoreApplication::translate("OnboardingTexts", "أختار المدينة بنفسي");
    // Serves all actions but location, including none.
    return QCoreApplication::translate("OnboardingTexts", "ليس الآن");
}

// A message from the caller wins over the built-in text in the states that show a line. `slow`
// counts only while detecting without a message.
QString OnboardingTexts::statusText(OnboardingAction action, PermissionState state, const QString& message,
                                    bool slow) const {
    switch (state) {
    case PermissionState::detecting:
        if (!message.isEmpty()) return message;
        return slow ? slowLocation() : findingCity();
    case PermissionState::denied:
        if (!message.isEmpty()) return message;
        switch (action) {
        case OnboardingAction::notifications:
            // On the desktop nothing is refused: the step fails only where
            // no notification service answers.
            return QCoreApplication::translate("OnboardingTexts",
                                               "لا تظهر على هذا الحاسوب خدمة للإشعارات؛ سيُسمع الأذان داخل البرنامج.");
        case OnboardingAction::alarm:
            return QCoreApplication::translate("OnboardingTexts",
                                               "لم يُمنح إذن المنبّه. يمكنك تفعيله لاحقاً من الإعدادات.");
        // Location ends up here, and so would none, which has no wording of its own.
        default:
            return QCoreApplication::translate("OnboardingTexts",
                                               "لم يُمنح إذن الموقع. يمكنك تغيير ذلك من إعدادات الجهاز.");
        }
    case PermissionState::disabled:
        return message.isEmpty() ? serviceOff() : message;
    case PermissionState::idle:
        // There is no built-in text for idle, so an empty message leaves the line empty.
        return message;
    // Granted and skipped show no status line; resultText has their words.
    default:
        return {};
    }
}

QString OnboardingTexts::resultText(OnboardingAction action, PermissionState state, const QString& message) const {
    // Any state other than granted is worded as put off until later, so the caller should ask only
    // once the step is answered.
    const bool granted = state == PermissionState::granted;
    switch (action) {
    case OnboardingAction::notifications:
        return granted
                   ? QCoreApplication::translate("OnboardingTexts", "تم تفعيل التنبيهات، ولا يحتاج سطح المكتب إلى إذن")
                   : QCoreApplication::translate("OnboardingTexts", "يمكنك تفعيلها من الإعدادات");
    case OnboardingAction::alarm:
        return granted ? QCoreApplication::translate("OnboardingTexts", "تم تفعيل منبّه الفجر")
                       : QCoreApplication::translate("OnboardingTexts", "يمكنك تفعيله من الإعدادات");
    default:
        // Only this branch uses the message, as when a city was set and its name is to be shown;
        // notifications and alarm ignore it. Without a message, granted gives the general text and
        // the rest cityLater().
        if (!message.isEmpty()) return message;
        return granted ? QCoreApplication::translate("OnboardingTexts", "تم ضبط المدينة") : cityLater();
    }
}

}  // namespace onboarding
