/*
 * Checks when a feature's pill shows and what is stored about it, running NewBadges against a
 * recording backend and a clock that the tests set. The tests register the features, await load()
 * and then read isNew(), because a pill stays hidden until the read is done. A restart is played
 * by building a second store over the same backend, so only what was written carries over.
 */
#include "core/study_marks/new_badges.h"

#include "core/services/registry.h"
#include "core/study_marks/test_support/recording_backend.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using testing_support::awaitTask;

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

class NewBadgesTest : public ::testing::Test {
protected:
    // The registry outlives a single test, so a NewBadges left in it would carry its state into
    // the next one. It is emptied on both sides.
    NewBadgesTest() { Registry::instance().clear(); }
    ~NewBadgesTest() override { Registry::instance().clear(); }

    // Returns a store that knows the features but has not read anything yet; the caller awaits
    // load(). The backend is shared by the whole fixture, which is what makes a second call act as
    // a restart.
    std::unique_ptr<NewBadges> started() {
        auto badges = std::make_unique<NewBadges>(backend);
        badges->registerFeatures(appNewFeatures());
        return badges;
    }

    // Thirty days from here is 14 January 2027, before the common end on 1 February, so the
    // thirty-day limit can be tested without the end date hiding the pill first.
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

TEST_F(NewBadgesTest, PillsWaitForTheReadAndStayGoneOnceOpened) {
    auto badges = started();
    EXPECT_FALSE(badges->isNew(QStringLiteral("study.saved")));
    awaitTask(badges->load());
    EXPECT_TRUE(badges->isNew(QStringLiteral("study.saved")));
    EXPECT_TRUE(badges->isNew(QStringLiteral("prayer.statusNotification")));
    EXPECT_FALSE(badges->isNew(QStringLiteral("study.unknown")));

    int heard = 0;
    Subscription s = badges->subscribe([&] { ++heard; });
    awaitTask(badges->markOpened(QStringLiteral("study.saved")));
    awaitTask(badges->markOpened(QStringLiteral("reader.talqeen")));
    awaitTask(badges->markOpened(QStringLiteral("study.saved")));
    // Three calls but two notices: opening study.saved again changes nothing.
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(badges->isNew(QStringLiteral("study.saved")));
    // The list is expected in key order, not in opening order: study.saved was opened first and
    // still comes second.
    EXPECT_EQ(backend->values.value(NewBadges::kOpenedKey).toStringList(),
              (QStringList{QStringLiteral("reader.talqeen@1.0.18"), QStringLiteral("study.saved@1.0.14")}));

    // After a restart the opened feature stays without its pill; a new
    // version of the same id shows it again.
    auto again = started();
    awaitTask(again->load());
    EXPECT_FALSE(again->isNew(QStringLiteral("study.saved")));
    again->registerFeatures({{QStringLiteral("study.saved"), QStringLiteral("1.0.20"), newFeaturesUntil()}});
    EXPECT_TRUE(again->isNew(QStringLiteral("study.saved")));
}

TEST_F(NewBadgesTest, APillShowsForThirtyDaysFromWhenItWasFirstSeen) {
    auto badges = started();
    awaitTask(badges->load());
    const QString id = QStringLiteral("reader.pageRepeat");
    awaitTask(badges->noteShown(id));
    const qint64 first = clock.nowMs();
    clock.advanceMs(kDayMs);
    awaitTask(badges->noteShown(id));  // only the first sighting counts
    const QJsonObject map =
        QJsonDocument::fromJson(backend->values.value(NewBadges::kFirstShownKey).toString().toUtf8()).object();
    // JSON numbers are doubles; a present-day instant in milliseconds is far below 2^53 and comes
    // back exact.
    EXPECT_EQ(static_cast<qint64>(map.value(QStringLiteral("reader.pageRepeat@1.0.18")).toDouble()), first);

    clock.set(QDateTime::fromMSecsSinceEpoch(first + 29 * kDayMs));
    EXPECT_TRUE(badges->isNew(id));
    // The period is half open: its last millisecond still shows the pill, and exactly 30 days
    // hides it.
    clock.set(QDateTime::fromMSecsSinceEpoch(first + 30 * kDayMs - 1));
    EXPECT_TRUE(badges->isNew(id));
    clock.set(QDateTime::fromMSecsSinceEpoch(first + 30 * kDayMs));
    EXPECT_FALSE(badges->isNew(id));
    // The first sighting is stored, so a restart keeps counting from it.
    auto again = started();
    awaitTask(again->load());
    EXPECT_FALSE(again->isNew(id));
}

TEST_F(NewBadgesTest, NoPillFromTheLastDateOnWhateverIsStored) {
    auto badges = started();
    awaitTask(badges->load());
    // Nothing was noted as shown here, so the end date alone decides.
    clock.set(newFeaturesUntil().addMSecs(-1));
    EXPECT_TRUE(badges->isNew(QStringLiteral("prayer.firstFajr")));
    clock.set(newFeaturesUntil());
    for (const NewFeature& f : appNewFeatures()) EXPECT_FALSE(badges->isNew(f.id)) << f.id.toStdString();
}

TEST_F(NewBadgesTest, BadStoredValuesReadAsEmptyAndUnknownIdsWriteNothing) {
    backend->values.insert(NewBadges::kOpenedKey, QStringList{QStringLiteral("study.saved@1.0.14")});
    // Neither a text nor a fraction counts as an instant. Had 1.5 been accepted, it would mean a
    // first sighting in 1970 and the pill would be long gone.
    backend->values.insert(NewBadges::kFirstShownKey,
                           QStringLiteral(R"({"reader.talqeen@1.0.18":"soon","reader.pageRepeat@1.0.18":1.5})"));
    auto badges = started();
    awaitTask(badges->load());
    EXPECT_FALSE(badges->isNew(QStringLiteral("study.saved")));
    EXPECT_TRUE(badges->isNew(QStringLiteral("reader.talqeen")));
    EXPECT_TRUE(badges->isNew(QStringLiteral("reader.pageRepeat")));

    // Emptied so that the check below sees only writes caused by the unknown id.
    backend->writes.clear();
    badges->markNewFeatureOpened(QStringLiteral("study.nothing"));
    awaitTask(badges->noteShown(QStringLiteral("study.nothing")));
    EXPECT_TRUE(backend->writes.isEmpty());

    // A value of the wrong kind stops the read; the store still ends loaded.
    auto broken = std::make_shared<RecordingBackend>();
    // A plain text where a list is expected; it is not taken as a list of one, so study.saved
    // keeps its pill.
    broken->values.insert(NewBadges::kOpenedKey, QStringLiteral("study.saved@1.0.14"));
    NewBadges unreadable(broken);
    unreadable.registerFeatures(appNewFeatures());
    awaitTask(unreadable.load());
    EXPECT_TRUE(unreadable.isLoaded());
    EXPECT_TRUE(unreadable.isNew(QStringLiteral("study.saved")));
}

}  // namespace
