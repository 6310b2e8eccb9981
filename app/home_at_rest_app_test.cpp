#include "app/test_support/assembled_app.h"
#include "features/quran/hub/quran_hub_screen.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/shell/shell_screen.h"
#include "ui/guide/guide_overlay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace {

// Every timer that fires on the interface thread, by the object it fires
// for: what wakes the program while nobody touches it.
class TimerWakes : public QObject {
public:
    TimerWakes() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerWakes() override { QCoreApplication::instance()->removeEventFilter(this); }
    QMap<QString, int> byTimer;
    int total = 0;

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
            const auto* timer = qobject_cast<QTimer*>(watched);
            ++byTimer[QStringLiteral("%1 of %2 every %3 ms#%4")
                          .arg(nameOf(watched), nameOf(watched->parent()))
                          .arg(timer ? timer->interval() : -1)
                          .arg(static_cast<QTimerEvent*>(event)->timerId())];
        }
        return false;
    }

private:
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
