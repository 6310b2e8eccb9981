#include "app/test_support/assembled_app.h"
#include "ui/guide/guide_overlay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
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
