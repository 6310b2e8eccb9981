#pragma once

// The prayer-times controller over a real repository on the small city
// database of city_picker_fixture.sql, a picker flow over the same
// repository, and a quiet timer that fires only when the test's fake clock
// passes it.

#include "data/prayer/prayer_times_repository.h"
#include "features/prayer_times/city_picker/city_picker_flow.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/fixtures.h"
#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <utility>

// Fires its action once the fake clock has reached the due time.
class ClockQuietTimer : public QuietTimer {
public:
    explicit ClockQuietTimer(FakeClock& clock) : m_clock(clock) {}
    void start(int ms, std::function<void()> action) override {
        m_due = m_clock.now().addMSecs(ms);
        m_action = std::move(action);
        ++starts;
    }
    void cancel() override { m_action = {}; }
    bool isPending() const override { return static_cast<bool>(m_action); }

    // Moves the clock on and fires the action when it has come due.
    void advance(int ms) {
        m_clock.advanceMs(ms);
        if (m_action && m_clock.now() >= m_due) std::exchange(m_action, {})();
    }

    int starts = 0;

private:
    FakeClock& m_clock;
    QDateTime m_due;
    std::function<void()> m_action;
};

class CityPickerFixture : public PrayerTimesFixture {
protected:
    static QCoro::Task<DatabasePtr> ready(DatabasePtr db) { co_return db; }

    void SetUp() override {
        PrayerTimesFixture::SetUp();
        const QString path = dir.file(QStringLiteral("tawkit.db"));
        fixtures::buildDatabaseFromFile(path,
                                        QStringLiteral("features/prayer_times/city_picker/city_picker_fixture.sql"));
        db = SqliteDatabase::open(path);
        repository = std::make_shared<PrayerTimesRepository>([this] { return ready(db); }, prefs.get());
        Registry::instance().put<PrayerTimesRepository>(repository);
    }
    void TearDown() override {
        flow.reset();
        PrayerTimesFixture::TearDown();
        repository.reset();
        db->close();
    }

    // The controller as the application has it, reading the fixture database.
    PrayerTimesController& startOverRepository() {
        controller = std::make_shared<PrayerTimesController>(std::make_shared<RepositoryPrayerTimesSource>(repository),
                                                             prefs.get());
        PrayerTimesController::registerController(controller);
        awaitTask(controller->ready());
        return *controller;
    }

    // A flow over the repository; `lists` replaces some of its lists.
    CityPickerFlow& openFlow(CityPickerFlow::Lists lists = {}) {
        auto timer = std::make_unique<ClockQuietTimer>(clock);
        quiet = timer.get();
        flow = std::make_unique<CityPickerFlow>(*controller, std::move(lists), std::move(timer));
        flow->start();
        return *flow;
    }

    // Runs the event loop until `done` holds or `limitMs` passed.
    static bool waitUntil(const std::function<bool()>& done, int limitMs = 3000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(10);
        return done();
    }

    static QStringList codes(const QList<CityModel>& cities) {
        QStringList out;
        for (const auto& c : cities) out << c.cityCode;
        return out;
    }

    DatabasePtr db;
    std::shared_ptr<PrayerTimesRepository> repository;
    std::unique_ptr<CityPickerFlow> flow;
    ClockQuietTimer* quiet = nullptr;
};
