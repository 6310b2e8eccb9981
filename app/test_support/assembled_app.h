#pragma once

#include "app/sabelune_app.h"
#include "core/services/appearance_settings.h"
#include "app/router.h"
#include "app/startup_sequence.h"
#include "app/startup_steps.h"
#include "app/splash_screen.h"
#include "app/test_support/app_scope.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "data/quran/mushaf_bookmarks.h"
#include "core/services/settings_controller.h"
#include "features/crash_reporter/app_crash_reports.h"
#include "features/home/screen/home_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/shell_screen.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/engine/engine.h"
#include "testing/await_task.h"
#include "testing/zone_scope.h"
#include "testing/kept_renders.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The whole program as the host runs it, offscreen: the real start-up
// steps, the real registry and bindings, the root handed to a window of the
// test's own as the host hands it to its main window, and the first frame
// reported as the host reports it. Only the folders are moved into a
// temporary directory. Tests then drive it through keys, clicks, resizes and
// the settings store, as a user's actions reach it, and look at what is on
// screen.
//
// One per test; it puts the process back (zone, registry, preferences,
// palette, language) when it goes.
class AssembledApp {
public:
    struct Options {
        // None leaves the profile empty, as on a first start.
        std::optional<bool> onboardingDone = true;
        QSize windowSize{1280, 800};
        // The window is the active one before start-up, as a window the
        // user has just opened.
        bool activate = false;
        // Preferences to write before start-up, as a returning user has them.
        std::function<void(Preferences&)> preferences = {};
        // A returning user has seen the home tour; off, it plays after the
        // first frame as on a first start.
        bool homeTourSeen = true;
        // The same for the reader's tour, which plays a moment after the
        // reader first opens.
        bool readerTourSeen = true;
        // The splash's least showing time. A test that is not about the
        // splash does not wait out the second a user sees it for.
        int splashMinimumMs = 0;
    };

    AssembledApp() : AssembledApp(Options{}) {}
    explicit AssembledApp(Options options) : m_zone("UTC") {
        s_live = this;
        m_previousHandler = qInstallMessageHandler(&AssembledApp::record);
        if (options.onboardingDone) scope.prefs.setBool(QStringLiteral("onboarding_complete"), *options.onboardingDone);
        if (options.homeTourSeen) scope.prefs.setInt(QStringLiteral("guide_seen.home"), 1);
        if (options.readerTourSeen) scope.prefs.setInt(QStringLiteral("guide_seen.reader"), 1);
        if (options.preferences) options.preferences(scope.prefs);
        // The saved ayahs are read once per process; each test's program
        // reads its own profile's, as a program started on it would.
        AyahBookmarkStore::instance().reload();
        MpvAudioPlayer::setAudioOutput(QStringLiteral("null"));
        SplashScreen::setMinimumForTesting(options.splashMinimumMs);
        const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
        AssetBundle::setRootFolder(data);
        m_engine = std::make_unique<HostEngine>(EngineProject{data + QStringLiteral("/assets"), QString(), {}});
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("hostWindow"));
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_engine->onRootWidget([layout](QWidget* root) { layout->addWidget(root); });
        m_window->resize(options.windowSize);
        m_window->show();
        if (options.activate) QApplication::setActiveWindow(m_window.get());

        StartupSteps steps = desktopStartupSteps(*m_engine);
        // The one change to the program: its folders stay in the test's
        // temporary directory instead of the user's own.
        steps.installAppPaths = [] {};
        testing_support::Running<void> startUp(runStartup(std::move(steps)));
        startUp.wait(15000);
    }

    ~AssembledApp() {
        // The root first (unless the test closed it): it takes the desktop
        // channel off the messenger.
        delete root();
        if (AppLanguage::notifier().value() != AppLanguage::arabic) AppLanguage::adopt(QLocale(QLocale::Arabic));
        m_window.reset();
        AppScope::endServices();
        m_engine.reset();
        AssetBundle::setRootFolder(QString());
        MpvAudioPlayer::setAudioOutput(QString());
        SplashScreen::setMinimumForTesting(std::nullopt);
        // The start-up installed the process's crash reporter; the next
        // test's program installs its own over its own folders.
        AppCrashReports::resetForTesting();
        qInstallMessageHandler(m_previousHandler);
        s_live = nullptr;
    }
    AssembledApp(const AssembledApp&) = delete;
    AssembledApp& operator=(const AssembledApp&) = delete;

    // The host painted its first frame: the steps after it run now.
    void firstFrame() {
        m_engine->frameRendered();
        pump(50);
    }

    QWidget& window() const { return *m_window; }
    HostEngine& engine() const { return *m_engine; }
    SabeluneApp* root() const { return m_window->findChild<SabeluneApp*>(); }
    Router& router() const { return root()->router(); }
    ShellScreen* shell() const { return qobject_cast<ShellScreen*>(router().currentPage()); }
    HomeScreen* home() const {
        ShellScreen* s = shell();
        return s ? qobject_cast<HomeScreen*>(s->page(0)) : nullptr;
    }
    SettingsController& settings() const { return Registry::instance().find<SettingsController>(); }
    // One room's group of the settings store, as start-up loaded it.
    template <typename Group>
    Group& settings() const {
        return Registry::instance().find<Group>();
    }

    // Waits for the shell with the home page's sections built.
    bool untilHome(int limitMs = 15000) const {
        return waitFor([this] { return home() && !home()->isShowingProgress() && !home()->shownSections().isEmpty(); },
                       limitMs);
    }

    // The layouts follow the new size; without kept renders nothing waits
    // for the slides and fades it starts (see settleForShot).
    void resize(int width, int height) {
        m_window->resize(width, height);
        settleForShot(80);
    }

    // What the appearance page does with the user's choice.
    // Waits for the window to take the theme on, not for a fixed time, so a
    // loaded machine gives the same result as a quiet one.
    void chooseTheme(const QString& mode) {
        settings<AppearanceSettings>().setThemeMode(mode);
        if (mode == QLatin1String("dark") || mode == QLatin1String("light")) {
            const bool dark = mode == QLatin1String("dark");
            waitFor(
                [&] {
                    return root() && root()->darkInForce() == dark &&
                           (m_window->palette().color(QPalette::Window).lightness() < 128) == dark;
                },
                10000);
        }
        settleForShot(80);
    }

    // What the language page does: the language changes, then every effect
    // registered with it runs, as for a change the user asked for.
    void chooseLanguage(const QLocale& locale) {
        AppLanguage::adopt(locale);
        const QString code = AppLanguage::notifier().value();
        for (const auto& effect : AppLanguage::effects()) {
            testing_support::Running<void> applying(effect(code));
            // The effect ends by replanning the notifications, and the
            // planner first gathers requests for a while; no other request
            // is coming here, so its window is closed as soon as it opens.
            waitFor(
                [&] {
                    auto* prayer = Registry::instance().tryFind<PrayerTimesController>();
                    if (prayer && prayer->rescheduleWindowOpen()) prayer->endRescheduleWindowForTesting();
                    return applying.done();
                },
                10000);
            applying.wait(0);  // its failure, or the wait's when it never ended
        }
        settleForShot(80);
    }

    // The study tools as a user reaches them: Ctrl+2 for the Quran page,
    // then a click on its study tools entry. False when a step fails.
    bool openStudyTools() {
        QTest::keyClick(m_window.get(), Qt::Key_2, Qt::ControlModifier);
        if (!waitFor([this] { return shell() && shell()->index() == 1; }, 4000)) return false;
        QWidget* entry = nullptr;
        for (QWidget* w : shell()->findChildren<QWidget*>(QStringLiteral("studyToolsEntry")))
            if (w->isVisible()) entry = w;
        if (!entry) return false;
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        if (!waitFor([this] { return router().currentPath() == QLatin1String("/study-tools"); }, 4000)) return false;
        pump(300);
        return true;
    }

    // Clicks the centre of a widget, found by object name under the window.
    bool click(const QString& objectName) {
        auto* target = m_window->findChild<QWidget*>(objectName);
        if (!target || !target->isVisible()) return false;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        pump(30);
        return true;
    }

    // The window as the user sees it, kept under the renders folder when
    // one is set (testing/kept_renders.h).
    QImage shot(const QString& folder, const QString& name) const {
        // A page the router is still fading in is drawn see-through: wait
        // for the fade to end so the picture shows the page's own colours.
        waitFor(
            [this] {
                QWidget* top = router().currentPage();
                return !top || !qobject_cast<QGraphicsOpacityEffect*>(top->graphicsEffect());
            },
            2000);
        const QImage image = m_window->grab().toImage();
        kept_renders::keep(image, folder, name);
        return image;
    }

    // The window's picture kept under the renders folder, when this run
    // keeps renders; otherwise nothing is painted or waited for. Tests that
    // look at the picture themselves call shot().
    void keep(const QString& folder, const QString& name) const {
        if (kept_renders::enabled()) shot(folder, name);
    }

    // Every line the program logged, in order.
    QStringList log() const { return m_log; }
    bool logged(const QString& fragment) const {
        for (const QString& line : m_log)
            if (line.contains(fragment)) return true;
        return false;
    }
    // Runs `probe` at the moment a line containing `fragment` is logged, to
    // see the program's state right then.
    void whenLogged(QString fragment, std::function<void()> probe) {
        m_probes.emplace_back(std::move(fragment), std::move(probe));
    }

    static bool waitFor(const std::function<bool()>& done, int limitMs) { return AppScope::waitFor(done, limitMs); }
    static void pump(int ms) { AppScope::pump(ms); }
    static void flush() { AppScope::flush(); }

    // The wait before a kept picture, for the slides and fades on screen to
    // end: `ms` of the event loop when this run keeps renders. A run that
    // keeps none only delivers what is already queued, since no one looks
    // at the picture; a step after it that needs an animation or a timer to
    // have finished waits for that itself.
    static void settleForShot(int ms) {
        if (kept_renders::enabled())
            pump(ms);
        else
            flush();
    }

    AppScope scope;

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!s_live) return;
        s_live->m_log.append(message);
        for (const auto& [fragment, probe] : s_live->m_probes)
            if (message.contains(fragment)) probe();
    }

    static inline AssembledApp* s_live = nullptr;
    ZoneScope m_zone;  // start-up sets the process's zone; put back afterwards
    QtMessageHandler m_previousHandler = nullptr;
    std::unique_ptr<HostEngine> m_engine;
    std::unique_ptr<QWidget> m_window;
    QStringList m_log;
    std::vector<std::pair<QString, std::function<void()>>> m_probes;
};
