/*
 * Pins the page's rules that need no widget, using hand-built categories and expected values
 * written out in tables. The recommendation cases go through the whole daily summary, so the
 * chosen category and the texts derived from it are checked together. The other tests cover the
 * average, the search, the lookup tables and the counted nouns. The last test puts settings into
 * the shared registry and clears it again, because the status line test expects Western digits
 * with no settings there.
 */
#include "features/adhkar_home/adhkar_home_rules.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"

#include <gtest/gtest.h>

using namespace adhkar_home;

namespace {

// Fills only the id, slug, section and Arabic name; the count test sets the item count itself.
// Slug and section are read as Latin-1, so Arabic text belongs in the name, which is read as
// UTF-8.
DhikrCategory cat(qint64 id, const char* slug, const char* section = "main", const char* name = "فئة") {
    DhikrCategory c;
    c.id = id;
    c.slug = QString::fromLatin1(slug);
    c.section = QString::fromLatin1(section);
    c.nameAr = QString::fromUtf8(name);
    return c;
}

// List order matters here: with 1 and 2 done at night, the expected answer is 3, the first
// unfinished entry in this order.
const QList<DhikrCategory> kMains{cat(1, "sabah"), cat(2, "masaa"), cat(3, "sleep"), cat(4, "wakeup"), cat(5, "food")};

TEST(AdhkarHomeRules, TheDailyCardRecommendsByHourProgressAndTheLastOpenedCategory) {
    // Hour 9 stands for the morning, 15 for the evening and 22 for the night. The resume flag
    // needs both conditions: category 1 at 0.5 gives false without a last opened category and true
    // with it, while a last opened category at 0 gives false.
    struct Case {
        const char* name;
        QHash<qint64, double> progress;
        std::optional<qint64> active;
        int hour;
        qint64 expected;
        bool resume;
    } cases[] = {
        {"morning hours, morning half done", {{1, 0.5}}, std::nullopt, 9, 1, false},
        {"morning hours, morning half done and last opened", {{1, 0.5}}, 1, 9, 1, true},
        {"morning done, evening untouched: rule 7", {{1, 1.0}}, std::nullopt, 9, 2, false},
        {"night, morning behind evening", {{1, 0.3}, {2, 0.6}}, std::nullopt, 22, 1, false},
        {"night, both done: the first unfinished main", {{1, 1.0}, {2, 1.0}}, std::nullopt, 22, 3, false},
        {"evening hours", {}, std::nullopt, 15, 2, false},
        {"last opened at 0 is recommended without the resume texts", {}, 4, 9, 4, false},
        {"last opened but done: the hour decides", {{4, 0.999}}, 4, 9, 1, false},
        {"0.999 counts as done for the hour rule", {{1, 0.999}, {2, 0.2}}, std::nullopt, 9, 2, false},
    };
    for (const Case& c : cases) {
        const auto s = dailyDhikrSummary(kMains, c.progress, c.active, c.hour);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->category.id, c.expected) << c.name;
        EXPECT_EQ(s->resume, c.resume) << c.name;
        EXPECT_EQ(s->leadLine, c.resume ? QStringLiteral("تابع من حيث توقفت") : QStringLiteral("الورد المقترح الآن"))
            << c.name;
        EXPECT_EQ(s->pill, c.resume ? QStringLiteral("تابع") : QStringLiteral("ابدأ")) << c.name;
    }
    // Everything done: the first main category.
    QHash<qint64, double> all;
    // With every main category done there is nothing unfinished to offer, so the answer falls back
    // to id 1 even at hour 22.
    for (const DhikrCategory& c : kMains) all.insert(c.id, 1.0);
    EXPECT_EQ(recommendedCategory(kMains, all, std::nullopt, 22)->id, 1);
    // No morning category counts as a finished morning.
    const QList<DhikrCategory> noMorning{cat(2, "masaa"), cat(3, "sleep")};
    EXPECT_EQ(recommendedCategory(noMorning, {{2, 1.0}}, std::nullopt, 9)->id, 3);
    // A list holding only a "hisn" category has no main one, so the result is an empty optional.
    EXPECT_FALSE(recommendedCategory({cat(9, "x", "hisn")}, {}, std::nullopt, 9));
}

TEST(AdhkarHomeRules, TheStatusLineCountsCompletedMainsAndTheBadgeIsTheAverage) {
    // Without a settings store the digits are Western.
    auto s = dailyDhikrSummary(kMains, {{1, 1.0}, {3, 1.0}, {4, 0.5}}, std::nullopt, 9);
    // The three values add up to 2.5, which over five main categories is 0.5, shown as 50%. The
    // half-done category raises the average but not the completed count, which stays at 2.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->statusLine, QStringLiteral("2 من 5 أوراد مكتملة"));
    EXPECT_DOUBLE_EQ(s->average, 0.5);
    EXPECT_EQ(s->percent, QStringLiteral("50%"));
    // With no completed category the line changes to an invitation instead of counting zero of
    // five.
    s = dailyDhikrSummary(kMains, {}, std::nullopt, 9);
    EXPECT_EQ(s->statusLine, QStringLiteral("ابدأ أول ورد من 5 أوراد"));
    EXPECT_EQ(s->percent, QStringLiteral("0%"));
}

TEST(AdhkarHomeRules, SearchIsAPlainSubstringOfTheNameOrSlugOfTheTrimmedQuery) {
    // Categories 2 and 3 both have a "dua_" slug but differ in section. The query "dua_" therefore
    // finds both, while isFurther accepts only category 3.
    const QList<DhikrCategory> all{
        cat(1, "sabah", "main", "أذكار الصباح"), cat(2, "dua_comprehensive", "dua", "جوامع الدعاء"),
        cat(3, "dua_distress", "hisn", "دعاء الكرب"), cat(4, "travel", "hisn", "أذكار السفر")};
    struct Case {
        const char* query;
        QList<qint64> ids;
        bool comprehensive;
    } cases[] = {
        {"", {1, 2, 3, 4}, true}, {"   ", {1, 2, 3, 4}, true}, {"dua_", {2, 3}, true}, {"DUA_", {}, false},
        {"الصباح", {1}, false},   {" السفر ", {4}, false},     {"الصَّباح", {}, false},  // diacritics are not folded
        {"الكرب", {3}, false},
    };
    for (const Case& c : cases) {
        const QString q = QString::fromUtf8(c.query);
        QList<qint64> ids;
        for (const DhikrCategory& d : filteredCategories(all, q)) ids << d.id;
        EXPECT_EQ(ids, c.ids) << c.query;
        EXPECT_EQ(visibleComprehensiveCategory(all, q).has_value(), c.comprehensive) << c.query;
    }
    EXPECT_TRUE(isFurther(all[2]));
    EXPECT_FALSE(isFurther(all[1]));
    EXPECT_FALSE(isFurther(all[0]));
}

TEST(AdhkarHomeRules, IconsAccentsNounsAndProgressFollowTheirTables) {
    EXPECT_EQ(categoryGlyph(QStringLiteral("sun_set")), faRegular(0xF186));
    EXPECT_EQ(categoryGlyph(QStringLiteral("sparkles")), faSolid(0xE2CA));
    // An unknown key and an empty one share the same fallback glyph.
    EXPECT_EQ(categoryGlyph(QStringLiteral("unknown")), faSolid(0xF518));
    EXPECT_EQ(categoryGlyph(QString()), faSolid(0xF518));
    EXPECT_EQ(cardAccent(0), cardAccent(8));  // the ninth card takes the first accent again
    // The accents repeat after eight, so index 14 is 14 - 8 = 6, the seventh accent. The further
    // categories page is tested against the same colour.
    EXPECT_EQ(cardAccent(14).rgba(), 0xFFFF9865u);
    EXPECT_NE(cardAccent(0), cardAccent(1));
    EXPECT_DOUBLE_EQ(progressOf({{1, 1.7}}, 1), 1.0);
    EXPECT_DOUBLE_EQ(progressOf({{1, -0.2}}, 1), 0.0);
    EXPECT_DOUBLE_EQ(progressOf({}, 1), 0.0);
}

// A category's count agrees with its number (duas for a "dua_" slug, else
// adhkar) in both languages, in the user's digits; nothing below one.
TEST(AdhkarHomeRules, CountLabelsAgreeWithTheNumberInTheUsersDigits) {
    // The registry is shared by the whole process, so it is emptied before these settings go in.
    Registry::instance().clear();
    auto settings = std::make_shared<AppearanceSettings>();
    Registry::instance().put<AppearanceSettings>(settings);
    struct Case {
        const char* slug;
        int count;
        const char* arabic;
        const char* english;
    };
    // The counts sit at the borders of the Arabic forms: one, two, 3 to 10, 11 to 99, then 100 and
    // 101. "x_dua" shows that only a leading "dua_" selects the other noun.
    const Case cases[] = {
        {"sabah", 0, "", ""},
        {"sabah", 1, "ذكر واحد", "1 dhikr"},
        {"sabah", 2, "ذكران", "2 adhkar"},
        {"sabah", 3, "3 أذكار", "3 adhkar"},
        {"sabah", 10, "10 أذكار", "10 adhkar"},
        {"sabah", 31, "31 ذكرًا", "31 adhkar"},
        {"sabah", 99, "99 ذكرًا", "99 adhkar"},
        {"sabah", 100, "100 ذكر", "100 adhkar"},
        {"x_dua", 101, "101 ذكر", "101 adhkar"},
        {"dua_x", 1, "دعاء واحد", "1 dua"},
        {"dua_x", 3, "3 أدعية", "3 duas"},
        {"dua_x", 11, "11 دعاءً", "11 duas"},
        {"dua_x", 100, "100 دعاء", "100 duas"},
    };
    for (const bool eastern : {false, true}) {
        settings->useEasternNumerals.set(eastern);
        for (const auto& [language, arabic] : {std::pair{QLocale::Arabic, true}, std::pair{QLocale::English, false}}) {
            AppLanguage::adopt(QLocale(language));
            for (const Case& c : cases) {
                DhikrCategory category = cat(1, c.slug);
                category.itemCount = c.count;
                // The table holds Western digits; the expected text takes the same digit
                // conversion as the user's setting, so one table serves both numeral styles.
                const QString expected = formatNumerals(QString::fromUtf8(arabic ? c.arabic : c.english));
                EXPECT_EQ(countLabel(category), expected) << c.slug << " " << c.count << " ar " << arabic;
            }
        }
    }
    // Language and registry outlive the test, so both are put back for whatever runs next.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    Registry::instance().clear();
}

}  // namespace
