#include "app/app_shell_module.h"

#include "app/app_notices.h"
#include "app/app_whats_new.h"
#include "app/home_page.h"
#include "app/splash_screen.h"
#include "ui/guide/guide_service.h"
#include "core/navigation/navigator.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/adhan/adhan_player.h"
#include "features/adhkar_collections/adhkar_collections_module.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_home_screen.h"
#include "features/calendar/calendar_screen.h"
#include "features/hadith/hadith_module.h"
#include "features/onboarding/onboarding_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/quran/quran_module.h"
#include "features/settings/release_notes_archive.h"
#include "features/shell/shell_screen.h"
#include "features/support/app_support.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

// A shell page made the first time it is shown, so that its controller
// starts with the user's first visit rather than with the program. Without
// the prayer-times controller (a start-up that did not register it) it
// stays empty.
class LazyPage : public QWidget {
public:
    LazyPage(std::function<QWidget*()> build, QWidget* parent) : QWidget(parent), m_build(std::move(build)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (m_content || !m_build || !Registry::instance().isRegistered<PrayerTimesController>()) return;
        m_content = m_build();
        layout()->addWidget(m_content);
    }

private:
    std::function<QWidget*()> m_build;
    QWidget* m_content = nullptr;
};

// The what's-new gate decides first; the other notices start right behind
// it and wait for its outcome themselves.
QCoro::Task<void> showLaunchNotices(QPointer<QWidget> shell) {
    QCoro::Task<bool> gate = AppWhatsNew::showIfNeeded(shell);
    AppNotices::start(shell);
    co_await std::move(gate);
}

// The shell opens routes on the navigator that shows it and stops the adhan
// through the shared player.
QWidget* buildShell() {
    // The shell comes after the first-start flow: the alerts wait no longer.
    if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) prayer->releaseAlertsForCity();
    auto self = std::make_shared<QPointer<QWidget>>();
    ShellScreen::Hooks hooks;
    hooks.pushNamed = [self](const QString& route, const QVariantMap& arguments) {
        navigation::pushRoute(*self, route, arguments);
    };
    hooks.stopAdhan = [] { startDetached(AdhanPlayer::instance().stopAdhan()); };
    hooks.buildPage = [push = hooks.pushNamed](int index, QWidget* parent) -> QWidget* {
        if (index == 0) return buildHomePage(parent, push);
        if (index == 1) return buildQuranHub(false, parent);
        if (index == 2 && Registry::instance().isRegistered<AdhkarV2Controller>())
            return new AdhkarV2HomeScreen(Registry::instance().find<AdhkarV2Controller>(), adhkarV2Routes(), parent);
        if (index == 3) return new LazyPage([] { return new CalendarScreen(false); }, parent);
        if (index == 4) return new LazyPage([] { return buildLibraryHome(false); }, parent);
        return nullptr;
    };
    // The notices of the launch start once the shell is on screen; the
    // what's-new gate goes first and tells the others what it did.
    hooks.afterFirstFrame = [](QWidget* shell) {
        startDetached(showLaunchNotices(shell));
        // A support answer opened before the home screen was up shows now.
        startDetached(AppSupport::homeReady());
    };
    auto* shell = new ShellScreen(std::move(hooks));
    *self = shell;
    // A request for the home tour brings the home page forward; the home
    // screen takes the request itself.
    auto requests =
        std::make_shared<Subscription>(GuideService::requested().subscribe([self](const std::optional<QString>& id) {
            if (id == QStringLiteral("home"))
                if (auto* s = qobject_cast<ShellScreen*>(self->data())) s->applyPageIndex(0);
        }));
    QObject::connect(shell, &QObject::destroyed, [requests]() mutable { requests.reset(); });
    return shell;
}

// The first-run flow records completion with the splash's marker file and
// then replaces every route by the shell.
QWidget* buildOnboarding(const QVariant& argument) {
    auto self = std::make_shared<QPointer<QWidget>>();
    auto services = OnboardingServices::standard([] { return OnboardingMarker::write(); },
                                                 [self] {
                                                     if (Navigator* navigator = *self ? Navigator::of(*self) : nullptr)
                                                         navigator->replaceAll(QStringLiteral("/home"));
                                                 },
                                                 [self]() -> QWidget* {
                                                     Navigator* navigator = *self ? Navigator::of(*self) : nullptr;
                                                     if (!navigator || !navigator->push(QStringLiteral("/city-picker")))
                                                         return nullptr;
                                                     return navigator->currentPage();
                                                 });
    auto* screen = new OnboardingScreen(std::move(services), argument);
    *self = screen;
    return screen;
}

// The settings page's release notes are the what's-new archive.
class WhatsNewReleaseNotes : public ReleaseNotesArchive {
public:
    QCoro::Task<void> show(QWidget* context) override { co_await AppWhatsNew::showArchive(context); }
};

}  // namespace

AppModule appShellModule() {
    AppModule module;
    module.name = "app_shell";
    module.routes = [] {
        return std::vector<RouteDefinition>{
            RouteDefinition{QStringLiteral("/"), [](const QVariant&) -> QWidget* { return new SplashScreen; },
                            RouteTransition::fade, 350},
            RouteDefinition{QStringLiteral("/onboarding"), buildOnboarding, RouteTransition::fade, 800},
            RouteDefinition{QStringLiteral("/home"), [](const QVariant&) { return buildShell(); },
                            RouteTransition::fade, 800},
        };
    };
    module.bindServices = [](Registry& registry) {
        // The what's-new gate, shared by the launch notices and settings.
        AppWhatsNew::bind();
        // The update and broadcast notices and the feedback prompt.
        AppNotices::bind();
        if (!registry.isRegistered<ReleaseNotesArchive>())
            registry.put<ReleaseNotesArchive>(std::make_shared<WhatsNewReleaseNotes>());
    };
    return module;
}
