/*
 * Checks two helpers for Arabic text: which sentences get a right-to-left isolate, and which noun
 * form and digits a counted phrase takes. The counting test fills and empties the shared registry
 * itself, because the digits follow the settings store found there.
 */
#include "core/l10n/arabic_count.h"
#include "core/l10n/bidi_text.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(BidiTextTest, OnlyAnArabicSentenceThatStartsWithALatinWordIsWrapped) {
    const QString rli = QString(QChar(0x2067)), pdi = QString(QChar(0x2069));
    const struct {
        QString text;
        bool wrapped;
    } cases[] = {
        {QStringLiteral("JAKIM. الفجر 20° والعشاء 18°."), true},
        {QStringLiteral("20° MWL: الفجر"), true},  // digits are weak: the Latin word decides
        {QStringLiteral("رابطة العالم الإسلامي MWL"), false},
        {QStringLiteral("Muslim World League"), false},  // no Arabic: stays as it is
        {QStringLiteral("18°"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        const QString out = rtlSentence(c.text);
        EXPECT_EQ(out, c.wrapped ? rli + c.text + pdi : c.text) << c.text.toStdString();
        // A wrapped text now opens with an isolate mark, which the second call takes as a
        // direction already set.
        EXPECT_EQ(rtlSentence(out), out) << "wrapping twice changes nothing: " << c.text.toStdString();
    }
    EXPECT_EQ(isolated(QStringLiteral("London")), QChar(0x2068) + QStringLiteral("London") + QChar(0x2069));
    EXPECT_EQ(isolated(QString()), QString());
}

TEST(ArabicCountTest, EachCountTakesItsPluralFormAndTheChosenDigits) {
    // The star sets the last form apart from the one before it, so a mix-up between 99 and 100
    // would show.
    const ArabicCounted results{QStringLiteral("لا نتائج"), QStringLiteral("نتيجة واحدة"), QStringLiteral("نتيجتان"),
                                QStringLiteral("%1 نتائج"), QStringLiteral("%1 نتيجة"),    QStringLiteral("%1 نتيجة*")};
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "لا نتائج"},     {1, "نتيجة واحدة"},  {2, "نتيجتان"},     {3, "3 نتائج"},
        {6, "6 نتائج"},      {10, "10 نتائج"},    {11, "11 نتيجة"},   {99, "99 نتيجة"},
        {100, "100 نتيجة*"}, {102, "102 نتيجة*"}, {103, "103 نتائج"}, {111, "111 نتيجة"},
    };
    // With no settings store in the registry the numbers come out in Western digits.
    Registry::instance().clear();
    for (const auto& c : cases) EXPECT_EQ(arabicCount(c.count, results), QString::fromUtf8(c.text)) << c.count;

    // The same count, 6, is written "٦" once a store with the Eastern choice is registered. The
    // registry is cleared afterwards so that the choice does not reach other tests.
    auto settings = std::make_shared<AppearanceSettings>();
    settings->useEasternNumerals.set(true);
    Registry::instance().put(settings);
    EXPECT_EQ(arabicCount(6, results), QStringLiteral("٦ نتائج"));
    Registry::instance().clear();
}

}  // namespace
