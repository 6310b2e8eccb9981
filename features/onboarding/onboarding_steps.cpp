#include "features/onboarding/onboarding_steps.h"

namespace onboarding {

namespace {

QString pick(bool english, const char* arabic, const char* englishText) {
    return QString::fromUtf8(english ? englishText : arabic);
}

OnboardingStep step(bool en, FaGlyph icon, OnboardingAction action, const char* kickerAr, const char* kickerEn,
                    const char* titleAr, const char* titleEn, const char* bodyAr, const char* bodyEn,
                    const char* point1Ar, const char* point1En, const char* point2Ar, const char* point2En,
                    const char* asset) {
    return OnboardingStep{icon,
                          pick(en, titleAr, titleEn),
                          pick(en, bodyAr, bodyEn),
                          pick(en, kickerAr, kickerEn),
                          {pick(en, point1Ar, point1En), pick(en, point2Ar, point2En)},
                          kAssetFolder + QString::fromLatin1(asset),
                          action};
}

}  // namespace

std::vector<OnboardingStep> baseSteps(bool en) {
    return {
        step(en, faRegular(0xF015), OnboardingAction::none, "الرئيسية", "Home", "الوقت والصلاة القادمة",
             "The time and the next prayer",
             "تفتح على الوقت وموعد الصلاة القادمة ومواقيت اليوم، مع اختصارات لما تستخدمه كل يوم.",
             "The time, the next prayer and today's times, with shortcuts for every day.", "الصلاة القادمة",
             "Next prayer", "مواقيت اليوم", "Today's times", "onboarding_00_home.png"),
        step(en, faSolid(0xF687), OnboardingAction::none, "القرآن", "Quran", "مصحف، ولكل آية أدواتها",
             "A mushaf with tools for every ayah",
             // On the desktop a click on an ayah opens its tools.
             "يحفظ آخر صفحة وصلت إليها، وانقر على أي آية لتفسيرها وسماعها ومشاركتها.",
             "Keeps your last page. Click any ayah for its tafsir, audio and sharing.", "آخر صفحة محفوظة",
             "Last page kept", "تفسير الآية وسماعها", "Tafsir and recitation", "onboarding_02_quran_tray.png"),
        step(en, faSolid(0xF684), OnboardingAction::none, "الأذكار", "Adhkar", "أذكار الصباح والمساء",
             "Morning and evening adhkar",
             "أذكار الصباح والمساء وما بعد الصلاة، مرتبة للقراءة والعد، مع مسبحة ووِرد خاص بك.",
             "Morning, evening and after-prayer adhkar, with a tasbīḥ and your own wird.", "أذكار الصباح والمساء",
             "Morning and evening", "تسبيح ووِرد شخصي", "Tasbīḥ and a personal wird", "onboarding_03_adhkar.png"),
        step(en, faSolid(0xF3C5), OnboardingAction::location, "الموقع", "Location", "تحديد مدينتك", "Find your city",
             "يُستخدم الموقع لتحديد أقرب مدينة لحساب مواقيت الصلاة والقبلة. يمكن اختيار المدينة يدوياً في أي وقت.",
             "Finds the nearest city for prayer times and the qibla. Or pick it yourself.", "مواقيت مدينتك",
             "Your city's prayer times", "القبلة تلقائياً", "The qibla, automatically", "onboarding_06_location.png"),
        step(en, faRegular(0xF0F3), OnboardingAction::notifications, "التنبيهات", "Notifications",
             "تنبيهات الصلاة والأذكار", "Prayer and adhkar reminders",
             "تنبيهات اختيارية لمواقيت الصلاة وأذكار الصباح والمساء، يمكن تفعيلها أو إيقافها لاحقاً من الإعدادات.",
             "Optional prayer and adhkar reminders. Turn them on or off in Settings.", "تنبيهات الصلاة",
             "Prayer reminders", "تذكير أذكار الصباح والمساء", "Adhkar reminders", "onboarding_07_notifications.png"),
    };
}

OnboardingStep alarmOnboardingStep(bool en) {
    return step(en, faSolid(0xF0F3), OnboardingAction::alarm, "منبّه الفجر", "Fajr alarm", "منبّه الفجر بكامل الشاشة",
                "A full-screen Fajr alarm",
                "ينبّه لصلاة الفجر برنين يصل حتى في الوضع الصامت، ويظهر بكامل الشاشة عند القفل.",
                "Rings for Fajr even in silent mode, and fills the lock screen.", "يرنّ في الوضع الصامت",
                "Rings in silent mode", "ملء شاشة القفل", "Fills the lock screen", "onboarding_08_alarm.png");
}

std::vector<OnboardingStep> buildSteps(bool english, bool alarmSupported) {
    auto steps = baseSteps(english);
    if (alarmSupported) steps.push_back(alarmOnboardingStep(english));
    return steps;
}

QString onboardingAsset(const QString& path) {
    QString out = path;
    const int at = out.indexOf(kAssetFolder);
    if (at >= 0) out.replace(at, kAssetFolder.size(), kAssetFolder + kOnboardingSet + QLatin1Char('/'));
    return out;
}

QString OnboardingTexts::stepLabel(int index, int count) const {
    return (english ? QStringLiteral("Step ") : QStringLiteral("الخطوة ")) + QString::number(index + 1) +
           (english ? QStringLiteral(" of ") : QStringLiteral(" من ")) + QString::number(count);
}

QString OnboardingTexts::primaryLabel(OnboardingAction action) const {
    switch (action) {
    case OnboardingAction::location:
        return choose("استخدام موقعي", "Use my location");
    case OnboardingAction::notifications:
        return choose("تفعيل التنبيهات", "Turn on reminders");
    case OnboardingAction::alarm:
        return choose("تفعيل المنبّه", "Turn on the alarm");
    case OnboardingAction::none:
        break;
    }
    return {};
}

QString OnboardingTexts::secondaryLabel(OnboardingAction action) const {
    if (action == OnboardingAction::location) return choose("أختار المدينة بنفسي", "Choose myself");
    return choose("ليس الآن", "Not now");
}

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
            return choose("لم يُمنح إذن التنبيهات. يمكنك تفعيله لاحقاً من الإعدادات.",
                          "Notification permission was not given. You can turn it on later in Settings.");
        case OnboardingAction::alarm:
            return choose("لم يُمنح إذن المنبّه. يمكنك تفعيله لاحقاً من الإعدادات.",
                          "Alarm permission was not given. You can turn it on later in Settings.");
        default:
            return choose("لم يُمنح إذن الموقع. يمكنك تغيير ذلك من إعدادات الجهاز.",
                          "Location permission was not given. You can change this in your device settings.");
        }
    case PermissionState::disabled:
        return message.isEmpty() ? serviceOff() : message;
    case PermissionState::idle:
        return message;
    default:
        return {};
    }
}

QString OnboardingTexts::resultText(OnboardingAction action, PermissionState state, const QString& message) const {
    const bool granted = state == PermissionState::granted;
    switch (action) {
    case OnboardingAction::notifications:
        return granted ? choose("تم تفعيل التنبيهات", "Reminders are on")
                       : choose("يمكنك تفعيلها من الإعدادات", "You can turn them on in Settings");
    case OnboardingAction::alarm:
        return granted ? choose("تم تفعيل منبّه الفجر", "The Fajr alarm is on")
                       : choose("يمكنك تفعيله من الإعدادات", "You can turn it on in Settings");
    default:
        if (!message.isEmpty()) return message;
        return granted ? choose("تم ضبط المدينة", "City set") : cityLater();
    }
}

}  // namespace onboarding
