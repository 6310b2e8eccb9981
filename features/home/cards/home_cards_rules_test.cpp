/*
 * Checks the rules behind the home cards: which deeds are active or next at a given minute, how
 * hijama days are found and worded, when the travel prompt is due, and how shared texts and image
 * cards are put together. Most tests run a table of inputs and expected results through one loop
 * and name the failing row. Prayer times and dates are passed in by hand, so the clock of the
 * machine plays no part. The travel-home test is the one that swaps in a Preferences instance, and
 * it undoes that at its end.
 */
#include "core/l10n/app_language.h"
#include "features/home/cards/deeds/day_night_deeds.h"
#include "features/home/cards/deeds/day_night_deeds_card.h"
#include "features/home/cards/hijama/hijama_card.h"
#include "features/home/cards/hijama/hijama_days.h"
#include "features/home/cards/tile/section_list_tile_ink.h"
#include "features/home/cards/travel/travel_adhkar_home.h"
#include "features/home/cards/travel/travel_adhkar_prompt.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fajr 05:00, shurouq 06:30, dhuhr 12:00, asr 15:30, maghrib 18:00, isha 19:30.
PrayerTimeModel dayTimes() {
    // The Friday rows use this model too, although it carries 15 December: the moment passed next
    // to it decides the weekday. Offsets stay at their defaults, so the windows follow exactly
    // from these six times.
    PrayerTimeModel t;
    t.month = 12;
    t.day = 15;
    t.fajr = QStringLiteral("05:00");
    t.shurouq = QStringLiteral("06:30");
    t.dhuhr = QStringLiteral("12:00");
    t.asr = QStringLiteral("15:30");
    t.maghrib = QStringLiteral("18:00");
    t.isha = QStringLiteral("19:30");
    return t;
}

// The weekday is what counts in these dates. Tuesday is an ordinary day, while Friday swaps the
// two dhuhr rows for the Jumuah ones and adds kahf and the Friday hour.
const QDate kTuesday(2026, 12, 15);
const QDate kFriday(2026, 12, 18);

QDateTime at(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }

QStringList ids(const QList<DayNightDeed>& deeds) {
    QStringList out;
    for (const auto& d : deeds) out << d.id;
    return out;
}

TEST(DayNightDeeds, TableOnWeekdayFridayAndHijamaDays) {
    struct Case {
        QDate date;
        int hijriDay;
        int count;
        bool kahf, hijama, dhuhrRows, afterJumuah, fridayHour;
    };
    // The counts follow from the flags. An ordinary day has 15 rows and a hijama day one more, 16.
    // Friday loses the two dhuhr rows and gains kahf, after_jumuah and friday_hour: 15 - 2 + 3 =
    // 16, or 17 when it is a hijama day as well. The 18th lies between two hijama days and stays
    // at 15.
    const Case cases[] = {
        {kTuesday, 5, 15, false, false, true, false, false},  {kTuesday, 19, 16, false, true, true, false, false},
        {kFriday, 3, 16, true, false, false, true, true},     {kFriday, 21, 17, true, true, false, true, true},
        {kTuesday, 18, 15, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        // At 10:00 fajr_sunnah is over and witr has not begun, yet both are expected in the list:
        // it is the table of the whole day, not what is active now.
        const auto list = dayNightDeeds(dayTimes(), at(c.date, 10, 0), c.hijriDay);
        const QStringList got = ids(list);
        SCOPED_TRACE(got.join(',').toStdString());
        EXPECT_EQ(list.size(), c.count);
        EXPECT_EQ(got.contains("kahf"), c.kahf);
        EXPECT_EQ(got.contains("hijama"), c.hijama);
        EXPECT_EQ(got.contains("four_before_dhuhr"), c.dhuhrRows);
        EXPECT_EQ(got.contains("two_after_dhuhr"), c.dhuhrRows);
        EXPECT_EQ(got.contains("after_jumuah"), c.afterJumuah);
        EXPECT_EQ(got.contains("friday_hour"), c.fridayHour);
        EXPECT_EQ(got.first(), "fajr_sunnah");
        EXPECT_EQ(got.last(), "witr");
    }
}

TEST(DayNightDeeds, ActiveAndNextAtBoundaries) {
    struct Case {
        const char* name;
        QDate date;
        int h, m, hijriDay;
        QStringList active;
        const char* next;
    };
    // Windows are open at both ends: at the exact start minute a deed is not yet active, and at
    // the exact end minute it is active no more. Duha starts at shurouq + 20, so 06:50 gives
    // nothing and 06:51 gives duha. The next deed is named just when nothing is active, and its
    // start must lie after now: at 06:50 duha is passed over and forbidden_zenith, from 11:45,
    // comes next. The rows at 01:00 and 04:01 show that the night windows reach past midnight to
    // the coming fajr.
    const Case cases[] = {
        {"exactly fajr: wake-up only", kTuesday, 5, 0, 1, {"wakeup_adhkar"}, ""},
        {"fajr + 1", kTuesday, 5, 1, 1, {"fajr_sunnah", "wakeup_adhkar", "morning_adhkar"}, ""},
        {"exactly shurouq: nothing, duha next", kTuesday, 6, 30, 1, {}, "duha"},
        {"exactly shurouq + 20: duha not yet", kTuesday, 6, 50, 1, {}, "forbidden_zenith"},
        {"shurouq + 21 duha", kTuesday, 6, 51, 1, {"duha"}, ""},
        {"dhuhr - 15 exactly", kTuesday, 11, 45, 1, {}, "four_before_dhuhr"},
        {"dhuhr - 14 zenith", kTuesday, 11, 46, 1, {"forbidden_zenith"}, ""},
        {"dhuhr + 20 exactly", kTuesday, 12, 20, 1, {}, "four_before_asr"},
        {"dhuhr + 21", kTuesday, 12, 21, 1, {"two_after_dhuhr"}, ""},
        {"asr + 21", kTuesday, 15, 51, 1, {"evening_adhkar", "forbidden_after_asr"}, ""},
        {"maghrib + 40 exactly: isha next, earlier row wins", kTuesday, 18, 40, 1, {}, "two_after_isha"},
        {"isha + 1", kTuesday, 19, 31, 1, {"two_after_isha", "sleep_adhkar", "qiyam", "witr"}, ""},
        {"01:00 before fajr: night", kTuesday, 1, 0, 1, {"sleep_adhkar", "qiyam", "witr"}, ""},
        {"04:01 night and wake-up", kTuesday, 4, 1, 1, {"wakeup_adhkar", "sleep_adhkar", "qiyam", "witr"}, ""},
        {"friday 10:00 kahf", kFriday, 10, 0, 1, {"duha", "kahf"}, ""},
        {"friday 12:30 after jumuah", kFriday, 12, 30, 1, {"kahf", "after_jumuah"}, ""},
        {"friday hour", kFriday, 17, 45, 1, {"kahf", "evening_adhkar", "forbidden_after_asr", "friday_hour"}, ""},
        {"hijama day 19 at 10:00", kTuesday, 10, 0, 19, {"duha", "hijama"}, ""},
        {"hijama day 20 at 10:00", kTuesday, 10, 0, 20, {"duha"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeedsNow now = deedsAt(dayTimes(), at(c.date, c.h, c.m), c.hijriDay);
        EXPECT_EQ(ids(now.active), c.active);
        // No next deed becomes a null QString, which compares equal to the empty string that the
        // table uses for "none".
        EXPECT_EQ(now.next ? now.next->id : QString(), QString::fromUtf8(c.next));
    }
}

TEST(DayNightDeeds, OffsetsMoveTheWindowsAndNotesHaveNoIntroOrSource) {
    PrayerTimeModel t = dayTimes();
    // The zenith window opens 15 minutes before dhuhr, so with the offset it opens at 12:05 - 15 =
    // 11:50. That minute itself is still outside and 11:51 is the first one inside. Without the
    // offset both moments would already be in it.
    t.offsetDhuhr = 5;  // dhuhr 12:05
    EXPECT_TRUE(deedsAt(t, at(kTuesday, 11, 50), 1).active.isEmpty());
    EXPECT_EQ(ids(deedsAt(t, at(kTuesday, 11, 51), 1).active), QStringList{"forbidden_zenith"});
    for (const auto& d : dayNightDeeds(t, at(kTuesday, 9, 0), 1)) {
        // The rule holds for notes alone: they are plain statements, with no intro, no source and
        // no adhkar page to open.
        if (d.kind != DeedKind::note) continue;
        EXPECT_TRUE(d.intro.isEmpty());
        EXPECT_TRUE(d.source.isEmpty());
        EXPECT_TRUE(adhkarCategoryForDeed(d.id).isEmpty());
    }
    EXPECT_EQ(adhkarCategoryForDeed("wakeup_adhkar"), "cat_wakeup");
    EXPECT_EQ(adhkarCategoryForDeed("morning_adhkar"), "cat_sabah");
    EXPECT_EQ(adhkarCategoryForDeed("evening_adhkar"), "cat_masaa");
    EXPECT_EQ(adhkarCategoryForDeed("sleep_adhkar"), "cat_sleep");
    // An empty category is the answer for a deed with no adhkar page, so callers test for
    // emptiness before they open a route.
    EXPECT_TRUE(adhkarCategoryForDeed("qiyam").isEmpty());
}

TEST(DayNightDeeds, CardTextsAndRowPositions) {
    const auto afterFajr = deedsCardContent(deedsAt(dayTimes(), at(kTuesday, 5, 10), 1));
    // The subtitle joins the names of the active deeds with the Arabic comma, in row order.
    EXPECT_EQ(afterFajr.subtitle, QStringLiteral("ركعتا الفجر، أذكار الاستيقاظ، أذكار الصباح"));
    ASSERT_EQ(afterFajr.rows.size(), 3);
    // An active row tells when it ends: the fajr sunnah lasts until shurouq.
    EXPECT_EQ(afterFajr.rows[0].trailing, QStringLiteral("حتى 06:30"));
    EXPECT_EQ(tilePositionFor(0, 3), TilePosition::first);
    EXPECT_EQ(tilePositionFor(1, 3), TilePosition::middle);
    EXPECT_EQ(tilePositionFor(2, 3), TilePosition::last);
    // A lone row is first and last at once, so it has a position of its own.
    EXPECT_EQ(tilePositionFor(0, 1), TilePosition::only);

    // 19:00 lies between maghrib + 40 and isha, where nothing is active. The card then shows the
    // next deed alone, and its trailing text gives the start instead of the end.
    const auto beforeIsha = deedsCardContent(deedsAt(dayTimes(), at(kTuesday, 19, 0), 1));
    EXPECT_EQ(beforeIsha.subtitle, QStringLiteral("التالي: ركعتان بعد العشاء 19:30"));
    ASSERT_EQ(beforeIsha.rows.size(), 1);
    EXPECT_EQ(beforeIsha.rows[0].trailing, QStringLiteral("يبدأ 19:30"));

    // First is not the mirror of last: a first row keeps four square corners, a last row rounds
    // the final two values, and a lone row rounds all four.
    EXPECT_EQ(SectionListTileInk::radiiFor(TilePosition::only, 20), (QList<qreal>{20, 20, 20, 20}));
    EXPECT_EQ(SectionListTileInk::radiiFor(TilePosition::first, 20), (QList<qreal>{0, 0, 0, 0}));
    EXPECT_EQ(SectionListTileInk::radiiFor(TilePosition::middle, 20), (QList<qreal>{0, 0, 0, 0}));
    EXPECT_EQ(SectionListTileInk::radiiFor(TilePosition::last, 20), (QList<qreal>{0, 0, 20, 20}));
}

TEST(HijamaDays, HowFarTexts) {
    const struct {
        int days;
        // The pairs to watch are 2 and 3, where the dual form without a digit gives way to a
        // number, and 10 and 11, where Arabic changes from the plural of "day" to the singular.
        const char* text;
    } cases[] = {{0, "اليوم"},      {1, "غدًا"},          {2, "بعد يومين"},    {3, "بعد 3 أيام"},
                 {5, "بعد 5 أيام"}, {10, "بعد 10 أيام"}, {11, "بعد 11 يومًا"}, {12, "بعد 12 يومًا"}};
    for (const auto& c : cases) EXPECT_EQ(hijamaInDays(c.days), QString::fromUtf8(c.text)) << c.days;
}

// The first day on or after `from` whose uncorrected Hijri day is `hDay`.
QDate firstWithHijriDay(QDate from, int hDay) {
    // Sixty days are enough: a Hijri month has 29 or 30 days, so each day number from 1 to 29
    // turns up at least once in that span.
    for (int i = 0; i < 60; ++i)
        if (hijriOf(from.addDays(i), 0).day == hDay) return from.addDays(i);
    // An invalid date tells that no day matched.
    return {};
}

TEST(HijamaDays, UpcomingDaysWithCorrections) {
    const QDate start(2026, 12, 1);
    const auto plain = upcomingHijamaDays(start, 0);
    ASSERT_EQ(plain.size(), 3);
    for (const auto& d : plain) {
        EXPECT_TRUE(d.hDay == 17 || d.hDay == 19 || d.hDay == 21);
        // Converts the found date back with the same correction, so the day number in the match
        // can't drift from its date.
        EXPECT_EQ(hijriOf(d.date, 0).day, d.hDay);
    }
    // A correction of +1 counts each day as the next Hijri day, so every
    // listed date moves one day earlier.
    const QDate later = plain.first().date.addDays(-3);
    // Three days before a match is not a hijama day itself: 17, 19 and 21 lead back to 14, 16 and
    // 18. That matters, because a start on the 17th would be read as the 18th under +1 and drop
    // out of the second list, and the two lists would no longer pair up. From the 14th, the 17th
    // is three days off without correction and two days off with +1.
    const auto zero = upcomingHijamaDays(later, 0);
    const auto plusOne = upcomingHijamaDays(later, 1);
    ASSERT_EQ(zero.size(), 3);
    ASSERT_EQ(plusOne.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plusOne[i].date, zero[i].date.addDays(-1));
        // The correction moves the date; the Hijri number shown for it stays the same.
        EXPECT_EQ(plusOne[i].hDay, zero[i].hDay);
    }
    // From the 20th: the 21st of this month, then the 17th and 19th of the next.
    const QDate twentieth = firstWithHijriDay(start, 20);
    const auto across = upcomingHijamaDays(twentieth, 0);
    ASSERT_EQ(across.size(), 3);
    EXPECT_EQ(across[0].hDay, 21);
    EXPECT_EQ(across[1].hDay, 17);
    EXPECT_EQ(across[2].hDay, 19);
    // The month has to turn together with the day number, since the label prints both.
    EXPECT_NE(across[0].hMonth, across[1].hMonth);
}

TEST(HijamaDays, SubtitleSaysTodayAndCounts) {
    const QDate seventeenth = firstWithHijriDay(QDate(2026, 12, 1), 17);
    const auto today = upcomingHijamaDays(seventeenth, 0);
    // The comma belongs to the check: the day's label comes first and the distance follows it.
    EXPECT_TRUE(hijamaSubtitle(seventeenth, today).endsWith(QStringLiteral("، اليوم")));
    // The spaces on both sides make sure that 17 stands as a word of its own between weekday and
    // month.
    EXPECT_TRUE(hijamaDayLabel(today.first()).contains(QStringLiteral(" 17 ")));

    // Twelve days before the 17th is the 5th of the same month, so no other hijama day lies
    // between.
    const QDate fifth = seventeenth.addDays(-12);
    const auto ahead = upcomingHijamaDays(fifth, 0);
    ASSERT_EQ(ahead.first().date, seventeenth);
    EXPECT_TRUE(hijamaSubtitle(fifth, ahead).endsWith(QStringLiteral("بعد 12 يومًا")));
    // The list found from the 5th is used again with a later today. The subtitle counts from the
    // date it is given, so from the 12th the same 17th is 5 days away.
    EXPECT_TRUE(hijamaSubtitle(seventeenth.addDays(-5), ahead).endsWith(QStringLiteral("بعد 5 أيام")));
}

TEST(HijamaCardView, RowPositionsAndTodayRow) {
    const QDate seventeenth = firstWithHijriDay(QDate(2026, 12, 1), 17);
    // The empty function stands for "no way to store the choice", the case behind the switch row
    // that can't be tapped.
    HijamaCardView view(seventeenth, upcomingHijamaDays(seventeenth, 0), false, {});
    const auto tiles = view.tiles();
    // Three days, the hadith and the reminder switch make five rows. Their positions run through
    // all of them as one group, so the hadith is a middle row and the switch is the last.
    ASSERT_EQ(tiles.size(), 5);
    const TilePosition expected[] = {TilePosition::first, TilePosition::middle, TilePosition::middle,
                                     TilePosition::middle, TilePosition::last};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tiles[i]->position(), expected[i]) << i;
    EXPECT_FALSE(view.section()->isExpanded());
    // Without a way to store the choice the switch cannot change.
    EXPECT_FALSE(tiles.last()->isTappable());
    HijamaCardView empty(seventeenth, {}, false, {});
    // With no days the view is still built but has no section, so callers check section() for null
    // before they use it.
    EXPECT_EQ(empty.section(), nullptr);
}

CityModel cityAt(qint64 id, const char* name, double lat, double lng) {
    CityModel c;
    c.id = id;
    c.nameAr = QString::fromUtf8(name);
    c.lat = lat;
    c.lng = lng;
    return c;
}

// A city due north of (0, 0) at `km` along the meridian.
CityModel cityNorthBy(double km) { return cityAt(2, "بعيدة", km / 6371.0 * 180.0 / M_PI, 0); }

TEST(TravelPrompt, HomeCityJson) {
    // Types are strict but number notation is not. A quoted number, a fractional id or a missing
    // field refuses the whole value, while a coordinate written as 33 is as good as 33.0.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"id":7,"name":"طرابلس","lat":32.9,"lng":13.2})", true},
        {R"({"id":7,"name":"طرابلس","lat":33,"lng":13})", true},
        {R"({"id":"7","name":"x","lat":1,"lng":2})", false},
        {R"({"id":7.5,"name":"x","lat":1,"lng":2})", false},
        {R"({"id":7,"name":3,"lat":1,"lng":2})", false},
        {R"({"id":7,"name":"x","lat":"1","lng":2})", false},
        {R"({"id":7,"name":"x","lat":1})", false},
        {R"([1,2])", false},
        {"not json", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TravelHomeCity::fromJson(QString::fromUtf8(c.text)).has_value(), c.ok) << c.text;
    // Nothing stored is handled like text that can't be read: no home.
    EXPECT_FALSE(TravelHomeCity::fromJson(std::nullopt));
    const auto integerLat = TravelHomeCity::fromJson(QStringLiteral(R"({"id":7,"name":"x","lat":33,"lng":13})"));
    ASSERT_TRUE(integerLat);
    EXPECT_DOUBLE_EQ(integerLat->lat, 33.0);

    // The quotes in the name check that it is escaped on writing and comes back unchanged. The
    // prefix check fixes the key order, id before name; QJsonObject sorts its keys and would put
    // lat and lng before name.
    const TravelHomeCity home{7, QStringLiteral("طرابلس \"القديمة\""), 32.8872, 13.1913};
    EXPECT_TRUE(home.toJson().startsWith(QStringLiteral("{\"id\":7,\"name\":")));
    EXPECT_EQ(TravelHomeCity::fromJson(home.toJson()), home);

    CityModel noCoords;
    noCoords.nameAr = QStringLiteral("x");
    // A city without coordinates can't be a home, as there would be nothing to measure from.
    EXPECT_FALSE(TravelHomeCity::of(noCoords));
    EXPECT_FALSE(TravelHomeCity::of(std::nullopt));
}

TEST(TravelPrompt, DueByHourDistanceAndSwitch) {
    const auto home = TravelHomeCity::of(cityAt(1, "المنزل", 0, 0));
    // The prompt is due from 06:00 up to but not including 22:00, and from 80 km on. The row for
    // 80 km uses 80.0001 because the distance is turned into degrees and back, and rounding could
    // otherwise land just below the limit.
    const struct {
        const char* name;
        double km;
        bool enabled;
        int h, m;
        bool due;
    } cases[] = {
        {"05:59", 500, true, 5, 59, false},         {"06:00", 500, true, 6, 0, true},
        {"21:59", 500, true, 21, 59, true},         {"22:00", 500, true, 22, 0, false},
        {"79.9 km", 79.9, true, 12, 0, false},      {"80.0 km", 80.0001, true, 12, 0, true},
        {"switched off", 500, false, 12, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(travelPromptDue(cityNorthBy(c.km), c.enabled, home, at(kTuesday, c.h, c.m)), c.due) << c.name;
    }
    EXPECT_FALSE(travelPromptDue(cityNorthBy(500), true, std::nullopt, at(kTuesday, 12, 0)));
    CityModel noCoords;
    // A current city without coordinates has no distance, so the prompt stays out even at noon.
    EXPECT_FALSE(travelPromptDue(noCoords, true, home, at(kTuesday, 12, 0)));
    // Going due north, the great-circle distance equals the arc that cityNorthBy turns into
    // degrees, so the two agree to within a millimetre.
    EXPECT_NEAR(*travelDistanceKm(home, cityNorthBy(250)), 250, 1e-6);
}

TEST(TravelPrompt, DistanceLabels) {
    // Below 100 km the label is rounded to a whole kilometre, from there on to the nearest ten,
    // with halves going up: 80.5 gives 81, 104 gives 100, 105 gives 110 and 1234.5 gives 1230.
    const struct {
        double km;
        const char* label;
    } cases[] = {{80.4, "80"}, {80.5, "81"},     {99.6, "100"}, {104, "100"},
                 {105, "110"}, {1234.5, "1230"}, {1235, "1240"}};
    for (const auto& c : cases) EXPECT_EQ(travelDistanceLabel(c.km), QString::fromUtf8(c.label)) << c.km;
    EXPECT_EQ(TravelAdhkarPromptView::distanceLine(QStringLiteral("طرابلس"), 80.0),
              QStringLiteral("أنت على بعد 80 كم من طرابلس"));
}

TEST(TravelPrompt, HomeIsLearnedOnceAndStored) {
    TempDir dir;
    Preferences prefs(dir.file(QStringLiteral("prefs.json")));
    // The instance is a plain pointer to a local object, so it has to be cleared before the test
    // returns.
    Preferences::setInstance(&prefs);
    TravelAdhkarHome::resetForTest();

    TravelAdhkarHome::learnFrom(cityAt(1, "طرابلس", 32.9, 13.2));
    TravelAdhkarHome::learnFrom(cityAt(2, "مصراتة", 32.4, 15.1));  // a home is kept
    ASSERT_TRUE(TravelAdhkarHome::home().value());
    EXPECT_EQ(TravelAdhkarHome::home().value()->id, 1);
    // Unlike learnFrom, setHome replaces a home that is already known.
    TravelAdhkarHome::setHome(cityAt(2, "مصراتة", 32.4, 15.1));

    // A new process reads what was stored.
    TravelAdhkarHome::resetForTest();
    // A second Preferences on the same file sees just what has reached the disk, so the name read
    // below proves that setHome had it written.
    Preferences reread(dir.file(QStringLiteral("prefs.json")));
    Preferences::setInstance(&reread);
    TravelAdhkarHome::load();
    ASSERT_TRUE(TravelAdhkarHome::home().value());
    EXPECT_EQ(TravelAdhkarHome::home().value()->name, QStringLiteral("مصراتة"));

    // A malformed stored value counts as no home.
    reread.setString(TravelAdhkarHome::kPreferenceKey, QStringLiteral("{\"id\":1}"));
    // The home is held in memory as well. Without this reset the city loaded before could hide
    // that the stored text is refused.
    TravelAdhkarHome::resetForTest();
    TravelAdhkarHome::load();
    EXPECT_FALSE(TravelAdhkarHome::home().value());

    // Clears the pointer while both local Preferences still exist, then drops the home so that
    // later tests start without one.
    Preferences::setInstance(nullptr);
    TravelAdhkarHome::resetForTest();
}

}  // namespace

#include "features/home/daily_content/daily_share_texts.h"
#include "features/home/test_support/hadith_parts.h"

namespace {

TEST(DailyShareTexts, DuaVerseAndHadith) {
    // A blank source leaves out its whole line, so the text doesn't end in an empty one; a real
    // source is trimmed.
    EXPECT_EQ(buildDuaShareText(QStringLiteral("نص"), QStringLiteral("   ")), QStringLiteral("دُعاء اليوم\nنص"));
    EXPECT_EQ(buildDuaShareText(QStringLiteral("نص"), QStringLiteral(" مصدر ")),
              QStringLiteral("دُعاء اليوم\nنص\nمصدر"));
    EXPECT_EQ(buildVerseShareText(QStringLiteral("البقرة"), QStringLiteral("آية")),
              QStringLiteral("﴿آية﴾\nسورة البقرة"));

    const std::optional<QString> none;
    // A narrator is set off from the text by an empty line. Without one, the source line follows
    // the text directly. Reference and grade share that line with a bar between them, and the
    // grade stands there alone when there is no reference. Blank parts count as absent.
    const struct {
        const char* name;
        std::optional<QString> grade, narrator, reference, title;
        const char* expected;
    } cases[] = {
        {"title, narrator, reference, no grade", none, QStringLiteral("ر"), QStringLiteral("م"), QStringLiteral("ع"),
         "ع\nنص\n\nالراوي: ر\nم"},
        {"only text", none, none, none, none, "نص"},
        {"blank title, empty narrator", QStringLiteral("صحيح"), QStringLiteral(""), QStringLiteral("م"),
         QStringLiteral("  "), "نص\nم | صحيح"},
        {"grade only", QStringLiteral("حسن"), none, none, none, "نص\nحسن"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildHadithShareText(c.grade, c.narrator, c.reference, QStringLiteral("نص"), c.title),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// The image cards of the three texts: a blank source falls back to the
// kind word, a verse names its surah and ayah, a hadith joins what it has.
TEST(DailyShareTexts, ImageCardsOfDuaVerseAndHadith) {
    EXPECT_EQ(duaShareCard(QStringLiteral("نص"), QStringLiteral("   ")),
              (DhikrCard{QStringLiteral("دعاء"), QStringLiteral("نص"), QStringLiteral("دعاء"), {}}));
    EXPECT_EQ(duaShareCard(QStringLiteral("نص"), QStringLiteral(" مسلم ")),
              (DhikrCard{QStringLiteral("دعاء"), QStringLiteral("نص"), QStringLiteral("مسلم"), {}}));
    const VerseData verse{QStringLiteral("الشرح"), 5, QStringLiteral("آية"), QStringLiteral("quran-094-005")};
    EXPECT_EQ(verseShareCard(verse),
              (DhikrCard{QStringLiteral("آية"), QStringLiteral("آية"), QStringLiteral("سُورَةُ الشرح ﴿5﴾"), {}}));

    const std::optional<QString> none;
    // The optionals stand in another order here than in the table of the share text above: title
    // first and grade last. A missing or empty title falls back to the kind word, and the footer
    // joins the parts present with bullets, so with none of them it is empty.
    const struct {
        const char* name;
        std::optional<QString> title, narrator, reference, grade;
        const char *cardTitle, *footer;
    } cases[] = {
        {"every part", QStringLiteral("ع"), QStringLiteral("ر"), QStringLiteral("م"), QStringLiteral("صحيح"), "ع",
         "ر • م • صحيح"},
        {"only text", none, none, none, none, "حديث", ""},
        {"empty title and narrator", QStringLiteral(""), QStringLiteral(""), QStringLiteral("م"), QStringLiteral("حسن"),
         "حديث", "م • حسن"},
    };
    for (const auto& c : cases) {
        const HadithModel hadith = hadithWith(QStringLiteral("نص"), c.title, c.narrator, c.reference, c.grade);
        EXPECT_EQ(hadithShareCard(hadith),
                  (DhikrCard{QString::fromUtf8(c.cardTitle), QStringLiteral("نص"), QString::fromUtf8(c.footer), {}}))
            << c.name;
    }
}

}  // namespace
