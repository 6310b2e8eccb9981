/*
 * Checks TimeZoneSetup against the installed zone database, with fixed-offset names and with a
 * provider whose answer changes during the run. The tests change the zone of the whole process, so
 * each begins with a RestoreTz that puts TZ back at its end. Fixed UTC instants are turned into
 * local time, which shows that the zone has reached Qt's date handling and not just the TZ
 * variable.
 */
#include "app/time_zone_setup.h"
#include "testing/await_task.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>

#include <ctime>
#include <filesystem>
#include <memory>

namespace {

// Puts the process's zone back as the test found it.
class RestoreTz {
public:
    // An unset TZ and an empty one look alike in the bytes qgetenv() returns, so whether it was
    // set is kept apart.
    RestoreTz() : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {}
    ~RestoreTz() {
        // Stops the follower first; a later answer could otherwise set TZ again after the restore.
        TimeZoneSetup::follow({});
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Every zone file of the installed zone database, by name.
QByteArrayList tzdataZoneNames() {
    namespace fs = std::filesystem;
    const fs::path root("/usr/share/zoneinfo");
    QByteArrayList names;
    std::error_code error;
    // A missing folder or a failed step ends the walk with the names found so far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const QString name = QString::fromStdString(it->path().lexically_relative(root).generic_string());
        // These hold further copies of the zone tree, so neither is entered.
        if (name == QStringLiteral("posix") || name == QStringLiteral("right")) {
            it.disable_recursion_pending();
            continue;
        }
        // Aliases are links to the zone they stand for.
        std::error_code unreadable;
        if (!fs::is_regular_file(it->path(), unreadable)) continue;
        if (name == QStringLiteral("posixrules") || name == QStringLiteral("localtime")) continue;
        QFile file(QString::fromStdString(it->path().string()));
        // Zone files begin with the bytes "TZif"; tables such as zone.tab do not and drop out
        // here.
        if (!file.open(QIODevice::ReadOnly) || file.read(4) != "TZif") continue;
        names.append(name.toUtf8());
    }
    return names;
}

QCoro::Task<QString> answer(QString name) { co_return name; }

TEST(TimeZoneSetupTest, EveryZoneOfTheZoneDatabaseIsTakenAndGivesItsOwnLocalTime) {
    RestoreTz restore;
    const QByteArrayList names = tzdataZoneNames();
    ASSERT_GT(names.size(), 400) << "the zone database is not installed";
    // A winter and a summer instant, so that daylight saving is seen too.
    const QDateTime instants[] = {QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()),
                                  QDateTime(QDate(2026, 7, 15), QTime(12, 0), QTimeZone::utc())};
    QByteArrayList rejected, wrongTime;
    for (const QByteArray& name : names) {
        const QByteArray resolved =
            awaitTask(TimeZoneSetup::resolve([name] { return answer(QString::fromUtf8(name)); }));
        // A rejected id comes back as the fallback zone, so a different name means rejection.
        if (resolved != name) {
            rejected.append(name);
            continue;
        }
        TimeZoneSetup::apply(resolved);
        const QTimeZone zone(resolved);
        for (const QDateTime& instant : instants) {
            // The left side goes through the TZ that apply() set, the right side asks the zone
            // directly, so a mismatch means that the two disagree.
            if (instant.toLocalTime().offsetFromUtc() != zone.offsetFromUtc(instant)) {
                wrongTime.append(name);
                break;
            }
        }
    }
    EXPECT_TRUE(rejected.isEmpty()) << rejected.size() << " of " << names.size() << " rejected, e.g. "
                                    << rejected.mid(0, 10).join(' ').toStdString();
    EXPECT_TRUE(wrongTime.isEmpty()) << wrongTime.join(' ').toStdString();
    for (const char* id : {"Etc/UTC", "Asia/Istanbul", "Asia/Calcutta"}) EXPECT_TRUE(names.contains(id)) << id;
}

TEST(TimeZoneSetupTest, FixedOffsetNamesKeepTheirDirection) {
    RestoreTz restore;
    const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    // Read as a POSIX rule, this name would lie west of UTC and give 09:00 instead of 15:00.
    TimeZoneSetup::apply("UTC+03:00");
    EXPECT_EQ(noon.toLocalTime().time(), QTime(15, 0));
    TimeZoneSetup::apply("UTC-05:30");
    EXPECT_EQ(noon.toLocalTime().time(), QTime(6, 30));
}

TEST(TimeZoneSetupTest, FollowsTheComputersZoneWhileRunning) {
    RestoreTz restore;
    // Shared with the provider's lambda, so that assigning to it changes the computer's zone as
    // the follower sees it.
    auto current = std::make_shared<QString>(QStringLiteral("Africa/Tripoli"));
    TimeZoneSetup::apply("Africa/Tripoli");
    TimeZoneSetup::follow([current] { return answer(*current); }, 20, 100);
    const auto waitFor = [](const QByteArray& zone) {
        QElapsedTimer t;
        t.start();
        while (TimeZoneSetup::appliedZone() != zone && t.elapsed() < 1000) testing_support::processEventsFor(10);
        return TimeZoneSetup::appliedZone();
    };
    const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());

    *current = QStringLiteral("Asia/Tokyo");
    EXPECT_EQ(waitFor("Asia/Tokyo"), "Asia/Tokyo");
    EXPECT_EQ(noon.toLocalTime().time(), QTime(21, 0));
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), "Asia/Tokyo");

    // An answer that names no zone keeps the one in use, without falling
    // back mid-run.
    *current = QStringLiteral("Mars/Olympus");
    // Waits for a zone that must not come, so it runs the full 1000 ms before Tokyo is found still
    // in force.
    EXPECT_EQ(waitFor("Africa/Tripoli"), "Asia/Tokyo");
    *current = QStringLiteral("America/New_York");
    EXPECT_EQ(waitFor("America/New_York"), "America/New_York");
    // Daylight saving began on 8 March 2026, so New York is four hours behind UTC.
    EXPECT_EQ(noon.toLocalTime().time(), QTime(8, 0));
}

}  // namespace
