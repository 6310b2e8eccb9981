/*
 * Checks the settings summaries, then the accent colour conversions and the background chip
 * colours, mostly as tables of input and wanted output run in a loop. Expected texts are literal
 * Arabic, so a change of wording, separator or digit shape shows up as a failure. The digit style
 * is shared state set through the fixture's appearance object, so a test that switches to Eastern
 * digits does so around or after the checks that expect Western ones.
 */
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "features/settings/accent/accent_color.h"
#include "features/settings/screens/settings_widgets_screen.h"
#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_display_formatter.h"
#include "ui/theme/color_contrast.h"
#include "features/settings/settings_summaries.h"

namespace {

class SettingsSummariesTest : public PrayerTimesFixture {};

TEST_F(SettingsSummariesTest, AlertCountsOverSixPrayersAndFriday) {
    // Each row holds both digit styles. The row with Friday at 120 proves that minutes are counted
    // as one alert, and the last row has Friday at 1, the smallest value that counts. The phrase
    // for no alerts has no digits, so it is the same in both columns.
    struct Case {
        QList<int> six;
        int friday;
        const char* western;
        const char* eastern;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, 120, "1 تنبيهات", "١ تنبيهات"},
        {{0, 0, 0, 0, 0, 0}, 0, "غير مفعّل", "غير مفعّل"},
        {{5, 0, 5, 5, 10, 10}, 0, "5 تنبيهات", "٥ تنبيهات"},
        {{5, 20, 5, 5, 10, 10}, 1, "7 تنبيهات", "٧ تنبيهات"},
    };
    for (const bool eastern : {false, true}) {
        // Set before the texts are built, because the digits are chosen while a summary is
        // composed.
        appearance->setUseEasternNumerals(eastern);
        for (const Case& c : cases)
            EXPECT_EQ(SettingsSummaries::alertCountSummary(c.six, c.friday),
                      QString::fromUtf8(eastern ? c.eastern : c.western));
    }
}

TEST_F(SettingsSummariesTest, OneLineSummaries) {
    using namespace SettingsSummaries;
    // The `got` texts are computed while the table is being filled, so they all use the digit
    // style in force at that moment.
    struct Case {
        QString got;
        const char* want;
    } cases[] = {
        {iqamaTimeSummary({0, 0, 0, 0, 0}), "بدون"},
        {iqamaTimeSummary({0, 0, -5, 0, 0}), "بدون"},
        {iqamaTimeSummary({30, 20, 20, 7, 45}), "الفجر 30 · الظهر 20 · العصر 20 · المغرب 7 · العشاء 45 د"},
        {iqamaTimeSummary({0, 0, 0, 0, 45}), "الفجر 0 · الظهر 0 · العصر 0 · المغرب 0 · العشاء 45 د"},
        {otherNotificationsSummary(false, false), "الأذكار متوقفة"},
        {otherNotificationsSummary(true, true), "2 تذكيرات"},
        {dhikrRemindersSummary(0), "متوقفة"},
        {dhikrRemindersSummary(3), "3 أذكار"},
        {rawatibSummary(false, {true, true, true, true, true}), "متوقفة"},
        {rawatibSummary(true, {false, false, false, false, false}), "0 من 5"},
        {rawatibSummary(true, {true, false, true, true, true}), "4 من 5"},
        {rawatibSummary(true, {true, true, true, true, true}), "مفعّلة"},
        {onAthanSummary(6), "6 من 7"},
        {occasionsSummary(false, 0, 13), "متوقفة"},
        {occasionsSummary(true, 0, 13), "مفعّلة"},
        {occasionsSummary(true, 3, 13), "10 من 13"},
        {themeModeLabel(QStringLiteral("light"), false, true), "فاتح"},
        {themeModeLabel(QStringLiteral("dark"), true, true), "داكن • OLED"},
        {themeModeLabel(QStringLiteral("dark"), true, false), "داكن"},
        {themeModeLabel(QStringLiteral("system"), true, true), "تلقائي • OLED"},
        {themeModeLabel(QStringLiteral("system"), false, true), "تلقائي"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

TEST_F(SettingsSummariesTest, CityValueByCountryAndLocationMode) {
    using SettingsSummaries::cityValue;
    // The fixture's city stands for the Libyan case, and Cairo is made for a country where the
    // method is shown.
    const CityModel libyan = tripoli;
    CityModel cairo =
        makeCity(9, QStringLiteral("EG"), QStringLiteral("EG.CAIRO"), QStringLiteral("القاهرة"), 30.0, 31.2);
    EXPECT_EQ(cityValue(std::nullopt, false, QStringLiteral("auto")), QStringLiteral("غير محدد"));
    // Expected values are built from the same label function the code uses, so the test fixes how
    // the parts are joined and not how a city is named.
    const QString label = CityDisplayFormatter::primaryLabel(libyan);
    EXPECT_EQ(cityValue(libyan, false, QStringLiteral("auto")), label);
    // The same Libyan city as above, now found automatically: the prefix appears and there is
    // still no method.
    EXPECT_EQ(cityValue(libyan, true, QStringLiteral("auto")), QStringLiteral("تلقائي • ") + label);
    // The method id is "auto", so the wanted label has to be looked up for EG, the city's own
    // country.
    EXPECT_EQ(cityValue(cairo, false, QStringLiteral("auto")),
              CityDisplayFormatter::primaryLabel(cairo) + QStringLiteral(" • ") +
                  CalculationMethods::labelFor(QStringLiteral("auto"), QStringLiteral("EG")));
}

// 1 Ramadan 1447 fell on Wednesday 18 February 2026 in Umm al-Qura.
TEST_F(SettingsSummariesTest, DateLabelsAndCorrectionChips) {
    using namespace SettingsSummaries;
    // The minus chips must carry U+2212. An ASCII hyphen looks much the same in a failure message
    // but doesn't compare equal.
    const QString minus(QChar(0x2212));
    struct Case {
        int k;
        QString want;
    } chips[] = {{-2, minus + QStringLiteral("2 يومان")},
                 {-1, minus + QStringLiteral("1 يوم")},
                 {1, QStringLiteral("+1 يوم")},
                 {2, QStringLiteral("+2 يومان")}};
    for (const Case& c : chips) EXPECT_EQ(hijriCorrectionLabel(c.k), c.want);
    const QDate day(2026, 2, 18);
    // A date with a one-digit day and month, to show that neither is padded with a zero.
    EXPECT_EQ(gregorianDateLabel(QDate(2026, 3, 5)), QStringLiteral("5/3/2026"));
    EXPECT_EQ(hijriDateLabel(day, 0), QStringLiteral("الأربعاء، 1 رمضان 1447 هـ"));
    // The weekday stays that of the date itself; only the Hijri day moves.
    EXPECT_EQ(hijriDateLabel(day, 1), QStringLiteral("الأربعاء، 2 رمضان 1447 هـ"));
    const QStringList formats = dateFormats(day);
    // ASSERT rather than EXPECT, because the lines below index into the list and a shorter one
    // would be read past its end.
    ASSERT_EQ(formats.size(), 7);
    EXPECT_EQ(formats[0], QStringLiteral("الأربعاء 1 رمضان 1447"));
    EXPECT_EQ(formats[1], QStringLiteral("الأربعاء 1 رمضان • 18 فبراير"));
    // Ramadan is month 9, so it appears as "09", while the day stays "1".
    EXPECT_EQ(formats[3], QStringLiteral("الأربعاء 1-09-1447"));
    EXPECT_EQ(formats[4], QStringLiteral("الأربعاء 18-02-2026"));
    // Switched last, since the texts wanted above are written in Western digits.
    appearance->setUseEasternNumerals(true);
    EXPECT_EQ(gregorianDateLabel(QDate(2026, 3, 5)), QStringLiteral("٥/٣/٢٠٢٦"));
}

TEST_F(SettingsSummariesTest, HexFieldAndHsvConversions) {
    using namespace AccentColor;
    // A leading # and surrounding spaces are accepted, but exactly six hex digits must remain.
    // "+12B5A" has six characters and still fails, because the sign is not a digit. A parsed
    // colour comes back opaque, so "000000" gives 0xFF000000.
    struct Hex {
        const char* text;
        std::optional<quint32> argb;
    } fields[] = {{"12b5a5", 0xFF12B5A5},   {"#12B5A5", 0xFF12B5A5},   {" 12B5A5 ", 0xFF12B5A5},
                  {"12B5A", std::nullopt},  {"12B5A55", std::nullopt}, {"+12B5A", std::nullopt},
                  {"12G5A5", std::nullopt}, {"000000", 0xFF000000}};
    for (const Hex& f : fields) EXPECT_EQ(parseHexField(QString::fromUtf8(f.text)), f.argb) << f.text;
    // Alpha is dropped from the text, and leading zeros are kept, so the result stays six
    // characters long.
    EXPECT_EQ(hexFromArgb(0x80D4B46A), QStringLiteral("D4B46A"));
    EXPECT_EQ(hexFromArgb(0xFF00000A), QStringLiteral("00000A"));
    EXPECT_EQ(opaque(0x80D4B46A), 0xFFD4B46Au);
    EXPECT_EQ(opaque(0), 0xFF000000u);

    // Greys have no hue, so 0 is wanted for both hue and saturation. For 0xFF808080 the value is
    // 128 / 255, about 0.502.
    struct Round {
        quint32 argb;
        double hue, saturation, value;
    } colours[] = {{0xFFFF0000, 0, 1, 1},           {0xFF00FF00, 120, 1, 1}, {0xFF0000FF, 240, 1, 1},
                   {0xFF808080, 0, 0, 128 / 255.0}, {0xFF000000, 0, 0, 0},   {0xFFFFFFFF, 0, 0, 1}};
    for (const Round& c : colours) {
        const Hsv hsv = hsvFromArgb(c.argb);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-9) << std::hex << c.argb;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-9);
        EXPECT_NEAR(hsv.value, c.value, 1e-9);
        // Converting back must give the identical colour, not just a near one.
        EXPECT_EQ(argbFromHsv(hsv), c.argb);
    }
    // An exact round trip for each preset means that passing through HSV can't turn it into a
    // slightly different colour.
    for (const auto& preset : presets()) EXPECT_EQ(argbFromHsv(hsvFromArgb(preset.argb)), preset.argb);
    // A preset's RGB with another alpha still stands for that preset.
    EXPECT_EQ(presetIndexOf(0x80D4B46A), std::optional<int>(0));
    EXPECT_EQ(presetIndexOf(0xFF123456), std::nullopt);
    // Dragging past the edges clamps.
    const Hsv dragged = withSaturationValueAt({200, 0.5, 0.5}, -20, 500, 300, 200);
    // x = -20 stops at the left edge, giving saturation 0, and y = 500 stops at the bottom of the
    // 200-high area, giving value 0. Hue is untouched.
    EXPECT_EQ(dragged, (Hsv{200, 0, 0}));
    // Past the right end the hue stays at 360 and doesn't wrap to 0.
    EXPECT_EQ(withHueAt({200, 0.5, 0.5}, 900, 300).hue, 360);
    EXPECT_EQ(withHueAt({200, 0.5, 0.5}, -5, 300).hue, 0);
    // White gets a black mark at alpha 0xDE, about 87%, and the darker green gets an opaque white
    // one.
    EXPECT_EQ(checkMarkOn(0xFFFFFFFF), 0xDE000000u);
    EXPECT_EQ(checkMarkOn(0xFF3D9A5B), 0xFFFFFFFFu);
}

TEST_F(SettingsSummariesTest, BackgroundChipColours) {
    // Each channel comes out at about three tenths: 0xD4 is 212, and 212 × 0.3 = 63.6 rounds to
    // 64, which is 0x40.
    EXPECT_EQ(BgStylePreview::dimmedAccent(0xFFD4B46A), 0xFF403620u);
    EXPECT_EQ(BgStylePreview::inkBackground(QStringLiteral("translucent"), 0xFFD4B46A, 0), 0xFF737373u);
    // The custom colour is given with alpha 0 and must come back opaque.
    EXPECT_EQ(BgStylePreview::inkBackground(QStringLiteral("custom"), 0, 0x00123456), 0xFF123456u);
    EXPECT_EQ(BgStylePreview::inkBackground(QStringLiteral("unknown"), 0, 0), 0xFF000000u);
    // Gold on black reads: kept. White on white does not: a readable mix.
    EXPECT_EQ(BgStylePreview::accentOn(0xFFD4B46A, 0xFF000000), 0xFFD4B46Au);
    // White on white has a contrast of 1. The test asks for a ratio of at least 3 and leaves the
    // exact mix open.
    EXPECT_GE(contrastRatio(QColor::fromRgba(BgStylePreview::accentOn(0xFFFFFFFF, 0xFFFFFFFF)), Qt::white), 3.0);
}

}  // namespace
