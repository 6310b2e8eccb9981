/*
 * Checks the Arabic and English string tables side by side: both are reached through the lookup by
 * language code, given the same keys or counts, and compared with the exact wording expected.
 * Digits and times go in as ready text, so the tests set up no settings store. Unknown keys have
 * fixed answers that are checked too: a general word for a prayer, an empty text for a month.
 */
#include "core/l10n/app_localizations.h"

#include "core/l10n/numerals.h"
#include "platform/base/errors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The reference is passed straight on, so the tests rely on the lookup answering with a table that
// outlives the call.
const AppLocalizations& ar() { return lookupAppLocalizations(u"ar"_s); }
const AppLocalizations& en() { return lookupAppLocalizations(u"en"_s); }

TEST(AppLocalizationsTest, LookupByLanguageCode) {
    EXPECT_EQ(ar().localeName(), u"ar"_s);
    EXPECT_EQ(en().localeName(), u"en"_s);
    // The match is exact: another language, capital letters, a region suffix and an empty code are
    // refused, with an error rather than a fallback table.
    for (const QString& code : {u"fr"_s, u"AR"_s, u"en_GB"_s, QString()}) {
        EXPECT_FALSE(AppLocalizations::supports(code)) << code.toStdString();
        EXPECT_THROW(lookupAppLocalizations(code), StateError) << code.toStdString();
    }
}

// The count's text is passed in Eastern digits so that the tests see which
// forms take it and which are fixed words.
TEST(AppLocalizationsTest, NotifMinutesArabicFollowsArabicPluralRules) {
    // The last two digits choose the form from 3 on: 103 and 1005 end in 03 and 05 and take the
    // plural of 3 to 10, while 111 ends in 11 and goes with 11 to 99. 1 and 2 are fixed words
    // without a number, but 101 and 102 are not.
    const std::pair<qint64, QString> cases[] = {
        {0, u"٠ دقيقة"_s},     {1, u"دقيقة واحدة"_s},   {2, u"دقيقتان"_s},     {3, u"٣ دقائق"_s},
        {5, u"٥ دقائق"_s},     {10, u"١٠ دقائق"_s},     {11, u"١١ دقيقة"_s},   {99, u"٩٩ دقيقة"_s},
        {100, u"١٠٠ دقيقة"_s}, {101, u"١٠١ دقيقة"_s},   {102, u"١٠٢ دقيقة"_s}, {103, u"١٠٣ دقائق"_s},
        {111, u"١١١ دقيقة"_s}, {1005, u"١٠٠٥ دقائق"_s},
    };
    for (const auto& [count, expected] : cases) {
        EXPECT_EQ(ar().notifMinutes(count, toArabicDigits(count)), expected) << count;
    }
}

TEST(AppLocalizationsTest, NotifMinutesEnglish) {
    // Eastern digits inside an English phrase show that countText is inserted as given and not
    // written anew from the count.
    for (qint64 count : {0, 2, 5, 11, 100, 103}) {
        EXPECT_EQ(en().notifMinutes(count, toArabicDigits(count)), toArabicDigits(count) + u" minutes"_s) << count;
    }
    // The Eastern digit passed in does not appear: the singular is a fixed phrase with its own
    // "1".
    EXPECT_EQ(en().notifMinutes(1, toArabicDigits(1)), u"1 minute"_s);
}

TEST(AppLocalizationsTest, NotifPrayerName) {
    struct Case {
        QString key, arabic, english;
    };
    // Keys are matched by case, so "Fajr" is as unknown as "witr" or an empty key.
    const Case cases[] = {
        {u"fajr"_s, u"الفجر"_s, u"Fajr"_s},        {u"shurouq"_s, u"الشروق"_s, u"Sunrise"_s},
        {u"dhuhr"_s, u"الظهر"_s, u"Dhuhr"_s},      {u"asr"_s, u"العصر"_s, u"Asr"_s},
        {u"maghrib"_s, u"المغرب"_s, u"Maghrib"_s}, {u"isha"_s, u"العشاء"_s, u"Isha"_s},
        {u"jumuah"_s, u"الجمعة"_s, u"Jumuah"_s},   {u"Fajr"_s, u"الصلاة"_s, u"prayer"_s},
        {u"witr"_s, u"الصلاة"_s, u"prayer"_s},     {QString(), u"الصلاة"_s, u"prayer"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ar().notifPrayerName(c.key), c.arabic) << c.key.toStdString();
        EXPECT_EQ(en().notifPrayerName(c.key), c.english) << c.key.toStdString();
    }
}

TEST(AppLocalizationsTest, NotifRenewBody) {
    // The time is inserted as it stands, in whichever digits and dial the caller wrote it; the day
    // word is translated.
    EXPECT_EQ(ar().notifRenewBody(u"tonight"_s, u"٩:٣٠ م"_s),
              u"تتوقف تنبيهات الصلاة بعد الساعة ٩:٣٠ م الليلة. افتح التطبيق لتستمر."_s);
    EXPECT_EQ(ar().notifRenewBody(u"tomorrow"_s, u"05:10"_s),
              u"تتوقف تنبيهات الصلاة بعد الساعة 05:10 غدًا. افتح التطبيق لتستمر."_s);
    EXPECT_EQ(en().notifRenewBody(u"tonight"_s, u"9:30 PM"_s),
              u"Prayer alerts stop after 9:30 PM tonight. Open the app to keep them going."_s);
    EXPECT_EQ(en().notifRenewBody(u"tomorrow"_s, u"05:10"_s),
              u"Prayer alerts stop after 05:10 tomorrow. Open the app to keep them going."_s);
    // Any day word but "tonight" reads as tomorrow.
    EXPECT_EQ(en().notifRenewBody(u"Tonight"_s, u"05:10"_s), en().notifRenewBody(u"tomorrow"_s, u"05:10"_s));
}

TEST(AppLocalizationsTest, NotifHijriMonth) {
    const QString arabic[] = {u"محرم"_s,         u"صفر"_s,          u"ربيع الأول"_s, u"ربيع الآخر"_s,
                              u"جمادى الأولى"_s, u"جمادى الآخرة"_s, u"رجب"_s,        u"شعبان"_s,
                              u"رمضان"_s,        u"شوال"_s,         u"ذي القعدة"_s,  u"ذي الحجة"_s};
    const QString english[] = {u"Muharram"_s,       u"Safar"_s,         u"Rabi' al-Awwal"_s,
                               u"Rabi' al-Akhir"_s, u"Jumada al-Ula"_s, u"Jumada al-Akhirah"_s,
                               u"Rajab"_s,          u"Sha'ban"_s,       u"Ramadan"_s,
                               u"Shawwal"_s,        u"Dhu al-Qa'dah"_s, u"Dhu al-Hijjah"_s};
    for (int m = 1; m <= 12; ++m) {
        const QString key = u"m"_s + QString::number(m);
        EXPECT_EQ(ar().notifHijriMonth(key), arabic[m - 1]) << m;
        EXPECT_EQ(en().notifHijriMonth(key), english[m - 1]) << m;
    }
    // A key is "m" and a number from 1 to 12 without a leading zero. "m01" is refused although its
    // digits would parse as 1.
    for (const QString& key : {u"m0"_s, u"m13"_s, u"m01"_s, u"M1"_s, u"1"_s, u"m"_s, QString()}) {
        EXPECT_TRUE(ar().notifHijriMonth(key).isEmpty()) << key.toStdString();
        EXPECT_TRUE(en().notifHijriMonth(key).isEmpty()) << key.toStdString();
    }
}

}  // namespace
