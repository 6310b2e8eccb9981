/*
 * Runs HadithController against a source held in memory, a preferences file in a temporary
 * directory and a clock the tests move by hand. The fixture gives each test two collections, and
 * make() wraps them in a new repository and controller. Tests drive the controller's tasks to
 * their end with awaitTask, then check its observables, what reached the preferences and which
 * collections the source was asked for. Failures are switched on and off between calls through the
 * source's failure field.
 */
#include "features/hadith/hadith_controller.h"

#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

namespace {

// Needed for onInit(), which returns no task to await. Events are processed in slices of 20 ms, so
// the limit can be overrun by about one slice. The condition is asked once more at the end, so one
// that turns true in the last slice still counts.
bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(20);
    return done();
}

// The id packs both numbers: collection 3, number 7 gives 300007, the form of the literals
// expected below. Ids stay unique only while numbers are below 100000.
HadithModel hadith(qint64 collection, qint64 number) {
    HadithModel h;
    h.collectionId = collection;
    h.number = number;
    h.id = collection * 100000 + number;
    h.textAr = QStringLiteral("نص تجريبي %1").arg(number);
    return h;
}

// Collections held in memory; counts what it is asked, and fails on demand.
class MemorySource : public HadithDataSource {
public:
    QList<HadithCollection> collections;
    QMap<qint64, QList<HadithModel>> hadiths;
    std::optional<QString> failure;  // thrown as a missing asset when set to "missing"
    // Collection ids in the order requested, failed requests included, since the id is noted
    // before fail() can throw.
    QList<qint64> asked;

    // Being a coroutine, it hands an exception from fail() to whoever awaits the task. A copy is
    // returned, so the test's own list stays whole.
    QCoro::Task<QList<HadithCollection>> getCollections() override {
        fail();
        co_return QList<HadithCollection>(collections);
    }
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64 id) override {
        asked.append(id);
        fail();
        // An id without an entry gives an empty list, not an error.
        co_return QList<HadithModel>(hadiths.value(id));
    }
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64) override { co_return std::nullopt; }

private:
    // The two exception types let the tests tell data that is not installed from another failure:
    // "missing" must end as nothingInstalled, any other text must not.
    void fail() const {
        if (!failure) return;
        if (*failure == QLatin1String("missing")) throw AssetMissingError(QStringLiteral("assets/data/hadith.db"));
        throw StateError(*failure);
    }
};

class HadithControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        source->collections = {{3, QStringLiteral("الثالثة"), 4, QStringLiteral("c3")},
                               {5, QStringLiteral("الخامسة"), 2, QStringLiteral("c5")}};
        // The gaps in 1, 2, 5, 7 make the next hadith in the list differ from the next number.
        source->hadiths[3] = {hadith(3, 1), hadith(3, 2), hadith(3, 5), hadith(3, 7)};
        source->hadiths[5] = {hadith(5, 1), hadith(5, 2)};
    }
    // Each call builds a new controller over the same source and preferences, so a second call in
    // one test stands for a second run of the program.
    std::unique_ptr<HadithController> make(HadithController::OpenDetail open = {}) {
        auto repository = std::make_shared<HadithRepository>(std::vector<std::shared_ptr<HadithDataSource>>{source});
        return std::make_unique<HadithController>(repository, std::move(open), &prefs);
    }
    QStringList stored(const char* key) {
        return prefs::readStringList(prefs, QString::fromLatin1(key)).value_or(QStringList());
    }

    // Declared before prefs, which takes its file path from it; members are initialised in
    // declaration order and destroyed in reverse.
    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    // It is not passed to the controller, yet the times markAsRead() stores follow it, starting at
    // 1765000000123 ms.
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1765000000123, Qt::UTC)};
};

TEST_F(HadithControllerTest, RestoresOnlyTheStoredEntriesThatParse) {
    prefs.setStringList(QString::fromLatin1(HadithController::kFavoritesKey), {"12", "x", "300005"});
    // "a:5" leaves no entry because its key is no number. Key 5 occurs twice and ends with 2, the
    // later value.
    prefs.setStringList(QString::fromLatin1(HadithController::kLastReadKey),
                        {"3:300007:1", "a:5", "3:300007", "5:1", "5:2"});
    prefs.setStringList(QString::fromLatin1(HadithController::kLastTouchedKey), {"3:1765000000000", "-4:-9"});
    auto controller = make();
    controller->restoreUserState();
    EXPECT_EQ(controller->favoriteIds.value(), (QList<qint64>{12, 300005}));
    EXPECT_EQ(controller->lastReadByCollection.value().entries(), (QList<QPair<qint64, qint64>>{{3, 300007}, {5, 2}}));
    EXPECT_EQ(controller->lastReadAtForCollection(3), 1765000000000);
    EXPECT_EQ(controller->lastReadAtForCollection(-4), -9) << "negative numbers keep their sign";
    EXPECT_EQ(controller->lastReadHadithIdForCollection(9), std::nullopt);
}

TEST_F(HadithControllerTest, FavouritesAndReadingPlacesAreStoredAsTheyChange) {
    auto controller = make();
    awaitTask(controller->loadCollections());
    awaitTask(controller->toggleFavorite(hadith(5, 2)));
    awaitTask(controller->toggleFavorite(hadith(3, 7)));
    EXPECT_EQ(stored(HadithController::kFavoritesKey), (QStringList{"500002", "300007"})) << "insertion order";
    QList<qint64> listed;
    // Favourites were added as 500002, then 300007; the loaded list comes out the other way round,
    // while the stored ids keep the order of adding.
    for (const HadithModel& h : controller->favoriteHadiths.value()) listed.append(h.id);
    EXPECT_EQ(listed, (QList<qint64>{300007, 500002})) << "by collection, then number";
    awaitTask(controller->toggleFavorite(hadith(3, 7)));
    EXPECT_FALSE(controller->isFavorite(300007));
    EXPECT_EQ(stored(HadithController::kFavoritesKey), (QStringList{"500002"}));
    EXPECT_EQ(controller->favoriteHadiths.value().size(), 1);

    awaitTask(controller->markAsRead(hadith(3, 7)));
    clock.advanceMs(5);
    awaitTask(controller->markAsRead(hadith(5, 1)));
    // Collection 3 is read a second time: its value goes from 300007 to 300002 and its time from
    // ...123 to ...128, but it stays ahead of 5 because a known key is replaced in place.
    awaitTask(controller->markAsRead(hadith(3, 2)));
    EXPECT_EQ(stored(HadithController::kLastReadKey), (QStringList{"3:300002", "5:500001"}));
    EXPECT_EQ(stored(HadithController::kLastTouchedKey), (QStringList{"3:1765000000128", "5:1765000000128"}));

    // A second run finds the same state.
    auto again = make();
    again->restoreUserState();
    EXPECT_EQ(again->favoriteIds.value(), (QList<qint64>{500002}));
    EXPECT_EQ(again->lastReadHadithIdForCollection(3), 300002);
}

TEST_F(HadithControllerTest, NextAndPreviousStayInTheCollectionAndFetchAnother) {
    auto controller = make();
    awaitTask(controller->loadCollections());
    awaitTask(controller->loadHadiths(source->collections.at(0)));
    struct Case {
        HadithModel from;
        bool next;
        std::optional<qint64> id;
    };
    HadithModel missing = hadith(3, 4);  // not in the list: the neighbours by number
    // An id outside the list forces the search by number: 4 lies between 2 and 5, so next is
    // 300005 and previous 300002.
    missing.id = 42;
    const Case cases[] = {
        {hadith(3, 1), true, 300002},  {hadith(3, 7), true, std::nullopt},
        {hadith(3, 5), false, 300002}, {hadith(3, 1), false, std::nullopt},
        {missing, true, 300005},       {missing, false, 300002},
    };
    for (const Case& c : cases) {
        const auto got = awaitTask(c.next ? controller->nextHadithFor(c.from) : controller->previousHadithFor(c.from));
        EXPECT_EQ(got ? std::optional<qint64>(got->id) : std::nullopt, c.id)
            << c.from.number << (c.next ? " next" : " previous");
    }
    // One request, from loadHadiths(); the six lookups were answered from the list already held.
    EXPECT_EQ(source->asked, (QList<qint64>{3}));
    // Another collection's hadith: that collection is fetched and shown,
    // while the open collection stays named as before.
    EXPECT_EQ(awaitTask(controller->nextHadithFor(hadith(5, 1)))->id, 500002);
    EXPECT_EQ(controller->hadiths.value().first().collectionId, 5);
    EXPECT_EQ(controller->currentCollection()->id, 3);
}

TEST_F(HadithControllerTest, FavouritesLoadAcrossCollectionsAndOnlyWhenThereAreAny) {
    auto controller = make();
    awaitTask(controller->loadFavoriteHadiths());
    EXPECT_TRUE(source->asked.isEmpty()) << "no favourites: no collection is read";
    EXPECT_EQ(controller->collections.value().size(), 2) << "the collections load first";

    // Written straight to the preferences and then restored, so the favourites come from storage
    // and not from toggling. 999 belongs to no collection and must drop out of the list only.
    prefs.setStringList(QString::fromLatin1(HadithController::kFavoritesKey), {"500001", "999", "300005"});
    controller->restoreUserState();
    awaitTask(controller->loadFavoriteHadiths());
    QList<qint64> listed;
    for (const HadithModel& h : controller->favoriteHadiths.value()) listed.append(h.id);
    EXPECT_EQ(listed, (QList<qint64>{300005, 500001}));
    EXPECT_TRUE(controller->isFavorite(999)) << "an id no collection holds stays stored";
    EXPECT_FALSE(controller->isFavoritesLoading.value());

    source->failure = QStringLiteral("disk error");
    // The source throws StateError, but callers see the repository's own error type. The progress
    // flag must be lowered on this path too.
    EXPECT_THROW(awaitTask(controller->loadFavoriteHadiths()), HadithSourcesFailedError);
    EXPECT_FALSE(controller->isFavoritesLoading.value());
    EXPECT_EQ(controller->favoriteHadiths.value().size(), 2) << "the previous list stays";
}

TEST_F(HadithControllerTest, AFailedLoadEndsTheProgressWithItsReasonAndCanBeRetried) {
    struct Case {
        const char* failure;
        bool nothingInstalled;
    };
    // A new controller for each case, because isLoading is true before any load only in a fresh
    // one.
    for (const Case c : {Case{"missing", true}, Case{"disk error", false}}) {
        source->failure = QString::fromLatin1(c.failure);
        auto controller = make();
        EXPECT_TRUE(controller->isLoading.value()) << "loading until the first load ends";
        controller->onInit();
        ASSERT_TRUE(waitUntil([&] { return !controller->isLoading.value(); }));
        // Fatal on purpose: the lines below dereference the optional.
        ASSERT_TRUE(controller->loadError.value().has_value()) << c.failure;
        EXPECT_EQ(controller->loadError.value()->nothingInstalled, c.nothingInstalled) << c.failure;
        EXPECT_TRUE(controller->loadError.value()->message.startsWith(QStringLiteral("Hadith data sources failed: ")));

        source->failure.reset();
        // No collection has been opened, so the retry loads the collections.
        awaitTask(controller->retry());
        EXPECT_EQ(controller->loadError.value(), std::nullopt);
        EXPECT_EQ(controller->collections.value().size(), 2);
        EXPECT_FALSE(controller->isLoading.value());
    }
    // A failed collection keeps the hadiths already shown and is retried.
    auto controller = make();
    awaitTask(controller->loadHadiths(source->collections.at(0)));
    source->failure = QStringLiteral("disk error");
    // The failed collection 5 becomes the current one although the four hadiths of 3 stay listed.
    // That is how retry() knows to load 5, which brings its two.
    EXPECT_ANY_THROW(awaitTask(controller->loadHadiths(source->collections.at(1))));
    EXPECT_EQ(controller->hadiths.value().size(), 4);
    EXPECT_EQ(controller->currentCollection()->id, 5);
    source->failure.reset();
    awaitTask(controller->retry());
    EXPECT_EQ(controller->hadiths.value().size(), 2);
}

TEST_F(HadithControllerTest, OpeningMarksAsReadThenTellsTheScreensUnderneath) {
    QList<qint64> opened;
    auto controller = make([&](QWidget*, const HadithModel& h) -> QCoro::Task<void> {
        opened.append(h.id);
        co_return;
    });
    int notified = 0;
    const Subscription s = controller->favoriteIds.subscribe([&](const QList<qint64>&) { ++notified; });
    awaitTask(controller->openHadithDetail(nullptr, hadith(3, 7)));
    EXPECT_EQ(opened, (QList<qint64>{300007}));
    EXPECT_EQ(stored(HadithController::kLastReadKey), (QStringList{"3:300007"}));
    // No favourite changed, yet subscribers of favoriteIds are told once, which makes the screens
    // underneath refresh.
    EXPECT_EQ(notified, 1);
}

}  // namespace
