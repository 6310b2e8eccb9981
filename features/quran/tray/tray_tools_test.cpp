/*
 * Runs the tool choice against a preferences file in a temporary directory. The choice is static
 * state shared by the whole process, so the fixture resets it around each test, and a reset in the
 * middle of a test stands for a new start with the same store. Most expectations are full lists,
 * because both membership and position are part of the rules.
 */
#include "features/quran/tray/tray_tools.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using T = TrayTool;

QStringList names(const QList<TrayTool>& tools) {
    QStringList out;
    for (TrayTool t : tools) out << trayToolName(t);
    return out;
}

class TrayToolsTest : public ::testing::Test {
protected:
    void SetUp() override { TrayTools::resetForTesting(); }
    void TearDown() override { TrayTools::resetForTesting(); }

    // A missing key reads as an empty list here, so a test that must tell the two apart asks
    // store.contains() instead.
    QStringList stored(const char* key) {
        return prefs::readStringList(store, QString::fromLatin1(key)).value_or(QStringList{});
    }

    TempDir dir;
    // Declared after `dir`, whose path it needs, and therefore destroyed before it.
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
};

TEST_F(TrayToolsTest, NamesRoundTripAndUnknownNamesAreRejected) {
    ASSERT_EQ(allTrayTools().size(), kTrayToolCount);
    // A set, so that two tools sharing a name would make it smaller than the count.
    QSet<QString> seen;
    for (TrayTool t : allTrayTools()) {
        EXPECT_EQ(trayToolNamed(trayToolName(t)), t);
        EXPECT_FALSE(trayToolLabel(t).isEmpty());
        seen.insert(trayToolName(t));
    }
    EXPECT_EQ(seen.size(), kTrayToolCount);
    EXPECT_EQ(trayToolName(T::wordMeanings), QStringLiteral("wordMeanings"));
    EXPECT_FALSE(trayToolNamed(QStringLiteral("WordMeanings")));
    EXPECT_FALSE(trayToolNamed(QString()));
}

TEST_F(TrayToolsTest, WithNothingStoredTheDefaultsHold) {
    TrayTools::load(&store);
    EXPECT_EQ(TrayTools::ordered(), TrayTools::defaultOrder());
    EXPECT_EQ(TrayTools::ordered().size(), 20);
    EXPECT_FALSE(TrayTools::ordered().contains(T::mawsuah));
    EXPECT_EQ(TrayTools::eightTools(), (QList<TrayTool>{T::tafsir, T::wordMeanings, T::asbab, T::mutashabihat,
                                                        T::surahInfo, T::topics, T::irab, T::qiraat}));
    // The 15 compact tools split into the eight and the seven here: three, one and three. The
    // fourth group is empty because all three of its tools are among the eight, yet it keeps its
    // place.
    const QList<TrayToolGroup> rest = TrayTools::restOfEight();
    ASSERT_EQ(rest.size(), 4);
    EXPECT_EQ(rest[0], (TrayToolGroup{QStringLiteral("المعنى والتفسير"), {T::translation, T::sayings, T::waqafat}}));
    EXPECT_EQ(rest[1], (TrayToolGroup{QStringLiteral("الكلمات"), {T::corpus}}));
    EXPECT_EQ(rest[2], (TrayToolGroup{QStringLiteral("الأحكام والفوائد"), {T::ahkam, T::balagha, T::qa}}));
    EXPECT_EQ(rest[3], (TrayToolGroup{QStringLiteral("الموضوع والسورة"), {}}));
    EXPECT_EQ(TrayTools::compactTools().size(), 15);
    // The one-time flag is written on the first load even with nothing stored.
    EXPECT_EQ(store.contains(QString::fromLatin1(TrayTools::kNuzhaShownKey)), true);
}

// Hiding wordMeanings alone changes nothing while nuzha, the other part of its card, is shown.
// Once both are hidden the card goes, and balagha moves up as the first tool in the default order
// that is not yet taken.
TEST_F(TrayToolsTest, AMergedCardStaysWhileAnyOfItsPartsIsShown) {
    TrayTools::load(&store);
    TrayTools::setShown(T::wordMeanings, false, &store);
    EXPECT_TRUE(TrayTools::eightTools().contains(T::wordMeanings));
    TrayTools::setShown(T::nuzha, false, &store);
    EXPECT_EQ(TrayTools::eightTools(), (QList<TrayTool>{T::tafsir, T::asbab, T::mutashabihat, T::surahInfo, T::topics,
                                                        T::irab, T::qiraat, T::balagha}));
    EXPECT_EQ(stored(TrayTools::kHiddenKey), (QStringList{QStringLiteral("wordMeanings"), QStringLiteral("nuzha")}));
    // Showing one part again leaves the other part's hidden state alone.
    TrayTools::setShown(T::wordMeanings, true, &store);
    EXPECT_EQ(TrayTools::hidden().value(), QList<TrayTool>{T::nuzha});
}

TEST_F(TrayToolsTest, AStoredOrderPutsMissingToolsBesideTheirDefaultNeighbours) {
    store.setStringList(QString::fromLatin1(TrayTools::kOrderKey), {QStringLiteral("qa"), QStringLiteral("irab"),
                                                                    QStringLiteral("unknown"), QStringLiteral("sarf")});
    TrayTools::load(&store);
    // The unknown name is dropped on reading, but the published order is not yet completed; that
    // happens in ordered().
    EXPECT_EQ(names(TrayTools::order().value()),
              (QStringList{QStringLiteral("qa"), QStringLiteral("irab"), QStringLiteral("sarf")}));
    EXPECT_EQ(
        TrayTools::ordered(),
        (QList<TrayTool>{T::tafsir, T::wordMeanings, T::audio,  T::asbab, T::mutashabihat, T::surahInfo,   T::topics,
                         T::qa,     T::sayings,      T::nuzha,  T::irab,  T::balagha,      T::translation, T::sarf,
                         T::nasekh, T::waqafat,      T::qiraat, T::ahkam, T::fatwas,       T::corpus}));
    // With a user order the eight are the first eight cards of ordered(), so qa and sayings come
    // in and the default irab and qiraat drop out. The listening tool stands third in the order
    // but is passed over, as it belongs to no group.
    EXPECT_EQ(TrayTools::eightTools(), (QList<TrayTool>{T::tafsir, T::wordMeanings, T::asbab, T::mutashabihat,
                                                        T::surahInfo, T::topics, T::qa, T::sayings}));
}

TEST_F(TrayToolsTest, AnOrderOfNoCardToolIsTheDefaultAndResetForgetsIt) {
    TrayTools::load(&store);
    // This tool has no card, so filtering leaves nothing and the defaults are returned whole.
    TrayTools::setOrder({T::mawsuah}, &store);
    EXPECT_EQ(TrayTools::ordered(), TrayTools::defaultOrder());
    TrayTools::setOrder({T::nuzha, T::tafsir}, &store);
    // The first default is put in front only when it is missing; here tafsir is in the order and
    // stays behind nuzha.
    EXPECT_EQ(TrayTools::ordered().first(), T::nuzha);
    EXPECT_EQ(stored(TrayTools::kOrderKey), (QStringList{QStringLiteral("nuzha"), QStringLiteral("tafsir")}));
    TrayTools::resetOrder(&store);
    EXPECT_TRUE(TrayTools::order().value().isEmpty());
    EXPECT_FALSE(store.contains(QString::fromLatin1(TrayTools::kOrderKey)));
}

// The first load takes nuzha out of the hidden list, both in memory and in the store, and sets the
// flag. Hiding it afterwards must survive the second load.
TEST_F(TrayToolsTest, NuzhaIsShownOnceAgainAndLaterHidingSticks) {
    store.setStringList(QString::fromLatin1(TrayTools::kHiddenKey), {QStringLiteral("nuzha"), QStringLiteral("qa")});
    TrayTools::load(&store);
    EXPECT_EQ(TrayTools::hidden().value(), QList<TrayTool>{T::qa});
    EXPECT_EQ(stored(TrayTools::kHiddenKey), QStringList{QStringLiteral("qa")});
    TrayTools::setShown(T::nuzha, false, &store);

    // The next run reads the flag and leaves the choice alone.
    TrayTools::resetForTesting();
    TrayTools::load(&store);
    // Read back in the tools' own order.
    EXPECT_EQ(TrayTools::hidden().value(), (QList<TrayTool>{T::qa, T::nuzha}));
}

TEST_F(TrayToolsTest, LoadReadsOnlyOncePerRunAndPublishesWhatItRead) {
    int published = 0;
    Subscription s = TrayTools::hidden().subscribe([&](const QList<TrayTool>&) { ++published; });
    store.setStringList(QString::fromLatin1(TrayTools::kHiddenKey), {QStringLiteral("balagha")});
    TrayTools::load(&store);
    // One call in all: subscribing does not call the listener by itself, and the load publishes
    // the hidden list once.
    EXPECT_EQ(published, 1);
    // Changes the store behind the loaded choice; if the second load read it, qa would replace
    // balagha.
    store.setStringList(QString::fromLatin1(TrayTools::kHiddenKey), {QStringLiteral("qa")});
    TrayTools::load(&store);
    EXPECT_EQ(TrayTools::hidden().value(), QList<TrayTool>{T::balagha});
}

// Covers the non-head parts of all four merged cards, a head that maps to itself, and two tools
// without a merged card.
TEST_F(TrayToolsTest, CompactOfNamesTheHeadOfEveryMergedPart) {
    const struct {
        TrayTool tool, head;
    } cases[] = {{T::fatwas, T::ahkam}, {T::nasekh, T::ahkam},           {T::mawsuah, T::topics},
                 {T::sarf, T::irab},    {T::nuzha, T::wordMeanings},     {T::audio, T::audio},
                 {T::ahkam, T::ahkam},  {T::translation, T::translation}};
    for (const auto& c : cases) EXPECT_EQ(TrayTools::compactOf(c.tool), c.head) << trayToolName(c.tool).toStdString();
}

}  // namespace
