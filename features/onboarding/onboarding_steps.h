#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a step asks of the user.
enum class OnboardingAction { none, location, notifications, alarm };

// The outcome of a permission step.
enum class PermissionState { idle, detecting, granted, denied, disabled, skipped };

struct OnboardingStep {
    FaGlyph icon;
    QString title;
    QString body;
    QString kicker;
    QStringList points;
    // The preview picture, under "assets/images/onboarding/".
    QString asset;
    OnboardingAction action = OnboardingAction::none;
};

namespace onboarding {

inline const QString kAssetFolder = QStringLiteral("assets/images/onboarding/");
// The set of preview pictures in use, a folder inside kAssetFolder.
inline const QString kOnboardingSet = QStringLiteral("plain");

// Home, Quran, adhkar, location, notifications.
std::vector<OnboardingStep> baseSteps(bool english);
// The full-screen fajr alarm, for platforms that have native alarms.
OnboardingStep alarmOnboardingStep(bool english);
std::vector<OnboardingStep> buildSteps(bool english, bool alarmSupported);

// The path inside the set folder: the first kAssetFolder in `path` becomes
// kAssetFolder + kOnboardingSet + "/".
QString onboardingAsset(const QString& path);

// The texts the flow shows, in one language.
struct OnboardingTexts {
    bool english = false;
    QString choose(const char* arabic, const char* englishText) const {
        return QString::fromUtf8(english ? englishText : arabic);
    }

    QString skip() const { return choose("تخطّي", "Skip"); }
    QString next() const { return choose("التالي", "Next"); }
    QString start() const { return choose("ابدأ", "Start"); }
    // "Step 2 of 5", always with Western digits.
    QString stepLabel(int index, int count) const;

    QString findingCity() const { return choose("نحدد أقرب مدينة…", "Finding the nearest city…"); }
    QString slowLocation() const {
        return choose("يأخذ وقتاً أطول من المعتاد، ما زلنا نحاول.", "This is taking longer than usual. Still trying.");
    }
    QString serviceOff() const {
        // A computer rarely has a position source; the words say what to do here.
        return choose("لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك.",
                      "This computer has no location source, or it is turned off. Choose your city yourself.");
    }
    QString citySet(const QString& label) const { return choose("تم ضبط المدينة: ", "City set: ") + label; }
    QString permissionRefused() const { return choose("لم يُمنح إذن الموقع.", "Location permission was not given."); }
    QString cityNotFound() const {
        return choose("لم نتمكن من تحديد المدينة، اخترها يدوياً.",
                      "We couldn't find your city. Please choose it yourself.");
    }
    QString cityLater() const { return choose("ستختار المدينة لاحقاً", "You'll choose the city later"); }
    // Finishing without a city asks for one.
    QString cityNeeded() const {
        return choose("اختر مدينتك أولاً لتُحسب مواقيت الصلاة لها.",
                      "Choose your city first, so prayer times are right for it.");
    }

    QString primaryLabel(OnboardingAction action) const;
    QString secondaryLabel(OnboardingAction action) const;
    // The status line of a step in `state`, given its message; empty when
    // the state shows none.
    QString statusText(OnboardingAction action, PermissionState state, const QString& message, bool slow) const;
    // The result chip's text for granted or skipped.
    QString resultText(OnboardingAction action, PermissionState state, const QString& message) const;
};

}  // namespace onboarding
