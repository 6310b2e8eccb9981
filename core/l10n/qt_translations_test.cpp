/*
 * Drives one run from Arabic to English and back, checking the loaded catalogue at each stop and a
 * QFileDialog text at the first two. It needs the Arabic Qt catalogue on the machine.
 */
#include "core/l10n/qt_translations.h"

#include "core/l10n/app_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

namespace {

// The file save dialog's own words follow the interface language.
TEST(QtTranslationsTest, TheSaveDialogSpeaksArabicAndEnglishAgain) {
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    QtTranslations::follow();
    ASSERT_TRUE(QtTranslations::loadedFile().endsWith(QStringLiteral("qtbase_ar.qm")))
        << "Debian's qt6-translations-l10n is installed by build.sh";
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(lookIn, QStringLiteral("Look in:"));
    EXPECT_TRUE(std::any_of(lookIn.begin(), lookIn.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; }))
        << lookIn.toStdString();

    // follow() is not called again: the change has to arrive through the subscription made above,
    // and so does the return to Arabic.
    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_TRUE(QtTranslations::loadedFile().isEmpty());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    EXPECT_FALSE(QtTranslations::loadedFile().isEmpty());
}

}  // namespace
