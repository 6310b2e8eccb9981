#include "app/test_support/assembled_app.h"
#include "features/quran/hub/quran_hub_screen.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/shell/shell_screen.h"
#include "ui/guide/guide_overlay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <utility>
#include <vector>

namespace {

// Every timer that fires on the interface thread, by the object it fires
// for: what wakes the program while nobody touches it.
class TimerWakes : public QObject {
public:
    TimerWakes() {
        m_clock.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TimerWakes() override { QCoreApplication::instance()->removeEventFilter(this); }
    QMap<QString, int> byTimer;
    int total = 0;

    // The wake-ups of what keeps running: timers that fired more than once
    // while watched, the launch's one-off waits left out. Timers due at the
    // same instant are handled in one wake-up.
    int restingWakeUps() const {
        QMap<const QObject*, int> times;
        for (const auto& [ms, timer] : m_fired) ++times[timer];
        int wakes = 0;
        qint64 last = -1000;
        for (const auto& [ms, timer] : m_fired) {
            if (times.value(timer) < 2) continue;
            if (ms - last > 4) ++wakes;
            last = ms;
        }
        return wakes;
    }

    // Leaves the program alone for `ms`, woken by nothing of the test's own
    // but the one timer that ends the rest.
    static void rest(int ms) {
        QEventLoop loop;
        QTimer end;
        end.setObjectName(QStringLiteral("restWindow"));
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        end.start(ms);
        loop.exec();
    }

    int firedBy(const QString& name) const {
        int fired = 0;
        for (auto it = byTimer.begin(); it != byTimer.end(); ++it)
            if (it.key().startsWith(name + QLatin1Char(' '))) fired += it.value();
        return fired;
    }

    QString describe() const {
        QStringList lines;
        for (auto it = byTimer.begin(); it != byTimer.end(); ++it)
            lines << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return lines.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && watched->objectName() != QLatin1String("restWindow")) {
            ++total;
            m_fired.push_back({m_clock.elapsed(), watched});
            const auto* timer = qobject_cast<QTimer*>(watched);
            ++byTimer[QStringLiteral("%1 of %2 every %3 ms#%4")
                          .arg(nameOf(watched), nameOf(watched->parent()))
                          .arg(timer ? timer->interval() : -1)
                          .arg(static_cast<QTimerEvent*>(event)->timerId())];
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
    std::vector<std::pair<qint64, const QObject*>> m_fired;

    static QString nameOf(const QObject* object) {
        if (!object) return QStringLiteral("none");
        return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                              : object->objectName();
    }
};

}  // namespace

// The tour's welcome card left alone has nothing that moves: the overlay
// looks at it a few times a second, not at the pulse's frame rate.
TEST(HomeAtRestApp, TheTourCardLeftAloneIsLookedAtAFewTimesASecond) {
    AssembledApp app({.activate = true, .homeTourSeen = false});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* overlay = app.window().findChild<GuideOverlay*>();
            return overlay && !overlay->isBusy() && overlay->currentIndex() == 0;
        },
        6000));
    AssembledApp::pump(1500);  // the card's entrance
    TimerWakes wakes;
    AssembledApp::pump(3000);
    EXPECT_LE(wakes.firedBy(QStringLiteral("guideFrame")), 16) << wakes.describe().toStdString();
    ASSERT_NE(app.window().findChild<GuideOverlay*>(), nullptr) << "the card is still open";
}

// Home shows nothing of the reading position: the Quran page behind its tab
// finds it, and the print's ayah regions the position is built on, the
// first time that page opens, and its banner names the stored page's surah
// then.
TEST(HomeAtRestApp, TheReadingPositionWaitsForTheQuranPage) {
    AssembledApp app({.preferences = [](Preferences& prefs) { prefs.setInt(QStringLiteral("quran_last_page"), 50); }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    AssembledApp::pump(1500);
    EXPECT_FALSE(Registry::instance().isBuilt<QuranController>());
    EXPECT_FALSE(Registry::instance().isBuilt<MushafGeometryRepository>());

    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000));
    QuranHubScreen* hub = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (auto* h : app.shell()->findChildren<QuranHubScreen*>())
                if (h->isVisible()) hub = h;
            return hub && hub->bannerTitle().startsWith(QStringLiteral("سورة "));
        },
        6000))
        << (hub ? hub->bannerTitle().toStdString() : "no hub");
    EXPECT_EQ(hub->lastPage(), 50);
    EXPECT_TRUE(Registry::instance().isBuilt<QuranController>());
}

// Home left alone changes once a second at most, on the wall second: every
// countdown and clock on it rides the same tick, so the interface thread is
// woken about once a second for all of them together.
TEST(HomeAtRestApp, HomeLeftAloneIsWokenAboutOnceASecond) {
    AssembledApp app({.activate = true});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    AssembledApp::pump(3000);  // the entrance and the launch's own work
    TimerWakes wakes;
    TimerWakes::rest(6000);
    // Six wall seconds, and one more where the watch begins mid-second.
    EXPECT_LE(wakes.restingWakeUps(), 2 * 7) << wakes.describe().toStdString();
}

// With the tour's card left open, the program is woken a few times a second
// for it and paints nothing of the scrim again. The window is the size the
// program takes on a small screen, where the tour's first step lights a
// section of home.
TEST(HomeAtRestApp, TheTourLeftOpenWakesAFewTimesASecond) {
    AssembledApp app({.windowSize = {800, 600}, .activate = true, .homeTourSeen = false});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* overlay = app.window().findChild<GuideOverlay*>();
            return overlay && !overlay->isBusy();
        },
        6000));
    AssembledApp::pump(3000);
    TimerWakes wakes;
    TimerWakes::rest(6000);
    // Four looks at the card a second, and the countdown's tick and roll.
    EXPECT_LE(wakes.restingWakeUps(), 6 * 7) << wakes.describe().toStdString();
}
