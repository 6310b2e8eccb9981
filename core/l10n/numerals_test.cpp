/*
 * Checks digits, Arabic minute phrases and clock times against the three states of the settings
 * store: absent, Western and Eastern. The fixture puts the wanted store into the shared registry
 * before a check and empties the registry after each test, so no choice leaks into the next. The
 * larger tests run over tables of cases, with a trace that names the input and the digits of a
 * failing row.
 */
#include "core/l10n/numerals.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// No settings store registered, or one with the Eastern option off / on.
enum class Digits { noStore, western, eastern };

class NumeralsTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::instance().clear(); }

    // Clearing first lets a loop call this for row after row, each with a new store, and leaves
    // the registry empty for noStore. A reference to the store has to be fetched after this call,
    // since the store is replaced.
    void choose(Digits digits) {
        Registry::instance().clear();
        if (digits == Digits::noStore) return;
        auto settings = std::make_shared<AppearanceSettings>();
        settings->useEasternNumerals.set(digits == Digits::eastern);
        Registry::instance().put(settings);
    }
};

// Labels a row in the failure trace; the last return is reached only by a value outside the enum.
const char* name(Digits d) {
    switch (d) {
    case Digits::noStore:
        return "no store";
    case Digits::western:
        return "western";
    case Digits::eastern:
        return "eastern";
    }
    return "";
}

TEST_F(NumeralsTest, FormatNumeralsFollowsTheChoice) {
    struct Case {
        QString input;
        Digits digits;
        QString expected;
    };
    // Unicode counts this character as a decimal digit, and it takes two UTF-16 units. It would
    // therefore expose both a conversion that goes by the digit property and one that splits a
    // pair.
    const QString surrogateDigit = QString::fromUcs4(U"\U0001D7D8");  // MATHEMATICAL DOUBLE-STRUCK ZERO
    // A low surrogate without its partner is not a valid code point and has to be copied as a
    // unit. The "8" that follows it in the table shows that the scan carries on.
    const QString loneLow(QChar(0xDC00));
    const Case cases[] = {
        {u"١٢:٣٠"_s, Digits::western, u"12:30"_s},
        {u"١٢:٣٠"_s, Digits::eastern, u"١٢:٣٠"_s},
        {u"12:30"_s, Digits::eastern, u"١٢:٣٠"_s},
        {u"12:30"_s, Digits::western, u"12:30"_s},
        // Early in start-up there is no store: always Western.
        {u"١٢:٣٠"_s, Digits::noStore, u"12:30"_s},
        {u"12:30"_s, Digits::noStore, u"12:30"_s},
        {u"۰۱۲۳۴۵۶۷۸۹"_s, Digits::eastern, u"٠١٢٣٤٥٦٧٨٩"_s},
        {u"صفحة ۱۲ من 602"_s, Digits::eastern, u"صفحة ١٢ من ٦٠٢"_s},
        {u"صفحة ۱۲ من ٦٠٢"_s, Digits::western, u"صفحة 12 من 602"_s},
        {QString(), Digits::eastern, QString()},
        // Only the Western, Eastern and extended digits are touched; a code
        // point outside the BMP and a lone surrogate pass through whole.
        {surrogateDigit + u"7"_s + loneLow + u"8"_s, Digits::eastern, surrogateDigit + u"٧"_s + loneLow + u"٨"_s},
        {u"٥"_s + surrogateDigit, Digits::western, u"5"_s + surrogateDigit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " / " + name(c.digits));
        choose(c.digits);
        EXPECT_EQ(formatNumerals(c.input), c.expected);
    }
}

TEST_F(NumeralsTest, ChoiceIsReadAtEachCall) {
    choose(Digits::western);
    EXPECT_EQ(formatNumerals(u"7"_s), u"7"_s);
    // The store stays the same and only its value changes, so a result kept from the first call
    // would fail the next check.
    Registry::instance().find<AppearanceSettings>().useEasternNumerals.set(true);
    EXPECT_EQ(formatNumerals(u"7"_s), u"٧"_s);
}

TEST_F(NumeralsTest, ToWesternConvertsEveryEasternAndExtendedDigit) {
    for (int v = 0; v <= 9; ++v) {
        const QString western = QString::number(v);
        EXPECT_EQ(toWesternNumerals(QString(QChar(0x0660 + v))), western) << v;
        EXPECT_EQ(toWesternNumerals(QString(QChar(0x06F0 + v))), western) << v;
    }
    // Neighbours of the digit blocks are not digits.
    const QString neighbours = QString(QChar(0x065F)) + QChar(0x066A) + QChar(0x06EF) + QChar(0x06FA) + u"/:"_s;
    EXPECT_EQ(toWesternNumerals(neighbours), neighbours);
}

TEST_F(NumeralsTest, ToArabicDigitsIgnoresTheChoice) {
    choose(Digits::western);
    // Western digits are chosen, yet the answer is Eastern. The last value below does not fit in
    // 32 bits, so it shows that the full width of qint64 is kept.
    EXPECT_EQ(toArabicDigits(-15), u"-١٥"_s);
    EXPECT_EQ(toArabicDigits(0), u"٠"_s);
    EXPECT_EQ(toArabicDigits(1234567890123), u"١٢٣٤٥٦٧٨٩٠١٢٣"_s);
}

TEST_F(NumeralsTest, FormatArabicMinutes) {
    struct Case {
        qint64 minutes;
        Digits digits;
        QString expected;
    };
    // 1 and 2 are words without a number, so the choice of digits cannot show in them. 3 and 10
    // are the two ends of the plural and 11 the first count past it; 103 shows that the last two
    // digits do not decide.
    const Case cases[] = {
        {0, Digits::western, u"0 دقيقة"_s},     {0, Digits::eastern, u"٠ دقيقة"_s},
        {1, Digits::eastern, u"دقيقة واحدة"_s}, {2, Digits::eastern, u"دقيقتان"_s},
        {3, Digits::western, u"3 دقائق"_s},     {10, Digits::western, u"10 دقائق"_s},
        {10, Digits::eastern, u"١٠ دقائق"_s},   {11, Digits::western, u"11 دقيقة"_s},
        {11, Digits::eastern, u"١١ دقيقة"_s},   {103, Digits::western, u"103 دقيقة"_s},
        {-5, Digits::western, u"-5 دقيقة"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " / " << name(c.digits));
        choose(c.digits);
        EXPECT_EQ(formatArabicMinutes(c.minutes), c.expected);
    }
}

TEST_F(NumeralsTest, FormatClockOnBothDialsInBothDigits) {
    struct Case {
        QTime time;
        bool use24;
        ClockMark mark;
        Digits digits;
        QString expected;
    };
    // The hours sit at the turns of the 12-hour dial: 0 and 12 are both written 12 but carry
    // different marks, and 19 becomes 07. 11:59:59 stays 11:59 in the morning, because seconds are
    // dropped and not rounded.
    const Case cases[] = {
        {QTime(4, 30), true, ClockMark::shown, Digits::western, u"04:30"_s},
        {QTime(0, 10), true, ClockMark::shown, Digits::western, u"00:10"_s},
        {QTime(19, 25), true, ClockMark::shown, Digits::eastern, u"١٩:٢٥"_s},
        {QTime(4, 30), false, ClockMark::shown, Digits::western, u"04:30 ص"_s},
        {QTime(12, 5), false, ClockMark::shown, Digits::western, u"12:05 م"_s},
        {QTime(0, 10), false, ClockMark::shown, Digits::western, u"12:10 ص"_s},
        {QTime(23, 59), false, ClockMark::shown, Digits::western, u"11:59 م"_s},
        {QTime(19, 25), false, ClockMark::shown, Digits::eastern, u"٠٧:٢٥ م"_s},
        {QTime(19, 25), false, ClockMark::hidden, Digits::eastern, u"٠٧:٢٥"_s},
        {QTime(11, 59, 59), false, ClockMark::shown, Digits::western, u"11:59 ص"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString() + (c.use24 ? " 24h / " : " 12h / ") + name(c.digits));
        choose(c.digits);
        EXPECT_EQ(formatClock(c.time, c.use24, c.mark), c.expected);
    }
}

TEST_F(NumeralsTest, FormatClockReadsTheChosenDialAndFollowersHearEitherChoice) {
    choose(Digits::noStore);
    EXPECT_TRUE(clockUses24Hour());
    EXPECT_EQ(formatClock(QTime(15, 44)), u"15:44"_s);
    // Without a store there is nothing to follow, and the answer is an empty list rather than an
    // error.
    EXPECT_TRUE(followNumberStyle([] {}).empty());

    choose(Digits::western);
    // Taken after choose(), so that the changes below reach the store that clockUses24Hour() and
    // formatClock() read.
    auto& settings = Registry::instance().find<AppearanceSettings>();
    int heard = 0;
    // The subscriptions are held until the test ends, since dropping them would stop the calls and
    // leave the counter at 0.
    const auto following = followNumberStyle([&heard] { ++heard; });
    settings.use24HourFormat.set(false);
    // Exactly 1 also shows that subscribing did not itself call the function.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(formatClock(QTime(15, 44)), u"03:44 م"_s);
    settings.useEasternNumerals.set(true);
    EXPECT_EQ(heard, 2);
    // 15 less 12 is 3, padded to two digits before the digits turn Eastern; both choices now act
    // on one text.
    EXPECT_EQ(formatClock(QTime(15, 44)), u"٠٣:٤٤ م"_s);
}

}  // namespace
