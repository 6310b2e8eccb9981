#include "core/notifications/alarm_service.h"
#include "core/notifications/inert_services.h"
#include "core/services/registry.h"
#include "testing/await_task.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AlarmServiceTest, EffectiveRepeatCount) {
    struct Case {
        int count;
        bool adhan;
        int expected;
    };
    // Zero and negative counts are tried with and without the adhan, since only the adhan lifts
    // them to 1; 3 passes through both ways.
    for (const Case c : {Case{0, true, 1}, Case{0, false, 0}, Case{-2, false, 0}, Case{-2, true, 1}, Case{3, true, 3},
                         Case{3, false, 3}}) {
        EXPECT_EQ(AlarmService::effectiveAlarmRepeatCount(c.count, c.adhan), c.expected) << c.count << " " << c.adhan;
    }
}

TEST(AlarmServiceTest, NewAlarmIdIsAVersionFourUuid) {
    // The anchors make the whole text match, not a part of it; the third group must begin with 4
    // and the fourth with 8, 9, a or b.
    const QRegularExpression shape(u"\\A[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\z"_s);
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = AlarmService::newAlarmId();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // The set folds equal ids together, so a single repeat would leave fewer than 50.
    EXPECT_EQ(seen.size(), 50);
}

TEST(AlarmServiceTest, DesktopAnswersUnsupported) {
    EXPECT_FALSE(awaitTask(AlarmService::isSupported()));
    // Three records, two of them empty: the count of alarms taken is 0 whatever the list holds.
    EXPECT_EQ(awaitTask(AlarmService::scheduleAlarms({QVariantMap{{u"alarmId"_s, u"a"_s}}, {}, {}})), 0);
    EXPECT_EQ(awaitTask(AlarmService::authorizationState()), u"unsupported"_s);
    EXPECT_EQ(awaitTask(AlarmService::requestPermission()), u"unsupported"_s);
    EXPECT_EQ(awaitTask(AlarmService::requestAuthorization()), u"unsupported"_s);
    EXPECT_TRUE(awaitTask(AlarmService::capabilities()).isEmpty());
    EXPECT_FALSE(awaitTask(AlarmService::isIgnoringBatteryOptimizations()).has_value());
    awaitTask(AlarmService::initialize());
    // The flag belongs to the process and stays set after this test, so nothing here assumes that
    // it starts false.
    EXPECT_TRUE(AlarmService::isInitialized());
}

class CountingTasbih : public WidgetTasbihTarget {
public:
    int taps = 0;
    void incrementTasbih() override { ++taps; }
};

class CountingWatch : public PrayerWatchSync {
public:
    int pushes = 0;
    QCoro::Task<void> syncWidgetToWatch() override {
        ++pushes;
        co_return;
    }
};

TEST(InertServicesTest, PanelTapsReachOnlyTheTasbihIncrement) {
    Registry::instance().clear();
    // The test keeps its own pointer, so it can read the count after the callback has found the
    // target through the registry.
    auto tasbih = std::make_shared<CountingTasbih>();
    Registry::instance().put<WidgetTasbihTarget>(tasbih);
    // Near misses: the right host with no path, the right host with another path, and the right
    // path under another host.
    for (const QString& uri : {u"app://widget"_s, u"app://widget/other"_s, u"app://home/tasbih_increment"_s})
        awaitTask(homeWidgetBackgroundCallback(QUrl(uri)));
    EXPECT_EQ(tasbih->taps, 0);
    awaitTask(homeWidgetBackgroundCallback(QUrl(u"app://widget/tasbih_increment"_s)));
    EXPECT_EQ(tasbih->taps, 1);
    Registry::instance().clear();
}

TEST(InertServicesTest, WatchSnapshotAsksThePrayerSideWhenPresent) {
    Registry::instance().clear();
    awaitTask(WatchSyncService::pushFullSnapshot());  // nothing registered: nothing to do
    auto watch = std::make_shared<CountingWatch>();
    Registry::instance().put<PrayerWatchSync>(watch);
    awaitTask(WatchSyncService::pushFullSnapshot());
    // Still one push: the call made before the registration had no target and left nothing to be
    // delivered later.
    EXPECT_EQ(watch->pushes, 1);
    Registry::instance().clear();
}

}  // namespace
