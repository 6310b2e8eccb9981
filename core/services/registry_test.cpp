/*
 * Checks the type-keyed registry through its public calls: registration, lazy building, release
 * with a route, a failing factory and the order of teardown. The tests share one process-wide
 * Registry, so the fixture empties it after each of them and a test starts with no entries and no
 * current route scope. Instances are observed from outside, by a live count, a build counter or a
 * log written in destructors, which shows when an object really dies and not just when its entry
 * goes.
 */
#include "core/services/registry.h"
#include "platform/base/errors.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

namespace {

// Counts its live objects, so a test can tell a destroyed instance from one that is only no longer
// registered.
struct Service {
    explicit Service(int v) : value(v) { ++alive; }
    ~Service() { --alive; }
    int value;
    static inline int alive = 0;
};
struct Other {};

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::instance().clear(); }
    Registry& r = Registry::instance();
};

TEST_F(RegistryTest, PutAndFindByType) {
    EXPECT_FALSE(r.isRegistered<Service>());
    EXPECT_EQ(r.tryFind<Service>(), nullptr);
    // find() throws for an unknown type, where tryFind() above returns null.
    EXPECT_THROW(r.find<Service>(), StateError);
    r.put(std::make_shared<Service>(7));
    EXPECT_TRUE(r.isRegistered<Service>());
    EXPECT_EQ(r.find<Service>().value, 7);
    EXPECT_FALSE(r.isRegistered<Other>());
}

TEST_F(RegistryTest, PermanentSurvivesRemoveUnlessForced) {
    r.put(std::make_shared<Service>(1), /*permanent=*/true);
    EXPECT_FALSE(r.remove<Service>());
    EXPECT_TRUE(r.isRegistered<Service>());
    EXPECT_TRUE(r.remove<Service>(/*force=*/true));
    EXPECT_FALSE(r.isRegistered<Service>());
    // The registry held the only reference left after put(), so erasing the entry destroys the
    // object.
    EXPECT_EQ(Service::alive, 0);

    r.put(std::make_shared<Service>(2), /*permanent=*/false);
    EXPECT_TRUE(r.remove<Service>());
    EXPECT_FALSE(r.isRegistered<Service>());
}

TEST_F(RegistryTest, LazyEntryIsBuiltOnceAndRebuiltAfterRelease) {
    int built = 0;
    r.lazyPut<Service>([&] { return std::make_shared<Service>(++built); });
    EXPECT_TRUE(r.isRegistered<Service>());
    EXPECT_FALSE(r.isBuilt<Service>());
    EXPECT_EQ(built, 0);
    EXPECT_EQ(r.find<Service>().value, 1);
    EXPECT_EQ(r.find<Service>().value, 1);
    // No force is needed: an entry with a factory gives up its instance and stays registered.
    EXPECT_TRUE(r.remove<Service>());
    EXPECT_EQ(Service::alive, 0);
    EXPECT_TRUE(r.isRegistered<Service>());
    EXPECT_EQ(r.find<Service>().value, 2);
}

TEST_F(RegistryTest, ARouteLifetimeInstanceGoesWithTheRouteItWasBuiltFor) {
    int built = 0;
    r.lazyPut<Service>([&] { return std::make_shared<Service>(++built); }, Registry::Lifetime::route);
    r.lazyPut<Other>([] { return std::make_shared<Other>(); });  // lives for the process

    // The instance is tagged with the current scope alone, here `page`, so closing `below` finds
    // nothing to release.
    const quint64 below = r.openRouteScope();
    const quint64 page = r.openRouteScope();
    r.setCurrentRouteScope(page);
    EXPECT_EQ(r.find<Service>().value, 1);
    r.find<Other>();
    // Another route closing leaves it alone.
    EXPECT_EQ(r.closeRouteScope(below), 0);
    EXPECT_TRUE(r.isBuilt<Service>());

    // This must come before closing `page`: closing the current scope resets it to 0, and the next
    // find() would then hold the instance for the process.
    r.setCurrentRouteScope(below);  // the route below is on top again
    EXPECT_EQ(r.closeRouteScope(page), 1);
    EXPECT_FALSE(r.isBuilt<Service>());
    EXPECT_EQ(Service::alive, 0);
    EXPECT_TRUE(r.isBuilt<Other>()) << "process lifetime is never released with a route";

    // Found again, it is a new instance, now of the route on top; a route
    // above that finds it too keeps it until both have closed.
    EXPECT_EQ(r.find<Service>().value, 2);
    const quint64 above = r.openRouteScope();
    r.setCurrentRouteScope(above);
    r.find<Service>();
    // Both scopes hold instance 2; closing `below` leaves `above` as its last holder.
    EXPECT_EQ(r.closeRouteScope(below), 0);
    EXPECT_EQ(r.closeRouteScope(above), 1);
    EXPECT_FALSE(r.isBuilt<Service>());

    // Found outside any route, it stays for the process.
    r.setCurrentRouteScope(r.openRouteScope());
    EXPECT_EQ(r.find<Service>().value, 3);
    const quint64 last = r.currentRouteScope();
    // With scope 0 the lookup drops the recorded scopes, so closing `last` has nothing to erase.
    r.setCurrentRouteScope(0);
    r.find<Service>();
    EXPECT_EQ(r.closeRouteScope(last), 0);
    EXPECT_TRUE(r.isBuilt<Service>());
}

TEST_F(RegistryTest, ThrowingFactoryKeepsEntryAndReachesCaller) {
    bool fail = true;
    r.lazyPut<Service>([&]() -> std::shared_ptr<Service> {
        if (fail) throw StateError(QStringLiteral("boom"));
        return std::make_shared<Service>(3);
    });
    EXPECT_THROW(r.find<Service>(), StateError);
    EXPECT_TRUE(r.isRegistered<Service>());
    // The factory captured `fail` by reference, so the same entry succeeds on the next try.
    fail = false;
    EXPECT_EQ(r.find<Service>().value, 3);
}

// A service that looks up the one it was built on while it goes, as the
// program's controllers do at the end: the newest goes first.
TEST_F(RegistryTest, ClearDestroysTheNewestFirstWhileOlderOnesStillAnswer) {
    struct Base {
        explicit Base(std::vector<QString>* l) : log(l) {}
        std::vector<QString>* log;
        ~Base() { log->push_back(QStringLiteral("base")); }
    };
    struct User {
        explicit User(std::vector<QString>* l) : log(l) {}
        std::vector<QString>* log;
        ~User() {
            log->push_back(Registry::instance().isBuilt<Base>() ? QStringLiteral("user saw base")
                                                                : QStringLiteral("user without base"));
        }
    };
    std::vector<QString> log;
    r.lazyPut<User>([&] { return std::make_shared<User>(&log); });
    r.put(std::make_shared<Base>(&log));
    r.find<User>();  // built after Base, although registered before it
    // Called here and not left to TearDown, because the destructors write to the local `log`,
    // which is gone by then.
    r.clear();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("user saw base"), QStringLiteral("base")}));
    EXPECT_FALSE(r.isRegistered<User>());
    EXPECT_FALSE(r.isRegistered<Base>());
}

}  // namespace
