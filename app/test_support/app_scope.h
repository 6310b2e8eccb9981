#pragma once

#include "app/app_notices.h"
#include "core/notifications/alarm_service.h"
#include "core/services/registry.h"
#include "core/startup/app_version_info.h"
#include "ui/notices/notice_sheets.h"
#include "data/database/bundled_database.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/teardown.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QToolTip>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>

// What the application's tests run in: an empty registry, every folder and
// the preferences in a temporary directory, and a fresh launch for the
// notices. All of it is put back at the end.
//
// The user has read the release notes of the installed version, so no
// what's-new sheet covers the screens under test; a test of the notes
// removes the key.
class AppScope {
public:
    static inline const QString kWhatsNewSeenKey = QStringLiteral("whats_new_seen_version");
    static inline const QString kRecitationCatalogHostKey = QStringLiteral("quran_audio_catalog_host");

    AppScope() {
        Registry::instance().clear();
        AppPaths::setRoot(dir.path());
        Preferences::setInstance(&prefs);
        NoticeLaunch::resetForTesting();
        AppNotices::resetForTesting();
        // The alarm service is set up once a program's first frame is shown;
        // each test's program starts before that, as a fresh process does.
        AlarmService::resetForTesting();
        const QString installed = installedVersion();
        // Written through a store of its own: the scope's store loads the
        // file only when the program first reads it, after a test has laid
        // out the profile it wants.
        if (!installed.isEmpty()) Preferences(prefs.filePath()).setString(kWhatsNewSeenKey, installed);
        // The public recitation service is the program's default; tests
        // never reach past this machine, so they start with it turned off
        // (as a user can) and name their local server where they need one.
        Preferences(prefs.filePath()).setString(kRecitationCatalogHostKey, QString());
    }

    // The version the build ships, as the program reports it.
    static QString installedVersion() {
        QFile manifest(qEnvironmentVariable("SABELUNE_DATA_DIR") + QLatin1Char('/') +
                       QString::fromLatin1(AppVersionInfo::kManifestAsset));
        if (!manifest.open(QIODevice::ReadOnly)) return {};
        const AppVersionInfo info = AppVersionInfo::parseManifest(QString::fromUtf8(manifest.readAll()));
        return info.appVersion.isEmpty() ? QString() : info.appVersion + QLatin1Char('+') + info.buildNumber;
    }
    // The services go, as at the program's end: what still waits is woken
    // as they go, not left suspended past the test. A test of the assembled
    // program ends them while its engine is still there, as the program does.
    static void endServices() {
        // A controller's first load still under way must end before the
        // services it reaches go.
        if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) {
            waitFor([prayer] { return prayer->isReady(); }, 5000);
            prayer->onClose();
        }
        Teardown::run([] { Registry::instance().clear(); });
    }

    ~AppScope() {
        endServices();
        // The open databases are process-wide and keyed by file name: left
        // open, the next test's program would read this test's copies (from
        // a folder about to be deleted) instead of its own profile.
        closeBundledDatabasesForTesting();
        NoticeLaunch::resetForTesting();
        AppNotices::resetForTesting();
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
        while (!done() && t.elapsed() < limitMs) {
            testing_support::processEventsFor(20);
            // The program's own event loop deletes what was let go with
            // deleteLater (a popped page, a closed sheet); a bare pump
            // never would, and waits for those deletions would hang.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    static void pump(int ms) {
        waitFor([] { return false; }, ms);
    }
    // Delivers what is already queued (layout requests, queued calls and
    // zero-length timers, deferred deletions) and what those queue in turn,
    // without waiting for any timer that has yet to run out.
    static void flush() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
};
