#include "core/l10n/app_translations.h"

#include "core/l10n/app_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

namespace {

// The interface's words are written in Arabic; the English catalogue from
// the resources answers for them exactly while the interface is English,
// following every change of the language.
TEST(AppTranslationsTest, TheEnglishCatalogueFollowsTheInterfaceLanguage) {
    const auto inForce = [] { return QCoreApplication::translate("NotificationCopy", "إيقاف الأذان"); };
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    EXPECT_FALSE(AppTranslations::englishLoaded());
    EXPECT_EQ(inForce(), QStringLiteral("إيقاف الأذان"));

    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_TRUE(AppTranslations::englishLoaded());
    EXPECT_EQ(inForce(), QStringLiteral("Stop the adhan"));
    // A text the catalogue does not hold stays as written.
    EXPECT_EQ(QCoreApplication::translate("NotificationCopy", "نص لا يعرفه الفهرس"),
              QStringLiteral("نص لا يعرفه الفهرس"));

    AppLanguage::adopt(QLocale(QLocale::Arabic));
    EXPECT_FALSE(AppTranslations::englishLoaded());
    EXPECT_EQ(inForce(), QStringLiteral("إيقاف الأذان"));
}

// While the interface is Arabic its own catalogue is in force, from the
// first adoption on (the language was already Arabic before there was an
// application): a counted phrase takes the Arabic form for its count.
TEST(AppTranslationsTest, TheArabicCatalogueGivesACountedPhraseItsForm) {
    const auto days = [](int n) { return QCoreApplication::translate("HomeText", "%n يوم", nullptr, n); };
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    EXPECT_EQ(days(2), QStringLiteral("يومان"));
    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_EQ(days(2), QStringLiteral("2 days"));
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    EXPECT_EQ(days(11), QStringLiteral("11 يومًا"));
}

}  // namespace
