#pragma once

#include "core/services/registry.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QToolTip>
#include <QElapsedTimer>

#include <functional>
#include <memory>

// What the application's tests run in: an empty registry, every folder and
// the preferences in a temporary directory. All of it is put back at the end.
class AppScope {
public:
    AppScope() {
        Registry::instance().clear();
        AppPaths::setRoot(dir.path());
        Preferences::setInstance(&prefs);
    }
    ~AppScope() {
        // A controller's first load still under way must end before the
        // services it reaches go.
        if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) {
            waitFor([prayer] { return prayer->isReady(); }, 5000);
            prayer->onClose();
        }
        Registry::instance().clear();
        Preferences::setInstance(nullptr);
        AppPaths::reset();
        // The root sets the theme on the whole application.
        if (qApp) {
            QApplication::setPalette(QApplication::style()->standardPalette());
            QToolTip::setPalette(QApplication::palette());
        }
    }
    AppScope(const AppScope&) = delete;
    AppScope& operator=(const AppScope&) = delete;

    // Runs the event loop until `done` holds or `limitMs` passed.
    static bool waitFor(const std::function<bool()>& done, int limitMs) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    static void pump(int ms) {
        waitFor([] { return false; }, ms);
    }

    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
};
