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
std::vector<OnboardingStep> baseSteps();
// The full-screen fajr alarm, for platforms that have native alarms.
OnboardingStep alarmOnboardingStep();
std::vector<OnboardingStep> buildSteps(bool alarmSupported);

// The path inside the set folder: the first kAssetFolder in `path` becomes
// kAssetFolder + kOnboardingSet + "/".
QString onboardingAsset(const QString& path);

// The texts the flow shows, in the interface language.
struct OnboardingTexts {
    QString skip() const { return QCoreApplication::translate("OnboardingTexts", "تخطّي"); }
    QString next() const { return QCoreApplication::translate("OnboardingTexts", "التالي"); }
    QString start() const { return QCoreApplication::translate("OnboardingTexts", "ابدأ"); }
    // "Step 2 of 5", always with Western digits.
    QString stepLabel(int index, int count) const;

    QString findingCity() const { return QCoreApplication::translate("OnboardingTexts", "نحدد أقرب مدينة…"); }
    QString slowLocation() const {
        return QCoreApplication::translate("OnboardingTexts", "يأخذ وقتاً أطول من المعتاد، ما زلنا نحاول.");
    }
    QString serviceOff() const {
        // A computer rarely has a position source; the words say what to do here.
        return QCoreApplication::translate("OnboardingTexts",
                                           "لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك.");
    }
    QString citySet(const QString& label) const {
        return QCoreApplication::translate("OnboardingTexts", "تم ضبط المدينة: ") + label;
    }
    QString permissionRefused() const { return QCoreApplication::translate("OnboardingTexts", "لم يُمنح إذن الموقع."); }
    QString cityNotFound() const {
        return QCoreApplication::translate("OnboardingTexts", "لم نتمكن من تحديد المدينة، اخترها يدوياً.");
    }
    QString cityLater() const { return QCoreApplication::translate("OnboardingTexts", "ستختار المدينة لاحقاً"); }

    QString primaryLabel(OnboardingAction action) const;
    QString secondaryLabel(OnboardingAction action) const;
    // The status line of a step in `state`, given its message; empty when
    // the state shows none.
    QString statusText(OnboardingAction action, PermissionState state, const QString& message, bool slow) const;
    // The result chip's text for granted or skipped.
    QString resultText(OnboardingAction action, PermissionState state, const QString& message) const;
};

}  // namespace onboarding
