/*
 * Exercises the picker flow without widgets, over the fixture's repository, controller and
 * location source. A test first calls startOverRepository(), then opens a flow, whose quiet period
 * passes only when the test advances `quiet`. Gates hold back list and search answers so that
 * their order can be chosen, and waitUntil lets waiting coroutines go on until a flag such as
 * isSearching() turns off. Signal spies count close requests and notices. The last test needs no
 * flow and checks the mode and text functions directly.
 */
#include "features/prayer_times/city_picker/test_support/city_picker_fixture.h"

#include "testing/debug_capture.h"

#include "core/text/arabic_search_normalizer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <stdexcept>

namespace {

class CityPickerFlowTest : public CityPickerFixture {
protected:
    // Search answers held back until the test opens their gate.
    struct HeldSearch {
        // The text as the flow hands it over, after searchText has trimmed it and dropped Latin
        // accents.
        QString text;
        // Shared between this entry and the waiting coroutine, so the gate lives as long as either
        // needs it.
        std::shared_ptr<Gate> gate;
    };

    // The list is captured by reference and must outlive every search started through the returned
    // functions. libyanCities is left empty, so the flow falls back to the registered repository
    // for it.
    CityPickerFlow::Lists heldSearches(QList<HeldSearch>& held) {
        CityPickerFlow::Lists lists;
        lists.searchCities = [this, &held](QString text) -> QCoro::Task<QList<CityModel>> {
            auto gate = std::make_shared<Gate>();
            // Recorded before the wait, so the size of the list counts the searches started and
            // the index gives their order, whether or not they have been answered.
            held.append({text, gate});
            co_await gate->future();
            co_return co_await repository->searchCities(text);
        };
        return lists;
    }
};

// Holds the load at a gate to see the waiting state, then runs the filter over the loaded list.
TEST_F(CityPickerFlowTest, LibyanListLoadsOnceAndFiltersByNameCountryAndCode) {
    startOverRepository();
    auto gate = std::make_shared<Gate>();
    CityPickerFlow::Lists lists;
    int loads = 0;
    lists.libyanCities = [this, gate, &loads]() -> QCoro::Task<QList<CityModel>> {
        ++loads;
        co_await gate->future();
        co_return co_await repository->getLibyanCities();
    };
    CityPickerFlow& f = openFlow(lists);
    // With the gate shut the load cannot finish, so the flag and the dots in the chip can be
    // checked without a race.
    EXPECT_TRUE(f.isLoadingLibyan());
    EXPECT_EQ(city_picker_text::libyanCountChip(f.isLoadingLibyan(), f.libyanCities().size()),
              QStringLiteral("... مدينة ليبية"));
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !f.isLoadingLibyan(); }));
    EXPECT_EQ(loads, 1);
    // Cities with stored rows only, by Arabic name.
    EXPECT_EQ(codes(f.libyanCities()), (QStringList{"LY.BENGHAZI", "LY.SABHA", "LY.TRIPOLI", "LY.MISRATA"}));
    EXPECT_EQ(city_picker_text::libyanCountChip(false, f.libyanCities().size()), QStringLiteral("4 مدينة ليبية"));

    struct Case {
        const char* query;
        QStringList expected;
    };
    // Taken from the unfiltered list, so the rows that expect every city also check that filtering
    // keeps the order.
    const QStringList all = codes(f.libyanCities());
    // "misr" matches only through the city code, while "مصر" matches through the Arabic name of
    // the same city. "القاهرة" finds nothing because the filter sees the Libyan list alone.
    const Case cases[] = {
        {"", all},
        {"   ", all},
        {"LY", all},     // every code starts with it
        {"ليبيا", all},  // every country label is that word
        {"ly.", all},
        {"طرابلس", {"LY.TRIPOLI"}},
        {"  بنغ ", {"LY.BENGHAZI"}},
        {"misr", {"LY.MISRATA"}},
        {"SABHA", {"LY.SABHA"}},
        {"مصر", {"LY.MISRATA"}},
        {"القاهرة", {}},
        {"xyz", {}},
    };
    for (const Case& c : cases) {
        // Set through the flow rather than passed to the static filter, so the cut of the query is
        // part of what is checked.
        f.setLibyaQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(codes(f.filteredLibyanCities()), c.expected) << c.query;
    }
    // The query is kept as typed; clearing gives the whole list back.
    f.setLibyaQuery(QStringLiteral(" طرابلس "));
    EXPECT_EQ(f.libyaQuery(), QStringLiteral(" طرابلس "));
    f.clearLibyaQuery();
    EXPECT_EQ(codes(f.filteredLibyanCities()), all);
}

// A long paste in either search is cut to what a search uses, so the
// filter and the search over it stay quick and find what the cut query
// finds.
TEST_F(CityPickerFlowTest, ALongPasteIsCutAndSearchedQuickly) {
    startOverRepository();
    CityPickerFlow& f = openFlow();
    ASSERT_TRUE(waitUntil([&] { return !f.isLoadingLibyan(); }));
    // This character takes two UTF-16 units, so the 50000 repeats below make a string of 100000
    // units.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The run of marks occurs in no city name, so that row finds nothing although it begins with
    // one. The run of spaces is different: the filter trims whatever the cut leaves of it, and
    // Tripoli is still found.
    const struct {
        const char* name;
        QString typed;
        QStringList libyan;  // the cities the filter keeps
    } cases[] = {
        {"marks", QStringLiteral("طرابلس") + QString(20000, QChar(0x064E)), {}},
        {"emoji", emoji.repeated(50000), {}},
        {"a long paste of a name", QStringLiteral("مصر").repeated(300000), {}},
        {"a name, then spaces", QStringLiteral("طرابلس") + QString(20000, QLatin1Char(' ')), {"LY.TRIPOLI"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        f.setLibyaQuery(c.typed);
        const QList<CityModel> libyan = f.filteredLibyanCities();
        f.handleIntlQueryChanged(c.typed);
        // The repository is asked directly for what the flow would ask, so the quiet period need
        // not pass. Each round's edit replaces the search left pending by the one before.
        const QList<CityModel> found = awaitTask(repository->searchCities(CityPickerFlow::searchText(f.intlQuery())));
        // One limit covers the cut of both queries, the filter and the repository search.
        EXPECT_LT(clock.elapsed(), 100);
        const QString cut = boundedSearchQuery(c.typed);
        EXPECT_EQ(f.libyaQuery(), cut);
        EXPECT_EQ(f.intlQuery(), cut);
        EXPECT_EQ(codes(libyan), c.libyan);
        // Filtering by the text cut here must give the same cities, which shows that the rest of
        // the paste had no influence.
        EXPECT_EQ(codes(libyan), codes(CityPickerFlow::filterLibyanCities(f.libyanCities(), cut)));
        EXPECT_EQ(codes(found), codes(awaitTask(repository->searchCities(CityPickerFlow::searchText(cut)))));
    }
    // Replaces the last pending paste with an empty query, for which the repository is not asked.
    f.clearIntlQuery();
}

// The load fails without ever waiting, so both the log line and the notice appear while start() is
// still running.
TEST_F(CityPickerFlowTest, LibyanLoadFailureIsReportedOnceAndLeavesAnEmptyList) {
    startOverRepository();
    // Must exist before start(), since the message checked at the end is written during that call.
    DebugCapture debug;
    CityPickerFlow::Lists lists;
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // error travels inside the task as a repository's would.
    lists.libyanCities = []() -> QCoro::Task<QList<CityModel>> {
        throw std::runtime_error("database is locked");
        co_return QList<CityModel>{};
    };
    auto timer = std::make_unique<ClockQuietTimer>(clock);
    // Built by hand instead of with openFlow so that the spy can be connected before start();
    // connected later, it would miss the notice.
    flow = std::make_unique<CityPickerFlow>(*controller, lists, std::move(timer));
    QSignalSpy notices(flow.get(), &CityPickerFlow::noticeRaised);
    flow->start();
    ASSERT_TRUE(waitUntil([&] { return !flow->isLoadingLibyan(); }));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().first().value<CityPickerFlow::Notice>(), CityPickerFlow::Notice::libyanCitiesFailed);
    EXPECT_EQ(CityPickerFlow::noticeText(CityPickerFlow::Notice::libyanCitiesFailed),
              QStringLiteral("تعذر تحميل المدن الليبية. أعد المحاولة بعد قليل."));
    EXPECT_TRUE(flow->libyanCities().isEmpty());
    EXPECT_EQ(city_picker_text::libyanCountChip(false, 0), QStringLiteral("0 مدينة ليبية"));
    EXPECT_EQ(debug.count(QStringLiteral("Failed to load Libyan cities: database is locked")), 1);
}

// Checks both edges of the quiet period and then the clearing of the query, which waits for the
// same period.
TEST_F(CityPickerFlowTest, QuickTypingStartsOneSearch250MsAfterTheLastEdit) {
    startOverRepository();
    QList<HeldSearch> held;
    CityPickerFlow& f = openFlow(heldSearches(held));
    // The edits fall at 0, 100 and 200 ms and the loop ends at 300, which is 100 ms after the last
    // one. The next 149 make 249, still too early, and 1 more makes 250 and starts the search.
    for (const char* text : {"E", "EG", "EG "}) {
        f.handleIntlQueryChanged(QString::fromLatin1(text));
        quiet->advance(100);
    }
    EXPECT_EQ(f.intlQuery(), QStringLiteral("EG "));  // untrimmed as typed
    EXPECT_TRUE(held.isEmpty());
    quiet->advance(149);
    EXPECT_TRUE(held.isEmpty()) << "249 ms after the last edit";
    quiet->advance(1);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].text, QStringLiteral("EG"));  // trimmed for the repository
    EXPECT_TRUE(f.isSearching());
    held[0].gate->open();
    ASSERT_TRUE(waitUntil([&] { return !f.isSearching(); }));
    EXPECT_EQ(codes(f.intlResults()), (QStringList{"EG.ALEXANDRIA", "EG.CAIRO"}));

    // Clearing empties the results 250 ms later, without asking anyone.
    f.clearIntlQuery();
    // Clearing changes the query at once but leaves the results until the quiet period has passed.
    EXPECT_FALSE(f.intlResults().isEmpty());
    quiet->advance(250);
    EXPECT_TRUE(f.intlResults().isEmpty());
    EXPECT_FALSE(f.isSearching());
    // Still one entry, the search for "EG": the empty query did not reach the search function.
    EXPECT_EQ(held.size(), 1);
}

// Four searches are held in all: 0 for "EG", 1 for "TR", 2 for "تونس" and 3 for "EG" again.
TEST_F(CityPickerFlowTest, AnAnswerForAnOlderQueryNeverReplacesTheList) {
    startOverRepository();
    QList<HeldSearch> held;
    CityPickerFlow& f = openFlow(heldSearches(held));

    f.handleIntlQueryChanged(QStringLiteral("EG"));
    quiet->advance(250);
    f.handleIntlQueryChanged(QStringLiteral("TR"));
    quiet->advance(250);
    // Both searches are under way together, because a new one does not cancel the one before.
    ASSERT_EQ(held.size(), 2);
    // The newer query answers first, the older one after it.
    held[1].gate->open();
    ASSERT_TRUE(waitUntil([&] { return !f.isSearching(); }));
    EXPECT_EQ(codes(f.intlResults()), (QStringList{"TR.ANKARA", "TR.ISTANBUL"}));
    held[0].gate->open();
    // The condition is never true, so this only gives the late answer time to arrive; checking at
    // once could pass before it had been handled.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(codes(f.intlResults()), (QStringList{"TR.ANKARA", "TR.ISTANBUL"}));

    // An answer that arrives while a newer query waits for its quiet period
    // is dropped too, and the flag stays on until the newer one answers.
    f.handleIntlQueryChanged(QStringLiteral("تونس"));
    quiet->advance(250);
    f.handleIntlQueryChanged(QStringLiteral("EG"));
    // The current query is already "EG" although its search has not started, so this answer no
    // longer matches and must change neither the list nor the flag.
    held[2].gate->open();
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(f.isSearching());
    EXPECT_EQ(codes(f.intlResults()), (QStringList{"TR.ANKARA", "TR.ISTANBUL"}));
    quiet->advance(250);
    held[3].gate->open();
    ASSERT_TRUE(waitUntil([&] { return !f.isSearching(); }));
    EXPECT_EQ(codes(f.intlResults()), (QStringList{"EG.ALEXANDRIA", "EG.CAIRO"}));
}

// The search function fails until the test changes its mind, which shows that a failure does not
// block the searches after it.
TEST_F(CityPickerFlowTest, AFailedSearchEndsWithNoResultsAndTheNextEditSearchesAgain) {
    startOverRepository();
    DebugCapture debug;
    bool fail = true;
    CityPickerFlow::Lists lists;
    // The switch is captured by reference, so turning it off below changes the function the flow
    // already holds.
    lists.searchCities = [this, &fail](QString text) -> QCoro::Task<QList<CityModel>> {
        if (fail) throw std::runtime_error("disk I/O error");
        co_return co_await repository->searchCities(text);
    };
    CityPickerFlow& f = openFlow(lists);
    f.handleIntlQueryChanged(QStringLiteral("TN"));
    quiet->advance(250);
    ASSERT_TRUE(waitUntil([&] { return !f.isSearching(); }));
    EXPECT_TRUE(f.intlResults().isEmpty());
    EXPECT_TRUE(debug.contains(QStringLiteral("City search failed: disk I/O error")));
    fail = false;
    // The added space makes this a different query, yet it is trimmed to the same "TN" for the
    // repository. The second answer therefore differs only because the failure has been turned
    // off.
    f.handleIntlQueryChanged(QStringLiteral("TN "));
    quiet->advance(250);
    ASSERT_TRUE(waitUntil([&] { return !f.isSearching(); }));
    EXPECT_EQ(codes(f.intlResults()), QStringList{"TN.TUNIS"});
}

// Follows one flow from Tripoli to Cairo and back to a Libyan city, checking the controller, the
// stored city and the close requests.
TEST_F(CityPickerFlowTest, ChoosingACityStoresItChangesTodayAndCloses) {
    PrayerTimesController& c = startOverRepository();
    ASSERT_TRUE(c.selectedCity.value());
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("LY.TRIPOLI"));
    const auto tripoliDay = c.todayPrayers.value();
    ASSERT_TRUE(tripoliDay);
    EXPECT_EQ(tripoliDay->fajr, QStringLiteral("05:20"));  // the fixture's stored row for 10 March

    CityPickerFlow& f = openFlow();
    ASSERT_TRUE(waitUntil([&] { return !f.isLoadingLibyan(); }));
    EXPECT_EQ(f.effectiveMode(), CitySelectionMode::libyaManual);

    // A mode card alone changes only the pane.
    f.setMode(CitySelectionMode::internationalManual);
    EXPECT_EQ(f.effectiveMode(), CitySelectionMode::internationalManual);
    // The chosen mode and the one read from the controller now differ: a mode card moves only the
    // first, and the second follows once a city is applied.
    EXPECT_EQ(f.modeFromState(), CitySelectionMode::libyaManual);
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("LY.TRIPOLI"));

    f.handleIntlQueryChanged(QStringLiteral("القاهرة"));
    quiet->advance(250);
    ASSERT_TRUE(waitUntil([&] { return !f.isSearching(); }));
    ASSERT_EQ(codes(f.intlResults()), QStringList{"EG.CAIRO"});

    QSignalSpy closes(&f, &CityPickerFlow::closeRequested);
    // Waits for the whole task, so the controller's new city and times are in place when the
    // checks below run.
    awaitTask(f.applyManualCity(f.intlResults().first()));
    EXPECT_EQ(closes.size(), 1);
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("EG.CAIRO"));
    EXPECT_FALSE(c.isLocationAuto.value());
    ASSERT_TRUE(c.todayPrayers.value());
    // Only a difference is asked for, as Cairo's time is calculated and not taken from a row of
    // the fixture.
    EXPECT_NE(c.todayPrayers.value()->fajr, tripoliDay->fajr);  // computed for Cairo now
    EXPECT_EQ(f.modeFromState(), CitySelectionMode::internationalManual);
    // Stored: a new start reads Cairo back.
    EXPECT_EQ(awaitTask(repository->getSavedCity())->cityCode, QStringLiteral("EG.CAIRO"));

    // A Libyan city from the Libyan list is accepted whatever the mode.
    f.setLibyaQuery(QStringLiteral("سبها"));
    awaitTask(f.applyManualCity(f.filteredLibyanCities().first()));
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("LY.SABHA"));
    // Tripoli had the same fajr, so this shows the return from Cairo's calculated times to stored
    // ones; the city code above tells which Libyan city it is.
    EXPECT_EQ(c.todayPrayers.value()->fajr, QStringLiteral("05:20"));
    EXPECT_EQ(c.todayPrayers.value()->dhuhr, QStringLiteral("12:20"));
    EXPECT_EQ(closes.size(), 2);
}

// Three detections in a row: refused, without a position source, and successful.
TEST_F(CityPickerFlowTest, DetectionWithoutACityRaisesTheNoticeAndStays) {
    PrayerTimesController& c = startOverRepository();
    CityPickerFlow& f = openFlow();
    QSignalSpy closes(&f, &CityPickerFlow::closeRequested);
    QSignalSpy notices(&f, &CityPickerFlow::noticeRaised);

    // Both the present permission and the answer to a request are set to denied, so asking again
    // cannot help.
    location->answerToRequest = LocationPermission::denied;
    location->permission = LocationPermission::denied;
    awaitTask(f.applyAutoDetect());
    EXPECT_EQ(closes.size(), 0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().first().value<CityPickerFlow::Notice>(), CityPickerFlow::Notice::locationFailed);
    EXPECT_FALSE(c.isLocationAuto.value());
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("LY.TRIPOLI"));

    // No position source at all: the notice says so and blames no
    // permission, in the first start's words.
    location->serviceOn = false;
    // Permission is still denied here, but the missing source decides which notice is raised.
    awaitTask(f.applyAutoDetect());
    ASSERT_EQ(notices.size(), 2);
    const auto unavailable = notices.last().first().value<CityPickerFlow::Notice>();
    EXPECT_EQ(unavailable, CityPickerFlow::Notice::locationUnavailable);
    const QString said = CityPickerFlow::noticeText(unavailable);
    EXPECT_TRUE(said.startsWith(QStringLiteral("لا يتوفر على هذا الحاسوب مصدر للموقع"))) << said.toStdString();
    // The word for permission must not appear, since granting one would change nothing.
    EXPECT_FALSE(said.contains(QStringLiteral("إذن"))) << said.toStdString();
    location->serviceOn = true;

    // Granted and placed in Misrata: the nearest Libyan city with rows.
    location->answerToRequest = LocationPermission::whileInUse;
    location->position = GeoPosition{32.38, 15.1};
    awaitTask(f.applyAutoDetect());
    EXPECT_EQ(closes.size(), 1);
    // Still the two earlier notices: a detection that finds a city asks to close and raises none.
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(c.isLocationAuto.value());
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("LY.MISRATA"));
    EXPECT_EQ(f.modeFromState(), CitySelectionMode::automatic);
}

// Uses cities made on the spot, so neither a repository nor a controller is involved.
TEST(CityPickerTexts, ModesAndSubtitlesFollowTheSelectedCity) {
    const CityModel tripoli = makeCity(1, QStringLiteral("LY"), QStringLiteral("LY.TRIPOLI"), QStringLiteral("طرابلس"));
    const CityModel cairo = makeCity(20, QStringLiteral("EG"), QStringLiteral("EG.CAIRO"), QStringLiteral("القاهرة"));
    EXPECT_EQ(CityPickerFlow::modeFromState(false, std::nullopt), CitySelectionMode::libyaManual);
    EXPECT_EQ(CityPickerFlow::modeFromState(false, tripoli), CitySelectionMode::libyaManual);
    EXPECT_EQ(CityPickerFlow::modeFromState(false, cairo), CitySelectionMode::internationalManual);
    // Cairo gave internationalManual just above; only the automatic flag has changed, and it takes
    // precedence over the city.
    EXPECT_EQ(CityPickerFlow::modeFromState(true, cairo), CitySelectionMode::automatic);
    EXPECT_EQ(CityPickerFlow::modeFromState(true, std::nullopt), CitySelectionMode::automatic);

    EXPECT_EQ(city_picker_text::cityTitle(std::nullopt), QStringLiteral("جارٍ تحديد المدينة"));
    const QString method = city_picker_text::methodLabel(QStringLiteral("auto"), cairo);
    EXPECT_TRUE(method.startsWith(QStringLiteral("تلقائي · "))) << method.toStdString();

    using city_picker_text::subtitleForCity;
    // Without a city the mode and the method passed in have no effect on the text.
    EXPECT_EQ(subtitleForCity(CitySelectionMode::libyaManual, std::nullopt, method),
              QStringLiteral("بعد تأكيد المسار المناسب لك سيعتمد التطبيق هذه المدينة مباشرة في المواقيت والتنبيهات."));
    // A plain "M" is passed as the label, so these checks depend on the wording alone and not on
    // the names of the methods.
    EXPECT_EQ(subtitleForCity(CitySelectionMode::internationalManual, cairo, QStringLiteral("M")),
              QStringLiteral("المدينة: القاهرة • مصر. طريقة الحساب: M."));
    EXPECT_EQ(subtitleForCity(CitySelectionMode::libyaManual, tripoli, QStringLiteral("M")),
              QStringLiteral("تُحسب مواقيت ليبيا من موقع المدينة المختارة."));
    // "M" is passed here too but must not appear, since the automatic text leaves the method out
    // for a Libyan city; the Cairo case after it includes it.
    EXPECT_EQ(subtitleForCity(CitySelectionMode::automatic, tripoli, QStringLiteral("M")),
              QStringLiteral("الموقع يحدد أقرب مدينة تلقائياً. المدينة الحالية: طرابلس • ليبيا."));
    EXPECT_EQ(subtitleForCity(CitySelectionMode::automatic, cairo, QStringLiteral("M")),
              QStringLiteral("الموقع يحدد أقرب مدينة تلقائياً. المدينة الحالية: القاهرة • مصر. طريقة الحساب: M."));
}

}  // namespace
