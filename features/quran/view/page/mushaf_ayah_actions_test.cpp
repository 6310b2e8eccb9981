/*
 * Checks the text an ayah or passage is copied or shared as: the quotation, its reference, the
 * attribution and the optional link. The link depends on a stored web site preference, so each
 * test runs against its own temporary store, installed as the shared instance before the message
 * is built.
 */
#include "features/quran/view/page/mushaf_ayah_actions.h"

#include "features/support/app_support_actions.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// TearDown() withdraws the store before the fixture's members are destroyed, so the shared
// instance does not point at a dead object. The directory must be declared before the store, whose
// path comes from it.
class ReaderShareMessageTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setInstance(&store); }
    void TearDown() override { Preferences::setInstance(nullptr); }
    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
};

const QString kAttribution = QStringLiteral("من تطبيق «Sabelune» · رواية قالون");

// No web site is stored here, so the message ends with the attribution even for a copy. The ayah
// comes before the surah in the arguments, and outer spaces of a text are trimmed.
TEST_F(ReaderShareMessageTest, AnAyahIsQuotedWithItsReferenceAndTheAttribution) {
    // The ayah's own closing number is left to the reference.
    EXPECT_EQ(mushaf_ayah_actions::readerShareMessage(55, 40, QStringLiteral("غافر"),
                                                      {QStringLiteral("  فَاصْبِرْ إِنَّ وَعْدَ اَ۬للَّهِ حَقّٞۖ ٥٥ ")}, true),
              QStringLiteral("﴿فَاصْبِرْ إِنَّ وَعْدَ اَ۬للَّهِ حَقّٞۖ﴾ [غافر: 55]\n\n") + kAttribution);
    // A passage keeps every ayah's number and names its span; empty texts go.
    EXPECT_EQ(mushaf_ayah_actions::readerShareMessage(
                  2, 3, QStringLiteral("آل عمران"), {QStringLiteral("أ ٢"), QString(), QStringLiteral("ب ٣")}, true, 3),
              QStringLiteral("﴿أ ٢ ب ٣﴾ [آل عمران: 2-3]\n\n") + kAttribution);
}

// The stored address ends in a slash, which is dropped before it is used. In the ayah's link the
// surah comes first, then the ayah, the reverse of the argument order.
TEST_F(ReaderShareMessageTest, TheLinkIsTheDownloadPageForACopyAndTheAyahsPageForAShare) {
    store.setString(QString::fromLatin1(AppSupportActions::kWebSitePreference), QStringLiteral("https://example.org/"));
    const QStringList texts{QStringLiteral("نص")};
    EXPECT_TRUE(mushaf_ayah_actions::readerShareMessage(255, 2, QStringLiteral("البقرة"), texts, true)
                    .endsWith(kAttribution + QStringLiteral("\nhttps://example.org")));
    EXPECT_TRUE(mushaf_ayah_actions::readerShareMessage(255, 2, QStringLiteral("البقرة"), texts, false)
                    .endsWith(kAttribution + QStringLiteral("\nhttps://example.org/quran/2/255")));
    // Only a secure address goes out with a shared ayah; anything else
    // leaves the message without a link line.
    store.setString(QString::fromLatin1(AppSupportActions::kWebSitePreference), QStringLiteral("http://example.org"));
    for (const bool copy : {true, false})
        EXPECT_TRUE(mushaf_ayah_actions::readerShareMessage(255, 2, QStringLiteral("البقرة"), texts, copy)
                        .endsWith(kAttribution))
            << copy;
}

}  // namespace
