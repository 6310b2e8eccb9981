/*
 * Checks the finished alert texts word for word in Arabic and English, along with the place, clock
 * and minute helpers they are built from. The tests switch the language through AppLanguage and
 * the clock format and digits through an AppearanceSettings object in the Registry. Both are
 * process-wide, so the fixture puts them back after each test. Tests that register no settings
 * rely on the defaults of 24 hour times and Western digits, which their expected strings spell
 * out.
 */
#include "core/notifications/notification_copy.h"

#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The isolate marks that place() sets around a label without Arabic characters. They are invisible
// when printed, so naming them keeps the expected strings readable.
const QString kFsi = QString(QChar(0x2068));
const QString kPdi = QString(QChar(0x2069));

// 2026-01-02 is a Friday, 2026-01-03 a Saturday.
const QDate kFriday(2026, 1, 2);
const QDate kSaturday(2026, 1, 3);

class NotificationCopyTest : public ::testing::Test {
protected:
    // Returns to Arabic and an empty registry, the state in which a test that sets neither begins
    // after another has run.
    void TearDown() override {
        AppLanguage::notifier().set(u"ar"_s);
        Registry::instance().clear();
    }

    // Must run before the text under test is built, since a string already built does not change
    // with the language.
    void language(const QString& code) { AppLanguage::notifier().set(code); }

    // Clears the registry first, so one test can call it repeatedly with different settings. The
    // returned reference does not keep the object alive and must not be used after the next clear.
    AppearanceSettings& store(bool use24, bool eastern) {
        Registry::instance().clear();
        auto settings = std::make_shared<AppearanceSettings>();
        settings->use24HourFormat.set(use24);
        settings->useEasternNumerals.set(eastern);
        Registry::instance().put(settings);
        return *settings;
    }
};

TEST_F(NotificationCopyTest, PlaceTidiesAndIsolatesNonArabicLabels) {
    struct Case {
        std::optional<QString> label;
        QString lang;
        QString whereIn;
    };
    // The Latin label is isolated in both languages, the Arabic one is not. Blank, digits-only and
    // missing labels all give an empty string, so no "in" is left standing alone.
    const QList<Case> cases = {
        {u"  New   York "_s, u"en"_s, u" in "_s + kFsi + u"New York"_s + kPdi},
        {u"  New   York "_s, u"ar"_s, u" في "_s + kFsi + u"New York"_s + kPdi},
        {u"طرابلس"_s, u"ar"_s, u" في طرابلس"_s},
        {u"   "_s, u"en"_s, QString()},
        {u"12 34"_s, u"ar"_s, QString()},
        {std::nullopt, u"en"_s, QString()},
    };
    for (const Case& c : cases) {
        language(c.lang);
        EXPECT_EQ(NotificationCopy::whereIn(c.label), c.whereIn) << c.label.value_or(u"<none>"_s).toStdString();
    }
}

// The times are the computer's clock. A city that keeps the same clock is
// only a place; one that keeps another gets "by your device's time" once,
// beside the time, and no text claims the city's local time.
TEST_F(NotificationCopyTest, TimesSayWhoseClockTheyAre) {
    language(u"ar"_s);
    const std::optional<QString> toronto = u"تورنتو"_s;
    // A Saturday, so no Friday wording gets in. The iqamah passed below is 1,200 seconds later, at
    // 19:45.
    const QDateTime t(kSaturday, QTime(19, 25));
    const QString device = u"بتوقيت جهازك"_s;
    // The same five texts are built for a city that shares the computer's clock and for one that
    // does not; only the note may differ.
    for (const bool differs : {false, true}) {
        const QList<NotificationText> texts = {
            NotificationCopy::preAdhan(t, toronto, 5, PrayerName::asr, differs),
            NotificationCopy::preAdhan(t, toronto, 5, PrayerName::shurouq, differs),
            NotificationCopy::adhan(toronto, kSaturday, t.addSecs(1200), PrayerName::asr, differs),
            NotificationCopy::sunrise(t, toronto, differs),
            NotificationCopy::firstFajr(toronto, t, 1200, differs),
        };
        for (const NotificationText& text : texts) {
            SCOPED_TRACE(text.body.toStdString());
            EXPECT_TRUE(text.body.contains(u" في تورنتو"_s));
            EXPECT_FALSE(text.body.contains(u"التوقيت المحلي"_s));
            // Counting, rather than just looking for the note, also catches a text that repeats
            // it.
            EXPECT_EQ(text.body.count(device), differs ? 1 : 0);
            if (differs) {
                // The pattern needs a two-digit hour and Western digits, which holds because this
                // test registers no settings. It ties the note to the time directly before it.
                EXPECT_TRUE(text.body.contains(QRegularExpression(u"\\d\\d:\\d\\d "_s + device))) << "beside the time";
            }
        }
        // Without a time there is no clock to name.
        EXPECT_FALSE(
            NotificationCopy::adhan(toronto, kSaturday, std::nullopt, PrayerName::asr, differs).body.contains(device));
    }
    // Leaves deviceClock at its default of false. Dhuhr on a Saturday keeps its ordinary name.
    EXPECT_EQ(NotificationCopy::adhan(toronto, kSaturday, std::nullopt, PrayerName::dhuhr).body,
              u"حان الآن وقت صلاة الظهر في تورنتو."_s);
}

TEST_F(NotificationCopyTest, ClockFollowsFormatLanguageAndDigits) {
    struct Case {
        bool use24;
        bool eastern;
        QString lang;
        QTime time;
        QString expected;
    };
    // Covers the edges of the 12 hour clock: 00:05 reads 12:05 AM, noon reads 12:00 PM, and 13:40
    // keeps a leading zero as 01:40 PM. The last row combines 24 hours with Eastern digits.
    const QList<Case> cases = {
        {false, false, u"en"_s, QTime(0, 5), u"12:05 AM"_s},   {false, false, u"ar"_s, QTime(0, 5), u"12:05 ص"_s},
        {false, false, u"en"_s, QTime(13, 40), u"01:40 PM"_s}, {false, false, u"ar"_s, QTime(13, 40), u"01:40 م"_s},
        {false, false, u"en"_s, QTime(12, 0), u"12:00 PM"_s},  {true, false, u"en"_s, QTime(13, 40), u"13:40"_s},
        {true, true, u"ar"_s, QTime(4, 7), u"٠٤:٠٧"_s},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh store, so no setting carries over from the row before.
        store(c.use24, c.eastern);
        language(c.lang);
        EXPECT_EQ(NotificationCopy::clock(QDateTime(kSaturday, c.time)), c.expected) << c.expected.toStdString();
    }
    Registry::instance().clear();  // no store: 24 hours
    EXPECT_EQ(NotificationCopy::clock(QDateTime(kSaturday, QTime(13, 40))), u"13:40"_s);
}

// Eastern digits are switched on, yet the English singular is expected with a Western 1, while 5
// follows the setting. This pins that the singular form does not use the formatted number.
TEST_F(NotificationCopyTest, EnglishMinutesKeepTheSingularWestern) {
    store(true, true);
    language(u"en"_s);
    EXPECT_EQ(NotificationCopy::minutes(1), u"1 minute"_s);
    EXPECT_EQ(NotificationCopy::minutes(5), u"٥ minutes"_s);
}

TEST_F(NotificationCopyTest, PrayerAlertTexts) {
    const QDateTime asr(kSaturday, QTime(15, 20));
    const QDateTime dhuhr(kFriday, QTime(12, 30));
    const std::optional<QString> city = u"طرابلس"_s;
    struct Case {
        QString lang;
        NotificationText actual;
        QString title;
        QString body;
    };
    // The lambda is called at once. It builds each actual text while the matching language is set,
    // so the comparisons further down can run in one loop although the language has by then ended
    // on English.
    const auto cases = [&] {
        QList<Case> all;
        language(u"ar"_s);
        all.append({u"ar"_s, NotificationCopy::preAdhan(asr, city, 5, PrayerName::asr), u"اقترب أذان العصر"_s,
                    u"بقيت 5 دقائق على الأذان، الساعة 15:20 في طرابلس."_s});
        // The iqamah is 600 seconds after 15:20, hence 15:30.
        all.append({u"ar"_s, NotificationCopy::adhan(city, kSaturday, asr.addSecs(600), PrayerName::asr),
                    u"أذان العصر"_s, u"حان الآن وقت صلاة العصر في طرابلس. الإقامة الساعة 15:30."_s});
        // Without a label the sentence closes up with no gap, and dhuhr on a Friday takes the
        // Jumuah name in both title and body.
        all.append({u"ar"_s, NotificationCopy::iqama(std::nullopt, kFriday, 10, PrayerName::dhuhr),
                    u"إقامة صلاة الجمعة"_s, u"مضت 10 دقائق على أذان الجمعة، وحان وقت الإقامة."_s});
        all.append({u"ar"_s, NotificationCopy::sunrise(QDateTime(kSaturday, QTime(7, 1)), city), u"الشروق"_s,
                    u"أشرقت الشمس الساعة 07:01 في طرابلس، وانتهى وقت الفجر."_s});
        language(u"en"_s);
        all.append({u"en"_s, NotificationCopy::adhan(std::nullopt, kFriday, std::nullopt, PrayerName::dhuhr),
                    u"Jumuah adhan"_s, u"It is time for Jumuah."_s});
        // A count of one checks the singular inside a full sentence.
        all.append({u"en"_s, NotificationCopy::preAdhan(dhuhr, std::nullopt, 1, PrayerName::dhuhr),
                    u"Jumuah adhan soon"_s, u"1 minute to the adhan, at 12:30."_s});
        // For sunrise the iqama builder speaks of time passed since sunrise and never mentions an
        // iqamah.
        all.append({u"en"_s, NotificationCopy::iqama(std::nullopt, kSaturday, 20, PrayerName::shurouq),
                    u"After sunrise"_s, u"20 minutes since sunrise."_s});
        // The lead is cut to whole minutes.
        all.append({u"en"_s,
                    NotificationCopy::firstFajr(std::nullopt, QDateTime(kSaturday, QTime(5, 40)), 20 * 60 + 59),
                    u"First Fajr adhan"_s, u"Fajr begins in 20 minutes, at 05:40."_s});
        return all;
    }();
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual.title, c.title);
        EXPECT_EQ(c.actual.body, c.body) << c.lang.toStdString();
    }
}

// The word depends on whether the renewal falls on the same date as the last alert, Saturday at
// 21:00. The final check makes sure the time shown is that of the last alert and not the 19:30 of
// the renewal.
TEST_F(NotificationCopyTest, RenewSaysTonightOrTomorrow) {
    language(u"en"_s);
    const QDateTime last(kSaturday, QTime(21, 0));
    EXPECT_TRUE(NotificationCopy::renew(QDateTime(kSaturday, QTime(19, 30)), last).body.contains(u"tonight"_s));
    EXPECT_TRUE(NotificationCopy::renew(QDateTime(kFriday, QTime(19, 30)), last).body.contains(u"tomorrow"_s));
    EXPECT_TRUE(NotificationCopy::renew(QDateTime(kFriday, QTime(19, 30)), last).body.contains(u"21:00"_s));
}

// "asrBefore" has no row in the table, so it must give the same texts as an arbitrary unknown key.
// The known keys show that both languages reach the row's own title.
TEST_F(NotificationCopyTest, RawatibFallsBackToTheGeneralTexts) {
    language(u"en"_s);
    EXPECT_EQ(NotificationCopy::rawatib(u"asrBefore"_s), NotificationCopy::rawatib(u"other"_s));
    EXPECT_EQ(NotificationCopy::rawatib(u"asrBefore"_s).title, u"Sunnah prayers"_s);
    EXPECT_EQ(NotificationCopy::rawatib(u"ishaAfter"_s).title, u"Isha sunnah"_s);
    language(u"ar"_s);
    EXPECT_EQ(NotificationCopy::rawatib(u"fajrBefore"_s).title, u"سنة الفجر"_s);
}

// The same calls give different names after the switch, and the silent suffix changes together
// with the name it is added to.
TEST_F(NotificationCopyTest, ChannelNamesFollowTheLanguage) {
    language(u"ar"_s);
    EXPECT_EQ(NotificationCopy::channelSilent(NotificationCopy::channelAdhan()), u"الأذان (صامت)"_s);
    language(u"en"_s);
    EXPECT_EQ(NotificationCopy::channelSilent(NotificationCopy::channelAdhan()), u"Adhan (silent)"_s);
    EXPECT_EQ(NotificationCopy::desktopStopAdhan(), u"Stop the adhan"_s);
}

}  // namespace
