#pragma once

#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// The marker file of a completed onboarding, beside the preferences: it
// survives a loss of the preferences store so onboarding is not shown again.
class OnboardingMarker {
public:
    static QString path();
    // False on any failure.
    static QCoro::Task<bool> exists();
    // Failures are ignored.
    static QCoro::Task<void> write();
};

// What the splash decides with; start-up uses the real services and tests
// replace them.
struct SplashServices {
    std::function<QCoro::Task<bool>()> onboardingDone;
    std::function<QCoro::Task<bool>()> alarmSupported;
    // Completes after `ms` milliseconds.
    std::function<QCoro::Task<void>(int ms)> delay;
    // The prayer-times controller's first load, or nothing when no
    // controller is registered.
    std::function<std::optional<QCoro::Task<void>>()> homeReady;

    static SplashServices standard();
};

// Whether onboarding was completed: the preference, repaired from the marker
// file when the preference is missing or false. Tells the what's-new notice.
QCoro::Task<bool> resolveOnboardingDone();

// The splash's decision: at least one second on screen; after a completed
// onboarding until the prayer-times controller is ready, at most six seconds
// more. Calls `navigate` with the route and its argument unless `alive` says
// the splash is gone by then. Once the route is known, and home's data is
// ready, `prepare` (when given) is called with the same route, so that the
// page is built while the splash still waits out its minimum.
QCoro::Task<void> splashNavigate(SplashServices services, std::function<bool()> alive,
                                 std::function<void(const QString& path, const QVariant& argument)> navigate,
                                 std::function<void(const QString& path, const QVariant& argument)> prepare = {});

class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumMs = 1000;
    // The least time the splash shows: kMinimumMs, unless a test that
    // starts the whole program many times over shortens it.
    static int minimumMs();
    static void setMinimumForTesting(std::optional<int> ms);
    static constexpr int kHomeReadyTimeoutMs = 6000;
    static constexpr int kEntranceMs = 700;

    explicit SplashScreen(SplashServices services = SplashServices::standard(), QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyProgress(double t);

    QWidget* m_block;
    QLabel* m_icon;
    QLabel* m_name;
    QGraphicsOpacityEffect* m_fade;
    QVariantAnimation* m_entrance;
};
